// The aviation support step against its plain form (every pilot pick, fatigue
// recovery and pilot average scanning the pilot table, every search for an
// unassigned plane starting at the first record, the search for a plane to
// reclaim from a full table walking it once per age and pass): from the same tables and
// seed both must leave every game table, random stream and air global the
// same, on the sample scenario and on the full-size one, for both sides over
// several seeds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "air/groups/aviation_support.h"
#include "air/groups/group_refill.h"
#include "air/groups/pilot_lists.h"
#include "air/groups/pilots.h"
#include "air/groups/plane_records.h"
#include "engine/core/heap.h"
#include "state/records/random_streams.h"
#include "state/messages/event_messages.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/settings/game_options.h"
#include "state/records/unit_hex_index.h"
#include "tools/fixture_builder.h"
#include "tools/sample/sample_data.h"
#include "turn/services/rule_services.h"

#include "tests/support/world_copy.h"

namespace {

struct Outcome_s {
    uint64_t fingerprint = 0;
    int added = 0, writtenOff = 0;
};

Outcome_s RunForm(const WorldCopy_c& start, uint32_t seed, bool plain, int side) {
    start.Put();
    ClearEventMessages(true);
    SeedAllRandom(seed);
    ResetPilotNameUse(); // the surnames' use counts, which the new pilots' names draw on
    SetPlainPilotScans(plain);
    gPlainAviationSupport = gPlainPlaneReclaim = plain;
    AddAviationSupport(side);
    SetPlainPilotScans(false);
    gPlainAviationSupport = gPlainPlaneReclaim = false;
    Outcome_s o;
    for (int n : gAviationSupportTally.added)
        o.added += n;
    o.writtenOff = gAviationSupportTally.writtenOff;
    o.fingerprint = WorldCopy_c(false).Fingerprint();
    return o;
}

// The counts the training step files as its three messages, in their order.
std::vector<int> TrainingCounts() {
    std::vector<int> counts;
    for (const EventMsg_s& m : gEventMsgs) {
        if ((m.category & 0x7f) != kEventCatPilotTraining) continue;
        const std::string text(m.text, m.text + std::u16string(m.text).size());
        counts.push_back(std::atoi(text.c_str()));
    }
    return counts;
}

struct Training_s {
    uint64_t fingerprint = 0;
    std::vector<int> counts; // flown, damaged, destroyed
};

// Training reads each group's planes from the rosters it holds open; the
// plain form scans the plane table for every flight.
Training_s TrainForm(const WorldCopy_c& start, uint32_t seed, bool plain, int side) {
    start.Put();
    ClearEventMessages(true);
    SeedAllRandom(seed);
    ResetPilotNameUse();
    SetPlainPilotScans(plain);
    TrainAirUnits(side);
    SetPlainPilotScans(false);
    return {WorldCopy_c(false).Fingerprint(), TrainingCounts()};
}

class AviationSupportReference : public ::testing::Test {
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
        w.Turn(5);
        RebuildUnitHexIndex();
        GameState_s& gs = gGameState;
        gs.lastTurn = 200;
        for (int s : {1, 2})
            gs.options.words[s][kOptComputerControlled] = 1;
        // Groups short of planes, unassigned planes of their types and pools
        // to refill from, so that the refills take planes and pick pilots.
        for (int r = 1; r < kMaxPlanes; ++r) {
            const int g = gPlanes[r].group;
            if (g > 0 && g % 3 == 0 && r % 3 == 0 && gPlanes[r].state == kPlaneStateReady)
                DetachPlaneToPool(g, r);
        }
        for (int g = 1; g < kMaxAirGroups; g += 11)
            if (gAirGroups[g].airType > 0) ReleaseGroupPlanes(g);
        for (int n = 0; n < kPoolNationCount; ++n)
            for (int t = 1; t < kMaxAircraft; ++t)
                if (gAircraft[t].nat == n && gAircraftPool[n][t] < 400) gAircraftPool[n][t] = 400;
        AssignPilotsToPlanes(-1);
    }
    // Every record in use, as in a long game: the records left free go to
    // the groups of both sides in turn, some as reserve planes and some of
    // the oldest type no factory builds (which a reclaim takes first); four
    // groups at bases are away (delay 3), so their planes are spare to the
    // others until taken, and every 17th holds one such old plane and one in
    // the air, so that reclaiming the first disbands the group and leaves
    // the second spare.
    void FillPlaneTable() {
        std::vector<int> groups;
        for (int g = 1; g < kMaxAirGroups; ++g)
            if (gAirGroups[g].airType > 0 && (gAirGroups[g].player == 1 || gAirGroups[g].player == 2))
                groups.push_back(g);
        ASSERT_GT(groups.size(), 40u);
        int oldest = -1;
        for (int t = 1; t < kMaxAircraft; ++t)
            if (gAircraft[t].year > 0 && gAircraft[t].year <= gGameState.year &&
                CountAircraftFactories(t, gAircraft[t].nat) == 0 &&
                (oldest < 0 || gAircraft[t].year < gAircraft[oldest].year))
                oldest = t;
        ASSERT_GT(oldest, 0);
        int k = 0;
        for (int r = 1; r < kMaxPlanes; ++r) {
            Plane_s& p = gPlanes[r];
            if (p.state != kPlaneStateNone && p.acType > 0) continue;
            const int g = groups[size_t(k++) % groups.size()];
            p = Plane_s{};
            p.pilot = kPlaneNoPilot;
            p.group = int16_t(g);
            p.acType = int16_t(k % 10 == 0 ? oldest : gAirGroups[g].airType);
            p.state = k % 4 == 0 ? kPlaneStateReserve : kPlaneStateReady;
            p.endurance = gAircraft[p.acType].endurance;
        }
        int away = 0;
        for (size_t i = 0; i < groups.size(); ++i) {
            const int g = groups[i];
            // Away but at a base: refilled, and spare to the others.
            if (i % 13 == 5 && away < 4 && IsGroupAtMapAirBase(g)) {
                gAirGroups[g].delay = 3;
                ++away;
            }
            if (i % 17 != 3) continue;
            // One old reserve plane; the rest go to the next group of its side.
            int to = 0;
            for (size_t j = i + 1; j < groups.size() && to == 0; ++j)
                if (gAirGroups[groups[j]].player == gAirGroups[g].player) to = groups[j];
            int kept = 0;
            for (int r = 1; r < kMaxPlanes; ++r) {
                Plane_s& p = gPlanes[r];
                if (p.group != g) continue;
                if (kept == 0) {
                    p.acType = int16_t(oldest);
                    p.state = kPlaneStateReserve;
                } else if (kept == 1) {
                    // In the air, so not counted: once the group is gone it
                    // is spare to any group.
                    p.state = kPlaneStateFlying;
                } else if (to > 0) {
                    p.group = int16_t(to);
                }
                ++kept;
            }
        }
        // Pools for a few planes a type, so that the plain form's reclaims
        // (a walk of the table per age and pass) stay few.
        for (int n = 0; n < kPoolNationCount; ++n)
            for (int t = 1; t < kMaxAircraft; ++t)
                gAircraftPool[n][t] = std::min(gAircraftPool[n][t], 12);
        EXPECT_EQ(away, 4);
        AssignPilotsToPlanes(-1);
        for (int r = 1; r < kMaxPlanes; ++r)
            ASSERT_TRUE(gPlanes[r].state != kPlaneStateNone && gPlanes[r].acType > 0) << "record " << r;
    }
    // Groups with an aircraft now.
    static std::vector<int> LiveGroups() {
        std::vector<int> live;
        for (int g = 1; g < kMaxAirGroups; ++g)
            if (gAirGroups[g].airType > 0) live.push_back(g);
        return live;
    }
    void ExpectFormsAgree(std::initializer_list<uint32_t> seeds) {
        int added = 0, writtenOff = 0;
        for (int side : {1, 2}) {
            WorldCopy_c start;
            start.Take();
            for (uint32_t seed : seeds) {
                SCOPED_TRACE(testing::Message() << "side " << side << ", seed " << seed);
                const Outcome_s fast = RunForm(start, seed, false, side);
                const Outcome_s plain = RunForm(start, seed, true, side);
                EXPECT_EQ(fast.fingerprint, plain.fingerprint);
                EXPECT_EQ(fast.added, plain.added);
                EXPECT_EQ(fast.writtenOff, plain.writtenOff);
                added += fast.added;
                writtenOff += fast.writtenOff;
            }
            start.Put();
        }
        // The forms were compared on refills and write-offs that happened.
        EXPECT_GT(added, 0);
        EXPECT_GT(writtenOff, 0);
    }
    void ExpectTrainingAgrees(std::initializer_list<uint32_t> seeds) {
        int damaged = 0, destroyed = 0;
        for (int side : {1, 2}) {
            WorldCopy_c start;
            start.Take();
            for (uint32_t seed : seeds) {
                SCOPED_TRACE(testing::Message() << "side " << side << ", seed " << seed);
                const Training_s fast = TrainForm(start, seed, false, side);
                const Training_s plain = TrainForm(start, seed, true, side);
                EXPECT_EQ(fast.fingerprint, plain.fingerprint);
                ASSERT_EQ(fast.counts.size(), 3u);
                EXPECT_EQ(fast.counts, plain.counts);
                EXPECT_GT(fast.counts[0], 0) << "no training flight to compare";
                damaged += fast.counts[1];
                destroyed += fast.counts[2];
            }
            start.Put();
        }
        // Flights that cost a plane recount its group within the step.
        EXPECT_GT(damaged, 0);
        EXPECT_GT(destroyed, 0);
    }
    void TearDown() override {
        SetPlainPilotScans(false);
        gPlainAviationSupport = gPlainPlaneReclaim = false;
    }
};

TEST_F(AviationSupportReference, SampleBothSides) {
    StartGame(false);
    ExpectFormsAgree({3u, 11u});
}

TEST_F(AviationSupportReference, FullSizeBothSides) {
    StartGame(true);
    ExpectFormsAgree({5u});
}

// With no record free each new plane takes one to spare or reclaims an old
// plane, and groups left without planes are disbanded; the fast form goes on
// from what its earlier walks of the table found.
TEST_F(AviationSupportReference, FullPlaneTableBothSides) {
    StartGame(true);
    FillPlaneTable();
    const size_t groupsBefore = LiveGroups().size();
    size_t disbanded = 0;
    for (int side : {1, 2}) {
        WorldCopy_c start;
        start.Take();
        for (uint32_t seed : {5u, 8u}) {
            SCOPED_TRACE(testing::Message() << "side " << side << ", seed " << seed);
            const Outcome_s fast = RunForm(start, seed, false, side);
            disbanded += groupsBefore - LiveGroups().size();
            const Outcome_s plain = RunForm(start, seed, true, side);
            EXPECT_EQ(fast.fingerprint, plain.fingerprint);
            EXPECT_EQ(fast.added, plain.added);
            EXPECT_EQ(fast.writtenOff, plain.writtenOff);
            EXPECT_GT(fast.added, 0);
        }
        start.Put();
    }
    // Reclaims emptied groups on the way.
    EXPECT_GT(disbanded, 0u);
}

TEST_F(AviationSupportReference, TrainingSampleBothSides) {
    StartGame(false);
    ExpectTrainingAgrees({3u, 11u});
}

TEST_F(AviationSupportReference, TrainingFullSizeBothSides) {
    StartGame(true);
    ExpectTrainingAgrees({5u, 9u});
}

} // namespace
