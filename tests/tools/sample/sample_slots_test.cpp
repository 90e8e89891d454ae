// The computer opponent's HQ slots on both sample scenarios: once the first
// logistics phases have given the HQs their command numbers (the rename
// tables), each side has a slot the line can be shared among.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/front/line_sectors.h"
#include "engine/text/utf.h"
#include "state/game/save_load.h"
#include "state/hooks/start_hooks.h"
#include "state/records/game_codes.h"
#include "state/records/game_state.h"
#include "tests/support/sample_cache.h"
#include "tests/support/temp_dir.h"
#include "tools/sample/sample_data.h"

int ToolCmdNewGame(const std::vector<std::string>& args);
int ToolCmdPlay(const std::vector<std::string>& args);

// A namespace of its own: the test files of the folder share a build unit.
namespace sample_slots {

int Quiet(int (*cmd)(const std::vector<std::string>&), const std::vector<std::string>& args) {
    testing::internal::CaptureStdout();
    const int rc = cmd(args);
    testing::internal::GetCapturedStdout();
    return rc;
}

TEST(SampleSlots, EachSideHasAUsableSlotAfterTheFirstLogistics) {
    TempDir_c dir;
    std::string error;
    ASSERT_TRUE(WriteCachedSampleDataSet(dir.Path(), kDefaultSampleSeed, error)) << error;
    for (const char* scenario : {kSampleScenarioFile, kWinterScenarioFile}) {
        SCOPED_TRACE(scenario);
        const std::string start = dir.File(std::string(scenario) + "_start.sav");
        const std::string after = dir.File(std::string(scenario) + "_t1.sav");
        ASSERT_EQ(Quiet(ToolCmdNewGame, {"--data", dir.Path(), scenario, start, "--seed", "4"}), 0);
        ASSERT_EQ(
            Quiet(ToolCmdPlay, {"--data", dir.Path(), start, "--turns", "1", "--out", after, "--seed", "4"}),
            0);
        gActiveScreenId = kScreenLoad;
        ASSERT_TRUE(LoadGame(EngUtf8ToUtf16(after).c_str(), true, false));
        const int16_t mover = gGameState.playerSide;
        for (int side : {kSideAxis, kSideSoviet}) {
            gGameState.playerSide = int16_t(side);
            EXPECT_GT(CountUsableSlots(side), 0) << "side " << side;
        }
        gGameState.playerSide = mover;
    }
}

} // namespace sample_slots
