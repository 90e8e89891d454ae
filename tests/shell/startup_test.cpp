// Start-up and shut-down of the game on a generated data folder, headless
// (SDL's dummy video and audio): the window and device, the fonts, the fixed
// engine windows, the main loop's stop and the settings files at exit.
#include <gtest/gtest.h>

#include <SDL.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/gui/buttons.h"
#include "engine/gui/event_wait.h"
#include "engine/files/data_path.h"
#include "engine/media/fonts.h"
#include "engine/media/image_table.h"
#include "engine/media/media_players.h"
#include "engine/core/heap.h"
#include "engine/gui/input.h"
#include "engine/gui/screens.h"
#include "engine/media/window_device.h"
#include "engine/gui/windows.h"
#include "platform/sys/files.h"
#include "platform/script_player.h"
#include "shell/art/art_loading.h"
#include "shell/art/image_loaders.h"
#include "shell/font_config.h"
#include "shell/map/paint/map_paint_hexsides.h"
#include "shell/yes_no_box.h"
#include "shell/command_line.h"
#include "shell/main_loop.h"
#include "shell/shell_hooks.h"
#include "shell/startup.h"
#include "state/hooks/start_hooks.h"
#include "state/hooks/ui_hooks.h"
#include "state/messages/game_logs.h"
#include "state/settings/preferences.h"
#include "state/stacks/stack_placement.h"
#include "tests/support/fake_device.h"
#include "tests/support/temp_dir.h"
#include "tests/support/sample_cache.h"
#include "tools/sample/sample_data.h"

namespace {

class StartupTest : public ::testing::Test {
  protected:
    TempDir_c dir;
    StartupOptions_s options;

    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        unsetenv("ORVANE_QUIT_AFTER_FRAMES");
        std::string error;
        ASSERT_TRUE(WriteCachedSampleDataSet(dir.Path(), kDefaultSampleSeed, error)) << error;
        options.dataDir = dir.Path();
    }
    void TearDown() override {
        unsetenv("ORVANE_QUIT_AFTER_FRAMES");
        gDataBase[0] = 0;
    }

    std::string SaveFile(const char* name) const { return dir.File(std::string("dat/save/") + name); }

    static int FontsWithSlotIds() {
        int n = 0;
        for (int i = 0; i < gEngFontTable.count; ++i) {
            const EngFontSlot_s& s = gEngFontTable.slots[i];
            if (s.font != nullptr && s.fontId >= 1 && s.fontId <= kFontSlots) ++n;
        }
        return n;
    }
};

TEST_F(StartupTest, BringsTheEngineUpAndWritesTheSettingsAtExit) {
    ASSERT_TRUE(StartUp(options));

    // Window and device at the layout size.
    EXPECT_TRUE(gEngDx9.deviceCreated);
    EXPECT_EQ(gScreenWidth, 1024);
    EXPECT_EQ(gScreenHeight, 768);
    EXPECT_EQ(gEngDx9.title, "Orvane");
    EXPECT_EQ(gEngDx9.className, "OrvaneClass");
    EXPECT_TRUE(gEngHeap.ready);
    EXPECT_EQ(gEngHeap.heapSize, int32_t(kStartupHeapBytes));

    // Ten fonts, each carrying the id of its slot once.
    EXPECT_EQ(FontsWithSlotIds(), 10);
    for (int slot = 1; slot <= kFontSlots; ++slot) {
        int found = 0;
        for (int i = 0; i < gEngFontTable.count; ++i)
            found += gEngFontTable.slots[i].fontId == slot ? 1 : 0;
        EXPECT_EQ(found, 1) << "slot " << slot;
    }

    // The fixed windows: shown ones at their priority, the rest hidden; the
    // main menu, open by now, shows the tool tip.
    EXPECT_EQ(EngWindowPriorityByKey(2), 1000);
    EXPECT_EQ(EngWindowPriorityByKey(6), 2000);
    EXPECT_EQ(EngWindowPriorityByKey(35), 1990);
    for (int key : {11, 27, 29})
        EXPECT_EQ(EngWindowPriorityByKey(key), 0) << "window " << key;
    int x = 0, y = 0, w = 0, h = 0;
    EngGetWindowRect(EngWindowIndex(11), &x, &y, &w, &h);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 768 - 295);
    EXPECT_EQ(w, 400);
    EXPECT_EQ(h, 300);
    EXPECT_GT(EngWindowIndex(kInputBoxWindowKey), 0);
    EXPECT_EQ(gMapActionList.capacity, kStartupSortedEntries);
    EXPECT_EQ(gEngMinButtonWidth, 1);

    // The main loop stops by itself after the passes the seam asks for.
    setenv("ORVANE_QUIT_AFTER_FRAMES", "5", 1);
    RunMainLoop();
    EXPECT_EQ(gAppRunning, 0);

    // What the player changed goes to the files at exit, 800 bytes each.
    gPrefs.words[kPrefScrollSpeed] = 4321;
    ShutDown();
    EXPECT_FALSE(gEngHeap.ready);
    EXPECT_FALSE(gEngDx9.deviceCreated);
    std::vector<uint8_t> prefs, options;
    ASSERT_TRUE(SysReadWholeFile(SaveFile("tevpref.dat"), prefs, 1 << 20));
    ASSERT_TRUE(SysReadWholeFile(SaveFile("tevgame.dat"), options, 1 << 20));
    ASSERT_EQ(prefs.size(), 800u);
    EXPECT_EQ(options.size(), 800u);
    int32_t speed = 0;
    std::memcpy(&speed, prefs.data() + 4 * kPrefScrollSpeed, 4);
    EXPECT_EQ(speed, 4321);
}

// The small window icon comes from an icon file of any size; a missing or
// unreadable one leaves the system's icon and is no error.
TEST_F(StartupTest, TheWindowTakesItsSmallIconFromTheIconFile) {
    ASSERT_TRUE(StartUp(options));
    std::vector<uint32_t> px(32 * 32, 0xFF2060A0u);
    ASSERT_TRUE(WriteTestIco(dir.File("DesktopIcon.ico"), 32, 32, px));
    dir.Write("broken.ico", "not an icon");
    EXPECT_TRUE(LoadSmallWindowIcon(dir.File("DesktopIcon.ico")));
    EXPECT_FALSE(LoadSmallWindowIcon(dir.File("missing.ico")));
    EXPECT_FALSE(LoadSmallWindowIcon(dir.File("broken.ico")));
    ShutDown();
}

TEST_F(StartupTest, StartsAgainAfterShutDownAndReadsItsOwnSettingsBack) {
    ASSERT_TRUE(StartUp(options));
    gPrefs.words[kPrefScrollSpeed] = 2500;
    ShutDown();
    gPrefs.words[kPrefScrollSpeed] = 0;

    ASSERT_TRUE(StartUp(options));
    EXPECT_EQ(gPrefs.words[kPrefScrollSpeed], 2500);
    EXPECT_EQ(FontsWithSlotIds(), 10);
    ShutDown();
}

TEST_F(StartupTest, WithoutAFontConfigurationEverySlotTakesItsDefault) {
    ASSERT_TRUE(SysRemoveFile(dir.File("dat/OrvnFontConfig.txt")));
    ASSERT_TRUE(StartUp(options));
    EXPECT_EQ(FontsWithSlotIds(), 10);
    for (int slot = 1; slot <= kFontSlots; ++slot)
        EXPECT_EQ(gFontConfig[slot].present, 0);
    ShutDown();
}

TEST_F(StartupTest, ClosingTheWindowAsksAndYesStopsTheLoopAndKeepsTheWindowForShutDown) {
    ASSERT_TRUE(StartUp(options));
    ScriptPlayer_c script;
    std::vector<ScriptCommand_s> commands;
    std::string error;
    ASSERT_TRUE(ParseInputScript("close\nwait 3\nkey y\n", commands, error)) << error;
    script.SetCommands(commands);
    SdlSetScriptPlayer(&script);
    MainLoopState_s state;
    BeginMainLoop(state);
    // The tick's event wait takes the close; the question answered yes
    // stops the loop.
    for (int pass = 0; pass < 50 && gAppRunning != 0; ++pass)
        MainLoopPass(state);
    SdlSetScriptPlayer(nullptr);
    EXPECT_EQ(gAppRunning, 0);
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(std::u16string(gUiYesNoText), u"Exit the game ?");
    // The window stays until shut-down releases the device.
    EXPECT_TRUE(gEngDx9.device != nullptr && gEngDx9.device->HasWindow());
    ShutDown();
    EXPECT_EQ(SysFileSize(SaveFile("tevpref.dat")), 800);
}

// The art goes with the image table at shut-down: a start after it loads
// it again and draws into the textures of its own table, and a picture
// loaded on first use is loaded again.
TEST_F(StartupTest, AStartAfterAShutDownLoadsTheArtAgain) {
    std::string error;
    ASSERT_TRUE(WriteCachedSampleSuite(dir.Path(), kDefaultSampleSeed, error)) << error;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        ASSERT_TRUE(StartUp(options));
        // Zoom step 4000, east, the first edge colour: its east edge.
        const int slot = gUiHexsideArrowArt[1][0][2];
        uint32_t p = 0;
        const bool edge = slot > 0 && EngReadImagePixel(slot, 19, 10, p);
        // The first aircraft type's counter, A0001 of the sample's art.
        const int counter = LoadAircraftCounterImage(1);
        const int counterSlot = EngImageSlot(kAircraftCounterIdBase + 1);
        ShutDown();
        EXPECT_TRUE(edge);
        EXPECT_EQ(p, kHexsideColour[2]);
        EXPECT_EQ(counter, 1);
        EXPECT_GT(counterSlot, 0);
    }
}

// Shut down, the program leaves nothing of its run to a later one in the
// process: its hooks are out of the rules (a fatal error of a later game
// set-up, a question or a closing test reaches no program that is gone; the
// set-up's fatal error would end the process) and its --no-video is over.
TEST_F(StartupTest, AShutDownLeavesNothingOfItsRunBehind) {
    options.noVideo = true;
    ASSERT_TRUE(StartUp(options));
    EXPECT_NE(gStartScreenHooks.fatalError, nullptr);
    EXPECT_NE(gYesNoHook, nullptr);
    EXPECT_TRUE(gEngNoVideo);
    ShutDown();
    EXPECT_EQ(gStartScreenHooks.fatalError, nullptr);
    EXPECT_EQ(gYesNoHook, nullptr);
    EXPECT_EQ(gPumpHook, nullptr);
    EXPECT_EQ(gDisplayHook, nullptr);
    EXPECT_FALSE(gEngNoVideo) << "a victory video of a later game is not held back";
    gAppRunning = 0;
    EXPECT_FALSE(EngProgramClosing()) << "the closing test of the program that ended";
    gAppRunning = 1;
}

// A quit an earlier run of the program received ends that run only: the
// next start runs, and its questions are asked.
TEST_F(StartupTest, AQuitOfAnEarlierRunDoesNotCloseTheNextOne) {
    std::vector<ScriptCommand_s> commands;
    std::string error;
    ASSERT_TRUE(ParseInputScript("wait 3\nkey y\n", commands, error)) << error;
    ASSERT_TRUE(StartUp(options));
    gEngDx9.device->PostQuit();
    EngHandleMessages();
    EXPECT_TRUE(EngProgramClosing());
    ShutDown();
    EXPECT_FALSE(EngProgramClosing()) << "the quit ended its run";
    ASSERT_TRUE(StartUp(options));
    EXPECT_EQ(gAppRunning, 1);
    EXPECT_FALSE(EngProgramClosing());
    ScriptPlayer_c script;
    script.SetCommands(commands);
    SdlSetScriptPlayer(&script);
    EXPECT_TRUE(AskExitGame());
    SdlSetScriptPlayer(nullptr);
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(std::u16string(gUiYesNoText), u"Exit the game ?");
    ShutDown();
}

TEST_F(StartupTest, IntroVideosThatCannotBeShownAreSkipped) {
    // Files of the right names exist, but nothing here renders video.
    dir.Write("dat/video/velderintro.wmv", "not a video");
    dir.Write("dat/video/Orvane.wmv", "not a video");
    ASSERT_TRUE(StartUp(options));
    EXPECT_EQ(gAppRunning, 1);
    ShutDown();
}

TEST_F(StartupTest, DebugModeNeedsTheSwitchAndTheMarker) {
    dir.Write("dat/devmode.txt", "x");
    options.switches = {"x-debugModey", "-bDump"};
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(StartUp(options));
    const std::string debugNotes = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(debugNotes.find("screen steps still empty"), std::string::npos) << "a developer's note";
    EXPECT_TRUE(gDebugMode);
    EXPECT_TRUE(gCombatLogOn);
    EXPECT_NE(gEngDx9.title.find("Orvane ("), std::string::npos);
    EXPECT_NE(gEngDx9.title.find("  DEBUG MODE "), std::string::npos);
    ShutDown();

    options.switches = {"-bDump", "-debugmusic"};
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(StartUp(options));
    const std::string notes = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(notes.find("missing services"), std::string::npos) << notes;
    EXPECT_EQ(notes.find("still empty"), std::string::npos) << "the developers' notes only in debug mode:\n"
                                                            << notes;
    EXPECT_FALSE(gDebugMode);
    EXPECT_FALSE(gCombatLogOn);
    EXPECT_TRUE(gDebugMusic);
    EXPECT_EQ(gEngDx9.title, "Orvane");
    ShutDown();
    gDebugMusic = false;
}

TEST(StartupDeathTest, AHeapThatCannotBeTakenEndsWithTheFatalText) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    StartupOptions_s options;
    // A size the heap refuses outright; the floor equals it, so there is one
    // attempt only.
    options.heapBytes = options.heapFloor = size_t(INT32_MAX);
    EXPECT_EXIT(StartUp(options), ::testing::ExitedWithCode(1),
                "ERROR.*Fatal Error: Unable to allocate memory");
}

struct ArgsCase_s {
    std::vector<const char*> argv;
    StartupArgs_e result;
    const char* dataDir;
    std::vector<std::string> switches;
    const char* says; // for Help and Refused: a piece of the text
};

TEST(StartupArgs, DataFolderSwitchesHelpAndRefusals) {
    using enum StartupArgs_e;
    const ArgsCase_s cases[] = {
        {{"orvane"}, Start, "", {}, ""},
        {{"orvane", "--data", "/d"}, Start, "/d", {}, ""},
        {{"orvane", "-debugMode", "--data", "x y", "-bDump"}, Start, "x y", {"-debugMode", "-bDump"}, ""},
        {{"orvane", "--data=/e"}, Start, "/e", {}, ""},
        // A switch counts inside a longer word, so such a word is no stranger.
        {{"orvane", "x-debugModey", "-tDump,-lDump"}, Start, "", {"x-debugModey", "-tDump,-lDump"}, ""},
        {{"orvane", "--data"}, Refused, "", {}, "--data needs a folder"},
        {{"orvane", "--data", ""}, Refused, "", {}, "--data needs a folder"},
        {{"orvane", "--data="}, Refused, "", {}, "--data needs a folder"},
        {{"orvane", "--help"}, Help, "", {}, "--data DIR"},
        {{"orvane", "-debugMode", "-h"}, Help, "", {}, "-randomMode"},
        {{"orvane", "--bogus"}, Refused, "", {}, "unknown switch '--bogus'"},
        {{"orvane", "-debugmode"}, Refused, "", {}, "unknown switch '-debugmode'"}, // case counts
        {{"orvane", "--dat", "/d"}, Refused, "", {}, "unknown switch '--dat'"},
    };
    for (const ArgsCase_s& c : cases) {
        StartupOptions_s out;
        std::string text;
        const StartupArgs_e result = ParseStartupArgs(int(c.argv.size()), c.argv.data(), out, text);
        const std::string line = c.argv.size() > 1 ? c.argv[1] : "";
        EXPECT_EQ(result, c.result) << line;
        if (result != Start) {
            EXPECT_NE(text.find(c.says), std::string::npos) << line << ": " << text;
            continue;
        }
        EXPECT_EQ(out.dataDir, c.dataDir) << line;
        EXPECT_EQ(out.switches, c.switches) << line;
    }
}

} // namespace
