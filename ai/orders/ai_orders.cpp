/*
 * Decides for one unit of the computer side whether it may leave its hex, may go to a target and
 * can reach it, and carries the move out. CanAiMoveUnitTo and CanAiUnitLeaveHex judge by rules,
 * the two reach tests run a path search into a local array, and TryAiUnitMove plans into the
 * shared movePath before handing over to RunAiUnitMove. The reach tests and the moves work through
 * the selection in gGameState and leave it empty, so a selection the caller held is lost.
 */
#include "ai/orders/ai_orders.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "ai/orders/front_line.h"
#include "ai/values/map_regions.h"
#include "ai/values/ai_tables.h"
#include "ai/values/enemy_distance.h"
#include "ai/values/north_edge_zone.h"
#include "ai/orders/position_queries.h"
#include "ai/values/work_grids.h"
#include "ground/attacks/battle_predicates.h"
#include "ground/attacks/land_attack.h"
#include "ground/move/entry_cost.h"
#include "ground/move/entry_limits.h"
#include "ground/move/move_execution.h"
#include "ground/move/path_search.h"
#include "ground/move/strategic_path.h"
#include "ground/routes/enemy_pressure.h"
#include "ground/values/combat_modifiers.h"
#include "state/hooks/start_hooks.h"
#include "state/hooks/ui_hooks.h"
#include "state/queries/adjacency.h"
#include "state/queries/calendar.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/regions.h"
#include "state/queries/shared_grids.h"
#include "state/queries/unit_lists.h"
#include "state/queries/unit_names.h"
#include "state/queries/weather_zone.h"
#include "state/records/game_codes.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "state/settings/game_options.h"
#include "state/stacks/stack_placement.h"
#include "state/records/unit_hex_index.h"
#include "turn/forts/fort_values.h"

int32_t gAiStepMode = 0;

namespace {

constexpr int kHexUnitsFull = 3;
constexpr int kNoSupplyDistance = 9999;
constexpr int kNoSupplyDifference = 999;
constexpr int kMaxAiX = 183;

bool IsLiveUnit(int unit) {
    return IsUnitId(unit) && gUnits[unit].type != 0;
}

int SideToMove() {
    return gGameState.playerSide;
}

// The selection as the move needs it: the unit alone, flagged, from its hex
// toward (x, y).
void SelectUnitAlone(int unit, int x, int y) {
    UnitList_s& sel = gGameState.selection;
    sel = UnitList_s{};
    sel.count = 1;
    sel.x = gUnits[unit].x;
    sel.y = gUnits[unit].y;
    sel.targetX = x;
    sel.targetY = y;
    sel.ids[0] = unit;
    sel.flags[0] = 1;
}

void ClearMovePath() {
    std::memset(gGameState.movePath, 0, sizeof gGameState.movePath);
    gGameState.movePathLen = 0;
}

int PlanPath(int fromX, int fromY, int x, int y) {
    GameState_s& gs = gGameState;
    const bool strategic = gs.mapMode == kMapModeRailMove || gs.mapMode == kMapModeNavalTransport;
    return strategic ? FindStrategicMovePath(fromX, fromY, x, y, gs.movePath, kMovePathMax)
                     : FindStackMovePath(fromX, fromY, x, y, gs.movePath, kMovePathMax);
}

// Overfull rather than full: three listed units of the side are allowed, a fourth makes this true.
bool IsFull(int x, int y) {
    return ListSideUnitsInHex(x, y, SideToMove()) > kHexUnitsFull;
}

void RaiseScriptRecCount() {
    if (gScriptRecCount >= 0 && gScriptRecCount < kScriptRecCountMax) ++gScriptRecCount;
}

// Supply distance in movement points of the side to move's grid.
int SupplyDistance(int x, int y) {
    // Whole thousands only: 26400 gives 26, and a value under 1000 gives 0.
    return SupplyGridAt(x, y) / 1000;
}

bool IsSupplied(int x, int y) {
    const int v = SupplyGridAt(x, y);
    return v >= 1 && v <= 100999;
}

bool IsFrontLineHex(int x, int y) {
    return FrontLineIndexAt(x, y) > 0;
}

int RailCapacity() {
    return gGameState.railCapacity;
}

// The tests on the target that refuse it outright (steps 1 to 8).
bool IsTargetRefused(const Unit_s& u, int x, int y) {
    const GameState_s& gs = gGameState;
    const int side = u.player;
    if (x == gs.playMinX && !IsEnemyControlAdjacent(x, y, side)) return true;
    const HexControl_s& here = HexControlAt(u.x, u.y);
    const HexControl_s& there = HexControlAt(x, y);
    // Both the hex left and the hex entered must still have the owner in startOwner, which keeps
    // these moves off hexes that have changed hands.
    if (here.owner != here.startOwner || there.owner != there.startOwner) return true;
    if (IsAiForbiddenHex(x, y, 0)) return true;
    if (gAiPosture > 5 && IsEnemyAdjacent(u.x, u.y, side)) return true;
    if (AreBothSidesComputer()) {
        if (side == kSideSoviet && gs.turn < 12 && gs.year == 1942 && y > 65 &&
            RateEnemyPressure(x, y, side) > 0)
            return true;
        if (side == kSideAxis && gs.turn < 4 && gs.year == 1944 && y >= 36 && y <= 74 &&
            RateEnemyPressure(x, y, side) > 0)
            return true;
    }
    if (u.nat == kNationGermany && gs.year >= 1943) {
        if (u.motorized > 0 && x < 65 && y > 95) return true;
        if (x < 65 && y > 120) return true;
    }
    if (IsHexInBulgaria(x, y) || IsHexInYugoslavia(x, y)) return true;
    if (u.nat == kNationHungary && IsHexInRumania(x, y)) return true;
    if (side == kSideSoviet && y < 13 && gs.year < 1944) return true;
    return false;
}

} // namespace

int GetAiGroundWeight(int x, int y) {
    static constexpr int kWeight[4] = {1, 3, 2, 3};
    const int zone = GetWeatherZone(x, y);
    // A zone outside the weather table counts as clear.
    const int ground = zone >= 0 && zone < kWeatherZones ? gGameState.weather[zone] : kWeatherClear;
    return ground < 4 ? kWeight[ground] : 1;
}

bool TryAiUnitMove(int unit, int x, int y) {
    if (!IsLiveUnit(unit) || !IsHexInPlayArea(x, y)) return false;
    const Unit_s& u = gUnits[unit];
    ClearMovePath();
    SelectUnitAlone(unit, x, y);
    const int steps = PlanPath(u.x, u.y, x, y);
    if (steps <= 0) {
        ClearMovePath();
        gGameState.selection = UnitList_s{};
        return false;
    }
    // Must be set before the walk, whose length it bounds: a 0 here would allow kMovePathMax
    // steps.
    gGameState.movePathLen = steps;
    SelectUnitAlone(unit, x, y);
    RunAiUnitMove(unit, x, y);
    return u.x == x && u.y == y;
}

void RunAiUnitMove(int unit, int x, int y) {
    PumpWhileProcessing();
    if (!IsLiveUnit(unit) || !CanUnitEnterHex(unit, x, y)) return;
    GameState_s& gs = gGameState;
    Unit_s& u = gUnits[unit];
    // Cleared so that a side left over from an earlier battle cannot start the attack below; it
    // takes a value set during this walk.
    gs.defenderSide = 0;
    const int startX = u.x, startY = u.y;
    // The start hex is the first fallback, whatever its load, so an undo has a place to go even if
    // no step ended on a good hex.
    int goodX = u.x, goodY = u.y, goodCur = u.cur;
    SelectUnitAlone(unit, x, y);
    u.tx = x;
    u.ty = y;
    // The walk is bounded by the planned path: a step that neither advances
    // nor fails must not keep the computer's turn going.
    const int maxSteps = gs.movePathLen > 0 ? std::min<int>(gs.movePathLen, kMovePathMax) : kMovePathMax;
    for (int step = 0; step < maxSteps && u.cur > 0; ++step) {
        if (!MoveUnitOneStep(unit)) break;
        PumpWhileProcessing();
        if (!IsFull(u.x, u.y) && !IsWaterHex(u.x, u.y)) {
            goodX = u.x;
            goodY = u.y;
            // The movement points are remembered with the hex, so an undo also gives back what the
            // steps beyond it cost.
            goodCur = u.cur;
        }
        if (u.x != startX || u.y != startY) RaiseScriptRecCount();
    }
    if (IsFull(u.x, u.y) || IsWaterHex(u.x, u.y)) {
        // The position is written directly here, so the change must be noted and the hex index
        // rebuilt, or lookups by hex could still find the unit where it had walked to.
        u.x = goodX;
        u.y = goodY;
        NoteUnitPositionChange();
        u.cur = int16_t(goodCur);
        RebuildUnitHexIndex();
    }
    gs.selection = UnitList_s{};
    UiDisplay(UiDisplay_e::ResetMapPointer);
    UiDisplay(UiDisplay_e::MarkMapRedraw);

    // Runs after the undo, so the unit already stands on its final hex when the battle is
    // resolved.
    if (gs.defenderSide > 0) {
        StartClampMapView(0, 0);
        StartRedrawAll();
        gs.attackType = kAttackHasty;
        if (gs.attackerSide < 1 || gs.defenderSide < 1) {
            gs.attackerSide = int16_t(SideToMove());
            gs.defenderSide = int16_t(GetOtherSide(SideToMove()));
        }
        ResolveLandAttack(gs.attackerSide, gs.defenderSide, gs.defenders.x, gs.defenders.y);
    }
}

// The tests run in order and the first that fits decides, so moving one can change the answer. F
// and G are the supply distances of the unit's hex and the target, D the hex distance between
// them, T the transport need, K the enemy distance asked for at the end, and W the ground weight
// that divides the reach.
bool CanAiMoveUnitTo(int unit, int x, int y) {
    if (!IsLiveUnit(unit)) return false;
    const GameState_s& gs = gGameState;
    const Unit_s& u = gUnits[unit];
    const int side = u.player;
    int F = SupplyDistance(u.x, u.y);
    int G = SupplyDistance(x, y);
    const int D = HexDistance(u.x, u.y, x, y);
    const int T = GetUnitTransportNeed(unit, false, true);
    const bool afterFirstAutumn = !IsDateBefore(1941, 10, 15);
    const int K = afterFirstAutumn ? 2 : 8;
    const int W = std::max(1, GetAiGroundWeight(x, y));
    const int cur = u.cur;

    if (IsTargetRefused(u, x, y)) return false; // 1-8
    // This yes comes before the test with CanUnitEnterHex, so it does not promise that the unit
    // can enter; RunAiUnitMove tests that itself.
    if (IsAiDateRestrictedHex(u.x, u.y) && !IsEnemyControlAdjacent(u.x, u.y, side) && F < 10) return true;
    // A grid value of 12600 leaves 600 and falls under this rule: the unit then needs a target
    // within 9 hexes and a transport need below the rail capacity.
    if (SupplyGridAt(u.x, u.y) % 1000 >= 500 && (D > 9 || T >= RailCapacity())) return false;
    if (IsHexInSouthEastBox(x, y) && G > 6) return false;
    // The order inside the brackets matters: AssignUnitToLinePoint is asked only for units with hq
    // below 1 and at least 2 movement points, because it may record the unit.
    if (u.hq < 1 && (cur < 2 || AssignUnitToLinePoint(unit))) return false;
    if (!IsHexInPlayArea(x, y) || gs.unitStatus[unit] == kUnitStatusStatic) return false;
    if (side == kSideAxis && u.nat != kNationFinland && y < 15) return false;
    if (!CanUnitEnterHex(unit, x, y) || !IsUnitNotEncircled(unit)) return false;
    // The supply and distance tests below bind only the units that get past here: hq below 1 and
    // motorized other than 2.
    if (u.hq > 0 || u.motorized == 2) return true; // 14

    int diff = std::abs(F - G);
    // A distance of 0 is replaced by 9999 and the difference by 999, so that missing supply does
    // not read as very near supply in the comparisons below.
    if (F < 1) {
        F = kNoSupplyDistance;
        diff = kNoSupplyDifference;
    } else if (G < 1) {
        G = kNoSupplyDistance;
        diff = kNoSupplyDifference;
    }
    if (F > cur && F > 1) return false;
    if (T >= RailCapacity() && IsDateBefore(1941, 7, 15)) return false;
    if (gs.aiPassCount > 4 && F < 26 && G < 26 && afterFirstAutumn) return true;
    if (u.x < 6 && G <= cur) return true;
    const int zone = GetWeatherZone(x, y);
    const bool mud = zone >= 0 && zone < kWeatherZones && gs.weather[zone] == kWeatherMud;
    if (mud && IsFrontLineHex(x, y) && IsSupplied(u.x, u.y) && HexControlAt(x, y).startOwner == side &&
        afterFirstAutumn)
        return true;
    if (gs.aiPassCount > 3 && IsFrontLineHex(x, y) && F < 51 && RateEnemyPressure(x, y, side) < 1)
        return true;
    if (F == kNoSupplyDistance || G == kNoSupplyDistance) return false; // 21
    // With cur 20, F 8, G 15 and D 22, the sum 23 and D both exceed 20 and the move is refused. At
    // D 18 it goes on, as the difference of 7 is within 20.
    if ((F + G > cur && D > cur) || diff > cur) return false;
    // In mud W is 3, so cur 20 gives a reach of 6: F 12 with D 7 is refused, while F 11 goes on to
    // the next tests.
    if (F > cur / W + 5 && D > cur / W) return false;
    if (!IsUnitNotEncircled(unit)) return false; // 24
    // A reach that does not depend on cur: 15 hexes on clear ground, 7 in snow, 5 in mud.
    if (D <= 15 / W) return true;
    if (gs.aiPassCount > 3 && IsFrontLineHex(x, y)) return true;
    if (D <= cur / W) return true;
    if (F + G <= cur && T < RailCapacity()) return true;
    if (D > 15 && !IsEnemyControlAdjacent(x, y, side)) return true;
    // The last way to a yes: a pass after the third, a target whose startOwner is the unit's side,
    // and the nearest enemy more than K hexes from it, which is over 8 early in the war and over 2
    // later.
    if (gs.aiPassCount <= 3 || HexControlAt(x, y).startOwner != side) return false; // 26
    return NearestEnemyDistanceToHex(x, y, side) > K;
}

bool CanAiUnitLeaveHex(int unit) {
    if (!IsLiveUnit(unit)) return false;
    const GameState_s& gs = gGameState;
    const Unit_s& u = gUnits[unit];
    const int obType = GetUnitObType(unit);
    if (obType == kObTypeFort || u.frozen != 0 || u.cur < 1) return false;
    // Asked after the plain refusals, so forts, frozen units and units without movement points are
    // not recorded at a line point.
    if (AssignUnitToLinePoint(unit)) return false;
    if (gs.unitStatus[unit] == kUnitStatusStatic || IsPartisanUnit(unit)) return false;
    if (IsEngineerOrConstructionUnit(unit) && u.hq != kHqConstruction) return false;
    if (gAiStepMode < 3 && gs.unitStatus[unit] == kUnitStatusReserve) return false;
    const int mark = AiHexMarkAt(u.x, u.y);
    const int side = SideToMove();
    // A hex marked 9 lets such a unit go only while it holds three or more combat units, so at
    // least two stay behind.
    if (mark == 9 && u.hq < 1 && ListCombatUnitsInHex(u.x, u.y, side) < 3) return false;
    if (mark == 8 && u.hq < 1 && UnitNameContains(unit, "Rifle Brigade") && !HexHasFortUnit(u.x, u.y) &&
        CountRifleBrigadesInHex(u.x, u.y) < 2)
        return false;
    if (gAiStepMode < 3 && gs.aiPassCount < 2 && u.motorized > 0 && u.hq < 1 &&
        !(side == kSideAxis && IsUnitInFirstWinterHex(unit)))
        return false;
    if (gs.unitStatus[unit] != kUnitStatusReady && mark > 0 && gAiStepMode < 3) return false;
    return true;
}

bool CanAiReachHexWithAttackMp(int unit, int x, int y) {
    if (!CanAiUnitLeaveHex(unit)) return false;
    GameState_s& gs = gGameState;
    if (SideToMove() == kSideSoviet && gs.year < 1944 && !IsSouthOfNorthStrip(x, y)) return false;
    Unit_s& u = gUnits[unit];
    const int16_t cur = u.cur;
    const int16_t mode = gs.mapMode;
    // The search must see fewer movement points, so the attack reserve is taken off the unit
    // itself and put back below; a return between the two would lose those points. The floor of 0
    // covers a unit with less than the reserve.
    u.cur = int16_t(std::max(0, cur - AttackMoveReserveFor(u.motorized).keep));
    gs.mapMode = kMapModeNormal;
    SelectUnitAlone(unit, x, y);
    HexXY_s path[kMovePathMax]{};
    const int steps = FindStackMovePath(u.x, u.y, x, y, path, kMovePathMax);
    u.cur = cur;
    gs.mapMode = mode;
    gs.selection = UnitList_s{};
    return steps > 0;
}

bool CanAiReachHex(int unit, int x, int y) {
    GameState_s& gs = gGameState;
    // Column 184 is the map's edge, never a place to go.
    if (x < 1 || x > kMaxAiX || y < gs.playMinY || (gs.playMaxY != 0 && y >= gs.playMaxY)) return false;
    PumpWhileProcessing();
    if (!CanAiUnitLeaveHex(unit) || IsWaterHex(x, y) || !CanUnitEnterHex(unit, x, y)) return false;
    if (SideToMove() == kSideSoviet && gs.year < 1944 && IsHexInNorthEdgeZone(x, y)) return false;
    const Unit_s& u = gUnits[unit];
    const int16_t mode = gs.mapMode;
    gs.mapMode = kMapModeNormal;
    SelectUnitAlone(unit, x, y);
    HexXY_s path[kMovePathMax]{};
    int steps = FindStackMovePath(u.x, u.y, x, y, path, kMovePathMax);
    // Rail is tried only when the normal search fails, and the reset of mapMode below serves both
    // outcomes.
    if (steps <= 0 && gs.railCapacity > 999 && HexControlAt(x, y).owner == u.player) {
        gs.mapMode = kMapModeRailMove;
        steps = FindStrategicMovePath(u.x, u.y, x, y, path, kMovePathMax);
    }
    gs.selection = UnitList_s{};
    gs.mapMode = mode;
    return steps > 0;
}
