#include "shell/map/map_air_click.h"

#include "air/missions/air_mission_map.h"
#include "air/missions/mission_hooks.h"
#include "air/missions/mission_resolution.h"
#include "air/missions/strike_missions.h"
#include "engine/input.h"
#include "engine/screen_keys.h"
#include "engine/window_device.h"
#include "engine/windows.h"
#include "ground/move/move_execution.h"
#include "shell/map/command_bar_screen.h"
#include "shell/map/map_click.h"
#include "shell/map/map_view.h"
#include "shell/map/overlays.h"
#include "shell/map/panel_flags.h"
#include "shell/status_box.h"
#include "state/files/random_streams.h"
#include "state/hooks/start_hooks.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_lists.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "state/settings/preferences.h"
#include "state/stacks/stack_placement.h"

namespace {

void ResetPointer() {
    gInput.pointerX = -1;
    gInput.pointerY = -1;
}

void RebuildBoth() {
    EngRefreshWindow(kScreenMap, true);
    EngRefreshWindow(kScreenCommandBar, true);
}

bool InPanelColumn(int px) {
    return px >= gScreenWidth - kSidePanelWidth;
}

void TakeMessageLevel() {
    gCombatMessageLevel = gPrefs.words[kPrefMessageLevel];
}

// What every strike order leaves behind.
void EndStrikeOrder() {
    GameState_s& gs = gGameState;
    gs.defenders = UnitList_s{};
    gs.airSelection = UnitList_s{};
    gs.selection = UnitList_s{};
    gUiAirMissionState = 0;
    FindMissionAirGroups();
    ResetPointer();
    RebuildBoth();
}

void SetTargetHex(int hx, int hy) {
    gGameState.airSelection.targetX = hx;
    gGameState.airSelection.targetY = hy;
}

// A Shift click asks for the air group list, which has no panel yet.
void AskGroupList(int px, int py) {
    SetStatusText(kGroupListText, px, py);
}

bool AirfieldAttackClick(bool shift, int px, int py, int hx, int hy) {
    GameState_s& gs = gGameState;
    const int mover = gs.playerSide, other = GetOtherSide(mover);
    UnitList_s groups{};
    const int n = ListSelectableAirGroupsAtHex(hx, hy, other, &groups);
    if (n <= 0 || HexControlAt(hx, hy).owner == mover) {
        gUiAirMissionState = 0;
        return false;
    }
    int base = IsAirGroupId(groups.ids[0]) ? gAirGroups[groups.ids[0]].base : 0;
    if (!IsUnitId(base) || base <= 0) {
        UnitList_s bases{};
        base = ListAirBaseUnitsInHex(hx, hy, other, &bases) > 0 ? bases.ids[0] : 0;
    }
    if (base <= 0) {
        gUiAirMissionState = 0;
        return false;
    }
    gs.defenders = groups;
    gs.defenders.x = hx;
    gs.defenders.y = hy;
    gs.defenderSide = gUnits[base].player;
    gs.attackerSide = int16_t(mover);
    SetTargetHex(hx, hy);
    if (!shift || gUiAirMissionState == 2) {
        TakeMessageLevel();
        RunAirfieldAttack(base);
        UpdateAirBaseLoads();
    } else {
        AskGroupList(px, py);
    }
    EndStrikeOrder();
    return true;
}

bool CityBombingClick(int px, int py, int hx, int hy) {
    GameState_s& gs = gGameState;
    const int loc = GetLocationAtHex(hx, hy);
    if (loc <= 0 || !IsCityId(loc) || CityAt(loc).player == gs.playerSide || !CityHasActiveFactory(loc))
        return false;
    gs.defenderSide = CityAt(loc).player;
    gs.attackerSide = gs.playerSide;
    SetTargetHex(hx, hy);
    if (gUiAirMissionState == 2) {
        TakeMessageLevel();
        RunStrategicBombing(loc);
        UpdateAirBaseLoads();
    } else {
        // The factory and the groups are chosen in the air group list.
        AskGroupList(px, py);
    }
    EndStrikeOrder();
    return true;
}

bool GroundAttackClick(bool shift, int px, int py, int hx, int hy) {
    GameState_s& gs = gGameState;
    UnitList_s list{};
    const int n = ListDetectedUnitsInHex(hx, hy, 2, &list);
    if (n <= 0 || !IsUnitId(list.ids[0]) || gUnits[list.ids[0]].player == gs.playerSide) return false;
    gs.defenders = list;
    gs.defenders.x = hx;
    gs.defenders.y = hy;
    const int unit = list.ids[GetUnitRandom(0, std::min(n, kUnitListMax))];
    gs.defenderSide = gUnits[unit].player;
    gs.attackerSide = gs.playerSide;
    SetTargetHex(hx, hy);
    if (!shift || gUiAirMissionState == 2) {
        TakeMessageLevel();
        RunGroundAttack(unit);
        UpdateAirBaseLoads();
    } else {
        AskGroupList(px, py);
    }
    EndStrikeOrder();
    return true;
}

// 18b: the side's air bases of the hex become the selection.
void SelectAirBases(int px, int hx, int hy) {
    GameState_s& gs = gGameState;
    UnitList_s bases{};
    const int n = ListAirBaseUnitsInHex(hx, hy, gs.playerSide, &bases);
    if (gs.mapMode == kMapModeAirTransport && n > 0) ListUnitsInHex(hx, hy, 1, &bases);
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
    ResetPointer();
    gUiStackAdded = 0;
    FindMissionAirGroups();
    RebuildBoth();
}

} // namespace

bool HandleReconClick(bool right, bool shift, int px, int hx, int hy) {
    GameState_s& gs = gGameState;
    if (gs.mapMode != kMapModeReconnaissance) return false;
    const bool state2 = gUiAirMissionState == 2;
    const bool valid = hx > 0 && hy >= 0;
    if (!state2 && !(right && valid && HexControlAt(hx, hy).owner != gs.playerSide && !IsMapPanelOpen()))
        return false;
    const UnitList_s& listed = gs.selection.count > 0 ? gs.selection : gs.airSelection;
    if (gUiSelHexX > 0 && listed.count > 0 && InPanelColumn(px)) return false;
    if (state2) {
        hx = gs.airSelection.targetX;
        hy = gs.airSelection.targetY;
    }
    UnitList_s units{};
    ListUnitsInHex(hx, hy, 0, &units);
    gs.defenders = UnitList_s{};
    for (int i = 0; i < units.count && i < kUnitListMax; ++i)
        if (IsUnitId(units.ids[i]) && gUnits[units.ids[i]].player != gs.playerSide) {
            gs.defenders.ids[gs.defenders.count] = units.ids[i];
            gs.defenders.flags[gs.defenders.count++] = 1;
        }
    gs.defenders.x = hx;
    gs.defenders.y = hy;
    SetTargetHex(hx, hy);
    if (shift && !state2) {
        AskGroupList(px, gInput.pointerY);
    } else {
        TakeMessageLevel();
        RunAirRecon(hx, hy);
        UpdateAirBaseLoads();
    }
    EndStrikeOrder();
    return true;
}

bool HandleAirMissionClick(bool left, bool right, bool shift, int px, int hx, int hy) {
    GameState_s& gs = gGameState;
    const int mode = gs.mapMode;
    const int py = gInput.pointerY;
    const bool valid = hx > 0 && hy >= 0;
    const bool state2 = gUiAirMissionState == 2;
    const bool trigger = (right && valid && !IsMapPanelOpen()) || state2;
    if (trigger) {
        const int tx = state2 ? gs.airSelection.targetX : hx;
        const int ty = state2 ? gs.airSelection.targetY : hy;
        if (mode == kMapModeAirfieldAttack && AirfieldAttackClick(shift, px, py, tx, ty)) return true;
        if (mode == kMapModeBombCity && CityBombingClick(px, py, tx, ty)) return true;
        if (mode == kMapModeGroundAttack && GroundAttackClick(shift, px, py, tx, ty)) return true;
    }
    const bool strikeMode = mode == kMapModeAirfieldAttack || mode == kMapModeBombCity ||
                            mode == kMapModeGroundAttack || mode == kMapModeReconnaissance ||
                            mode == kMapModeAirTransfer || mode == kMapModeAirTransport;
    if (strikeMode && left && valid && !IsMapPanelOpen()) {
        SelectAirBases(px, hx, hy);
        return true;
    }
    return false;
}

void FlyAutoMissions() {
    GameState_s& gs = gGameState;
    const int32_t level = gCombatMessageLevel;
    TakeMessageLevel();
    gUiAutoMissionsRunning = 1;
    const uint8_t moving = gs.aiMoving;
    if (gs.mapMode != kMapModeNormal) {
        gs.aiMoving = 1;
        StartSetWaitCursor(true);
    }
    RunAutoMissionsForMode(gs.playerSide, gs.mapMode);
    gCombatMessageLevel = level;
    gUiAutoMissionsRunning = 0;
    FindMissionAirGroups();
    gs.aiMoving = moving;
    StartSetWaitCursor(moving != 0);
    RefreshMapAndBar();
}

void InstallAirMissionMapHooks() {
    gAirMissionMapHooks.clearLines = ClearMapLines;
    gAirMissionMapHooks.clearMarkers = ClearMapMarkers;
    gAirMissionMapHooks.centreOnHex = CenterMapOnHex;
    gAirMissionMapHooks.redraw = [] { EngRefreshWindow(kScreenMap, true); };
}
