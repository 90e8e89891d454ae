/*
 * Answers yes-or-no questions about units, elements and hexes in land combat, and prices attacks
 * in movement points. The attack test is built in layers: movement class and attack type pick a
 * base cost, CanUnitAttackHex adds the hexside and checks the unit's state, and
 * CanSelectedStackAttackHex applies that to the selection together with distance. Nothing here
 * writes game state, so an answer holds only for the current attack type, date, weather and unit
 * records.
 */
#include "ground/attacks/battle_predicates.h"

#include "ground/move/entry_cost.h"
#include "state/queries/calendar.h"
#include "state/queries/hex_queries.h"
#include "state/queries/regions.h"
#include "state/records/game_codes.h"
#include "state/records/table_access.h"
#include "turn/weather/weather.h"

const int gAttackMpCost[3][2] = {{2, 6}, {3, 16}, {3, 16}};

namespace {

bool IsFirstWinterDate() {
    const int y = gGameState.year, m = gGameState.month;
    return (y == 1941 && m == 12) || (y == 1942 && (m == 1 || m == 2));
}

// An id outside the element table gives type 0 instead of a read past the table.
int ElemTypeCode(int elemId) {
    return IsGroundElemId(elemId) ? GroundElemAt(elemId).type : 0;
}

} // namespace

bool IsRangedType(int obType) {
    return obType == kObTypeArtillery || obType == kObTypeMortar || obType == kObTypeRocket;
}

int GetUnitAttackMoveClass(int unit) {
    const int m = UnitAt(unit).motorized;
    // Values below 0 and above 2 fold into 0 and 2, so the result is always a valid row of
    // gAttackMpCost.
    return m <= 0 ? 0 : m >= 2 ? 2 : 1;
}

int GetAttackMpCost(int unit, int attackType) {
    return gAttackMpCost[GetUnitAttackMoveClass(unit)][attackType == kAttackDeliberate ? 1 : 0];
}

bool IsFirstWinterHex(int x, int y) {
    return IsFirstWinterDate() && GetHexGroundCondition(x, y) == kWeatherBlizzard &&
           (x > 72 || (x > 54 && y < 95));
}

bool IsFirstWinterBlizzard() {
    return IsFirstWinterDate() && gGameState.weather[kWeatherZoneNorthSoviet] == kWeatherBlizzard;
}

bool IsNorthEastBox(int x, int y) {
    return x >= 100 && y <= 54;
}

bool IsSouthWestFrontBox(int x, int y) {
    return x <= 72 && y >= 73 && y <= 97;
}

bool IsSouthOfNorthStrip(int x, int y) {
    if (x <= 0) return false;
    // The line steps north as x grows: x 85 needs a y of at least 13, and from x 100 on the limit
    // stays 0.
    int lowest = 0;
    if (x <= 79)
        lowest = 15;
    else if (x == 80)
        lowest = 14;
    else if (x <= 88)
        lowest = 13;
    else if (x <= 93)
        lowest = 12;
    else if (x <= 95)
        lowest = 11;
    else if (x <= 99)
        lowest = 10;
    return y >= lowest;
}

bool IsArmorOrSpArtilleryUnit(int unit) {
    const int t = GetUnitObType(unit);
    return t == kObTypeArmor || t == kObTypeSpArtillery;
}

bool IsAntiTankUnit(int unit) {
    return GetUnitObType(unit) == kObTypeAntiTank;
}

bool IsArtilleryTypeUnit(int unit) {
    return IsRangedType(GetUnitObType(unit));
}

bool IsInfantryTypeUnit(int unit) {
    const int t = GetUnitObType(unit);
    return t == kObTypeInfantry || t == kObTypeParachute || t == kObTypeMountainInfantry ||
           t == kObTypeAirLanding;
}

bool IsVehicleElement(int elemId) {
    const int c = GetElementCombatClass(ElemTypeCode(elemId));
    return c == 3 || c == 7 || c == 8 || c == 9;
}

bool IsArtilleryElement(int elemId) {
    switch (ElemTypeCode(elemId)) {
    // clang-format off
    case 5: case 9: case 10: case 21: case 24: case 25: case 31:
    case 32: case 39: case 45: case 46: case 56: case 58: case 75:
        // clang-format on
        return true;
    default:
        return false;
    }
}

bool IsArtilleryOrFlakElement(int elemId) {
    if (IsArtilleryElement(elemId)) return true;
    switch (ElemTypeCode(elemId)) {
    // clang-format off
    case kElemCodeMediumFlak: case kElemCodeSpFlak: case kElemCodeSpAamg:
    case kElemCodeAamg: case kElemCodeLightFlak: case kElemCodeHeavyFlak:
        // clang-format on
        return true;
    default:
        return false;
    }
}

bool CanUnitAttackHex(int unit, int x, int y) {
    if (!IsUnitId(unit)) return false;
    const Unit_s& u = gUnits[unit];
    if (GetUnitAttackMoveClass(unit) == 2 || u.wasStatic) return false;
    int cost = GetAttackMpCost(unit, gGameState.attackType);
    if (!IsRangedType(GetUnitObType(unit))) cost += GetAttackHexsideCost(unit, x, y);
    // Halving comes after the hexside cost and rounds down: a deliberate attack on foot with a
    // hexside of 3 costs (6 + 3) / 2 = 4. The floor of 1 keeps an attack from being free.
    if (IsFirstTurnRule()) cost /= 2;
    if (cost < 1) cost = 1;
    if (u.routed || u.frozen || u.hq > 0) return false;
    // A landing skips the movement point, readiness and Finnish line tests below, but not the
    // routed, frozen and HQ tests above.
    if (u.loaded == 2 && gGameState.mapMode == kMapModeAmphibiousMove) return true;
    if (u.cur < cost || u.loaded != 0) return false;
    // Readiness matters only once the unit has spent movement points.
    if (u.cur < u.move && !IsUnitReady(unit)) return false;
    if (u.nat == kNationFinland && IsSouthOfNorthStrip(x, y) &&
        (CityAt(kFinnishFrontCityA).player == kSideSoviet ||
         CityAt(kFinnishFrontCityB).player == kSideSoviet))
        return false;
    return true;
}

bool CanSelectedStackAttackHex(int x, int y) {
    const UnitList_s& sel = gGameState.selection;
    if (sel.count <= 0) return false;
    bool any = false;
    // Only the first 40 entries are looked at, whatever the count says.
    const int n = sel.count > 40 ? 40 : sel.count;
    for (int i = 0; i < n; ++i) {
        const int id = sel.ids[i];
        if (!sel.flags[i] || !IsUnitId(id)) continue;
        const bool hasty = gGameState.attackType != kAttackDeliberate;
        // Artillery reaches two hexes only in a deliberate attack; in a hasty one it must be
        // adjacent like the rest.
        const int reach = IsArtilleryTypeUnit(id) && !hasty ? 2 : 1;
        if (UnitHexDistance(id, x, y) > reach || !CanUnitAttackHex(id, x, y)) return false;
    }
    // With nothing flagged, the loop above refuses nothing, so one listed unit must still prove
    // able to attack.
    for (int i = 0; i < n && !any; ++i)
        any = IsUnitId(sel.ids[i]) && CanUnitAttackHex(sel.ids[i], x, y);
    return any;
}
