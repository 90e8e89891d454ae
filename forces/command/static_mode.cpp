/*
 * Judges and carries out the orders that turn a unit static and make it ready again. The two Can
 * rules share MayPay and, outside the editor, the supply, position and movement tests; the order
 * functions check no more than that the unit exists, so a caller asks the Can rule first. An order
 * changes the unit's status and movement, charges the playing side, moves vehicles between unit
 * and pool and refreshes the unit's needs, then repeats the vehicle and needs part for the support
 * units carried off the map with it.
 */
#include "forces/command/static_mode.h"

#include "forces/command/admin_points.h"
#include "forces/units/truck_loss.h"
#include "state/hooks/query_hooks.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_categories.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/map_records.h"
#include "state/records/table_access.h"
#include "turn/supply/location_upkeep.h"
#include "turn/supply/unit_needs.h"

namespace {

constexpr int kFirstStaticYear = 1942;
constexpr int kStaticMoveCurStrat = 50;

bool Editor() {
    return gEditorMode;
}

// A side outside the two counts as having 0 points, which also keeps the index inside adminPoints.
int SideAdminPoints(int side) {
    return side >= kSideAxis && side <= kSideSoviet ? gGameState.adminPoints[side] : 0;
}

bool InSupply(const Unit_s& u) {
    return u.inSupply >= 1 && u.inSupply <= 101;
}

bool FullMovementLeft(const Unit_s& u) {
    return u.cur == u.move && u.cur > 0;
}

bool StandsOnMap(int unit) {
    return gUnits[unit].x >= 1 && IsUnitOnMap(unit);
}

void PayStaticOrder(int unit) {
    ChangeAdminPoints(gGameState.playerSide, -GetStaticModeCost(unit), false);
}

// The unit's vehicles back into its side's pool (the editor just empties it).
void ReturnVehicles(int unit, const char* label) {
    Unit_s& u = gUnits[unit];
    if (Editor())
        u.truck = 0;
    else if (u.truck > 0)
        TruckUse(u.player, u.nat, unit, -u.truck, true, label);
}

// Vehicles from the pool up to half the unit's need (the editor sets them).
void DrawHalfVehicles(int unit, const char* label) {
    Unit_s& u = gUnits[unit];
    // The half rounds down: a need of 75 gives 37, so in the game a unit holding 30 draws 7 and
    // one holding 40 keeps its 40.
    const int half = u.vNeed / 2;
    if (Editor()) {
        u.truck = half;
        u.wasStatic = 0;
        return;
    }
    if (u.truck < half) TruckUse(u.player, u.nat, unit, half - u.truck, true, label);
    u.wasStatic = 1;
}

// The arrived units attached to the unit that stand off the map with it
// (its support units), when the unit counts in stacking.
template <class F> void ForEachCarriedUnit(int unit, F&& f) {
    // A unit without stack weight carries nobody, so the scan is skipped.
    if (GetUnitStackWeight(unit, true, true) <= 0) return;
    for (int id = 1; id < gUnitCount && id < kMaxUnits; ++id) {
        const Unit_s& s = gUnits[id];
        if (s.type != 0 && s.hhq == unit && s.delay <= 0 && s.x <= 0) f(id);
    }
}

// The tests both Can rules share before the unit's own state.
bool MayPay(int unit, bool free) {
    return Editor() || free || SideAdminPoints(gUnits[unit].player) >= GetStaticModeCost(unit);
}

} // namespace

int GetStaticModeCost(int unit) {
    return IsMotorizedUnit(unit) ? 2 : 1;
}

bool CanSetUnitStatic(int unit, bool free) {
    if (!IsUnitId(unit) || gUnits[unit].type == 0) return false;
    const Unit_s& u = gUnits[unit];
    if (!Editor() && gGameState.year < kFirstStaticYear) return false;
    if (!MayPay(unit, free)) return false;
    if (u.withdraw != 0 || u.hq > 0 || gGameState.unitStatus[unit] == kUnitStatusStatic) return false;
    if (u.nat == kNationFinland || GetUnitObType(unit) == kObTypeFort) return false;
    // The editor stops here: supply, frozen state, map position, fort points and movement do not
    // count for it.
    if (Editor()) return true;
    // StandsOnMap has to come before HexControlAt, so that the coordinates of a unit off the map
    // are not used for the hex lookup.
    return InSupply(u) && u.frozen == 0 && StandsOnMap(unit) &&
           HexControlAt(u.x, u.y).fortPoints >= kStaticFortPoints && FullMovementLeft(u);
}

void SetUnitStatic(int unit) {
    if (!IsUnitId(unit) || gUnits[unit].type == 0) return;
    Unit_s& u = gUnits[unit];
    gGameState.unitStatus[unit] = kUnitStatusStatic;
    u.cur = u.move = 0;
    u.curStrat = 0;
    if (!Editor()) PayStaticOrder(unit);
    ReturnVehicles(unit, "SetUnitStatic");
    RecomputeUnitNeeds(unit, false);
    ForEachCarriedUnit(unit, [](int id) {
        ReturnVehicles(id, "SetUnitStatic");
        RecomputeUnitNeeds(id, false);
        gUnits[id].move = -1;
    });
}

bool CanReactivateUnit(int unit, bool free) {
    if (!IsUnitId(unit) || gUnits[unit].type == 0) return false;
    const Unit_s& u = gUnits[unit];
    if (!MayPay(unit, free)) return false;
    if (gGameState.unitStatus[unit] != kUnitStatusStatic) return false;
    if (Editor()) return true;
    // A unit fresh from SetUnitStatic fails FullMovementLeft, as that order left cur at 0; it has
    // to be given movement again first.
    return AddPoolVehicles(u.player, 0) >= kReactivatePoolVehicles && InSupply(u) && u.frozen == 0 &&
           FullMovementLeft(u) && StandsOnMap(unit);
}

namespace {
// Raised by ReactivateUnit alone, in the editor too.
uint32_t gReactivations[kMaxUnits];
} // namespace

uint32_t UnitReactivationCount(int unit) {
    return IsUnitId(unit) ? gReactivations[unit] : 0;
}

void ReactivateUnit(int unit) {
    if (!IsUnitId(unit) || gUnits[unit].type == 0) return;
    ++gReactivations[unit];
    Unit_s& u = gUnits[unit];
    gGameState.unitStatus[unit] = kUnitStatusReady;
    // Needs come before DrawHalfVehicles below, which takes half of vNeed; with the two swapped it
    // would work from the need of the static unit.
    RecomputeUnitNeeds(unit, false);
    if (GetUnitObType(unit) != kObTypeFort) {
        const int base = GetUnitBaseMovePoints(unit);
        u.move = int16_t(base);
        // Half the movement is given back, rounded down: base 25 gives cur 12.
        u.cur = int16_t(base / 2);
        u.curStrat = kStaticMoveCurStrat;
    }
    if (!Editor()) PayStaticOrder(unit);
    DrawHalfVehicles(unit, "ReactivateUnit");
    ForEachCarriedUnit(unit, [](int id) {
        Unit_s& s = gUnits[id];
        s.motorized = IsMotorizedUnit(id) ? 1 : 0;
        RecomputeUnitNeeds(id, false);
        DrawHalfVehicles(id, "ReactivateUnit");
        s.move = -1;
    });
}
