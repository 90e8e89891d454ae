// The nearest-enemy distances of a side's units read from the grids of an
// open scope, against the scans of the unit table, on the full-size
// generated scenario: every unit of both sides gets the scan's answer, also
// after units move while the scope is open; and the steps that open a scope
// leave the same game as with the grids switched off.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "ai/values/enemy_distance.h"
#include "engine/core/heap.h"
#include "state/records/random_streams.h"
#include "state/queries/unit_categories.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/stacks/hex_chains.h"
#include "state/records/unit_hex_index.h"
#include "tools/fixture_builder.h"
#include "tools/sample/sample_data.h"
#include "turn/leader_events/leader_events.h"
#include "turn/steps/small_steps.h"
#include "turn/services/rule_services.h"
#include "turn/unit_events/unit_support.h"

#include "tests/support/world_copy.h"

namespace {

class EnemyDistanceScope : public ::testing::Test {
  protected:
    FixtureWorld_c w;
    void SetUp() override {
        EngInitHeap(25000000);
        gGameServices = GameServices_s{};
        BuildBigScenario(w, 1);
        InstallGameRuleServices();
        w.Turn(3);
        RebuildUnitHexIndex();
    }
    void TearDown() override { SetPlainEnemyDistanceGrids(false); }

    struct Distances_s {
        std::vector<int> combat, any;
        bool operator==(const Distances_s&) const = default;
    };
    // Both distances of every unit of the side, and of a few locations.
    static Distances_s Ask(int side) {
        Distances_s d;
        for (int id = 1; id < kMaxUnits; ++id) {
            if (gUnits[id].type == 0 || gUnits[id].player != side) continue;
            d.combat.push_back(NearestEnemyCombatUnitDistance(id));
            d.any.push_back(NearestEnemyUnitDistance(id));
        }
        for (int loc = 1; loc < 400; loc += 7)
            if (gCities.city[loc].player == side)
                d.combat.push_back(NearestEnemyCombatUnitDistance(kUnitRefLocation + loc));
        return d;
    }
};

TEST_F(EnemyDistanceScope, ScopedAnswersAreTheScansAlsoAfterUnitsMove) {
    std::mt19937 rng(93);
    for (int side : {kSideAxis, kSideSoviet}) {
        SCOPED_TRACE(testing::Message() << "side " << side);
        const EnemyDistanceScope_s scope(side);
        for (int round = 0; round < 3; ++round) {
            SetPlainEnemyDistanceGrids(true);
            const Distances_s scanned = Ask(side);
            SetPlainEnemyDistanceGrids(false);
            EXPECT_EQ(Ask(side), scanned) << "round " << round;
            // Enemy units step about within the scope, as a displacement
            // moves them: the next answers must see where they stand.
            int moved = 0;
            for (int k = 0; k < 400 && moved < 60; ++k) {
                const int id = 1 + int(rng() % uint32_t(kFirstScratchUnit - 1));
                Unit_s& u = gUnits[id];
                if (u.type == 0 || u.player == side || u.x < 2 || u.x > 180 || u.y < 2 || u.y > 136) continue;
                UnlinkUnitFromHex(id);
                u.x = int16_t(u.x + (side == kSideAxis ? -2 : 2));
                LinkUnitIntoHex(id);
                ++moved;
            }
            ASSERT_GT(moved, 0);
        }
    }
}

TEST_F(EnemyDistanceScope, StepsLeaveTheSameGameAsThePlainScans) {
    using Step = void (*)(int);
    const struct {
        const char* name;
        Step run;
    } steps[] = {{"leader attrition", ApplyLeaderAttrition},
                 {"unit support", ApplyUnitSupport},
                 {"remove empty units", RemoveEmptyUnits}};
    WorldCopy_c start;
    start.Take();
    for (int side : {kSideAxis, kSideSoviet})
        for (uint32_t seed : {2u, 7u}) {
            uint64_t result[2] = {};
            for (int plain : {0, 1}) {
                start.Put();
                RebuildUnitHexIndex();
                SeedAllRandom(seed);
                SetPlainEnemyDistanceGrids(plain != 0);
                for (const auto& s : steps)
                    s.run(side);
                SetPlainEnemyDistanceGrids(false);
                result[plain] = WorldCopy_c(false).Fingerprint();
            }
            EXPECT_EQ(result[0], result[1]) << "side " << side << ", seed " << seed;
        }
    start.Put();
}

} // namespace
