// Aviation support, pilot training and the Axis dive-bomber renames: the
// planes' counts follow their records and no aircraft is made or lost
// unaccounted, replacements come from the pool, training takes pilots below
// 49 experience, and German "/StG" wings become "/SG" from October 1943.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "air/groups/aviation_support.h"
#include "air/groups/pilots.h"
#include "air/groups/plane_records.h"
#include "engine/core/random.h"
#include "state/messages/event_messages.h"
#include "state/records/game_state.h"
#include "tests/air/air_world.h"

namespace {

class AviationSupport : public AirWorld {
  protected:
    void SetUp() override {
        AirWorld::SetUp();
        EngSeedRandom(5);
        ClearEventMessages(true);
    }

    struct Counts_s {
        int ready = 0, damaged = 0, reserve = 0;
    };
    static Counts_s RecordCounts(int group) {
        Counts_s c;
        for (int r = 0; r < kMaxPlanes; ++r) {
            const Plane_s& p = gPlanes[r];
            if (p.group != group || p.acType <= 0) continue;
            if (p.state == kPlaneStateReady) ++c.ready;
            if (p.state == kPlaneStateDamaged) ++c.damaged;
            if (p.state == kPlaneStateReserve) ++c.reserve;
        }
        return c;
    }
    // Aircraft of the type in the groups' records, the pool and the losses.
    static int64_t AircraftHeld(int nation, int type) {
        int64_t n = gAircraftPool[nation][type];
        for (int r = 0; r < kMaxPlanes; ++r)
            if (gPlanes[r].acType == type && gPlanes[r].group > 0) ++n;
        return n + gGameState.aircraftLost[0][1][type] + gGameState.aircraftLost[0][2][type];
    }
    static bool HasMessage(const char16_t* text) {
        for (const EventMsg_s& m : gEventMsgs)
            if (std::u16string(m.text) == text) return true;
        return false;
    }
};

TEST_F(AviationSupport, CountsFollowTheRecordsAndNoAircraftIsLostUnaccounted) {
    w.Date(1943, 5, 1);
    const int g1 =
        w.AddAirGroup({.name = "I./JG 3", .nat = 1, .aircraft = fighter, .base = germanBase, .planes = 30});
    const int g2 =
        w.AddAirGroup({.name = "I./KG 1", .nat = 1, .aircraft = bomber, .base = germanBase, .planes = 12});
    const int g3 = w.AddAirGroup({.name = "II./KG 1", .nat = 1, .aircraft = bomber, .planes = 5, .delay = 1});
    // Some planes damaged and in reserve, so every move of the targets is seen.
    int n = 0;
    for (int r = 0; r < kMaxPlanes; ++r) {
        if (gPlanes[r].group != g1 && gPlanes[r].group != g2) continue;
        SetPlaneState(r, ++n % 3 == 0 ? kPlaneStateDamaged
                         : n % 3 == 1 ? kPlaneStateReserve
                                      : kPlaneStateReady);
    }
    w.AircraftPool(1, fighter, 60);
    w.AircraftPool(1, bomber, 20);
    gUnits[germanBase].sNeed = 1000;
    gUnits[germanBase].sup = 600;
    gUnits[germanBase].inSupply = 1;
    const int64_t fighters = AircraftHeld(1, fighter), bombers = AircraftHeld(1, bomber);

    AddAviationSupport(1);

    for (int g : {g1, g2, g3}) {
        const Counts_s c = RecordCounts(g);
        const AirGroup_s& a = gAirGroups[g];
        EXPECT_EQ(a.ready, c.ready) << "group " << g;
        EXPECT_EQ(a.damaged, c.damaged) << "group " << g;
        EXPECT_EQ(a.reserve, c.reserve) << "group " << g;
        EXPECT_LE(a.ready + a.damaged + a.reserve, GetAirGroupMaxPlanes(g));
        EXPECT_EQ(a.altTarget, 5000);
        EXPECT_EQ(a.traveled, 0);
    }
    EXPECT_EQ(AircraftHeld(1, fighter), fighters) << "planes move between group and pool or are booked lost";
    EXPECT_EQ(AircraftHeld(1, bomber), bombers);
    EXPECT_GT(gAirGroups[g1].total, 30 - 10) << "the fighter group was refilled from a pool of 60";
    EXPECT_LT(gAircraftPool[1][fighter], 60);
}

TEST_F(AviationSupport, ReplacementsStopAtTheNationsReserveAndForRefusingGroups) {
    w.Date(1943, 5, 1);
    gUnits[germanBase].inSupply = 1;
    const int empty =
        w.AddAirGroup({.name = "I./JG 5", .nat = 1, .aircraft = fighter, .base = germanBase, .planes = 0});
    const int refusing =
        w.AddAirGroup({.name = "II./JG 5", .nat = 1, .aircraft = recon, .base = germanBase, .planes = 0});
    gAirGroups[refusing].noReplace = 1;
    w.AircraftPool(1, fighter, 200);
    w.AircraftPool(1, recon, 200);
    AddAviationSupport(1);
    EXPECT_GT(gAirGroups[empty].total, 0);
    EXPECT_EQ(gAirGroups[refusing].total, 0) << "a group that takes no replacements";
    EXPECT_EQ(gAircraftPool[1][recon], 200);

    // With the pool at the reserve an empty group still draws (it is well
    // below its maximum); an empty pool gives nothing.
    const int other =
        w.AddAirGroup({.name = "III./JG 5", .nat = 1, .aircraft = recon, .base = germanBase, .planes = 0});
    w.AircraftPool(1, recon, 49);
    gAirGroups[refusing].noReplace = 0;
    w.AircraftPool(1, fighter, 0);
    const int before = gAirGroups[empty].total;
    AddAviationSupport(1);
    EXPECT_GT(gAirGroups[other].total + gAirGroups[refusing].total, 0);
    EXPECT_LE(gAirGroups[empty].total, before) << "no fighters left in the pool";
}

TEST_F(AviationSupport, NothingOnTurnZero) {
    w.Turn(0);
    const int g =
        w.AddAirGroup({.name = "I./JG 3", .nat = 1, .aircraft = fighter, .base = germanBase, .planes = 3});
    w.AircraftPool(1, fighter, 100);
    AddAviationSupport(1);
    EXPECT_EQ(gAirGroups[g].total, 3);
    EXPECT_EQ(gAircraftPool[1][fighter], 100);
}

// Only a pilot flies: a free record (status 0) that still names its group,
// as a lost pilot's record did, and a killed or captured pilot take no
// plane, whatever their experience.
TEST_F(AviationSupport, PilotsBelowFortyNineTrain) {
    const struct {
        int exp;
        uint8_t status;
        int flown;
    } cases[] = {{48, kPilotStatusActive, 1}, {49, kPilotStatusActive, 0},   {48, kPilotStatusWounded, 1},
                 {30, kPilotStatusFree, 0},   {30, kPilotStatusCaptured, 0}, {30, kPilotStatusKilled, 0}};
    for (const auto& c : cases) {
        ClearEventMessages(true);
        const int g = w.AddAirGroup({.name = "I./JG 54",
                                     .nat = 1,
                                     .aircraft = fighter,
                                     .base = germanBase,
                                     .planes = 1,
                                     .pilotExp = c.exp});
        int pilot = 0;
        for (int p = 1; p < kMaxPilots; ++p)
            if (gPilots[p].group == g) pilot = p;
        ASSERT_GT(pilot, 0);
        gPilots[pilot].exp = uint8_t(c.exp);
        gPilots[pilot].status = c.status;
        if (c.status != kPilotStatusActive && c.status != kPilotStatusWounded) {
            // As a lost plane leaves him: the plane is gone from his record.
            UnlinkPlanePilot(gPilots[pilot].plane, kPlaneNoPilot, -1);
        }
        TrainAirUnits(1);
        const std::u16string flown =
            c.flown ? u"1 training missions were flown" : u"0 training missions were flown";
        EXPECT_TRUE(HasMessage(flown.c_str())) << "experience " << c.exp << ", status " << int(c.status);
        if (c.flown == 0) {
            EXPECT_EQ(gPilots[pilot].exp, c.exp);
            EXPECT_EQ(gAirGroups[g].ready, 1);
            if (c.status != kPilotStatusActive) EXPECT_LT(gPilots[pilot].plane, 1) << int(c.status);
        } else {
            // The mission gained experience, or cost the plane (back to the
            // pool or lost): one of them happened.
            const bool learned = gPilots[pilot].exp == c.exp + 1;
            const bool planeGone = gAirGroups[g].ready == 0;
            EXPECT_NE(learned, planeGone);
        }
        gAirGroups[g].player = 0; // out of the next case
    }
}

TEST_F(AviationSupport, GermanDiveBomberWingsTakeTheirNewNameFromOctober1943) {
    const int ju87 = w.AddAircraft({.name = "Ju 87D", .cls = 3, .nat = 1});
    const int ita = w.AddAircraft({.name = "Ju 87R", .cls = 3, .nat = 3});
    const int ger = w.AddAirGroup({.name = "I./StG 2", .nat = 1, .aircraft = ju87, .base = germanBase});
    const int it = w.AddAirGroup({.name = "239/StG", .nat = 3, .aircraft = ita, .base = germanBase});
    w.Date(1943, 9, 30);
    OrganizeAxisAirGroups();
    EXPECT_STREQ(gAirGroups[ger].name, "I./StG 2");
    w.Date(1943, 10, 1);
    OrganizeAxisAirGroups();
    EXPECT_STREQ(gAirGroups[ger].name, "I./SG 2");
    EXPECT_STREQ(gAirGroups[it].name, "239/StG") << "an Italian group keeps its name";
}

} // namespace
