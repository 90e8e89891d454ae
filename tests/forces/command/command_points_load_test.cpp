// A game that is loaded or started counts its command points afresh instead
// of reading what the previous game left in memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "forces/command/hq_command.h"
#include "state/game/save_load.h"
#include "state/hooks/query_hooks.h"
#include "state/hooks/start_hooks.h"
#include "state/hooks/ui_hooks.h"
#include "state/records/game_tables.h"
#include "tests/support/temp_dir.h"
#include "tools/commands/game_session.h"
#include "tools/sample/sample_data.h"

namespace {

// Builds a sample data set in a temporary folder, loads a scenario over deliberately wrong counts,
// and compares the result with a fresh count.
TEST(CommandPointsAfterLoad, StaleCountsOfTheLastGameAreReplaced) {
    TempDir_c dir;
    std::string error;
    gEditorMode = false;
    gStartScreenHooks = StartScreenHooks_s{};
    gPromptTextHook = nullptr;
    ASSERT_TRUE(WriteSampleDataSet(dir.Path(), kDefaultSampleSeed, error)) << error;
    const uint32_t seed = 5;
    ASSERT_TRUE(ToolPrepareGameSession(dir.Path(), &seed, error)) << error;

    // 77 is a marker: if loading skipped the recount, it would still be found afterwards.
    std::fill(std::begin(gHqCommandPoints), std::end(gHqCommandPoints), 77); // another game's counts
    gActiveScreenId = kScreenScenarioList;
    gLoadFileName = "border41";
    ASSERT_TRUE(LoadGame(nullptr, true, false));

    // Copied before the refresh, because that call overwrites the same array and the comparison
    // would otherwise be of the array with itself.
    const std::vector<int32_t> loaded(std::begin(gHqCommandPoints), std::end(gHqCommandPoints));
    RefreshHqCommandPoints();
    EXPECT_TRUE(std::equal(loaded.begin(), loaded.end(), std::begin(gHqCommandPoints)));
    int hqs = 0;
    for (int id = 1; id < gUnitCount; ++id)
        hqs += IsCommandHqLevel(gUnits[id].hq) ? 1 : 0;
    // Without any HQ in the scenario the comparison above would say little.
    ASSERT_GT(hqs, 0);
    // Slots that hold no HQ must have lost the marker too.
    EXPECT_EQ(std::count(loaded.begin(), loaded.end(), 77), 0);
}

} // namespace
