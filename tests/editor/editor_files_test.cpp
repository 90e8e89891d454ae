// The editor's file commands on a small scenario in a data folder of the
// test's own: what each question guards is untouched on a No, debug mode
// keeps the data, the scenario's file is only looked at before the answer,
// and only the chosen generic files are written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "editor/csv/csv_exchange.h"
#include "editor/editor_files.h"
#include "editor/editor_frame.h"
#include "editor/editor_state.h"
#include "engine/gui/screen_keys.h"
#include "platform/sys/files.h"
#include "shell/map/panel_flags.h"
#include "state/settings/editor_flags.h"
#include "state/hooks/start_hooks.h"
#include "state/hooks/ui_hooks.h"
#include "state/messages/game_logs.h"
#include "state/messages/popups.h"
#include "state/game/clear_scenario.h"
#include "state/records/game_tables.h"
#include "tests/support/data_base_scope.h"
#include "tests/support/temp_dir.h"
#include "tools/fixture_builder.h"

namespace {

// Prompts in the order they were asked. SetUp empties the list, and tests clear it again before a
// step that must ask nothing.
std::vector<std::u16string> gQuestions;
int gFileQuestionAnswer = 1;

// Stands in for the yes/no box: it logs the prompt and returns the preset answer at once, 1 for
// Yes and 0 for No.
int RecordQuestion(bool, const char16_t* prompt) {
    gQuestions.emplace_back(prompt);
    return gFileQuestionAnswer;
}

class EditorFiles : public ::testing::Test {
  protected:
    TempDir_c dir;
    // Created in SetUp once the folder exists. Being declared after dir, it is also destroyed
    // before dir, so the folder outlives the scope that points at it.
    std::unique_ptr<DataBaseScope_c> scope;
    FixtureWorld_c w;
    UiYesNoHook savedYesNo = nullptr;
    int unit = 0;

    void SetUp() override {
        ASSERT_TRUE(SysMakeDirs(dir.File("dat/scen")));
        scope = std::make_unique<DataBaseScope_c>(dir.Path());
        savedYesNo = gYesNoHook;
        gYesNoHook = RecordQuestion;
        gQuestions.clear();
        gFileQuestionAnswer = 1;
        gDebugMode = false;
        w.Clear();
        w.PlayArea(1, 1, 40, 40);
        // Each id feeds the next record: the squad goes into the division's TOE, and the division
        // is the unit's type. The tests read this unit's type as the sign that the data is still
        // loaded, since clearing sets it to 0.
        const int squad = w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = 1, .men = 10});
        const int div = w.AddObType(
            {.suffix = "Infantry Division", .type = 4, .obClass = 1, .nat = 1, .toe = {{squad, 10}}});
        unit = w.AddUnit({.name = "12th", .nat = 1, .x = 12, .y = 15, .obType = div});
        // The save file takes its name from this, so ScenarioPath() must change along with it.
        std::strcpy(gGameState.scenarioName, "Test Front");
        gEditorMode = 1;
        gEditorScenarioOpen = 1;
        gMessagePopupText[0] = 0;
    }
    void TearDown() override {
        gYesNoHook = savedYesNo;
        gDebugMode = false;
        gEditorMode = 0;
        ClearScenarioData();
        scope.reset();
    }
    std::string ScenarioPath() const { return dir.File("dat/scen/Test Front.scn"); }
    static std::string Bytes(const std::string& path) {
        std::vector<uint8_t> bytes;
        SysReadWholeFile(path, bytes);
        return std::string(bytes.begin(), bytes.end());
    }
    static std::u16string Popup() { return gMessagePopupText; }
};

// Path separators and control characters turn into underscores, as does a dot that leads the name
// or follows another dot: "a..b" keeps its first dot and gives "a._b", while ".." loses both.
// "con" is a reserved device name on Windows, so it gains a trailing underscore.
TEST(ScenarioFileName, UnsafeCharactersBecomeUnderscores) {
    const struct {
        const char* name;
        const char* file;
    } cases[] = {
        {"Border Battles 1941", "Border Battles 1941"},
        {"North/South\\East", "North_South_East"},
        {".hidden", "_hidden"},
        {"a..b", "a._b"},
        {"..", "__"},
        {"Tab\there", "Tab_here"},
        {"con", "con_"},
        {"", ""},
    };
    for (const auto& c : cases) {
        const std::string file = ScenarioFileName(c.name, 40);
        EXPECT_EQ(file, c.file) << c.name;
        // An empty name stays empty, and callers have to deal with it; the safety check applies to
        // real names only.
        if (!file.empty()) {
            EXPECT_TRUE(SysIsSafeFileName(file)) << file;
        }
    }
    // A name filling its 40 bytes has no terminator.
    const char full[40] = {'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A',
                           'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A',
                           'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A'};
    // The size argument is the only thing that ends the read here, as no zero byte follows the 40
    // letters.
    EXPECT_EQ(ScenarioFileName(full, 40), std::string(40, 'A'));
}

TEST_F(EditorFiles, ANewScenarioFileIsWrittenWithoutAQuestion) {
    ASSERT_FALSE(SysFileExists(ScenarioPath()));
    EXPECT_TRUE(SaveScenarioWithConfirm());
    EXPECT_TRUE(gQuestions.empty());
    EXPECT_TRUE(SysFileExists(ScenarioPath()));
}

TEST_F(EditorFiles, AnExistingScenarioFileIsUntouchedUntilYes) {
    const std::string old = "an older scenario";
    dir.Write("dat/scen/Test Front.scn", old);
    // With No, the file, the open flag and the unit must all be as before; the Yes further down
    // then replaces the same file.
    gFileQuestionAnswer = 0;
    EXPECT_FALSE(SaveScenarioWithConfirm());
    ASSERT_EQ(gQuestions.size(), 1u);
    EXPECT_EQ(gQuestions[0], u"Overwrite 'Test Front.scn' file");
    EXPECT_EQ(Bytes(ScenarioPath()), old);
    EXPECT_EQ(gEditorScenarioOpen, 1) << "a No changes nothing";
    EXPECT_EQ(gUnits[unit].type != 0, true);

    gFileQuestionAnswer = 1;
    EXPECT_TRUE(SaveScenarioWithConfirm());
    EXPECT_NE(Bytes(ScenarioPath()), old);
    // One question for each attempt: the earlier Yes or No is not remembered.
    EXPECT_EQ(gQuestions.size(), 2u);
}

TEST_F(EditorFiles, AnUnsavableScenarioSaysSoAndKeepsTheData) {
    // With no name, the message ends right after "save ", and the loaded unit survives the
    // failure.
    gGameState.scenarioName[0] = 0;
    EXPECT_FALSE(SaveScenarioWithConfirm());
    EXPECT_EQ(Popup(), u"ERROR unable to save ");
    EXPECT_EQ(gUnits[unit].type != 0, true);

    std::strcpy(gGameState.scenarioName, "Test Front");
    ClearScenarioData(); // no unit: the save writes nothing
    // The open flag and the name are set again after the clear, so that the missing units are the
    // only reason left for the save to fail.
    gEditorScenarioOpen = 1;
    std::strcpy(gGameState.scenarioName, "Test Front");
    EXPECT_FALSE(SaveScenarioWithConfirm());
    EXPECT_EQ(Popup(), u"ERROR unable to save Test Front");
    EXPECT_FALSE(SysFileExists(ScenarioPath()));
}

TEST_F(EditorFiles, LeavingAsksWhileDataIsOpenAndDebugModeNeverAsks) {
    gFileQuestionAnswer = 0;
    OnLeaveEditor();
    EXPECT_EQ(gQuestions, std::vector<std::u16string>{u"Leave Editor?~All unsaved data will be lost"});
    EXPECT_EQ(gEditorMode, 1);
    EXPECT_NE(gUnits[unit].type, 0);

    gQuestions.clear();
    // The answer is still No, so leaving can only succeed because debug mode skips the question.
    gDebugMode = true;
    OnLeaveEditor();
    EXPECT_TRUE(gQuestions.empty());
    EXPECT_EQ(gEditorMode, 0);
    EXPECT_NE(gUnits[unit].type, 0) << "debug mode keeps the data";

    gDebugMode = false;
    gEditorMode = 1;
    // The data that debug mode kept is still loaded; this ordinary leave with a Yes is what clears
    // it.
    gFileQuestionAnswer = 1;
    OnLeaveEditor();
    EXPECT_EQ(gEditorMode, 0);
    EXPECT_EQ(gUnits[unit].type, 0);
    EXPECT_EQ(gEditorScenarioOpen, 0);

    // Nothing open: no question.
    gQuestions.clear();
    gEditorMode = 1;
    OnLeaveEditor();
    EXPECT_TRUE(gQuestions.empty());
    EXPECT_EQ(gEditorMode, 0);
}

// The open flags choose the wording: the scenario's name when a scenario is open, the generic text
// when only generic data is.
TEST_F(EditorFiles, ClosingAsksByWhatIsOpen) {
    gFileQuestionAnswer = 0;
    OnCloseScenario();
    EXPECT_EQ(gQuestions.back(), u"Close 'Test Front' scenario?~All unsaved data will be lost");
    EXPECT_EQ(gEditorScenarioOpen, 1);
    EXPECT_NE(gUnits[unit].type, 0);

    gEditorScenarioOpen = 0;
    gEditorGenericOpen = 1;
    OnCloseScenario();
    EXPECT_EQ(gQuestions.back(), u"Close Generic Data?~All unsaved data will be lost");
    EXPECT_EQ(gEditorGenericOpen, 1);

    // Debug mode does not keep the data from CLOSE.
    gDebugMode = true;
    // Unlike OnLeaveEditor, which keeps the tables in debug mode, closing clears them all the
    // same.
    gFileQuestionAnswer = 1;
    OnCloseScenario();
    EXPECT_EQ(gEditorGenericOpen, 0);
    EXPECT_EQ(gUnits[unit].type, 0);

    gQuestions.clear();
    OnCloseScenario();
    EXPECT_TRUE(gQuestions.empty()) << "nothing open, nothing asked";
}

TEST_F(EditorFiles, LoadScenarioGoesToTheListAndDebugModeKeepsTheTables) {
    // A No must stop before the screen changes. The later Yes goes to the list both times, but the
    // tables are cleared only with debug mode off.
    gFileQuestionAnswer = 0;
    OnLoadScenarioButton();
    EXPECT_EQ(gQuestions.size(), 1u);
    EXPECT_NE(gActiveScreenId, kScreenScenarioList);

    gFileQuestionAnswer = 1;
    gDebugMode = true;
    OnLoadScenarioButton();
    EXPECT_EQ(gActiveScreenId, kScreenScenarioList);
    EXPECT_EQ(gReturnScreenId, kScreenEditor);
    EXPECT_NE(gUnits[unit].type, 0);

    gDebugMode = false;
    OnLoadScenarioButton();
    EXPECT_EQ(gUnits[unit].type, 0);
    EXPECT_EQ(gEditorScenarioOpen, 0);
}

TEST_F(EditorFiles, OnlyTheChosenGenericFilesAreWritten) {
    gEditorScenarioOpen = 0;
    gEditorGenericOpen = 1;
    const struct {
        int toggle;
        std::vector<const char*> files;
    } cases[] = {
        {kGenericLeaders, {"tvleader.dat"}}, {kGenericObTypes, {"tvob.dat"}},
        {kGenericAircraft, {"tvac.dat"}},    {kGenericElements, {}}, // the elements live in the devices' file
        {kGenericDevices, {"tvdevice.dat"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.toggle);
        // Files left by the previous case would pass for new ones: tvleader.dat from the first
        // case would fail the second.
        for (const char* f : {"tvleader.dat", "tvob.dat", "tvac.dat", "tvdevice.dat"})
            SysRemoveFile(dir.File(std::string("dat/") + f));
        for (uint8_t& chosen : gGenericSelection)
            chosen = 0;
        // The handler takes a button id, not an index. With every choice zeroed just before, one
        // toggle selects exactly one kind.
        OnToggleGenericSelection(kGenericToggleFirstId + c.toggle);
        // Saving generic data must leave the global save version as it found it.
        const uint32_t version = gSaveVersion;
        OnSaveGenericData();
        EXPECT_EQ(gSaveVersion, version);
        for (const char* f : {"tvleader.dat", "tvob.dat", "tvac.dat", "tvdevice.dat"}) {
            // Compares the text, not the pointers. For kGenericElements the list is empty, so none
            // of the four files may appear.
            const bool chosen = std::find_if(c.files.begin(), c.files.end(), [&](const char* g) {
                                    return std::string(g) == f;
                                }) != c.files.end();
            EXPECT_EQ(SysFileExists(dir.File(std::string("dat/") + f)), chosen) << f;
        }
    }
    // The selection is global and TearDown does not reset it by name, so it is put back here.
    std::fill(std::begin(gGenericSelection), std::end(gGenericSelection), uint8_t(0));
}

TEST_F(EditorFiles, LoadingTheGenericDataOpensItAtTheStartOfTheWar) {
    // Without the files nothing opens.
    gEditorScenarioOpen = 0;
    // The test's folder holds no generic files yet, so this load has to fail and leave the open
    // flag at 0.
    EXPECT_FALSE(OnLoadGenericData());
    EXPECT_EQ(Popup(), u"Bad format of generic data.");
    EXPECT_EQ(gEditorGenericOpen, 0);

    ASSERT_TRUE(w.SaveGenericData(dir.File("dat")));
    // Turn, date and side are moved away from the start values, so the checks after the load prove
    // a reset: turn 9 to 0, February 1943 to June 1941, side 2 to 1.
    gGameState.turn = 9;
    gGameState.year = 1943;
    gGameState.month = 2;
    gGameState.day = 11;
    gGameState.playerSide = 2;
    EXPECT_TRUE(OnLoadGenericData());
    EXPECT_EQ(gEditorGenericOpen, 1);
    EXPECT_EQ(gEditorScenarioOpen, 0);
    EXPECT_EQ(gGameState.turn, 0);
    EXPECT_EQ(gGameState.year, 1941);
    EXPECT_EQ(gGameState.month, 6);
    EXPECT_EQ(gGameState.playerSide, 1);
    for (uint8_t chosen : gGenericSelection)
        EXPECT_EQ(chosen, 1);
    // The unit count follows the set's units, so the set can be saved again.
    EXPECT_GT(gUnitCount, 0);
    // Removed first, so that finding it again proves the save wrote it. The load left every kind
    // selected, which is why no toggle is needed.
    SysRemoveFile(dir.File("dat/tvac.dat"));
    OnSaveGenericData();
    EXPECT_TRUE(SysFileExists(dir.File("dat/tvac.dat")));
    std::fill(std::begin(gGenericSelection), std::end(gGenericSelection), uint8_t(0));
}

TEST_F(EditorFiles, TheMapFromTheUnitsTabCentresOnAPlacedUnitOnly) {
    // Tab 1 is Units, the one tab whose current record is carried over to the map.
    gEditorTab = 1;
    gEditUnit = unit;
    OnGoToMap();
    EXPECT_EQ(gUiSelectedUnit, unit);
    EXPECT_EQ(gReturnScreenId, kScreenEditor);

    // Off the map: no unit, and the stack is emptied.
    gUnits[unit].x = 0;
    gEditUnit = unit;
    // A selection of one unit is planted so that emptying it can be seen.
    gGameState.selection.count = 1;
    gGameState.selection.ids[0] = int16_t(unit);
    OnGoToMap();
    EXPECT_EQ(gUiSelectedUnit, 0);
    EXPECT_EQ(gGameState.selection.count, 0);

    // From another tab the remembered unit is not kept either.
    gUnits[unit].x = 12;
    // The unit is back on the map at x 12, so the tab, 3 for Locations, is the only reason left
    // for no unit to be selected.
    gEditorTab = 3;
    gEditUnit = unit;
    OnGoToMap();
    EXPECT_EQ(gUiSelectedUnit, 0);
    gEditorTab = 0;
}

TEST_F(EditorFiles, TheTabBarHasTenTabsAndTheCsvTabNamesItsFilesOnEntry) {
    int count = 0;
    const EditorTab_s* tabs = EditorTabTable(&count);
    const std::vector<std::u16string> labels = {u"Main",    u"Units",   u"Air Groups",  u"Locations",
                                                u"Leaders", u"TOE(OB)", u"Ground Elem", u"Aircraft",
                                                u"Device",  u"CSV"};
    ASSERT_EQ(count, int(labels.size()));
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(tabs[i].label, labels[size_t(i)]);
        // Position and tabIndex must agree, since OpenEditorTab and EditorTabKey are called with
        // these numbers; 9 is CSV.
        EXPECT_EQ(tabs[i].tabIndex, i);
    }

    // Blanked first, so the name found afterwards must come from entering the tab. The rfind at
    // position 0 is a test for a prefix.
    std::memset(gCsvFileNames, 0, sizeof gCsvFileNames);
    OpenEditorTab(9);
    EXPECT_EQ(gActiveScreenId, EditorTabKey(9));
    EXPECT_EQ(std::string(gCsvFileNames[0]).rfind("Test Front", 0), 0u) << gCsvFileNames[0];

    // With nothing open only the Main tab is reachable.
    gEditorScenarioOpen = 0;
    OpenEditorTab(9);
    EXPECT_EQ(gActiveScreenId, EditorTabKey(0));
}

TEST_F(EditorFiles, TheFileBarOffersWhatTheStateAllows) {
    // Gives one digit per command in table order, 1 where it is available, so reordering the table
    // changes the strings expected below.
    auto offered = [] {
        std::string s;
        for (const EditorFileCommand_s& c : kEditorFileCommandTable)
            s += c.available() ? '1' : '0';
        return s;
    };
    gEditorScenarioOpen = 0;
    // Over the three states, command 0 is offered throughout, 2 only with nothing open, 1 only
    // with a scenario, 3 only with generic data, and 4 and 5 with either one open.
    EXPECT_EQ(offered(), "101000");
    gEditorScenarioOpen = 1;
    EXPECT_EQ(offered(), "110011");
    gEditorScenarioOpen = 0;
    gEditorGenericOpen = 1;
    EXPECT_EQ(offered(), "100111");
    gEditorGenericOpen = 0;
}

} // namespace
