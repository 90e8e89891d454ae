/*
 * Decides whether a unit may set foot in a hex at all, from its side, nation and type, the date
 * and the hex's position. CanUnitEnterHex is a run of separate refusals in which the first match
 * answers. The stack check puts each flagged unit through it and then counts the room. The install
 * function passes the same test, and the sea zone query, to the game state as function pointers.
 */
#include "ground/move/entry_limits.h"

#include "ground/move/entry_cost.h"
#include "ground/move/sea_zones.h"
#include "state/hooks/query_hooks.h"
#include "state/hooks/start_hooks.h"
#include "state/queries/adjacency.h"
#include "state/queries/calendar.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/regions.h"
#include "state/queries/unit_lists.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/table_access.h"
#include "state/settings/game_options.h"
#include "turn/steps/opening_hold.h"

namespace {

// The zone reaches larger x as y grows: (46, 88) lies inside through the second box, while (46,
// 87) lies outside.
bool InSouthWestBorderZone(int x, int y) {
    return (y > 86 && x < 45) || (y > 87 && x < 47) || (y > 89 && x < 50) || (y > 100 && x < 52);
}

bool IsLimitComputerSide(int side) {
    return gGameState.options.words[side][kOptComputerControlled] != 0;
}

} // namespace

bool IsAirMissionMapMode(int mode) {
    return mode == 1 || mode == 2 || mode == 3 || mode == 5 || mode == 6 || mode == 7;
}

bool CanUnitEnterHex(int unit, int x, int y) {
    const Unit_s& u = UnitAt(unit);
    const int side = u.player, nat = u.nat, year = gGameState.year;
    const bool ai = gGameState.aiMoving != 0;
    const bool airMode = IsAirMissionMapMode(gGameState.mapMode);
    const HexControl_s& ctl = HexControlAt(x, y);

    if (x < 71 && y > 96 &&
        (EntersNationTerritory(unit, kNationYugoslavia, x, y) ||
         EntersNationTerritory(unit, kNationBulgaria, x, y)))
        return false;
    if (ai && y < 15 && side == kSideAxis && nat != kNationFinland) return false;
    if (ai && nat == kNationRumania && (y < 66 || (y < 100 && year > 1943))) return false;
    if (ai && year > 1942 && UnitNameContains(unit, "Mountain") && x < 75 && y < 80) return false;
    if (x < 40 && y < 40) return false;
    if (ctl.owner == kSideNeutral) return false;
    if (ai && gGameState.playerSide == kSideSoviet && x < 70 && y > 74 && year < 1942) return false;
    // Units with motorized 2 keep to hexes their side held when the turn began and that have no
    // enemy beside them.
    if (u.motorized == 2 && (ctl.startOwner != side || IsEnemyAdjacent(x, y, side))) return false;
    if (GetUnitObClass(unit) == kObClassPartisan && ctl.owner == side) return false;
    // Closed outright before 26 June 1941, then until 1 July only while HasAxisHexInRows89To94
    // answers no. Forts and the air mission modes are let through.
    if (side == kSideAxis && GetUnitObType(unit) != kObTypeFort && !airMode && InSouthWestBorderZone(x, y) &&
        (IsDateBefore(1941, 6, 26) || (IsDateBefore(1941, 7, 1) && !HasAxisHexInRows89To94())))
        return false;
    if (side == kSideAxis && nat == kNationFinland && y > 14 &&
        (CityAt(kFinnishFrontCityA).player == kSideSoviet ||
         CityAt(kFinnishFrontCityB).player == kSideSoviet) &&
        (airMode || IsLimitComputerSide(kSideAxis)))
        return false;
    // Refuses only the step in from outside; a unit already in the restricted north may move about
    // there.
    if (!ai && side == kSideAxis && nat != kNationFinland && IsRestrictedNorthHex(x, y) &&
        !IsRestrictedNorthHex(u.x, u.y))
        return false;
    if (nat == kNationFinland && (y > 22 || x > 110)) return false;
    if (y < 66 && nat >= kNationItaly && nat <= kNationSlovakia) return false;
    if (nat == kNationHungary && HexHasRumanianUnit(x, y)) return false;
    if (nat == kNationRumania && HexHasHungarianUnit(x, y)) return false;
    if (nat == kNationHungary && IsHexInRumania(x, y) && !gGameState.nationStatus[kNationRumania])
        return false;
    if (nat == kNationRumania && IsHexInSouthWestBox(x, y) && !gGameState.nationStatus[kNationHungary])
        return false;
    return true;
}

bool CanSelectedStackEnterHex(int x, int y, bool checkStacking) {
    const UnitList_s& sel = gGameState.selection;
    // The count is brought into 0..40 before it is used as a loop bound.
    const int n = sel.count < 0 ? 0 : sel.count > 40 ? 40 : sel.count;
    int flagged = 0;
    for (int i = 0; i < n; ++i) {
        if (!sel.flags[i]) continue;
        if (!CanUnitEnterHex(sel.ids[i], x, y)) return false;
        ++flagged;
    }
    if (!checkStacking) return true;
    // Two flagged units joining one already there make 3 and pass; joining two makes 4 and fails.
    return flagged + ListUnitsInHex(x, y, UnitListFilter::kSideToMove) < 4;
}

void InstallMovementQueryHooks() {
    gCanUnitEnterHexHook = CanUnitEnterHex;
    gGameServices.getSeaZone = GetSeaZone;
}
