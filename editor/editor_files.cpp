/*
 * Carries out the editor's file commands and the moves from the editor to the scenario list, the
 * map and the main menu. What is open is held in gEditorScenarioOpen and gEditorGenericOpen, and
 * the commands that close it ask first. A change of screen closes the active one while
 * gActiveScreenId still names it, and sets the new id afterwards. Saving a scenario and going to
 * the map first finish a pending air setup. Updating and saving generic data switch gSaveVersion
 * for the duration and put it back.
 */
#include "editor/editor_files.h"

#include <cstring>

#include "editor/editor_frame.h"
#include "editor/editor_state.h"
#include "editor/main/main_commands.h"
#include "engine/files/data_path.h"
#include "engine/gui/screens.h"
#include "engine/gui/screen_keys.h"
#include "engine/text/utf.h"
#include "engine/gui/windows.h"
#include "forces/units/truck_pools.h"
#include "platform/sys/files.h"
#include "report/frame/report_frame.h"
#include "shell/files/file_screens.h"
#include "shell/map/command_bar_screen.h"
#include "shell/map/map_view.h"
#include "shell/map/panel_flags.h"
#include "shell/screen_registry.h"
#include "state/files/block_store.h"
#include "state/files/file_sets.h"
#include "state/game/date_advance.h"
#include "state/settings/editor_flags.h"
#include "state/game/save_load.h"
#include "state/hooks/start_hooks.h"
#include "state/hooks/ui_hooks.h"
#include "state/messages/game_logs.h"
#include "state/messages/popups.h"
#include "state/queries/hex_queries.h"
#include "state/game/clear_scenario.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "state/stacks/hex_chains.h"
#include "state/records/unit_hex_index.h"
#include "turn/steps/small_steps.h"

namespace {

constexpr int kCommandBarAdministration = 2;
constexpr char kBackgroundScreen = 'e';

bool AnythingOpen() {
    return gEditorScenarioOpen || gEditorGenericOpen;
}

// The question before what is open is dropped; true with nothing open.
bool ConfirmDroppingOpenData() {
    // The scenario is looked at first, so its question wins if both flags are set. An answer of 1
    // is yes.
    if (gEditorScenarioOpen)
        return AskYesNo(kCloseScenarioQuestion, EngUtf8OrLatin1ToUtf16(OpenScenarioName())) == 1;
    if (gEditorGenericOpen) return AskYesNo(kCloseGenericQuestion) == 1;
    return true;
}

void CloseCurrentScreen() {
    EngGuiCloseScreen(&gGuiData, gActiveScreenId);
}

void ReopenMainTab() {
    CloseCurrentScreen();
    OpenEditorTab(0);
}

// Works by elimination: ScenarioFileName has already replaced separators, control characters and
// unwanted dots, so a nonempty name that SysIsSafeFileName still refuses is taken to be a reserved
// device name.
bool IsReservedDeviceName(const std::string& name) {
    return !name.empty() && !SysIsSafeFileName(name) && name.find_first_of("/\\") == std::string::npos;
}

// Reads one generic block into the open tables under the generic version.
bool ReadGenericBlock(const char16_t* file, int block) {
    char16_t path[kEngPathChars];
    const int32_t ids[] = {1, block};
    return EngDataPath(path, 0, false, u"%s", file) && LoadBlocks(path, ids);
}

} // namespace

std::string ScenarioFileName(const char* scenarioName, int maxBytes) {
    // strnlen stops at maxBytes, so a name that fills its array needs no terminator.
    const std::string given(scenarioName, strnlen(scenarioName, size_t(maxBytes)));
    std::string name = given;
    for (size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        // Tests the untouched copy, because name changes as the loop runs: "..." becomes "___",
        // where testing name itself would leave the middle dot. "a..b" becomes "a._b", since a
        // single inner dot may stay.
        const bool dotRun = c == '.' && (i == 0 || given[i - 1] == '.');
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || dotRun) name[i] = '_';
    }
    if (IsReservedDeviceName(name)) name += '_';
    return name;
}

std::string OpenScenarioName() {
    const char* n = gGameState.scenarioName;
    return std::string(n, strnlen(n, sizeof gGameState.scenarioName));
}

void OnLoadScenarioButton(int) {
    if (!ConfirmDroppingOpenData()) return;
    // Debug mode keeps the open data while the list is shown.
    if (!gDebugMode) ClearScenarioData();
    CloseCurrentScreen();
    gActiveScreenId = kScreenScenarioList;
    ScenarioListScreen(kScreenEditor);
}

void RunPendingAirInit() {
    if (!gEditorAirInitPending) return;
    constexpr int kLowestQuality = 40;
    // One side below 40 is enough to set up the air units from scratch: 39 and 80 lead to
    // InitializeAirUnits, 40 and 40 to the two calls below.
    if (gGameState.pilotQuality[kSideAxis] < kLowestQuality ||
        gGameState.pilotQuality[kSideSoviet] < kLowestQuality) {
        InitializeAirUnits();
    } else {
        SetSidePilotQuality(kSideAxis);
        SetSidePilotQuality(kSideSoviet);
    }
    // Cleared so that a save followed by going to the map doesn't repeat the setup.
    gEditorAirInitPending = 0;
}

bool SaveScenarioWithConfirm(int) {
    RunPendingAirInit();
    const std::string name = ScenarioFileName(gGameState.scenarioName, int(sizeof gGameState.scenarioName));
    gSaveFileName = name;
    const std::u16string path =
        name.empty() ? std::u16string() : GameFilePath(GameFileKind_e::Scenario, name);
    bool saved = false;
    if (!path.empty()) {
        // Only looked at: the file stays untouched until the answer is yes.
        const bool exists = SysFileExists(EngUtf16ToUtf8(path));
        // A refused overwrite returns without the error message, which is kept for an empty name,
        // an empty path or a failed save.
        if (exists && AskYesNo(kOverwriteQuestion, EngUtf8OrLatin1ToUtf16(name)) != 1) return false;
        saved = SaveGame(nullptr);
    }
    if (!saved) {
        ShowTimedMessage(kUnableToSaveMessage, EngUtf8OrLatin1ToUtf16(name));
        EngRefreshWindow(gActiveScreenId, true);
    }
    return saved;
}

bool OnLoadGenericData(int) {
    // Checked before loading, so a bad set of files is reported while the open tables are still
    // untouched; a failure during the load itself has to clear them.
    if (!CheckGenericDataFiles()) {
        ShowTimedMessage(kBadGenericDataMessage);
        return false;
    }
    if (!LoadLegacyDataSet()) {
        // Half a data set is no data set: nothing stays open.
        ClearScenarioData();
        ShowTimedMessage(kBadGenericDataMessage);
        return false;
    }
    for (uint8_t& chosen : gGenericSelection)
        chosen = 1;
    GameState_s& gs = gGameState;
    // A playMaxX of 0 counts as no play area set, and the editor's own map bounds are taken.
    if (gs.playMaxX == 0) {
        gs.playMinX = 1;
        gs.playMinY = 0;
        gs.playMaxX = kEditorMapColumns;
        gs.playMaxY = kEditorMapRows;
    }
    RelinkCityHexes();
    // The unit count follows the units read, as after every load: the
    // generic data is saved only while it holds units.
    RebuildUnitHexIndex();
    gs.turn = 0;
    gs.month = 6;
    gs.year = 1941;
    for (int side : {kSideAxis, kSideSoviet})
        ApplyUnitTruckAttrition(side, 0);
    InitHexMap();
    gs.playerSide = kSideAxis;
    gs.mapMode = 0;
    SetInitialHexOwnership();
    // Both flags must be set before the Main tab reopens, as the title, the tab row and the file
    // bar are drawn from them.
    gEditorGenericOpen = 1;
    gEditorScenarioOpen = 0;
    ReopenMainTab();
    return true;
}

void OnSaveGenericData(int) {
    // "tvdevice.dat" holds the elements as well: the devices byte decides.
    gGenericDataChanged.devices = gGenericSelection[kGenericDevices] != 0;
    gGenericDataChanged.aircraft = gGenericSelection[kGenericAircraft] != 0;
    gGenericDataChanged.leaders = gGenericSelection[kGenericLeaders] != 0;
    gGenericDataChanged.obTypes = gGenericSelection[kGenericObTypes] != 0;
    // Kept and put back after the save, so a later scenario save doesn't run under the generic
    // version.
    const uint32_t version = gSaveVersion;
    gSaveVersion = kSaveVersionGenericData;
    SaveGenericData();
    gSaveVersion = version;
}

void OnGoToMap(int) {
    const int unit = gEditUnit;
    gUiViewCentreX = 0;
    gUiViewCentreY = 0;
    RunPendingAirInit();
    gReturnScreenId = kScreenEditor;
    // The background screen and the tab are closed before gActiveScreenId becomes the map; after
    // that change CloseCurrentScreen would aim at the map instead.
    EngGuiCloseScreen(&gGuiData, kBackgroundScreen);
    CloseCurrentScreen();
    gUiBarTab = kCommandBarAdministration;
    ClearMapSelection();
    GameState_s& gs = gGameState;
    gMapGeometry.zoom = kEditorMapZoom;
    SetMapScaleForZoom(gMapGeometry);
    RebuildUnitHexIndex();
    int x = 0, y = 0;
    // Coming from the Units tab with a valid unit whose x is above 0, the map opens on that unit
    // and selects it. Otherwise the selection is emptied and the view goes to the hex
    // FindFrontCentre gives.
    if (gEditorTab == kTabUnits && IsUnitId(unit) && gUnits[unit].x > 0) {
        gUiSelectedUnit = unit;
        x = gUnits[unit].x;
        y = gUnits[unit].y;
    } else {
        gUiSelectedUnit = 0;
        gs.selection = UnitList_s{};
        FindFrontCentre(&x, &y);
    }
    gActiveScreenId = kScreenMap;
    EngGuiOpenScreen(&gGuiData, kScreenCommandBar, nullptr, 0, -1, -1, -1, -1);
    EngGuiOpenScreen(&gGuiData, kScreenMap, nullptr, 0, -1, -1, -1, -1);
    CenterMapOnHex(x, y);
}

void OnCloseScenario(int) {
    // Needed because ConfirmDroppingOpenData answers true with nothing open, and the clearing
    // below would then run for no reason.
    if (!AnythingOpen()) return;
    if (!ConfirmDroppingOpenData()) return;
    ClearScenarioData();
    ReopenMainTab();
}

void OnToggleGenericSelection(int id) {
    // Toggle id 102 gives index 2; an id outside the selection array is dropped before the array
    // is touched.
    const int i = id - kGenericToggleFirstId;
    if (i < 0 || i >= kGenericSelectionCount) return;
    gGenericSelection[i] = gGenericSelection[i] ? 0 : 1;
    EngRefreshWindow(gActiveScreenId, true);
}

void OnUpdateGenericData(int) {
    if (AskYesNo(kUpdateGenericQuestion) != 1) return;
    const uint32_t version = gSaveVersion;
    gSaveVersion = kSaveVersionGenericData;
    // Just the selected tables are read over the open ones. Devices and elements share a file but
    // are separate blocks, so either can be updated without the other.
    if (gGenericSelection[kGenericLeaders]) ReadGenericBlock(u"tvleader.dat", kBlockLeaders);
    if (gGenericSelection[kGenericDevices]) ReadGenericBlock(u"tvdevice.dat", kBlockDevices);
    if (gGenericSelection[kGenericElements]) ReadGenericBlock(u"tvdevice.dat", kBlockGroundElems);
    if (gGenericSelection[kGenericObTypes]) ReadGenericBlock(u"tvob.dat", kBlockObTypes);
    if (gGenericSelection[kGenericAircraft]) ReadGenericBlock(u"tvac.dat", kBlockAircraft);
    gSaveVersion = version;
    ShowTimedMessage(kGenericUpdatedMessage);
}

void OnLeaveEditor(int) {
    // Debug mode leaves without a question and without clearing the data. Otherwise the data is
    // cleared, after a yes if something was open.
    if (!gDebugMode) {
        if (AnythingOpen() && AskYesNo(kLeaveEditorQuestion) != 1) return;
        ClearScenarioData();
    }
    gEditorMode = 0;
    CloseCurrentScreen();
    RepaintBackground();
    gReturnScreenId = kNoReturnScreen;
    gActiveScreenId = kScreenMainMenu;
    EngGuiOpenScreen(&gGuiData, kScreenMainMenu, nullptr, 0, -1, -1, -1, -1);
}
