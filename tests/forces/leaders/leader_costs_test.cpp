// The admin cost of removing a commander and the price of each candidate:
// the command-point root, the nation and date factors, the political
// ratings of the commander and of his superior's commander.
#include "forces/leaders/leader_costs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "forces/command/hq_command.h"
#include "forces/leaders/leader_careers.h"
#include "engine/core/random.h"
#include "state/records/random_streams.h"
#include "state/hooks/ui_hooks.h"
#include "state/messages/popups.h"
#include "state/records/game_tables.h"
#include "state/settings/preferences.h"
#include "tools/fixture_builder.h"

namespace {

// Every pop-up shown, in order.
std::vector<std::u16string> gShown;
// Installed as gDisplayHook, it copies the text at the moment of showing, because
// gMessagePopupText is one buffer that the next message overwrites. Other display actions are
// ignored.
void RecordPopups(UiDisplay_e action, int) {
    if (action == UiDisplay_e::ShowMessagePopup) gShown.push_back(gMessagePopupText);
}

// The leader, unit and game tables are globals, so SetUp rebuilds the world before each test:
// 1942, the Axis to move, one HQ type and no leaders yet. Tests that need another year or side
// change it themselves after SetUp.
class LeaderCostWorld : public ::testing::Test {
  protected:
    FixtureWorld_c w;
    int squad = 0, hqType = 0;

    void SetUp() override {
        w.Clear();
        w.PlayArea(10, 10, 90, 80);
        std::memset(gHqCommandPoints, 0, sizeof gHqCommandPoints);
        gGameState.year = 1942;
        SeedAllRandom(7);
        gPrefs.words[kPrefMessageDelay] = 0; // timed messages show without waiting
        gMessagePopupText[0] = 0;
        gShown.clear();
        // The hook in force is saved before it is replaced; the other way round TearDown would put
        // RecordPopups back and later tests would still run it.
        savedHook = gDisplayHook;
        gDisplayHook = RecordPopups;
        w.SideToMove(kSideAxis);
        squad = w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = 1, .weapons = {}});
        hqType = w.AddObType({.suffix = "HQ", .type = 9, .obClass = 2, .toe = {{squad, 2}}});
    }
    void TearDown() override { gDisplayHook = savedHook; }
    UiDisplayHook savedHook = nullptr;
    // Rank 12 is senior enough for a corps: the tests below show 11 passing and 10 paying the
    // penalty. Soviet leaders need ranks from another range, 25 and 27 here.
    int Leader(int nat, int pol, int rank = 12) {
        return w.AddLeader({.name = "N", .fname = "F", .nat = nat, .rank = rank, .pol = pol, .maxCmd = 2});
    }
    // An HQ with its commander and a fixed command-point limit.
    int Hq(int level, int nat, int leader, int cpLimit, int hhq = 0) {
        const int id = w.AddUnit({.name = "HQ",
                                  .nat = nat,
                                  .x = 40,
                                  .y = 40,
                                  .obType = hqType,
                                  .hhq = hhq,
                                  .hq = level,
                                  .leader = leader});
        // Set after the unit is added, since the cost is built on the root of this limit and the
        // cases need exact values.
        gUnits[id].cpLimit = int16_t(cpLimit);
        return id;
    }
};

// The rows fix the formula: twice the root of the limit, times a nation or date factor, plus the
// political rating, and at least 1. For a Soviet army in 1941 with limit 16 and rating 5 that is 8
// x 1.5 + 5 = 17.
TEST_F(LeaderCostWorld, ChangeCostByLimitNationAndDate) {
    struct Case {
        int nat, level, cpLimit, year, pol, cost;
        const char* why;
    } cases[] = {
        {1, 4, 16, 1941, 5, 8 + 5, "2 x root 16, plus the political rating"},
        {1, 4, 10, 1941, 0, 6, "2 x root 10 = 6.32, truncated"},
        {4, 4, 16, 1941, 5, 16 + 5, "a non-German Axis HQ doubles the root part"},
        {12, 3, 16, 1941, 5, 12 + 5, "a Soviet army before 1942: x1.5"},
        {12, 4, 10, 1941, 5, 9 + 5, "6 x 1.5 = 9"},
        {12, 4, 9, 1941, 0, 9, "6 x 1.5 exact; a political rating of 0"},
        {12, 4, 4, 1941, 0, 6, "4 x 1.5 = 6"},
        {12, 4, 16, 1942, 5, 8 + 5, "no factor from 1942"},
        {12, 2, 16, 1941, 5, 8 + 5, "a Front has no factor"},
        {1, 3, 201, 1942, 7, 7, "a limit above 200 counts as 0"},
        {1, 3, 200, 1942, 0, 28, "200 still counts: 2 x 14.14"},
        {1, 3, 999, 1942, 0, 1, "at least 1"},
    };
    for (const Case& c : cases) {
        // Set before the cost is asked for, because the Soviet factor depends on the current year
        // and not on anything stored with the HQ.
        gGameState.year = int16_t(c.year);
        const int l = Leader(c.nat, c.pol, c.nat == 12 ? 27 : 12);
        // HQs of earlier rows stay in the world. They do not disturb the result, since each row
        // has its own leader and the cost follows that leader to his own HQ.
        Hq(c.level, c.nat, l, c.cpLimit);
        EXPECT_EQ(GetLeaderChangeCost(l), c.cost) << c.why;
    }
}

TEST_F(LeaderCostWorld, SuperiorsPoliticalRatingIsDeducted) {
    // The superior's own limit of 50 plays no part in the sums below; only its commander's rating
    // of 9 does.
    const int top = Hq(2, 1, Leader(1, 9), 50);
    const int corpsLeader = Leader(1, 6);
    const int corps = Hq(4, 1, corpsLeader, 16, top);
    EXPECT_EQ(GetLeaderChangeCost(corpsLeader), 8 + 6 - 9);
    const int strong = Leader(1, 30);
    // Only the HQ's side of the link is changed, so the deduction must go by the superior's leader
    // field. 8 + 6 - 30 is -16, which the lower bound lifts to 1.
    gUnits[top].leader = int16_t(strong);
    EXPECT_EQ(GetLeaderChangeCost(corpsLeader), 1) << "never below 1";
    gUnits[top].leader = 0;
    EXPECT_EQ(GetLeaderChangeCost(corpsLeader), 8 + 6) << "a superior without commander deducts nothing";
    // If the HQ were taken as its own superior, the commander's rating would cancel itself and the
    // cost would be 8 + 6 - 6 = 8 instead of 14.
    gUnits[corps].hhq = int16_t(corps);
    EXPECT_EQ(GetLeaderChangeCost(corpsLeader), 8 + 6) << "an HQ naming itself as superior";
}

// Command is stored twice, as the leader of the unit and the unit of the leader. The optional
// second argument, the HQ on show, lets a lost leader-side link be found again. The order of the
// checks matters: once the link is mended, the calls that expect 0 would return 13.
TEST_F(LeaderCostWorld, CommanderWithoutBackReferenceCountsOnlyForTheShownHqAndIsMended) {
    const int l = Leader(1, 5);
    const int hq = Hq(4, 1, l, 16);
    const int other = Hq(4, 1, 0, 16);
    // Breaks one half of the link only; the HQ still names him as its commander.
    gLeaders[l].unit = 0;
    EXPECT_EQ(GetLeaderChangeCost(l), 0) << "commands nothing that is known";
    EXPECT_EQ(GetLeaderChangeCost(l, other), 0) << "the shown HQ has another commander";
    EXPECT_EQ(gLeaders[l].unit, 0) << "a refused HQ mends nothing";
    EXPECT_EQ(GetLeaderChangeCost(l, hq), 13) << "the shown HQ names him";
    EXPECT_EQ(gLeaders[l].unit, hq) << "the back reference is mended";
    EXPECT_EQ(GetLeaderChangeCost(l), 13) << "and holds without the shown HQ";
    // Ids of 0 and below name no leader and cost 0, even when a valid HQ is passed along.
    EXPECT_EQ(GetLeaderChangeCost(0), 0);
    EXPECT_EQ(GetLeaderChangeCost(-3, hq), 0);
}

// A candidate costs the removal of the present commander, a step of up to 10 for his own rating,
// and a penalty if he is too junior. The ratings tested fit 10 minus the last digit: 7 gives 3, 4
// gives 6 and 20 gives the full 10.
TEST_F(LeaderCostWorld, CandidateCostAddsPoliticalStepAndPenalty) {
    const int current = Leader(1, 5);
    const int corps = Hq(4, 1, current, 16); // change cost 13
    // Rank 11 pays no penalty for a corps while rank 10 below pays 20, so the two leaders sit on
    // either side of the limit.
    const int seniorEnough = Leader(1, 7, 11);
    const int junior = Leader(1, 20, 10);
    const int foreign = Leader(4, 7, 12);
    EXPECT_EQ(GetLeaderCandidateCost(seniorEnough, corps), 13 + 3);
    EXPECT_EQ(GetLeaderCandidateCost(junior, corps), 13 + 10 + 20) << "pol 20: a full 10, penalty 20";
    EXPECT_GT(GetLeaderCandidateCost(foreign, corps), 500) << "never affordable";
    const int empty = Hq(4, 1, 0, 16);
    EXPECT_EQ(GetLeaderCandidateCost(seniorEnough, empty), 3) << "no commander to remove";
}

// Holds the latest message only; a test that needs an earlier one must look in gShown.
std::u16string Popup() {
    return gMessagePopupText;
}

TEST_F(LeaderCostWorld, ChangingACommanderPaysReleasesAndPromotes) {
    gGameState.adminPoints[kSideAxis] = 100;
    const int old = Leader(1, 5);
    const int corps = Hq(4, 1, old, 16); // change cost 13
    const int junior =
        w.AddLeader({.name = "Junior", .fname = "Karl", .nat = 1, .rank = 10, .pol = 4, .maxCmd = 0});
    // A count other than 0, so that the reset that comes with the promotion can be seen.
    gLeaders[junior].aWon = 3;
    // 39 in all. It is asserted because the points left over below are worked out from it.
    ASSERT_EQ(GetLeaderCandidateCost(junior, corps), 13 + 6 + 20);
    ASSERT_TRUE(ChangeHqCommander(corps, junior, kSideAxis));
    EXPECT_EQ(gGameState.adminPoints[kSideAxis], 100 - 39);
    EXPECT_EQ(gUnits[corps].leader, junior);
    EXPECT_EQ(gLeaders[junior].unit, corps);
    EXPECT_EQ(gLeaders[junior].dismissDelay, 1) << "the side to move";
    EXPECT_EQ(gLeaders[old].unit, 0);
    EXPECT_EQ(gLeaders[old].dismissDelay, 0);
    EXPECT_EQ(gLeaders[junior].rank, 11) << "too junior for a corps: promoted";
    EXPECT_EQ(gLeaders[junior].aWon, 0);
    ASSERT_FALSE(gShown.empty());
    // The text gives the rank he held before the promotion and then the new one.
    EXPECT_EQ(gShown[0], u"Generalmajor Karl Junior is promoted to Generalleutnant");

    // Not affordable: nothing changes.
    gGameState.adminPoints[kSideAxis] = 5;
    // Removing Junior alone now costs 8 + 4 = 12, more than the 5 points left, so the order must
    // fail before any link or point is touched.
    const int other = Leader(1, 5, 13);
    EXPECT_FALSE(ChangeHqCommander(corps, other, kSideAxis));
    EXPECT_EQ(gUnits[corps].leader, junior);
    EXPECT_EQ(gLeaders[other].unit, 0);
    EXPECT_EQ(gGameState.adminPoints[kSideAxis], 5);
}

TEST_F(LeaderCostWorld, SovietCommandersAreNeverPromotedAndTheEnemysTurnHoldsTwoTurns) {
    gGameState.adminPoints[kSideSoviet] = 100;
    const int army = Hq(3, 12, Leader(12, 5, 27), 16);
    // Rank 25 is below the 27 of the man he replaces, yet he keeps it: the promotion seen on the
    // Axis side does not happen here.
    const int lowest = Leader(12, 5, 25);
    ASSERT_TRUE(ChangeHqCommander(army, lowest, kSideSoviet));
    EXPECT_EQ(gLeaders[lowest].rank, 25);
    EXPECT_EQ(gLeaders[lowest].dismissDelay, 2) << "the Soviet side is not to move";
}

TEST_F(LeaderCostWorld, AnHqLeftBehindGetsTheBestFreeLeaderOrNone) {
    gGameState.adminPoints[kSideAxis] = 200;
    const int a = Hq(4, 1, 0, 16);
    const int mover = Leader(1, 5, 12);
    const int b = Hq(4, 1, mover, 16);
    // The one leader of the nation without a command. He has to exist before the change is
    // ordered, because the vacancy in b is filled within the same call.
    const int spare =
        w.AddLeader({.name = "Spare", .fname = "Otto", .nat = 1, .rank = 12, .pol = 5, .maxCmd = 0});
    ASSERT_TRUE(ChangeHqCommander(a, mover, kSideAxis));
    EXPECT_EQ(gUnits[a].leader, mover);
    EXPECT_EQ(gUnits[b].leader, spare);
    EXPECT_EQ(gLeaders[spare].unit, b);
    // A leader put in automatically gets no delay, unlike one appointed by order, who gets 1 or 2.
    EXPECT_EQ(gLeaders[spare].dismissDelay, 0);
    // The unit's name and the suffix of its type are both "HQ", hence the doubled word.
    EXPECT_EQ(Popup(), u"General Otto Spare takes command of HQ HQ");
    // With no free leader left, the HQ left behind has none.
    const int c = Hq(4, 1, 0, 16);
    // Now a is led by mover and c takes spare. A leader who already commands is not pulled out to
    // fill b, so b stays empty.
    ASSERT_TRUE(ChangeHqCommander(c, spare, kSideAxis));
    EXPECT_EQ(gUnits[c].leader, spare);
    EXPECT_EQ(gUnits[b].leader, 0);
}

// The list sorted once equals the plain loops, on a crowd of leaders with
// ties, unaffordable and filtered ones.
TEST_F(LeaderCostWorld, PickListEqualsThePlainLoops) {
    gGameState.adminPoints[kSideAxis] = 40;
    const int corps = Hq(4, 1, Leader(1, 5), 16);
    for (int i = 0; i < 300; ++i) {
        // The attributes repeat with different periods, which mixes scores, ranks and ratings.
        // Every seventh leader is of nation 4, 43 of the 300, and must be filtered out.
        const int l = w.AddLeader({.name = "L",
                                   .fname = "F",
                                   .nat = i % 7 == 0 ? 4 : 1,
                                   .rank = 10 + i % 5,
                                   .pol = i % 13,
                                   .morale = i % 9,
                                   .admin = i % 11,
                                   .initiative = 3 + i % 4,
                                   .maxCmd = i % 3});
        // 18 of the 300 are still delayed and may not be offered.
        if (i % 17 == 0) gLeaders[l].delay = 2;
    }
    const std::vector<int> fast = ListLeaderPickCandidates(corps, kSideAxis);
    // Vector equality compares the order too, so both versions must also break ties alike.
    EXPECT_EQ(fast, ListLeaderPickCandidatesPlain(corps, kSideAxis));
    // Without this, an empty list would pass every loop below.
    ASSERT_GT(fast.size(), 10u);
    for (int id : fast) {
        EXPECT_LE(GetLeaderCandidateCost(id, corps), 40);
        EXPECT_EQ(gLeaders[id].nat, 1);
        EXPECT_EQ(gLeaders[id].delay, 0);
        EXPECT_NE(id, gUnits[corps].leader);
    }
    const int k = GetHqCommandType(corps);
    for (size_t i = 1; i < fast.size(); ++i) {
        // Higher scores come first and equal scores go by lower id. The comparison is strict, so a
        // leader listed twice would fail it as well.
        const int s0 = ScoreLeaderForHq(fast[i - 1], corps, k), s1 = ScoreLeaderForHq(fast[i], corps, k);
        EXPECT_TRUE(s0 > s1 || (s0 == s1 && fast[i - 1] < fast[i])) << i;
    }
}

} // namespace
