/*
 * Builds the command bar under the map from constant button tables and carries out what its
 * buttons ask for. BuildMapCommandBar lays the bar out anew from the game state and the gUi flags,
 * so a handler changes a flag or a mode and then calls RefreshMapAndBar or RefreshBar instead of
 * touching a button. Handlers that need a separate screen go through OpenInfoScreenFromBar or a
 * hook, and a missing one ends in a short notice. Ending the turn and leaving the scenario only
 * set turnState, which the turn flow acts on. InstallCommandBar links the bar into the turn flow's
 * screen hook.
 */
#include "shell/map/command_bar_screen.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "ai/values/force_values.h"
#include "ai/front/ai_progress.h"
#include "engine/media/draw.h"
#include "forces/command/hq_changes.h"
#include "shell/art/art_loading.h"
#include "shell/map/paint/counter_art.h"
#include "engine/gui/event_wait.h"
#include "engine/gui/input.h"
#include "engine/media/fonts.h"
#include "engine/media/image_table.h"
#include "engine/gui/screen_api.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/screens.h"
#include "engine/media/shapes.h"
#include "engine/text/text_conv.h"
#include "engine/media/window_device.h"
#include "engine/gui/windows.h"
#include "ground/control/naval_control.h"
#include "ground/move/move_execution.h"
#include "shell/main_loop.h"
#include "shell/map/build_up_order.h"
#include "shell/map/fort_build_order.h"
#include "shell/map/hint_cache.h"
#include "shell/map/map_click.h"
#include "shell/map/paint/map_paint_state.h"
#include "shell/map/map_screen.h"
#include "shell/map/map_air_click.h"
#include "shell/map/map_view.h"
#include "shell/map/paint/overlays.h"
#include "shell/map/panel_flags.h"
#include "shell/menus/main_menu_screen.h"
#include "shell/screen_registry.h"
#include "shell/shell_hooks.h"
#include "shell/status_box.h"
#include "shell/yes_no_box.h"
#include "state/game/save_load.h"
#include "state/hooks/query_hooks.h"
#include "state/hooks/start_hooks.h"
#include "state/hooks/ui_hooks.h"
#include "state/messages/game_logs.h"
#include "state/records/random_streams.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_lists.h"
#include "state/queries/weather_zone.h"
#include "state/game/clear_scenario.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "state/settings/game_options.h"
#include "state/settings/preferences.h"
#include "turn/flow/turn_screens.h"
#include "turn/flow/victory.h"
#include "turn/logistics/logistics_phase.h"
#include "turn/partisans/partisans.h"
#include "turn/supply/location_upkeep.h"
#include "turn/weather/weather.h"

// The chosen tab, 0 to kCommandBarTabs - 1. OnTab and the turn flow's page action both clamp
// before they store it.
int32_t gUiBarTab = 0;
// While this is set, AddModeRow can offer the undo button. OnUndo clears it, so one move can be
// taken back and the button then goes.
uint8_t gUiUndoAvailable = 0;
uint8_t gUiAutoMissionsRunning = 0;
int32_t gUiProdNation = 1;

namespace {

// Twelve mode buttons from x = 7 in steps of 48 put the last one at 535, which leaves room before
// the Shift button at 613.
constexpr int kButtonStep = 48;
constexpr int kFirstButtonX = 7;
constexpr int kTabWidth = 164;
// How far apart the pictures of the two sides lie: 40 image numbers for a tab, 400 for a button.
constexpr int kTabImageStep = 40, kButtonImageStep = 400;
// The lit picture of a button or tab has a number two above its plain one.
constexpr int kActiveImage = 2;
constexpr uint32_t kTabCaption = 0xFFBBBBBB, kChosenTabCaption = 0xFFFFFFFF;
constexpr uint32_t kPoolRed = 0xFFBB3333, kPoolYellow = 0xFFBBBB33, kIceNumber = 0xFF555588;
constexpr int kIceArtFirst = 29010;
constexpr int kPortIcon = 25098, kVictoryIcon = 25099;
// With no hex selected the bar tells the ground of this hex.
constexpr int kWeatherHexX = 70, kWeatherHexY = 70;
// The highlighted category's symbol is the panels' counter art.
constexpr int kSymbolArtSize = 6;
constexpr int kShiftOffImage = 24795, kShiftOnImage = 24797;
// The order in which CenterOnTopHq looks for a headquarters.
constexpr int kHqLevels[] = {1, 2, 3, 4};
constexpr int kNotBuiltX = 300, kNotBuiltY = 140;

// A side other than 1 or 2 counts as 1, because the result goes into image numbers and indexes
// per-side arrays.
int BarSide() {
    const int s = gGameState.playerSide;
    return s >= 1 && s <= 2 ? s : 1;
}

// For changes that show on the bar alone: the map window is not rebuilt. The dirty mark makes the
// main loop draw on its next pass.
void RefreshBar() {
    EngRefreshWindow(kScreenCommandBar, true);
    gUiMapDirty = 1;
}

void OnTab(int id) {
    if (TurnBeingProcessed()) return;
    // The tab buttons have consecutive ids starting at kBarTabMap, so the difference is the tab
    // number.
    gUiBarTab = std::clamp(id - kBarTabMap, 0, kCommandBarTabs - 1);
    RefreshMapAndBar();
}

void OnToggleUnits(int) {
    if (TurnBeingProcessed()) return;
    ToggleUnitsShown();
}

void OnZoomIn(int) {
    if (TurnBeingProcessed()) return;
    ZoomIn();
    RefreshMapAndBar();
}

void OnZoomOut(int) {
    if (TurnBeingProcessed()) return;
    ZoomOut();
    RefreshMapAndBar();
}

void OnEnemyHexes(int) {
    if (!TurnBeingProcessed()) ToggleEnemyHexes();
}

void OnForts(int) {
    if (!TurnBeingProcessed()) FlipAndRefresh(gUiShowForts);
}
void OnRailInfo(int) {
    if (!TurnBeingProcessed()) ToggleRailInfo();
}
void OnUnitModes(int) {
    if (!TurnBeingProcessed()) FlipAndRefresh(gUiShowUnitModes);
}
void OnSupplyStates(int) {
    if (!TurnBeingProcessed()) FlipAndRefresh(gUiShowSupplyStates);
}
void OnFactories(int) {
    if (!TurnBeingProcessed()) FlipAndRefresh(gUiShowFactories);
}
void OnWeatherZones(int) {
    if (TurnBeingProcessed() || gEditorMode) return;
    FlipAndRefresh(gUiShowWeatherZones);
}
void OnVictoryCities(int) {
    if (TurnBeingProcessed()) return;
    gUiEditorVictoryCities = gUiEditorVictoryCities ? 0 : 1;
    // The AI objectives display is switched off whichever way the victory locations were flipped.
    gUiEditorAiObjectives = 0;
    RefreshMapAndBar();
}

void OnBuildUp(int) {
    if (!TurnBeingProcessed()) BuildUpOrBreakDown();
}
void OnFortified(int) {
    if (!TurnBeingProcessed()) BuildFortifiedUnitHere();
}
void OnBuildNewUnit(int) {
    if (TurnBeingProcessed()) return;
    // The hook stays null until the part that builds units installs itself; until then the player
    // gets a notice instead of a dead button.
    if (gStartBuildNewUnitHook != nullptr)
        gStartBuildNewUnitHook();
    else
        CommandNotBuiltYet(u"Building new units");
}
void OnAutoAssign(int) {
    if (!gEditorMode) AutoAssignSelectedUnits();
}

void OnOrderOfBattle(int) {
    if (TurnBeingProcessed()) return;
    if (gOpenObDisplayHook != nullptr)
        gOpenObDisplayHook();
    else
        CommandNotBuiltYet(u"Order of Battle screen");
}
void OnLosses(int) {
    if (!TurnBeingProcessed()) OpenLossScreen();
}
void OnProduction(int) {
    if (TurnBeingProcessed()) return;
    // Set before the screen opens, so that production starts on all areas and not on the nation
    // looked at last.
    gUiProdNation = kProdAllAreas;
    OpenInfoScreenFromBar('E', u"Production screen");
}
void OnVictory(int) {
    if (!TurnBeingProcessed()) OpenInfoScreenFromBar('S', u"Victory screen");
}
void OnWeatherScreen(int) {
    if (!TurnBeingProcessed()) OpenInfoScreenFromBar('X', u"Weather screen");
}
void OnAirDoctrine(int) {
    if (!TurnBeingProcessed()) OpenInfoScreenFromBar('G', u"Air Doctrine screen");
}
void OnReinforcements(int) {
    if (!TurnBeingProcessed()) OpenInfoScreenFromBar('T', u"Reinforcement/Withdrawal schedule");
}
void OnCommandersReport(int) {
    if (!TurnBeingProcessed()) OpenCommandersReport();
}
void OnEventLog(int) {
    if (!TurnBeingProcessed()) OpenInfoScreenFromBar('a', u"Event Log");
}

void OnQuit(int) {
    if (TurnBeingProcessed()) return;
    // Once the game has ended, quitting leads to the final result without the exit question. The
    // editor is excepted, since a scenario being edited may well meet the end conditions.
    if (CheckGameEnd() && !gEditorMode) {
        if (gOpenFinalResultHook != nullptr) gOpenFinalResultHook();
        return;
    }
    AskExitScenario();
}
void OnBarPreferences(int) {
    if (!TurnBeingProcessed()) OpenInfoScreenFromBar('L', u"Preferences screen", true);
}
void OnBarGameOptions(int) {
    if (!TurnBeingProcessed()) OpenInfoScreenFromBar('M', u"Game Options screen", true);
}
void OnSave(int) {
    if (!TurnBeingProcessed()) SaveFromBar();
}
void OnHotKeyList(int) {
    if (!TurnBeingProcessed()) OpenInfoScreenFromBar('Y', u"Hotkey list");
}

void OnModeButton(int id) {
    if (TurnBeingProcessed()) return;
    const int mode = CommandBarModeOf(id);
    // CommandBarModeOf answers -1 for an id that is no mode button, and such an id must not reach
    // the map mode.
    if (mode >= 0) SetMapModeFromBar(mode);
}
void OnEndTurn(int) {
    // There is no check for a turn in progress here because AskEndTurn makes it first.
    AskEndTurn();
}
void OnShiftToggle(int) {
    if (!TurnBeingProcessed()) ToggleShiftLock();
}
void OnUndo(int) {
    if (TurnBeingProcessed()) return;
    UndoLastMove();
    // Cleared before the refresh, so that the rebuilt bar no longer has the button.
    gUiUndoAvailable = 0;
    RefreshMapAndBar();
}
void OnAutoMissions(int) {
    if (!TurnBeingProcessed()) FlyAutoMissions();
}
void OnNight(int) {
    if (!TurnBeingProcessed()) SetNightMissions();
}
void OnDay(int) {
    if (!TurnBeingProcessed()) SetDayMissions();
}
void OnSoftFactor(int) {
    if (!TurnBeingProcessed()) CycleSoftFactor();
}
// The order here is the order on screen, left to right. Image numbers are given without the side:
// ButtonImage adds 400 or 800. For the display toggles the number is that of the lit picture, and
// the unlit one lies two below; for the units button it is the plain picture, and the lit one lies
// two above.
constexpr CommandBarButton_s kMapTab[] = {
    {kBarToggleUnits, 24860, u"Toggle units on map {t}", OnToggleUnits},
    {kBarZoomIn, 24880, u"Zoom map in {+}", OnZoomIn},
    {kBarZoomOut, 24885, u"Zoom map out {-}", OnZoomOut},
    {kBarEnemyHexes, 24867, u"Toggle enemy hexes on/off {e}", OnEnemyHexes},
    {kBarForts, 24872, u"Toggle fort levels on/off {f}", OnForts},
    {kBarRailInfo, 24877, u"Toggle rail damage info on/off {r}", OnRailInfo},
    {kBarUnitModes, 24892, u"Toggle unit modes on/off {shift-r}", OnUnitModes},
    {kBarSupplyStates, 24897,
     u"Toggle units isolated, far from railhead, receiving beachhead supply {shift-o}", OnSupplyStates},
    {kBarFactories, 24902, u"Toggle factory location on/off {shift-l}", OnFactories},
    {kBarBuildUp, 24905, u"Build-up/breakdown units {b}", OnBuildUp},
    {kBarFortified, 24910, u"Create fortified unit in selected hex {shift-f}", OnFortified},
    {kBarBuildNewUnit, 24930, u"Build new unit {shift-b}", OnBuildNewUnit},
    {kBarAutoAssign, 24915, u"Auto assign unit(s) to nearest applicable HQ {g}", OnAutoAssign},
    {kBarWeatherZones, 24825, u"Toggle weather zones on/off {shift-w}", OnWeatherZones},
    {kBarVictoryCities, 24935, u"Toggle victory locations on/off {shift-v}", OnVictoryCities},
};
constexpr CommandBarButton_s kInfoTab[] = {
    {kBarOrderOfBattle, 24805, u"Show Order of Battle screen {o}", OnOrderOfBattle},
    {kBarLosses, 24815, u"Show Losses screen {l}", OnLosses},
    {kBarProduction, 24810, u"Show Production screen {p}", OnProduction},
    {kBarVictory, 24820, u"Show Victory screen {v}", OnVictory},
    {kBarWeatherScreen, 24920, u"Show Weather screen {w}.", OnWeatherScreen},
    {kBarAirDoctrine, 24830, u"Show Air Doctrine screen {d}", OnAirDoctrine},
    {kBarReinforcements, 24790, u"Show Reinforcement/Withdrawal schedule {i}", OnReinforcements},
    {kBarCommandersReport, 24925, u"Show Commander's Report screen {c}", OnCommandersReport},
    {kBarEventLog, 24940, u"Show Event Log {shift-e}", OnEventLog},
};
constexpr CommandBarButton_s kAdminTab[] = {
    {kBarQuit, 24855, u"Quit and exit to main menu {shift-q}", OnQuit},
    {kBarPreferences, 24840, u"Show Preferences screen {shift-p}", OnBarPreferences},
    {kBarGameOptions, 24845, u"Show Game Options screen {shift-g}", OnBarGameOptions},
    {kBarSave, 24835, u"Show Save Game screen {shift-s}", OnSave},
    {kBarHotKeyList, 24850, u"Show Hotkey list {shift-h}", OnHotKeyList},
};
// These rows list the plain picture; ButtonImage adds two for the mode in force. The order follows
// the function keys and not the mode numbers, which come from CommandBarModeOf.
constexpr CommandBarButton_s kModeRow[] = {
    {kBarMoveMode, 24700, u"Move mode {F1}", OnModeButton},
    {kBarRailMode, 24705, u"Rail mode {F2}", OnModeButton},
    {kBarNavalMode, 24710, u"Naval transport mode {F3}", OnModeButton},
    {kBarAmphibiousMode, 24715, u"Amphibious transport mode {F4}", OnModeButton},
    {kBarReconMode, 24720, u"Air recon mode {F5}", OnModeButton},
    {kBarBombUnitMode, 24725, u"Bomb unit mode {F6}", OnModeButton},
    {kBarBombAirfieldMode, 24730, u"Bomb airfield mode {F7}", OnModeButton},
    {kBarBombCityMode, 24735, u"Bomb city mode {F8}", OnModeButton},
    {kBarAirTransportMode, 24740, u"Air transport mode {F9}", OnModeButton},
    {kBarTransferMode, 24745, u"Air transfer mode {F10}", OnModeButton},
    {kBarBattleSitesMode, 24750, u"Show battle sites {F11}", OnModeButton},
    {kBarEndTurn, 24755, u"End this turn {F12}", OnEndTurn},
};
// Keeps the declared number of mode buttons in step with the table: adding a row without changing
// the constant stops the build.
static_assert(std::size(kModeRow) == kCommandBarModeButtons);

constexpr const char16_t* kTabCaptions[kCommandBarTabs] = {u"MAP INFORMATION", u"INFO SCREENS",
                                                           u"ADMINISTRATION"};
// Plain pictures without the side. The chosen map tab for side 2 is 24970 + 80 + 2 = 25052.
constexpr int kTabImages[kCommandBarTabs] = {24970, 24976, 24982};
// Indexed by map mode, so the order must match the numbers CommandBarModeOf gives: airfield
// bombing is mode 1 and stands second, rail is mode 4 and stands fifth.
constexpr const char16_t* kModeNames[] = {
    u"MOVE",         u"BOMB AIRFIELD", u"BOMB CITY",    u"BOMB UNIT",  u"TRANSPORT", u"AIR RECON",
    u"AIR TRANSFER", u"AIR TRANSPORT", u"SHOW BATTLES", u"AMPHIBIOUS", u"NAVAL MOVE"};
constexpr const char16_t* kSoftFactorNames[] = {u"None",     u"Morale", u"Experience",
                                                u"Supplies", u"Fuel",   u"Units Attached"};
// Picture for each setting of kSoftFactorNames, as the art is in another order: setting 0, None,
// uses picture 4 and setting 1, Morale, uses picture 0.
constexpr int kSoftFactorArt[] = {4, 0, 1, 2, 3, 5};

// Whether a display toggle of the map tab is on (its image is the "on" one).
bool ToggleOn(int id) {
    // A new display toggle needs a case here, or its button stays lit whatever its flag says.
    switch (id) {
    case kBarEnemyHexes:
        return gUiShowEnemyHexes;
    case kBarForts:
        return gUiShowForts;
    case kBarRailInfo:
        return gUiShowRailInfo;
    case kBarUnitModes:
        return gUiShowUnitModes;
    case kBarSupplyStates:
        return gUiShowSupplyStates;
    case kBarFactories:
        return gUiShowFactories;
    case kBarWeatherZones:
        return gUiShowWeatherZones;
    case kBarVictoryCities:
        return gUiEditorVictoryCities;
    default:
        return true; // not a toggle: the image given
    }
}

// Works out the picture from the table's number, the state and the side. With forts shown, side 1
// gets 24872 + 400 = 25272, and with forts hidden 25270. The move button in move mode gives side 2
// the picture 24700 + 2 + 800 = 25502.
int ButtonImage(const CommandBarButton_s& b) {
    int base = b.imageBase;
    // This button works the other way round from the toggles: it is lit while units are hidden,
    // and its table number is the plain picture.
    if (b.id == kBarToggleUnits && gUiHideUnits) base += kActiveImage;
    if (!ToggleOn(b.id)) base -= kActiveImage;
    const int mode = CommandBarModeOf(b.id);
    // The test for 0 or more keeps the -1 of ordinary buttons out of the comparison with the map
    // mode.
    if (mode >= 0 && mode == gGameState.mapMode) base += kActiveImage;
    return base + kButtonImageStep * BarSide();
}

void AddBarButton(const CommandBarButton_s& b, int x, int y) {
    EngAddImageButton(ButtonImage(b), b.id, b.action, x, y, 0, 0, false);
    // The tip is passed as an argument and never as the format, so a percent sign in a tip would
    // do no harm.
    EngSetToolTip(b.id, u"%s", b.tip);
    // The hint cache keeps the tip with the button's key for the tool tip
    // (GetButtonTooltip); the end of the turn empties it.
    SetButtonTooltip(kScreenCommandBar, b.id, u"%s", b.tip);
}

void AddTabs() {
    // Chosen before the loop, so that the captions are measured and added in the same font.
    EngSelectFont(2, true);
    for (int t = 0; t < kCommandBarTabs; ++t) {
        const bool chosen = t == gUiBarTab;
        const int x = kTabWidth * t;
        const int image = kTabImages[t] + kTabImageStep * BarSide() + (chosen ? kActiveImage : 0);
        EngAddImageButton(image, kBarTabMap + t, OnTab, x, 0, x + kTabWidth, 34, false);
        static constexpr const char16_t* kTips[] = {u"Show map status buttons.", u"Show info screen buttons.",
                                                    u"Show admin buttons."};
        EngSetToolTip(kBarTabMap + t, u"%s", kTips[t]);
        const int w = EngTextWidth(kTabCaptions[t], -1);
        // Centres the caption in its tab: one 100 pixels wide in the second tab starts at 164 +
        // (164 - 100) / 2 = 196.
        EngAddFixedText(x + (kTabWidth - w) / 2, 11, u"%s", kTabCaptions[t]);
        // The colour goes to the text added just before, so this call has to follow it.
        EngSetListTextColour(chosen ? kChosenTabCaption : kTabCaption);
    }
}

void AddTabButtons() {
    int count = 0;
    const CommandBarButton_s* row = CommandBarTabButtons(gUiBarTab, &count);
    int x = kFirstButtonX;
    for (int i = 0; i < count; ++i) {
        const CommandBarButton_s& b = row[i];
        // The editor has no auto-assign or weather-zone button.
        if (gEditorMode && (b.id == kBarAutoAssign || b.id == kBarWeatherZones)) continue;
        AddBarButton(b, x, 40);
        // Has to come after AddBarButton, which has just set the usual tip. The condition is the
        // one OnQuit uses, so that the tip names the screen the click will really open.
        if (b.id == kBarQuit && CheckGameEnd() && !gEditorMode)
            EngSetToolTip(b.id, u"Quit and exit to end game screen {shift-q}");
        // Reached only for a button that was added, so the ones left out in the editor leave no
        // gap in the row.
        x += kButtonStep;
    }
}

void AddBackground(int W) {
    const int side = BarSide();
    // The strip is repeated every 320 pixels and the last piece is cut at the screen edge: at a
    // width of 1024 the pieces start at 0, 320, 640 and 960, and the last is 64 wide.
    for (int x = 0; x < W; x += 320)
        EngAddImageElementById(25002 + side, x, 0, std::min(x + 320, W), 34);
    // Added after the strip so that they lie over it: a piece left of the right-hand block, then
    // the block itself, which is as high as the whole bar.
    EngAddImageElementById(25002 + side, W - 540, 0, W - 221, 34);
    EngAddImageElementById(25000 + side, W - 220, 0, W, 135);
}

// The right-hand block is 220 pixels wide: its texts are in font 2, which
// fits the date beside the turn and the vehicle pool on one line.
constexpr int kBlockFont = 2;

void AddDateTurnAdmin(int W) {
    const GameState_s& gs = gGameState;
    EngSelectFont(kBlockFont, true);
    // Month and day are padded to two digits, so a fifth of June reads 06-05 and the text keeps
    // nearly the same width beside the turn number.
    EngAddFixedText(W - 200, 12, u"%d-%2.2d-%2.2d", int(gs.year), int(gs.month), int(gs.day));
    EngAddFixedText(W - 110, 12, u"Turn: %d", int(gs.turn));
    if (gs.mapMode != kMapModeTurnProcessing && !TurnBeingProcessed())
        EngAddFixedText(W - 200, 89, u"%d", int(gs.adminPoints[BarSide()]));
}

void AddLocation(int W) {
    const GameState_s& gs = gGameState;
    if (gUiSelHexX <= 0 || TurnBeingProcessed()) return;
    const int location = GetLocationAtHex(gUiSelHexX, gUiSelHexY);
    // A hex may hold a location that is no city, and CityAt must not be asked for one.
    if (location <= 0 || !IsCityId(location)) return;
    const City_s& c = CityAt(location);
    // The name is a fixed array that may be filled to its last character without an ending zero;
    // strnlen stops at the array's size.
    const std::u16string name = EngWiden(std::string(c.name, strnlen(c.name, sizeof c.name)));
    const bool fog = gs.options.words[BarSide()][kOptFogOfWar] != 0;
    const int partisans = GetCityPartisanValue(location);
    EngSelectFont(kBlockFont, true);
    // A negative value means there is no percentage to show. With fog of war on, the value of a
    // city held by the other side is kept from the player, and only the name appears.
    if (partisans >= 0 && (c.player == gs.playerSide || !fog))
        EngAddFixedTextButton(kBarLocationBase + location, OpenCityFromBar, W - 200, 36, u"%s   (%d%%)", name,
                              partisans);
    else
        EngAddFixedTextButton(kBarLocationBase + location, OpenCityFromBar, W - 200, 36, u"%s", name);
    if (c.portValue > 0) EngAddImageElementById(kPortIcon, W - 70, 36, W - 54, 52);
    // Only the list of the side being played counts, so the same city can have the icon for one
    // side and not for the other. Slot 0 is a valid find, hence the test for 0 or more.
    if (FindVictoryCitySlot(location, BarSide()) >= 0)
        EngAddImageElementById(kVictoryIcon, W - 90, 36, W - 74, 52);
}

void AddWeather(int W) {
    if (TurnBeingProcessed()) return;
    const bool selected = gUiSelHexX > 0;
    const int x = selected ? gUiSelHexX : kWeatherHexX, y = selected ? gUiSelHexY : kWeatherHexY;
    const int zone = GetWeatherZone(x, y);
    // The zone indexes iceLevel below, so a value outside the four zones ends here.
    if (zone < 0 || zone >= 4) return;
    if (selected) {
        const int level = gGameState.iceLevel[zone];
        EngAddImageElementById(kIceArtFirst + IceLevelIconIndex(level), W - 90, 88, W - 42, 108);
        // Shifts the number over its icon: levels up to 4 start at W - 69, 5 to 9 at W - 67, and
        // 10 and above at W - 71, where the second digit needs room.
        const int d = level <= 4 ? 0 : level <= 9 ? 2 : -2;
        EngAddFixedText(W - 69 + d, 89, u"%d", level);
        EngSetListTextColour(kIceNumber);
    }
    // A condition outside Clear..Blizzard (a damaged save) has no picture.
    const int condition = GetHexGroundCondition(x, y);
    if (condition >= 0 && condition < int(std::size(gUiWeatherInfoArt)))
        EngAddImageElement(gUiWeatherInfoArt[condition], W - 150, 87, W - 102, 107);
}

void AddPoolOrRail(int W) {
    const GameState_s& gs = gGameState;
    if (TurnBeingProcessed() || gs.mapMode == kMapModeTurnProcessing) return;
    EngSelectFont(kBlockFont, true);
    // In rail mode the rail capacity takes the place of the vehicle pool, as both are written at
    // the same spot.
    if (gs.mapMode == kMapModeRailMove) {
        // A capacity driven below zero is shown as 0; the stored value is left alone.
        EngAddFixedText(W - 200, 62, u"Rail Cap: %d", std::max(0, int(gs.railCapacity)));
        return;
    }
    const int side = BarSide();
    // Adding nothing is a way to read the pool's present total.
    const int pool = AddPoolVehicles(side, 0);
    const int need = gs.vehicleNeed[side];
    // The pool is shown as its whole thousands plus one, the need as whole thousands only: 12,500
    // against 50,000 reads 13K (50K).
    EngAddFixedText(W - 200, 62, u"Vehicle Pool: %dK (%dK)", pool / 1000 + 1, need / 1000);
    // Below a quarter or a third of the need, compared without rounding.
    const int64_t p = pool, n = need;
    // With a need of 50,000 the text is red up to 12,499, yellow from 12,500 to 16,666 and
    // uncoloured from 16,667. The 64-bit copies keep the products from overflowing.
    if (p * 4 < n)
        EngSetListTextColour(kPoolRed);
    else if (p * 3 < n)
        EngSetListTextColour(kPoolYellow);
}

void AddModeRow() {
    const GameState_s& gs = gGameState;
    EngSelectFont(2, true);
    // In the editor and after the end of the game there is no mode to choose and no turn to end,
    // so the row stays empty. The Shift button is added in either case.
    if (!gEditorMode && !CheckGameEnd()) {
        int x = kFirstButtonX;
        for (const CommandBarButton_s& b : kModeRow) {
            AddBarButton(b, x, 90);
            x += kButtonStep;
        }
    }
    // A held key and the lock look the same on the bar. gUiShiftShown is kept up to date by the
    // main loop, which rebuilds the bar when the key changes.
    const bool lock = gUiShiftLock || gUiShiftShown;
    EngAddImageButton((lock ? kShiftOnImage : kShiftOffImage) + kButtonImageStep * BarSide(), kBarShiftToggle,
                      OnShiftToggle, 613, 90, 0, 0, false);
    EngSetToolTip(kBarShiftToggle, u"%s", lock ? u"Toggle shift key off" : u"Toggle shift key on");
    const int mode = gs.mapMode;
    // Undo is offered in the move, rail, battle-sites and amphibious modes. Its place at x = 661
    // is also that of the night and day buttons, which belong to modes 1, 2, 3 and 7, so the two
    // never meet.
    if ((mode == 0 || mode == 4 || mode == 8 || mode == 9) && gUiUndoAvailable) {
        // The id is shared with the auto-missions button further down. The branches exclude each
        // other, so at most one button with this id is on the bar.
        EngAddImageButton(24800 + kButtonImageStep * BarSide(), kBarUndoOrAuto, OnUndo, 661, 90, 0, 0, false);
        EngSetToolTip(kBarUndoOrAuto, u"Undo last move {u}");
    } else if (IsAirMode(mode)) {
        EngAddImageButton(24785 + kButtonImageStep * BarSide(), kBarAirDoctrineMode, OnAirDoctrine, 709, 90,
                          0, 0, false);
        EngSetToolTip(kBarAirDoctrineMode, u"Show Air Doctrine Screen {d}");
        // Only airfield bombing and air recon can be handed to the computer from here.
        if (mode == 1 || mode == 5) {
            EngAddImageButton(24770 + kButtonImageStep * BarSide(), kBarUndoOrAuto, OnAutoMissions, 757, 90,
                              0, 0, false);
            EngSetToolTip(kBarUndoOrAuto, u"Activate AI to fly these missions {a}");
        }
    }
    // The button shows the state it would switch to: the night button by day and the day button by
    // night.
    if ((mode == 1 || mode == 2 || mode == 3 || mode == 7) && !TurnBeingProcessed()) {
        if (gs.nightMission == 0) {
            EngAddImageButton(24775 + kButtonImageStep * BarSide(), kBarNightMission, OnNight, 661, 90, 0, 0,
                              false);
            EngSetToolTip(kBarNightMission, u"Toggle night air mission on {n}");
        } else {
            EngAddImageButton(24780 + kButtonImageStep * BarSide(), kBarDayMission, OnDay, 661, 90, 0, 0,
                              false);
            EngSetToolTip(kBarDayMission, u"Toggle daylight air mission on {n}");
        }
    }
}

void AddSoftFactor(int W) {
    const int setting = gPrefs.words[kPrefUnitDisplay];
    // A negative setting leaves the button out, and CycleSoftFactor does not change such a setting
    // either.
    if (setting < 0) return;
    const int k = setting <= 5 ? kSoftFactorArt[setting] : 0;
    // Pictures are five numbers apart and the sides a hundred. Setting 0 uses picture 4, which for
    // side 1 gives 5 * (4 + 20 + 5582) = 28030.
    EngAddImageButton(5 * (k + 20 * BarSide() + 5582), kBarSoftFactor, OnSoftFactor, W - 270, 40, 0, 0,
                      false);
    EngSetToolTip(kBarSoftFactor, u"Set Soft Factor.~Current - %s  {s}", SoftFactorName(setting));
}

void AddStatusLine() {
    const GameState_s& gs = gGameState;
    // Tested before aiMoving: during processing the step lines take the whole status area, whoever
    // is playing.
    if (TurnBeingProcessed()) {
        EngSelectFont(5, true);
        EngAddFixedText(510, 12, u"%s",
                        IsSideComputerControlled(gs.playerSide) ? u"AI LOGISTICS" : u"LOGISTICS");
        // Three lines ten pixels apart: the smallest font keeps them apart.
        EngSelectFont(6, true);
        for (int i = 0; i < kStepTextLines; ++i)
            EngAddFixedText(620, 2 + 10 * i, u"%s", gStepText[i]);
        return;
    }
    EngSelectFont(1, true);
    if (gs.aiMoving) {
        // The pass and step of the computer's turn, and the force totals of
        // both sides in thousands.
        const AiUnitValue_s& totals = gAiUnitValues[0];
        EngAddFixedText(580, 8, u"AI : %d %d ::: %d vs %d", int(gs.aiPassCount), int(gs.aiProgressStep),
                        int(totals.attack / 1000), int(totals.defence / 1000));
        return;
    }
    EngAddFixedText(520, 8, u"%s", MapModeName(gs.mapMode));
    if (gs.mapMode == kMapModeNormal)
        EngAddFixedText(650, 8, u"%s", gs.groundSupportOn[BarSide()] ? u"GS-on" : u"GS-off");
    // A reference on purpose, since the branch below clears the base in the game state itself.
    UnitList_s& air = gGameState.airSelection;
    if (!IsAirMode(gs.mapMode) || air.x <= 0) return;
    // The base is checked again at each build of the bar, because its units may have left since it
    // was chosen.
    if (ListAirBaseUnitsInHex(air.x, air.y, gs.playerSide) > 0) {
        EngSelectFont(2, true);
        EngAddFixedText(690, 12, u"from %d,%d", int(air.x), int(air.y));
    } else {
        // The base has gone (moved, overrun): the mission starts from nowhere.
        air.x = air.y = 0;
        // The groups found earlier belonged to the lost base, so they are looked up again once it
        // has been cleared. Building the bar can thus change the game state.
        GameSvcFindMissionAirGroups();
    }
}

void AddHighlightedCategory(int W) {
    const int code = gGameState.mapDisplay_341472;
    if (code < 1 || code > 10) return;
    const int slot = gUiCounterArt[kSymbolArtSize][kCounterTypeFirst + CategorySymbolIndex(code)];
    // A slot of 0 or below means there is no picture to draw, and the symbol is left out.
    if (slot > 0) EngAddImageElement(slot, W - 260, 12, W - 236, 36);
}

// The turn flow's actions that the bar answers; the rest go on.
TurnScreenHook gTurnScreenBefore = nullptr;

// Stands in front of the hook that was installed before. Actions that return are finished here;
// those that break out of the switch also go to the earlier hook.
void CommandBarTurnScreen(TurnScreen_e action, int arg) {
    switch (action) {
    case TurnScreen_e::ShowStepLines:
        EngRefreshWindow(kScreenCommandBar, true);
        // Drawn at once and not merely marked, because the step has to be seen while the turn is
        // still being worked out, before the main loop gets its next pass.
        EngRedrawAll(0, true);
        return;
    case TurnScreen_e::SetCommandBarPage:
        // Stores the tab only; it shows at the next build of the bar.
        gUiBarTab = std::clamp(arg, 0, kCommandBarTabs - 1);
        return;
    case TurnScreen_e::RemoveHotKeyHints:
        RemoveHotKeyHints(0, 0);
        return;
    case TurnScreen_e::CenterOnTopHq:
        CenterOnTopHq(arg);
        return;
    case TurnScreen_e::OpenLossScreen:
        // A person's turn starts on the loss screen once there is one; no
        // notice that it is missing at every turn.
        if (const EngGuiInfo_s* loss = EngGuiFindScreen(&gGuiData, 'D');
            loss != nullptr && loss->onBuild != nullptr && loss->onBuild != BuildEmptyScreen &&
            !IsSideComputerControlled(gGameState.playerSide))
            OpenLossScreen();
        return;
    case TurnScreen_e::RebuildScreen:
    case TurnScreen_e::RebuildScreenTeardown:
        EngRefreshWindow(arg, true);
        gUiMapDirty = 1;
        // A rebuild does not end here: the earlier hook is told as well, after the window has been
        // refreshed.
        break;
    default:
        break;
    }
    if (gTurnScreenBefore != nullptr) gTurnScreenBefore(action, arg);
}

} // namespace

// Never answers null and sets the count in each case; a tab number other than 1 or 2 gives the map
// tab.
const CommandBarButton_s* CommandBarTabButtons(int tab, int* count) {
    switch (tab) {
    case 1:
        *count = int(std::size(kInfoTab));
        return kInfoTab;
    case 2:
        *count = int(std::size(kAdminTab));
        return kAdminTab;
    default:
        *count = int(std::size(kMapTab));
        return kMapTab;
    }
}

const CommandBarButton_s* CommandBarModeButtons(int* count) {
    *count = int(std::size(kModeRow));
    return kModeRow;
}

// Ties the buttons to the mode numbers that kModeNames, AddModeRow and SetMapModeFromBar also rely
// on. The numbers do not follow the buttons: the second button is mode 4 and the third is mode 10.
// A changed number has to be changed in all of these places.
int CommandBarModeOf(int id) {
    switch (id) {
    case kBarMoveMode:
        return 0;
    case kBarRailMode:
        return 4;
    case kBarNavalMode:
        return 10;
    case kBarAmphibiousMode:
        return 9;
    case kBarReconMode:
        return 5;
    case kBarBombUnitMode:
        return 3;
    case kBarBombAirfieldMode:
        return 1;
    case kBarBombCityMode:
        return 2;
    case kBarAirTransportMode:
        return 7;
    case kBarTransferMode:
        return 6;
    case kBarBattleSitesMode:
        return 8;
    default:
        return -1;
    }
}

const char16_t* MapModeName(int mode) {
    // An unknown mode gives an empty text and not null, so the result can be printed without a
    // check.
    return mode >= 0 && mode < int(std::size(kModeNames)) ? kModeNames[mode] : u"";
}

int FindVictoryCitySlot(int location, int side) {
    // Locations of 0 or below are turned away first, or they would match list entries that hold 0.
    if (location <= 0 || side < 1 || side > 2) return -1;
    // The two lists of ten stand one after the other: slot 3 of side 2 is entry 13.
    for (int slot = 0; slot < 10; ++slot)
        if (gGameState.vpLocations[(side - 1) * 10 + slot] == location) return slot;
    return -1;
}

int CategorySymbolIndex(int code) {
    // Codes start at 1, the table at 0: code 1 gives symbol 15 and code 3 gives symbol 0. Any
    // other code gives 20.
    static constexpr int kSymbols[] = {15, 14, 0, 5, 3, 12, 6, 13, 11, 16};
    return code >= 1 && code <= 10 ? kSymbols[code - 1] : 20;
}

int IceLevelIconIndex(int level) {
    // Four pictures for the whole range: none at 0 or below, then 1 to 2, 3 to 4, and 5 upwards.
    // Level 3 gives index 2.
    return level <= 0 ? 0 : level <= 2 ? 1 : level <= 4 ? 2 : 3;
}

const char16_t* SoftFactorName(int setting) {
    return setting >= 0 && setting < int(std::size(kSoftFactorNames)) ? kSoftFactorNames[setting] : u"";
}

// Called for each refresh of the bar's window, so whatever is shown must be derived from the state
// here; nothing is carried over from the build before.
void BuildMapCommandBar(int) {
    const int W = gScreenWidth;
    gUiMapScreenActive = 1;
    // The bar shows while a game is played on the map: the game's keys work.
    if (!gEditorMode) gUiGameKeysEnabled = 1;
    const int mode = gGameState.mapMode;
    if (mode == kMapModeScriptTarget || mode == kMapModeScriptEditing) {
        // The script modes show only their title; the current script
        // entry's unit and target come with the scripts screen.
        EngSelectFont(1, true);
        EngAddFixedText(100, 8, u"AI SCRIPT MODE");
        return;
    }
    // The background comes first so that the tabs, buttons and texts added after it lie on top.
    AddBackground(W);
    AddTabs();
    AddTabButtons();
    AddDateTurnAdmin(W);
    AddLocation(W);
    AddWeather(W);
    AddPoolOrRail(W);
    AddModeRow();
    AddSoftFactor(W);
    AddStatusLine();
    AddHighlightedCategory(W);
}

void PaintMapCommandBar(int) {
    const int W = gScreenWidth;
    // The two frames run behind the button rows, which start at y = 40 and y = 90, and leave ten
    // pixels free at either edge of the screen.
    DrawPopupFrame(EngRect_s{10, 45, W - 10, 85}, false, BarSide());
    DrawPopupFrame(EngRect_s{10, 95, W - 10, 125}, false, BarSide());
}

void DimCommandBar(int) {
    // An info screen leaves the bar's picture visible around it; only then is the shade drawn.
    if (!gUiInfoScreenUp) return;
    const EngRect_s clip{0, 0, gScreenWidth, gScreenHeight};
    gCommandBarDimShape.Draw(0, 0, &clip, kDimShapeColour, kEngScaleOne);
}

// The tab buttons stay on the bar while a turn is worked out, so handlers ask this themselves
// before they change anything.
bool TurnBeingProcessed() {
    return gGameState.turnProcessing != 0;
}

void FlipAndRefresh(uint8_t& flag) {
    // Any value other than 0 counts as on, so the flag is left as exactly 0 or 1.
    flag = flag ? 0 : 1;
    RefreshMapAndBar();
}

void RefreshMapAndBar() {
    // Both windows are rebuilt, since most display flags change a button's picture as well as the
    // map. The mark has the main loop draw the result.
    EngRefreshWindow(kScreenCommandBar, true);
    EngRefreshWindow(kScreenMap, true);
    gUiMapDirty = 1;
}

void AutoAssignSelectedUnits() {
    ReassignSelectedUnitsHq();
    RefreshMapAndBar();
}

void CommandNotBuiltYet(const char16_t* what) {
    const std::u16string text = std::u16string(what) + u": not available yet";
    SetStatusText(text.c_str(), kNotBuiltX, kNotBuiltY);
    gUiMapDirty = 1;
}

void AskEndTurn() {
    GameState_s& gs = gGameState;
    if (gs.turnProcessing) return;
    gActiveScreenId = kScreenMap;
    gReturnScreenId = kScreenMap;
    // An open save or load screen is closed before the question comes up.
    EngGuiCloseScreen(&gGuiData, kScreenSave);
    EngGuiCloseScreen(&gGuiData, kScreenLoad);
    // Set for the length of the question only. AskExitScenario does the same, so a box opened
    // elsewhere does not inherit this art.
    gUiYesNoDialogArt = 1;
    const int yes = AskYesNo(u"End Your Turn ?");
    gUiYesNoDialogArt = 0;
    RefreshMapAndBar();
    EngRedrawAll(1, true);
    // A close asked for while the question was open answers it with no; the
    // turn never ends on the way out of the program.
    if (yes != 1 || EngProgramClosing()) return;
    gUiCommandLinks = 0;
    gs.doctrineLocked = 0;
    // Checked a second time, because AskYesNo returns only after an answer and the state may have
    // moved on meanwhile. This is a request; the turn flow ends the turn.
    if (!gs.turnProcessing) gs.turnState = kTurnStateEndRequested;
}

void SetNightMissions() {
    GameState_s& gs = gGameState;
    gs.nightMission = 1;
    // Night visibility is drawn at random, so switching to day and back to night draws it afresh,
    // while the day value is fixed.
    gs.airVisibility = int16_t(GetUnitRandom(0, 29) + 1);
    // Comes after the new flag and visibility, so that the search for air groups runs on the state
    // just chosen.
    GameSvcFindMissionAirGroups();
    RefreshBar();
}

void SetDayMissions() {
    GameState_s& gs = gGameState;
    gs.nightMission = 0;
    gs.airVisibility = kMissionVisibilityDay;
    GameSvcFindMissionAirGroups();
    RefreshBar();
}

// The request of AskEndTurn without its question, for callers that reach it through
// gStartScreenHooks.
void EndTurnNow() {
    if (!gGameState.turnProcessing) gGameState.turnState = kTurnStateEndRequested;
}

void SetMapModeFromBar(int mode) {
    GameState_s& gs = gGameState;
    // Modes 0 to 10 can be chosen from the bar; the script modes are not set this way.
    if (mode < 0 || mode > 10) return;
    // Naval and amphibious moves need the sea control of the opposing side worked out first: side
    // 1 asks for 2, anyone else for 1.
    if (mode == 10 || mode == 9) SetNavalHexControl(gs.playerSide == 1 ? 2 : 1);
    gs.mapMode = int16_t(mode);
    // A city bombing starts with no target factory chosen.
    if (mode == kMapModeBombCity) gUiStrategicTargetSlot = -1;
    // The battle-sites mode starts from the hex's first battle.
    gUiHexBattleIndex = 0;
    gUiTipText2.clear();
    // An air transport starts from the hex of the units chosen before.
    const int fromX = gs.selection.x, fromY = gs.selection.y;
    if (IsAirMode(mode)) GameSvcFindMissionAirGroups();
    // Air missions and the battle-sites display start without a chosen hex or units, so both are
    // dropped together.
    if (IsAirMode(mode) || mode == 8) {
        gUiSelHexX = gUiSelHexY = 0;
        gs.selection = UnitList_s{};
    }
    // Night carries over between the three bombing modes: going from airfields to cities keeps it.
    // Any other mode, air transport included, starts by day.
    if (mode != 1 && mode != 2 && mode != 3) {
        gs.nightMission = 0;
        gs.airVisibility = kMissionVisibilityDay;
    }
    gs.defenders = UnitList_s{};
    gs.airSelection = UnitList_s{};
    // Must follow the clearing of airSelection, which would wipe the hex again. The hex was read
    // before the selection was emptied, or it would be 0, 0 here.
    if (mode == 7) {
        gs.airSelection.x = fromX;
        gs.airSelection.y = fromY;
    }
    EngPumpMessages();
    RefreshMapAndBar();
}

void ToggleEnemyHexes() {
    // The computer opponent's hex-mark grid, which this would clear, comes
    // with the computer opponent.
    gUiShowEnemyHexes = gUiShowEnemyHexes ? 0 : 1;
    gUiMoverCode = gUiMoverCode == kMoverEnemyHexes ? 0 : kMoverEnemyHexes;
    RefreshMapAndBar();
}

void ToggleRailInfo() {
    gUiShowRailInfo = gUiShowRailInfo ? 0 : 1;
    if (gUiShowRailInfo) {
        gUiMoverCode = kMoverRailSupply;
        // Built only when the display goes on, and before the refresh, so that the map is painted
        // from current supply grids.
        GameSvcBuildSupplyGrids();
    } else {
        gUiMoverCode = 0;
    }
    RefreshMapAndBar();
}

void ToggleUnitsShown() {
    gUiHideUnits = gUiHideUnits ? 0 : 1;
    EngPumpMessages();
    RefreshMapAndBar();
    // Draws straight away, so the units vanish or return with the click and not on a later pass of
    // the loop.
    EngRedrawAll(1, true);
}

void ToggleShiftLock() {
    gUiShiftLock = gUiShiftLock ? 0 : 1;
    RefreshBar();
}

void CycleSoftFactor() {
    int32_t& setting = gPrefs.words[kPrefUnitDisplay];
    if (setting < 0) return;
    // Runs 0 to 5 and then back to 0; a setting above 5 also returns to 0. The reference writes
    // into the preferences themselves.
    setting = setting >= 5 ? 0 : setting + 1;
    RefreshMapAndBar();
}

// Replaces the map and its bar by an info screen; what is the name used in the notice if the
// screen cannot be shown.
void OpenInfoScreenFromBar(int key, const char16_t* what, bool atOldPlace) {
    if (TurnBeingProcessed()) return;
    const EngGuiInfo_s* screen = EngGuiFindScreen(&gGuiData, key);
    // A screen whose content is not built yet would open empty.
    if (screen == nullptr || screen->onBuild == nullptr || screen->onBuild == BuildEmptyScreen) {
        CommandNotBuiltYet(what);
        return;
    }
    if (IsMapPanelOpen() && !gUiInfoScreenUp)
        EngGuiOpenScreen(&gGuiData, kScreenCommandBar, nullptr, 0, -1, -1, -1, -1);
    gReturnScreenId = kScreenMap;
    // Has to be set before the redraw, since DimCommandBar draws nothing without it. The redraw in
    // turn comes while the map and bar are still open, so that they are drawn dimmed before they
    // close.
    gUiInfoScreenUp = 1;
    EngRedrawAll(1, true);
    EngGuiCloseScreen(&gGuiData, kScreenMap);
    EngGuiCloseScreen(&gGuiData, kScreenCommandBar);
    if (atOldPlace)
        OpenScreenAtOldPlace(key);
    else
        OpenScreenCentred(key);
}

void OpenCityFromBar(int id) {
    if (TurnBeingProcessed()) return;
    // Undoes the id made in AddLocation.
    gUiSelectedCity = id - kBarLocationBase;
    EngPumpMessages();
    gUiCityOpen = 1;
    // The city takes over from an element or air unit that was open.
    gUiElementOpen = gUiAirUnitOpen = 0;
    // The pointer is taken off the map: no hover text answers the click.
    gInput.pointerX = gInput.pointerY = 0;
    // For side 2 in rail mode the units chosen for the move are dropped when a city is opened.
    if (gGameState.mapMode == kMapModeRailMove && gGameState.playerSide == 2)
        gGameState.selection = UnitList_s{};
    EngRefreshWindow(kScreenMap, false);
    gUiMapDirty = 1;
}

void OpenLossScreen() {
    OpenInfoScreenFromBar('D', u"Losses screen");
}

void (*gOpenCommandersReportHook)() = nullptr;
bool (*gSaveEditorScenarioHook)() = nullptr;
void (*gOpenEditorRecordHook)(int tabIndex, int record) = nullptr;

void OpenCommandersReport() {
    if (gOpenCommandersReportHook != nullptr)
        gOpenCommandersReportHook();
    else
        CommandNotBuiltYet(u"Commander's Report screen");
}

void AskExitScenario() {
    GameState_s& gs = gGameState;
    // Nothing may be cleared while a turn or the computer's moves are still using the tables.
    if (gs.turnProcessing || gs.aiMoving) return;
    // The combat screen goes first, by its own Exit; the bar comes back.
    if (EngWindowPriorityByKey(kCombatScreenId) > 0) {
        if (gCloseCombatScreenHook != nullptr) {
            // With a hook the combat screen closes itself; the other branch does the least that is
            // needed and brings the bar back by hand.
            gCloseCombatScreenHook();
        } else {
            EngGuiCloseScreen(&gGuiData, kCombatScreenId);
            EngGuiOpenScreen(&gGuiData, kScreenCommandBar, nullptr, 0, -1, -1, -1, -1);
            gActiveScreenId = kScreenMap;
        }
    }
    // The editor leaves without a question.
    if (!gEditorMode) {
        gUiYesNoDialogArt = 1;
        const int yes = AskYesNo(u"Exit the Scenario ?");
        gUiYesNoDialogArt = 0;
        // A close of the program during the question counts as no, as in AskEndTurn.
        if (yes != 1 || EngProgramClosing()) {
            RefreshMapAndBar();
            return;
        }
    }
    // The map and its bar go before anything is cleared, so that neither
    // paints emptied tables; no air mission waits. Back to the main menu
    // the loaded game goes as well (debug mode keeps it, the editor keeps
    // its scenario).
    gUiAirMissionState = 0;
    EngGuiCloseScreen(&gGuiData, kScreenMap);
    EngGuiCloseScreen(&gGuiData, kScreenCommandBar);
    if (!gEditorMode && gGameDataLoaded && !gDebugMode) {
        ClearScenarioData();
        // Tells later code that no game is loaded, and keeps a second exit from clearing the
        // tables again.
        gGameDataLoaded = false;
    }
    // The turn flow opens the screen to return to.
    gGameState.turnState = kTurnStateLeaveToMenu;
}

void SaveFromBar() {
    // Tested before the editor and the ordinary save, so a server game never reaches the save
    // screen from here.
    if (gGameState.isServerGame) {
        // The turn goes to the service and stays with this player.
        if (gSaveAndUploadTurnHook != nullptr)
            SaveAndUploadTurn(0, CheckGameEnd());
        else
            CommandNotBuiltYet(u"Saving a server game");
        return;
    }
    if (gEditorMode) {
        if (gSaveEditorScenarioHook != nullptr)
            gSaveEditorScenarioHook();
        else
            CommandNotBuiltYet(u"Saving the scenario");
        return;
    }
    gActiveScreenId = kScreenSave;
    // The save screen goes back to the map, which is closed below along with the bar.
    gReturnScreenId = kScreenMap;
    EngGuiCloseScreen(&gGuiData, kScreenMap);
    EngGuiCloseScreen(&gGuiData, kScreenCommandBar);
    EngGuiOpenScreen(&gGuiData, kScreenSave, nullptr, 0, -1, -1, -1, -1);
}

// Searches level by level and, within a level, by id, so a level 2 headquarters is taken only if
// the side has none of level 1 in the play area. If nothing is found the view stays where it was.
void CenterOnTopHq(int side) {
    // The smaller of the two limits keeps the index inside the unit table.
    const int last = std::min<int>(gUnitCount, kMaxUnits);
    for (int level : kHqLevels)
        for (int id = 1; id < last; ++id) {
            const Unit_s& u = gUnits[id];
            if (u.type <= 0 || u.hq != level || u.player != side) continue;
            // The play area's upper bounds lie outside it.
            if (!IsHexInPlayArea(u.x, u.y)) continue;
            gUiViewCentreX = u.x;
            gUiViewCentreY = u.y;
            return;
        }
}

namespace {

// A step of the computer's turn shown as it happens: the bar rebuilt with
// the new step, the map kept in view, every window drawn.
void ShowAiProgressOnBar() {
    // The bar is rebuilt before messages are pumped and the view is clamped before the redraw, so
    // that the picture drawn last has the new step and a valid map position.
    RefreshMapAndBar();
    PumpWhileProcessing(0);
    ClampMapView(0, 0);
    EngRedrawAll(1, true);
}

} // namespace

void InstallCommandBar() {
    gAiProgressShownHook = ShowAiProgressOnBar;
    // Makes a second call harmless. Without the test gTurnScreenBefore would point to
    // CommandBarTurnScreen itself, and an action it passes on would call it without end.
    if (gTurnScreenHook != CommandBarTurnScreen) {
        gTurnScreenBefore = gTurnScreenHook;
        gTurnScreenHook = CommandBarTurnScreen;
    }
    gStartScreenHooks.endTurnNow = EndTurnNow;
}
