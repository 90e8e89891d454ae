/*
 * Checks the shell's services below the screens: the command line switches, the pump that runs
 * during long work, the timed wait, and the settings on their way to the files and the sound code.
 * Each test works in its own temporary data folder, on a zeroed game state and a virtual clock,
 * with a counter in place of the window pump. Tests that need the real hooks call
 * InstallShellHooks first. The hooks and switches are globals, so they have to be cleared again
 * after each test.
 */
#include "shell/shell_hooks.h"

#include <gtest/gtest.h>

#include <optional>

#include <cstring>
#include <string>
#include <vector>

#include "engine/files/data_path.h"
#include "engine/media/sound_table.h"
#include "engine/text/utf.h"
#include "platform/sys/clock.h"
#include "state/messages/game_logs.h"
#include "state/records/game_tables.h"
#include "state/settings/preferences.h"
#include "state/records/random_streams.h"
#include "state/hooks/ui_hooks.h"
#include "tests/support/data_base_scope.h"
#include "tests/support/temp_dir.h"

namespace {

class ShellHooksTest : public ::testing::Test {
  protected:
    void SetUp() override {
        base_.emplace(tmp_.Path());
        // Zeroing also sets aiMoving to 0, so each test begins in the player's own turn.
        std::memset(&gGameState, 0, sizeof gGameState);
        gAppRunning = 1;
        windowPumps = 0;
        // A lambda without captures cannot reach the fixture object, which is why the counter is
        // static.
        gShellWindowPump = [] { ++windowPumps; };
        SysUseVirtualClock(true, 500);
    }
    void TearDown() override {
        gShellWindowPump = nullptr;
        gPumpHook = nullptr;
        gWaitHundredthsHook = nullptr;
        gAppRunning = 1;
        gDebugMode = gDebugMusic = gCombatLogOn = gRandomMode = gLogisticsLogOn = gTruckLogOn = false;
        SysUseVirtualClock(false);
        base_.reset();
    }
    // Shared by all tests of the class, so SetUp has to start it from 0 again.
    static inline int windowPumps = 0;
    TempDir_c tmp_;

  private:
    // Optional because it needs the folder's path in SetUp. TearDown ends it while tmp_ still
    // exists, so the data path is let go before the folder.
    std::optional<DataBaseScope_c> base_;
};

TEST_F(ShellHooksTest, TheSwitchesAndTheDebugGate) {
    struct Case {
        std::vector<std::string> args;
        // Whether dat/devmode.txt exists. The debug switch counts only together with this file,
        // and the dump and random switches count only when debug mode is on; -debugmusic needs
        // neither.
        bool marker;
        bool debug, music, combat, random, logistics, truck;
    };
    const Case cases[] = {
        {{"-bDump", "-randomMode", "-lDump", "-tDump"}, true, false, false, false, false, false, false},
        {{"-debugMode", "-bDump", "-randomMode", "-lDump", "-tDump"},
         false,
         false,
         false,
         false,
         false,
         false,
         false},
        {{"-debugMode", "-bDump", "-randomMode", "-lDump", "-tDump"},
         true,
         true,
         false,
         true,
         true,
         true,
         true},
        {{"-debugMode", "-lDump"}, true, true, false, false, false, true, false},
        {{"-debugmusic"}, false, false, true, false, false, false, false},
        // Found anywhere, even inside other text; the match is case-sensitive.
        {{"x-debugModey-tDump"}, true, true, false, false, false, false, true},
        {{"-DEBUGMODE", "-bdump"}, true, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.args.front() << " marker " << c.marker);
        // The folder is the same for all rows, so a marker written for one row would still be
        // there for the next. Removing a file that does not exist just fails, and the result is
        // not used.
        if (c.marker)
            tmp_.Write("dat/devmode.txt", "");
        else
            std::remove(tmp_.File("dat/devmode.txt").c_str());
        // Nothing is reset between rows, so each parse must also switch off what the last one set:
        // the fourth row expects no combat log right after the third turned it on.
        ParseCommandLine(c.args);
        EXPECT_EQ(gDebugMode, c.debug);
        EXPECT_EQ(gDebugMusic, c.music);
        EXPECT_EQ(gCombatLogOn, c.combat);
        EXPECT_EQ(gRandomMode, c.random);
        EXPECT_EQ(gLogisticsLogOn, c.logistics);
        EXPECT_EQ(gTruckLogOn, c.truck);
    }
    const char* argv[] = {"orvane", "-debugMode", "-bDump"};
    tmp_.Write("dat/devmode.txt", "");
    ParseCommandLine(3, argv);
    // The last row of the table left this off, so it can only have come on through the argc and
    // argv form.
    EXPECT_TRUE(gCombatLogOn);
}

TEST_F(ShellHooksTest, ThePumpThrowsOnlyWhenClosingDuringTheComputersTurn) {
    EXPECT_NO_THROW(ShellPumpWhileProcessing(0));
    gAppRunning = 0;
    EXPECT_NO_THROW(ShellPumpWhileProcessing(0)); // the player's own turn ends at the next pass
    gGameState.aiMoving = 1;
    try {
        ShellPumpWhileProcessing(0);
        ADD_FAILURE() << "no exception";
    } catch (const char* text) {
        EXPECT_STREQ(text, "Exit Exception");
    }
    // One call while running, one while closing in the player's turn and one that threw. The last
    // is counted too, so the window work came before the throw.
    EXPECT_EQ(windowPumps, 3); // the window work runs before the test
}

TEST_F(ShellHooksTest, WaitHundredthsWaitsItsTimeWithoutHandlingMessages) {
    InstallShellHooks();
    gPrefs.words[kPrefMessageLevel] = 1;
    const int64_t start = SysNowMs();
    WaitHundredths(25);
    // 25 hundredths of a second are 250 ms, and the virtual clock must move by exactly that.
    EXPECT_EQ(SysNowMs(), start + 250);
    EXPECT_EQ(windowPumps, 0) << "a busy wait handles no message";

    // Skipped while the computer moves with the combat messages off; the
    // Message Delay has no say in it.
    gGameState.aiMoving = 1;
    gPrefs.words[kPrefMessageLevel] = 0;
    gPrefs.words[kPrefMessageDelay] = 2000;
    WaitHundredths(25);
    EXPECT_EQ(SysNowMs(), start + 250);
    gPrefs.words[kPrefMessageLevel] = 1;
    gPrefs.words[kPrefMessageDelay] = 0;
    WaitHundredths(3);
    // With the messages on again the wait counts even though the delay is 0: 3 hundredths add 30
    // ms to the 250. The negative wait after it adds nothing.
    EXPECT_EQ(SysNowMs(), start + 280);
    WaitHundredths(-4);
    EXPECT_EQ(SysNowMs(), start + 280);
    EXPECT_EQ(windowPumps, 0);
}

TEST_F(ShellHooksTest, SettingsAreReadAtStartAndWrittenAtExit) {
    // Writing any file creates the save folder, which the settings need; there is still no
    // settings file, so the first load gives the default scroll speed of 4000.
    tmp_.Write("dat/save/.keep", "");
    ShellLoadSettings();
    EXPECT_EQ(gPrefs.words[kPrefScrollSpeed], 4000);
    gPrefs.words[kPrefMessageDelay] = 4500;
    EXPECT_TRUE(ShellWriteSettings());
    // Cleared in memory so that the 4500 can come back only from the file.
    gPrefs.words[kPrefMessageDelay] = 0;
    ShellLoadSettings();
    EXPECT_EQ(gPrefs.words[kPrefMessageDelay], 4500);
}

// Turns a setting's index into its row in the table, since ApplyPreferenceChange takes the row.
// Rows with widget 0 are passed over, so their index cannot match by chance; -1 means no row was
// found.
int PrefRow(int index) {
    for (int row = 0; row < kPrefDefRoom; ++row)
        if (gPrefDefs[row].widget != 0 && gPrefDefs[row].index == index) return row;
    return -1;
}

// The volume settings reach the sound code: at start from the settings file,
// and on every change of any of the three.
TEST_F(ShellHooksTest, VolumeSettingsReachTheSoundCode) {
    InstallShellHooks();
    tmp_.Write("dat/save/.keep", "");
    ShellLoadSettings();
    gPrefs.words[kPrefMusicVolume] = 0;
    gPrefs.words[kPrefClickVolume] = 3;
    ASSERT_TRUE(ShellWriteSettings());
    // Emptied so that the values checked below must come from the load. Effects were left alone
    // and show their default of 10.
    gSoundSettings = EngSoundSettings_s{};
    ShellLoadSettings();
    EXPECT_EQ(gSoundSettings.music, 0);
    EXPECT_EQ(gSoundSettings.effects, 10);
    EXPECT_EQ(gSoundSettings.click, 3);
    EXPECT_EQ(EngPlaySound(100, 4, 1, 1, 0), -1) << "music off";

    struct Change_s {
        int index, value;
        EngSoundSettings_s after;
    } const changes[] = {
        {kPrefMusicVolume, 3, {3, 10, 3}},
        {kPrefClickVolume, 7, {3, 10, 7}},
        {kPrefEffectsVolume, 0, {3, 0, 7}},
    };
    for (const Change_s& c : changes) {
        ASSERT_TRUE(ApplyPreferenceChange(PrefRow(c.index), c.value));
        EXPECT_EQ(gSoundSettings.music, c.after.music) << c.index;
        EXPECT_EQ(gSoundSettings.effects, c.after.effects) << c.index;
        EXPECT_EQ(gSoundSettings.click, c.after.click) << c.index;
    }
    // Resetting the user preferences brings all three volumes back to full.
    int resetRow = -1;
    for (int row = 0; row < kPrefDefRoom; ++row)
        if (gPrefDefs[row].widget == kOptWidgetResetUser) resetRow = row;
    ASSERT_GE(resetRow, 0);
    ASSERT_TRUE(ApplyPreferenceChange(resetRow, 0));
    EXPECT_EQ(gSoundSettings.music, 10);
    EXPECT_EQ(gSoundSettings.effects, 10);
    EXPECT_EQ(gSoundSettings.click, 10);
    gSoundSettings = EngSoundSettings_s{};
    // The fixture's TearDown does not clear this hook, so the test does it itself.
    gSetVolumeHook = nullptr;
}

} // namespace
