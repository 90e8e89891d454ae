// The attack MP cost, the attack test and the small predicates of land
// combat that movement calls.
#include "ground/attacks/battle_predicates.h"
#include "state/records/table_access.h"
#include "tests/ground/move/move_world.h"

namespace {

using AttackTest = MoveWorld;

// The costs follow from a base by class and attack type. The first turn halves it (16 becomes 8),
// and a minor river adds to it: 1 for the hasty foot attack (2 becomes 3), 3 for the deliberate
// motorized one (16 becomes 19).
TEST_F(AttackTest, AttackCostByClassTypeAndFirstTurn) {
    struct Case {
        const char* name;
        bool motorized;
        int attackType;
        bool firstTurn;
        bool minorRiver;
        int cost;
    };
    const Case cases[] = {
        {"hasty, foot", false, 1, false, false, 2},
        {"deliberate, foot", false, 2, false, false, 6},
        {"hasty, motorized", true, 1, false, false, 3},
        {"deliberate, motorized", true, 2, false, false, 16},
        {"hasty, foot, first turn", false, 1, true, false, 1},
        {"deliberate, motorized, first turn", true, 2, true, false, 8},
        {"hasty, foot, across a minor river", false, 1, false, true, 3},
        {"deliberate, motorized, across a minor river", true, 2, false, true, 19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Run again for each case, because the river rows come after the first-turn rows and
        // expect full prices: a date or turn left over would halve them.
        SetUp();
        if (c.firstTurn) {
            w.Date(1941, 6, 22);
            w.Turn(1);
        }
        // Side 0 is the side shared with the target, which is one step in direction 0.
        if (c.minorRiver) w.River(kCentre.x, kCentre.y, 0, false);
        gGameState.attackType = int16_t(c.attackType);
        const int u = c.motorized ? Motor(kCentre) : Foot(kCentre);
        const Hex t = Step(kCentre, 0);
        // Exactly the cost is enough, one less is not.
        gUnits[u].move = gUnits[u].cur = int16_t(c.cost);
        EXPECT_TRUE(CanUnitAttackHex(u, t.x, t.y));
        gUnits[u].cur = int16_t(c.cost - 1);
        // The allowance drops together with the points left, so the unit still counts as not
        // having moved. Otherwise the readiness test for moved units could refuse it, and the
        // result would not prove the price.
        gUnits[u].move = gUnits[u].cur;
        EXPECT_FALSE(CanUnitAttackHex(u, t.x, t.y));
    }
}

// One unit goes through all the cases. Each bar is lifted before the next is tried, so that a
// refusal has a single cause.
TEST_F(AttackTest, WhoMayNotAttack) {
    const Hex t = Step(kCentre, 0);
    gGameState.attackType = 1;
    const int u = Foot(kCentre);
    EXPECT_TRUE(CanUnitAttackHex(u, t.x, t.y));
    gUnits[u].motorized = 2;
    EXPECT_FALSE(CanUnitAttackHex(u, t.x, t.y));
    gUnits[u].motorized = 0;
    gUnits[u].loaded = 1;
    EXPECT_FALSE(CanUnitAttackHex(u, t.x, t.y));
    gUnits[u].loaded = 2;
    // This mode stays set to the end of the test, so the later checks run under it too.
    gGameState.mapMode = kMapModeAmphibiousMove; // landing from the sea
    EXPECT_TRUE(CanUnitAttackHex(u, t.x, t.y));
    gUnits[u].loaded = 0;
    gUnits[u].routed = 1;
    EXPECT_FALSE(CanUnitAttackHex(u, t.x, t.y));
    gUnits[u].routed = 0;
    // Artillery pays no hexside; others find an impassable side unaffordable.
    w.Impassable(kCentre.x, kCentre.y, 0);
    EXPECT_FALSE(CanUnitAttackHex(u, t.x, t.y));
    const int arty =
        w.AddObType({.suffix = "Artillery Regiment", .type = 7, .obClass = 1, .toe = {{squad, 10}}});
    // Only the type changes. Hex, movement points and the impassable side stay as they were for
    // the refusal above.
    gUnits[u].type = int16_t(arty);
    EXPECT_TRUE(CanUnitAttackHex(u, t.x, t.y));
    // A unit that has moved must be ready: at 10 percent strength it is not.
    gUnits[u].cur = int16_t(gUnits[u].move - 1);
    EXPECT_TRUE(CanUnitAttackHex(u, t.x, t.y));
    // One squad against the ten in the artillery's table gives the 10 percent.
    gUnits[u].sqd[0].num = 1;
    EXPECT_FALSE(CanUnitAttackHex(u, t.x, t.y));
}

// The line depends on x: the first row south of it is 14 at x 80 but 15 at x 50. At x 0 even row
// 100 does not count.
TEST_F(AttackTest, FinnsAndTheNorthernLine) {
    EXPECT_TRUE(IsSouthOfNorthStrip(80, 14));
    EXPECT_TRUE(IsSouthOfNorthStrip(120, 5));
    EXPECT_FALSE(IsSouthOfNorthStrip(80, 13));
    EXPECT_TRUE(IsSouthOfNorthStrip(50, 15));
    EXPECT_FALSE(IsSouthOfNorthStrip(50, 14));
    EXPECT_FALSE(IsSouthOfNorthStrip(0, 100));

    gGameState.attackType = 1;
    const int finn = w.AddUnit({.name = "Finn", .nat = 2, .x = 80, .y = 13, .obType = foot});
    w.AddCityAt(13, "Lake Fort", 90, 10, 2, 12);
    w.AddCityAt(486, "Isthmus", 92, 12, 1, 1);
    EXPECT_FALSE(CanUnitAttackHex(finn, 80, 14));
    gUnits[finn].x = 81;
    gUnits[finn].y = 12;
    // The target hex decides: (80,13) is north of the line, so the Finn may attack it while
    // (80,14) is still barred.
    EXPECT_TRUE(CanUnitAttackHex(finn, 80, 13));
    // City 13 passing to player 1 lifts the bar, and the attack refused above is now allowed.
    gCities.city[13].player = 1;
    gUnits[finn].x = 80;
    gUnits[finn].y = 13;
    EXPECT_TRUE(CanUnitAttackHex(finn, 80, 14));
}

TEST_F(AttackTest, FirstWinterHexes) {
    AllWeather(kWeatherBlizzard);
    struct Case {
        int year, month, x, y;
        bool expected;
    };
    // The first four rows but the last vary the month at one hex; the January rows vary the hex.
    const Case cases[] = {
        {1941, 11, 80, 70, false}, {1941, 12, 80, 70, true}, {1942, 2, 80, 70, true},
        {1942, 3, 80, 70, false},  {1942, 1, 72, 95, false}, {1942, 1, 60, 94, true},
        {1942, 1, 54, 50, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << " (" << c.x << "," << c.y << ")");
        w.Date(c.year, c.month, 10);
        EXPECT_EQ(IsFirstWinterHex(c.x, c.y), c.expected);
    }
    w.Date(1942, 1, 10);
    // Date and hex still fit the first winter, so the refusal comes from the weather alone.
    AllWeather(kWeatherSnow);
    EXPECT_FALSE(IsFirstWinterHex(80, 70));
}

TEST(ElementTables, ClassesAndGroups) {
    EXPECT_EQ(GetElementCombatClass(12), 9);
    EXPECT_EQ(GetElementCombatClass(120), 0);
    EXPECT_FALSE(IsSoftElementClass(GetElementCombatClass(21)));
    EXPECT_TRUE(IsSoftElementClass(GetElementCombatClass(1)));
    EXPECT_TRUE(IsSoftElementClass(0));
    struct Case {
        int code, group;
    };
    // Groups 1 to 17 appear once each. The last four codes belong to no group and must give 0,
    // even -1, which could not index a table.
    const Case cases[] = {{8, 1},   {42, 2},  {46, 3},  {67, 4},  {44, 5},  {27, 6},  {28, 7},
                          {37, 8},  {45, 9},  {53, 10}, {58, 11}, {41, 12}, {73, 13}, {29, 14},
                          {56, 15}, {59, 16}, {72, 17}, {2, 0},   {119, 0}, {-1, 0},  {200, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(GetElementTypeGroup(c.code), c.group) << c.code;
}

} // namespace
