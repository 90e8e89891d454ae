// Enemy pressure and the other tests around a hex, on the Axis-held test
// front with the Axis to move: the units counted are the Soviets' supplied
// combat units.
#include "ground/routes/enemy_pressure.h"
#include "state/records/table_access.h"
#include "tests/ground/routes/route_world.h"

namespace {

class PressureTest : public RouteWorld {
  public:
    const Hex c = kCentre;
    int Pressure() { return RateEnemyPressure(c.x, c.y, 1); }
    bool Near() { return IsEnemyStackNear(c.x, c.y, 1); }
};

TEST_F(PressureTest, RateEnemyPressure) {
    EXPECT_EQ(Pressure(), 0);
    // Next door: 6, and 1 more from each of the two neighbours of the
    // centre that neighbour it.
    const Hex east = Step(c, 0);
    const int u = Soviet(east);
    EXPECT_EQ(Pressure(), 8);
    EXPECT_TRUE(Near());
    // Out of supply it is not counted.
    UnitAt(u).inSupply = 0;
    EXPECT_EQ(Pressure(), 0);
    EXPECT_FALSE(Near());
    UnitAt(u).inSupply = 1;
    // Held by the enemy only since the start of the turn: not counted.
    StartOwner(east, 1);
    EXPECT_EQ(Pressure(), 0);
    EXPECT_FALSE(Near());
    StartOwner(east, 2);
    // Across an impassable side it is no neighbour, but still two steps
    // away through the two neighbours beside it.
    w.Impassable(c.x, c.y, 0);
    EXPECT_EQ(Pressure(), 2);
    EXPECT_TRUE(Near());
    for (int d = 0; d < 6; ++d)
        w.Impassable(east.x, east.y, d);
    EXPECT_EQ(Pressure(), 0);
    EXPECT_FALSE(Near());
}

TEST_F(PressureTest, TwoHexesAway) {
    // Straight east the hex two away neighbours one neighbour of the
    // centre; east then south-east it neighbours two.
    const Hex straight = Walk(c, 0, 2);
    Soviet(straight);
    EXPECT_EQ(Pressure(), 1);
    EXPECT_TRUE(Near());
    SetUp();
    Soviet(Step(Step(c, 0), 1));
    EXPECT_EQ(Pressure(), 2);
    SetUp();
    Soviet(Walk(c, 0, 3));
    EXPECT_EQ(Pressure(), 0);
    EXPECT_FALSE(Near());
}

TEST_F(PressureTest, UnitsInTheHexItself) {
    // 36, and the centre, held by the enemy, counts once more as the hex
    // two steps away from each of its six neighbours.
    Soviet(c);
    EXPECT_EQ(Pressure(), 42);
    StartOwner(c, 1);
    EXPECT_EQ(Pressure(), 36);
    // The Axis units of the side to move are never counted.
    SetUp();
    Axis(Step(c, 0));
    StartOwner(Step(c, 0), 2);
    EXPECT_EQ(Pressure(), 0);
}

TEST_F(PressureTest, NoAdjacentStackOfSide) {
    EXPECT_TRUE(HasNoAdjacentStackOfSide(c.x, c.y, 1));
    const Hex east = Step(c, 0);
    Axis(c); // the hex itself does not count
    EXPECT_TRUE(HasNoAdjacentStackOfSide(c.x, c.y, 1));
    Soviet(east); // the enemy's hex
    EXPECT_TRUE(HasNoAdjacentStackOfSide(c.x, c.y, 1));
    Owner(east, 1); // any unit in a hex of the side
    EXPECT_FALSE(HasNoAdjacentStackOfSide(c.x, c.y, 1));
    EXPECT_TRUE(HasNoAdjacentStackOfSide(c.x, c.y, 2));
}

TEST_F(PressureTest, NextToFortHexOfSide) {
    const Hex east = Step(c, 0);
    w.AddUnit({.name = "Fort", .nat = 1, .x = c.x, .y = c.y, .obType = fort});
    EXPECT_FALSE(IsNextToFortHexOfSide(c.x, c.y, 1));
    w.AddUnit({.name = "Fort", .nat = 1, .x = east.x, .y = east.y, .obType = fort});
    EXPECT_TRUE(IsNextToFortHexOfSide(c.x, c.y, 1));
    Owner(east, 2);
    EXPECT_FALSE(IsNextToFortHexOfSide(c.x, c.y, 1));
    EXPECT_TRUE(IsNextToFortHexOfSide(c.x, c.y, 2));
}

TEST_F(PressureTest, FixedAiBoxes) {
    struct Case {
        int x, y, flag;
        int side;
        int year, month, day;
        int key; // owner of location 93
        bool expected;
    };
    const Case cases[] = {
        {55, 47, 0, 1, 1942, 6, 1, 2, true},
        {56, 47, 0, 1, 1942, 6, 1, 2, false},
        {55, 47, -1, 1, 1942, 6, 1, 2, false},
        {92, 109, 0, 2, 1944, 6, 1, 2, true},
        {92, 108, 0, 2, 1941, 12, 1, 2, false},
        // The Soviets' boxes before November 1941.
        {63, 67, 0, 2, 1941, 10, 31, 2, true},
        {63, 67, 0, 2, 1941, 11, 1, 2, false},
        {63, 67, 0, 1, 1941, 10, 31, 2, false},
        {64, 49, 0, 2, 1941, 8, 1, 2, true},
        {78, 96, 0, 2, 1941, 8, 1, 2, true},
        {99, 11, 0, 2, 1941, 8, 1, 2, true},
        {98, 9, 0, 2, 1941, 8, 1, 2, true},
        {100, 11, 0, 2, 1941, 8, 1, 2, false},
        // North-west box: the Axis by flag or from November 1943.
        {69, 32, 0, 2, 1944, 1, 1, 2, false},
        {69, 32, 0, 1, 1942, 6, 1, 2, false},
        {69, 32, 1, 1, 1942, 6, 1, 2, true},
        {69, 32, 0, 1, 1943, 10, 31, 2, false},
        {69, 32, 0, 1, 1943, 11, 1, 2, true},
        // The last test: the Axis from August 1943 with location 93 Soviet.
        {102, 96, 0, 1, 1943, 8, 1, 2, true},
        {102, 96, 0, 1, 1943, 7, 31, 2, false},
        {102, 96, 0, 1, 1943, 8, 1, 1, false},
        {101, 96, 0, 1, 1943, 8, 1, 2, false},
        {102, 95, 0, 1, 1943, 8, 1, 2, false},
        {102, 96, 0, 2, 1943, 8, 1, 2, false},
    };
    for (const Case& k : cases) {
        SetUp();
        w.PlayArea(1, 0, 183, 139);
        w.AddCityAt(93, "Key", 150, 100, k.key, k.key == 1 ? 1 : 12);
        w.SideToMove(k.side);
        w.Date(k.year, k.month, k.day);
        EXPECT_EQ(IsHexInFixedAiBoxes(k.x, k.y, k.flag), k.expected)
            << k.x << "," << k.y << " flag " << k.flag << " side " << k.side << " " << k.year << "-"
            << k.month << "-" << k.day;
    }
    // Water, and a play area starting east of column 5, answer false.
    SetUp();
    w.PlayArea(1, 0, 183, 139);
    EXPECT_TRUE(IsHexInFixedAiBoxes(10, 10, 0));
    w.Terrain(10, 10, kTerrainWater);
    EXPECT_FALSE(IsHexInFixedAiBoxes(10, 10, 0));
    w.PlayArea(6, 0, 183, 139);
    EXPECT_FALSE(IsHexInFixedAiBoxes(11, 10, 0));
    w.PlayArea(5, 0, 183, 139);
    EXPECT_TRUE(IsHexInFixedAiBoxes(11, 10, 0));
}

} // namespace
