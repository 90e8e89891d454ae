// Unit and stack routes on small maps: costs, paths written destination
// first, the reachable flood, the stack's budget and its refusals.
#include <cstring>
#include <vector>

#include "ground/move/path_search.h"
#include "ground/path_grid.h"
#include "state/queries/hex_queries.h"
#include "state/queries/route_hex_list.h"
#include "state/records/table_access.h"
#include "tests/ground/move/move_world.h"

namespace {

class PathTest : public MoveWorld {
  public:
    HexXY_s path[kMovePathMax]{};

    static int Left(Hex h) { return gPathGrid[h.x * 140 + h.y].mp; }
    static Hex Walk(Hex h, int dir, int n) {
        for (int i = 0; i < n; ++i)
            h = Step(h, dir);
        return h;
    }
};

TEST_F(PathTest, StartEqualToTargetWritesNothing) {
    const int u = Foot(kCentre);
    path[0] = {-7, -7};
    EXPECT_EQ(FindUnitPath(u, 16, 70, 70, 70, 70, path, 300), 0);
    EXPECT_EQ(path[0].x, -7);
    Select({u});
    EXPECT_EQ(FindStackMovePath(70, 70, 70, 70, path, 300), 0);
    EXPECT_EQ(path[0].x, -7);
}

TEST_F(PathTest, OneStepAcrossAMinorRiver) {
    const int u = Foot(kCentre);
    w.River(kCentre.x, kCentre.y, 0, false);
    const Hex t = Step(kCentre, 0);
    EXPECT_EQ(FindUnitPath(u, 16, kCentre.x, kCentre.y, t.x, t.y, nullptr, kPathCostMode), 2);
    EXPECT_EQ(FindUnitPath(u, 16, kCentre.x, kCentre.y, t.x, t.y, path, 300), 1);
    EXPECT_EQ(path[0].x, t.x);
    EXPECT_EQ(path[0].y, t.y);
    ASSERT_EQ(gHexListCount, 1);
    EXPECT_EQ(gHexList[0].x, t.x);
}

TEST_F(PathTest, RouteAroundARidgeDestinationFirst) {
    // The straight way east crosses a mountain hex (10 for foot, then 1);
    // around it takes three Clear steps.
    const int u = Foot(kCentre);
    const Hex ridge = Step(kCentre, 0);
    w.Terrain(ridge.x, ridge.y, kTerrainMountains);
    const Hex target = Step(ridge, 0);
    EXPECT_EQ(FindUnitPath(u, 16, kCentre.x, kCentre.y, target.x, target.y, nullptr, kPathCostMode), 3);
    const int n = FindUnitPath(u, 16, kCentre.x, kCentre.y, target.x, target.y, path, 300);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(path[0].x, target.x);
    EXPECT_EQ(path[0].y, target.y);
    // Each written hex neighbours the next, the last neighbours the start,
    // and none is the ridge.
    for (int i = 0; i + 1 < n; ++i)
        EXPECT_EQ(HexDistance(path[i].x, path[i].y, path[i + 1].x, path[i + 1].y), 1);
    EXPECT_EQ(HexDistance(path[n - 1].x, path[n - 1].y, kCentre.x, kCentre.y), 1);
    for (int i = 0; i < n; ++i)
        EXPECT_FALSE(path[i].x == ridge.x && path[i].y == ridge.y);
    // With the ridge passable at 1 the straight way wins.
    w.Terrain(ridge.x, ridge.y, kTerrainClear);
    EXPECT_EQ(FindUnitPath(u, 16, kCentre.x, kCentre.y, target.x, target.y, path, 300), 2);
    EXPECT_EQ(path[1].x, ridge.x);
}

TEST_F(PathTest, UnreachableOrTooLong) {
    const int u = Foot(kCentre);
    const Hex far = Walk(kCentre, 0, 5);
    EXPECT_EQ(FindUnitPath(u, 4, kCentre.x, kCentre.y, far.x, far.y, nullptr, kPathCostMode), -1);
    EXPECT_EQ(FindUnitPath(u, 5, kCentre.x, kCentre.y, far.x, far.y, nullptr, kPathCostMode), 5);
    EXPECT_EQ(FindUnitPath(u, 16, kCentre.x, kCentre.y, far.x, far.y, path, 5), -1);
    EXPECT_EQ(FindUnitPath(u, 16, kCentre.x, kCentre.y, far.x, far.y, path, 6), 5);
    // Outside the play area.
    EXPECT_EQ(FindUnitPath(u, 50, kCentre.x, kCentre.y, 85, 70, nullptr, kPathCostMode), -1);
}

TEST_F(PathTest, CostModeClosesEnemyHexesAndOpensNorthernWater) {
    const int u = Foot(kCentre);
    const Hex t = Walk(kCentre, 0, 2);
    const Hex mid = Step(kCentre, 0);
    Owner(mid, 2);
    // Only cost mode treats an enemy-owned hex as closed: the detour costs 3.
    EXPECT_EQ(FindUnitPath(u, 16, kCentre.x, kCentre.y, t.x, t.y, nullptr, kPathCostMode), 3);
    EXPECT_EQ(FindUnitPath(u, 16, kCentre.x, kCentre.y, t.x, t.y, path, 300), 2);

    SetUp();
    w.PlayArea(56, 10, 70, 18);
    for (int y = 10; y <= 18; ++y)
        w.Terrain(62, y, kTerrainWater);
    const int v = Foot({60, 14});
    EXPECT_EQ(FindUnitPath(v, 16, 60, 14, 64, 14, nullptr, kPathCostMode), 4);
    EXPECT_EQ(FindUnitPath(v, 16, 60, 14, 64, 14, path, 300), -1);
}

TEST_F(PathTest, StackPathAndFlood) {
    const int a = Foot(kCentre), b = Foot(kCentre);
    Select({a, b});
    const Hex t = Walk(kCentre, 0, 4);
    PlanSelectedStackMove(t.x, t.y);
    ASSERT_EQ(gGameState.movePathLen, 4);
    EXPECT_EQ(gGameState.movePath[0].x, t.x);
    EXPECT_EQ(gGameState.movePath[3].x, Step(kCentre, 0).x);
    // The flood leaves the budget (16 MP, plus 1) less the cost in each cell.
    EXPECT_EQ(Left(kCentre), 17);
    EXPECT_EQ(Left(t), 13);
    EXPECT_EQ(Left(Walk(kCentre, 3, 10)), 7);
    // The slowest unit sets the budget.
    gUnits[b].cur = 3;
    EXPECT_EQ(FindStackMovePath(70, 70, -1, -1, nullptr, kMovePathMax), -1);
    EXPECT_EQ(Left(Walk(kCentre, 0, 3)), 1);
    EXPECT_EQ(Left(Walk(kCentre, 0, 4)), 0);
    EXPECT_EQ(FindStackMovePath(70, 70, t.x, t.y, path, kMovePathMax), -1);
    // A unit without an allowance stops the stack.
    gUnits[b].move = 0;
    EXPECT_EQ(FindStackMovePath(70, 70, Step(kCentre, 0).x, Step(kCentre, 0).y, path, kMovePathMax), -1);
}

TEST_F(PathTest, LoadedUnitBudget) {
    w.PlayArea(50, 50, 90, 90);
    w.ControlRect(50, 50, 90, 90, 1);
    const int a = Foot(kCentre);
    gUnits[a].loaded = 1;
    gUnits[a].curStrat = 40;
    gUnits[a].cur = 20;
    Select({a});
    // 20 x (40 - 15) / 40 = 12, plus 1.
    FindStackMovePath(70, 70, -1, -1, nullptr, kMovePathMax);
    EXPECT_EQ(Left(kCentre), 13);
    EXPECT_EQ(Left(Walk(kCentre, 3, 12)), 1);
    EXPECT_EQ(Left(Walk(kCentre, 3, 9)), 4);
    gUnits[a].curStrat = 15;
    FindStackMovePath(70, 70, -1, -1, nullptr, kMovePathMax);
    EXPECT_EQ(Left(Step(kCentre, 3)), 0);
}

TEST_F(PathTest, HqStackKeepsAwayFromTheEnemy) {
    const int hq = Hq(kCentre);
    gUnits[hq].move = gUnits[hq].cur = 16;
    Select({hq});
    const Hex t = Walk(kCentre, 0, 3);
    Soviet(Step(t, 0));
    EXPECT_EQ(FindStackMovePath(70, 70, t.x, t.y, path, kMovePathMax), -1);
    Foot(t);
    EXPECT_EQ(FindStackMovePath(70, 70, t.x, t.y, path, kMovePathMax), 3);
}

TEST_F(PathTest, EnemyNextToTheStackIsTheLastStepAtCostOne) {
    const int a = Foot(kCentre);
    Select({a});
    gGameState.attackType = 1;
    const Hex enemy = Step(kCentre, 0);
    Soviet(enemy);
    EXPECT_EQ(FindStackMovePath(70, 70, enemy.x, enemy.y, path, kMovePathMax), 1);
    EXPECT_EQ(Left(enemy), 16); // 17 - 1
    // A unit that cannot attack (too few MP left for a hasty attack) may not.
    gUnits[a].cur = 1;
    EXPECT_EQ(FindStackMovePath(70, 70, enemy.x, enemy.y, path, kMovePathMax), -1);
}

TEST_F(PathTest, APathOfMaxLenStepsFails) {
    w.PlayArea(60, 70, 80, 70); // one row: a corridor
    const int a = Foot({62, 70});
    Select({a});
    EXPECT_EQ(FindStackMovePath(62, 70, 66, 70, path, 5), 4);
    EXPECT_EQ(FindStackMovePath(62, 70, 66, 70, path, 4), 0);
    EXPECT_EQ(FindUnitPath(a, 16, 62, 70, 66, 70, path, 4), -1);
    EXPECT_EQ(FindUnitPath(a, 16, 62, 70, 66, 70, path, 5), 4);
}

// Once the target is reached the searches stop as soon as the open list
// holds more than 72 entries, so on open ground the first arrival stands even
// when a cheaper one would follow. Here the straight way east enters the
// target across a major river; a neighbour of the target one hex farther from
// the start enters it over open ground for less. In a corridor three rows
// wide the list stays short, the search runs on and finds the cheaper entry.
class EarlyStopTest : public PathTest {
  public:
    const Hex kTarget{84, 70};   // 14 hexes east of the centre
    const Hex kStraight{83, 70}; // 13 hexes east: the river side
    void OpenGround() {
        w.PlayArea(50, 50, 90, 90);
        w.ControlRect(50, 50, 90, 90, 1);
        w.River(kStraight.x, kStraight.y, 0, true);
    }
    void Corridor() {
        w.PlayArea(60, 69, 90, 71);
        w.River(kStraight.x, kStraight.y, 0, true);
    }
};

TEST_F(EarlyStopTest, UnitSearchKeepsTheFirstArrivalOnceTheListIsLong) {
    struct Case {
        const char* name;
        bool open;
        int cost;
    };
    // Foot: 13 steps of 1, then 1 + 2 across the river (16); or 14 steps
    // and 1 into the target (15).
    const Case cases[] = {{"open ground: first arrival", true, 16}, {"corridor: the cheapest", false, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.open ? OpenGround() : Corridor();
        const int u = Foot(kCentre);
        EXPECT_EQ(FindUnitPath(u, 40, kCentre.x, kCentre.y, kTarget.x, kTarget.y, nullptr, kPathCostMode),
                  c.cost);
        const int n = FindUnitPath(u, 40, kCentre.x, kCentre.y, kTarget.x, kTarget.y, path, 300);
        ASSERT_GE(n, 2);
        EXPECT_EQ(path[0].x, kTarget.x);
        EXPECT_EQ(path[0].y, kTarget.y);
        // The river route comes in from the straight neighbour, the cheap one
        // from another.
        EXPECT_EQ(path[1].x == kStraight.x && path[1].y == kStraight.y, c.open);
        EXPECT_EQ(40 - Left(kTarget), c.cost);
    }
}

TEST_F(EarlyStopTest, StackSearchKeepsTheFirstArrivalOnceTheListIsLong) {
    struct Case {
        const char* name;
        bool open;
        int cost;
    };
    // Motorized: 13 steps of 1, then 1 + 4 across the river (18); or 14
    // steps and 1 (15). The budget is 50 MP plus 1.
    const Case cases[] = {{"open ground: first arrival", true, 18}, {"corridor: the cheapest", false, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.open ? OpenGround() : Corridor();
        const int u = Motor(kCentre);
        Select({u});
        const int n = FindStackMovePath(kCentre.x, kCentre.y, kTarget.x, kTarget.y, path, kMovePathMax);
        // The trace takes the neighbour with the most MP left after its
        // step, so the path may leave the river route; the target's cell
        // keeps what the search gave it.
        ASSERT_GE(n, 14);
        EXPECT_EQ(path[0].x, kTarget.x);
        EXPECT_EQ(path[0].y, kTarget.y);
        EXPECT_EQ(51 - Left(kTarget), c.cost);
    }
}

TEST_F(PathTest, GenerationsWrapByClearingTheGrid) {
    const int u = Foot(kCentre);
    gPathGeneration = 19999;
    EXPECT_EQ(FindUnitPath(u, 16, 70, 70, 72, 70, nullptr, kPathCostMode), 2);
    EXPECT_EQ(gPathGeneration, 20000);
    EXPECT_EQ(FindUnitPath(u, 16, 70, 70, 72, 70, nullptr, kPathCostMode), 2);
    EXPECT_EQ(gPathGeneration, 1);
    // A stale cell of an older generation with a high value is not trusted.
    gPathGrid[71 * 140 + 70] = {999, 0};
    EXPECT_EQ(FindUnitPath(u, 16, 70, 70, 72, 70, nullptr, kPathCostMode), 2);
}

} // namespace
