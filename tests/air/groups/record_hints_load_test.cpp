// A game read from a file takes its plane records and names its new pilots
// as it would in a program just started: the records an earlier game of the
// same process took, the surnames it gave and its battles' air HQs leave no
// trace.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "air/groups/pilots.h"
#include "air/groups/plane_records.h"
#include "ground/battle/battle_support.h"
#include "state/records/random_streams.h"
#include "state/game/save_load.h"
#include "state/hooks/query_hooks.h"
#include "state/hooks/start_hooks.h"
#include "state/hooks/ui_hooks.h"
#include "state/messages/game_logs.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "tests/support/sample_cache.h"
#include "tests/support/temp_dir.h"
#include "tools/commands/game_session.h"
#include "tools/sample/sample_data.h"

namespace {

struct Taken_s {
    std::vector<int> planes, pilots;
    std::vector<std::string> names;
};

TEST(AirRecordsAfterLoad, AGameReadAgainTakesTheSameRecordsAndNames) {
    TempDir_c dir;
    std::string error;
    gEditorMode = false;
    gStartScreenHooks = StartScreenHooks_s{};
    gPromptTextHook = nullptr;
    ASSERT_TRUE(WriteCachedSampleDataSet(dir.Path(), kDefaultSampleSeed, error)) << error;
    const uint32_t seed = 5;
    ASSERT_TRUE(ToolPrepareGameSession(dir.Path(), &seed, error)) << error;

    const auto loadAndTake = [](int count) {
        gActiveScreenId = kScreenScenarioList;
        gLoadFileName = kSampleScenarioFile;
        EXPECT_TRUE(LoadGame(nullptr, true, false));
        SeedAllRandom(7);
        int group = 0;
        for (int g = 1; g < kMaxAirGroups && group == 0; ++g)
            if (gAirGroups[g].airType > 0 && gAirGroups[g].player == kSideSoviet) group = g;
        Taken_s t;
        if (group == 0) return t;
        for (int i = 0; i < count; ++i) {
            t.planes.push_back(AddPlaneToGroup(gAirGroups[group].airType, kPlaneStateReserve, group));
            const int pilot = CreatePilot(kSideSoviet, group, 50);
            t.pilots.push_back(pilot);
            t.names.push_back(pilot > 0 ? gPilots[pilot].name : "");
        }
        return t;
    };

    // The first game takes enough records and names that every Russian
    // surname is used several times over.
    const Taken_s first = loadAndTake(400);
    ASSERT_EQ(first.planes.size(), 400u);
    ASSERT_GT(first.planes.front(), 0);
    ASSERT_GT(first.pilots.front(), 0);
    // A battle of the first game left its air HQs behind.
    gBattleAirHq[1] = gBattleAirHq[2] = 1;
    gCurrentBattle = kMaxBattles - 1;
    const Taken_s again = loadAndTake(400);
    EXPECT_EQ(gBattleAirHq[1], 0);
    EXPECT_EQ(gBattleAirHq[2], 0);
    // The current battle record is the loaded game's first free one.
    ASSERT_GT(FirstFreeBattleRecord(), 0);
    EXPECT_EQ(gCurrentBattle, FirstFreeBattleRecord());
    EXPECT_EQ(again.planes, first.planes);
    EXPECT_EQ(again.pilots, first.pilots);
    EXPECT_EQ(again.names, first.names);
}

} // namespace
