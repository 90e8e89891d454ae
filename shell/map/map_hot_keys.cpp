#include "shell/map/map_hot_keys.h"

#include <algorithm>

#include "engine/buttons.h"
#include "engine/event_wait.h"
#include "engine/hex_grid.h"
#include "engine/input.h"
#include "engine/input_box.h"
#include "engine/screen_keys.h"
#include "engine/screens.h"
#include "engine/window_device.h"
#include "engine/windows.h"
#include "ground/move/move_execution.h"
#include "platform/sys/clock.h"
#include "shell/main_loop.h"
#include "shell/map/command_bar_screen.h"
#include "shell/map/map_click.h"
#include "shell/map/map_paint_state.h"
#include "shell/map/map_screen.h"
#include "shell/map/map_view.h"
#include "shell/map/overlays.h"
#include "shell/map/panel_flags.h"
#include "shell/menus/main_menu_screen.h"
#include "shell/screen_registry.h"
#include "state/game/save_load.h"
#include "state/hooks/start_hooks.h"
#include "state/messages/game_logs.h"
#include "state/messages/popups.h"
#include "state/queries/unit_basics.h"
#include "state/queries/unit_lists.h"
#include "state/records/game_tables.h"
#include "state/settings/preferences.h"

uint8_t gUiShowMovePathLock = 0;
uint8_t gUiQuietMode = 0;
int32_t gUiScriptTurn = 0;

namespace {

constexpr int kOffScreenX = 99999;
constexpr int kKeyF1 = 0x7000;
constexpr int kZoomForTwoValueTypes = 10000;
// Quiet mode's end: a timed message shown now lasts this long.
constexpr int64_t kQuietOffMessageMs = 59'999'999;
constexpr uint8_t kStatusStatic = 7;

bool Processing() {
    return gGameState.turnProcessing != 0;
}

bool MapShown() {
    return EngWindowPriorityByKey(kScreenMap) > 0;
}

void Add(int id, int key) {
    EngAddTextButtonAt(id, kOffScreenX, 0, key, OnMapHotKey, u"");
}

void FlipPref(int index) {
    gPrefs.words[index] = gPrefs.words[index] > 0 ? 0 : 1;
    RefreshMapAndBar();
}

void Flip(uint8_t& flag) {
    flag = flag ? 0 : 1;
    RefreshMapAndBar();
}

// m, k, j: the flagged units of the selection that are no HQ and not static.
void SetSelectedStatus(uint8_t status) {
    GameState_s& gs = gGameState;
    for (int i = 0; i < gs.selection.count && i < kUnitListMax; ++i) {
        const int id = gs.selection.ids[i];
        if (!gs.selection.flags[i] || id < 1 || id >= kMaxUnits || id >= int(sizeof gs.unitStatus)) continue;
        const Unit_s& u = gUnits[id];
        if (u.hq > 0 || gs.unitStatus[id] == kStatusStatic) continue;
        if (status == kUnitStatusReserve && (u.cur <= 2 || !IsUnitReady(id))) continue;
        gs.unitStatus[id] = status;
    }
    RefreshMapAndBar();
}

void NextCommandLinks() {
    gUiCommandLinks = uint8_t((gUiCommandLinks + 1) % 3);
    RefreshMapAndBar();
}

void OnLetter(char c, bool shift) {
    GameState_s& gs = gGameState;
    const bool keys = gUiGameKeysEnabled != 0;
    switch (c) {
    case 'a':
        if (shift) {
            FlipPref(kPrefShowMovePath);
            gUiShowMovePathLock = gUiShowMovePathLock ? 0 : 1;
        } else if (MapShown() && !Processing()) {
            CommandNotBuiltYet(u"Computer-flown air missions");
        }
        return;
    case 'b':
        if (!Processing())
            CommandNotBuiltYet(shift ? u"Building new units" : u"Build-up and breakdown of units");
        return;
    case 'c':
        if (shift) {
            if (gUiSelHexX > 0) CenterMapOnHex(gUiSelHexX, gUiSelHexY);
            RefreshMapAndBar();
        } else {
            OpenCommandersReport();
        }
        return;
    case 'd':
        if (shift)
            FlipPref(kPrefShowWeather);
        else
            OpenInfoScreenFromBar('G', u"Air Doctrine screen");
        return;
    case 'e':
        if (shift)
            OpenInfoScreenFromBar('a', u"Event Log");
        else if (MapShown() && !Processing())
            ToggleEnemyHexes();
        return;
    case 'f':
        if (shift)
            CommandNotBuiltYet(u"Fortified units");
        else
            Flip(gUiShowForts);
        return;
    case 'g':
        if (!keys) return;
        if (shift)
            OpenInfoScreenFromBar('M', u"Game Options screen");
        else if (!gUiEditorSession)
            CommandNotBuiltYet(u"Assigning units to the nearest HQ");
        return;
    case 'h':
        if (shift)
            OpenInfoScreenFromBar('Y', u"Hotkey list");
        else
            CommandNotBuiltYet(u"Locate screen");
        return;
    case 'i':
        if (shift)
            FlipPref(kPrefArmyColours);
        else
            OpenInfoScreenFromBar('T', u"Reinforcement/Withdrawal schedule");
        return;
    case 'j':
        if (shift)
            FlipPref(kPrefShowJumpMap);
        else
            SetSelectedStatus(kUnitStatusReserve);
        return;
    case 'k':
        if (!keys) return;
        if (shift)
            Flip(gUiShowGarrison);
        else
            SetSelectedStatus(kUnitStatusRefit);
        return;
    case 'l':
        if (!shift)
            OpenLossScreen();
        else if (MapShown() && !Processing())
            Flip(gUiShowFactories);
        return;
    case 'm':
        if (shift)
            FlipPref(kPrefShowAllowedMove);
        else
            SetSelectedStatus(kUnitStatusReady);
        return;
    case 'n':
        if (!gUiEditorSession && (gs.mapMode == 1 || gs.mapMode == 2 || gs.mapMode == 3 || gs.mapMode == 7))
            CommandNotBuiltYet(gs.nightMission ? u"Daylight air missions" : u"Night air missions");
        return;
    case 'o':
        if (shift) {
            Flip(gUiShowSupplyStates);
        } else if (gOpenObDisplayHook != nullptr) {
            gOpenObDisplayHook();
        } else {
            CommandNotBuiltYet(u"Order of Battle screen");
        }
        return;
    case 'p':
        if (shift) {
            OpenInfoScreenFromBar('L', u"Preferences screen");
        } else {
            gUiProdNation = 19;
            OpenInfoScreenFromBar('E', u"Production screen");
        }
        return;
    case 'q':
        if (!keys) return;
        if (shift)
            AskExitScenario();
        else if (!gs.isServerGame)
            AutoSaveGame(true, nullptr);
        return;
    case 'r':
        if (Processing()) return;
        if (shift)
            Flip(gUiShowUnitModes);
        else
            ToggleRailInfo();
        return;
    case 's':
        if (shift)
            SaveFromBar();
        else
            CycleSoftFactor();
        return;
    case 't':
        if (shift)
            CommandNotBuiltYet(u"Making units static");
        else if (!gUiEditorSession)
            ToggleUnitsShown();
        return;
    case 'u':
        if (Processing()) return;
        if (shift) {
            if (gDebugMode)
                gs.mapMode = gs.mapMode == kMapModeScriptTarget ? kMapModeNormal : kMapModeScriptTarget;
            RefreshMapAndBar();
        } else if (MapShown()) {
            if (UndoLastMove()) {
                gUiSelHexX = gs.selection.x;
                gUiSelHexY = gs.selection.y;
            }
            RefreshMapAndBar();
        }
        return;
    case 'v':
        if (shift) {
            gUiEditorVictoryCities = gUiEditorVictoryCities ? 0 : 1;
            RefreshMapAndBar();
        } else {
            OpenInfoScreenFromBar('S', u"Victory screen");
        }
        return;
    case 'w':
        if (!shift)
            OpenInfoScreenFromBar('X', u"Weather screen");
        else if (MapShown() && !Processing())
            Flip(gUiShowWeatherZones);
        return;
    case 'x':
        if (shift) {
            gs.continuousPlay = 0;
            ShowTimedMessageNoPump(u"Continuous Play OFF");
        } else {
            CommandNotBuiltYet(u"Ground support of the air war");
        }
        return;
    case 'y':
        if (shift) {
            CommandNotBuiltYet(u"Reactivating units");
        } else {
            gPrefs.words[kPrefUnitValuesDisplay] =
                NextUnitValuesDisplay(gPrefs.words[kPrefUnitValuesDisplay], gMapGeometry.zoom);
            RefreshMapAndBar();
        }
        return;
    case 'z':
        if (shift)
            NextCommandLinks();
        else
            FlipPref(kPrefUnitCounterInfo);
        return;
    default:
        return;
    }
}

void OnDigit(int digit) {
    GameState_s& gs = gGameState;
    if (EngCtrlDown()) {
        gs.mapDisplay_341472 = HighlightAfterCtrlDigit(gs.mapDisplay_341472, digit);
        RefreshMapAndBar();
        return;
    }
    const int level = MessageLevelOfDigit(digit);
    if (level < 0) return;
    gPrefs.words[kPrefMessageLevel] = level;
    ShowTimedMessageNoPump(u"Message Level: %d", level);
    if (digit == 0 && MapShown()) {
        gUiSelectedUnit = 0;
        CloseMapPanel();
        RefreshMapAndBar();
    }
}

void OnStep(bool forwards) {
    if (!gUiGameKeysEnabled) return;
    if (gGameState.mapMode == kMapModeBattleSites) {
        if (!MapShown()) return;
        gUiHexBattleIndex = forwards ? gUiHexBattleIndex + 1 : std::max(0, gUiHexBattleIndex - 1);
        // The hovered hex's summary is built again for the battle now shown.
        OnMapMouseMove(0, gInput.pointerX, gInput.pointerY);
        gUiMapDirty = 1;
        return;
    }
    SelectNextUnitOnMap(!forwards);
}

// Esc: whatever is shown goes, and the map and its bar come back.
void LeaveCurrentDisplay() {
    EngPumpMessages();
    if (!gUiMapScreenActive) return;
    GameState_s& gs = gGameState;
    // Nothing chosen survives: the air transport and mission, the city shown,
    // the selected hex, the planned move path and the selection.
    gUiAirTransportUnit = 0;
    gUiAirMissionState = 0;
    gUiEditorVictoryCities = 0;
    gUiEditorAiSlot = 0;
    gUiSelectedCity = 0;
    gUiSelHexX = gUiSelHexY = 0;
    gs.movePathLen = 0;
    gs.selection = UnitList_s{};
    gs.mapMode = kMapModeNormal;
    const char current = gActiveScreenId;
    if (current == kScreenMap || MapShown()) {
        gUiSelectedUnit = 0;
        CloseMapPanel();
    } else if (EngGuiFindScreen(&gGuiData, current) != nullptr) {
        EngGuiCloseScreen(&gGuiData, current);
    }
    gUiInfoScreenUp = 0;
    EngGuiOpenScreen(&gGuiData, kScreenCommandBar, nullptr, 0, -1, -1, -1, -1);
    EngGuiOpenScreen(&gGuiData, kScreenMap, nullptr, 0, -1, -1, -1, -1);
    gUiHoverEnabled = 1;
    // A timed message being shown ends with the display it was shown over.
    gMessageDeadline = 0;
    ClampMapView(0, 0);
    RefreshMapAndBar();
}

void FlipQuietMode() {
    if (!gUiGameKeysEnabled) return;
    gUiQuietMode = gUiQuietMode ? 0 : 1;
    // A message being shown ends at once; the end time is on the monotonic
    // clock, compared by elapsed time.
    gMessageDeadline = gUiQuietMode ? 0 : SysNowMs() + kQuietOffMessageMs;
    RefreshMapAndBar();
}

} // namespace

HotKeySet_e CurrentHotKeySet() {
    if (gGameState.turnProcessing) return HotKeySet_e::Processing;
    if (gGameState.aiMoving) return HotKeySet_e::ComputerMoving;
    return HotKeySet_e::Full;
}

void RegisterMapHotKeys(int window, int level) {
    // The keys are the map's: none while no map or bar shows (a menu, a page,
    // a box typing a name takes every key), and none while an input box is
    // open. The view keys ('+', '=', '-', the arrows, 'u' and 'o') are the map
    // window's own (AddMapViewKeys), below any box.
    const bool mapUp =
        (EngWindowPriorityByKey(kScreenMap) > 0 || EngWindowPriorityByKey(kScreenCommandBar) > 0) &&
        EngActiveInputBox() == nullptr;
    const HotKeySet_e set = CurrentHotKeySet();
    // Every full redraw makes the keys again; a partial one only when the
    // moment changed (the turn's processing ended, the computer side stopped
    // moving), so that the keys never lag behind it.
    static int lastShape = -1;
    const int shape = mapUp ? int(set) : 99;
    if (level != 1 && shape == lastShape) return;
    lastShape = shape;
    EngSetDrawTarget(window);
    EngRemoveButtons(0, window);
    if (!mapUp) return;
    Add(kHotKeySpace, ' ');
    if (set == HotKeySet_e::Processing) return;
    Add(kHotKeyEsc, kEngKeyEsc);
    if (set == HotKeySet_e::ComputerMoving) {
        for (int d = 0; d <= 7; ++d)
            Add(kHotKeyFirstDigit + d, '0' + d);
        Add(kHotKeyFirstLetter + ('x' - 'a'), 'x');
        return;
    }
    for (int c = 'a'; c <= 'z'; ++c)
        if (c != 'u' && c != 'o') Add(kHotKeyFirstLetter + (c - 'a'), c);
    for (int d = 0; d <= 9; ++d)
        Add(kHotKeyFirstDigit + d, '0' + d);
    Add(kHotKeyPrevious, ',');
    Add(kHotKeyPrevious, '<');
    Add(kHotKeyNext, '.');
    Add(kHotKeyNext, '>');
    Add(kHotKeySemicolon, ';');
    Add(kHotKeySlash, '/');
    Add(kHotKeyBackquote, '`');
    for (int f = 0; f < 12; ++f)
        Add(kHotKeyFirstF + f, kKeyF1 + 0x100 * f);
}

void OnMapHotKey(int id) {
    // The keys read the Shift key itself; the bar's shift toggle is for clicks.
    const bool shift = EngShiftDown();
    if (id >= kHotKeyFirstLetter && id < kHotKeyFirstLetter + 26) {
        OnLetter(char('a' + id - kHotKeyFirstLetter), shift);
    } else if (id >= kHotKeyFirstDigit && id < kHotKeyFirstDigit + 10) {
        OnDigit(id - kHotKeyFirstDigit);
    } else if (id == kHotKeyPrevious || id == kHotKeyNext) {
        OnStep(id == kHotKeyNext);
    } else if (id == kHotKeyZoomIn || id == kHotKeyZoomOut) {
        if (!MapShown()) return;
        if (id == kHotKeyZoomIn)
            ZoomIn();
        else
            ZoomOut();
        RefreshMapAndBar();
    } else if (id == kHotKeySemicolon) {
        if (gUiEditorSession) CommandNotBuiltYet(u"Fort levels of the editor");
    } else if (id == kHotKeySlash) {
        if (gDebugMode) CommandNotBuiltYet(u"The computer opponent's operations");
    } else if (id >= kHotKeyFirstArrow && id < kHotKeyFirstArrow + 4) {
        static constexpr int kSteps[4][2] = {{0, -1}, {0, 1}, {1, 0}, {-1, 0}};
        const int k = id - kHotKeyFirstArrow;
        ScrollMapByKey(kSteps[k][0], kSteps[k][1]);
    } else if (id == kHotKeyBackquote) {
        NextCommandLinks();
    } else if (id >= kHotKeyFirstF && id < kHotKeyFirstF + 12) {
        if (!gUiGameKeysEnabled || !MapShown()) return;
        static constexpr int kModes[11] = {0, 4, 10, 9, 5, 3, 1, 2, 7, 6, 8};
        const int f = id - kHotKeyFirstF;
        if (f == 11)
            AskEndTurn();
        else if (!Processing())
            SetMapModeFromBar(kModes[f]);
    } else if (id == kHotKeyEsc) {
        LeaveCurrentDisplay();
    } else if (id == kHotKeySpace) {
        FlipQuietMode();
    }
}

bool SelectNextUnitOnMap(bool backwards) {
    GameState_s& gs = gGameState;
    const int maxX = std::max(1, int(gs.playMaxX)), maxY = std::max(1, int(gs.playMaxY));
    int x = std::clamp(gUiSelHexX, 0, maxX), y = std::clamp(gUiSelHexY, 0, maxY);
    const long cells = long(maxX + 1) * long(maxY + 1);
    UnitList_s found;
    for (long n = 0; n < cells; ++n) {
        if (!backwards) {
            if (++y > maxY) {
                y = 0;
                if (++x > maxX) x = 0;
            }
        } else if (--y < 0) {
            y = maxY;
            if (--x < 0) x = maxX;
        }
        found = UnitList_s{};
        if (ListSideUnitsInHex(x, y, gs.playerSide, &found) <= 0) continue;
        for (int i = 0; i < found.count && i < kUnitListMax; ++i)
            found.flags[i] = 1;
        found.x = x;
        found.y = y;
        gs.selection = found;
        gs.airSelection = UnitList_s{};
        gUiSelHexX = x;
        gUiSelHexY = y;
        gUiAirMissionState = 0;
        // The view moves only for a hex out of sight: the map's hexes less
        // the side column, which the new selection opens.
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        ScreenToHex(0, 0, &x0, &y0);
        ScreenToHex(gScreenWidth - kSidePanelWidth, gScreenHeight - kMapBandHeight, &x1, &y1);
        if (x < x0 || x > x1 || y < y0 || y > y1) CenterMapOnHex(x, y);
        ClampMapView(0, 0);
        EngPumpMessages();
        gUiStackAdded = 0;
        RefreshMapAndBar();
        return true;
    }
    return false;
}

int NextUnitValuesDisplay(int current, int zoom) {
    if (current == 1 && zoom < kZoomForTwoValueTypes) return 0;
    return current >= 2 || current < 0 ? 0 : current + 1;
}

int MessageLevelOfDigit(int digit) {
    return digit >= 0 && digit <= 7 ? digit : -1;
}

int HighlightAfterCtrlDigit(int current, int digit) {
    if (digit < 0 || digit > 9) return current;
    const int category = digit == 0 ? 10 : digit;
    return current == category ? 0 : category;
}
