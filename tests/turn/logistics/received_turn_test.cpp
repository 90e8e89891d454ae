// A received server turn writes the event log of the phase that ran on the
// sender's side, and in debug mode the debug log too.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/text/utf.h"
#include "state/game/save_load.h"
#include "state/hooks/start_hooks.h"
#include "state/messages/game_logs.h"
#include "tests/support/temp_dir.h"
#include "tools/sample/sample_data.h"

// Builds a sample data set in a temporary directory, has the new-game command save a game there,
// then loads that save twice through LoadAndStartGame, with debug mode off and then on, and checks
// by file existence alone which logs each load left behind.
int ToolCmdNewGame(const std::vector<std::string>& args);

namespace {

TEST(ReceivedTurn, ServerTurnWritesTheLogsOfTheSendersPhase) {
    TempDir_c dir;
    std::string error;
    ASSERT_TRUE(WriteSampleDataSet(dir.Path(), kDefaultSampleSeed, error)) << error;
    const std::string game = dir.File("game.sav");
    ASSERT_EQ(ToolCmdNewGame({"--data", dir.Path(), kSampleScenarioFile, game, "--seed", "2"}), 0);
    const std::string eventLog = dir.File("dat/save/EventLogMP(Turn 001 1941-06-22 Ax).txt");
    const std::string debugLog = dir.File("dat/save/DebugLog(Turn 001 1941-06-22 Ax).txt");

    // Both logs are deleted before each load, so a file written by the first pass cannot satisfy
    // the checks of the second.
    for (bool debug : {false, true}) {
        std::filesystem::remove(eventLog);
        std::filesystem::remove(debugLog);
        gDebugMode = debug;
        gActiveScreenId = kScreenLoad;
        gReturnScreenId = kNoReturnScreen;
        ASSERT_TRUE(LoadAndStartGame(EngUtf8ToUtf16(game).c_str(), true, true));
        EXPECT_TRUE(std::filesystem::exists(eventLog)) << debug;
        EXPECT_EQ(std::filesystem::exists(debugLog), debug);
    }
    // The flag is a global that outlives this test, so it goes back to false for whatever runs
    // next.
    gDebugMode = false;
}

} // namespace
