// Static mode on small worlds: when a unit may dig in or be reactivated, and
// what the orders do to its movement, vehicles, admin points and the support
// units it carries.
#include "forces/command/static_mode.h"

#include <gtest/gtest.h>

#include <functional>

#include "state/hooks/query_hooks.h"
#include "state/queries/unit_categories.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "tools/fixture_builder.h"
#include "turn/supply/location_upkeep.h"

namespace {

// Every test starts from a division that meets all the dig-in conditions: March 1942, in supply,
// unmoved, fort points 100 and ten admin points for side 1. A test then breaks one condition at a
// time.
class StaticWorld : public ::testing::Test {
  protected:
    FixtureWorld_c w;
    int squad = 0, truck = 0, divType = 0, motType = 0, fortType = 0, hqType = 0, supportType = 0;
    int corps = 0, div = 0;

    // The tables call this again before each row, so it has to restore whatever a row may change.
    // The rows' lambdas reach div and fortType through the fixture object and so see the ids of
    // the rebuilt world.
    void SetUp() override {
        w.Clear();
        w.PlayArea(10, 10, 60, 60);
        w.Date(1942, 3, 1);
        w.Turn(20);
        gEditorMode = false;
        squad = w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = 1, .men = 10});
        truck = w.AddElemType({.name = "Vehicle", .type = kElemCodeVehicle, .nat = 1, .men = 0});
        hqType = w.AddObType({.suffix = "HQ", .type = 9, .obClass = 2, .toe = {{squad, 1}}});
        divType = w.AddObType({.suffix = "Infantry Division", .type = 4, .toe = {{squad, 100}}});
        motType = w.AddObType(
            {.suffix = "Motorized Division", .type = 4, .toe = {{squad, 100}}, .motorization = 2});
        fortType = w.AddObType({.suffix = "Fortified Region", .type = kObTypeFort, .toe = {{squad, 10}}});
        supportType =
            w.AddObType({.suffix = "Artillery Battalion", .type = 12, .obClass = 3, .toe = {{squad, 5}}});
        corps = w.AddUnit({.name = "XI Corps", .nat = 1, .x = 30, .y = 30, .obType = hqType, .hq = 4});
        // These 40 trucks are what the division hands back to the side's pool when it digs in.
        div = w.AddUnit(
            {.name = "44th", .nat = 1, .x = 31, .y = 31, .obType = divType, .hhq = corps, .trucks = 40});
        // 100 is the lowest value that lets a unit dig in; the table below shows 99 refused.
        w.Fort(31, 31, 100);
        gGameState.adminPoints[1] = 10;
        w.SideToMove(1);
        // Puts the pool above the 5000 vehicles that a reactivation asks for.
        AddPoolVehicles(1, 6000);
    }
    // The editor flag is a global and outlives the test object, so a test that leaves it on would
    // change the rules for the tests after it.
    void TearDown() override { gEditorMode = false; }
};

TEST_F(StaticWorld, WhoMayDigIn) {
    // Guards the table: a row that expects a refusal proves something only if the untouched
    // division is allowed.
    ASSERT_TRUE(CanSetUnitStatic(div, false));
    struct Case {
        const char* what;
        std::function<void()> change;
        bool free; // the computer's test
        bool expected;
    } cases[] = {
        {"before 1942", [&] { w.Date(1941, 12, 31); }, false, false},
        {"fort points 99", [&] { w.Fort(31, 31, 99); }, false, false},
        {"no admin points", [&] { gGameState.adminPoints[1] = 0; }, false, false},
        {"no admin points, computer", [&] { gGameState.adminPoints[1] = 0; }, true, true},
        {"withdrawing", [&] { gUnits[div].withdraw = 1; }, false, false},
        {"an HQ", [&] { gUnits[div].hq = 4; }, false, false},
        {"already static", [&] { gGameState.unitStatus[div] = kUnitStatusStatic; }, false, false},
        {"Finnish", [&] { gUnits[div].nat = kNationFinland; }, false, false},
        {"a fort", [&] { gUnits[div].type = int16_t(fortType); }, false, false},
        {"out of supply", [&] { gUnits[div].inSupply = 0; }, false, false},
        {"supply 102", [&] { gUnits[div].inSupply = 102; }, false, false},
        {"frozen", [&] { gUnits[div].frozen = 1; }, false, false},
        {"has moved", [&] { gUnits[div].cur = int16_t(gUnits[div].move - 1); }, false, false},
        {"no movement", [&] { gUnits[div].cur = gUnits[div].move = 0; }, false, false},
        {"off the map", [&] { gUnits[div].x = 0; }, false, false},
    };
    for (const Case& c : cases) {
        // Without a fresh world the changes would add up: the 1941 date of the first row would
        // refuse every later row that expects true.
        SetUp();
        c.change();
        EXPECT_EQ(CanSetUnitStatic(div, c.free), c.expected) << c.what;
    }
    // The editor asks only the unit's own kind.
    SetUp();
    // In the editor the date, supply, admin points and fort are all made unfit at once and the
    // order is still open; the nation still refuses it.
    gEditorMode = true;
    w.Date(1941, 6, 22);
    gUnits[div].inSupply = 0;
    gGameState.adminPoints[1] = 0;
    w.Fort(31, 31, 0);
    EXPECT_TRUE(CanSetUnitStatic(div, false));
    gUnits[div].nat = kNationFinland;
    EXPECT_FALSE(CanSetUnitStatic(div, false));
}

TEST_F(StaticWorld, DiggingInReturnsVehiclesAndTheSupportUnitsGoToo) {
    // A carried unit has no place on the map; its hhq ties it to the division.
    const int carried = w.AddUnit({.name = "Art", .nat = 1, .obType = supportType, .hhq = div, .trucks = 6});
    // Adding 0 reads the pool, since the call returns the new total.
    const int pool = AddPoolVehicles(1, 0);
    SetUnitStatic(div);
    const Unit_s& u = gUnits[div];
    EXPECT_EQ(gGameState.unitStatus[div], kUnitStatusStatic);
    EXPECT_EQ(u.move, 0);
    EXPECT_EQ(u.cur, 0);
    EXPECT_EQ(u.curStrat, 0);
    EXPECT_EQ(u.truck, 0);
    EXPECT_EQ(gUnits[carried].truck, 0);
    // A carried unit ends with move -1, while the unit that got the order ends with 0.
    EXPECT_EQ(gUnits[carried].move, -1);
    // The division's 40 trucks and the carried unit's 6 make 46.
    EXPECT_EQ(AddPoolVehicles(1, 0), pool + 46);
    EXPECT_EQ(gGameState.adminPoints[1], 9);
    EXPECT_FALSE(CanSetUnitStatic(div, false)) << "already static";
}

TEST_F(StaticWorld, AMotorizedUnitPaysTwo) {
    const int mot = w.AddUnit({.name = "3rd", .nat = 1, .x = 31, .y = 31, .obType = motType, .hhq = corps});
    ASSERT_EQ(GetStaticModeCost(mot), 2);
    ASSERT_EQ(GetStaticModeCost(div), 1);
    // One point separates the two costs: too little for the motorized unit's 2, just enough for
    // the infantry's 1.
    gGameState.adminPoints[1] = 1;
    EXPECT_FALSE(CanSetUnitStatic(mot, false));
    EXPECT_TRUE(CanSetUnitStatic(div, false));
    // A balance equal to the cost is enough, and the order takes it down to 0.
    gGameState.adminPoints[1] = 2;
    SetUnitStatic(mot);
    EXPECT_EQ(gGameState.adminPoints[1], 0);
}

TEST_F(StaticWorld, ReactivationNeedsAPoolAndFullMovement) {
    SetUnitStatic(div);
    EXPECT_FALSE(CanReactivateUnit(div, false)) << "no movement in the turn it dug in";
    // The next turn's movement step gives a static unit 1 of 1.
    gUnits[div].move = gUnits[div].cur = 1;
    EXPECT_TRUE(CanReactivateUnit(div, false));
    // The pool rows take away the present total and add the wanted one, so the pool holds exactly
    // 4999 or 5000 whatever the dig-in returned. The free flag waives the admin points but not the
    // need to be static.
    struct Case {
        const char* what;
        std::function<void()> change;
        bool free, expected;
    } cases[] = {
        {"pool 4999", [&] { AddPoolVehicles(1, -AddPoolVehicles(1, 0) + 4999); }, false, false},
        {"pool 5000", [&] { AddPoolVehicles(1, -AddPoolVehicles(1, 0) + 5000); }, false, true},
        {"no admin points", [&] { gGameState.adminPoints[1] = 0; }, false, false},
        {"no admin points, computer", [&] { gGameState.adminPoints[1] = 0; }, true, true},
        {"not static", [&] { gGameState.unitStatus[div] = kUnitStatusReady; }, true, false},
        {"out of supply", [&] { gUnits[div].inSupply = 0; }, false, false},
        {"frozen", [&] { gUnits[div].frozen = 2; }, false, false},
        {"no movement", [&] { gUnits[div].cur = 0; }, false, false},
        {"off the map", [&] { gUnits[div].x = 0; }, false, false},
    };
    for (const Case& c : cases) {
        SetUp();
        SetUnitStatic(div);
        // Must follow SetUnitStatic, which sets both values to 0, and come before the row's
        // change, or the "no movement" row would be overwritten.
        gUnits[div].move = gUnits[div].cur = 1;
        c.change();
        EXPECT_EQ(CanReactivateUnit(div, c.free), c.expected) << c.what;
    }
}

TEST_F(StaticWorld, ReactivatingGivesHalfTheMovementAndHalfTheVehicles) {
    const int mot = w.AddUnit({.name = "3rd", .nat = 1, .x = 31, .y = 31, .obType = motType, .hhq = corps});
    const int carried = w.AddUnit({.name = "Art", .nat = 1, .obType = supportType, .hhq = mot});
    SetUnitStatic(mot);
    gUnits[mot].move = gUnits[mot].cur = 1;
    ReactivateUnit(mot);
    // From here div means the motorized unit and hides the fixture's division.
    const int div = mot;
    const Unit_s& u = gUnits[div];
    // With a need of 0 or 1 the whole-number half would be 0, and the truck checks below could not
    // tell half the vehicles from none.
    ASSERT_GT(u.vNeed, 1);
    EXPECT_EQ(gGameState.unitStatus[div], kUnitStatusReady);
    EXPECT_EQ(u.move, GetUnitBaseMovePoints(div));
    EXPECT_EQ(u.cur, GetUnitBaseMovePoints(div) / 2);
    EXPECT_EQ(u.curStrat, 50);
    EXPECT_EQ(u.truck, u.vNeed / 2);
    EXPECT_EQ(u.wasStatic, 1);
    // Ten points less 2 for digging in and 2 for reactivating leave 6.
    EXPECT_EQ(gGameState.adminPoints[1], 6);
    EXPECT_EQ(gUnits[carried].move, -1);
    EXPECT_EQ(gUnits[carried].wasStatic, 1);
    EXPECT_EQ(gUnits[carried].truck, gUnits[carried].vNeed / 2);
}

TEST_F(StaticWorld, TheEditorSetsVehiclesWithoutThePoolOrPayment) {
    gEditorMode = true;
    const int pool = AddPoolVehicles(1, 0);
    SetUnitStatic(div);
    EXPECT_EQ(gUnits[div].truck, 0);
    EXPECT_EQ(gGameState.adminPoints[1], 10);
    // No movement step is imitated here, unlike in the tests outside the editor, and the unit may
    // be reactivated at once.
    EXPECT_TRUE(CanReactivateUnit(div, false));
    ReactivateUnit(div);
    // The trucks come from nowhere: the count rises to half the need while the pool stays as it
    // was.
    EXPECT_EQ(gUnits[div].truck, gUnits[div].vNeed / 2);
    // Outside the editor the same order leaves wasStatic at 1.
    EXPECT_EQ(gUnits[div].wasStatic, 0);
    EXPECT_EQ(AddPoolVehicles(1, 0), pool);
    EXPECT_EQ(gGameState.adminPoints[1], 10);
}

} // namespace
