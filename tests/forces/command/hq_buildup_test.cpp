// HQ build-up on small worlds: which units join, what it costs, when the HQ
// may start one, and the computer side's free build-up on a roll of 9 or
// less of 100.
#include "forces/command/hq_buildup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "forces/command/hq_command.h"
#include "state/records/random_streams.h"
#include "state/queries/hex_access.h"
#include "state/queries/shared_grids.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "tools/fixture_builder.h"
#include "turn/supply/location_upkeep.h"

namespace {

// A small chain of command with round numbers: an army, a corps under it and one division next to
// the corps. Elements of 100 men keep the cost sums easy to follow.
class BuildupWorld : public ::testing::Test {
  protected:
    FixtureWorld_c w;
    int squad = 0, hqType = 0, divType = 0, supportType = 0;
    int army = 0, corps = 0, near = 0;

    // Run again for each case of the table test, so it clears the shared grids and the command
    // points as well as the world.
    void SetUp() override {
        w.Clear();
        w.PlayArea(10, 10, 70, 70);
        w.Turn(10);
        w.SideToMove(1);
        std::memset(gHqCommandPoints, 0, sizeof gHqCommandPoints);
        std::memset(gSupplyGrid, 0, sizeof gSupplyGrid);
        std::memset(gRailGrid, 0, sizeof gRailGrid);
        squad = w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = 1, .men = 100});
        w.AddElemType({.name = "Vehicle", .type = kElemCodeVehicle, .nat = 1, .men = 0});
        hqType = w.AddObType({.suffix = "HQ", .type = 9, .obClass = 2, .toe = {{squad, 1}}});
        divType = w.AddObType({.suffix = "Infantry Division", .type = 4, .toe = {{squad, 60}}}); // 6000 men
        supportType =
            w.AddObType({.suffix = "Artillery Battalion", .type = 12, .obClass = 3, .toe = {{squad, 5}}});
        army = w.AddUnit({.name = "6th Army", .nat = 1, .x = 20, .y = 20, .obType = hqType, .hq = 3});
        corps = w.AddUnit(
            {.name = "XI Corps", .nat = 1, .x = 30, .y = 30, .obType = hqType, .hhq = army, .hq = 4});
        near = w.AddUnit({.name = "44th", .nat = 1, .x = 31, .y = 31, .obType = divType, .hhq = corps});
        // The corps hex needs both values above 0 before a build-up is allowed.
        Grids(30, 30, 5000, 2000);
        gGameState.adminPoints[1] = 50;
        // The need of 1000 against the 500 vehicles put in the pool is exactly the half required;
        // a need of 1001 already refuses.
        gGameState.vehicleNeed[1] = 1000;
        AddPoolVehicles(1, 500);
    }
    // Sets supply and rail together for one hex, as the build-up reads both at the place of the
    // HQ.
    void Grids(int x, int y, int supply, int rail) {
        gSupplyGrid[WorkGridIndex(x, y)] = supply;
        gRailGrid[WorkGridIndex(x, y)] = rail;
    }
    int Div(int x, int y, int hhq) {
        return w.AddUnit({.name = "Div", .nat = 1, .x = x, .y = y, .obType = divType, .hhq = hhq});
    }
};

// One division may join. Each of the others fails for its own reason: distance, movement, static
// status, an earlier mark, being a support unit, or another HQ.
TEST_F(BuildupWorld, TheJoiningUnitsAndTheCost) {
    const int far = Div(36, 36, corps); // too far
    const int moved = Div(31, 30, corps);
    // A fifth of the movement is left, just under the quarter a joining unit needs.
    gUnits[moved].cur = int16_t(gUnits[moved].move / 5); // below a quarter left
    const int staticDiv = Div(31, 30, corps);
    gGameState.unitStatus[staticDiv] = kUnitStatusStatic;
    const int marked = Div(31, 30, corps);
    gUnitAux[marked].hqBuildUpUsed = 50;
    const int support =
        w.AddUnit({.name = "Art", .nat = 1, .x = 30, .y = 31, .obType = supportType, .hhq = corps});
    // Stands in a good hex but reports to the army, so it does not join the corps.
    const int other = Div(31, 30, army);
    int ids[8] = {};
    const int n = ListHqBuildupUnits(corps, ids, 8);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(ids[0], near);
    (void)far, (void)support, (void)other;

    // Men: the corps with its own (100 and the battalion's 500) and the
    // joining division's 6000: 6600 -> 2 points; supply distance 5000 /
    // 3000 -> 1.
    EXPECT_EQ(GetHqBuildupCost(corps), 3);
    // One below 3000, so the division gives 0 and the supply part of the price disappears, leaving
    // the 2 points for the men.
    Grids(30, 30, 2999, 2000);
    EXPECT_EQ(GetHqBuildupCost(corps), 2);
    // Without the division the men fit in one point.
    gUnits[near].cur = 1;
    // With almost no movement left the division stays out. The corps counts 100 + 500 = 600 men,
    // and that is still a full point.
    EXPECT_EQ(GetHqBuildupCost(corps), 1);
}

TEST_F(BuildupWorld, WhenAnHqMayBuildUp) {
    // The untouched world must pass, or the refusals below would prove nothing about their causes.
    ASSERT_TRUE(CanHqBuildUp(corps));
    // The limits are tested from both sides, such as rail 25999 and 26000 or supply 100999 and
    // 101000, so a change from less-than to less-or-equal is noticed.
    struct Case {
        const char* what;
        std::function<void()> change;
        bool expected;
    } cases[] = {
        {"not an HQ of 1-4", [&] { gUnits[corps].hq = kHqAirBase; }, false},
        {"an air HQ", [&] { gUnits[corps].airHq = 1; }, false},
        {"marked", [&] { gUnits[corps].buildUp = 80; }, false},
        {"marked last turn", [&] { gUnitAux[corps].hqBuildUpUsed = 80; }, false},
        {"rail 0", [&] { Grids(30, 30, 5000, 0); }, false},
        {"rail 25999", [&] { Grids(30, 30, 5000, 25999); }, true},
        {"rail 26000", [&] { Grids(30, 30, 5000, 26000); }, false},
        {"supply 0", [&] { Grids(30, 30, 0, 2000); }, false},
        {"supply 100999", [&] { Grids(30, 30, 100999, 2000); }, true},
        {"supply 101000", [&] { Grids(30, 30, 101000, 2000); }, false},
        {"a quarter moved", [&] { gUnits[corps].cur = int16_t(gUnits[corps].move * 3 / 4); }, true},
        {"most moved", [&] { gUnits[corps].cur = int16_t(gUnits[corps].move / 5); }, false},
        {"pool below half the need", [&] { gGameState.vehicleNeed[1] = 1001; }, false},
        {"over the command limit",
         [&] {
             // With a limit of 1 the division from SetUp and the two added here put the corps over
             // it.
             gUnits[corps].cpLimit = 1;
             for (int i = 0; i < 2; ++i)
                 Div(32, 32, corps);
         },
         false},
        {"admin points short", [&] { gGameState.adminPoints[1] = GetHqBuildupCost(corps) - 1; }, false},
        {"admin points enough", [&] { gGameState.adminPoints[1] = GetHqBuildupCost(corps); }, true},
    };
    for (const Case& c : cases) {
        // A fresh world for each case. The lambdas read the fixture's members when they run, so
        // they see the numbers of the new units.
        SetUp();
        c.change();
        EXPECT_EQ(CanHqBuildUp(corps), c.expected) << c.what;
    }
}

TEST_F(BuildupWorld, ThePlayersBuildupPaysAndMarks) {
    // This battalion is off the map and attached to the corps, the next one to the division. Each
    // takes the mark of the unit that carries it: 100 and 50.
    const int carried = w.AddUnit({.name = "Art", .nat = 1, .obType = supportType, .hhq = corps});
    const int withNear = w.AddUnit({.name = "Pio", .nat = 1, .obType = supportType, .hhq = near});
    // Half the movement is left, which is above the quarter needed to join and is also what makes
    // the mark 50 instead of 100.
    gUnits[near].cur = int16_t(gUnits[near].move / 2);
    // Read beforehand, since the build-up uses up the movement on which the list of joining units,
    // and so the price, depends.
    const int cost = GetHqBuildupCost(corps);
    ApplyHqBuildup(corps);
    EXPECT_EQ(gGameState.adminPoints[1], 50 - cost);
    EXPECT_EQ(gUnits[corps].buildUp, 100);
    EXPECT_EQ(gUnits[corps].cur, 0);
    EXPECT_EQ(gUnits[near].buildUp, 50);
    EXPECT_EQ(gUnits[near].cur, 0);
    EXPECT_EQ(gUnits[carried].buildUp, 100);
    EXPECT_EQ(gUnits[carried].move, -1);
    EXPECT_EQ(gUnits[withNear].buildUp, 50);
    EXPECT_EQ(gUnits[withNear].move, -1);
    // Once marked, the HQ cannot start another.
    const int after = gGameState.adminPoints[1];
    // The mark of 100 refuses a second build-up, so nothing more is paid.
    ApplyHqBuildup(corps);
    EXPECT_EQ(gGameState.adminPoints[1], after);
}

TEST_F(BuildupWorld, TheComputerBuildsUpOnTenRollsInAHundredForNothing) {
    // Each HQ's draw decides; the same draw taken back tells which should go
    // ahead.
    if (FindRandomStream(kUnitRandomStream) == nullptr) CreateRandomStreams();
    gGameState.aiMoving = 1;
    // Plenty of points, so a missing build-up cannot be blamed on the purse and any charge would
    // show.
    gGameState.adminPoints[1] = 500;
    int went = 0, expected = 0;
    for (int i = 0; i < 200; ++i) {
        // Spreads 200 HQs over 25 columns and 8 rows, two and seven hexes apart, so no two share a
        // hex.
        const int x = 12 + (i % 25) * 2, y = 12 + (i / 25) * 7;
        const int hq =
            w.AddUnit({.name = "Corps", .nat = 1, .x = x, .y = y, .obType = hqType, .hhq = army, .hq = 4});
        // Both grids were zeroed in SetUp, and a hex without supply or rail would refuse the HQ
        // whatever the roll.
        Grids(x, y, 5000, 2000);
        TevUnitRandoms_c* stream = FindRandomStream(kUnitRandomStream);
        ASSERT_NE(stream, nullptr);
        // The draw is made inside an undo bracket and then taken back, so the build-up that
        // follows draws the same number.
        stream->BeginUndo();
        const bool roll = GetUnitRandom(hq, 100) <= kComputerBuildupRoll;
        stream->EndUndo();
        expected += roll;
        ApplyHqBuildup(hq);
        // Compared HQ by HQ, as equal totals alone could hide two errors that cancel out.
        EXPECT_EQ(gUnits[hq].buildUp != 0, roll) << i;
        went += gUnits[hq].buildUp != 0;
    }
    EXPECT_EQ(gGameState.adminPoints[1], 500) << "the computer pays nothing";
    EXPECT_EQ(went, expected);
    // About 10 in 100 of 200 HQs is 20. The wide bounds of 5 and 40 catch a roll that nearly
    // always or almost never succeeds.
    EXPECT_GT(went, 5);
    EXPECT_LT(went, 40);
    gGameState.aiMoving = 0;
}

} // namespace
