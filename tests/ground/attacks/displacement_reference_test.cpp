// Displacing combat units on the full-size generated scenario with the
// enemy's distances read from one flood per fallback search, against the
// plain form that walks the unit table for every candidate: the same units
// fall back to the same hexes or are lost, with the same draws, for both
// sides and over several seeds.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "ai/values/enemy_distance.h"
#include "engine/core/heap.h"
#include "ground/attacks/displacement.h"
#include "state/records/random_streams.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_basics.h"
#include "state/queries/unit_categories.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/settings/preferences.h"
#include "state/records/unit_hex_index.h"
#include "tools/fixture_builder.h"
#include "tools/sample/sample_data.h"
#include "turn/services/rule_services.h"

#include "tests/support/world_copy.h"

namespace {

class DisplacementReference : public ::testing::Test {
  protected:
    FixtureWorld_c w;
    void SetUp() override {
        EngInitHeap(25000000);
        gGameServices = GameServices_s{};
        BuildBigScenario(w, 1);
        InstallGameRuleServices();
        w.Turn(3);
        RebuildUnitHexIndex();
        gPrefs.words[kPrefMessageLevel] = 0;
    }
    void TearDown() override { SetPlainEnemyDistanceGrids(false); }

    // Combat units of the side on the map, HQs aside: those fall back to a
    // friendly unit well behind the front, or are lost.
    static std::vector<int> Candidates(int side, int every) {
        std::vector<int> ids;
        for (int id = 1, seen = 0; id < kFirstScratchUnit; ++id) {
            const Unit_s& u = gUnits[id];
            if (u.type == 0 || u.player != side || u.x < 1 || u.hq != 0 || u.routed || !IsCombatUnit(id))
                continue;
            if (seen++ % every == 0) ids.push_back(id);
        }
        return ids;
    }
};

TEST_F(DisplacementReference, FallbacksMatchThePlainSearch) {
    int fellBack = 0, lost = 0;
    for (int side : {kSideAxis, kSideSoviet}) {
        const std::vector<int> ids = Candidates(side, 17);
        ASSERT_GE(ids.size(), 20u) << "side " << side;
        WorldCopy_c start;
        start.Take();
        for (uint32_t seed : {3u, 8u}) {
            SCOPED_TRACE(testing::Message() << "side " << side << ", seed " << seed);
            uint64_t result[2] = {};
            for (int plain : {0, 1}) {
                start.Put();
                RebuildUnitHexIndex();
                SeedAllRandom(seed);
                SetPlainEnemyDistanceGrids(plain != 0);
                std::vector<std::pair<int, int>> from;
                for (int id : ids) {
                    from.emplace_back(gUnits[id].x, gUnits[id].y);
                    DisplaceUnit(id);
                }
                SetPlainEnemyDistanceGrids(false);
                result[plain] = WorldCopy_c(false).Fingerprint();
                if (plain == 1) continue;
                for (size_t k = 0; k < ids.size(); ++k) {
                    const Unit_s& u = gUnits[ids[k]];
                    if (u.type == 0 || u.x < 1)
                        ++lost;
                    else if (std::make_pair(int(u.x), int(u.y)) != from[k])
                        ++fellBack;
                }
            }
            EXPECT_EQ(result[0], result[1]);
        }
        start.Put();
        RebuildUnitHexIndex();
    }
    // Both ends of the search were compared.
    EXPECT_GT(fellBack, 0);
    EXPECT_GT(lost, 0);
}

} // namespace
