// Leader events of the logistics phase on small worlds: dismissal timers,
// stray leader links, accidents (at most one a phase) and the reattachment
// of units to their side's high command.
#include "turn/leader_events/leader_events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "state/records/random_streams.h"
#include "state/messages/event_messages.h"
#include "state/records/game_tables.h"
#include "tools/fixture_builder.h"

namespace {

// Sets up leaders and units directly in the global tables, runs one step of the logistics phase on
// them and reads the same tables back. SetUp empties the world, the random streams and the
// messages before each test, so the random accident draws repeat from run to run. The helpers
// return table indices, with 0 standing for no leader or no superior, and tests use them to bend
// single fields the helpers do not offer. A command link has two ends, the unit's leader and the
// leader's unit, and most checks ask whether both still agree after the step.
class LeaderWorld : public ::testing::Test {
  protected:
    FixtureWorld_c w;
    int squad = 0, hqType = 0, divType = 0;

    void SetUp() override {
        w.Clear();
        w.PlayArea(10, 10, 120, 100);
        w.Date(1943, 3, 1);
        w.Turn(80, 200);
        w.SideToMove(1);
        SeedAllRandom(41);
        ClearEventMessages(true);
        squad = w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = 1, .men = 10});
        hqType = w.AddObType({.suffix = "Corps HQ", .type = 9, .obClass = 2, .toe = {{squad, 2}}});
        divType = w.AddObType({.suffix = "Infantry Division", .type = 4, .toe = {{squad, 10}}});
    }
    int Leader(const char* name, int nat, int rank = 11) {
        return w.AddLeader({.name = name, .fname = "A", .nat = nat, .rank = rank, .maxCmd = 2});
    }
    // The level goes into the unit's hq field while the formation type stays the corps type, so an
    // army or a high command differs from a corps only by that number. hhq takes the unit id of
    // the superior.
    int Hq(const char* name, int nat, int level, int leader = 0, int x = 40, int y = 40, int hhq = 0) {
        return w.AddUnit({.name = name,
                          .nat = nat,
                          .x = x,
                          .y = y,
                          .obType = hqType,
                          .hhq = hhq,
                          .hq = level,
                          .leader = leader});
    }
};

TEST_F(LeaderWorld, DismissalTimersCountDownInTheirSidesPhase) {
    struct Case_s {
        int nat, side, after;
    };
    // Each timer starts at 3, so 2 means the phase counted it and 3 that it passed it over. Nation
    // 12 counts only in side 2's phase, nations 1 and 2 in side 1's, and nation 0 not in side 1's.
    const Case_s cases[] = {{12, 1, 3}, {12, 2, 2}, {2, 1, 2}, {2, 2, 3}, {1, 1, 2}, {0, 1, 3}};
    for (const Case_s& c : cases) {
        const int l = Leader("L", 1);
        gLeaders[l].nat = uint8_t(c.nat);
        gLeaders[l].dismissDelay = 3;
        CountDownLeaderTimers(c.side);
        EXPECT_EQ(gLeaders[l].dismissDelay, c.after) << "nation " << c.nat << " side " << c.side;
        gLeaders[l].dismissDelay = 0;
        CountDownLeaderTimers(c.side);
        EXPECT_EQ(gLeaders[l].dismissDelay, 0) << "a zero timer stays";
    }
}

TEST_F(LeaderWorld, LeaderLinksArePutStraight) {
    // A leader on a division is released.
    const int onDivision = Leader("Div", 1);
    const int div =
        w.AddUnit({.name = "1st", .nat = 1, .x = 41, .y = 40, .obType = divType, .leader = onDivision});
    // A running timer, so that the zero expected below shows the release clears it along with the
    // link.
    gLeaders[onDivision].dismissDelay = 4;
    // An HQ of his nation takes the link back.
    const int loyal = Leader("Loyal", 1);
    const int hq = Hq("I Corps", 1, 4, loyal);
    // Only the leader's end is cut. The HQ still names him, and the repair has to work from that.
    gLeaders[loyal].unit = 0;
    // A German leader on a Rumanian HQ is released; the best free Rumanian
    // leader takes over.
    const int stranger = Leader("Stranger", 1);
    const int rumHq = Hq("Rum. Corps", 4, 4, stranger);
    // The only Rumanian leader in this world, which makes the successor checked below certain.
    const int rumanian = Leader("Free", 4);
    // A leader naming a unit that is no HQ any more.
    const int exHq = Hq("Former HQ", 1, 4);
    const int orphan = Leader("Orphan", 1);
    gLeaders[orphan].unit = int16_t(exHq);
    // The HQ level is dropped only after creation, and the unit itself names no leader, so the
    // link exists at the leader's end alone.
    gUnits[exHq].hq = 0;

    ResolveLeaderConflicts();
    EXPECT_EQ(gUnits[div].leader, 0);
    EXPECT_EQ(gLeaders[onDivision].unit, 0);
    EXPECT_EQ(gLeaders[onDivision].dismissDelay, 0);
    EXPECT_EQ(gLeaders[loyal].unit, hq);
    EXPECT_EQ(gLeaders[stranger].unit, 0);
    EXPECT_EQ(gUnits[rumHq].leader, rumanian);
    EXPECT_EQ(gLeaders[rumanian].unit, rumHq);
    EXPECT_EQ(gLeaders[orphan].unit, 0);
}

TEST_F(LeaderWorld, WithoutAFreeLeaderTheHqStaysWithoutOne) {
    const int stranger = Leader("Stranger", 1);
    // The one leader here is of nation 1 and the HQ of nation 4, so once he is released there is
    // nobody to follow him.
    const int rumHq = Hq("Rum. Corps", 4, 4, stranger);
    ResolveLeaderConflicts();
    EXPECT_EQ(gUnits[rumHq].leader, 0);
    EXPECT_EQ(gLeaders[stranger].unit, 0);
}

TEST_F(LeaderWorld, AtMostOneAccidentAPhaseAndASuccessorTakesOver) {
    // Forty corps HQs next to the enemy, their commanders past their service.
    std::vector<int> commanders;
    for (int i = 0; i < 40; ++i) {
        const int l = Leader("Old", 1);
        gLeaders[l].lastYear = 1942;
        gLeaders[l].lastMonth = 6;
        commanders.push_back(l);
        Hq("Corps", 1, 4, l, 20 + 2 * i, 40);
        w.AddUnit({.name = "Foe", .nat = 12, .x = 20 + 2 * i, .y = 41, .obType = divType});
    }
    // Unattached leaders of the same nation, the stock from which successors can be drawn.
    for (int i = 0; i < 200; ++i)
        Leader("Spare", 1);
    int accidents = 0;
    for (int phase = 0; phase < 300; ++phase) {
        // Emptied every phase, so that the count of messages and the first entry read below belong
        // to this phase's accident.
        ClearEventMessages(true);
        int deadBefore = 0;
        // A delay of 255 marks a dead leader. The whole table is counted rather than the first
        // forty commanders, since a successor can die in a later phase too.
        for (int l = 1; l < kMaxLeaders; ++l)
            deadBefore += gLeaders[l].delay == 255;
        ApplyLeaderAttrition(1);
        int deadAfter = 0;
        for (int l = 1; l < kMaxLeaders; ++l)
            deadAfter += gLeaders[l].delay == 255;
        ASSERT_LE(deadAfter - deadBefore, 1) << "phase " << phase;
        if (deadAfter == deadBefore) continue;
        ++accidents;
        int filed = 0;
        for (const EventMsg_s& m : gEventMsgs)
            if (m.category == kEventCatLeaders) ++filed;
        EXPECT_EQ(filed, 2);
        const std::u16string killed = gEventMsgs[0].text;
        // The doubled word is right: the unit's name "Corps" is followed by its type's suffix
        // "Corps HQ".
        EXPECT_NE(killed.find(u"Corps Corps HQ commander, "), std::u16string::npos);
        EXPECT_NE(killed.find(u", was KILLED in an accident"), std::u16string::npos);
    }
    EXPECT_GT(accidents, 1);
    for (int l : commanders)
        if (gLeaders[l].delay == 255) {
            EXPECT_EQ(gLeaders[l].unit, 0);
            EXPECT_EQ(gLeaders[l].pol, 0);
        }
    // After all the accidents each corps HQ must again have a living commander whose own link
    // points back to it. An HQ left with a dead man or with a one-sided link fails here.
    for (int u = 1; u < gUnitCount; ++u)
        if (gUnits[u].hq == 4) {
            const int l = gUnits[u].leader;
            ASSERT_GT(l, 0);
            EXPECT_EQ(gLeaders[l].unit, u);
            EXPECT_NE(gLeaders[l].delay, 255);
        }
}

TEST_F(LeaderWorld, OnlyTheSideToMovesCommandersOnTheMapHaveAccidents) {
    std::vector<int> onMap, offMap;
    for (int i = 0; i < 40; ++i) {
        const int l = Leader("Old", 1);
        gLeaders[l].lastYear = 1942;
        const int hq = Hq("Corps", 1, 4, l, 20 + 2 * i, 40);
        if (i % 2) {
            // Every second HQ leaves the map after it was created there, while its foe is still
            // placed beside the old hex. The hex links are therefore rebuilt before the phases
            // run.
            gUnits[hq].x = 0; // off the map
            offMap.push_back(l);
        } else {
            onMap.push_back(l);
        }
        w.AddUnit({.name = "Foe", .nat = 12, .x = 20 + 2 * i, .y = 41, .obType = divType});
    }
    w.LinkUnitsIntoHexes();
    for (int i = 0; i < 100; ++i)
        Leader("Spare", 1);
    auto dead = [](const std::vector<int>& leaders) {
        int n = 0;
        for (int l : leaders)
            n += gLeaders[l].delay == 255;
        return n;
    };
    // Side 2 goes first, while nobody is dead yet. After side 1's phases a zero total could no
    // longer be expected.
    for (int phase = 0; phase < 300; ++phase)
        ApplyLeaderAttrition(2);
    EXPECT_EQ(dead(onMap) + dead(offMap), 0) << "side 2 commands none of them";
    for (int phase = 0; phase < 300; ++phase)
        ApplyLeaderAttrition(1);
    EXPECT_GT(dead(onMap), 0);
    EXPECT_EQ(dead(offMap), 0);
}

TEST_F(LeaderWorld, UnitsWithoutAFittingSuperiorGoToTheHighCommand) {
    const int okh = Hq("O.K.H.", 1, 1, 0, 20, 20);
    const int stavka = Hq("STAVKA", 12, 1, 0, 100, 90);
    const int army = Hq("6th Army", 1, 3, 0, 30, 30);
    const int corps = Hq("I Corps", 1, 4, 0, 31, 30, army);
    struct Case_s {
        const char* what;
        int nat, hq, hhq, x;
        bool air;
        int expected; // -1: unchanged
    };
    // A superior fits only if its level number is smaller than the unit's: a level 4 corps may
    // stay under the level 3 army but not under another level 4 corps. Air HQs and units off the
    // map keep whatever they have.
    const Case_s cases[] = {
        {"under its corps", 1, 0, corps, 32, false, -1},
        {"no superior", 1, 0, 0, 32, false, okh},
        {"superior no HQ", 1, 0, 0, 32, false, okh}, // filled below
        {"its own superior", 1, 4, 0, 32, false, okh},
        {"corps under a corps", 1, 4, corps, 32, false, okh},
        {"corps under an army", 1, 4, army, 32, false, -1},
        {"under a location", 1, 0, 8192 + 1, 32, false, okh},
        {"air HQ", 1, 4, 0, 32, true, -1},
        {"off the map", 1, 0, 0, 0, false, -1},
        {"Soviet", 12, 0, 0, 90, false, stavka},
    };
    std::vector<int> ids;
    for (const Case_s& c : cases) {
        const int u = w.AddUnit({.name = c.what,
                                 .nat = c.nat,
                                 .x = c.x,
                                 .y = 30,
                                 .obType = divType,
                                 .hhq = c.hhq,
                                 .hq = c.hq,
                                 .airHq = c.air});
        ids.push_back(u);
    }
    // These superiors are ids known only once the units exist. Row 2 gets a plain division as
    // superior, row 3 itself, and row 8 the same division as row 2 but from off the map, where
    // even an unfit superior must stay.
    gUnits[ids[2]].hhq = int16_t(ids[0]);
    gUnits[ids[3]].hhq = int16_t(ids[3]);
    gUnits[ids[8]].hhq = int16_t(ids[0]);
    // Taken after the links above are set, so that an expected -1 compares with the final starting
    // value.
    std::vector<int> before;
    for (int u : ids)
        before.push_back(gUnits[u].hhq);
    AssignReserveHqs();
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(gUnits[ids[i]].hhq, cases[i].expected < 0 ? before[i] : cases[i].expected) << cases[i].what;
    EXPECT_EQ(gUnits[corps].hhq, army);
    // It was created with superior 0, so the link to itself comes from the call.
    EXPECT_EQ(gUnits[okh].hhq, okh) << "the high command has no superior: it stands under itself";
}

} // namespace
