#include "state/queries/crossings.h"

#include <gtest/gtest.h>

#include "state/queries/hex_access.h"
#include "state/queries/weather_zone.h"
#include "tests/state/queries/query_world.h"

namespace {

TEST(GetTerrainMoveCost, TableAndMountainExceptions) {
    QueryWorld_s q;
    const int rifle = q.Unit(12, 50, 50);
    const int alpine = q.Unit(1, 50, 50, q.mountain);
    const int expectMotor[11] = {1, 1, 999, 4, 40, 6, 2, 4, 1, 1, 1};
    const int expectFoot[11] = {1, 1, 999, 2, 10, 2, 1, 2, 1, 1, 1};
    for (int t = 0; t <= 10; ++t) {
        EXPECT_EQ(GetTerrainMoveCost(t, 1, rifle), expectMotor[t]) << t;
        EXPECT_EQ(GetTerrainMoveCost(t, 2, rifle), expectFoot[t]) << t;
        EXPECT_EQ(GetTerrainMoveCost(t, 0, rifle), 0);
        EXPECT_EQ(GetTerrainMoveCost(t, 3, rifle), 0);
    }
    EXPECT_EQ(GetTerrainMoveCost(kTerrainMountains, 2, alpine), 3);
    EXPECT_EQ(GetTerrainMoveCost(kTerrainMountains, 1, alpine), 3);
    EXPECT_EQ(GetTerrainMoveCost(kTerrainRough, 1, alpine), 3);
    EXPECT_EQ(GetTerrainMoveCost(kTerrainRough, 2, alpine), 2);
    EXPECT_EQ(GetTerrainMoveCost(kTerrainMountains, 2, 0), 10);
    // The scratch unit of a foot search pays like mountain troops.
    gUnits[kScratchUnit].motorized = 0;
    EXPECT_EQ(GetTerrainMoveCost(kTerrainMountains, 2, kScratchUnit), 3);
    gUnits[kScratchUnit].motorized = 1;
    EXPECT_EQ(GetTerrainMoveCost(kTerrainMountains, 2, kScratchUnit), 10);
    gUnits[kScratchUnit] = Unit_s{};
    // A terrain code from a damaged file closes the hex.
    EXPECT_EQ(GetTerrainMoveCost(11, 2, rifle), kMoveCostClosed);
    EXPECT_EQ(GetTerrainMoveCost(-1, 1, rifle), kMoveCostClosed);
}

TEST(GetRiverCrossing, ClassesFirstMatchIceAndWater) {
    QueryWorld_s q;
    // (60, 60): zone 2 (Central Soviet). Neighbour in direction 0 is (61, 60).
    ASSERT_EQ(GetWeatherZone(60, 60), 2);
    EXPECT_EQ(GetRiverCrossing(0, 60, 60, 61, 60), 0);
    q.w.River(60, 60, 0, false);
    EXPECT_EQ(GetRiverCrossing(0, 60, 60, 61, 60), 1);
    EXPECT_EQ(GetRiverCrossing(3, 61, 60, 60, 60), 1); // seen from the other side
    q.w.Impassable(60, 60, 0);
    EXPECT_EQ(GetRiverCrossing(0, 60, 60, 61, 60), 1); // the first match wins
    q.w.River(60, 60, 1, true);
    EXPECT_EQ(GetRiverCrossing(1, 60, 60, 60, 61), 2);
    q.w.Impassable(60, 60, 3);
    EXPECT_EQ(GetRiverCrossing(3, 60, 60, 59, 60), 3);
    // Only the bit on the second hex.
    // Direction 5 of (60, 60) is (60, 59), whose way back is direction 2.
    EXPECT_EQ(GetRiverCrossing(5, 60, 60, 60, 59), 0);
    HexAt(60, 59).minorRiver = 1 << 2;
    EXPECT_EQ(GetRiverCrossing(5, 60, 60, 60, 59), 1);
    // Rivers freeze above ice level 4 in the first hex's zone.
    q.w.Weather(2, 3, 4);
    EXPECT_EQ(GetRiverCrossing(0, 60, 60, 61, 60), 1);
    q.w.Weather(2, 3, 5);
    EXPECT_EQ(GetRiverCrossing(0, 60, 60, 61, 60), 0);
    EXPECT_EQ(GetRiverCrossing(3, 60, 60, 59, 60), 0);
    q.w.Weather(2, 0, 0);
    q.w.Terrain(61, 60, kTerrainWater);
    EXPECT_EQ(GetRiverCrossing(0, 60, 60, 61, 60), 0);
    EXPECT_EQ(GetRiverCrossing(6, 60, 60, 61, 60), 0);
    EXPECT_EQ(GetRiverCrossing(-1, 60, 60, 61, 60), 0);
}

TEST(HasRailLinkBetween, UsesTheRailOfTheSideToMove) {
    QueryWorld_s q;
    HexAt(60, 60).railAxis = 1 << 0;
    gGameState.playerSide = 1;
    EXPECT_TRUE(HasRailLinkBetween(60, 60, 61, 60));
    EXPECT_TRUE(HasRailLinkBetween(61, 60, 60, 60));  // the opposite bit of hex 2
    EXPECT_FALSE(HasRailLinkBetween(60, 60, 62, 60)); // not neighbours
    gGameState.playerSide = 2;
    EXPECT_FALSE(HasRailLinkBetween(60, 60, 61, 60));
    HexAt(61, 60).railSoviet = 1 << 3;
    EXPECT_TRUE(HasRailLinkBetween(60, 60, 61, 60));
    EXPECT_TRUE(AreHexesAdjacent(60, 60, 61, 60));
    EXPECT_TRUE(AreHexesAdjacent(61, 61, 62, 62));
    EXPECT_FALSE(AreHexesAdjacent(60, 60, 61, 61));
    EXPECT_FALSE(AreHexesAdjacent(60, 60, 60, 60));
}

TEST(HasRiverInDirectionPattern, FansOfThreeDirections) {
    QueryWorld_s q;
    HexAt(60, 60).minorRiver = 1 << 1; // own side 1
    EXPECT_TRUE(HasRiverInDirectionPattern(60, 60, 0));
    EXPECT_TRUE(HasRiverInDirectionPattern(60, 60, 1));
    EXPECT_TRUE(HasRiverInDirectionPattern(60, 60, 2));
    EXPECT_FALSE(HasRiverInDirectionPattern(60, 60, 3));
    EXPECT_FALSE(HasRiverInDirectionPattern(60, 60, 4));
    HexAt(60, 60).minorRiver = 0;
    // The neighbour in direction 3 (59, 60) carries a major river on its side 0
    // (toward the hex), and 0 is in the fan of 3 + 3 = 0 for c = 3.
    HexAt(59, 60).majorRiver = 1 << 0;
    EXPECT_TRUE(HasRiverInDirectionPattern(60, 60, 3));
    EXPECT_TRUE(HasRiverInDirectionPattern(60, 60, 4));
    EXPECT_FALSE(HasRiverInDirectionPattern(60, 60, 0));
}

TEST(CountRiverCrossingsAround, ScoresTheDirectionsTowardTheEnemy) {
    QueryWorld_s q;
    gGameState.playerSide = 1;
    q.w.River(60, 60, 0, false); // first direction, minor: 2
    q.w.River(60, 60, 1, true);  // later direction, major: 2
    q.w.River(60, 60, 3, true);  // not looked at by side 1
    EXPECT_EQ(CountRiverCrossingsAround(60, 60), 4);
    gGameState.playerSide = 2; // directions 3, 2, 4: the major river in 3 gives 3
    EXPECT_EQ(CountRiverCrossingsAround(60, 60), 3);
    q.w.Weather(2, 3, 5);
    EXPECT_EQ(CountRiverCrossingsAround(60, 60), 0);
}

} // namespace
