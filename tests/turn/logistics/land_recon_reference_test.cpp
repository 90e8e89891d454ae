// The recon step on the full-size generated scenario with each unit's held
// units gathered once for the step, against the plain walk of the unit table
// for every contest: each unit's recon value, and the detection levels and
// draws over several seeds, with units held off the map by units at the
// front; the contests took place.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/heap.h"
#include "state/records/random_streams.h"
#include "state/queries/adjacency.h"
#include "state/queries/hex_queries.h"
#include "state/records/game_codes.h"
#include "state/queries/unit_categories.h"
#include "state/records/game_tables.h"
#include "state/stacks/hex_chains.h"
#include "state/records/unit_hex_index.h"
#include "tools/fixture_builder.h"
#include "tools/sample/sample_data.h"
#include "turn/steps/small_steps.h"
#include "turn/services/rule_services.h"

#include "tests/support/world_copy.h"

namespace {

TEST(LandReconReference, FullSizeMatchesThePlainWalk) {
    FixtureWorld_c w;
    EngInitHeap(25000000);
    gGameServices = GameServices_s{};
    BuildBigScenario(w, 1);
    InstallGameRuleServices();
    w.Turn(3);
    RebuildUnitHexIndex();
    // Units with recon of their own held off the map by units next to the
    // enemy, so that the held units weigh in the contests.
    int attached = 0;
    for (int front = 1, donor = kFirstScratchUnit - 1; front < donor && attached < 40; ++front) {
        const Unit_s& f = gUnits[front];
        if (f.type == 0 || f.x < 1 || f.hq != 0 || !IsEnemyAdjacent(f.x, f.y, f.player)) continue;
        for (; donor > front; --donor) {
            Unit_s& d = gUnits[donor];
            if (d.type == 0 || d.player != f.player || d.hq != 0 ||
                GetUnitObClass(donor) != kObClassSupport || GetUnitReconValue(donor) < 1)
                continue;
            const int alone = GetUnitReconValue(front);
            if (d.x >= 1) UnlinkUnitFromHex(donor);
            d.x = d.y = 0;
            d.hhq = int16_t(front);
            ASSERT_GT(GetUnitReconValue(front), alone);
            ++attached;
            --donor;
            break;
        }
    }
    ASSERT_GE(attached, 20);
    {
        // Every unit's value from the lists is the walk's.
        std::vector<int> walked;
        for (int id = 1; id < kMaxUnits; ++id)
            walked.push_back(GetUnitReconValue(id));
        const ReconHoldingsScope_s holdings;
        for (int id = 1; id < kMaxUnits; ++id)
            ASSERT_EQ(GetUnitReconValue(id), walked[size_t(id - 1)]) << "unit " << id;
    }
    WorldCopy_c start;
    start.Take();
    std::vector<uint8_t> before;
    for (int id = 1; id < kMaxUnits; ++id)
        before.push_back(gUnits[id].detect);
    for (uint32_t seed : {4u, 9u, 21u}) {
        uint64_t result[2] = {};
        int raised = 0;
        for (int plain : {0, 1}) {
            start.Put();
            RebuildUnitHexIndex();
            SeedAllRandom(seed);
            SetPlainLandRecon(plain != 0);
            RunAutoLandRecon();
            SetPlainLandRecon(false);
            result[plain] = WorldCopy_c(false).Fingerprint();
            if (plain == 0)
                for (int id = 1; id < kMaxUnits; ++id)
                    raised += gUnits[id].detect > before[size_t(id - 1)];
        }
        EXPECT_EQ(result[0], result[1]) << "seed " << seed;
        // Units next to the enemy were spotted: the contests ran.
        EXPECT_GT(raised, 50) << "seed " << seed;
    }
    start.Put();
}

} // namespace
