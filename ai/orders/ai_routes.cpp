#include "ai/orders/ai_routes.h"

#include <algorithm>
#include <iterator>

#include "ai/values/force_values.h"
#include "ai/values/ring_scan.h"
#include "ai/values/ring_searches.h"
#include "ai/values/work_grids.h"
#include "ground/move/entry_cost.h"
#include "ground/routes/route_scheme.h"
#include "state/queries/hex_queries.h"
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

// What the enemy's presence in a hex does to the terrain cost c of a step
// into it: c / 4, c / 3 + 1, c / 2 + 2, or c + add.
enum class Presence : uint8_t { Unchanged, Quarter, ThirdPlusOne, HalfPlusTwo, Add };
struct HexPresence_s {
    Presence rule = Presence::Unchanged;
    int16_t add = 0;
};

HexPresence_s ClassifyPresence(int nx, int ny, int side, int enemy) {
    if (HasEmptyEnemyHexAdjacent(nx, ny, side)) return {Presence::Quarter, 0};
    if (HexControlAt(nx, ny).owner != enemy) return {};
    const bool enemyNear = IsEnemyAdjacent(nx, ny, side);
    const bool enemyControl = IsEnemyControlAdjacent(nx, ny, enemy);
    if (!enemyNear && !enemyControl) return {Presence::ThirdPlusOne, 0};
    UnitList_s list;
    const int n = ListCombatUnitsInHex(nx, ny, enemy, &list);
    if (n == 0 && !enemyControl) return {Presence::HalfPlusTwo, 0};
    const bool weakOne =
        n == 1 && (IsUnitId(list.ids[0]) ? gAiUnitValues[list.ids[0]].defence : 0) < kWeakDefence;
    if (weakOne) return {Presence::Add, int16_t(enemyControl ? 4 : 2)};
    if (n > 0) return {Presence::Add, int16_t(n + (enemyControl ? 6 : 5))};
    return {};
}

int ApplyPresence(int c, HexPresence_s p) {
    switch (p.rule) {
    case Presence::Quarter:
        return c / 4;
    case Presence::ThirdPlusOne:
        return c / 3 + 1;
    case Presence::HalfPlusTwo:
        return c / 2 + 2;
    case Presence::Add:
        return c + p.add;
    case Presence::Unchanged:
        break;
    }
    return c;
}

// The motorized terrain and river cost of the step; kMoveCostClosed when
// Water or an impassable hexside shuts it whatever the enemy does.
int RouteTerrainCost(int cx, int cy, int nx, int ny) {
    int terrain = GetHexTerrain(nx, ny);
    if (terrain == kTerrainMountains && HasRailLinkBetween(cx, cy, nx, ny)) terrain = kTerrainRough;
    const int c = GetTerrainMoveCost(terrain, kMoveClassMotorized, 0);
    if (c >= kMoveCostClosed) return kMoveCostClosed;
    return std::min(c + GetRiverCrossingMoveCost(0, cx, cy, nx, ny), kMoveCostClosed);
}

int FinishCost(int c, int strength, bool routeMark) {
    c += strength;
    if (routeMark) c = 1;
    return c < 1 ? 1 : c;
}

// What a route asks of each hex it prices, kept for the one search: no
// unit moves while it runs, and a hex is priced from up to six sides.
struct HexPrice_s {
    uint32_t run = 0;
    HexPresence_s presence;
    bool routeMark = false;
    int32_t strength = 0;
};
HexPrice_s gHexPrices[kWorkGridCells];
uint32_t gPriceRun = 0;

void NextPriceRun() {
    if (++gPriceRun == 0) {
        std::fill(std::begin(gHexPrices), std::end(gHexPrices), HexPrice_s{});
        gPriceRun = 1;
    }
}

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

// Enters the neighbour the walk may enter with the largest gain (the first
// on ties); gain answers 0 or less for a neighbour not to be taken.
template <class Gain> bool StepToBestNeighbour(WalkState_s& w, int side, Gain gain) {
    int best = 0, bx = 0, by = 0;
    for (int d = 0; d < kHexDirections; ++d) {
        int nx = 0, ny = 0;
        if (!GetHexNeighbour(w.x, w.y, d, &nx, &ny) || !IsWalkHex(w, nx, ny, side)) continue;
        const int g = gain(nx, ny);
        if (g > best) {
            best = g;
            bx = nx;
            by = ny;
        }
    }
    if (best < 1) return false;
    w.Enter(bx, by);
    return true;
}

// The neighbour that lowers the supply grid most (current - its value + 1).
bool StepDownSupply(WalkState_s& w, int side) {
    const int here = SupplyGridAt(w.x, w.y);
    return StepToBestNeighbour(w, side, [here](int nx, int ny) { return here - SupplyGridAt(nx, ny) + 1; });
}

// The neighbour on the side's rail that lowers the rail grid most (a lower
// rail value, or the same with a lower supply value).
bool StepDownRail(WalkState_s& w, int side) {
    const int rail = RailGridAt(w.x, w.y), supply = SupplyGridAt(w.x, w.y);
    return StepToBestNeighbour(w, side, [=](int nx, int ny) {
        if (RailMask(nx, ny, side) == 0 || IsCut(nx, ny)) return 0;
        const int r = RailGridAt(nx, ny);
        if (!(r < rail || (r == rail && SupplyGridAt(nx, ny) < supply))) return 0;
        return rail - r + 1;
    });
}

// Down the supply grid until a hex on the rail net (rail grid 999 or less,
// not cut) or no step is left.
void DescendToRailNet(WalkState_s& w, int side) {
    for (int step = 0; step < kWalkSteps; ++step) {
        if (RailGridAt(w.x, w.y) <= 999 && !IsCut(w.x, w.y)) return;
        if (!StepDownSupply(w, side)) return;
    }
}

bool IsUsableRearRailHex(int x, int y, int side) {
    return RailGridAt(x, y) < 2000 && SupplyGridAt(x, y) < 4000 && RailMask(x, y, side) != 0 && !IsCut(x, y);
}

} // namespace
} // namespace ai_routes

using namespace ai_routes;

int AiRouteStepCost(int cx, int cy, int nx, int ny, int mode, int own) {
    const int side = gGameState.playerSide;
    const int enemy = GetOtherSide(side);
    int c = RouteTerrainCost(cx, cy, nx, ny);
    if (c >= kMoveCostClosed) return kMoveCostClosed;
    if (mode != kAiRoutePlainMode) c = ApplyPresence(c, ClassifyPresence(nx, ny, side, enemy));
    const int strength = mode == kAiRouteStrengthMode ? RateHexStrength(nx, ny, enemy, own) : 0;
    return FinishCost(c, strength, AiHexMarkAt(nx, ny) == kAiRouteMark);
}

int RailRouteStepCost(int cx, int cy, int d, int nx, int ny) {
    const Hex_s& h = HexAt(cx, cy);
    if ((((h.railAxis | h.railSoviet) >> d) & 1) == 0) return kMoveCostClosed;
    return IsCut(nx, ny) ? kMoveCostClosed : 1;
}

int FindAiRoute(int fromX, int fromY, int toX, int toY, HexXY_s* outPath, int budget, int capacity) {
    if (!IsHexInPlayArea(fromX, fromY) || !IsHexInPlayArea(toX, toY)) return -1;
    const int side = gGameState.playerSide;
    const int enemy = GetOtherSide(side);
    const int own = RateHexStrength(fromX, fromY, side, 0);
    const int mode = budget;
    NextPriceRun();
    RouteRules_s rules{GridUse::Cleared, budget, budget - kRouteTraceMargin, true, false};
    rules.capacity = capacity;
    // The step cost of AiRouteStepCost, with the part that depends on the
    // hex entered alone asked once per hex.
    return RunRoute<kRouteOpenMax>(
        rules, fromX, fromY, toX, toY, outPath, [=](int cx, int cy, int, int nx, int ny, int) {
            int c = RouteTerrainCost(cx, cy, nx, ny);
            if (c >= kMoveCostClosed) return kMoveCostClosed;
            const int cell = WorkGridIndex(nx, ny);
            if (cell < 0) return kMoveCostClosed;
            HexPrice_s& p = gHexPrices[cell];
            if (p.run != gPriceRun) {
                p.run = gPriceRun;
                p.presence =
                    mode != kAiRoutePlainMode ? ClassifyPresence(nx, ny, side, enemy) : HexPresence_s{};
                p.strength = mode == kAiRouteStrengthMode ? RateHexStrength(nx, ny, enemy, own) : 0;
                p.routeMark = AiHexMarkAt(nx, ny) == kAiRouteMark;
            }
            return FinishCost(ApplyPresence(c, p.presence), p.strength, p.routeMark);
        });
}

int FindRailRoute(int fromX, int fromY, int toX, int toY, HexXY_s* outPath, int maxLen, int capacity) {
    RouteRules_s rules{GridUse::Cleared, maxLen, maxLen, true, false};
    rules.capacity = capacity;
    rules.traceLink = &EitherRailLink;
    return RunRoute<kRailOpenMax>(
        rules, fromX, fromY, toX, toY, outPath,
        [](int cx, int cy, int d, int nx, int ny, int) { return RailRouteStepCost(cx, cy, d, nx, ny); });
}

uint64_t WalkToRailHex(int x, int y, int side) {
    WalkState_s w{};
    w.Enter(x, y);
    for (int step = 0; step <= kWalkSteps; ++step) {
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
    const int rear = side == kSideAxis ? -2 : 2;
    const uint64_t place = FindPlacementHexNear(w.x + rear, w.y, side, 4);
    if (place == 0) return 0;
    WalkState_s again{};
    again.Enter(PackedHexX(place), PackedHexY(place));
    DescendToRailNet(again, side);
    if (IsUsableRearRailHex(again.x, again.y, side)) return PackHex(again.x, again.y);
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
    const int t = r == 0 && c < 500 ? 1000 : 0;
    return AnyNeighbour(ux, uy, [side, t](int nx, int ny) {
        return HexControlAt(nx, ny).owner == side && RailMask(nx, ny, side) != 0 && !IsCut(nx, ny) &&
               SupplyGridAt(nx, ny) > t;
    });
}
