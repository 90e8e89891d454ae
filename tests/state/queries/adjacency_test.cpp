#include "state/queries/adjacency.h"

#include <gtest/gtest.h>

#include "state/queries/hex_access.h"
#include "state/queries/shared_grids.h"
#include "tests/state/queries/query_world.h"

namespace {

struct Owner {
    int x, y, owner, startOwner;
};

Owner Control(int x, int y) {
    const HexControl_s& c = HexControlAt(x, y);
    return {x, y, c.owner, c.startOwner};
}

// Neighbours of (41, 40), an even row: 0 (42, 40), 1 (41, 41), 2 (40, 41),
// 3 (40, 40), 4 (40, 39), 5 (41, 39).
TEST(IsEnemyControlAdjacent, OnlyTheFirstEnemyNeighbourCountsAndStrayControlIsCleared) {
    QueryWorld_s q;
    q.w.Control(42, 40, 2); // inside the box, first in direction order
    q.w.Control(41, 41, 2); // outside the box (y 41)
    EXPECT_FALSE(IsEnemyControlAdjacent(41, 40, 1));
    EXPECT_EQ(Control(42, 40).owner, 0);
    EXPECT_EQ(Control(42, 40).startOwner, 0);
    EXPECT_EQ(Control(41, 41).owner, 2);            // never looked at
    EXPECT_TRUE(IsEnemyControlAdjacent(41, 40, 1)); // now (41, 41) is the first
    // A river that cannot be crossed hides a neighbour.
    q.w.Impassable(41, 40, 1);
    EXPECT_FALSE(IsEnemyControlAdjacent(41, 40, 1));
    // Outside the play area a neighbour does not count.
    q.w.Control(55, 60, 2);
    gGameState.playMaxX = 55;
    EXPECT_FALSE(IsEnemyControlAdjacent(54, 60, 1));
    gGameState.playMaxX = 81;
    EXPECT_TRUE(IsEnemyControlAdjacent(54, 60, 1));
    // Water under enemy control is stray anywhere.
    q.w.Terrain(55, 60, kTerrainWater);
    EXPECT_FALSE(IsEnemyControlAdjacent(54, 60, 1));
    EXPECT_EQ(Control(55, 60).owner, 0);
}

TEST(IsEnemyControlAdjacent, TheSovietsKeepTheWesternColumnsOfTheBox) {
    QueryWorld_s q;
    gGameState.playMinX = 1;
    q.w.PlayArea(1, 10, 80, 80);
    q.w.Control(10, 30, 1);
    EXPECT_TRUE(IsEnemyControlAdjacent(9, 30, 2)); // x 10 is outside 13..42
    q.w.Control(20, 30, 1);
    EXPECT_FALSE(IsEnemyControlAdjacent(19, 30, 2));
    EXPECT_EQ(Control(20, 30).owner, 0);
    q.w.Control(20, 30, 2);
    EXPECT_FALSE(IsEnemyControlAdjacent(19, 30, 1)); // side 1 asking: the whole box
    EXPECT_EQ(Control(20, 30).startOwner, 0);
}

TEST(IsEnemyControlAdjacentOnGrid, NeedsTheSupplyGrid) {
    QueryWorld_s q;
    q.w.Control(55, 60, 2);
    q.w.Control(53, 60, 2);
    gSupplyGrid[WorkGridIndex(55, 60)] = 0;
    gSupplyGrid[WorkGridIndex(53, 60)] = 0;
    EXPECT_FALSE(IsEnemyControlAdjacentOnGrid(54, 60, 1));
    gSupplyGrid[WorkGridIndex(53, 60)] = 7;
    EXPECT_TRUE(IsEnemyControlAdjacentOnGrid(54, 60, 1));
    EXPECT_TRUE(IsEnemyControlAdjacent(54, 60, 1));
    gSupplyGrid[WorkGridIndex(53, 60)] = 0;
}

TEST(EnemyAdjacency, CombatUnitsControlAndRivers) {
    QueryWorld_s q;
    q.w.ControlRect(50, 50, 70, 70, 1);
    EXPECT_FALSE(IsEnemyAdjacent(60, 60, 1));
    q.Unit(12, 60, 60); // in the hex itself
    EXPECT_TRUE(IsEnemyAdjacent(60, 60, 1));
    q.Unit(12, 61, 62);
    EXPECT_FALSE(IsEnemyAdjacent(61, 61, 1)); // (61, 62) is not controlled by side 2
    q.w.Control(61, 62, 2);
    EXPECT_TRUE(IsEnemyAdjacent(61, 61, 1)); // direction 2 of (61, 61), an odd row
    q.w.Impassable(61, 61, 2);
    EXPECT_FALSE(IsEnemyAdjacent(61, 61, 1));
    EXPECT_TRUE(IsEnemyUnitAdjacent(61, 61, 1)); // rivers are no barrier there
    EXPECT_EQ(CountAdjacentEnemyHexes(61, 61, 1), 0);
    q.w.River(61, 61, 2, true); // the major river is the first match: class 2, crossable
    EXPECT_TRUE(IsEnemyAdjacent(61, 61, 1));
    EXPECT_EQ(CountAdjacentEnemyHexes(61, 61, 1), 1);
    // An enemy HQ alone is no combat unit.
    q.w.Control(65, 65, 2);
    q.Unit(12, 65, 65, q.hqType, 3);
    EXPECT_FALSE(IsEnemyAdjacent(64, 65, 1));
    EXPECT_EQ(CountAdjacentEnemyUnits(64, 65, 1), 1);
    EXPECT_TRUE(HasEmptyEnemyHexAdjacent(64, 65, 1));
    q.Unit(12, 65, 65);
    EXPECT_EQ(CountAdjacentEnemyUnits(64, 65, 1), 0);
    EXPECT_FALSE(HasEmptyEnemyHexAdjacent(64, 65, 1));
    EXPECT_TRUE(HasAdjacentSideStack(64, 65, 2));
    EXPECT_FALSE(HasAdjacentSideStack(64, 65, 1));
}

TEST(EnemyAdjacency, StacksOnOppositeSidesGiveNine) {
    QueryWorld_s q;
    q.w.ControlRect(50, 50, 70, 70, 1);
    q.w.Control(61, 60, 2);
    q.Unit(12, 61, 60);
    EXPECT_EQ(CountAdjacentEnemyStacks(60, 60, 1), 1);
    q.w.Control(60, 61, 2);
    q.Unit(12, 60, 61); // direction 1, not opposite to 0
    EXPECT_EQ(CountAdjacentEnemyStacks(60, 60, 1), 2);
    q.w.Control(59, 60, 2);
    q.Unit(12, 59, 60); // direction 3, opposite to 0
    EXPECT_EQ(CountAdjacentEnemyStacks(60, 60, 1), 9);
}

TEST(EnemyAdjacency, WithinTwoHexes) {
    QueryWorld_s q;
    q.w.ControlRect(50, 50, 70, 70, 1);
    EXPECT_FALSE(IsEnemyHexWithinTwo(60, 60, 1));
    EXPECT_FALSE(IsAdjacentToSideHex(60, 60, 2));
    q.w.Control(62, 60, 2);
    EXPECT_TRUE(IsEnemyHexWithinTwo(60, 60, 1));
    EXPECT_FALSE(IsAdjacentToSideHex(60, 60, 2));
    EXPECT_EQ(CountNearbyEnemyStacks(60, 60, 1), 0);
    q.Unit(12, 62, 60);
    // (62, 60) is reached through (61, 60) only.
    EXPECT_EQ(CountNearbyEnemyStacks(60, 60, 1), 1);
    q.w.Control(60, 61, 2);
    // A direct enemy neighbour counts once, and (59, 61) sees it too; (61, 60)
    // counts its first enemy neighbour only.
    q.Unit(12, 60, 61);
    EXPECT_EQ(CountNearbyEnemyStacks(60, 60, 1), 3);
    q.Unit(1, 61, 60); // an own stack in between ends that direction
    EXPECT_EQ(CountNearbyEnemyStacks(60, 60, 1), 2);
    HexControlAt(61, 60).startOwner = 2;
    EXPECT_TRUE(IsAdjacentToSideHex(60, 60, 2));
}

TEST(StrengthQueries, StrengthMapBalanceAndRatings) {
    QueryWorld_s q;
    const int i = WorkGridIndex(60, 60);
    gStrengthMap[i].side[0] = 300;
    gStrengthMap[i].side[1] = 1000;
    gGameState.playerSide = 1;
    EXPECT_EQ(GetHexSideStrength(60, 60, 1), 300);
    EXPECT_EQ(GetHexSideStrength(60, 60, 2), 1000);
    EXPECT_EQ(GetHexSideStrength(60, 60, 3), 0);
    EXPECT_EQ(GetHexSideStrength(200, 60, 1), 0);
    EXPECT_EQ(GetHexStrengthBalance(60, 60), 700);
    gGameState.playerSide = 2;
    EXPECT_EQ(GetHexStrengthBalance(60, 60), -700);
    gStrengthMap[i] = {};

    gGameState.playerSide = 1;
    q.Unit(1, 60, 60);
    q.Unit(1, 60, 60);
    q.Unit(12, 60, 60);
    q.Unit(12, 61, 60);
    gUnitValueRatingHook = [](int unit) { return unit * 10; }; // units 1, 2: 10 + 20
    gHexDefenseValueHook = [](int x, int) { return x == 60 ? 3 : 2; };
    EXPECT_EQ(RateHexStrength(60, 60, 1, 0), 30); // the side to move: the plain sum
    // Side 2: v = 30 x 3 = 90; a = 180; neighbour (61, 60) adds unit 4: 40 x 2.
    EXPECT_EQ(RateHexStrength(60, 60, 2, 0), (180 + 80) / 2);
    // With a threshold each neighbour adds 1; 8 v below it starts at 6.
    EXPECT_EQ(RateHexStrength(60, 60, 2, 10), (180 + 6) / 2);
    EXPECT_EQ(RateHexStrength(60, 60, 2, 1000), (6 + 6) / 2);
    gUnitValueRatingHook = nullptr;
    gHexDefenseValueHook = nullptr;
}

} // namespace
