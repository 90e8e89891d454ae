/*
 * Handles clicks in the two carrying modes and answers whether the click was used. Transfer has
 * its own cycle of two clicks through airSelection, while transport splits into a supply drop and
 * the carrying of one unit, told apart by gUiAirTransportUnit. gUiAirMissionState links the calls:
 * at 1 groups are listed and the order waits, at 2 it flies to the target stored in airSelection.
 * A transport order that is taken and does not stop at 1 ends in EndCarryOrder, which empties the
 * shared selections.
 */
#include "shell/map/map_carry_click.h"

#include "air/bases/air_bases.h"
#include "air/missions/air_mission_map.h"
#include "air/missions/air_supply.h"
#include "air/missions/carry_missions.h"
#include "air/missions/mission_resolution.h"
#include "engine/input.h"
#include "engine/screen_keys.h"
#include "engine/window_device.h"
#include "engine/windows.h"
#include "ground/move/move_execution.h"
#include "shell/map/command_bar_screen.h"
#include "shell/map/map_click.h"
#include "shell/map/map_paint_state.h"
#include "shell/map/map_view.h"
#include "shell/map/overlays.h"
#include "shell/map/panel_flags.h"
#include "shell/status_box.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_lists.h"
#include "state/records/game_codes.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "state/settings/preferences.h"
#include "state/stacks/stack_placement.h"

int32_t gUiLiftType = 2;
// No valid hex has x -1, so the first preparation is not mistaken for a repeat of an earlier one.
int32_t gUiLiftHexX = -1, gUiLiftHexY = -1, gUiLiftLastType = 2;
int32_t gUiAirSupplyTarget = 0;

namespace {

constexpr int kLiftSupply = 1, kLiftFuel = 2;

// A pointer at -1 lies on no hex, so the place of the click is not used again after the map has
// changed or moved.
void ResetPointer() {
    gInput.pointerX = -1;
    gInput.pointerY = -1;
}

void TakeMessageLevel() {
    gCombatMessageLevel = gPrefs.words[kPrefMessageLevel];
}

bool ListsGroups() {
    const UnitList_s& s = gGameState.airSelection;
    return s.count > 0 && s.ids[0] > 0;
}

// The side to move's units in supply that want fuel dropped.
bool WantsFuel(int unit) {
    const Unit_s& u = gUnits[unit];
    if (u.inSupply < 1 || u.inSupply > 101) return false;
    // An HQ with 10 in the third slot and 20 in the second wants fuel; with 20 in both it does
    // not. Units outside codes 1 to 4 are judged by the next line, which asks for code 0.
    if (u.hq >= 1 && u.hq <= 4) return u.sqd[2].num < u.sqd[1].num;
    return u.hq == 0 && u.motorized == 1 && IsCombatUnit(unit);
}

// What every mode-7 order that does not open the group list leaves behind.
void EndCarryOrder() {
    GameState_s& gs = gGameState;
    gUiAirMissionState = 0;
    gs.selection = UnitList_s{};
    gs.airSelection = UnitList_s{};
    gUiMapPickActive = 0;
    gUiSelHexX = gUiSelHexY = 0;
    RefreshMapAndBar();
}

// The air group list panel is not built: a Shift order says so.
void AskGroupList(int px) {
    SetStatusText(kGroupListText, px, gInput.pointerY);
}

bool TransferClick(bool left, bool right, int px, int hx, int hy) {
    GameState_s& gs = gGameState;
    const bool valid = hx > 0 && hy >= 0;
    if (right && valid && gs.airSelection.count > 0) {
        // The destination's units must be in defenders before TransferAirGroups runs, as the call
        // itself is given nothing.
        gs.defenders = UnitList_s{};
        ListUnitsInHex(hx, hy, 1, &gs.defenders);
        TakeMessageLevel();
        TransferAirGroups();
        UpdateAirBaseLoads();
        gs.defenders = UnitList_s{};
        gs.airSelection = UnitList_s{};
        gs.selection = UnitList_s{};
        RefreshMapAndBar();
        ResetPointer();
        return true;
    }
    if (left && valid && !IsMapPanelOpen()) {
        gs.airSelection = UnitList_s{};
        ListAirGroupsAtHex(hx, hy, gs.playerSide, &gs.airSelection);
        gs.airSelection.x = hx;
        gs.airSelection.y = hy;
        ClampMapView(0, 0);
        // The edge lies zoom / 400 pixels left of the panel, 5 for a zoom of 2000. Beyond it a hex
        // with units is centred, so that the panel does not hide it.
        const int edge = gScreenWidth - kSidePanelWidth - gMapGeometry.zoom / 400;
        if ((px > edge && ListUnitsInHex(hx, hy, 0) > 0) || gUiCenterOnClick) CenterMapOnHex(hx, hy);
        gUiSelHexX = hx;
        gUiSelHexY = hy;
        ResetPointer();
        gUiStackAdded = 0;
        RefreshMapAndBar();
        return true;
    }
    return false;
}

void SupplyDropClick(bool shift, int px, int hx, int hy) {
    GameState_s& gs = gGameState;
    const bool state2 = gUiAirMissionState == 2;
    // A launched drop keeps the lift already chosen. Preparing the same hex a second time would
    // switch fuel to supplies.
    if (!state2) {
        gUiAirTransportUnit = 0;
        gs.airSelection.targetX = hx;
        gs.airSelection.targetY = hy;
        PrepareHexUnitSelection();
        const int found = ResolveAirMission(0, 0, 0, 1);
        // The order waits only if groups were found and the list really starts with one; otherwise
        // a Shift click flies the drop like a plain click.
        if (shift && found > 0 && ListsGroups()) {
            AskGroupList(px);
            gUiAirMissionState = 1;
            return;
        }
    }
    TakeMessageLevel();
    gUiMapPickActive = 1;
    gAirSupplyKind = gUiLiftType;
    gAirDropTarget = gUiAirSupplyTarget;
    RunAirSupplyDrop(hx, hy);
    UpdateAirBaseLoads();
    gUiAirTransportUnit = 0;
    gAirDropTarget = 0;
}

// False: no unit to carry (the click goes on to the stack selection).
bool TransportPickClick(int px, int hx, int hy) {
    GameState_s& gs = gGameState;
    const bool own = HexControlAt(hx, hy).owner == gs.playerSide;
    // Both parts must hold for an airlift: an own hex without a base near it, or a foreign hex
    // beside one, asks for a unit to drop instead.
    const int unit = own && HasAirBaseNear(hx, hy) ? GetSelectedAirliftUnit() : GetSelectedParaDropUnit();
    if (unit <= 0) {
        gUiAirMissionState = 0;
        return false;
    }
    gUiAirTransportUnit = unit;
    FindMissionAirGroups();
    gs.airSelection.x = GetUnitHexX(unit);
    gs.airSelection.y = GetUnitHexY(unit);
    gs.airSelection.targetX = hx;
    gs.airSelection.targetY = hy;
    // Only state 0 looks for groups. If none are found the state stays 0, and the caller ends the
    // order although the click counts as taken.
    if (gUiAirMissionState == 0 && ResolveAirMission(0, 0, 0, 1) > 0 && ListsGroups()) {
        gUiAirMissionState = 1;
        AskGroupList(px);
    }
    return true;
}

void FlyTransport() {
    GameState_s& gs = gGameState;
    TakeMessageLevel();
    // gAirliftUnit is set for the length of the run and cleared after it, together with the unit
    // picked for the flight.
    gAirliftUnit = gUiAirTransportUnit;
    RunAirTransport(gs.airSelection.targetX, gs.airSelection.targetY);
    UpdateAirBaseLoads();
    gAirliftUnit = 0;
    ClearMapLines();
    ClearMapMarkers();
    gUiSelectedUnit = 0;
    gUiAirTransportUnit = 0;
}

} // namespace

int PrepareHexUnitSelection() {
    const GameState_s& gs = gGameState;
    const int hx = gs.airSelection.targetX, hy = gs.airSelection.targetY;
    UnitList_s units{};
    const int n = ListUnitsInHex(hx, hy, 1, &units);
    int lift = kLiftSupply;
    for (int i = 0; i < n && i < kUnitListMax; ++i)
        if (IsUnitId(units.ids[i]) && units.ids[i] > 0 && WantsFuel(units.ids[i])) lift = kLiftFuel;
    // For a hex that wants fuel, three orders in a row give 2, 1, 2: the second is stored as
    // supplies, so the third is no longer a repeat of fuel.
    if (lift == kLiftFuel && hx == gUiLiftHexX && hy == gUiLiftHexY && gUiLiftLastType == kLiftFuel)
        lift = kLiftSupply;
    gUiLiftHexX = hx;
    gUiLiftHexY = hy;
    gUiLiftLastType = lift;
    gUiLiftType = lift;
    return n;
}

bool HandleCarryMissionClick(bool left, bool right, bool shift, int px, int hx, int hy) {
    GameState_s& gs = gGameState;
    if (gs.mapMode == kMapModeAirTransfer) return TransferClick(left, right, px, hx, hy);
    if (gs.mapMode != kMapModeAirTransport) return false;
    const bool valid = hx > 0 && hy >= 0;
    const bool state2 = gUiAirMissionState == 2;
    // This comes before the drop's branch, which takes any state 2 and would otherwise treat a
    // launched transport as a supply drop.
    if (state2 && gUiAirTransportUnit > 0) {
        FlyTransport();
        EndCarryOrder();
        return true;
    }
    if ((right && valid && !IsMapPanelOpen()) || state2) {
        const int tx = state2 ? gs.airSelection.targetX : hx;
        const int ty = state2 ? gs.airSelection.targetY : hy;
        SupplyDropClick(shift, px, tx, ty);
        if (gUiAirMissionState != 1) EndCarryOrder();
        return true;
    }
    if (left && shift && valid && !IsMapPanelOpen()) {
        // The click goes back to the caller with the state at 0 but without EndCarryOrder, so the
        // selected stack and hex are kept.
        if (!TransportPickClick(px, hx, hy)) return false;
        if (gUiAirMissionState != 1) EndCarryOrder();
        return true;
    }
    return false;
}
