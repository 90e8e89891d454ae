#include "state/queries/unit_basics.h"

#include "state/records/game_codes.h"
#include "state/records/table_access.h"
#include "state/queries/unit_categories.h"

namespace {

// The record a unit-or-location reference stands at, one level only.
void ResolveUnitHex(int id, int* x, int* y) {
    if (id >= kUnitRefLocation) {
        const City_s& city = CityAt(UnitRefLocation(id));
        *x = city.x;
        *y = city.y;
        return;
    }
    const Unit_s& unit = UnitAt(id);
    const int ux = unit.x, uy = unit.y, hhq = unit.hhq;
    if (ux >= 1 || hhq <= 0) {
        *x = ux;
        *y = uy;
        return;
    }
    if (hhq >= kUnitRefLocation) {
        const City_s& city = CityAt(UnitRefLocation(hhq));
        *x = city.x;
        *y = city.y;
        return;
    }
    const Unit_s& holder = UnitAt(hhq);
    *x = holder.x;
    *y = holder.y;
}

bool HasFormationType(const Unit_s& unit) {
    return IsObTypeId(unit.type);
}

} // namespace

int GetUnitHexX(int id) {
    int x = 0, y = 0;
    ResolveUnitHex(id, &x, &y);
    return x;
}

int GetUnitHexY(int id) {
    int x = 0, y = 0;
    ResolveUnitHex(id, &x, &y);
    return y;
}

bool IsFirstTurnRule() {
    return gGameState.turn == 1 && gGameState.year == 1941 && gGameState.month == 6 &&
           gGameState.playerSide == kSideAxis;
}

bool IsUnitWeak(int unit) {
    if (!HasFormationType(UnitAt(unit))) return true;
    return GetUnitStrength(unit, false) < 11;
}

bool IsUnitReady(int unit) {
    const Unit_s& u = UnitAt(unit);
    if (!HasFormationType(u) || u.routed != 0) return false;
    const int morale = u.morale;
    return GetUnitStrength(unit, false) >= 90 - morale;
}

bool IsUnitEmpty(int unit) {
    const Unit_s& u = UnitAt(unit);
    if (!HasFormationType(u)) return true;
    for (const Squad_s& slot : u.sqd)
        if (IsGroundElemId(slot.u) && int(slot.num) + int(slot.dam) > 0) return false;
    return true;
}

int GetUnitEchelon(int unit) {
    const Unit_s& u = UnitAt(unit);
    const int hq = u.hq;
    const bool hasHhq = u.hhq > 0;
    if (hq == kHqHighCommand || hq == kHqArmyGroup) return 0;
    if (hq == kHqArmy) return 1;
    if (hq == kHqCorps || hq == kHqConstruction) return 2;
    if (!hasHhq && UnitNameContains(unit, "Corps")) return 2;
    if (hq == kHqAirBase || (!hasHhq && UnitNameContains(unit, "Division"))) return 3;
    if (UnitNameContains(unit, "Brigade") || UnitNameContains(unit, "Fortified Region")) return 4;
    if (hasHhq) return UnitNameContains(unit, "Corps") ? 4 : 5;
    if (UnitNameContains(unit, "Regiment") || UnitNameContains(unit, "Group") ||
        UnitNameContains(unit, "Legion"))
        return 5;
    if (UnitNameContains(unit, "Battalion") || UnitNameContains(unit, "Fortified Zone") ||
        UnitNameContains(unit, "Detachment"))
        return 6;
    return 7;
}
