// The whole logistics phase of each side on the full-size scenario, loaded
// as a new game as a player starts it, in its fast form against its plain
// form (every per-step grid, index, cache and shared search of its rules
// switched off together): from the same game and seed both must leave every
// saved table, random stream and air global the same, on both sides and over
// several seeds.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "state/records/random_streams.h"
#include "state/game/save_load.h"
#include "state/hooks/query_hooks.h"
#include "state/hooks/start_hooks.h"
#include "state/hooks/ui_hooks.h"
#include "state/queries/shared_grids.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/settings/preferences.h"
#include "state/records/unit_hex_index.h"
#include "tests/support/temp_dir.h"
#include "tests/support/world_copy.h"
#include "tools/commands/game_session.h"
#include "tools/sample/sample_data.h"
#include "turn/logistics/logistics_phase.h"
#include "turn/logistics/plain_logistics.h"

namespace {

// The game as loaded, with what the phase reads before it builds it: the
// supply and rail grids, the unit count and the battle record in hand.
struct Start_s {
    WorldCopy_c tables;
    std::vector<int32_t> supply, rail;
    int32_t units = 0;
    int32_t battle = 0;

    void Take() {
        tables.Take();
        supply.assign(std::begin(gSupplyGrid), std::end(gSupplyGrid));
        rail.assign(std::begin(gRailGrid), std::end(gRailGrid));
        units = gUnitCount;
        battle = gCurrentBattle;
    }
    void Put() const {
        tables.Put();
        std::copy(supply.begin(), supply.end(), gSupplyGrid);
        std::copy(rail.begin(), rail.end(), gRailGrid);
        gUnitCount = units;
        gCurrentBattle = battle;
    }
};

uint64_t RunPhase(const Start_s& start, int side, uint32_t seed, bool plain) {
    start.Put();
    // What a load resets beside the tables.
    GameSvcClearAirRecordHints();
    RebuildUnitHexIndex();
    gGameState.playerSide = int16_t(side);
    gPrefs.words[kPrefMessageDelay] = 0;
    SeedAllRandom(seed);
    SetPlainLogistics(plain);
    RunLogisticsPhase(side);
    SetPlainLogistics(false);
    return WorldCopy_c(false).Fingerprint();
}

TEST(LogisticsPhaseReference, FullSizeBothSidesOverSeeds) {
    TempDir_c dir;
    std::string error;
    gEditorMode = false;
    gStartScreenHooks = StartScreenHooks_s{};
    gPromptTextHook = nullptr;
    ASSERT_TRUE(WriteBigScenarioDataSet(dir.Path(), kDefaultSampleSeed, error)) << error;
    const uint32_t sessionSeed = 7;
    ASSERT_TRUE(ToolPrepareGameSession(dir.Path(), &sessionSeed, error)) << error;
    gActiveScreenId = kScreenScenarioList; // a scenario is loaded as a new game
    gPbemFiles = false;
    const std::u16string path = GameFilePath(GameFileKind_e::Scenario, kBigScenarioFile);
    ASSERT_TRUE(LoadGame(path.c_str(), true, false));
    Start_s start;
    start.Take();
    const uint64_t untouched = WorldCopy_c(false).Fingerprint();
    for (int side : {1, 2})
        for (uint32_t seed : {3u, 11u}) {
            SCOPED_TRACE(testing::Message() << "side " << side << ", seed " << seed);
            const uint64_t fast = RunPhase(start, side, seed, false);
            EXPECT_NE(fast, untouched) << "the phase changed nothing";
            EXPECT_EQ(fast, RunPhase(start, side, seed, true));
        }
    start.Put();
}

} // namespace
