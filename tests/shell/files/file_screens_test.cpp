// The save, load and scenario screens as a person uses them, headless on the
// sample data: both sample scenarios are listed with their descriptions and
// one starts the game on the map; a game saved from the save screen is
// listed by the load screen and loads back; refused names are said and
// write nothing; deleting asks first; a corrupt save is refused and leaves
// the running game as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <sys/stat.h>
#include <string>
#include <vector>

#include "engine/media/fonts.h"
#include "engine/gui/screens.h"
#include "engine/text/utf.h"
#include "engine/gui/windows.h"
#include "platform/sys/files.h"
#include "shell/files/file_info_panel.h"
#include "shell/files/file_screens.h"
#include "state/files/block_store.h"
#include "state/records/block_table.h"
#include "state/files/file_listing.h"
#include "state/game/save_load.h"
#include "state/hooks/start_hooks.h"
#include "state/hooks/ui_hooks.h"
#include "state/messages/popups.h"
#include "state/records/game_tables.h"
#include "tests/support/block_payload.h"
#include "tests/support/game_session.h"
#include "tests/support/sample_cache.h"
#include "tools/sample/sample_data.h"

namespace {

// AnswerPrompt takes answers from the front, so a test queues them in the order the prompts will
// come, as with a refused name followed by a good one.
std::deque<std::u16string> gAnswers; // prompt answers; none left: cancelled
std::vector<std::u16string> gPrompts, gQuestions, gMessages;
int gYesNoAnswer = 0;
// Holds the display hook that was installed before RecordDisplay replaced it. RecordDisplay passes
// calls on to it, and TearDown puts it back.
UiDisplayHook gShellDisplay = nullptr;

// Stands in for the text prompt. The answer is cut to maxLen units and the terminator goes after
// it, so a full-length answer needs a buffer of maxLen + 1. A cancelled prompt is still recorded,
// but the buffer is left untouched.
bool AnswerPrompt(const char16_t* prompt, char16_t* buffer, int maxLen) {
    gPrompts.emplace_back(prompt);
    if (gAnswers.empty()) return false;
    const std::u16string a = gAnswers.front().substr(0, size_t(maxLen));
    gAnswers.pop_front();
    std::copy(a.begin(), a.end(), buffer);
    buffer[a.size()] = 0;
    return true;
}

// Returns whatever gYesNoAnswer holds at the moment of the call, so a test sets it before pressing
// the button; 0 is no and 1 is yes.
int AnswerYesNo(bool, const char16_t* question) {
    gQuestions.emplace_back(question);
    return gYesNoAnswer;
}

int gWaitsForInput = 0;

// Copies the popup text at the moment it is shown, since the next message may reuse the global.
// Popups are recorded and still reach the shell's hook, while WaitForInput is only counted and
// never forwarded, because no key would ever arrive in a headless run.
void RecordDisplay(UiDisplay_e action, int arg) {
    if (action == UiDisplay_e::ShowMessagePopup) gMessages.emplace_back(gMessagePopupText);
    if (action == UiDisplay_e::WaitForInput) {
        ++gWaitsForInput; // the player's key, at once
        return;
    }
    if (gShellDisplay) gShellDisplay(action, arg);
}

bool Shown(int key) {
    return EngWindowPriorityByKey(key) > 0;
}

std::vector<std::string> ListedNames() {
    std::vector<std::string> out;
    for (const GameFileEntry_s& e : FileScreenEntries())
        out.push_back(e.name);
    return out;
}

// Every text the screen shows.
std::vector<std::u16string> ScreenTexts(int key) {
    std::vector<std::u16string> out;
    // A screen that is not found, or has no element list, gives an empty result. A negative check
    // on the texts then passes as well, so it proves something only where the screen is known to
    // be open.
    const EngGuiInfo_s* s = EngGuiFindScreen(&gGuiData, key);
    if (s == nullptr || s->list == nullptr) return out;
    for (int i = 0; i < s->list->count; ++i)
        for (const EngElementPart_s& p : s->list->elements[i].parts)
            if (p.HasText()) out.emplace_back(p.Text());
    return out;
}

bool Holds(const std::vector<std::u16string>& texts, const std::u16string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

bool AnyStartsWith(const std::vector<std::u16string>& texts, const std::u16string& start) {
    // Searching backwards from position 0 can match only at the very start, which makes rfind a
    // prefix test.
    for (const std::u16string& t : texts)
        if (t.rfind(start, 0) == 0) return true;
    return false;
}

// Selects a row by name through the same handler a click uses. The row's id is its place in the
// current order added to the first id: the third entry is kFileEntryFirstId + 2. It therefore
// follows whatever sort is in force.
void Select(const std::string& name) {
    const auto& e = FileScreenEntries();
    for (size_t i = 0; i < e.size(); ++i)
        if (e[i].name == name) {
            // The handler may rebuild the list that e refers to, so the loop is left straight
            // after the call.
            OnFileEntry(kFileEntryFirstId + int(i));
            return;
        }
    // Adds a failure without stopping the test, so the checks that follow run with the earlier
    // selection.
    ADD_FAILURE() << name << " is not listed";
}

// Runs the screens against real files in the session's directory, with the prompt, yes/no and
// display hooks replaced by the recorders above.
class FileScreensTest : public GameSession_c {
  protected:
    void SetUp() override {
        std::string error;
        // The sample files are written before the base class sets up the session, so they are
        // already in place when it starts.
        ASSERT_TRUE(WriteCachedSampleDataSet(dir.Path(), kDefaultSampleSeed, error)) << error;
        GameSession_c::SetUp();
        // The screens keep their state in globals that outlive a test, so the selection, sort
        // order and recorded texts are cleared for each one.
        gFileListState = {};
        gPbemFiles = false;
        gAnswers.clear();
        gPrompts.clear();
        gQuestions.clear();
        gMessages.clear();
        gYesNoAnswer = 0;
        // The hooks are saved after the base SetUp, so anything it installed is what gets
        // forwarded to and later restored.
        savedPrompt = gPromptTextHook;
        savedYesNo = gYesNoHook;
        gShellDisplay = gDisplayHook;
        gPromptTextHook = AnswerPrompt;
        gYesNoHook = AnswerYesNo;
        gDisplayHook = RecordDisplay;
    }
    void TearDown() override {
        // The recorders are taken out before the base class tears down, so its own calls no longer
        // pass through them.
        gPromptTextHook = savedPrompt;
        gYesNoHook = savedYesNo;
        gDisplayHook = gShellDisplay;
        GameSession_c::TearDown();
    }
    // Starts the border battles from the scenario list.
    void StartSampleScenario() {
        // Goes through the list, the selection and the load button as a player would. A failed
        // ASSERT here returns from this helper only; the calling test carries on.
        ScenarioListScreen();
        Select(kSampleScenarioFile);
        ASSERT_TRUE(FileScreenOffersLoad());
        OnLoadButton(kFileLoadId);
        ASSERT_TRUE(Shown(kScreenMap));
        ASSERT_GT(gUnitCount, 0);
    }
    // The name must carry its extension, since the tests look for both ".sav" and ".psv" files.
    std::string SaveFile(const std::string& name) const { return dir.File("dat/save/" + name); }

    UiPromptTextHook savedPrompt = nullptr;
    UiYesNoHook savedYesNo = nullptr;
};

TEST_F(FileScreensTest, TheScenarioListShowsBothSamplesWithTheirDescriptionsAndStartsOne) {
    // The winter scenario's file is the older one.
    struct timespec older[2] = {{1700000000, 0}, {1700000000, 0}};
    // Sets both the access and the modification time to a fixed past moment, so the date order
    // does not depend on how quickly the two files were written.
    ASSERT_EQ(utimensat(AT_FDCWD, dir.File(std::string("dat/scen/") + kWinterScenarioFile + ".scn").c_str(),
                        older, 0),
              0);
    ScenarioListScreen();
    ASSERT_TRUE(Shown(kScreenScenarioList));
    const std::vector<std::string> byName{kSampleScenarioFile, kWinterScenarioFile};
    // With only two files one list serves two orders: Z to A is also oldest first, because the
    // winter file was made the older one.
    const std::vector<std::string> byNameDown{kWinterScenarioFile, kSampleScenarioFile};
    EXPECT_EQ(ListedNames(), byName);
    EXPECT_TRUE(Holds(ScreenTexts(kScreenScenarioList), u"Load Scenario"));
    EXPECT_FALSE(FileScreenOffersLoad()) << "no file selected, no load button";
    // By date: the older first, then the newer first; by name again: A to Z.
    OnFileSortHeader(kFileSortDateId);
    EXPECT_EQ(ListedNames(), byNameDown);
    OnFileSortHeader(kFileSortDateId);
    EXPECT_EQ(ListedNames(), byName);
    OnFileSortHeader(kFileSortNameId);
    EXPECT_EQ(ListedNames(), byName);
    OnFileSortHeader(kFileSortNameId);
    EXPECT_EQ(ListedNames(), byNameDown);
    // A further click on the same header flips the direction again, which puts the list back to A
    // to Z.
    OnFileSortHeader(kFileSortNameId);

    Select(kWinterScenarioFile);
    std::vector<std::u16string> texts = ScreenTexts(kScreenScenarioList);
    EXPECT_TRUE(Holds(texts, u"Winter Crisis 1941"));
    EXPECT_TRUE(AnyStartsWith(texts, u"27 November 1941."));
    // The load name is the bare file name; the ".scn" extension is not part of it.
    EXPECT_EQ(gLoadFileName, kWinterScenarioFile);
    EXPECT_TRUE(FileScreenOffersLoad());

    Select(kSampleScenarioFile);
    texts = ScreenTexts(kScreenScenarioList);
    EXPECT_TRUE(Holds(texts, u"Border Battles 1941"));
    // Selecting another row replaces the description instead of adding to it.
    EXPECT_FALSE(Holds(texts, u"Winter Crisis 1941"));

    OnLoadButton(kFileLoadId);
    EXPECT_FALSE(Shown(kScreenScenarioList));
    EXPECT_TRUE(Shown(kScreenMap));
    EXPECT_STREQ(gGameState.scenarioName, kSampleScenarioName);
    EXPECT_EQ(gGameState.turn, 1);
}

TEST_F(FileScreensTest, AGameSavedFromTheSaveScreenIsListedByTheLoadScreenAndLoadsBack) {
    StartSampleScenario();
    SaveGameScreen();
    ASSERT_TRUE(Shown(kScreenSave));
    EXPECT_TRUE(Holds(ScreenTexts(kScreenSave), u"Save Game"));
    gAnswers = {u"First Week"};
    SaveGameButton(kFileNewSaveId);
    // One prompt means the name was accepted at the first try; a refused name would have brought a
    // second one.
    ASSERT_EQ(gPrompts.size(), 1u);
    EXPECT_EQ(gPrompts[0], u"Enter Save Name");
    EXPECT_TRUE(SysFileExists(SaveFile("First Week.sav")));
    EXPECT_FALSE(Shown(kScreenSave));
    EXPECT_TRUE(Shown(kScreenMap)) << "back on the map after the save";

    // The game goes on and changes; the load screen brings the saved one back.
    gGameState.turn = 5;
    // The turn lives in the game state and the name in the unit table, so the checks after loading
    // show that both were brought back.
    std::strcpy(gUnits[1].name, "Changed");
    LoadGameScreen();
    ASSERT_TRUE(Shown(kScreenLoad));
    EXPECT_EQ(ListedNames(), std::vector<std::string>{"First Week"});
    Select("First Week");
    const std::vector<std::u16string> texts = ScreenTexts(kScreenLoad);
    EXPECT_TRUE(Holds(texts, u"Scenario:"));
    EXPECT_TRUE(Holds(texts, u"Border Battles 1941"));
    EXPECT_TRUE(Holds(texts, u"Axis Turn: 1 - 1941 June 22"));
    EXPECT_TRUE(Holds(texts, u"Axis Player: Human"));
    EXPECT_TRUE(Holds(texts, u"Soviet Player: AI"));
    ASSERT_TRUE(FileScreenOffersLoad());
    OnLoadButton(kFileLoadId);
    EXPECT_FALSE(Shown(kScreenLoad));
    EXPECT_TRUE(Shown(kScreenMap));
    EXPECT_EQ(gGameState.turn, 1);
    EXPECT_STRNE(gUnits[1].name, "Changed");
}

TEST_F(FileScreensTest, ARefusedSaveNameIsSaidAndWritesNothing) {
    StartSampleScenario();
    SaveGameScreen();
    // Covers a climb to the parent folder, both kinds of path separator, device names reserved on
    // Windows in upper and lower case, a control character and a leading dot. In the sixth name
    // "\t" is the tab and "here" follows it.
    const std::u16string refused[] = {u"../up", u"a/b", u"a\\b", u"CON", u"nul", u"tab\there", u".hidden"};
    for (const std::u16string& name : refused) {
        gMessages.clear();
        gAnswers = {name, u""}; // the refused name, then an empty answer ends the question
        SaveGameButton(kFileNewSaveId);
        ASSERT_FALSE(gMessages.empty()) << EngUtf16ToUtf8(name);
        EXPECT_EQ(gMessages.front(), u"Invalid file name: " + name);
        EXPECT_TRUE(Shown(kScreenSave)) << "the save screen stays open";
    }
    // Walks the whole folder instead of looking for the refused names, so a file written under an
    // altered name would be caught too.
    for (const std::string& f : SysListFiles(dir.File("dat/save")))
        EXPECT_TRUE(f == ".keep" || f == "tevpref.dat" || f == "tevgame.dat") << f;
    // This is where "../up" would have landed, one level above dat/save.
    EXPECT_FALSE(SysFileExists(dir.File("dat/up.sav")));

    // A refused name, then a good one: saved under the good one.
    gAnswers = {u"..", u"Good Name"};
    // One press uses both answers: ".." is refused, the prompt comes again and "Good Name" is
    // taken.
    SaveGameButton(kFileNewSaveId);
    EXPECT_TRUE(SysFileExists(SaveFile("Good Name.sav")));
}

TEST_F(FileScreensTest, DeletingAsksFirstAndKeepsTheEntryAboveSelected) {
    StartSampleScenario();
    for (const char* name : {"a", "b", "c"}) {
        // SaveGame takes its name from this global, so the three files are made without the save
        // screen or its prompt.
        gSaveFileName = name;
        ASSERT_TRUE(SaveGame(nullptr));
    }
    SaveGameScreen();
    OnFileSortHeader(kFileSortNameId); // date descending -> name ascending
    ASSERT_EQ(ListedNames(), (std::vector<std::string>{"a", "b", "c"}));
    Select("b");
    gYesNoAnswer = 0;
    OnDeleteFileButton(kFileDeleteId);
    ASSERT_EQ(gQuestions.size(), 1u);
    EXPECT_EQ(gQuestions[0], u"Delete save file?");
    EXPECT_TRUE(SysFileExists(SaveFile("b.sav"))) << "no: nothing deleted";
    // The selection counts from 1: "b" is the second of a, b, c, so it is 2. Once "b" is deleted
    // it becomes 1, which is "a", the entry above.
    EXPECT_EQ(gFileListState.selected, 2);

    gYesNoAnswer = 1;
    OnDeleteFileButton(kFileDeleteId);
    EXPECT_FALSE(SysFileExists(SaveFile("b.sav")));
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(gFileListState.selected, 1);
    ASSERT_NE(SelectedFileEntry(), nullptr);
    EXPECT_EQ(SelectedFileEntry()->name, "a");
    EXPECT_TRUE(AnyStartsWith(gMessages, u"Deleting file at path: "));

    // Overwriting asks too.
    gQuestions.clear();
    gYesNoAnswer = 0;
    SaveGameButton(kFileOverwriteId);
    // The file at stake is "a", still selected after the deletion. Answering no leaves the save
    // screen open.
    ASSERT_EQ(gQuestions.size(), 1u);
    EXPECT_EQ(gQuestions[0], u"Overwrite save?");
    EXPECT_TRUE(Shown(kScreenSave));
}

// The tool tip of an element of the open screen.
std::u16string TipOf(int key, int id) {
    // Tool tips are looked up by window index, so the screen key is converted first. A missing tip
    // becomes an empty string and fails the comparison instead of crashing.
    const char16_t* tip = gGuiData.ToolTip(EngWindowIndex(key), id);
    return tip != nullptr ? std::u16string(tip) : std::u16string();
}

// Scenario rows say that they select a scenario, saved-game rows a saved
// game; a name wider than the name column is cut to fit it, with "...",
// rather than running into the date column.
TEST_F(FileScreensTest, RowsCarryTheirOwnToolTipAndLongNamesFitTheirColumn) {
    ScenarioListScreen();
    EXPECT_EQ(TipOf(kScreenScenarioList, kFileEntryFirstId), u"Select this scenario.");
    OnFileScreenExit(kFileExitId);

    StartSampleScenario();
    const std::string longName = "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"; // 30, the most a name shows
    for (const std::string& name : {std::string("short"), longName}) {
        gSaveFileName = name;
        ASSERT_TRUE(SaveGame(nullptr));
    }
    LoadGameScreen(kScreenMap);
    EXPECT_EQ(TipOf(kScreenLoad, kFileEntryFirstId), u"Select this saved game.");
    const std::vector<std::u16string> texts = ScreenTexts(kScreenLoad);
    EXPECT_TRUE(Holds(texts, u"short"));
    EXPECT_FALSE(Holds(texts, EngUtf8ToUtf16(longName))) << "the whole wide name runs past its column";
    bool cut = false;
    // The length test has to come first: for a text of two characters, size() - 3 would wrap to a
    // huge value and substr would throw.
    for (const std::u16string& t : texts)
        if (t.size() > 3 && t.rfind(u"WWW", 0) == 0 && t.substr(t.size() - 3) == u"...") {
            cut = true;
            // The width is measured in the current font, so the font has to be selected before
            // measuring. The limit below works out at 248.
            EngSelectFont(1, true);
            EXPECT_LE(EngTextWidthCurrent(t.c_str()), 300 - 40 - 12) << "the cut name fits the name column";
        }
    EXPECT_TRUE(cut) << "the long name is shown cut, ending in ...";
}

TEST_F(FileScreensTest, ACorruptSaveIsRefusedAndTheRunningGameStaysAsItWas) {
    StartSampleScenario();
    gSaveFileName = "whole";
    ASSERT_TRUE(SaveGame(nullptr));
    // The damaged file is built from a real save by keeping its first two thirds: 3000 bytes would
    // leave 2000. The junk file is 16 bytes of plain text without a terminator.
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(SysReadWholeFile(SaveFile("whole.sav"), bytes));
    // Cut off: the game state at its head still reads, the rest does not.
    ASSERT_TRUE(SysWriteFileAtomic(SaveFile("cut.sav"), bytes.data(), bytes.size() * 2 / 3));
    // Not a game file at all.
    ASSERT_TRUE(SysWriteFileAtomic(SaveFile("junk.sav"), "not a saved game", 16));

    std::strcpy(gUnits[1].name, "Held");
    // Taken after the name is changed to "Held", which none of the files contains. Even a load
    // that stopped halfway and brought back the saved name would alter the fingerprint.
    const uint64_t held = FingerprintTables();
    LoadGameScreen(kScreenMap);
    // Neither is offered for loading, and the panel says why.
    Select("junk");
    EXPECT_FALSE(FileScreenOffersLoad()) << "a file without a readable header cannot be loaded";
    EXPECT_FALSE(Holds(ScreenTexts(kScreenLoad), u"Scenario:"));
    EXPECT_TRUE(AnyStartsWith(ScreenTexts(kScreenLoad), kCannotLoadLine)) << "the reason is shown";

    Select("cut");
    EXPECT_FALSE(FileScreenOffersLoad()) << "a damaged save whose header still reads";
    EXPECT_TRUE(Holds(ScreenTexts(kScreenLoad), u"Scenario:")) << "its header is shown";
    EXPECT_TRUE(AnyStartsWith(ScreenTexts(kScreenLoad), kCannotLoadLine)) << "the reason is shown";

    Select("whole");
    EXPECT_TRUE(FileScreenOffersLoad());
    EXPECT_FALSE(AnyStartsWith(ScreenTexts(kScreenLoad), kCannotLoadLine));

    // Loaded all the same (the list changed under it): the reason stays
    // until the player dismisses it.
    Select("cut");
    // Saving and listing may already have produced messages, and SetUp does not reset the wait
    // counter, so both start fresh here and count only this load.
    gMessages.clear();
    gWaitsForInput = 0;
    // Calls the handler directly although the button is not offered, which shows that the load
    // itself refuses the file too.
    OnLoadButton(kFileLoadId);
    EXPECT_TRUE(Shown(kScreenLoad)) << "the load screen stays open";
    ASSERT_FALSE(gMessages.empty());
    EXPECT_TRUE(AnyStartsWith(gMessages, u"Cannot read the file:")) << EngUtf16ToUtf8(gMessages.back());
    EXPECT_EQ(gWaitsForInput, 1) << "the message waits for the player";
    EXPECT_EQ(FingerprintTables(), held);
    EXPECT_STREQ(gUnits[1].name, "Held");
}

TEST_F(FileScreensTest, TheLoadScreenListsTheNewestFirstAndItsTogglePlayByEMailFiles) {
    const std::string folder = dir.File("dat/save/");
    // One byte is enough, as these files are only listed, never loaded; the name, extension and
    // date decide where they appear.
    ASSERT_TRUE(SysWriteFileAtomic(folder + "old.sav", "x", 1));
    ASSERT_TRUE(SysWriteFileAtomic(folder + "new.sav", "x", 1));
    ASSERT_TRUE(SysWriteFileAtomic(folder + "mail.psv", "x", 1));
    // Older by a day.
    struct timespec times[2] = {{1700000000, 0}, {1700000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (folder + "old.sav").c_str(), times, 0), 0);
    LoadGameScreen();
    EXPECT_TRUE(Holds(ScreenTexts(kScreenLoad), u"Load Game"));
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{"new", "old"}));
    // This screen opens sorted by date with the newest first, so a single click already turns it
    // to oldest first.
    OnFileSortHeader(kFileSortDateId);
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{"old", "new"}));
    OnPbemToggle(kFilePbemToggleId);
    EXPECT_TRUE(gPbemFiles);
    EXPECT_TRUE(Holds(ScreenTexts(kScreenLoad), u"Load PBEM Game"));
    // The toggle swaps one kind for the other: the two ".sav" files are gone, not joined by the
    // mail file.
    EXPECT_EQ(ListedNames(), std::vector<std::string>{"mail"});
    // Leaving returns to the main menu.
    OnFileScreenExit(kFileExitId);
    EXPECT_FALSE(Shown(kScreenLoad));
    EXPECT_TRUE(Shown(kScreenMainMenu));
}

// A scenario saved as a play-by-e-mail game is listed with its description,
// but its load button does nothing; a description of 40 lines shows 29.
TEST_F(FileScreensTest, APlayByEMailScenarioIsListedButNotStartedAndLongDescriptionsAreCut) {
    StartSampleScenario();
    // The flag is on only while the file is written, so the scenario on disk carries it and the
    // running game does not.
    gGameState.isPbem = 1;
    const std::string mail = dir.File("dat/scen/mail41.scn");
    ASSERT_TRUE(WriteBlockFileDefault(EngUtf8OrLatin1ToUtf16(mail).c_str(), kGameFileList));
    gGameState.isPbem = 0;
    std::string text = "ScenarioText(0, \"";
    for (int i = 1; i <= 40; ++i)
        text += "Line " + std::to_string(i) + "~";
    text += "\")\r\n";
    ASSERT_TRUE(SysWriteFileAtomic(dir.File("dat/scen/mail41.txt"), text.data(), text.size()));

    // Taken after the flag is back to 0, so it describes the running game that the refused load
    // must leave alone.
    const uint64_t held = FingerprintTables();
    ScenarioListScreen(kScreenMap);
    Select("mail41");
    const std::vector<std::u16string> texts = ScreenTexts(kScreenScenarioList);
    EXPECT_TRUE(Holds(texts, u"Line 1"));
    EXPECT_TRUE(Holds(texts, u"Line 29"));
    EXPECT_FALSE(Holds(texts, u"Line 30"));
    EXPECT_TRUE(gFileListState.loadRefused);
    OnLoadButton(kFileLoadId);
    EXPECT_TRUE(Shown(kScreenScenarioList)) << "the load button did nothing";
    EXPECT_EQ(FingerprintTables(), held);

    // The other scenarios still start.
    Select(kWinterScenarioFile);
    // The refusal belongs to the selected entry and is cleared once an ordinary scenario is
    // selected.
    EXPECT_FALSE(gFileListState.loadRefused);
    OnLoadButton(kFileLoadId);
    EXPECT_STREQ(gGameState.scenarioName, kWinterScenarioName);
}

// In a play-by-e-mail game the save screen lists and writes ".psv" files
// under its own title.
TEST_F(FileScreensTest, ThePlayByEMailSaveScreenListsAndWritesMailFiles) {
    StartSampleScenario();
    ASSERT_TRUE(SysWriteFileAtomic(SaveFile("plain.sav"), "x", 1));
    ASSERT_TRUE(SysWriteFileAtomic(SaveFile("mail.psv"), "x", 1));
    // Set after the scenario has started and before the screen opens. The test leaves gPbemFiles
    // alone, so it is the game's own flag that picks the mail files here.
    gGameState.isPbem = 1;
    SaveGameScreen();
    ASSERT_TRUE(Shown(kScreenSave));
    EXPECT_TRUE(Holds(ScreenTexts(kScreenSave), u"PBEM Save Game"));
    EXPECT_EQ(ListedNames(), std::vector<std::string>{"mail"});
    gAnswers = {u"Turn two"};
    SaveGameButton(kFileNewSaveId);
    EXPECT_TRUE(SysFileExists(SaveFile("Turn two.psv")));
    // Checking both extensions shows that the mail file is written instead of an ordinary save,
    // not beside one.
    EXPECT_FALSE(SysFileExists(SaveFile("Turn two.sav")));
}

} // namespace
