/*
 * Turns map clicks in the air modes into missions, and keeps the state that lets one order span
 * several calls. A strike handler checks the hex, writes defenders, sides and target into
 * gGameState, then either flies at once or has the able groups listed in airSelection and sets
 * gUiAirMissionState to 1. State 2 brings the handler back with the stored target in place of the
 * pointer's hex, and this time it flies. Target and groups live in airSelection between the two
 * calls, so a path that opens the list must skip the clean-up that empties it.
 */
#include "shell/map/map_air_click.h"

#include <algorithm>

#include "air/bases/air_bases.h"
#include "air/combat/strike_state.h"
#include "air/missions/air_mission_map.h"
#include "air/missions/air_mission_targets.h"
#include "air/missions/air_supply.h"
#include "air/missions/carry_missions.h"
#include "air/missions/mission_hooks.h"
#include "air/missions/mission_resolution.h"
#include "air/missions/strike_missions.h"
#include "engine/gui/input.h"
#include "engine/gui/screen_keys.h"
#include "engine/media/window_device.h"
#include "engine/gui/windows.h"
#include "ground/move/move_execution.h"
#include "shell/main_loop.h"
#include "shell/map/command_bar_screen.h"
#include "shell/map/map_click.h"
#include "shell/map/paint/map_paint_state.h"
#include "shell/map/map_view.h"
#include "shell/map/paint/overlays.h"
#include "shell/map/panel_flags.h"
#include "state/records/random_streams.h"
#include "state/hooks/start_hooks.h"
#include "state/messages/popups.h"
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
// The -1 pair matches no map hex, so the first call of PrepareHexUnitSelection is not taken for a
// repeat, although the last lift starts as fuel.
int32_t gUiLiftHexX = -1, gUiLiftHexY = -1, gUiLiftLastType = 2;
int32_t gUiAirSupplyTarget = 0;
void (*gCancelAirMissionHook)() = nullptr;

namespace {

constexpr int kLiftSupply = 1, kLiftFuel = 2;
constexpr char16_t kNoBombers[] = u"Bomber aircraft unavailable or out of range";

// Called just before a mission is flown. The click orders leave the level set; FlyAutoMissions
// saves the old one first and puts it back.
void TakeMessageLevel() {
    gCombatMessageLevel = gPrefs.words[kPrefMessageLevel];
}

bool ListsGroups() {
    const UnitList_s& s = gGameState.airSelection;
    return s.count > 0 && s.ids[0] > 0;
}

// The target sits inside airSelection, so emptying that list loses the target too. A launched
// mission reads it back from here.
void SetTargetHex(int hx, int hy) {
    gGameState.airSelection.targetX = hx;
    gGameState.airSelection.targetY = hy;
}

// The groups the air war listed for the pending mission go to the air
// group list (mission state 1), shown beside the hex. False when it listed
// none.
bool OpenGroupList(int hx, int hy) {
    if (!ListsGroups()) return false;
    // In state 1 the map's click handler returns at once, so map clicks do not reach these orders
    // while the list is open.
    gUiAirMissionState = 1;
    gUiSelHexX = hx;
    gUiSelHexY = hy;
    gUiPanelScroll = 0;
    EngRefreshWindow(kScreenMap, true);
    gUiMapDirty = 1;
    return true;
}

// What every strike order leaves behind.
void EndStrikeOrder() {
    // Lists and state are reset before FindMissionAirGroups and the rebuild, so both run with no
    // mission pending. Forgetting the pointer's place makes the next pointer move work out its hex
    // afresh.
    GameState_s& gs = gGameState;
    gs.defenders = UnitList_s{};
    gs.airSelection = UnitList_s{};
    gs.selection = UnitList_s{};
    gUiAirMissionState = 0;
    FindMissionAirGroups();
    ForgetPointerPlace();
    RebuildMapAndBarWindows();
}

// A launched mission (state 2) whose target no longer qualifies is dropped:
// kept, it would take every later click of the mode to the old target.
bool DropLaunchedMission() {
    // The answer doubles as the click's fate: true means a launched mission was dropped and the
    // click is used up, false means none was launched and the click may serve another purpose.
    if (gUiAirMissionState != 2) return false;
    gUiStrategicTargetSlot = -1;
    EndStrikeOrder();
    return true;
}

// --- Airfield attack, city bombing, ground attack --------------------------

bool AirfieldAttackClick(bool shift, int hx, int hy) {
    GameState_s& gs = gGameState;
    const int mover = gs.playerSide, other = GetOtherSide(mover);
    UnitList_s groups{};
    const int n = ListSelectableAirGroupsAtHex(hx, hy, other, &groups);
    // The base is that of the first listed group. If that gives no valid positive unit id, say 0,
    // the first enemy air base unit of the hex stands in; with none there base is 0, which the
    // test below refuses.
    int base = n > 0 && IsAirGroupId(groups.ids[0]) ? gAirGroups[groups.ids[0]].base : 0;
    if (n > 0 && (!IsUnitId(base) || base <= 0)) {
        UnitList_s bases{};
        base = ListAirBaseUnitsInHex(hx, hy, other, &bases) > 0 ? bases.ids[0] : 0;
    }
    if (n <= 0 || HexControlAt(hx, hy).owner == mover || base <= 0) {
        if (DropLaunchedMission()) return true;
        gUiAirMissionState = 0;
        return false;
    }
    gs.defenders = groups;
    gs.defenders.x = hx;
    gs.defenders.y = hy;
    gs.defenderSide = gUnits[base].player;
    gs.attackerSide = int16_t(mover);
    SetTargetHex(hx, hy);
    // State 2 overrides Shift: a launched mission flies even with Shift or its lock held, where
    // listing again would only bring back the group list. In state 0 Shift lists and a plain click
    // flies.
    if (!shift || gUiAirMissionState == 2) {
        TakeMessageLevel();
        RunAirfieldAttack(base);
        UpdateAirBaseLoads();
    } else {
        ResolveAirMission(base, 0, kMissionAirfieldAttack, 1);
        // Leaving here skips EndStrikeOrder, because defenders, target and groups must outlast
        // this call until the launch.
        if (OpenGroupList(hx, hy)) return true;
        ShowTimedMessage(kNoBombers);
    }
    EndStrikeOrder();
    return true;
}

bool CityBombingClick(int hx, int hy) {
    GameState_s& gs = gGameState;
    const int loc = GetLocationAtHex(hx, hy);
    // IsCityId comes before CityAt, so a location that is no city is not looked up as one. An own
    // city, or one without an active factory, is refused as well.
    if (loc <= 0 || !IsCityId(loc) || CityAt(loc).player == gs.playerSide || !CityHasActiveFactory(loc))
        return DropLaunchedMission();
    gs.defenderSide = CityAt(loc).player;
    gs.attackerSide = gs.playerSide;
    SetTargetHex(hx, hy);
    if (gUiAirMissionState == 2) {
        TakeMessageLevel();
        // RunStrategicBombing is given the location alone; the slot chosen in the list is handed
        // over in this global, so it must be set first.
        gChosenFactorySlot = gUiStrategicTargetSlot;
        RunStrategicBombing(loc);
        UpdateAirBaseLoads();
        // The factory was chosen for this location only.
        gUiStrategicTargetSlot = -1;
    } else {
        // The factory and the groups are chosen in the air group list.
        ResolveAirMission(loc + kUnitRefLocation, 0, kMissionLocationStrike, 1);
        if (OpenGroupList(hx, hy)) return true;
        ShowTimedMessage(kNoBombers);
    }
    EndStrikeOrder();
    return true;
}

// One detected unit becomes the target while the whole detected list stands as defenders. The draw
// comes before the choice between listing and flying, so an order that goes through the group list
// draws once for the list and again at launch. Moving the draw would change how many numbers the
// stream gives out.
bool GroundAttackClick(bool shift, int hx, int hy) {
    GameState_s& gs = gGameState;
    UnitList_s list{};
    const int n = ListDetectedUnitsInHex(hx, hy, UnitListFilter::kOtherSide, &list);
    if (n <= 0 || !IsUnitId(list.ids[0]) || gUnits[list.ids[0]].player == gs.playerSide)
        return DropLaunchedMission();
    gs.defenders = list;
    gs.defenders.x = hx;
    gs.defenders.y = hy;
    // The target among the detected units: a draw of the unit stream's row 0.
    const int unit = list.ids[GetUnitRandom(0, std::min(n, kUnitListMax))];
    gs.defenderSide = gUnits[unit].player;
    gs.attackerSide = gs.playerSide;
    SetTargetHex(hx, hy);
    if (!shift || gUiAirMissionState == 2) {
        TakeMessageLevel();
        RunGroundAttack(unit);
        UpdateAirBaseLoads();
    } else {
        ResolveAirMission(unit, 0, kMissionGroundAttack, 1);
        if (OpenGroupList(hx, hy)) return true;
        ShowTimedMessage(kNoBombers);
    }
    EndStrikeOrder();
    return true;
}

// --- Air transfer ------------------------------------------------------------

bool TransferClick(bool left, bool right, int px, int hx, int hy) {
    // A transfer takes two clicks: the left one fills airSelection with the side's groups at a
    // hex, the right one sends them to another. With airSelection empty the right click is not
    // taken here.
    GameState_s& gs = gGameState;
    const bool valid = hx > 0 && hy >= 0;
    if (right && valid && gs.airSelection.count > 0) {
        // TransferAirGroups takes no arguments, so the side's units at the destination are put in
        // defenders before the call. The lists are emptied afterwards, and a further right click
        // finds no groups to move.
        gs.defenders = UnitList_s{};
        ListUnitsInHex(hx, hy, UnitListFilter::kSideToMove, &gs.defenders);
        TakeMessageLevel();
        TransferAirGroups();
        UpdateAirBaseLoads();
        gs.defenders = UnitList_s{};
        gs.airSelection = UnitList_s{};
        gs.selection = UnitList_s{};
        RefreshMapAndBar();
        ForgetPointerPlace();
        return true;
    }
    if (left && valid && !IsMapPanelOpen()) {
        gs.airSelection = UnitList_s{};
        ListAirGroupsAtHex(hx, hy, gs.playerSide, &gs.airSelection);
        gs.airSelection.x = hx;
        gs.airSelection.y = hy;
        ClampMapView(0, 0);
        // Integer division: a zoom of 4000 puts the edge 10 pixels left of the panel. The hex is
        // searched for units only when the click lies beyond that edge, while gUiCenterOnClick
        // centres in either case.
        const int edge = gScreenWidth - kSidePanelWidth - gMapGeometry.zoom / 400;
        if ((px > edge && ListUnitsInHex(hx, hy, UnitListFilter::kAll) > 0) || gUiCenterOnClick)
            CenterMapOnHex(hx, hy);
        gUiSelHexX = hx;
        gUiSelHexY = hy;
        ForgetPointerPlace();
        gUiStackAdded = 0;
        RefreshMapAndBar();
        return true;
    }
    return false;
}

// --- Air supply, air transport and airborne drops -------------------------------

// The side to move's units in supply that want fuel dropped.
bool WantsFuel(int unit) {
    const Unit_s& u = gUnits[unit];
    if (u.inSupply < 1 || u.inSupply > 101) return false;
    // For an HQ code of 1 to 4, 30 in the third slot against 50 in the second wants fuel, while 50
    // against 50 does not. A code of 5 or more fails both this test and the next, so such a unit
    // gets no fuel.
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

void SupplyDropClick(bool shift, int hx, int hy) {
    // A launched drop skips this set-up. Running PrepareHexUnitSelection again for the same hex
    // would turn a lift of fuel into supplies.
    if (gUiAirMissionState != 2) {
        gUiAirTransportUnit = 0;
        // The order matters: PrepareHexUnitSelection reads this target and sets gUiLiftType, which
        // ListAirCarryGroups then uses.
        SetTargetHex(hx, hy);
        PrepareHexUnitSelection();
        ListAirCarryGroups();
        // With no groups to list, a Shift click falls through and runs the drop like a plain
        // click.
        if (shift && OpenGroupList(hx, hy)) return;
    }
    TakeMessageLevel();
    gUiMapPickActive = 1;
    FindMissionAirGroups();
    gAirSupplyKind = gUiLiftType;
    gAirDropTarget = gUiAirSupplyTarget;
    RunAirSupplyDrop(hx, hy);
    UpdateAirBaseLoads();
    gUiAirTransportUnit = 0;
    gAirDropTarget = 0;
    // The unit served was this drop's: kept, it would take the next drop's
    // load wherever that lands.
    gUiAirSupplyTarget = 0;
}

// False: no unit to carry (the click goes on to the stack selection).
bool TransportPickClick(int hx, int hy) {
    GameState_s& gs = gGameState;
    const bool own = HexControlAt(hx, hy).owner == gs.playerSide;
    // An own hex with an air base near it takes an airlifted unit; any other hex needs a unit that
    // can be dropped.
    const int unit = own && HasAirBaseNear(hx, hy) ? GetSelectedAirliftUnit() : GetSelectedParaDropUnit();
    if (unit <= 0) {
        gUiAirMissionState = 0;
        return false;
    }
    gUiAirTransportUnit = unit;
    FindMissionAirGroups();
    gs.airSelection.x = GetUnitHexX(unit);
    gs.airSelection.y = GetUnitHexY(unit);
    SetTargetHex(hx, hy);
    if (gUiAirMissionState == 0) {
        ListAirCarryGroups();
        // OpenGroupList moves the selected hex to the one it is given, so an existing selection is
        // passed back in to keep it; the target serves when there is none. If no groups are listed
        // the state stays 0 and CarryClick ends the order.
        OpenGroupList(gUiSelHexX > 0 ? gUiSelHexX : hx, gUiSelHexX > 0 ? gUiSelHexY : hy);
    }
    return true;
}

void FlyTransport() {
    GameState_s& gs = gGameState;
    TakeMessageLevel();
    gAirliftUnit = gUiAirTransportUnit;
    RunAirTransport(gs.airSelection.targetX, gs.airSelection.targetY);
    UpdateAirBaseLoads();
    gAirliftUnit = 0;
    ClearMapLines();
    ClearMapMarkers();
    gUiSelectedUnit = 0;
    gUiAirTransportUnit = 0;
}

AirModeClick_e CarryClick(bool left, bool right, bool shift, int hx, int hy) {
    const GameState_s& gs = gGameState;
    const bool valid = hx > 0 && hy >= 0;
    const bool state2 = gUiAirMissionState == 2;
    // In state 2 a unit to carry means a transport and none means a supply drop. This test must
    // come first, as the drop's branch below accepts any state 2.
    if (state2 && gUiAirTransportUnit > 0) {
        FlyTransport();
        EndCarryOrder();
        return AirModeClick_e::Taken;
    }
    if ((right && valid && !IsMapPanelOpen()) || state2) {
        SupplyDropClick(shift, state2 ? gs.airSelection.targetX : hx, state2 ? gs.airSelection.targetY : hy);
        // State 1 means the group list has just opened and still needs the selection; in any other
        // state the order is over.
        if (gUiAirMissionState != 1) EndCarryOrder();
        return AirModeClick_e::Taken;
    }
    // No panel test here: the unit to carry may well have its panel open,
    // and a left click closes none.
    if (left && shift && valid) {
        // No unit to carry: the click selects the stack instead.
        if (!TransportPickClick(hx, hy)) return AirModeClick_e::ToStackSelection;
        if (gUiAirMissionState != 1) EndCarryOrder();
        return AirModeClick_e::Taken;
    }
    return AirModeClick_e::Passed;
}

// --- The air bases of a hex (18b) ---------------------------------------------

void SelectAirBases(int px, int hx, int hy) {
    GameState_s& gs = gGameState;
    UnitList_s bases{};
    const int n = ListAirBaseUnitsInHex(hx, hy, gs.playerSide, &bases);
    // In air transport mode the list takes in the side's units of the hex, not its bases alone. n
    // keeps the number of bases, so a hex without a base still selects nothing.
    if (gs.mapMode == kMapModeAirTransport && n > 0)
        ListUnitsInHex(hx, hy, UnitListFilter::kSideToMove, &bases);
    if (n <= 0) {
        gs.selection = UnitList_s{};
        gUiSelHexX = gUiSelHexY = 0;
    } else {
        gs.selection = bases;
        gs.selection.x = hx;
        gs.selection.y = hy;
        const int edge = gScreenWidth - kSidePanelWidth - gMapGeometry.zoom / 400;
        if (px > edge || gUiCenterOnClick) {
            CenterMapOnHex(hx, hy);
            gs.airSelection.x = hx;
            gs.airSelection.y = hy;
        }
        gUiSelHexX = hx;
        gUiSelHexY = hy;
    }
    gUiAirMissionState = 0;
    ForgetPointerPlace();
    gUiStackAdded = 0;
    FindMissionAirGroups();
    RebuildMapAndBarWindows();
}

} // namespace

void ListAirCarryGroups() {
    gAirSupplyKind = gUiLiftType;
    ResolveAirMission(0, 0, 0, 1);
}

bool IsAirMode(int mode) {
    return mode == kMapModeAirfieldAttack || mode == kMapModeBombCity || mode == kMapModeGroundAttack ||
           mode == kMapModeReconnaissance || mode == kMapModeAirTransfer || mode == kMapModeAirTransport;
}

// Air transport is left out although it is an air mode: the map's stack selection is barred in
// strike modes, and a Shift click in air transport with no unit to carry must be able to reach it.
bool IsStrikeMode(int mode) {
    return mode == kMapModeAirfieldAttack || mode == kMapModeBombCity || mode == kMapModeGroundAttack ||
           mode == kMapModeReconnaissance || mode == kMapModeAirTransfer;
}

int PrepareHexUnitSelection() {
    const GameState_s& gs = gGameState;
    const int hx = gs.airSelection.targetX, hy = gs.airSelection.targetY;
    UnitList_s units{};
    const int n = ListUnitsInHex(hx, hy, UnitListFilter::kSideToMove, &units);
    int lift = kLiftSupply;
    for (int i = 0; i < n && i < kUnitListMax; ++i)
        if (IsUnitId(units.ids[i]) && units.ids[i] > 0 && WantsFuel(units.ids[i])) lift = kLiftFuel;
    // Repeats alternate: the first order for a hex that wants fuel gives fuel, the second gives
    // supplies and is stored as such, so the third gives fuel again. Another hex in between starts
    // the cycle over.
    if (lift == kLiftFuel && hx == gUiLiftHexX && hy == gUiLiftHexY && gUiLiftLastType == kLiftFuel)
        lift = kLiftSupply;
    gUiLiftHexX = hx;
    gUiLiftHexY = hy;
    gUiLiftLastType = lift;
    gUiLiftType = lift;
    return n;
}

bool HandleReconClick(bool right, bool shift, int px, int hx, int hy) {
    GameState_s& gs = gGameState;
    if (gs.mapMode != kMapModeReconnaissance) return false;
    const bool state2 = gUiAirMissionState == 2;
    const bool valid = hx > 0 && hy >= 0;
    if (!state2 && !(right && valid && HexControlAt(hx, hy).owner != gs.playerSide && !IsMapPanelOpen()))
        return false;
    const UnitList_s& listed = gs.selection.count > 0 ? gs.selection : gs.airSelection;
    // With a hex selected and something listed, a click over the panel column is left to the
    // panel, in state 2 as well.
    if (gUiSelHexX > 0 && listed.count > 0 && InSidePanelColumn(px)) return false;
    if (state2) {
        hx = gs.airSelection.targetX;
        hy = gs.airSelection.targetY;
    }
    UnitList_s units{};
    ListUnitsInHex(hx, hy, UnitListFilter::kAll, &units);
    gs.defenders = UnitList_s{};
    for (int i = 0; i < units.count && i < kUnitListMax; ++i)
        if (IsUnitId(units.ids[i]) && gUnits[units.ids[i]].player != gs.playerSide) {
            gs.defenders.ids[gs.defenders.count] = units.ids[i];
            // count grows only after the id and the flag are written to the same slot, so the
            // enemy units end up packed without gaps whatever units are skipped between them.
            gs.defenders.flags[gs.defenders.count++] = 1;
        }
    gs.defenders.x = hx;
    gs.defenders.y = hy;
    SetTargetHex(hx, hy);
    if (shift && !state2) {
        ResolveAirMission(0, 0, kMissionSmallStrike, 1);
        if (OpenGroupList(hx, hy)) return true;
    } else {
        TakeMessageLevel();
        RunAirRecon(hx, hy);
        UpdateAirBaseLoads();
    }
    EndStrikeOrder();
    return true;
}

// The order decides: transfer and carrying see the click first, then the strikes, and last the
// base selection. A handler that does not take the click lets the next one try, which is how a
// plain left click in air transport mode reaches SelectAirBases.
AirModeClick_e HandleAirModeClick(bool left, bool right, bool shift, int px, int hx, int hy) {
    using R = AirModeClick_e;
    GameState_s& gs = gGameState;
    const int mode = gs.mapMode;
    const bool valid = hx > 0 && hy >= 0;
    const bool state2 = gUiAirMissionState == 2;
    // (a) The mission modes.
    if (mode == kMapModeAirTransfer && TransferClick(left, right, px, hx, hy)) return R::Taken;
    if (mode == kMapModeAirTransport) {
        const R carried = CarryClick(left, right, shift, hx, hy);
        if (carried != R::Passed) return carried;
    }
    if ((right && valid && !IsMapPanelOpen()) || state2) {
        const int tx = state2 ? gs.airSelection.targetX : hx;
        const int ty = state2 ? gs.airSelection.targetY : hy;
        if (mode == kMapModeAirfieldAttack && AirfieldAttackClick(shift, tx, ty)) return R::Taken;
        if (mode == kMapModeBombCity && CityBombingClick(tx, ty)) return R::Taken;
        if (mode == kMapModeGroundAttack && GroundAttackClick(shift, tx, ty)) return R::Taken;
    }
    // (b) The side's air bases of the hex.
    if ((IsStrikeMode(mode) || mode == kMapModeAirTransport) && left && valid && !IsMapPanelOpen()) {
        SelectAirBases(px, hx, hy);
        return R::Taken;
    }
    return R::Passed;
}

void FlyAutoMissions() {
    GameState_s& gs = gGameState;
    const int32_t level = gCombatMessageLevel;
    TakeMessageLevel();
    gUiAutoMissionsRunning = 1;
    const uint8_t moving = gs.aiMoving;
    if (gs.mapMode != kMapModeNormal) {
        // With aiMoving set, the map's click handler ignores clicks while the missions run. In
        // normal mode the flag is left as it was.
        gs.aiMoving = 1;
        StartSetWaitCursor(true);
    }
    RunAutoMissionsForMode(gs.playerSide, gs.mapMode);
    gCombatMessageLevel = level;
    gUiAutoMissionsRunning = 0;
    FindMissionAirGroups();
    gs.aiMoving = moving;
    // The wait cursor stays on only if aiMoving was already set on entry.
    StartSetWaitCursor(moving != 0);
    RefreshMapAndBar();
}

void InstallAirMissionMapHooks() {
    gAirMissionMapHooks.clearLines = ClearMapLines;
    gAirMissionMapHooks.clearMarkers = ClearMapMarkers;
    gAirMissionMapHooks.centreOnHex = CenterMapOnHex;
    gAirMissionMapHooks.redraw = [] { EngRefreshWindow(kScreenMap, true); };
}
