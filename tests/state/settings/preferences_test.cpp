/*
 * Exercises loading, clamping, saving and interactive editing of two 800-byte settings records,
 * gPrefs and gDefaultOptions, and the copying of options into gGameState. The file tests write raw
 * records under dat/save, run LoadPreferences or the prefs command, and compare memory or files
 * with records built here word by word. The fixtures are layered: the base one supplies a
 * temporary data folder and zeroed globals, the next loads the defaults and installs recording and
 * scripted-answer hooks, the last adds lookups for option rows and screen elements. Because the
 * records and hooks are global, each layer's SetUp has to run after the one below it.
 */
#include "state/settings/preferences.h"

#include <gtest/gtest.h>
#include "state/hooks/store_hooks.h"

#include <sys/stat.h>

#include <optional>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/files/data_path.h"
#include "engine/text/utf.h"
#include "platform/sys/clock.h"
#include "state/settings/game_options.h"
#include "state/records/game_tables.h"
#include "state/messages/popups.h"
#include "state/hooks/ui_hooks.h"
#include "tests/support/data_base_scope.h"
#include "tests/support/temp_dir.h"

// Declared here by hand, so the parameter list has to match the definition exactly or the test
// program will not link.
int ToolCmdPrefs(const std::vector<std::string>& args);

namespace {

// A file that cannot be opened gives an empty vector, because the stream iterator is at its end
// from the start. Callers therefore see a missing file as size 0, not as an error.
std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

// The explicit length keeps zero bytes, so comparing two results covers the whole record and not
// just the part before the first zero. The caller must guarantee n readable bytes.
std::string BytesOf(const void* data, size_t n) {
    return std::string(static_cast<const char*>(data), n);
}

// The preference words of a fresh installation, written out from the
// preference table of the settings screens.
Prefs_s ExpectedDefaultPrefs() {
    // Words not named in the table below stay zero, and the bytewise comparisons check them too.
    Prefs_s p = {};
    // Pairs of word index and value. The indices are plain numbers, so renumbering a kPref
    // constant makes the comparisons fail instead of moving both sides together.
    const int defaults[][2] = {{18, 4000}, {4, 2000}, {19, 333}, {22, 333}, {25, 1},  {30, 1000}, {24, 5000},
                               {11, 1},    {31, 5},   {34, 1},   {35, 333}, {12, 10}, {13, 10},   {14, 10},
                               {44, 1},    {39, 1},   {58, 1},   {42, 1},   {47, 1},  {53, 1},    {56, 2},
                               {57, 1},    {54, -1},  {37, 1},   {43, 1},   {28, 0}};
    for (const auto& d : defaults)
        p.words[d[0]] = d[1];
    return p;
}

// Block 0 holds the global words, blocks 1 and 2 the two sides, and block 3 is filled like side 2.
// The five words 0, 4, 5, 6 and 15 are percentages. Words 1 and 2 are off for block 1 and on for
// the others, so side 2 starts as the computer's.
GameOptions_s ExpectedDefaultOptions() {
    GameOptions_s o = {};
    o.words[0][12] = 1;
    o.words[0][7] = 1;
    o.words[0][16] = 1;
    for (int b = 1; b <= 3; ++b) {
        for (int w : {0, 4, 5, 6, 15})
            o.words[b][w] = 100;
        o.words[b][1] = b == 1 ? 0 : 1;
        o.words[b][2] = b == 1 ? 0 : 1;
    }
    return o;
}

// Shared reference records for comparison. Tests that need a changed word start from a fresh copy
// returned by the function instead.
const Prefs_s kDefaultPrefs = ExpectedDefaultPrefs();
const GameOptions_s kDefaultOptions = ExpectedDefaultOptions();

// Each test gets its own data folder and headless hooks.
class SettingsTest : public ::testing::Test {
  protected:
    // Settings, game state and hooks are process-wide, so they are put back to a known state
    // before each test. The virtual clock lets a test measure how long a message was held.
    void SetUp() override {
        base_.emplace(tmp_.Path());
        std::memset(&gGameState, 0, sizeof gGameState);
        gPrefs = {};
        gDefaultOptions = {};
        gDisplayHook = nullptr;
        gSetVolumeHook = nullptr;
        gPromptNumberHook = nullptr;
        gPromptFloatHook = nullptr;
        SysUseVirtualClock(true, 1000);
    }
    // The data folder scope ends here, before the temporary folder itself is destroyed. The hooks
    // are cleared so that no later test calls into the recorders of this one.
    void TearDown() override {
        base_.reset();
        gPromptNumberHook = nullptr;
        gPromptFloatHook = nullptr;
        gDisplayHook = nullptr;
        gSetVolumeHook = nullptr;
        SysUseVirtualClock(false);
    }
    std::string SavePath(const char* name) const { return tmp_.File(std::string("dat/save/") + name); }
    void WriteSave(const char* name, const std::string& bytes) const {
        tmp_.Write(std::string("dat/save/") + name, bytes);
    }

    // Declared before base_, so the folder is created first and destroyed last, and the scope does
    // not outlive the path it was given.
    TempDir_c tmp_;

  private:
    // Optional so that SetUp can start the scope and TearDown can end it at a chosen moment,
    // independent of the fixture's own lifetime.
    std::optional<DataBaseScope_c> base_;
};

// --- Files ------------------------------------------------------------------

TEST_F(SettingsTest, PrefsCommandWritesTheDefaultsIntoAnEmptyDataFolder) {
    ASSERT_EQ(ToolCmdPrefs({"--data", tmp_.Path()}), 0);
    const Prefs_s prefs = ExpectedDefaultPrefs();
    const GameOptions_s options = ExpectedDefaultOptions();
    const std::vector<uint8_t> prefBytes = ReadBytes(SavePath("tevpref.dat"));
    const std::vector<uint8_t> gameBytes = ReadBytes(SavePath("tevgame.dat"));
    // These sizes are asserted, not just expected, because the comparisons below read 800 bytes
    // from each buffer and would run past the end of a shorter one.
    ASSERT_EQ(prefBytes.size(), 800u);
    ASSERT_EQ(gameBytes.size(), 800u);
    EXPECT_EQ(BytesOf(prefBytes.data(), 800), BytesOf(&prefs, 800));
    EXPECT_EQ(BytesOf(gameBytes.data(), 800), BytesOf(&options, 800));
    // Little-endian words: the Scroll Speed (4000 = 0x0FA0) at byte 72.
    EXPECT_EQ(prefBytes[72], 0xA0);
    EXPECT_EQ(prefBytes[73], 0x0F);

    // A second run reads the files back and writes the same bytes.
    ASSERT_EQ(ToolCmdPrefs({"--data", tmp_.Path()}), 0);
    // The defaults must pass through the clamping on load unchanged. A default outside its own
    // range would be altered there and written back differently.
    EXPECT_EQ(ReadBytes(SavePath("tevpref.dat")), prefBytes);
    EXPECT_EQ(ReadBytes(SavePath("tevgame.dat")), gameBytes);
}

TEST_F(SettingsTest, PrefsCommandRefusesAMissingFolderOrArgument) {
    EXPECT_NE(ToolCmdPrefs({}), 0);
    EXPECT_NE(ToolCmdPrefs({"--data", tmp_.File("nowhere")}), 0);
    // The folder is valid here, so only the surplus argument can be the cause of the refusal.
    EXPECT_NE(ToolCmdPrefs({"--data", tmp_.Path(), "extra"}), 0);
}

// The options file is valid and differs from the defaults in one word, yet the default options are
// expected: a preference file of the wrong size discards the options as well.
TEST_F(SettingsTest, APreferenceFileOfAnyOtherSizeGivesAllDefaults) {
    Prefs_s custom = ExpectedDefaultPrefs();
    custom.words[kPrefMessageDelay] = 7000;
    GameOptions_s options = ExpectedDefaultOptions();
    options.words[1][1] = 1; // both sides computer
    WriteSave("tevgame.dat", BytesOf(&options, 800));
    for (size_t size : {size_t(799), size_t(801), size_t(0)}) {
        std::string bytes = BytesOf(&custom, 800);
        // Cuts the record for 799 and 0 and pads it for 801. At 799 and 801 the changed delay of
        // 7000 is still inside the file, so using such a file in part would be noticed.
        bytes.resize(size, '\x7f');
        WriteSave("tevpref.dat", bytes);
        // A value that is neither the default nor the file's, so the comparison proves that the
        // load overwrote what was in memory.
        gPrefs.words[kPrefMessageDelay] = 1;
        LoadPreferences(true);
        EXPECT_EQ(BytesOf(&gPrefs, 800), BytesOf(&kDefaultPrefs, 800)) << size;
        EXPECT_EQ(BytesOf(&gDefaultOptions, 800), BytesOf(&kDefaultOptions, 800)) << size;
    }
    std::filesystem::remove(SavePath("tevpref.dat"));
    LoadPreferences(true);
    EXPECT_EQ(BytesOf(&gPrefs, 800), BytesOf(&kDefaultPrefs, 800));
}

// The defaults that replace a damaged file at exit are announced; a missing
// file (the first start) is not. A FIFO in place of the file neither hangs
// the start nor passes for a file.
TEST_F(SettingsTest, ADamagedOrStrangeSettingsFileIsAnnouncedAndNeverWaitedOn) {
    // Static because the hook below is a lambda without captures, which can reach only variables
    // of static duration. It keeps its contents if the test is repeated in one process, hence the
    // clear.
    static std::vector<std::u16string> messages;
    messages.clear();
    gShowMessageHook = [](const char16_t* text) { messages.emplace_back(text); };
    // No file has been written yet, which is the silent first start.
    LoadPreferences(true);
    EXPECT_TRUE(messages.empty());
    WriteSave("tevpref.dat", std::string(799, '\x01'));
    LoadPreferences(true);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(u"799 bytes, 800 expected"), std::u16string::npos);
    EXPECT_EQ(BytesOf(&gPrefs, 800), BytesOf(&kDefaultPrefs, 800));

    // mkfifo fails if the name already exists, so the damaged file has to go first.
    std::filesystem::remove(SavePath("tevpref.dat"));
    // Opening a FIFO for reading normally blocks until a writer appears, and there is none here.
    // If the load waited on it, this test would hang rather than report a failure.
    ASSERT_EQ(::mkfifo(SavePath("tevpref.dat").c_str(), 0600), 0);
    messages.clear();
    LoadPreferences(true); // returns at once
    EXPECT_EQ(BytesOf(&gPrefs, 800), BytesOf(&kDefaultPrefs, 800));
    // TearDown does not reset this hook, so it is cleared here, before the next test can call the
    // lambda.
    gShowMessageHook = nullptr;
}

TEST_F(SettingsTest, WithoutFilesTheDefaultsAreTaken) {
    Prefs_s custom = ExpectedDefaultPrefs();
    custom.words[kPrefMessageDelay] = 7000;
    WriteSave("tevpref.dat", BytesOf(&custom, 800));
    // With false the valid file holding 7000 is not used, and the default of 2000 is what remains.
    LoadPreferences(false);
    EXPECT_EQ(gPrefs.words[kPrefMessageDelay], 2000);
}

TEST_F(SettingsTest, TheOptionsFileContributesItsFirst800Bytes) {
    Prefs_s prefs = ExpectedDefaultPrefs();
    prefs.words[kPrefMessageDelay] = 7000;
    prefs.words[kPrefScrollStep] = 17; // a word without a widget is kept as it stands
    WriteSave("tevpref.dat", BytesOf(&prefs, 800));
    GameOptions_s options = ExpectedDefaultOptions();
    options.words[1][kOptComputerControlled] = 1;
    options.words[2][kOptComputerControlled] = 0;
    // 250 and the -1 below both lie within what the load accepts, so the record can be expected
    // back byte for byte.
    options.words[1][kOptMoraleLevel] = 250;
    options.words[0][kOptDifficulty] = -1;
    // The file is 900 bytes long. Unlike the preference file, which must have the exact size, a
    // longer options file is accepted and its tail ignored.
    std::string bytes = BytesOf(&options, 800) + std::string(100, '\xff');
    WriteSave("tevgame.dat", bytes);

    LoadPreferences(true);
    EXPECT_EQ(BytesOf(&gPrefs, 800), BytesOf(&prefs, 800));
    EXPECT_EQ(BytesOf(&gDefaultOptions, 800), BytesOf(&options, 800));
    // Loading also passes the control words on to the game state. The values are the reverse of
    // the defaults, 0 and 1, so default options could not satisfy these two checks.
    EXPECT_EQ(gGameState.computerSide[1], 1);
    EXPECT_EQ(gGameState.computerSide[2], 0);
}

// The fallback works in one direction only: a bad options file resets the options but leaves the
// loaded preferences in force, here the delay of 7000.
TEST_F(SettingsTest, AMissingOrShortOptionsFileGivesTheDefaultOptions) {
    Prefs_s prefs = ExpectedDefaultPrefs();
    prefs.words[kPrefMessageDelay] = 7000;
    WriteSave("tevpref.dat", BytesOf(&prefs, 800));
    GameOptions_s options = ExpectedDefaultOptions();
    options.words[1][kOptMoraleLevel] = 250;
    for (size_t size : {size_t(0), size_t(400), size_t(799)}) {
        // Size 0 stands for a missing file, not an empty one. On this first round nothing exists
        // yet, and remove then just returns false.
        if (size == 0)
            std::filesystem::remove(SavePath("tevgame.dat"));
        else
            WriteSave("tevgame.dat", BytesOf(&options, size));
        // Zeroed so that the defaults seen afterwards must come from this load and not from the
        // round before.
        gDefaultOptions = {};
        LoadPreferences(true);
        EXPECT_EQ(gPrefs.words[kPrefMessageDelay], 7000) << size;
        EXPECT_EQ(BytesOf(&gDefaultOptions, 800), BytesOf(&kDefaultOptions, 800)) << size;
        EXPECT_EQ(gGameState.computerSide[2], 1) << size;
    }
}

TEST_F(SettingsTest, EveryLoadedWordIsClampedToItsWidgetsRange) {
    struct PrefCase {
        int index, stored, loaded;
    };
    // Most numeric words go to the nearest bound, as 40000 to 30000 or a scroll speed of 500 to
    // 1000, while kPrefScrollStep is left alone. Graphic quality and unit display fall back to 0
    // instead, so quality 7 gives 0 and not 2. The popup location packs X in the low 16 bits and Y
    // in the high 16: 300 and 200 are kept, but 0x9000 has the top bit of X set and becomes -1.
    const PrefCase prefCases[] = {
        {kPrefMessageDelay, -5, 0},
        {kPrefMessageDelay, 40000, 30000},
        {kPrefCombatCloseDelay, 30000, 30000},
        {kPrefScrollSpeed, 500, 1000},
        {kPrefMoveAnimationSpeed, 31000, 30000},
        {kPrefMusicVolume, 12, 10},
        {kPrefClickVolume, -1, 0},
        {kPrefEffectsVolume, 7, 7},
        {kPrefMessageLevel, 9, 7},
        {kPrefMessageLevel, -3, 0},
        {kPrefStartZoom, 0, 1},
        {kPrefStartZoom, 9, 6},
        {kPrefStartZoom, 3, 3},
        {kPrefScrollStep, 99999, 99999},
        // Words that pick names or art: out of range reads as a valid entry.
        {kPrefGraphicQuality, 7, 0},
        {kPrefGraphicQuality, -2, 0},
        {kPrefGraphicQuality, 2, 2},
        {kPrefUnitDisplay, 6, 0},
        {kPrefUnitDisplay, -1, 0},
        {kPrefUnitDisplay, 5, 5},
        {kPrefUnitValuesDisplay, 3, 2},
        {kPrefUnitValuesDisplay, -9, 0},
        {kPrefUnitCounterInfo, 2, 1},
        {kPrefUnitCounterInfo, INT32_MIN, 0},
        {kPrefHexPopupLocation, -7, -1},
        {kPrefHexPopupLocation, 300 | (200 << 16), 300 | (200 << 16)},
        {kPrefHexPopupLocation, 0x9000, -1},
    };
    struct OptionCase {
        int block, index, stored, loaded;
    };
    // The range depends on the block as well as the word: a logistics level of -7 in block 3 rises
    // to 25, but the same word number in block 0 keeps its 0. Fort levels may go down to 1, the
    // other levels tested only to 25. A Soviet bonus outside 0 to 2 becomes 0, even when 3 is
    // nearer to 2.
    const OptionCase optionCases[] = {
        {1, kOptMoraleLevel, 500, 400},  {1, kOptMoraleLevel, 10, 25},   {2, kOptFortLevel, 0, 1},
        {2, kOptFortLevel, 10, 10},      {2, kOptAdminLevel, 9999, 400}, {3, kOptLogisticsLevel, -7, 25},
        {1, kOptTransportLevel, 25, 25}, {0, kOptDifficulty, 3, 3},      {0, kOptLogisticsLevel, 0, 0},
        {0, kOptSovietBonus, 3, 0},      {0, kOptSovietBonus, -1, 0},    {0, kOptSovietBonus, 2, 2},
    };
    // One word per load, so that cases on the same word do not mask each other.
    for (const PrefCase& c : prefCases) {
        Prefs_s prefs = ExpectedDefaultPrefs();
        prefs.words[c.index] = c.stored;
        WriteSave("tevpref.dat", BytesOf(&prefs, 800));
        WriteSave("tevgame.dat", BytesOf(&kDefaultOptions, 800));
        LoadPreferences(true);
        EXPECT_EQ(gPrefs.words[c.index], c.loaded) << "pref word " << c.index << " stored " << c.stored;
    }
    for (const OptionCase& c : optionCases) {
        GameOptions_s options = ExpectedDefaultOptions();
        options.words[c.block][c.index] = c.stored;
        // A valid preference file is needed here, since one of the wrong size would bring back the
        // default options whatever tevgame.dat held.
        WriteSave("tevpref.dat", BytesOf(&kDefaultPrefs, 800));
        WriteSave("tevgame.dat", BytesOf(&options, 800));
        LoadPreferences(true);
        EXPECT_EQ(gDefaultOptions.words[c.block][c.index], c.loaded)
            << "block " << c.block << " word " << c.index << " stored " << c.stored;
    }
}

TEST_F(SettingsTest, AFailedWriteIsReportedAndKeepsTheOldFile) {
    // No save folder: nothing can be written.
    LoadPreferences(false);
    // SavePreferences does not create the save folder itself, in contrast to the prefs command,
    // which succeeds in an empty data folder.
    EXPECT_FALSE(SavePreferences());
    EXPECT_FALSE(std::filesystem::exists(SavePath("tevpref.dat")));

    WriteSave("tevpref.dat", "old");
    // A directory under the target name blocks the write even for a user whom file permissions
    // would not stop.
    std::filesystem::create_directories(SavePath("tevgame.dat")); // a folder in the way
    // The result covers both files: it is false although the preference file, 3 bytes before, is
    // written in full.
    EXPECT_FALSE(SavePreferences());
    EXPECT_EQ(ReadBytes(SavePath("tevpref.dat")).size(), 800u); // the other file is still written
}

// --- Preference changes ---------------------------------------------------

int RowOf(int index) {
    // Empty rows have widget 0 and are skipped, so that whatever their index holds cannot match.
    // If no row fits, the result is -1, which ApplyPreferenceChange refuses.
    for (int r = 0; r < kPrefDefRoom; ++r)
        if (gPrefDefs[r].widget != 0 && gPrefDefs[r].index == index) return r;
    return -1;
}

// The hooks are plain function pointers with no object behind them, so the records are static.
// They outlast a test and have to be cleared with Reset.
struct Recorder_s {
    static inline std::vector<std::pair<UiDisplay_e, int>> actions;
    static inline std::vector<std::u16string> popups;
    static inline std::vector<std::tuple<int, bool, int>> volumes;
    static void Display(UiDisplay_e action, int arg) {
        actions.emplace_back(action, arg);
        // The text is copied at the moment of the call, because the next message replaces the
        // shared buffer.
        if (action == UiDisplay_e::ShowMessagePopup) popups.emplace_back(gMessagePopupText);
    }
    static void Volume(int player, bool silent, int attenuation) {
        volumes.emplace_back(player, silent, attenuation);
    }
    static void Reset() {
        actions.clear();
        popups.clear();
        volumes.clear();
    }
};

// Stands in for the input dialogs. A test queues its answers in advance, and a prompt that finds
// the queue empty counts as cancelled.
struct Answers_s {
    static inline std::vector<double> numbers; // consumed front first; empty = cancel
    static inline std::vector<std::u16string> prompts;
    // The answer is converted to a 32-bit integer with its fraction dropped. Queue huge values
    // only for Float prompts, as converting a number outside the integer range is undefined.
    static bool Number(const char16_t* prompt, int32_t* value) {
        // Recorded before the cancel check, so the prompt text can be tested for a cancelled
        // question too.
        prompts.emplace_back(prompt);
        if (numbers.empty()) return false;
        *value = int32_t(numbers.front());
        numbers.erase(numbers.begin());
        return true;
    }
    static bool Float(const char16_t* prompt, double* value) {
        prompts.emplace_back(prompt);
        if (numbers.empty()) return false;
        *value = numbers.front();
        numbers.erase(numbers.begin());
        return true;
    }
};

class PrefChangeTest : public SettingsTest {
  protected:
    // The base SetUp clears these hooks and must therefore come first. The defaults are loaded
    // before the recorders are installed and emptied, so the lists start with what the test itself
    // causes.
    void SetUp() override {
        SettingsTest::SetUp();
        LoadPreferences(false);
        Recorder_s::Reset();
        Answers_s::numbers.clear();
        Answers_s::prompts.clear();
        gDisplayHook = Recorder_s::Display;
        gSetVolumeHook = Recorder_s::Volume;
        gPromptNumberHook = Answers_s::Number;
        gPromptFloatHook = Answers_s::Float;
    }
};

TEST_F(PrefChangeTest, TheTableHoldsTheRowsOfBothParts) {
    int rows = 0;
    // Walks the whole table, including the spare room, because unused rows are recognised by
    // widget 0 and not by their position.
    for (const OptionDef_s& def : gPrefDefs)
        rows += def.widget != 0;
    EXPECT_EQ(rows, kPrefDefRows);
    EXPECT_EQ(std::u16string(gPrefDefs[0].label), u"Graphic Quality");
    // Rows 15 and 27 are the two reset buttons. ResetButtonsRestoreTheirPartOnly presses them by
    // these numbers, so moving rows means changing both tests.
    EXPECT_EQ(std::u16string(gPrefDefs[15].label), u"Reset to Default");
    EXPECT_EQ(gPrefDefs[15].widget, kOptWidgetResetUser);
    EXPECT_EQ(gPrefDefs[27].widget, kOptWidgetResetMap);
    EXPECT_EQ(gPrefDefs[16].index, kPrefShowHexGrid);
    int x = 0, y = 0;
    // Rows 5 and 13 lie before the user reset at row 15, rows 24 and 36 after it. Both pairs show
    // a left column at x 27 and a right one at x 544.
    PrefRowPosition(5, &x, &y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(27, 241));
    PrefRowPosition(13, &x, &y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(544, 101));
    PrefRowPosition(24, &x, &y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(27, 552));
    PrefRowPosition(36, &x, &y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(544, 727));
}

TEST_F(PrefChangeTest, ValuesAreStoredWithTheClampsOfTheirWidgets) {
    struct Case {
        int index, value, stored;
    };
    // The last case is a packed location, Y 32 in the high half and X 64 in the low half, and must
    // not be clamped as one number.
    const Case cases[] = {
        {kPrefMessageLevel, 9, 7},         {kPrefMessageLevel, 3, 3},
        {kPrefMusicVolume, 12, 10},        {kPrefClickVolume, -4, 0},
        {kPrefMessageDelay, 45000, 30000}, {kPrefMessageDelay, -1, 0},
        {kPrefScrollSpeed, 300, 1000},     {kPrefHexPopupLocation, 0x00200040, 0x00200040},
    };
    for (const Case& c : cases) {
        // The call returns true even when the value had to be clamped. A false result means that
        // the row was refused, which is also what an index absent from the table would give.
        ASSERT_TRUE(ApplyPreferenceChange(RowOf(c.index), c.value));
        EXPECT_EQ(gPrefs.words[c.index], c.stored) << c.index << " <- " << c.value;
    }
    EXPECT_FALSE(ApplyPreferenceChange(-1, 0));
    EXPECT_FALSE(ApplyPreferenceChange(kPrefDefRows, 0)); // an empty row
    EXPECT_FALSE(ApplyPreferenceChange(kPrefDefRoom, 0));
}

TEST_F(PrefChangeTest, TogglesCyclesAndTheZoomSteps) {
    const int grid = RowOf(kPrefShowJumpMap);
    // For a toggle the value argument is not what gets stored: passing 0 twice turns the word off
    // and then on again.
    ApplyPreferenceChange(grid, 0);
    EXPECT_EQ(gPrefs.words[kPrefShowJumpMap], 0);
    ApplyPreferenceChange(grid, 0);
    EXPECT_EQ(gPrefs.words[kPrefShowJumpMap], 1);

    const int zoom = RowOf(kPrefStartZoom);
    // Pairs of zoom before and after. The cycle passes over 3, going from 2 to 4, but a stored 3
    // is valid and moves on to 4. After 6 it starts again at 1.
    const int steps[][2] = {{1, 2}, {2, 4}, {3, 4}, {4, 5}, {5, 6}, {6, 1}};
    for (const auto& s : steps) {
        gPrefs.words[kPrefStartZoom] = s[0];
        ApplyPreferenceChange(zoom, 0);
        EXPECT_EQ(gPrefs.words[kPrefStartZoom], s[1]) << s[0];
    }
    const int values = RowOf(kPrefUnitValuesDisplay);
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        ApplyPreferenceChange(values, 0);
        seen.push_back(gPrefs.words[kPrefUnitValuesDisplay]);
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 0})); // default 2
    const int counter = RowOf(kPrefUnitCounterInfo);
    ApplyPreferenceChange(counter, 0);
    EXPECT_EQ(gPrefs.words[kPrefUnitCounterInfo], 0);
}

TEST_F(PrefChangeTest, QualityAndHexGridChangesTellThePlayerToRestart) {
    // A short delay different from the default 2000, so the elapsed time below shows that the
    // preference is read when the message is held.
    gPrefs.words[kPrefMessageDelay] = 500;
    const int64_t start = SysNowMs();
    ApplyPreferenceChange(RowOf(kPrefGraphicQuality), 0);
    EXPECT_EQ(gPrefs.words[kPrefGraphicQuality], 1);
    ApplyPreferenceChange(RowOf(kPrefGraphicQuality), 0);
    EXPECT_EQ(gPrefs.words[kPrefGraphicQuality], 2);
    ApplyPreferenceChange(RowOf(kPrefShowHexGrid), 0);
    EXPECT_EQ(gPrefs.words[kPrefShowHexGrid], 0);
    // Guards the indexing below and also proves that a popup was recorded, which the order check
    // relies on.
    ASSERT_EQ(Recorder_s::popups.size(), 3u);
    EXPECT_EQ(Recorder_s::popups[0],
              u"You must exit the game program for Graphics Quality changes to take effect.");
    EXPECT_EQ(Recorder_s::popups[2], u"You must exit the game program for Hex Grid changes to take effect.");
    EXPECT_EQ(SysNowMs() - start, 3 * 500); // each held for the Message Delay
    // The screen is rebuilt before the message shows.
    const auto rebuild = std::find(Recorder_s::actions.begin(), Recorder_s::actions.end(),
                                   std::make_pair(UiDisplay_e::RebuildScreen, int('L')));
    const auto shown = std::find(Recorder_s::actions.begin(), Recorder_s::actions.end(),
                                 std::make_pair(UiDisplay_e::ShowMessagePopup, 0));
    // If no rebuild had been recorded, its iterator would be the end of the list and the
    // comparison would fail.
    EXPECT_LT(rebuild, shown);

    Recorder_s::Reset();
    ApplyPreferenceChange(RowOf(kPrefShowJumpMap), 0);
    EXPECT_TRUE(Recorder_s::popups.empty());
}

TEST_F(PrefChangeTest, VolumesReachThePlayers) {
    ApplyPreferenceChange(RowOf(kPrefMusicVolume), 10);
    ApplyPreferenceChange(RowOf(kPrefEffectsVolume), 4);
    ApplyPreferenceChange(RowOf(kPrefMusicVolume), 0);
    ApplyPreferenceChange(RowOf(kPrefClickVolume), 3);
    // Player 0 is music, 1 effects and 2 clicks. The attenuation is 400 for each step below 10, so
    // volume 4 gives 6 times -400, or -2400. Volume 0 also sets the silent flag.
    const std::vector<std::tuple<int, bool, int>> expected = {
        {0, false, 0}, {1, false, -2400}, {0, true, -4000}, {2, false, -2800}};
    EXPECT_EQ(Recorder_s::volumes, expected);
}

TEST_F(PrefChangeTest, ResetButtonsRestoreTheirPartOnly) {
    // One word from each part is moved off its default, so each reset has something to restore and
    // something it must leave alone.
    gPrefs.words[kPrefMessageDelay] = 9000;
    gPrefs.words[kPrefShowHexGrid] = 0;
    ApplyPreferenceChange(15, 0); // the user part's reset
    EXPECT_EQ(gPrefs.words[kPrefMessageDelay], 2000);
    EXPECT_EQ(gPrefs.words[kPrefShowHexGrid], 0);
    gPrefs.words[kPrefMessageDelay] = 9000;
    ApplyPreferenceChange(27, 0); // the map part's reset
    EXPECT_EQ(gPrefs.words[kPrefShowHexGrid], 1);
    EXPECT_EQ(gPrefs.words[kPrefMessageDelay], 9000);
    EXPECT_EQ(gPrefs.words[6], 0); // row ids are not words
    EXPECT_EQ(gPrefs.words[59], 0);
}

TEST_F(PrefChangeTest, PromptsAndArrowsForDelaysAndNumbers) {
    const int scroll = RowOf(kPrefScrollSpeed);
    // A marker value: changing the scroll speed has to clear the measured step, which belongs to
    // the old speed.
    gPrefs.words[kPrefScrollStep] = 44;
    Answers_s::numbers = {0.3};
    EXPECT_TRUE(PromptPreferenceValue(scroll));
    // 0.3 seconds are 300 milliseconds, below the minimum for this word, so 1000 is stored.
    EXPECT_EQ(gPrefs.words[kPrefScrollSpeed], 1000);
    EXPECT_EQ(gPrefs.words[kPrefScrollStep], 0); // measured again
    EXPECT_EQ(Answers_s::prompts.back(), u"Enter Delay in seconds for Scroll Speed:");

    const int delay = RowOf(kPrefMessageDelay);
    // 0.29 has no exact binary form, yet the stored delay must be exactly 290.
    Answers_s::numbers = {0.29};
    PromptPreferenceValue(delay);
    EXPECT_EQ(gPrefs.words[kPrefMessageDelay], 290);
    // In milliseconds this is far beyond a 32-bit integer, so the limit has to be applied while
    // the value is still floating point.
    Answers_s::numbers = {1e30};
    PromptPreferenceValue(delay);
    EXPECT_EQ(gPrefs.words[kPrefMessageDelay], 30000);
    // A cancelled input changes nothing.
    EXPECT_FALSE(PromptPreferenceValue(delay));
    EXPECT_EQ(gPrefs.words[kPrefMessageDelay], 30000);

    // An arrow moves a delay by 500 milliseconds. From 200 a step down would reach -300 and stops
    // at 0 instead.
    StepPreferenceValue(delay, -1);
    EXPECT_EQ(gPrefs.words[kPrefMessageDelay], 29500);
    gPrefs.words[kPrefMessageDelay] = 200;
    StepPreferenceValue(delay, -1);
    EXPECT_EQ(gPrefs.words[kPrefMessageDelay], 0);

    const int level = RowOf(kPrefMessageLevel);
    Answers_s::numbers = {9};
    PromptPreferenceValue(level);
    EXPECT_EQ(gPrefs.words[kPrefMessageLevel], 7);
    EXPECT_EQ(Answers_s::prompts.back(), u"Combat Resolution Message Level (0-7):");
    // Levels move by 1, and at the upper bound of 7 a further step up has no effect.
    StepPreferenceValue(level, +1);
    EXPECT_EQ(gPrefs.words[kPrefMessageLevel], 7);
    StepPreferenceValue(level, -1);
    EXPECT_EQ(gPrefs.words[kPrefMessageLevel], 6);
    Answers_s::numbers = {12};
    PromptPreferenceValue(RowOf(kPrefMusicVolume));
    EXPECT_EQ(gPrefs.words[kPrefMusicVolume], 10);
    EXPECT_EQ(Answers_s::prompts.back(), u"Enter volume (0-10):");
}

TEST_F(PrefChangeTest, TheHexPopupLocationAsksForXAndY) {
    const int row = RowOf(kPrefHexPopupLocation);
    // X is asked first, then Y. They are packed as 120 plus 300 times 65536, which is 19660920.
    Answers_s::numbers = {120, 300};
    EXPECT_TRUE(PromptPreferenceValue(row));
    EXPECT_EQ(gPrefs.words[kPrefHexPopupLocation], 120 | (300 << 16));
    // A single answer is enough: -1 for X ends the dialog without asking for Y, so the last
    // recorded prompt is still the one for X.
    Answers_s::numbers = {-1};
    EXPECT_TRUE(PromptPreferenceValue(row));
    EXPECT_EQ(gPrefs.words[kPrefHexPopupLocation], -1);
    EXPECT_EQ(Answers_s::prompts.back(), u"Enter X position (-1 to use cursor):");
    // Cancelling the second question keeps the old value.
    Answers_s::numbers = {50};
    EXPECT_FALSE(PromptPreferenceValue(row));
    EXPECT_EQ(gPrefs.words[kPrefHexPopupLocation], -1);
}

// --- Game options -----------------------------------------------------------

class GameOptionsTest : public PrefChangeTest {
  protected:
    // Index and widget are matched together, because an index counts within a block and a global
    // word may share its number with a side's word.
    static int Row(int index, int widget) {
        for (int r = 0; r < kOptionDefRoom; ++r)
            if (gOptionDefs[r].index == index && gOptionDefs[r].widget == widget) return r;
        return -1;
    }
    static int Element(int index, int widget, int side) {
        return OptionValueElementId(Row(index, widget), side);
    }
    // Editing through a label's id applies one answer to both sides, whereas a value element
    // addresses a single side.
    static int Label(int index, int widget) { return kOptionLabelElementBase + Row(index, widget); }
    static std::vector<int> LevelWords(const GameOptions_s& o, int block) {
        // The same five percentage words as in ExpectedDefaultOptions. They are the ones that a
        // difficulty level overwrites.
        std::vector<int> v;
        for (int w : {0, 4, 5, 6, 15})
            v.push_back(o.words[block][w]);
        return v;
    }
};

TEST_F(GameOptionsTest, LevelInputIsClampedAndMakesTheLevelCustom) {
    Answers_s::numbers = {500};
    // With true as the second argument the edit goes to gDefaultOptions, with false to the running
    // game's copy.
    ASSERT_TRUE(EditGameOptionValue(Element(kOptMoraleLevel, kOptWidgetLevel, 2), true));
    EXPECT_EQ(gDefaultOptions.words[2][kOptMoraleLevel], 400);
    EXPECT_EQ(gDefaultOptions.words[1][kOptMoraleLevel], 100);
    // A level typed in by hand switches the difficulty to custom, which keeps ApplyDifficultyLevel
    // from overwriting it later.
    EXPECT_EQ(gDefaultOptions.words[0][kOptDifficulty], kDifficultyCustom);
    EXPECT_EQ(Answers_s::prompts.back(), u"Input value Morale Level for Soviet:");

    Answers_s::numbers = {10};
    // The answer 10 stands because fort levels start at 1, while the same answer for logistics
    // below is raised to 25.
    EditGameOptionValue(Label(kOptFortLevel, kOptWidgetLevel), true);
    EXPECT_EQ(gDefaultOptions.words[1][kOptFortLevel], 10);
    EXPECT_EQ(gDefaultOptions.words[2][kOptFortLevel], 10);
    EXPECT_EQ(Answers_s::prompts.back(), u"Input value for Fort Level:");

    Answers_s::numbers = {10};
    EditGameOptionValue(Element(kOptLogisticsLevel, kOptWidgetLevel, 1), true);
    EXPECT_EQ(gDefaultOptions.words[1][kOptLogisticsLevel], 25);

    // Cancelled: nothing changes, the level stays.
    gDefaultOptions.words[0][kOptDifficulty] = 2;
    // Comparing the whole record also catches a switch to custom, since the difficulty has just
    // been set to 2.
    const GameOptions_s before = gDefaultOptions;
    EXPECT_FALSE(EditGameOptionValue(Element(kOptMoraleLevel, kOptWidgetLevel, 1), true));
    EXPECT_EQ(BytesOf(&gDefaultOptions, 800), BytesOf(&before, 800));
}

TEST_F(GameOptionsTest, FogOfWarAndMovementFogGoTogether) {
    // SetUp zeroes the game state, and the edits below work on the game's copy, so both copies are
    // given the same starting point.
    gGameState.options = gDefaultOptions;
    const int fow = Element(kOptFogOfWar, kOptWidgetCheck, 2);
    const int mfow = Element(kOptMovementFow, kOptWidgetCheck, 2);
    EditGameOptionValue(mfow, false); // movement fog on turns fog on
    EXPECT_EQ(gGameState.options.words[2][kOptFogOfWar], 1);
    EXPECT_EQ(gGameState.options.words[2][kOptMovementFow], 1);
    EXPECT_EQ(gGameState.options.words[1][kOptFogOfWar], 0);
    EditGameOptionValue(fow, false); // fog off clears movement fog
    EXPECT_EQ(gGameState.options.words[2][kOptFogOfWar], 0);
    EXPECT_EQ(gGameState.options.words[2][kOptMovementFow], 0);
    // The running game's options changed, not the defaults.
    EXPECT_EQ(gDefaultOptions.words[2][kOptFogOfWar], 0);
    EXPECT_EQ(gDefaultOptions.words[2][kOptMovementFow], 0);
}

TEST_F(GameOptionsTest, GlobalWordsAndTheSovietBonusCycle) {
    // The side given here only forms the element id. The bonus is a global word and is stored in
    // block 0.
    const int bonus = Element(kOptSovietBonus, kOptWidgetSovietBonus, 1);
    std::vector<int> seen;
    for (int i = 0; i < 3; ++i) {
        EditGameOptionValue(bonus, true);
        seen.push_back(gDefaultOptions.words[0][kOptSovietBonus]);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0}));
    // A value outside the cycle returns to 0 instead of being counted onwards.
    gDefaultOptions.words[0][kOptSovietBonus] = 7;
    EditGameOptionValue(bonus, true);
    EXPECT_EQ(gDefaultOptions.words[0][kOptSovietBonus], 0);
    EditGameOptionValue(Element(kOptNonRandomWeather, kOptWidgetGlobalCheck, 1), true);
    EXPECT_EQ(gDefaultOptions.words[0][kOptNonRandomWeather], 0);
}

TEST_F(GameOptionsTest, TheDifficultyPercentagesFollowLevelAndControl) {
    // HARD with both sides human: all ten are 80.
    gDefaultOptions.words[2][kOptComputerControlled] = 0;
    gDefaultOptions.words[0][kOptDifficulty] = 3;
    ApplyDifficultyLevel();
    EXPECT_EQ(LevelWords(gDefaultOptions, 1), std::vector<int>(5, 80));
    EXPECT_EQ(LevelWords(gDefaultOptions, 2), std::vector<int>(5, 80));
    // The Axis to the computer: only its five change, to 125.
    EditGameOptionValue(Element(kOptComputerControlled, kOptWidgetCheck, 1), true);
    // Toggling control updates the game state at once and also reapplies the percentages, with no
    // separate call to ApplyDifficultyLevel.
    EXPECT_EQ(gGameState.computerSide[1], 1);
    EXPECT_EQ(LevelWords(gDefaultOptions, 1), std::vector<int>(5, 125));
    EXPECT_EQ(LevelWords(gDefaultOptions, 2), std::vector<int>(5, 80));

    // Indexed by level from 0 to 4. Side 1 is now the computer's and side 2 human, so at level 4
    // they get 150 and 70. Level 1 gives 100 to both.
    const int expectedComputer[] = {80, 100, 110, 125, 150};
    const int expectedHuman[] = {120, 100, 90, 80, 70};
    for (int level = 0; level < 5; ++level) {
        gDefaultOptions.words[0][kOptDifficulty] = level;
        ApplyDifficultyLevel();
        EXPECT_EQ(LevelWords(gDefaultOptions, 1), std::vector<int>(5, expectedComputer[level])) << level;
        EXPECT_EQ(LevelWords(gDefaultOptions, 2), std::vector<int>(5, expectedHuman[level])) << level;
    }
    // CUSTOM leaves the words alone.
    gDefaultOptions.words[1][kOptMoraleLevel] = 333;
    gDefaultOptions.words[0][kOptDifficulty] = -1;
    ApplyDifficultyLevel();
    EXPECT_EQ(gDefaultOptions.words[1][kOptMoraleLevel], 333);
}

TEST_F(GameOptionsTest, TheDifficultyCycle) {
    struct Case {
        int from, key, to;
    };
    // Key x goes up and wraps from 4 to 0, n goes down and stops at 0, p goes up and stops at 4.
    // From custom, -1, these three keys lead to 0, and so does x from the invalid 9. Key 0 leaves
    // the level as it is.
    const Case cases[] = {
        {4, 'x', 0}, {-1, 'x', 0}, {2, 'x', 3},  {0, 'n', 0}, {3, 'n', 2}, {4, 'p', 4},
        {1, 'p', 2}, {-1, 'n', 0}, {-1, 'p', 0}, {2, 0, 2},   {9, 'x', 0},
    };
    for (const Case& c : cases) {
        gDefaultOptions.words[0][kOptDifficulty] = c.from;
        CycleDifficultyLevel(c.key);
        EXPECT_EQ(gDefaultOptions.words[0][kOptDifficulty], c.to) << c.from << " " << c.key;
    }

    // HARD, side 2 computer-controlled: the game's copy carries the
    // percentages, and block 3 is filled like a computer side.
    gDefaultOptions.words[0][kOptDifficulty] = 2;
    // Moves from 2 to 3 and copies the result into the game's options, which the checks below read
    // instead of the defaults.
    CycleDifficultyLevel('p');
    EXPECT_EQ(LevelWords(gGameState.options, 2), std::vector<int>(5, 125));
    EXPECT_EQ(LevelWords(gGameState.options, 1), std::vector<int>(5, 80));
    EXPECT_EQ(LevelWords(gGameState.options, 3), std::vector<int>(5, 125));
    EXPECT_EQ(gGameState.options.words[3][kOptComputerControlled], 1);
    EXPECT_EQ(gGameState.options.words[0][kOptDifficulty], 3);

    // Key 0 with CUSTOM does nothing at all.
    gDefaultOptions.words[0][kOptDifficulty] = -1;
    // With the target wiped, a morale level of 0 afterwards shows that nothing was copied, as the
    // default there is 100.
    std::memset(&gGameState.options, 0, sizeof gGameState.options);
    CycleDifficultyLevel(0);
    EXPECT_EQ(gGameState.options.words[1][kOptMoraleLevel], 0);
}

TEST_F(GameOptionsTest, MainMenuOnlyControlsAndTheReset) {
    gGameState.options = gDefaultOptions;
    const int level = Element(kOptDifficulty, kOptWidgetDifficulty, 1);
    const int reset = Element(18, kOptWidgetResetUser, 1);
    // The difficulty and the reset are refused when the edit is aimed at a running game.
    EXPECT_FALSE(EditGameOptionValue(level, false));
    EXPECT_FALSE(EditGameOptionValue(reset, false));

    gDefaultOptions.words[0][kOptDifficulty] = 4;
    EXPECT_TRUE(EditGameOptionValue(level, true));
    EXPECT_EQ(gDefaultOptions.words[0][kOptDifficulty], 0);
    EXPECT_EQ(LevelWords(gDefaultOptions, 2), std::vector<int>(5, 80)); // EASY, computer side

    // Words in blocks 0, 1 and 2 are moved off their defaults, so the comparison of the whole
    // record shows that the reset reaches these three.
    gDefaultOptions.words[1][kOptMovementFow] = 1;
    gDefaultOptions.words[1][kOptFogOfWar] = 1;
    gDefaultOptions.words[2][kOptMoraleLevel] = 300;
    gDefaultOptions.words[0][kOptDifficulty] = -1;
    EXPECT_TRUE(EditGameOptionValue(reset, true));
    EXPECT_EQ(BytesOf(&gDefaultOptions, 800), BytesOf(&kDefaultOptions, 800));

    // Bad element ids change nothing.
    for (int id :
         {0, 999, OptionValueElementId(0, 3), OptionValueElementId(30, 1), kOptionLabelElementBase + 50})
        EXPECT_FALSE(EditGameOptionValue(id, true)) << id;
}

TEST_F(GameOptionsTest, ANewGameTakesTheDefaultsAndSetsHqSupport) {
    std::memset(gUnits, 0, sizeof gUnits);
    struct UnitCase {
        int side, hq, support, lockedResult, freeResult;
    };
    // With the lock on, the units of hq 3 and 0 end at -1 whatever they had. With it off, their
    // negative values become 3 and the 2 is kept. The units of hq 5 ignore the lock: -2 becomes 4
    // and 6 stays.
    const UnitCase cases[] = {
        // Construction units (hq 6) are neither below Air Base level nor an air base.
        {1, 3, 2, -1, 2}, {1, 3, -1, -1, 3},  {1, 5, -2, 4, 4},
        {1, 5, 6, 6, 6},  {1, 6, -1, -1, -1}, {2, 0, -2, -1, 3},
    };
    // The same flag is later passed to ApplyDefaultGameOptions, where it ends up in isPbem, so the
    // lock and that setting change together in this test.
    for (bool locked : {true, false}) {
        gDefaultOptions = ExpectedDefaultOptions();
        gDefaultOptions.words[1][kOptLockHqSupport] = locked ? 1 : 0;
        gDefaultOptions.words[2][kOptLockHqSupport] = locked ? 1 : 0;
        // Units are numbered from 1, and entry 0 of the table stays empty.
        int id = 1;
        for (const UnitCase& c : cases) {
            gUnits[id].type = 1;
            gUnits[id].player = int16_t(c.side);
            gUnits[id].hq = int16_t(c.hq);
            // Filled in again on each pass, because ApplyDefaultGameOptions changes the support
            // values in place.
            gUnits[id].combatSupport = int16_t(c.support);
            ++id;
        }
        // The count is one past the last id, 7 for these six units.
        gUnitCount = id;
        ApplyDefaultGameOptions(locked);
        id = 1;
        for (const UnitCase& c : cases) {
            const int expected = locked ? c.lockedResult : c.freeResult;
            EXPECT_EQ(gUnits[id].combatSupport, expected) << "unit " << id << " locked " << locked;
            ++id;
        }
        EXPECT_EQ(BytesOf(&gGameState.options, 800), BytesOf(&gDefaultOptions, 800));
        EXPECT_EQ(gGameState.computerSide[1], 0);
        EXPECT_EQ(gGameState.computerSide[2], 1);
        EXPECT_EQ(gGameState.isPbem, locked ? 1 : 0);
    }
    // The fixture does not reset the unit table, so the test empties it for those that follow.
    std::memset(gUnits, 0, sizeof gUnits);
    gUnitCount = 0;
}

TEST(OptionPercent, ZeroOrLessReadsAsNormal) {
    // Zero is what a cleared options record holds, and it must not act as a factor of nothing.
    EXPECT_EQ(OptionPercent(0), 100);
    EXPECT_EQ(OptionPercent(-5), 100);
    EXPECT_EQ(OptionPercent(80), 80);
}

} // namespace
