#include "ground/routes/route_search.h"

#include <cstring>

#include "ai/force_values.h"
#include "ai/values/enemy_distance.h"
#include "ai/work_grids.h"
#include "ground/move/entry_cost.h"
#include "ground/move/path_search.h"
#include "ground/path_grid.h"
#include "state/queries/adjacency.h"
#include "state/queries/crossings.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/route_hex_list.h"
#include "state/queries/unit_lists.h"
#include "state/records/game_codes.h"

namespace {

constexpr int kAdvanceTraceMargin = 5; // the advance route's trace limit is its budget less this
constexpr int kCrowdedUnits = 2;       // more units than this in a hex make it crowded
constexpr int kCrowdingCost = 9;       // the side route's surcharge for a crowded hex
constexpr int kCrowdedListEntries = 2; // only once the open list holds more than this
constexpr int kOwnHexCost = 50;        // the advance route's surcharges (modes above 9000)
constexpr int kFrontHexCost = 30;
constexpr int kAdvanceCrowdingCost = 3;
constexpr int kFrontBaseCost = 11;     // the front route: this minus the hex's cover
constexpr int kRiverFrontDistance = 5; // rivers count while the enemy is this near
constexpr int kRiverFrontBonus = 6;
constexpr int kFrontMaxDistance = 12;  // farther from the enemy the front route is shut
constexpr int kWaterFrontDistance = 6; // Water nearer to the enemy than this costs 1

enum class GridUse { Generations, Cleared };

struct RouteRules_s {
    GridUse grid;
    int budget;
    int traceLimit;
    bool toHexList;
    bool startIsPredecessor; // the trace takes the start as soon as it meets it
};

// Starts a search in the path grid; answers the generation its cells carry.
int BeginGrid(GridUse use) {
    return use == GridUse::Generations ? AdvancePathGeneration() : ClearPathGridForSearch();
}

// From the target back to the start along the highest neighbouring budgets.
int TraceRoute(const RouteRules_s& rules, int gen, int fromX, int fromY, int toX, int toY, HexXY_s* outPath) {
    int x = toX, y = toY, n = 0;
    while (x != fromX || y != fromY) {
        if (n >= rules.traceLimit) return 0;
        if (outPath) outPath[n] = {x, y};
        ++n;
        if (rules.toHexList) AddHexToList(x, y);
        if (n >= rules.traceLimit) return 0;
        int best = 0, bx = -1, by = -1;
        for (int d = 0; d < 6; ++d) {
            int px = 0, py = 0;
            if (!GetHexNeighbour(x, y, d, &px, &py)) continue;
            if (rules.startIsPredecessor && px == fromX && py == fromY) {
                bx = px;
                by = py;
                break;
            }
            if (!IsHexInPlayArea(px, py)) continue;
            const PathCell_s& p = PathCellAt(px, py);
            if (rules.grid == GridUse::Generations && p.generation != uint16_t(gen)) continue;
            if (p.mp <= best) continue;
            best = p.mp;
            bx = px;
            by = py;
        }
        // Only a start outside the play area leaves a hex without one.
        if (bx < 0) return -1;
        x = bx;
        y = by;
    }
    return n;
}

// The scheme every route shares. stepCost (C, direction, N, open-list size)
// answers the cost of the step into N; as everywhere in movement, a cost of
// kMoveCostClosed or more shuts the step whatever the budget (Water, an
// impassable hexside, the hexes a route is told to keep out of).
template <int OpenMax, class StepCost>
int RunRoute(const RouteRules_s& rules, int fromX, int fromY, int toX, int toY, HexXY_s* outPath,
             StepCost stepCost) {
    const int gen = BeginGrid(rules.grid);
    if (rules.toHexList) ClearHexList();
    if (!IsHexOnWorkGrid(fromX, fromY)) return -1;
    PathCellAt(fromX, fromY) = {rules.budget, uint16_t(gen)};
    if (fromX == toX && fromY == toY) return 0;

    PathOpenList_s<OpenMax> open;
    open.Insert(fromX, fromY, rules.budget);
    bool found = false;
    while (open.size > 0 && !found) {
        const PathOpenEntry_s c = open.Take();
        for (int d = 0; d < 6; ++d) {
            int nx = 0, ny = 0;
            if (!GetHexNeighbour(c.x, c.y, d, &nx, &ny)) continue;
            const int cost = stepCost(c.x, c.y, d, nx, ny, open.size);
            if (cost >= kMoveCostClosed || !IsHexInPlayArea(nx, ny)) continue;
            const int r = c.mp - cost;
            if (r < 0) continue;
            PathCell_s& cell = PathCellAt(nx, ny);
            if (rules.grid == GridUse::Generations) {
                if (cell.generation == uint16_t(gen) && cell.mp >= r) continue;
            } else if (r <= cell.mp) {
                continue;
            }
            cell = {r, uint16_t(gen)};
            if (nx == toX && ny == toY) {
                found = true;
                break;
            }
            // A full list ends the route: no entry is dropped to make room.
            if (open.Full()) return 0;
            open.Insert(nx, ny, r);
        }
    }
    if (!found) return -1;
    return TraceRoute(rules, gen, fromX, fromY, toX, toY, outPath);
}

int RailMaskOfSide(const Hex_s& hex, int side) {
    if (side == kSideAxis) return hex.railAxis;
    if (side == kSideSoviet) return hex.railSoviet;
    return 0;
}

// Motorized terrain cost of N; Mountains joined to C by a rail line of the
// side to move cost as Rough.
int MotorizedTerrainCost(int cx, int cy, int nx, int ny) {
    int terrain = GetHexTerrain(nx, ny);
    if (terrain == kTerrainMountains && HasRailLinkBetween(cx, cy, nx, ny)) terrain = kTerrainRough;
    return GetTerrainMoveCost(terrain, kMoveClassMotorized, 0);
}

// The distance to the nearest enemy of each hex, asked once per front route:
// it scans the unit table, and no step of a route moves a unit.
int16_t gEnemyDistance[kWorkGridCells];
uint32_t gEnemyDistanceStamp[kWorkGridCells];
uint32_t gEnemyDistanceRun = 0;

void NextEnemyDistanceRun() {
    if (++gEnemyDistanceRun == 0) {
        std::memset(gEnemyDistanceStamp, 0, sizeof gEnemyDistanceStamp);
        gEnemyDistanceRun = 1;
    }
}

int EnemyDistanceOf(int x, int y, int side) {
    const int i = WorkGridIndex(x, y);
    if (i < 0) return NearestEnemyDistanceToHex(x, y, side);
    if (gEnemyDistanceStamp[i] != gEnemyDistanceRun) {
        gEnemyDistanceStamp[i] = gEnemyDistanceRun;
        gEnemyDistance[i] = int16_t(NearestEnemyDistanceToHex(x, y, side));
    }
    return gEnemyDistance[i];
}

} // namespace

int FindRailPath(int fromX, int fromY, int toX, int toY, HexXY_s* outPath, int maxLen) {
    const int side = gGameState.playerSide;
    const RouteRules_s rules{GridUse::Generations, maxLen, maxLen, true, true};
    return RunRoute<kRailRouteOpenMax>(rules, fromX, fromY, toX, toY, outPath,
                                       [side](int cx, int cy, int d, int, int, int) {
                                           const Hex_s& hex = HexAt(cx, cy);
                                           if (hex.railDamage != 0) return kMoveCostClosed;
                                           if (!((RailMaskOfSide(hex, side) >> d) & 1))
                                               return kMoveCostClosed;
                                           return 1;
                                       });
}

int FindSidePath(int fromX, int fromY, int toX, int toY, HexXY_s* outPath, int budgetOrMode) {
    if (!IsHexInPlayArea(fromX, fromY) || !IsHexInPlayArea(toX, toY)) return -1;
    const int side = gGameState.playerSide;
    const int enemy = GetOtherSide(side);
    const int mode = budgetOrMode;
    const RouteRules_s rules{GridUse::Generations, budgetOrMode, budgetOrMode, true, false};
    return RunRoute<kSideRouteOpenMax>(
        rules, fromX, fromY, toX, toY, outPath, [=](int cx, int cy, int, int nx, int ny, int listed) {
            int c = MotorizedTerrainCost(cx, cy, nx, ny);
            if (mode == kSideRouteStrengthMode)
                c += RateHexStrength(nx, ny, enemy, 0);
            else if (mode != kSideRouteUncrowdedMode && ListUnitsInHex(nx, ny, 1) > kCrowdedUnits &&
                     listed > kCrowdedListEntries)
                c += kCrowdingCost;
            if (!IsEnemyControlAdjacent(nx, ny, side) && mode == kSideRouteOffFrontMode)
                c += 1;
            else if (mode == kSideRouteLineMode && FrontLineIndexAt(nx, ny) < 1 &&
                     HexControlAt(nx, ny).owner == side && IsEnemyControlAdjacent(nx, ny, side))
                c = kMoveCostClosed;
            return c;
        });
}

int FindAiAdvancePath(int fromX, int fromY, int toX, int toY, HexXY_s* outPath, int budgetOrMode) {
    const int side = gGameState.playerSide;
    const int enemy = GetOtherSide(side);
    const int mode = budgetOrMode;
    const RouteRules_s rules{GridUse::Cleared, budgetOrMode, budgetOrMode - kAdvanceTraceMargin, true, false};
    return RunRoute<kAdvanceRouteOpenMax>(
        rules, fromX, fromY, toX, toY, outPath, [=](int cx, int cy, int, int nx, int ny, int) {
            int c = MotorizedTerrainCost(cx, cy, nx, ny) + GetRiverCrossingMoveCost(0, cx, cy, nx, ny);
            if (HasEmptyEnemyHexAdjacent(nx, ny, side)) {
                c = 1;
            } else if (HexControlAt(nx, ny).startOwner == side) {
                if (mode > kAdvanceRouteOwnHexMode) c += kOwnHexCost;
            } else if (mode > kAdvanceRouteOwnHexMode && IsEnemyControlAdjacent(nx, ny, side)) {
                c += kFrontHexCost;
            }
            if (ListCombatUnitsInHexFiltered(nx, ny, 1) > kCrowdedUnits) c += kAdvanceCrowdingCost;
            if (mode == kAdvanceRouteStrengthMode) c += RateHexStrength(nx, ny, enemy, 0);
            if (AiHexMarkAt(nx, ny) == kAiRouteMark) c = 1;
            return c;
        });
}

int FindPathByFrontValue(int fromX, int fromY, int toX, int toY, HexXY_s* outPath, int budget) {
    const int side = gGameState.playerSide;
    NextEnemyDistanceRun();
    const RouteRules_s rules{GridUse::Cleared, budget, budget, false, false};
    return RunRoute<kFrontRouteOpenMax>(
        rules, fromX, fromY, toX, toY, outPath, [=](int, int, int, int nx, int ny, int) {
            int c = HexControlAt(nx, ny).owner != side ? kMoveCostClosed
                                                       : kFrontBaseCost - GetHexDefenseValue(nx, ny);
            const int d = EnemyDistanceOf(nx, ny, side);
            if (d >= 1 && d <= kRiverFrontDistance) {
                const int k = CountRiverCrossingsAround(nx, ny);
                if (k > 0) c -= k + kRiverFrontBonus - d;
            }
            // A land hex of another side stays shut whatever rivers face the enemy.
            if (d > kFrontMaxDistance || HexControlAt(nx, ny).owner != side) c = kMoveCostClosed;
            if (c < 1) c = 1;
            if (IsWaterHex(nx, ny) && d < kWaterFrontDistance) c = 1;
            return c;
        });
}
