// The shared rules of unit orders on small worlds: the High Command that a
// nation's units fall back to, when a unit may be disbanded, and the edge
// of the supply grid.
#include "forces/command/unit_orders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "state/queries/hex_access.h"
#include "state/queries/shared_grids.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "tools/fixture_builder.h"

namespace {
namespace unit_orders_rules {

// The fixture supplies unit types, admin points and an empty supply grid, and the tests add their
// own units. Several tests call SetUp again to start a table row from an empty world.
class UnitOrders : public ::testing::Test {
  protected:
    FixtureWorld_c w;
    int squad = 0, hqType = 0, divType = 0, supportType = 0, fortType = 0;

    void SetUp() override {
        w.Clear();
        w.PlayArea(5, 5, 70, 70);
        w.SideToMove(1);
        // The grid is a global array, so distances written by an earlier test would remain. A
        // value of 0 means that the hex is not on the supply grid.
        std::memset(gSupplyGrid, 0, sizeof gSupplyGrid);
        squad = w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = 1, .men = 10});
        hqType = w.AddObType({.suffix = "HQ", .type = 9, .obClass = 2, .toe = {{squad, 1}}});
        divType = w.AddObType({.suffix = "Infantry Division", .type = 4, .toe = {{squad, 10}}});
        supportType =
            w.AddObType({.suffix = "Pioneer Battalion", .type = 12, .obClass = 3, .toe = {{squad, 2}}});
        // Forts are known by the fixed id kObTypeFort, so this type is put at that id instead of
        // the next free one.
        fortType = w.AddObTypeAt(kObTypeFort, {.suffix = "Fortified Zone", .type = 16, .toe = {{squad, 2}}});
        // Side 2 gets points too, because one row of the disband table turns the division Soviet.
        gGameState.adminPoints[1] = gGameState.adminPoints[2] = 10;
    }
    // An x of 0 stands for an HQ off the map and sets y to 0 as well. The level is High Command
    // unless a test gives another.
    int Hq(const char* name, int nat, int x, int level = kHqHighCommand, int hhq = 0) {
        return w.AddUnit({.name = name,
                          .nat = nat,
                          .x = x,
                          .y = x > 0 ? 20 : 0,
                          .obType = hqType,
                          .hhq = hhq,
                          .hq = level});
    }
    void Grid(int x, int y, int value) { gSupplyGrid[WorkGridIndex(x, y)] = value; }
};

TEST_F(UnitOrders, HighCommandByNameOfEachNation) {
    // The nation asked for and the owner of the named unit differ in one row: Slovakia can fall
    // back to the German O.K.H.
    struct Case {
        int nation;
        const char* name;
        int unitNation; // the nation that owns the named unit
    } cases[] = {
        {kNationGermany, "O.K.H.", kNationGermany},
        {kNationFinland, "Finnish High Command", kNationFinland},
        {kNationItaly, "Ital. Southeast Army Group", kNationItaly},
        {kNationRumania, "Rumanian High Command", kNationRumania},
        {kNationRumania, "Army Group Antonescu", kNationRumania},
        {kNationHungary, "Hungarian High Command", kNationHungary},
        {kNationHungary, "Carpathian Army Group", kNationHungary},
        {kNationSlovakia, "Slovakian High Command", kNationSlovakia},
        {kNationSlovakia, "O.K.H.", kNationGermany},
        {kNationSoviet, "STAVKA", kNationSoviet},
    };
    for (const Case& c : cases) {
        // Rumania, Hungary and Slovakia have two rows each. With the units of the earlier row
        // still present, the first name would hide the second.
        SetUp();
        // A level-1 HQ of the nation on the map loses to the named one,
        // which may stand off the map.
        Hq("Other Command", c.nation, 30);
        // The named HQ is off the map and of army group level, so the level-one scan would pass it
        // over. Its name alone can make it the answer.
        const int named = Hq(c.name, c.unitNation, 0, kHqArmyGroup);
        EXPECT_EQ(FindHighCommandHq(c.nation), named) << c.name;
        // Leaving out the named HQ must give some other answer or none; which one is not fixed
        // here.
        EXPECT_NE(FindHighCommandHqExcept(c.nation, named), named) << c.name;
    }
    // The first name wins over the second.
    SetUp();
    // The second name is added first and so comes first in the unit table. The answer below shows
    // that the order of the names decides, not the order of the units.
    Hq("Carpathian Army Group", kNationHungary, 0, kHqArmyGroup);
    const int hungarian = Hq("Hungarian High Command", kNationHungary, 0);
    EXPECT_EQ(FindHighCommandHq(kNationHungary), hungarian);
    // The Rumanian second name is a setting.
    SetUp();
    // Off the map and of army group level, this HQ can be found by name alone, so the search gives
    // 0 until the setting holds its name.
    const int renamed = Hq("Army Group South-East", kNationRumania, 0, kHqArmyGroup);
    EXPECT_EQ(FindHighCommandHq(kNationRumania), 0);
    gRumanianArmyGroupName = "Army Group South-East";
    EXPECT_EQ(FindHighCommandHq(kNationRumania), renamed);
    // The setting is a global that this fixture does not reset, so it is put back by hand for the
    // tests that follow.
    gRumanianArmyGroupName = "Army Group Antonescu";
}

TEST_F(UnitOrders, HighCommandFallsBackToTheLevelOneHqsOnTheMap) {
    Hq("6th Army", kNationGermany, 20, kHqArmy);
    EXPECT_EQ(FindHighCommandHq(kNationGermany), 0) << "an Army is no High Command";
    Hq("Ital. Command", kNationItaly, 0); // off the map: not counted
    EXPECT_EQ(FindHighCommandHq(kNationGermany), 0);
    const int ownFirst = Hq("Heeresgruppe A", kNationGermany, 21);
    const int ownSecond = Hq("Heeresgruppe B", kNationGermany, 22);
    EXPECT_EQ(FindHighCommandHq(kNationGermany), ownSecond) << "the scan keeps the last it met";
    const int ally = Hq("Rum. Command", kNationRumania, 23);
    const int ownThird = Hq("Heeresgruppe C", kNationGermany, 24);
    // The scan goes by unit id: A, then B replaces A, then the Rumanian HQ completes the pair of
    // own and allied. Heeresgruppe C comes after that and is not reached.
    EXPECT_EQ(FindHighCommandHq(kNationGermany), ownSecond) << "the scan stops once it holds both kinds";
    // Without one of its own on the map the scan runs to the end: the last
    // High Command of another nation of the side.
    EXPECT_EQ(FindHighCommandHq(kNationItaly), ownThird);
    // With all three German HQs off the map, the Rumanian one is the last High Command left for
    // Italy to fall back on.
    gUnits[ownThird].x = 0;
    gUnits[ownSecond].x = 0;
    gUnits[ownFirst].x = 0;
    EXPECT_EQ(FindHighCommandHq(kNationItaly), ally);
    gUnits[ownFirst].x = 21;
    gUnits[ownSecond].x = 22;
    // With B passed over, the scan holds A when it meets the Rumanian HQ and stops there. C is
    // still off the map.
    EXPECT_EQ(FindHighCommandHqExcept(kNationGermany, ownSecond), ownFirst);
    EXPECT_EQ(FindHighCommandHq(kNationSoviet), 0) << "never one of the other side";
}

TEST_F(UnitOrders, SupplyGridReachesToOneHundredMp) {
    const int u = w.AddUnit({.name = "1st", .nat = 1, .x = 30, .y = 30, .obType = divType});
    // Both ends of the range are tried. In whole thousands 100999 is 100 and passes, while 101000
    // is 101 and fails; 0 and negative values are off the grid.
    const struct {
        int value;
        bool on;
    } cases[] = {{0, false}, {1, true}, {100999, true}, {101000, false}, {-5, false}};
    for (const auto& c : cases) {
        Grid(30, 30, c.value);
        EXPECT_EQ(IsUnitOnSupplyGrid(u), c.on) << c.value;
    }
    // Id 0 and kMaxUnits, one past the last slot, both answer false.
    EXPECT_FALSE(IsUnitOnSupplyGrid(0));
    EXPECT_FALSE(IsUnitOnSupplyGrid(kMaxUnits));
}

TEST_F(UnitOrders, WhenAUnitMayBeDisbanded) {
    int hq = 0, div = 0, support = 0, fort = 0;
    // Rebuilds the world and stores the new ids in the locals above, which the rows' lambdas read
    // by reference.
    auto world = [&] {
        SetUp();
        hq = Hq("XX Corps", kNationGermany, 30, kHqCorps);
        div = w.AddUnit({.name = "1st", .nat = 1, .x = 30, .y = 30, .obType = divType, .hhq = hq});
        support = w.AddUnit({.name = "Pioneers", .nat = 1, .obType = supportType, .hhq = hq});
        fort =
            w.AddUnit({.name = "Line", .nat = 1, .x = 31, .y = 30, .obType = fortType, .hhq = hq, .move = 0});
    };
    // The enemy stands in the same row as the division at x 30, so x 33 is three hexes away and x
    // 34 is four. At x 32 it touches the fort at x 31.
    auto enemyAt = [&](int x) {
        w.AddUnit({.name = "Rifle", .nat = 12, .x = x, .y = 30, .obType = divType});
    };
    // The grid rows fix the supply limit: 30000 passes and 30001 is refused. The other rows leave
    // the grid at 0, which does not stop a disband.
    struct Case {
        const char* what;
        std::function<void()> change;
        // A pointer rather than an id, because the table is built while all four ids are still 0.
        // They get their values when world() runs for the row.
        int* unit;
        bool expected;
    } cases[] = {
        {"a free unit in supply", [] {}, &div, true},
        {"High Command", [&] { gUnits[div].hq = kHqHighCommand; }, &div, false},
        {"a Military District", [&] { std::strcpy(gUnits[div].name, "Odessa Military District"); }, &div,
         false},
        {"a Defense Zone", [&] { std::strcpy(gUnits[div].name, "Moscow Defense Zone"); }, &div, false},
        {"out of supply", [&] { gUnits[div].inSupply = 0; }, &div, false},
        {"special supply", [&] { gUnits[div].inSupply = 151; }, &div, false},
        {"frozen at x 25",
         [&] {
             gUnits[div].frozen = 3;
             gUnits[div].x = 25;
         },
         &div, false},
        {"frozen German at x 15",
         [&] {
             // Far in the west a frozen German unit may go, though at x 25 it may not; the next
             // row shows that a Rumanian one at the same x may not either.
             gUnits[div].frozen = 3;
             gUnits[div].x = 15;
         },
         &div, true},
        {"frozen Rumanian at x 15",
         [&] {
             gUnits[div].frozen = 3;
             gUnits[div].x = 15;
             gUnits[div].nat = kNationRumania;
         },
         &div, false},
        {"static", [&] { gGameState.unitStatus[div] = kUnitStatusStatic; }, &div, false},
        {"immobile", [&] { gUnits[div].move = 0; }, &div, false},
        {"immobile in the far west",
         [&] {
             // The same lack of movement that refuses the division at x 30 is no bar at x 20.
             gUnits[div].move = 0;
             gUnits[div].x = 20;
         },
         &div, true},
        {"no admin points", [&] { gGameState.adminPoints[1] = 0; }, &div, false},
        {"nearer its supply than its MP", [&] { Grid(30, 30, 30001); }, &div, false},
        {"supply just within its MP", [&] { Grid(30, 30, 30000); }, &div, true},
        {"enemy 3 hexes away", [&] { enemyAt(33); }, &div, false},
        {"enemy 4 hexes away", [&] { enemyAt(34); }, &div, true},
        {"attached to a location", [&] { gUnits[div].hhq = int16_t(kUnitRefLocation + 1); }, &div, false},
        {"a Soviet unit attached to a location",
         [&] {
             gUnits[div].hhq = int16_t(kUnitRefLocation + 1);
             // Nation and side are stored apart, so both must change. For a Soviet division the
             // Axis units are the enemies: the fort next to it is taken off the map, and the corps
             // HQ ten hexes away can stay.
             gUnits[div].nat = kNationSoviet;
             gUnits[div].player = kSideSoviet;
             gUnits[fort].x = 0; // no Axis unit beside it
         },
         &div, true},
        {"a fort under an HQ, enemy adjacent", [&] { enemyAt(32); }, &fort, true},
        {"a fort under a location", [&] { gUnits[fort].hhq = int16_t(kUnitRefLocation + 1); }, &fort, false},
        {"a support unit of an HQ in supply", [] {}, &support, true},
        {"a support unit of an HQ out of supply", [&] { gUnits[hq].inSupply = 0; }, &support, false},
        {"a support unit of a static HQ", [&] { gGameState.unitStatus[hq] = kUnitStatusStatic; }, &support,
         false},
    };
    for (const Case& c : cases) {
        // The order matters: world() sets the ids that the change and the pointer use, and it
        // would wipe out a change made before it.
        world();
        c.change();
        EXPECT_EQ(CanDisbandUnit(*c.unit), c.expected) << c.what;
    }
    EXPECT_FALSE(CanDisbandUnit(0));
    EXPECT_FALSE(CanDisbandUnit(-3));
}

} // namespace unit_orders_rules
} // namespace
