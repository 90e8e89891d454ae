// The mission searches against their plain forms (gPlainMissionSearches: the
// widening passes visit every group id in every pass, the automatic runs scan
// the unit table for the nearest unit of the flying side; gPlainFlightScans:
// the air battles scan the plane table for a flight's planes). From the same
// tables and seeds both forms must leave every game table, random stream and
// mission global the same, on the sample scenario and on the full-size one,
// over several seeds and both sides.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "air/bases/air_bases.h"
#include "air/combat/strike_state.h"
#include "air/groups/pilot_lists.h"
#include "air/groups/plane_records.h"
#include "air/mission_tallies.h"
#include "air/missions/air_doctrine_defaults.h"
#include "air/missions/group_passes.h"
#include "air/missions/mission_flights.h"
#include "air/missions/mission_resolution.h"
#include "air/missions/sorties.h"
#include "air/missions/strike_missions.h"
#include "bench/air_mission_steps.h"
#include "engine/core/heap.h"
#include "engine/core/random.h"
#include "ground/battle/battle_books.h"
#include "ground/battle/battle_support.h"
#include "ground/move/move_execution.h"
#include "state/records/random_streams.h"
#include "state/messages/event_messages.h"
#include "state/messages/game_logs.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_basics.h"
#include "state/records/block_table.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/settings/game_options.h"
#include "state/records/unit_hex_index.h"
#include "tools/commands/auto_air.h"
#include "tools/fixture_builder.h"
#include "tools/sample/sample_data.h"
#include "turn/services/rule_services.h"

#include "tests/support/world_copy.h"

namespace {

struct SearchOutcome_s {
    uint64_t fingerprint = 0;
    int64_t flown = 0, lost = 0;
};

// Runs the step from the copy in one form, seeded; the tables after.
template <class Step>
SearchOutcome_s RunForm(const WorldCopy_c& start, uint32_t seed, bool plain, Step step) {
    start.Put();
    ClearEventMessages(true);
    SeedAllRandom(seed);
    gPlainMissionSearches = gPlainFlightScans = plain;
    SetPlainPilotScans(plain);
    step();
    gPlainMissionSearches = gPlainFlightScans = false;
    SetPlainPilotScans(false);
    SearchOutcome_s o;
    o.flown = gAirWarTally.flown[1] + gAirWarTally.flown[2];
    o.lost = gAirWarTally.lost[1] + gAirWarTally.lost[2];
    o.fingerprint = WorldCopy_c(false).Fingerprint();
    return o;
}

// Both forms from the same start and seed; answers the planes flown.
template <class Step> int64_t ExpectBothFormsAgree(const WorldCopy_c& start, uint32_t seed, Step step) {
    const SearchOutcome_s fast = RunForm(start, seed, false, step);
    const SearchOutcome_s plain = RunForm(start, seed, true, step);
    EXPECT_EQ(fast.fingerprint, plain.fingerprint) << "fast against plain, seed " << seed;
    EXPECT_EQ(fast.flown, plain.flown);
    EXPECT_EQ(fast.lost, plain.lost);
    start.Put();
    return fast.flown;
}

// Both sides' computer turns fly, with stores at every base.
void PrepareGame() {
    GameState_s& gs = gGameState;
    gs.lastTurn = 200;
    for (int side : {1, 2}) {
        gs.options.words[side][kOptComputerControlled] = 1;
        SetDefaultAirDoctrine(side);
    }
    UpdatePlaneHighWater();
    gAirWarTally = AirWarTally_s{};
}

class MissionSearchReference : public ::testing::Test {
  protected:
    FixtureWorld_c w;
    void StartGame(bool bigScenario) {
        EngInitHeap(25000000);
        gGameServices = GameServices_s{};
        if (bigScenario)
            BuildBigScenario(w, 1);
        else
            BuildSampleScenario(w, kDefaultSampleSeed);
        InstallGameRuleServices();
        SeedAllRandom(7);
        w.Turn(1);
        RebuildUnitHexIndex();
        IndexLocationsInHexes();
        PrepareGame();
    }
    void TearDown() override {
        gPlainMissionSearches = gPlainFlightScans = false;
        SetPlainPilotScans(false);
    }
};

// The played game's air turn of each side (the groups spread over the bases,
// airfield attacks and reconnaissance by day, ground attacks by night), from
// turns 1, 3 and 5 of the sample, a seed of its own for each.
TEST_F(MissionSearchReference, SampleAirTurnsOfBothSides) {
    StartGame(false);
    int64_t flown = 0;
    uint32_t seed = 3;
    for (int turn : {1, 3, 5}) {
        w.Turn(turn);
        for (int side : {1, 2}) {
            SCOPED_TRACE(testing::Message() << "turn " << turn << ", side " << side);
            w.SideToMove(side);
            WorldCopy_c start;
            start.Take();
            flown += ExpectBothFormsAgree(start, seed, [side] { FlyToolAutoAir(side); });
            seed += 8;
        }
    }
    // The comparison is between runs that flew.
    EXPECT_GT(flown, 0);
}

// On the full-size scenario: one airfield attack on each side's front base
// and the support of a land battle by both sides, a seed for each side (the
// automatic runs, whose plain form takes many seconds here, are held to it
// on the sample above).
TEST_F(MissionSearchReference, FullSizeStrikesAndSupport) {
    StartGame(true);
    GameState_s& gs = gGameState;
    gs.turn = 3;
    gs.airVisibility = 100;
    gs.nightMission = 0;
    for (int u = 1; u < kMaxUnits; ++u)
        if (gUnits[u].hq == kHqAirBase) gUnits[u].ammo = gUnits[u].fuel = gUnits[u].sup = 10000000;
    int64_t flown = 0;
    for (int side : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "side " << side);
        w.SideToMove(side);
        const int target = FrontAirBase(GetOtherSide(side));
        ASSERT_GT(target, 0);
        gUnits[target].hidden = 0;
        gUnits[target].detect = 10;
        WorldCopy_c start;
        start.Take();
        const uint32_t seed = side == 1 ? 3u : 7u;
        flown += ExpectBothFormsAgree(start, seed, [target] { FlyAirfieldAttack(target); });
        flown += ExpectBothFormsAgree(start, seed,
                                      [target] { FlyGroundSupportNear(gUnits[target].x, gUnits[target].y); });
    }
    EXPECT_GT(flown, 0);
}

} // namespace
