/*
 * Judges a unit's condition, rank and size from its record. The weak and ready tests compare
 * GetUnitStrength without damaged elements to a limit, and a unit with no formation type counts as
 * weak and empty but not as ready. Rank comes from the HQ level first and then from words in the
 * full name, and the size points are read off that rank, so renaming a unit can change both.
 */
#include "state/queries/unit_basics.h"

#include "state/records/game_codes.h"
#include "state/records/table_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_categories.h"
#include "state/queries/unit_names.h"

namespace {

bool HasFormationType(const Unit_s& unit) {
    return IsObTypeId(unit.type);
}

} // namespace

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
    // A morale of 60 asks for a strength of 30 percent, and a morale of 45 for 45 percent.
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
    // A part of a broken-down unit (subTo set) ranks below the whole it came
    // from; being attached to an HQ changes nothing.
    const bool isPart = u.subTo > 0;
    if (hq == kHqHighCommand || hq == kHqArmyGroup) return 0;
    if (hq == kHqArmy) return 1;
    if (hq == kHqCorps || hq == kHqConstruction) return 2;
    // The tests of UnitNameContains on a full name built once: every leader
    // check asks a unit's size by its echelon.
    char buf[kFullNameSize];
    const std::string_view fullName = UnitFullNameInto(unit, buf);
    const auto has = [&](const char* text) { return TextContains(fullName, text); };
    const auto corps = [&] { return has("Corps") && !has("Regiment") && !has("Battalion"); };
    // The order of the name tests decides: a name with both Corps and Regiment fails corps() and
    // can still rank as a regiment further down.
    if (!isPart && corps()) return 2;
    if (hq == kHqAirBase || (!isPart && has("Division"))) return 3;
    if (has("Brigade") || has("Fortified Region")) return 4;
    // A part of a corps ranks as a brigade (4), and other parts that get this far as a regiment
    // (5).
    if (isPart) return corps() ? 4 : 5;
    if (has("Regiment") || has("Group") || has("Legion")) return 5;
    if (has("Battalion") || has("Fortified Zone") || has("Detachment")) return 6;
    return 7;
}

int GetUnitSizePoints(int unitId) {
    if (!IsUnitId(unitId)) return 0;
    const Unit_s& u = gUnits[unitId];
    // HQ levels from kHqHighCommand up give 0 before the rank is asked. Below that, a corps by
    // name gives 15 and a division 9.
    if (u.hq >= kHqHighCommand || ObTypeAt(u.type).type == kObTypeConstruction) return 0;
    switch (GetUnitEchelon(unitId)) {
    case 2:
        return 15;
    case 3:
        return 9;
    case 4:
        return 5;
    case 5:
        return 3;
    case 6:
        return 1;
    default:
        return 0;
    }
}

bool IsSmallOrSecurityUnit(int unit) {
    const int type = GetUnitObType(unit);
    if (type == kObTypeSecurity || type == kObTypeCavalry) return true;
    if (UnitAt(unit).subTo > 0) return false;
    // The limit of 8 lies between a brigade (5) and a division (9). HQs and construction units,
    // with 0 points, pass it too.
    return GetUnitSizePoints(unit) <= 8;
}

int AirSupplyRange(int unit) {
    const int r = UnitAt(unit).airSupplyRg;
    return r >= 1 && r <= 10 ? r : 10;
}
