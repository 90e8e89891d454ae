/*
 * Draws the frame the editor's tabs share and switches between them. kTabs gives a tab its label,
 * index, build and paint; OpenEditorTab turns an index into a screen key, closes the other tabs
 * and opens that screen. Builds such as the Device tab's then call BeginEditorTab for the title
 * and tab row, and DrawEditorFileBar for the commands. Which tabs and commands can be reached
 * follows from the two open flags, read anew at each build. InstallEditor registers the screens
 * and hooks, so it has to run before a tab is opened.
 */
#include "editor/editor_frame.h"

#include <iterator>

#include "editor/aircraft/aircraft_tab_screen.h"
#include "editor/airgroups/air_group_tab_screen.h"
#include "editor/csv/csv_exchange.h"
#include "editor/csv/editor_csv_screen.h"
#include "editor/devices/device_tab_screen.h"
#include "editor/editor_files.h"
#include "editor/editor_state.h"
#include "editor/elements/element_tab_screen.h"
#include "editor/functions/editor_functions.h"
#include "editor/leaders/leader_tab_screen.h"
#include "editor/locations/location_tab_screen.h"
#include "editor/main_tab_screen.h"
#include "editor/picks/pick_list_screen.h"
#include "editor/toe/ob_tab_screen.h"
#include "editor/units/unit_edits.h"
#include "editor/units/unit_tab_screen.h"
#include "editor/withdrawals/withdrawal_list_screen.h"
#include "engine/media/fonts.h"
#include "engine/gui/screen_api.h"
#include "engine/gui/screen_keys.h"
#include "engine/media/shapes.h"
#include "engine/text/utf.h"
#include "engine/gui/windows.h"
#include "report/frame/report_frame.h"
#include "shell/main_loop.h"
#include "shell/map/paint/map_paint_state.h"
#include "shell/map/panel_flags.h"
#include "shell/menus/main_menu_screen.h"
#include "shell/screen_registry.h"
#include "shell/shell_hooks.h"
#include "state/settings/editor_flags.h"
#include "state/hooks/start_hooks.h"
#include "state/game/clear_scenario.h"
#include "state/records/game_tables.h"

namespace {

// Slots are 88 pixels wide from x = 20, so tab 3 starts at 20 + 3 * 88 = 284.
constexpr int kTabSlotX = 20, kTabSlotWidth = 88, kTabMiddlePieces = 6, kTabY = 20, kTabLabelY = 25;
constexpr int kRuleY = 42, kTabRuleArt = 79900, kSideArtStep = 200;
constexpr int kFileBarGap = 30, kFileBarFromBottom = 25;

// The CSV tab keeps its own layout and paint; the frame adds the bars.
void BuildCsvTab(int window) {
    // BeginEditorTab runs after the tab's own build, so its placement, active key and tab index
    // are the ones that remain.
    BuildEditorCsvScreen(window);
    BeginEditorTab(window, kTabCsv);
    DrawEditorFileBar();
}

// The tabs whose fields come with their own tables' issues show the frame.
const EditorTab_s kTabs[] = {
    {u"Main", 0, BuildEditorMainScreen, PaintEditorMainScreen},
    {u"Units", 1, BuildEditorUnitScreen, PaintEditorFrame},
    {u"Air Groups", 2, BuildEditorAirGroupScreen, PaintEditorFrame},
    {u"Locations", 3, BuildEditorLocationScreen, PaintEditorFrame},
    {u"Leaders", 4, BuildEditorLeaderScreen, PaintEditorFrame},
    {u"TOE(OB)", 5, BuildEditorObScreen, PaintEditorFrame},
    {u"Ground Elem", 6, BuildEditorElementScreen, PaintEditorFrame},
    {u"Aircraft", 7, BuildEditorAircraftScreen, PaintEditorFrame},
    {u"Device", 8, BuildEditorDeviceScreen, PaintEditorFrame},
    {u"CSV", kTabCsv, BuildCsvTab, PaintEditorCsvScreen},
};

bool Always() {
    return true;
}
bool ScenarioOpen() {
    return gEditorScenarioOpen != 0;
}
bool NothingOpen() {
    return !gEditorScenarioOpen && !gEditorGenericOpen;
}
bool GenericOpen() {
    return gEditorGenericOpen != 0;
}
bool EitherOpen() {
    return !NothingOpen();
}

// Drops the bool result to fit the command table's handler type; LoadGenericCommand does the same.
void SaveScenarioCommand(int id) {
    SaveScenarioWithConfirm(id);
}
void LoadGenericCommand(int id) {
    OnLoadGenericData(id);
}

// Offset of the player side's art: 400 for side 2, 200 for side 1, with side 0 treated as side 1.
int SideArt() {
    const int side = gGameState.playerSide == 0 ? 1 : gGameState.playerSide;
    return kSideArtStep * side;
}

// Null for an index that isn't in kTabs, which OpenEditorTab turns into the Main tab.
const EditorTab_s* TabOf(int tabIndex) {
    for (const EditorTab_s& t : kTabs)
        if (t.tabIndex == tabIndex) return &t;
    return nullptr;
}

// What a cleared scenario leaves of the map: no selection, no panel, no
// hover text, and everything drawn anew.
void ResetMapAfterClear() {
    ClearMapSelection();
    gUiSelectedUnit = 0;
    gUiSelectedCity = 0;
    gUiTipText1.clear();
    gUiTipText2.clear();
    gUiMapDirty = 1;
}

bool SaveScenarioFromMap() {
    return SaveScenarioWithConfirm(0);
}

} // namespace

// A command's place in this table sets its position on the bar and its element id, counted from
// kEditorFileBarIdFirst. The availability function is asked while the bar is drawn, so a change of
// the open flags shows after the next build.
const EditorFileCommand_s kEditorFileCommandTable[kEditorFileCommands] = {
    {u"LOAD SCENARIO", Always, OnLoadScenarioButton},
    {u"SAVE SCENARIO", ScenarioOpen, SaveScenarioCommand},
    {u"LOAD GENERIC DATA", NothingOpen, LoadGenericCommand},
    {u"SAVE GENERIC DATA", GenericOpen, OnSaveGenericData},
    {u"GO TO THE MAP", EitherOpen, OnGoToMap},
    {u"CLOSE", EitherOpen, OnCloseScenario},
};

// The table is static, so the pointer stays valid; count may be null.
const EditorTab_s* EditorTabTable(int* count) {
    if (count != nullptr) *count = int(std::size(kTabs));
    return kTabs;
}

void OpenEditorTab(int tabIndex) {
    // Asking for tab 5 with nothing open, or for an unknown index, leads to the Main tab.
    const bool reachable = TabOf(tabIndex) != nullptr && EitherOpen();
    const char key = EditorTabKey(reachable ? tabIndex : 0);
    // The file names follow the scenario open when the tab is entered.
    if (reachable && tabIndex == kTabCsv) BuildCsvFileNames();
    // Compares keys rather than indexes, so the screen about to open is left out even when the
    // request fell back to the Main tab.
    for (const EditorTab_s& t : kTabs)
        if (EditorTabKey(t.tabIndex) != key) EngGuiCloseScreen(&gGuiData, EditorTabKey(t.tabIndex));
    gActiveScreenId = key;
    OpenScreenCentred(key);
}

// The map's EDIT links: the tab's record is the unit (the map's selected
// unit already) or the air group.
void OpenEditorRecord(int tabIndex, int record) {
    if (tabIndex == kTabAirGroups) gEditAirGroup = record;
    // Must be set before the tab opens, since a build such as the Device tab's resets it to 0.
    gEditorJumpList = 1;
    gEditorTab = tabIndex;
    OpenEditorTab(tabIndex);
}

void OnEditorTabButton(int id) {
    // Undoes the id given in BeginEditorTab, which is the first id plus the tab index.
    OpenEditorTab(id - kEditorTabIdFirst);
}

void BeginEditorTab(int window, int tabIndex) {
    PlaceScreen(window, gUiLayoutOffsetX, gUiLayoutOffsetY, gUiLayoutWidth, gUiLayoutHeight);
    // Set at build time, so that closing or refreshing the active screen acts on this tab. The
    // game keys and the map's active flag go off with it.
    gActiveScreenId = EditorTabKey(tabIndex);
    gEditorTab = tabIndex;
    gUiGameKeysEnabled = 0;
    gUiMapScreenActive = 0;

    // Dividing by the step turns the art offset back into a side number, 400 / 200 = 2, so side 0
    // takes side 1's image here as well.
    EngAddImageButton(kEditorExitImageBase + kEditorExitImageSideStep * (SideArt() / kSideArtStep),
                      kEditorExitId, OnLeaveEditor, gUiLayoutWidth - 32, 3, 0, 0, false);
    EngSetToolTip(kEditorExitId, u"Exit Editor");
    DrawEditorTitle();

    // DrawEditorTitle leaves font 9 selected; font 2 must be current before the tab labels are
    // measured and added below.
    EngSelectFont(2, true);
    const int s = SideArt();
    // With nothing open only the Main tab is there.
    const bool all = EitherOpen();
    EngAddImageElementById(kTabRuleArt + s, 3, kRuleY, 26, kRuleY + 1);
    for (const EditorTab_s& t : kTabs) {
        if (!all && t.tabIndex != 0) continue;
        const int x = kTabSlotX + kTabSlotWidth * t.tabIndex;
        if (t.tabIndex == tabIndex)
            DrawActiveTab(x, kTabY, kTabMiddlePieces);
        else
            DrawInactiveTab(x, kTabY, kTabMiddlePieces);
    }
    // With nothing open the rule starts at 108, the right edge of the Main tab's slot: 20 + 88.
    if (all)
        DrawTabRule(636, kRuleY, 16);
    else
        DrawTabRule(108, kRuleY, 39);
    EngAddImageElementById(kTabRuleArt + s, 997, kRuleY, 1020, kRuleY + 1);
    // The labels are added in a second pass, after the tab art they stand on.
    for (const EditorTab_s& t : kTabs) {
        if (!all && t.tabIndex != 0) continue;
        // Centres the label in its slot: one 40 pixels wide on tab 1 starts at 108 + (88 - 40) / 2
        // = 132.
        const int x =
            kTabSlotX + kTabSlotWidth * t.tabIndex + (kTabSlotWidth - EngTextWidth(t.label, -1)) / 2;
        // The current tab's label is plain text, so it can't be clicked.
        if (t.tabIndex == tabIndex) {
            EngAddFixedText(x, kTabLabelY, u"%s", t.label);
        } else {
            EngAddFixedTextButton(kEditorTabIdFirst + t.tabIndex, OnEditorTabButton, x, kTabLabelY, u"%s",
                                  t.label);
            EngSetListTextColour(kEditorLinkColour);
        }
    }
}

void DrawEditorTitle() {
    EngSelectFont(9, true);
    // The scenario name wins if both flags are set, in the same order as the closing question.
    if (gEditorScenarioOpen)
        EngAddFixedText(30, 4, u"O r v a n e   E d i t o r   -   %s",
                        EngUtf8OrLatin1ToUtf16(OpenScenarioName()));
    else if (gEditorGenericOpen)
        EngAddFixedText(30, 4, u"O r v a n e   E d i t o r   -  GENERIC DATA");
    else
        EngAddFixedText(30, 4, u"O r v a n e   E d i t o r");
}

void DrawEditorFileBar() {
    EngSelectFont(5, true);
    const int y = gUiLayoutHeight - kFileBarFromBottom;
    int x = 20;
    for (int i = 0; i < kEditorFileCommands; ++i) {
        const EditorFileCommand_s& c = kEditorFileCommandTable[i];
        // An unavailable command stays as plain text without an id, so the commands after it keep
        // their places.
        if (c.available()) {
            EngAddFixedTextButton(kEditorFileBarIdFirst + i, c.handler, x, y, u"%s", c.label);
            EngSetListTextColour(kEditorLinkColour);
        } else {
            EngAddFixedText(x, y, u"%s", c.label);
        }
        // The width is measured in the font selected above, so a handler row added with another
        // font would need its own measure.
        x += EngTextWidth(c.label, -1) + kFileBarGap;
    }
}

// Positions here include the layout offset, which the build's element positions leave out. The
// frames go from the outside in: the whole layout, the part under the tab row, the right-hand pane
// from 645, its lower part from 176, and the strip behind the file bar.
void PaintEditorFrame(int) {
    const int X = gUiLayoutOffsetX, Y = gUiLayoutOffsetY, W = gUiLayoutWidth, H = gUiLayoutHeight;
    const int side = gGameState.playerSide;
    DrawPopupFrame(EngRect_s{X + 11, Y + 11, X + W - 11, Y + H - 11}, false, side);
    DrawPopupFrame(EngRect_s{X + 11, Y + 51, X + W - 11, Y + H - 11}, false, side);
    DrawPopupFrame(EngRect_s{X + 645, Y + 51, X + W - 11, Y + H - 11}, false, side);
    DrawPopupFrame(EngRect_s{X + 645, Y + 176, X + W - 11, Y + H - 11}, false, side);
    DrawPopupFrame(EngRect_s{X + 11, Y + H - 29, X + W - 11, Y + H - 11}, false, side);
}

void InstallEditor() {
    // Registers a tab under the same key that OpenEditorTab later opens and closes.
    for (const EditorTab_s& t : kTabs)
        InstallScreenCallbacks(EditorTabKey(t.tabIndex), t.build, t.paint);
    InstallPickLists();
    InstallUnitsTab();
    InstallEditorFunctions();
    // The hooks are function pointers through which code outside the editor reaches it; the map's
    // EDIT links, for one, arrive in OpenEditorRecord.
    gRebuildFormationHook = SetFormationStrengthLevels;
    gFormationSupplyLevelHook = SetFormationSupplyLevels;
    InstallWithdrawalList();
    SetScenarioClearedHook(ResetMapAfterClear);
    gSaveEditorScenarioHook = SaveScenarioFromMap;
    gOpenEditorRecordHook = OpenEditorRecord;
}
