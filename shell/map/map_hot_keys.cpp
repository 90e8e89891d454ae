#include "shell/map/map_hot_keys.h"

#include <algorithm>
#include <iterator>

#include "ai/values/work_grids.h"
#include "engine/gui/buttons.h"
#include "engine/gui/event_wait.h"
#include "engine/core/hex_grid.h"
#include "engine/gui/input.h"
#include "engine/gui/input_box.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/screens.h"
#include "engine/media/window_device.h"
#include "engine/gui/windows.h"
#include "ground/move/move_execution.h"
#include "platform/sys/clock.h"
#include "shell/main_loop.h"
#include "shell/map/build_up_order.h"
#include "shell/map/command_bar_screen.h"
#include "shell/map/fort_build_order.h"
#include "shell/map/map_click.h"
#include "shell/map/paint/map_paint_state.h"
#include "shell/map/map_screen.h"
#include "shell/map/map_air_click.h"
#include "shell/map/map_view.h"
#include "shell/map/paint/overlays.h"
#include "shell/map/panel_flags.h"
#include "shell/map/static_orders.h"
#include "shell/menus/main_menu_screen.h"
#include "shell/screen_registry.h"
#include "shell/shell_hooks.h"
#include "state/game/save_load.h"
#include "state/hooks/start_hooks.h"
#include "state/messages/game_logs.h"
#include "state/hooks/ui_hooks.h"
#include "state/messages/popups.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_basics.h"
#include "state/queries/unit_lists.h"
#include "state/records/game_tables.h"
#include "turn/flow/turn_flow.h"
#include "state/records/table_access.h"
#include "state/settings/preferences.h"

uint8_t gUiShowMovePathLock = 0;
uint8_t gUiQuietMode = 0;
int32_t gUiScriptTurn = 0;

namespace {

constexpr int kKeyF1 = 0x7000;
constexpr int kZoomForTwoValueTypes = 10000;
// Quiet mode's end: a timed message shown now lasts this long.
constexpr int64_t kQuietOffMessageMs = 59'999'999;

bool Editor() {
    return gEditorMode != 0;
}

void Add(int id, int key) {
    EngAddTextButtonAt(id, kHiddenKeyButtonX, 0, key, OnMapHotKey, u"");
}

void FlipPref(int index) {
    gPrefs.words[index] = gPrefs.words[index] > 0 ? 0 : 1;
    RefreshMapAndBar();
}

// The screen shown over the map now: the screen built last while it shows
// (the id of a screen closed since says nothing); when that is the map, the
// screens that stand over the map without closing it, as a refresh of the
// map while one of them shows builds the map after it.
char CurrentDisplay() {
    const char id = gActiveScreenId;
    if (id != kScreenMap && id != kScreenCommandBar && EngWindowPriorityByKey(id) > 0) return id;
    for (const char over : {kCombatScreenId, kScreenSupplyDetail, kScreenLocate})
        if (EngWindowPriorityByKey(over) > 0) return over;
    return kScreenMap;
}

void CloseCombatScreenByKey() {
    if (gCloseCombatScreenHook != nullptr)
        gCloseCombatScreenHook();
    else
        EngGuiCloseScreen(&gGuiData, kCombatScreenId);
}

// The current screen goes: the combat screen and the locate pop-up through
// their own close, any other screen but the map by closing it.
void CloseCurrentDisplay() {
    const char current = CurrentDisplay();
    if (current == kScreenMap) return;
    if (current == kCombatScreenId)
        CloseCombatScreenByKey();
    else if (current == kScreenLocate && gCloseLocateScreenHook != nullptr)
        gCloseLocateScreenHook();
    else
        EngGuiCloseScreen(&gGuiData, current);
}

// h: the locate pop-up over the map, where it stood last; no hover pop-up
// waits behind it, and no information screen is up.
void OpenLocateScreen() {
    gUiHexPopupDue = gUiMouseoverDue = 0;
    EngGuiCloseScreen(&gGuiData, kScreenMap);
    EngGuiCloseScreen(&gGuiData, kScreenCommandBar);
    OpenScreenAtOldPlace(kScreenLocate);
}

bool ScreenBuilt(char key) {
    const EngGuiInfo_s* screen = EngGuiFindScreen(&gGuiData, key);
    return screen != nullptr && screen->onBuild != nullptr && screen->onBuild != BuildEmptyScreen;
}

// A key that opens an information screen leaves the current display first,
// then opens the screen as the bar's button does. A screen not built yet
// leaves everything as it is and says so.
void OpenInfoScreenFromKey(char key, const char16_t* what, bool atOldPlace = false) {
    if (ScreenBuilt(key) && !TurnBeingProcessed()) {
        CloseCurrentDisplay();
        EngPumpMessages();
    }
    OpenInfoScreenFromBar(key, what, atOldPlace);
}

// m, k, j: the flagged units of the selection that are no HQ and not static.
void SetSelectedStatus(uint8_t status) {
    GameState_s& gs = gGameState;
    for (int i = 0; i < gs.selection.count && i < kUnitListMax; ++i) {
        const int id = gs.selection.ids[i];
        if (!gs.selection.flags[i] || id < 1 || id >= kMaxUnits || id >= int(sizeof gs.unitStatus)) continue;
        const Unit_s& u = gUnits[id];
        if (u.hq > 0 || gs.unitStatus[id] == kUnitStatusStatic) continue;
        if (status == kUnitStatusReserve && (u.cur <= 2 || !IsUnitReady(id))) continue;
        gs.unitStatus[id] = status;
    }
    RefreshMapAndBar();
}

void NextCommandLinks() {
    gUiCommandLinks = uint8_t((gUiCommandLinks + 1) % 3);
    RefreshMapAndBar();
}

// --- The editor's map edits ---------------------------------------------------

// The editor's keys that edit the map need a selected hex and the counters
// shown.
bool EditorHexReady() {
    return gUiSelHexX > 0 && !gUiHideUnits;
}

// e with Shift in debug mode, map mode 11: both script tables emptied.
void AskEraseScripts() {
    if (AskYesNo(u"ERASE ALL SCRIPTS Y/N ") != 1) {
        RefreshMapAndBar();
        return;
    }
    std::fill(std::begin(gScriptRecs), std::end(gScriptRecs), ScriptRec_s{});
    std::fill(std::begin(gAiScripts), std::end(gAiScripts), AiScript_s{});
    RefreshMapAndBar();
}

// d in the editor with the rail shown: the selected hex's rail damage
// between none and all.
void FlipRailDamage() {
    if (gUiSelHexX <= 0) return;
    Hex_s& hex = HexAt(gUiSelHexX, gUiSelHexY);
    hex.railDamage = hex.railDamage > 0 ? 0 : 100;
    RefreshMapAndBar();
}

// ';' in the editor: the selected hex's fort level, 0 to 5 (anything else,
// a cancel among it, changes nothing).
void AskFortLevel() {
    if (!Editor() || gUiSelHexX <= 0) return;
    const int level = PromptNumber(u"Fort Level in Hex (0-5)");
    if (gInputCancelled || level < 0 || level > kEditorFortLevelMax) {
        RefreshMapAndBar();
        return;
    }
    HexControlAt(gUiSelHexX, gUiSelHexY).fortPoints = uint8_t(EditorFortPoints(level));
    RefreshMapAndBar();
}

// w in the editor: the other side moves.
void SwitchEditorSide() {
    if (gUiHideUnits) return;
    GameState_s& gs = gGameState;
    gs.playerSide = int16_t(gs.playerSide == 1 ? 2 : 1);
    EngRefreshWindow(kScreenCommandBar, true);
}

// The map's letter keys, one function a letter (each reads Shift itself),
// and the table that OnLetter looks them up in.

void KeyA(bool shift) {
    if (shift && Editor()) {
        gUiScriptTurn = 1;
        OpenInfoScreenFromKey('b', u"Scripts screen");
    } else if (shift) {
        FlipPref(kPrefShowMovePath);
        gUiShowMovePathLock = gUiShowMovePathLock ? 0 : 1;
    } else if (ScreenWindowShown(kScreenMap) && !TurnBeingProcessed()) {
        FlyAutoMissions();
    }
}

void KeyB(bool shift) {
    if (TurnBeingProcessed()) return;
    if (shift && !Editor() && gStartBuildNewUnitHook != nullptr)
        gStartBuildNewUnitHook();
    else if (shift && !Editor())
        CommandNotBuiltYet(u"Building new units");
    else
        BuildUpOrBreakDown();
}

void KeyC(bool shift) {
    if (shift) {
        if (gUiSelHexX > 0) CenterMapOnHex(gUiSelHexX, gUiSelHexY);
        RefreshMapAndBar();
    } else {
        OpenCommandersReport();
    }
}

void KeyD(bool shift) {
    if (shift)
        FlipPref(kPrefShowWeather);
    else if (Editor() && (gUiShowRailInfo || gUiMoverCode == kMoverRailSupply))
        FlipRailDamage();
    else
        OpenInfoScreenFromKey('G', u"Air Doctrine screen");
}

void KeyE(bool shift) {
    GameState_s& gs = gGameState;
    if (shift && !Editor()) {
        if (gDebugMode && gs.mapMode == kMapModeScriptTarget)
            AskEraseScripts();
        else
            OpenInfoScreenFromKey('a', u"Event Log");
    } else if (ScreenWindowShown(kScreenMap) && !TurnBeingProcessed()) {
        ToggleEnemyHexes();
    }
}

void KeyF(bool shift) {
    if (shift)
        BuildFortifiedUnitHere();
    else
        FlipAndRefresh(gUiShowForts);
}

void KeyG(bool shift) {
    const bool keys = gUiGameKeysEnabled != 0;
    if (!keys) return;
    if (shift)
        OpenInfoScreenFromKey('M', u"Game Options screen", true);
    else if (!Editor())
        AutoAssignSelectedUnits();
}

void KeyH(bool shift) {
    if (shift)
        OpenInfoScreenFromKey('Y', u"Hotkey list");
    else
        OpenLocateScreen();
}

void KeyI(bool shift) {
    if (shift)
        FlipPref(kPrefArmyColours);
    else
        OpenInfoScreenFromKey('T', u"Reinforcement/Withdrawal schedule");
}

void KeyJ(bool shift) {
    if (shift)
        FlipPref(kPrefShowJumpMap);
    else
        SetSelectedStatus(kUnitStatusReserve);
}

void KeyK(bool shift) {
    const bool keys = gUiGameKeysEnabled != 0;
    if (!keys) return;
    if (shift)
        FlipAndRefresh(gUiShowGarrison);
    else
        SetSelectedStatus(kUnitStatusRefit);
}

void KeyL(bool shift) {
    if (!shift || Editor())
        OpenInfoScreenFromKey('D', u"Losses screen");
    else if (ScreenWindowShown(kScreenMap) && !TurnBeingProcessed())
        FlipAndRefresh(gUiShowFactories);
}

void KeyM(bool shift) {
    if (shift)
        FlipPref(kPrefShowAllowedMove);
    else
        SetSelectedStatus(kUnitStatusReady);
}

void KeyN(bool) {
    GameState_s& gs = gGameState;
    if (Editor() || !(gs.mapMode == kMapModeAirfieldAttack || gs.mapMode == kMapModeBombCity ||
                      gs.mapMode == kMapModeGroundAttack || gs.mapMode == kMapModeAirTransport))
        return;
    if (gs.nightMission)
        SetDayMissions();
    else
        SetNightMissions();
}

void KeyO(bool shift) {
    if (shift && Editor()) {
        FlipAndRefresh(gUiEditorAiObjectives);
    } else if (shift) {
        FlipAndRefresh(gUiShowSupplyStates);
    } else if (!ScreenWindowShown(kScreenMap)) {
        return;
    } else if (gOpenObDisplayHook != nullptr) {
        if (!TurnBeingProcessed()) {
            CloseCurrentDisplay();
            EngPumpMessages();
        }
        gOpenObDisplayHook();
    } else {
        CommandNotBuiltYet(u"Order of Battle screen");
    }
}

void KeyP(bool shift) {
    if (shift) {
        OpenInfoScreenFromKey('L', u"Preferences screen", true);
    } else {
        gUiProdNation = kProdAllAreas;
        OpenInfoScreenFromKey('E', u"Production screen");
    }
}

void KeyQ(bool shift) {
    GameState_s& gs = gGameState;
    const bool keys = gUiGameKeysEnabled != 0;
    if (!keys) return;
    if (shift)
        AskExitScenario();
    else if (!gs.isServerGame)
        AutoSaveGame(true, nullptr);
}

void KeyR(bool shift) {
    if (TurnBeingProcessed()) return;
    if (shift)
        FlipAndRefresh(gUiShowUnitModes);
    else
        ToggleRailInfo();
}

void KeyS(bool shift) {
    GameState_s& gs = gGameState;
    if (Editor()) {
        if (EditorHexReady()) {
            ClaimHexRowForSide(gUiSelHexX, gUiSelHexY, gs.playerSide);
            RefreshMapAndBar();
        }
    } else if (shift) {
        SaveFromBar();
    } else {
        CycleSoftFactor();
    }
}

void KeyT(bool shift) {
    if (shift)
        SetSelectedUnitsStatic();
    else if (!Editor())
        ToggleUnitsShown();
}

void KeyU(bool shift) {
    GameState_s& gs = gGameState;
    if (TurnBeingProcessed()) return;
    if (shift) {
        if (gDebugMode)
            gs.mapMode = gs.mapMode == kMapModeScriptTarget ? kMapModeNormal : kMapModeScriptTarget;
        RefreshMapAndBar();
    } else if (Editor()) {
        // The change shows at the map's next refresh.
        if (EditorHexReady()) ClaimHexForSide(gUiSelHexX, gUiSelHexY, gs.playerSide);
    } else if (ScreenWindowShown(kScreenMap)) {
        if (UndoLastMove()) {
            gUiSelHexX = gs.selection.x;
            gUiSelHexY = gs.selection.y;
        }
        gUiUndoAvailable = 0;
        RefreshMapAndBar();
    }
}

void KeyV(bool shift) {
    if (shift) {
        gUiEditorVictoryCities = gUiEditorVictoryCities ? 0 : 1;
        gUiEditorAiObjectives = 0;
        RefreshMapAndBar();
    } else {
        OpenInfoScreenFromKey('S', u"Victory screen");
    }
}

void KeyW(bool shift) {
    if (Editor())
        SwitchEditorSide();
    else if (!shift)
        OpenInfoScreenFromKey('X', u"Weather screen");
    else if (ScreenWindowShown(kScreenMap) && !TurnBeingProcessed())
        FlipAndRefresh(gUiShowWeatherZones);
}

void KeyX(bool shift) {
    GameState_s& gs = gGameState;
    if (shift && !Editor()) {
        gs.continuousPlay = 0;
        ShowTimedMessageNoPump(u"Continuous Play OFF");
    } else if (gs.playerSide >= 1 && gs.playerSide <= 2) {
        uint8_t& on = gs.groundSupportOn[gs.playerSide];
        on = on ? 0 : 1;
        RefreshMapAndBar();
    }
}

void KeyY(bool shift) {
    if (shift) {
        ReactivateSelectedUnits();
    } else {
        gPrefs.words[kPrefUnitValuesDisplay] =
            NextUnitValuesDisplay(gPrefs.words[kPrefUnitValuesDisplay], gMapGeometry.zoom);
        RefreshMapAndBar();
    }
}

void KeyZ(bool shift) {
    if (shift)
        NextCommandLinks();
    else
        FlipPref(kPrefUnitCounterInfo);
}

struct LetterKey_s {
    char letter;
    void (*run)(bool shift);
};
constexpr LetterKey_s kLetterKeys[] = {
    {'a', KeyA}, {'b', KeyB}, {'c', KeyC}, {'d', KeyD}, {'e', KeyE}, {'f', KeyF}, {'g', KeyG},
    {'h', KeyH}, {'i', KeyI}, {'j', KeyJ}, {'k', KeyK}, {'l', KeyL}, {'m', KeyM}, {'n', KeyN},
    {'o', KeyO}, {'p', KeyP}, {'q', KeyQ}, {'r', KeyR}, {'s', KeyS}, {'t', KeyT}, {'u', KeyU},
    {'v', KeyV}, {'w', KeyW}, {'x', KeyX}, {'y', KeyY}, {'z', KeyZ},
};

// OnLetter finds a letter's row by its place: every letter has one, in order.
constexpr bool LetterRowsInOrder() {
    if (std::size(kLetterKeys) != 26) return false;
    for (int i = 0; i < 26; ++i)
        if (kLetterKeys[i].letter != char('a' + i)) return false;
    return true;
}
static_assert(LetterRowsInOrder());

void OnLetter(char c, bool shift) {
    if (c < 'a' || c > 'z') return;
    kLetterKeys[c - 'a'].run(shift);
}

void OnDigit(int digit) {
    GameState_s& gs = gGameState;
    if (EngCtrlDown()) {
        gs.mapDisplay_341472 = HighlightAfterCtrlDigit(gs.mapDisplay_341472, digit);
        RefreshMapAndBar();
        return;
    }
    // The editor's table modes take the digit as the slot to fill.
    if (Editor() && (gUiEditorAiSlot > 0 || gUiEditorVictoryCities)) {
        gUiEditorSlotIndex = digit;
        RefreshMapAndBar();
        return;
    }
    const int level = MessageLevelOfDigit(digit);
    if (level < 0) return;
    gPrefs.words[kPrefMessageLevel] = level;
    ShowTimedMessageNoPump(u"Message Level: %d", level);
    if (digit != 0) return;
    // No more messages: the combat screen goes at once.
    if (EngWindowPriorityByKey(kCombatScreenId) > 0) CloseCombatScreenByKey();
    if (ScreenWindowShown(kScreenMap) && CurrentDisplay() == kScreenMap) {
        gUiSelectedUnit = 0;
        CloseMapPanel();
        RefreshMapAndBar();
    }
}

void OnStep(bool forwards) {
    if (!gUiGameKeysEnabled) return;
    if (gGameState.mapMode == kMapModeBattleSites) {
        if (!ScreenWindowShown(kScreenMap)) return;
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
    if (!gUiMapScreenActive && CurrentDisplay() != kCombatScreenId) return;
    GameState_s& gs = gGameState;
    // The editor's script modes go back to the scripts screen.
    if (Editor() && (gs.mapMode == kMapModeScriptTarget || gs.mapMode == kMapModeScriptEditing)) {
        OpenInfoScreenFromKey('b', u"Scripts screen");
        gs.mapMode = kMapModeNormal;
        // The planners' marks (the route hexes among them) shown in these
        // modes go with them.
        std::fill(std::begin(gAiHexMarks), std::end(gAiHexMarks), int16_t{0});
        return;
    }
    // An air mission being set up is dropped.
    if (IsAirMode(gs.mapMode) && gCancelAirMissionHook != nullptr) gCancelAirMissionHook();
    PumpWhileProcessing();
    // Nothing chosen survives: the air transport and mission, the editor's
    // table modes, the city shown, the selected hex, the planned move path
    // and the selection.
    gUiAirTransportUnit = 0;
    gUiAirMissionState = 0;
    gUiEditorVictoryCities = 0;
    gUiEditorSlotIndex = 0;
    gUiEditorAiSlot = 0;
    gUiEditorAiObjectives = 0;
    gUiSelectedCity = 0;
    gUiSelHexX = gUiSelHexY = 0;
    std::fill(std::begin(gs.movePath), std::end(gs.movePath), HexXY_s{});
    gs.movePathLen = 0;
    gCombatScreenOpen = 0;
    gs.selection = UnitList_s{};
    // A battle under review closes with its statistics.
    if (gUiCombatReview) CloseCombatScreenByKey();
    gs.mapMode = kMapModeNormal;
    const char current = CurrentDisplay();
    if (current == kScreenMap) {
        gUiSelectedUnit = 0;
        CloseMapPanel();
    } else {
        CloseCurrentDisplay();
        if (current == kScreenSupplyDetail) gUiSelectedUnit = 0;
    }
    gUiInfoScreenUp = 0;
    EngGuiOpenScreen(&gGuiData, kScreenCommandBar, nullptr, 0, -1, -1, -1, -1);
    EngGuiOpenScreen(&gGuiData, kScreenMap, nullptr, 0, -1, -1, -1, -1);
    gUiHoverEnabled = 1;
    // No combat message waits, and a timed message being shown ends with the
    // display it was shown over.
    gCombatMessageLevel = 0;
    gMessageDeadline = 0;
    ClampMapView(0, 0);
    gUiMapDirty = 1;
    RefreshMapAndBar();
    EngRedrawAll(1, true);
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
    // open. The view keys ('+', '=', '-' and the arrows) are the map window's
    // own (AddMapViewKeys), below any box.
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
        Add(kHotKeyFirstLetter + (c - 'a'), c);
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
        if (!ScreenWindowShown(kScreenMap)) return;
        if (id == kHotKeyZoomIn)
            ZoomIn();
        else
            ZoomOut();
        RefreshMapAndBar();
    } else if (id == kHotKeySemicolon) {
        AskFortLevel();
    } else if (id == kHotKeySlash) {
        if (gDebugMode) {
            RunAiDebugOperations();
            RefreshMapAndBar();
        }
    } else if (id >= kHotKeyFirstArrow && id < kHotKeyFirstArrow + 4) {
        static constexpr int kSteps[4][2] = {{0, -1}, {0, 1}, {1, 0}, {-1, 0}};
        const int k = id - kHotKeyFirstArrow;
        ScrollMapByKey(kSteps[k][0], kSteps[k][1]);
    } else if (id == kHotKeyBackquote) {
        NextCommandLinks();
    } else if (id >= kHotKeyFirstF && id < kHotKeyFirstF + 12) {
        if (!gUiGameKeysEnabled || !ScreenWindowShown(kScreenMap)) return;
        static constexpr int kModes[11] = {0, 4, 10, 9, 5, 3, 1, 2, 7, 6, 8};
        const int f = id - kHotKeyFirstF;
        if (f == 11)
            AskEndTurn();
        else if (!TurnBeingProcessed())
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
        // The side to move's units by their nations, as the hex list shows
        // them (a unit's side is set from its nation on the way).
        if (ListUnitsInHex(x, y, UnitListFilter::kSideToMove, &found) <= 0) continue;
        for (int i = 0; i < found.count && i < kUnitListMax; ++i)
            found.flags[i] = 1;
        found.x = x;
        found.y = y;
        gs.selection = found;
        // The air selection keeps its groups; only its hex goes.
        gs.airSelection.x = 0;
        gs.airSelection.y = 0;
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

bool ClaimHexForSide(int x, int y, int side) {
    if (side < 1 || side > 2 || !IsHexInTable(x, y) || GetHexTerrain(x, y) <= 0 || IsWaterHex(x, y))
        return false;
    HexControl_s& control = HexControlAt(x, y);
    control.startOwner = uint8_t(side);
    control.owner = uint8_t(side);
    const int location = GetLocationAtHex(x, y);
    if (location > 0) CityAt(location).player = int16_t(side);
    Hex_s& hex = HexAt(x, y);
    uint8_t& own = side == 1 ? hex.railAxis : hex.railSoviet;
    uint8_t& other = side == 1 ? hex.railSoviet : hex.railAxis;
    own = uint8_t(own | other);
    other = 0;
    return true;
}

int ClaimHexRowForSide(int x, int y, int side) {
    if (side < 1 || side > 2) return 0;
    const int step = side == 1 ? -1 : 1;
    const int edge = side == 1 ? kRulesMapMinX : kRulesMapMaxX;
    int claimed = 0;
    for (int cx = std::clamp(x, kRulesMapMinX, kRulesMapMaxX); step < 0 ? cx >= edge : cx <= edge; cx += step)
        claimed += ClaimHexForSide(cx, y, side) ? 1 : 0;
    return claimed;
}

int EditorFortPoints(int level) {
    if (level < 0 || level > kEditorFortLevelMax) return -1;
    return level * 50 + (level > 0 ? 5 : 0);
}

int HighlightAfterCtrlDigit(int current, int digit) {
    if (digit < 0 || digit > 9) return current;
    const int category = digit == 0 ? 10 : digit;
    return current == category ? 0 : category;
}
