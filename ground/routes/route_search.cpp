#include "ground/routes/route_search.h"

#include "ground/routes/route_scheme.h"

#include <cstring>

#include "ai/values/force_values.h"
#include "ai/values/enemy_distance.h"
#include "ai/values/work_grids.h"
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

using namespace route_scheme;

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
            else if (mode != kSideRouteUncrowdedMode &&
                     ListUnitsInHex(nx, ny, UnitListFilter::kSideToMove) > kCrowdedUnits &&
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
            if (ListCombatUnitsInHexFiltered(nx, ny, UnitListFilter::kSideToMove) > kCrowdedUnits)
                c += kAdvanceCrowdingCost;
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
