/*
 * Finds hex routes for the computer opponent and walks from a hex back to its side's rail net.
 * FindAiRoute and FindRailRoute hand RunRoute a set of rules and a step cost, and RunRoute does
 * the search. WalkToRailHex and FindRearRailHex do without a search: they step from neighbour to
 * neighbour down the shared supply and rail grids. Those grids are read and not built here, so
 * they must already hold the values of the side asked about.
 */
#include "ai/operations/ai_routes.h"

#include "ai/force_values.h"
#include "ai/values/ring_scan.h"
#include "ai/values/ring_searches.h"
#include "ai/work_grids.h"
#include "ground/move/entry_cost.h"
#include "ground/routes/route_scheme.h"
#include "state/queries/adjacency.h"
#include "state/queries/shared_grids.h"
#include "state/queries/unit_lists.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"

namespace ai_routes {
namespace {

using namespace route_scheme;

constexpr int kRouteOpenMax = 9995;
constexpr int kRailOpenMax = 1000;
constexpr int kRouteTraceMargin = 5;
constexpr int kCutRail = 1; // railDamage of a cut hex
constexpr int kWalkSteps = 100;
constexpr int kWeakDefence = 100;

// One bit per hex direction; 0 for a side code that is neither Axis nor Soviet.
int RailMask(int x, int y, int side) {
    const Hex_s& h = HexAt(x, y);
    return side == kSideAxis ? h.railAxis : side == kSideSoviet ? h.railSoviet : 0;
}

bool IsCut(int x, int y) {
    return HexAt(x, y).railDamage == kCutRail;
}

// The rail of either side runs from p into (x, y).
bool EitherRailLink(int px, int py, int x, int y) {
    const int d = GetNeighbourDirection(px, py, x, y);
    if (d < 0) return false;
    const Hex_s& h = HexAt(px, py);
    return (((h.railAxis | h.railSoviet) >> d) & 1) != 0;
}

// The enemy's presence in n, added to the terrain cost c of the step.
int EnemyPresenceCost(int c, int nx, int ny, int side, int enemy) {
    // Tested before ownership, so it also applies to hexes the enemy does not own. With c = 6 the
    // branches give 1 here, then 3, 5, 8 and 10, and for two units 13 or 14.
    if (HasEmptyEnemyHexAdjacent(nx, ny, side)) return c / 4;
    if (HexControlAt(nx, ny).owner != enemy) return c;
    const bool enemyNear = IsEnemyAdjacent(nx, ny, side);
    const bool enemyControl = IsEnemyControlAdjacent(nx, ny, enemy);
    if (!enemyNear && !enemyControl) return c / 3 + 1;
    UnitList_s list;
    const int n = ListCombatUnitsInHex(nx, ny, enemy, &list);
    if (n == 0 && !enemyControl) return c / 2 + 2;
    const bool weakOne =
        n == 1 && (IsUnitId(list.ids[0]) ? gAiUnitValues[list.ids[0]].defence : 0) < kWeakDefence;
    if (weakOne && !enemyControl) return c + 2;
    if (weakOne) return c + 4;
    if (n > 0 && !enemyControl) return c + n + 5;
    if (n > 0) return c + n + 6;
    return c;
}

// Without the list of entered hexes a walk could swing between two hexes of equal supply value,
// since StepDownSupply accepts a neighbour that is no lower. The list has room for the start hex
// and kWalkSteps more.
struct WalkState_s {
    int x, y;
    HexXY_s seen[kWalkSteps + 1];
    int seenCount = 0;
    bool Seen(int hx, int hy) const {
        for (int i = 0; i < seenCount; ++i)
            if (seen[i].x == hx && seen[i].y == hy) return true;
        return false;
    }
    void Enter(int hx, int hy) {
        x = hx;
        y = hy;
        if (seenCount <= kWalkSteps) seen[seenCount++] = {hx, hy};
    }
};

// A hex the walks may enter.
bool IsWalkHex(const WalkState_s& w, int x, int y, int side) {
    return IsHexOnRulesMap(x, y) && HexControlAt(x, y).owner == side && SupplyGridAt(x, y) > 0 &&
           !w.Seen(x, y);
}

// The neighbour that lowers the supply grid most (current - its value + 1,
// at least 1); false when none.
bool StepDownSupply(WalkState_s& w, int side) {
    const int here = SupplyGridAt(w.x, w.y);
    int best = 0, bx = 0, by = 0;
    for (int d = 0; d < kHexDirections; ++d) {
        int nx = 0, ny = 0;
        if (!GetHexNeighbour(w.x, w.y, d, &nx, &ny) || !IsWalkHex(w, nx, ny, side)) continue;
        // The + 1 lets the walk cross level ground: from 3000, a neighbour at 3000 gains 1, one at
        // 2000 gains 1001, and one at 3001 gains 0 and is refused. On equal gains the first
        // direction stays.
        const int gain = here - SupplyGridAt(nx, ny) + 1;
        if (gain > best) {
            best = gain;
            bx = nx;
            by = ny;
        }
    }
    if (best < 1) return false;
    w.Enter(bx, by);
    return true;
}

// The neighbour on the side's rail that lowers the rail grid most.
bool StepDownRail(WalkState_s& w, int side) {
    const int rail = RailGridAt(w.x, w.y), supply = SupplyGridAt(w.x, w.y);
    int best = 0, bx = 0, by = 0;
    for (int d = 0; d < kHexDirections; ++d) {
        int nx = 0, ny = 0;
        if (!GetHexNeighbour(w.x, w.y, d, &nx, &ny) || !IsWalkHex(w, nx, ny, side)) continue;
        if (RailMask(nx, ny, side) == 0 || IsCut(nx, ny)) continue;
        const int r = RailGridAt(nx, ny);
        // At an equal rail value the supply grid must fall, which gives a gain of 1; a real drop
        // in rail value gives at least 2 and so wins.
        if (!(r < rail || (r == rail && SupplyGridAt(nx, ny) < supply))) continue;
        const int gain = rail - r + 1;
        if (gain > best) {
            best = gain;
            bx = nx;
            by = ny;
        }
    }
    if (best < 1) return false;
    w.Enter(bx, by);
    return true;
}

// Down the supply grid until a hex on the rail net (rail grid 999 or less,
// not cut) or no step is left.
void DescendToRailNet(WalkState_s& w, int side) {
    for (int step = 0; step < kWalkSteps; ++step) {
        if (RailGridAt(w.x, w.y) <= 999 && !IsCut(w.x, w.y)) return;
        if (!StepDownSupply(w, side)) return;
    }
}

// Wider than the 999 at which the descent stops: a walk that ended on a hex with rail grid 1500
// can still be accepted if the other tests hold.
bool IsUsableRearRailHex(int x, int y, int side) {
    return RailGridAt(x, y) < 2000 && SupplyGridAt(x, y) < 4000 && RailMask(x, y, side) != 0 && !IsCut(x, y);
}

} // namespace
} // namespace ai_routes

using namespace ai_routes;

int FindAiRoute(int fromX, int fromY, int toX, int toY, HexXY_s* outPath, int budget, int capacity) {
    if (!IsHexInPlayArea(fromX, fromY) || !IsHexInPlayArea(toX, toY)) return -1;
    const int side = gGameState.playerSide;
    const int enemy = GetOtherSide(side);
    const int own = RateHexStrength(fromX, fromY, side, 0);
    // The budget doubles as the mode: kAiRoutePlainMode switches the enemy pricing off and
    // kAiRouteStrengthMode adds strength on top, so a caller changing its budget may change the
    // pricing too.
    const int mode = budget;
    RouteRules_s rules{GridUse::Cleared, budget, budget - kRouteTraceMargin, true, false};
    rules.capacity = capacity;
    return RunRoute<kRouteOpenMax>(rules, fromX, fromY, toX, toY, outPath,
                                   [=](int cx, int cy, int, int nx, int ny, int) {
                                       int terrain = GetHexTerrain(nx, ny);
                                       if (terrain == kTerrainMountains && HasRailLinkBetween(cx, cy, nx, ny))
                                           terrain = kTerrainRough;
                                       int c = GetTerrainMoveCost(terrain, kMoveClassMotorized, 0);
                                       // Water and impassable hexsides stay shut whatever the enemy does.
                                       if (c >= kMoveCostClosed) return kMoveCostClosed;
                                       c += GetRiverCrossingMoveCost(0, cx, cy, nx, ny);
                                       if (c >= kMoveCostClosed) return kMoveCostClosed;
                                       if (mode != kAiRoutePlainMode)
                                           c = EnemyPresenceCost(c, nx, ny, side, enemy);
                                       if (mode == kAiRouteStrengthMode)
                                           c += RateHexStrength(nx, ny, enemy, own);
                                       // The mark overrides terrain, river and enemy cost, but not
                                       // a closed step, which has already returned.
                                       if (AiHexMarkAt(nx, ny) == kAiRouteMark) c = 1;
                                       // A quartered cost can fall to 0, as 3 / 4 does; the floor
                                       // keeps each open step at 1 or more.
                                       return c < 1 ? 1 : c;
                                   });
}

int FindRailRoute(int fromX, int fromY, int toX, int toY, HexXY_s* outPath, int maxLen, int capacity) {
    RouteRules_s rules{GridUse::Cleared, maxLen, maxLen, true, false};
    rules.capacity = capacity;
    rules.traceLink = &EitherRailLink;
    return RunRoute<kRailOpenMax>(rules, fromX, fromY, toX, toY, outPath,
                                  [](int cx, int cy, int d, int nx, int ny, int) {
                                      const Hex_s& h = HexAt(cx, cy);
                                      if ((((h.railAxis | h.railSoviet) >> d) & 1) == 0)
                                          return kMoveCostClosed;
                                      // Each open step costs 1, so maxLen counts steps. The cut
                                      // test covers the hex entered, not the start hex, and
                                      // ownership is not asked.
                                      return IsCut(nx, ny) ? kMoveCostClosed : 1;
                                  });
}

uint64_t WalkToRailHex(int x, int y, int side) {
    WalkState_s w{};
    w.Enter(x, y);
    for (int step = 0; step <= kWalkSteps; ++step) {
        // The first hex with the side's rail ends the walk even when it is cut, and then the
        // answer is 0. StepDownRail skips cut hexes, but the start hex or a supply step can be
        // one.
        if (RailMask(w.x, w.y, side) != 0) return IsCut(w.x, w.y) ? 0 : PackHex(w.x, w.y);
        if (step == kWalkSteps) break;
        if (!StepDownRail(w, side) && !StepDownSupply(w, side)) return 0;
    }
    return 0;
}

uint64_t FindRearRailHex(int x, int y, int side) {
    WalkState_s w{};
    w.Enter(x, y);
    DescendToRailNet(w, side);
    if (IsUsableRearRailHex(w.x, w.y, side)) return PackHex(w.x, w.y);
    // The second try looks for a placement hex around a point two columns to the rear of where the
    // first walk ended, not of (x, y).
    const int rear = side == kSideAxis ? -2 : 2;
    const uint64_t place = FindPlacementHexNear(w.x + rear, w.y, side, 4);
    if (place == 0) return 0;
    WalkState_s again{};
    again.Enter(PackedHexX(place), PackedHexY(place));
    DescendToRailNet(again, side);
    if (IsUsableRearRailHex(again.x, again.y, side)) return PackHex(again.x, again.y);
    // No usable rail was found, so the placement hex itself is the answer: a caller cannot take a
    // non-zero result as a hex with rail.
    return place;
}

bool IsUnitOnRailNet(int unit) {
    if (!IsUnitId(unit) || gUnits[unit].type < 1) return false;
    const int side = gGameState.playerSide;
    const int ux = gUnits[unit].x, uy = gUnits[unit].y;
    if (!IsHexOnRulesMap(ux, uy)) return false;
    const int c = SupplyGridAt(ux, uy);
    const int r = HexAt(ux, uy).railDamage;
    if (c > 1999 || r == kCutRail || RailMask(ux, uy, side) == 0) return false;
    // On undamaged rail with a supply value below 500 the neighbour must lie above 1000; otherwise
    // above 0 is enough. At 400 a neighbour at 900 does not count, at 600 it does.
    const int t = r == 0 && c < 500 ? 1000 : 0;
    return AnyNeighbour(ux, uy, [side, t](int nx, int ny) {
        return HexControlAt(nx, ny).owner == side && RailMask(nx, ny, side) != 0 && !IsCut(nx, ny) &&
               SupplyGridAt(nx, ny) > t;
    });
}
