// The invariants check on a small front with a few air groups: a sound
// state passes, also after the air rules' own changes, and each way of
// breaking the tables is named (and nothing else is).
#include "turn/checks/game_invariants.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "air/groups/plane_records.h"
#include "engine/core/heap.h"
#include "state/queries/hex_access.h"
#include "state/records/game_tables.h"
#include "state/stacks/hex_chains.h"
#include "tools/fixture_builder.h"

namespace {

class InvariantsWorld : public ::testing::Test {
  public:
    FixtureWorld_c w;
    int foot = 0, rifles = 0, hqType = 0;
    int axisHq = 0, a1 = 0, a2 = 0, s1 = 0;
    int fighter = 0, airBase = 0, based = 0, reserve = 0;

    void SetUp() override {
        ASSERT_TRUE(EngInitHeap(25000000));
        w.Clear();
        w.PlayArea(60, 60, 80, 80);
        w.ControlRect(60, 60, 80, 80, 1);
        w.Date(1941, 8, 15);
        w.Turn(5, 30);
        const int squad = w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = 1, .men = 10});
        foot = w.AddObType({.suffix = "Infantry Division", .type = 4, .obClass = 1, .toe = {{squad, 10}}});
        rifles = w.AddObType(
            {.suffix = "Rifle Division", .type = 4, .obClass = 1, .nat = 12, .toe = {{squad, 10}}});
        hqType = w.AddObType({.suffix = "Corps", .type = 6, .obClass = 2, .toe = {{squad, 2}}});
        axisHq = w.AddUnit({.name = "I", .nat = 1, .x = 64, .y = 64, .obType = hqType, .hq = 4});
        a1 = w.AddUnit({.name = "1st", .nat = 1, .x = 66, .y = 66, .obType = foot, .hhq = axisHq});
        a2 = w.AddUnit({.name = "2nd", .nat = 1, .x = 66, .y = 66, .obType = foot, .hhq = axisHq});
        w.Control(70, 70, 2);
        s1 = w.AddUnit({.name = "10th", .nat = 12, .x = 70, .y = 70, .obType = rifles});
        fighter = w.AddAircraft({.name = "Fighter", .cls = 0, .nat = 1});
        airBase = w.AddUnit({.name = "Base", .nat = 1, .x = 62, .y = 62, .obType = hqType, .hq = 5});
        based =
            w.AddAirGroup({.name = "I./FG 1", .nat = 1, .aircraft = fighter, .base = airBase, .planes = 4});
        reserve = w.AddAirGroup({.name = "II./FG 1", .nat = 1, .aircraft = fighter, .planes = 3, .delay = 1});
        ASSERT_GT(reserve, 0);
    }
    // The first plane record of a group.
    static int PlaneOf(int group) {
        for (int r = 1; r < kMaxPlanes; ++r)
            if (gPlanes[r].group == group && gPlanes[r].acType > 0) return r;
        return -1;
    }
    // Moves a unit to a hex as the rules do: out of its chain, into the new one.
    void Place(int unit, int x, int y) {
        UnlinkUnitFromHex(unit);
        gUnits[unit].x = x;
        gUnits[unit].y = y;
        LinkUnitIntoHex(unit);
    }
};

TEST_F(InvariantsWorld, ASoundFrontPasses) {
    const std::vector<std::string> problems = CheckGameInvariants();
    EXPECT_TRUE(problems.empty()) << problems.front();
    // Three of a side in a hex is the limit, not beyond it.
    Place(axisHq, 66, 66);
    EXPECT_TRUE(CheckGameInvariants().empty());
    // A unit carried by another (a superior without an HQ level) and one
    // under an HQ that has not arrived yet, beyond the last unit on the map.
    gUnits[a1].hhq = int16_t(a2);
    const int late = w.AddUnit({.name = "II", .nat = 1, .obType = hqType, .hq = 4, .delay = 3});
    ASSERT_GT(late, 0);
    gUnits[s1].hhq = int16_t(late);
    gUnitCount = s1 + 1;
    const std::vector<std::string> after = CheckGameInvariants();
    EXPECT_TRUE(after.empty()) << after.front();
}

// A support unit handed to another HQ this turn stands off the map with a
// movement allowance of -1, the mark of the change: that is no fault, but
// the same value on the map, or below it off the map, is.
TEST_F(InvariantsWorld, TheHqChangeMarkPassesOffTheMapOnly) {
    const int moved = w.AddUnit({.name = "Art", .nat = 1, .obType = foot, .hhq = axisHq});
    ASSERT_GT(moved, 0);
    gUnits[moved].move = -1;
    gUnits[moved].cur = 0;
    const std::vector<std::string> problems = CheckGameInvariants();
    EXPECT_TRUE(problems.empty()) << problems.front();
    // A move capped at the allowance carries the mark into the points left.
    gUnits[moved].cur = -1;
    EXPECT_TRUE(CheckGameInvariants().empty());
    gUnits[moved].cur = -2;
    EXPECT_FALSE(CheckGameInvariants().empty());
    gUnits[moved].cur = 0;
    gUnits[moved].move = -2;
    EXPECT_FALSE(CheckGameInvariants().empty());
    gUnits[moved].move = 30;
    gUnits[a1].move = -1;
    const std::vector<std::string> onMap = CheckGameInvariants();
    ASSERT_EQ(onMap.size(), 1u);
    EXPECT_NE(onMap.front().find("has negative movement points"), std::string::npos) << onMap.front();
}

TEST_F(InvariantsWorld, TheAirRulesOwnChangesPass) {
    // A plane changes state, one is lost (its pilot rescued or not), a
    // group's planes go back to the pool (records kept as unassigned planes),
    // and a withdrawn group keeps planes its counts no longer follow until
    // the records are cleared.
    SetPlaneState(PlaneOf(based), kPlaneStateReserve);
    SetPlaneState(PlaneOf(reserve), kPlaneStateDamaged);
    LosePlane(PlaneOf(based), 0);
    const int gone = w.AddAirGroup({.name = "III./FG 1", .nat = 1, .aircraft = fighter, .base = airBase});
    ASSERT_GT(gone, 0);
    gAirGroups[gone].delay = 999;
    gAirGroups[gone].base = 0;
    gAirGroups[gone].ready = 0;
    const int pooled = w.AddAirGroup({.name = "IV./FG 1", .nat = 1, .aircraft = fighter, .base = airBase});
    ReturnAirGroupPlanesToPool(pooled);
    ASSERT_GE(FindUnassignedPlane(fighter), 0);
    const std::vector<std::string> problems = CheckGameInvariants();
    EXPECT_TRUE(problems.empty()) << problems.front();
    // The records' repair of the logistics phase leaves them sound too.
    CheckPlaneRecords();
    AssignPilotsToPlanes(-1);
    const std::vector<std::string> after = CheckGameInvariants();
    EXPECT_TRUE(after.empty()) << after.front();
}

TEST_F(InvariantsWorld, EachBrokenInvariantIsNamed) {
    struct Case_s {
        const char* what;
        std::function<void(InvariantsWorld&)> breakIt;
        const char* expected; // a piece of the one line the check prints
    };
    const Case_s cases[] = {
        {"both sides in a hex", [](InvariantsWorld& t) { t.Place(t.s1, 66, 66); },
         "hex 66,66 holds units of both sides (2 Axis, 1 Soviet)"},
        {"over-stacking",
         [](InvariantsWorld& t) {
             t.Place(t.axisHq, 66, 66);
             const int extra = t.w.AddUnit({.name = "3rd", .nat = 1, .x = 66, .y = 66, .obType = t.foot});
             ASSERT_GT(extra, 0);
         },
         "hex 66,66 holds 4 units of side 1 (the limit is 3)"},
        {"a unit missing from its chain",
         [](InvariantsWorld& t) {
             UnlinkUnitFromHex(t.a1);
             gUnits[t.a1].x = 66;
             gUnits[t.a1].y = 66;
         },
         "stands at 66,66 but is not in that hex's chain"},
        {"a chain naming a unit elsewhere",
         [](InvariantsWorld& t) {
             gUnits[t.a2].x = 67; // moved without the chains being told
         },
         "the chain of hex 66,66 holds unit"},
        {"a unit outside the play area", [](InvariantsWorld& t) { t.Place(t.a1, 90, 66); },
         "stands at 90,66 outside the play area"},
        {"negative movement points", [](InvariantsWorld& t) { gUnits[t.a1].cur = -3; },
         "has negative movement points (-3 of"},
        {"negative stock", [](InvariantsWorld& t) { gUnits[t.s1].fuel = -1; }, "holds negative fuel (-1)"},
        {"negative element count", [](InvariantsWorld& t) { gUnits[t.a2].sqd[0].dam = -2; },
         "slot 0 has a negative element count (10, 0 disabled, -2 damaged)"},
        {"more disabled than elements", [](InvariantsWorld& t) { gUnits[t.a2].sqd[0].dis = 11; },
         "slot 0 has 11 disabled of 10 elements"},
        {"a superior that is gone",
         [](InvariantsWorld& t) {
             UnlinkUnitFromHex(t.axisHq);
             gUnits[t.axisHq] = Unit_s{};
         },
         "names superior"},
        {"a location that does not exist",
         [](InvariantsWorld& t) { gUnits[t.a1].hhq = kUnitRefLocation + 4000; },
         "names location 4000, which does not exist"},
        {"a unit in a scratch record", [](InvariantsWorld&) { gUnits[8189].type = 1; },
         "unit 8189 holds one of the rules' scratch ids (8188 and up)"},
        {"a negative pool", [](InvariantsWorld& t) { gElemPool[1][5] = -4; },
         "the element pool of nation 1 holds -4 of type 5"},
        {"a negative transit pool", [](InvariantsWorld& t) { gAircraftTransitPool[12][7] = -1; },
         "the aircraft transit pool of nation 12 holds -1 of type 7"},
        {"planes of a freed group record", [](InvariantsWorld& t) { gAirGroups[t.reserve] = AirGroup_s{}; },
         "(state 6) belongs to group 2, which is no live air group"},
        {"a plane in use without a group", [](InvariantsWorld& t) { gPlanes[PlaneOf(t.based)].group = 0; },
         "belongs to group 0, which is no live air group"},
        {"a pilot who flies another plane",
         [](InvariantsWorld& t) { gPilots[gPlanes[PlaneOf(t.based)].pilot].plane = PlaneOf(t.reserve); },
         "whose plane is 5"},
        {"a plane that another pilot flies",
         [](InvariantsWorld& t) { gPlanes[PlaneOf(t.based)].pilot = gPlanes[PlaneOf(t.reserve)].pilot; },
         "whose pilot is 5"},
        {"a pilot beyond the table", [](InvariantsWorld& t) { gPlanes[PlaneOf(t.based)].pilot = 40000; },
         "names pilot 40000, who does not exist"},
        {"a plane beyond the table", [](InvariantsWorld& t) { gPilots[3].plane = 50000; },
         "pilot 3 names plane 50000, which does not exist"},
        {"a based group's count off by one", [](InvariantsWorld& t) { ++gAirGroups[t.based].ready; },
         "air group 1 (delay 0) counts 5 ready planes but has 4"},
        {"a reserve group's plane moved without its count",
         [](InvariantsWorld& t) { gPlanes[PlaneOf(t.reserve)].state = kPlaneStateReserve; },
         "air group 2 (delay 1) counts 0 reserve planes but has 1"},
        {"a planes-drawn group's damaged count",
         [](InvariantsWorld& t) {
             gAirGroups[t.reserve].delay = 2;
             gPlanes[PlaneOf(t.reserve)].state = kPlaneStateHit;
         },
         "air group 2 (delay 2) counts 0 damaged planes but has 1"},
        {"a plane in a state no count holds",
         [](InvariantsWorld& t) {
             gPlanes[PlaneOf(t.based)].state = 3;
             --gAirGroups[t.based].ready;
         },
         "of group 1 is in state 3, which no count of the group holds"},
        {"a plane flying between phases",
         [](InvariantsWorld& t) {
             SetPlaneState(PlaneOf(t.based), kPlaneStateFlying);
             ASSERT_EQ(gAirGroups[t.based].flying, 1);
         },
         "plane 1 of group 1 flies between phases"},
        {"a plane still in its flight", [](InvariantsWorld& t) { gPlanes[PlaneOf(t.reserve)].flight = 7; },
         "plane 5 is in flight 7 between phases"},
        {"a flight record in use",
         [](InvariantsWorld& t) {
             gMissionFlights[3].acType = int16_t(t.fighter);
             gMissionFlights[3].group = int16_t(t.based);
             gMissionFlights[3].planes = 2;
         },
         "flight record 3 is in use between phases (group 1, 2 planes)"},
    };
    for (const Case_s& c : cases) {
        SetUp();
        ASSERT_TRUE(CheckGameInvariants().empty()) << c.what;
        c.breakIt(*this);
        const std::vector<std::string> problems = CheckGameInvariants();
        ASSERT_FALSE(problems.empty()) << c.what;
        bool named = false;
        for (const std::string& line : problems)
            named = named || line.find(c.expected) != std::string::npos;
        EXPECT_TRUE(named) << c.what << ": " << problems.front();
    }
}

TEST_F(InvariantsWorld, TheListIsCutAtItsLimitAndSaysHowManyMore) {
    for (int t = 1; t <= 7; ++t)
        gElemPool[2][t] = -1;
    const std::vector<std::string> problems = CheckGameInvariants(3);
    ASSERT_EQ(problems.size(), 4u);
    EXPECT_EQ(problems[0], "the element pool of nation 2 holds -1 of type 1");
    EXPECT_EQ(problems[3], "... and 4 more");
}

TEST_F(InvariantsWorld, ALoopingChainEndsTheWalk) {
    gUnits[a1].next = int16_t(a2);
    gUnits[a2].next = int16_t(a1);
    const std::vector<std::string> problems = CheckGameInvariants();
    ASSERT_FALSE(problems.empty());
    EXPECT_NE(problems.front().find("is linked twice (hex 66,66)"), std::string::npos) << problems.front();
}

} // namespace
