// The computer opponent's routes on small maps: each route's step cost read
// from the budget left at a neighbouring target, budgets and trace limits on
// corridors worked out by hand, the trace's tie and start rules, and the
// open-list limits on wide maps.
#include <functional>
#include <vector>

#include "ground/routes/route_search.h"
#include "state/queries/crossings.h"
#include "tests/ground/routes/route_world.h"

namespace {

using RouteFn = int (*)(int, int, int, int, HexXY_s*, int);

class RouteTest : public RouteWorld {
  public:
    std::vector<HexXY_s> path = std::vector<HexXY_s>(kWorkGridCells);

    // The cost of the one-step route from the centre into its neighbour in
    // direction dir: the budget less what the target's cell holds, or
    // kMoveCostClosed when the route answers that it cannot get there.
    int StepCost(RouteFn route, int dir, int budget) {
        const Hex t = Step(kCentre, dir);
        const int n = route(kCentre.x, kCentre.y, t.x, t.y, path.data(), budget);
        if (n == -1) return kMoveCostClosed;
        EXPECT_EQ(n, 1);
        if (n != 1) return -1;
        EXPECT_TRUE(Same(path[0], t));
        return budget - Recorded(t);
    }
    // Every hex of the play area but those listed becomes Water.
    void OnlyLand(const std::vector<Hex>& land) {
        for (int x = 60; x <= 80; ++x)
            for (int y = 60; y <= 80; ++y)
                w.Terrain(x, y, kTerrainWater);
        for (Hex h : land)
            w.Terrain(h.x, h.y, kTerrainClear);
    }
    std::vector<Hex> Line(Hex from, int dir, int n) {
        std::vector<Hex> hexes{from};
        for (int i = 0; i < n; ++i)
            hexes.push_back(Step(hexes.back(), dir));
        return hexes;
    }
    static void ClearAxisRailBit(Hex h, int dir) { HexAt(h.x, h.y).railAxis &= uint8_t(~(1 << dir)); }
};

// ---- Rail route -----------------------------------------------------------------------

TEST_F(RouteTest, RailRouteFollowsTheLineDestinationFirst) {
    const std::vector<Hex> line = Line(kCentre, 0, 3);
    w.RailLine(line[0].x, line[0].y, line[3].x, line[3].y);
    ASSERT_EQ(FindRailPath(kCentre.x, kCentre.y, line[3].x, line[3].y, path.data(), 10), 3);
    EXPECT_TRUE(Same(path[0], line[3]));
    EXPECT_TRUE(Same(path[1], line[2]));
    EXPECT_TRUE(Same(path[2], line[1]));
    ASSERT_EQ(gHexListCount, 3);
    EXPECT_TRUE(Same(gHexList[0], line[3]));
    EXPECT_TRUE(Same(gHexList[2], line[1]));
    // The start is the target: nothing written, the hex list emptied.
    path[0] = {-7, -7};
    EXPECT_EQ(FindRailPath(kCentre.x, kCentre.y, kCentre.x, kCentre.y, path.data(), 10), 0);
    EXPECT_EQ(path[0].x, -7);
    EXPECT_EQ(gHexListCount, 0);
    // Off the rail net: unreachable.
    const Hex off = Step(kCentre, 1);
    EXPECT_EQ(FindRailPath(kCentre.x, kCentre.y, off.x, off.y, path.data(), 10), -1);
}

TEST_F(RouteTest, RailRouteBudgetIsAlsoItsPathLimit) {
    // Three steps: a budget of 2 cannot reach the end; 3 reaches it with
    // nothing left, but the trace then writes 3 = maxLen entries (a limit);
    // 4 is the least that answers the route.
    const std::vector<Hex> line = Line(kCentre, 0, 3);
    w.RailLine(line[0].x, line[0].y, line[3].x, line[3].y);
    const struct { int maxLen, expected; } cases[] = {{1, -1}, {2, -1}, {3, 0}, {4, 3}, {40, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(FindRailPath(kCentre.x, kCentre.y, line[3].x, line[3].y, path.data(), c.maxLen), c.expected)
            << "maxLen " << c.maxLen;
}

TEST_F(RouteTest, RailRouteNeedsUndamagedRailOfTheSideLeavingEachHex) {
    const std::vector<Hex> line = Line(kCentre, 0, 3);
    w.RailLine(line[0].x, line[0].y, line[3].x, line[3].y);
    const Hex end = line[3];
    const auto route = [&] { return FindRailPath(kCentre.x, kCentre.y, end.x, end.y, path.data(), 10); };

    // Damage where the route arrives does not matter; damage it must leave does.
    w.RailDamage(end.x, end.y, 50);
    EXPECT_EQ(route(), 3);
    w.RailDamage(end.x, end.y, 0);
    w.RailDamage(line[1].x, line[1].y, 1);
    EXPECT_EQ(route(), -1);
    w.RailDamage(line[1].x, line[1].y, 0);
    w.RailDamage(kCentre.x, kCentre.y, 100);
    EXPECT_EQ(route(), -1);
    w.RailDamage(kCentre.x, kCentre.y, 0);
    ASSERT_EQ(route(), 3);

    // Only the hex being left counts: with the eastward bits gone from the
    // Axis masks the line still joins the hexes (the far side keeps its
    // bit) but runs one way only, westward.
    for (int i = 0; i < 3; ++i)
        ClearAxisRailBit(line[i], 0);
    EXPECT_EQ(route(), -1);
    EXPECT_EQ(FindRailPath(end.x, end.y, kCentre.x, kCentre.y, path.data(), 10), 3);
    // The Soviet masks are untouched: with the Soviets to move it runs east.
    w.SideToMove(2);
    EXPECT_EQ(route(), 3);
}

TEST_F(RouteTest, TraceTakesTheFirstDirectionAmongEqualBudgets) {
    // Two rail ways of two steps from the centre to the hex east then
    // south-east of it: through its east (0) or its south-east (1)
    // neighbour, both left with budget - 1. Seen from the target the
    // south-east neighbour lies west (3) and the east one north-west (4):
    // the trace takes direction 3.
    const Hex east = Step(kCentre, 0), southEast = Step(kCentre, 1);
    const Hex target = Step(east, 1);
    ASSERT_TRUE(Same(HexXY_s{Step(target, 3).x, Step(target, 3).y}, southEast));
    ASSERT_TRUE(Same(HexXY_s{Step(target, 4).x, Step(target, 4).y}, east));
    w.Rail(kCentre.x, kCentre.y, 0);
    w.Rail(east.x, east.y, 1);
    w.Rail(kCentre.x, kCentre.y, 1);
    w.Rail(southEast.x, southEast.y, 0);
    ASSERT_EQ(FindRailPath(kCentre.x, kCentre.y, target.x, target.y, path.data(), 10), 2);
    EXPECT_EQ(Recorded(east), 9);
    EXPECT_EQ(Recorded(southEast), 9);
    EXPECT_TRUE(Same(path[0], target));
    EXPECT_TRUE(Same(path[1], southEast));
}

TEST_F(RouteTest, RailTraceTakesTheStartEvenOutsideThePlayArea) {
    // The line starts one column west of the play area: the trace reaches
    // the start through the rule that takes it as soon as it is met (no
    // other neighbour of the first step holds more budget inside the area).
    const Hex start{59, 70};
    ASSERT_FALSE(IsHexInPlayArea(start.x, start.y));
    const std::vector<Hex> line = Line(start, 0, 3);
    ASSERT_TRUE(IsHexInPlayArea(line[1].x, line[1].y));
    w.RailLine(start.x, start.y, line[3].x, line[3].y);
    ASSERT_EQ(FindRailPath(start.x, start.y, line[3].x, line[3].y, path.data(), 10), 3);
    EXPECT_TRUE(Same(path[2], line[1]));
    // The side route refuses an end outside the play area at once, leaving
    // the hex list as it was.
    EXPECT_EQ(FindSidePath(start.x, start.y, line[3].x, line[3].y, path.data(), 50), -1);
    EXPECT_EQ(gHexListCount, 3);
    EXPECT_EQ(FindSidePath(line[3].x, line[3].y, start.x, start.y, path.data(), 50), -1);
    EXPECT_EQ(gHexListCount, 3);
}

// ---- Side route ----------------------------------------------------------------------

struct RouteCostCase {
    const char* name;
    int dir;
    int budget;
    int expected;
    std::function<void(RouteTest&, Hex target)> setUp;
};

// Each case on a fresh front: its set-up around the target, then the cost
// of the one step into it.
template <size_t N> void ExpectStepCosts(RouteTest& test, RouteFn route, const RouteCostCase (&cases)[N]) {
    for (const RouteCostCase& c : cases) {
        test.SetUp();
        const Hex t = Step(test.kCentre, c.dir);
        if (c.setUp) c.setUp(test, t);
        EXPECT_EQ(test.StepCost(route, c.dir, c.budget), c.expected) << c.name;
    }
}

TEST_F(RouteTest, SideRouteStepCosts) {
    const auto axisUnits = [](int n) {
        return [n](RouteTest& t, Hex h) {
            for (int i = 0; i < n; ++i)
                t.Axis(h);
        };
    };
    const auto enemyNextTo = [](RouteTest&, Hex h) { Owner(Step(h, 0), 2); };
    const RouteCostCase cases[] = {
        {"clear", 0, 500, 1, nullptr},
        {"rough", 0, 500, 4, [](RouteTest& t, Hex h) { t.w.Terrain(h.x, h.y, kTerrainRough); }},
        {"swamp", 0, 500, 6, [](RouteTest& t, Hex h) { t.w.Terrain(h.x, h.y, kTerrainSwamp); }},
        {"mountains", 0, 500, 40, [](RouteTest& t, Hex h) { t.w.Terrain(h.x, h.y, kTerrainMountains); }},
        {"mountains joined by rail cost as rough", 0, 500, 4,
         [](RouteTest& t, Hex h) {
             t.w.Terrain(h.x, h.y, kTerrainMountains);
             t.w.Rail(70, 70, 0);
         }},
        {"mountains joined by Soviet rail only", 0, 500, 40,
         [](RouteTest& t, Hex h) {
             t.w.Terrain(h.x, h.y, kTerrainMountains);
             t.w.Rail(70, 70, 0);
             ClearAxisRailBit(Hex{70, 70}, 0);
             HexAt(h.x, h.y).railAxis = 0;
         }},
        // Priced while the list holds 2 entries (directions 0 and 1): no
        // crowding; from direction 3 on it holds 3 or more.
        {"crowded hex, short list", 2, 500, 1, axisUnits(3)},
        {"crowded hex, longer list", 3, 500, 10, axisUnits(3)},
        {"two units are no crowd", 3, 500, 1, axisUnits(2)},
        {"crowded hex, mode 333", 3, 333, 1, axisUnits(3)},
        {"crowded by the other side", 3, 500, 1,
         [](RouteTest& t, Hex h) {
             for (int i = 0; i < 3; ++i)
                 t.Soviet(h);
         }},
        {"mode 999 without enemies", 3, 999, 1, axisUnits(3)},
        {"mode 999, one enemy unit", 0, 999, 2, [](RouteTest& t, Hex h) { t.Soviet(h); }},
        {"mode 999, two enemy units", 0, 999, 3,
         [](RouteTest& t, Hex h) {
             t.Soviet(h);
             t.Soviet(h);
         }},
        {"mode 777 off the front", 0, 777, 2, nullptr},
        {"mode 777 at the front", 0, 777, 1, enemyNextTo},
        {"mode 9988 at the front outside the line", 0, 9988, 999, enemyNextTo},
        {"mode 9988 at the front on the line", 0, 9988, 1,
         [](RouteTest& t, Hex h) {
             Owner(Step(h, 0), 2);
             gFrontLineIndex[t.Index(h)] = 1;
         }},
        {"mode 9988 off the front", 0, 9988, 1, nullptr},
        {"mode 9988, hex not the side's", 0, 9988, 1,
         [](RouteTest&, Hex h) {
             Owner(Step(h, 0), 2);
             Owner(h, 0);
         }},
    };
    ExpectStepCosts(*this, &FindSidePath, cases);
}

TEST_F(RouteTest, SideRouteAroundDearGround) {
    // A corridor east of four Clear hexes and, beside it, a mountain short
    // cut: with 30 to spend the mountain (40) is out of reach.
    const std::vector<Hex> line = Line(kCentre, 0, 3);
    std::vector<Hex> land = line;
    const Hex pass = Step(kCentre, 1);
    land.push_back(pass);
    OnlyLand(land);
    w.Terrain(pass.x, pass.y, kTerrainMountains);
    const Hex end = line[3];
    EXPECT_EQ(FindSidePath(kCentre.x, kCentre.y, end.x, end.y, path.data(), 30), 3);
    EXPECT_EQ(gHexListCount, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(Same(path[i], pass));
    // With 3 it is reached with nothing left, but 3 written entries are the
    // trace limit; with 2 it is out of reach.
    EXPECT_EQ(FindSidePath(kCentre.x, kCentre.y, end.x, end.y, path.data(), 3), 0);
    EXPECT_EQ(FindSidePath(kCentre.x, kCentre.y, end.x, end.y, path.data(), 2), -1);
    EXPECT_EQ(FindSidePath(kCentre.x, kCentre.y, kCentre.x, kCentre.y, path.data(), 30), 0);
}

TEST_F(RouteTest, SideRouteLineModeShutsOwnFrontHexesOffTheLine) {
    // The only way from the centre runs east through M to T; the enemy holds
    // X, next to both. With 9988 to spend M (the side's, next to enemy
    // control, off the line) is shut, not merely dear; on the line it is open.
    const Hex m = Step(kCentre, 0), t = Step(m, 0), x = Step(m, 1);
    OnlyLand({kCentre, m, t, x});
    Owner(x, 2);
    gFrontLineIndex[Index(t)] = 1;
    EXPECT_EQ(FindSidePath(kCentre.x, kCentre.y, t.x, t.y, path.data(), 9988), -1);
    gFrontLineIndex[Index(m)] = 1;
    EXPECT_EQ(FindSidePath(kCentre.x, kCentre.y, t.x, t.y, path.data(), 9988), 2);
}

TEST_F(RouteTest, ClosedStepsStayShutUnderLargeBudgets) {
    // Land on both sides of one Water hex: neither the side route nor the
    // advance route crosses it, however much they have to spend.
    const Hex water = Step(kCentre, 0), beyond = Step(water, 0);
    OnlyLand({kCentre, beyond});
    for (const int budget : {9999, 30000}) {
        EXPECT_EQ(FindSidePath(kCentre.x, kCentre.y, beyond.x, beyond.y, path.data(), budget), -1) << budget;
        EXPECT_EQ(FindAiAdvancePath(kCentre.x, kCentre.y, beyond.x, beyond.y, path.data(), budget), -1)
            << budget;
    }
    // An impassable hexside shuts the advance route's step too.
    SetUp();
    const Hex east = Step(kCentre, 0);
    OnlyLand({kCentre, east});
    w.Impassable(kCentre.x, kCentre.y, 0);
    EXPECT_EQ(FindAiAdvancePath(kCentre.x, kCentre.y, east.x, east.y, path.data(), 9000), -1);
    // A prepared route hex costs 1 whatever it would have cost.
    gAiHexMarks[Index(east)] = kAiRouteMark;
    EXPECT_EQ(FindAiAdvancePath(kCentre.x, kCentre.y, east.x, east.y, path.data(), 9000), 1);
}

// ---- Advance route ---------------------------------------------------------------------

TEST_F(RouteTest, AdvanceRouteStepCosts) {
    const auto enemyHq = [](RouteTest& t, Hex h) {
        const Hex e = Step(h, 0);
        t.w.Control(e.x, e.y, 2);
        t.Hq(e, 12);
    };
    const auto terrain = [](int code) {
        return [code](RouteTest& t, Hex h) { t.w.Terrain(h.x, h.y, code); };
    };
    const auto notOwned = [](RouteTest& t, Hex h) { t.w.Control(h.x, h.y, 0); };
    const RouteCostCase cases[] = {
        {"clear", 0, 500, 1, nullptr},
        {"rough", 0, 500, 4, terrain(kTerrainRough)},
        {"mountains joined by rail", 0, 500, 4,
         [](RouteTest& t, Hex h) {
             t.w.Terrain(h.x, h.y, kTerrainMountains);
             t.w.Rail(70, 70, 0);
         }},
        {"minor river", 0, 500, 3, [](RouteTest& t, Hex) { t.w.River(70, 70, 0, false); }},
        {"major river", 0, 500, 5, [](RouteTest& t, Hex) { t.w.River(70, 70, 0, true); }},
        {"rough next to an enemy hex left empty of combat units", 0, 500, 1,
         [=](RouteTest& t, Hex h) {
             t.w.Terrain(h.x, h.y, kTerrainRough);
             enemyHq(t, h);
         }},
        {"empty enemy hex, but another holds combat units", 0, 500, 4,
         [=](RouteTest& t, Hex h) {
             t.w.Terrain(h.x, h.y, kTerrainRough);
             enemyHq(t, h);
             t.Soviet(Step(h, 1));
         }},
        {"empty enemy hex skips the own-hex surcharge", 0, 9500, 1, enemyHq},
        {"own hex above 9000", 0, 9500, 51, nullptr},
        {"own hex at 9000", 0, 9000, 1, nullptr},
        {"not own, next to enemy control, above 9000", 0, 9500, 31,
         [](RouteTest& t, Hex h) {
             t.w.Control(h.x, h.y, 0);
             Owner(Step(h, 0), 2);
         }},
        {"not own, next to enemy control, at 9000", 0, 9000, 1,
         [](RouteTest& t, Hex h) {
             t.w.Control(h.x, h.y, 0);
             Owner(Step(h, 0), 2);
         }},
        {"not own, off the front, above 9000", 0, 9500, 1, notOwned},
        {"three own combat units", 0, 500, 4,
         [](RouteTest& t, Hex h) {
             for (int i = 0; i < 3; ++i)
                 t.Axis(h);
         }},
        {"two own combat units", 0, 500, 1,
         [](RouteTest& t, Hex h) {
             t.Axis(h);
             t.Axis(h);
         }},
        {"mode 9999 adds the enemy's strength", 0, 9999, 2, [](RouteTest& t, Hex h) { t.Soviet(h); }},
        {"mode 9999 on an own hex", 0, 9999, 51, nullptr},
        {"prepared route on mountains", 0, 500, 1,
         [](RouteTest& t, Hex h) {
             t.w.Terrain(h.x, h.y, kTerrainMountains);
             gAiHexMarks[t.Index(h)] = kAiRouteMark;
         }},
        {"prepared route whatever was added", 0, 9999, 1,
         [](RouteTest& t, Hex h) {
             for (int i = 0; i < 3; ++i)
                 t.Axis(h);
             gAiHexMarks[t.Index(h)] = kAiRouteMark;
         }},
        {"another mark", 0, 500, 40,
         [](RouteTest& t, Hex h) {
             t.w.Terrain(h.x, h.y, kTerrainMountains);
             gAiHexMarks[t.Index(h)] = 6;
         }},
    };
    ExpectStepCosts(*this, &FindAiAdvancePath, cases);
}

TEST_F(RouteTest, AdvanceRouteTraceLimitIsTheBudgetLessFive) {
    // Three Clear steps along a corridor (every other hex Water, out of
    // reach of these budgets). The cleared grid needs budget left above 0.
    const std::vector<Hex> line = Line(kCentre, 0, 3);
    OnlyLand(line);
    const Hex end = line[3];
    const struct { int budget, expected; } cases[] = {{3, -1}, {4, 0}, {8, 0}, {9, 3}, {500, 3}};
    for (const auto& c : cases) {
        EXPECT_EQ(FindAiAdvancePath(kCentre.x, kCentre.y, end.x, end.y, path.data(), c.budget), c.expected)
            << "budget " << c.budget;
    }
    ASSERT_EQ(FindAiAdvancePath(kCentre.x, kCentre.y, end.x, end.y, path.data(), 9), 3);
    EXPECT_TRUE(Same(path[0], end));
    EXPECT_TRUE(Same(path[2], line[1]));
    EXPECT_EQ(gHexListCount, 3);
}

// ---- Front route ------------------------------------------------------------------------

class FrontRouteTest : public RouteTest {
  public:
    void SetUp() override {
        RouteTest::SetUp();
        w.PlayArea(40, 60, 100, 80);
        w.ControlRect(40, 60, 100, 80, 1);
    }
};

TEST_F(FrontRouteTest, StepCosts) {
    // The target is the centre's east neighbour; a Soviet unit stands d hexes
    // further east (or none).
    struct FrontCase {
        const char* name;
        int enemyAt; // hexes east of the target; 0 none
        int expected;
        std::function<void(RouteTest&, Hex)> setUp;
    };
    const auto terrain = [](int code) {
        return [code](RouteTest& t, Hex h) { t.w.Terrain(h.x, h.y, code); };
    };
    const FrontCase cases[] = {
        {"clear: 11 less cover 1", 8, 10, nullptr},
        {"rough: cover 4", 8, 7, terrain(kTerrainRough)},
        {"not the side's", 8, 999, [](RouteTest&, Hex h) { Owner(h, 2); }},
        {"12 from the enemy", 12, 10, nullptr},
        {"13 from the enemy", 13, 999, nullptr},
        {"no enemy at all", 0, 999, nullptr},
        {"minor river ahead, enemy at 3", 3, 5, [](RouteTest& t, Hex h) { t.w.River(h.x, h.y, 0, false); }},
        {"minor river on a flank, enemy at 3", 3, 6,
         [](RouteTest& t, Hex h) { t.w.River(h.x, h.y, 1, false); }},
        {"minor river behind counts nothing", 3, 10,
         [](RouteTest& t, Hex h) { t.w.River(h.x, h.y, 3, false); }},
        {"river, enemy at 6", 6, 10, [](RouteTest& t, Hex h) { t.w.River(h.x, h.y, 0, false); }},
        {"major rivers all round, enemy at 1: at least 1", 1, 1,
         [](RouteTest& t, Hex h) {
             for (int d : {0, 1, 5})
                 t.w.River(h.x, h.y, d, true);
         }},
        // Not the side's: the river bonus does not open it, even with the
        // budget the line is re-pathed with.
        {"not the side's, river ahead, enemy at 3", 3, 999,
         [](RouteTest& t, Hex h) {
             Owner(h, 2);
             t.w.River(h.x, h.y, 0, true);
         }},
        {"water near the enemy", 5, 1,
         [](RouteTest& t, Hex h) {
             t.w.Terrain(h.x, h.y, kTerrainWater);
             Owner(h, 0);
         }},
        {"water at 6 from the enemy", 6, 999,
         [](RouteTest& t, Hex h) {
             t.w.Terrain(h.x, h.y, kTerrainWater);
             Owner(h, 0);
         }},
    };
    for (const FrontCase& c : cases) {
        SetUp();
        const Hex t = Step(kCentre, 0);
        if (c.enemyAt > 0) Soviet(Walk(t, 0, c.enemyAt));
        if (c.setUp) c.setUp(*this, t);
        EXPECT_EQ(StepCost(&FindPathByFrontValue, 0, 5000), c.expected) << c.name;
        EXPECT_EQ(StepCost(&FindPathByFrontValue, 0, 7999) == kMoveCostClosed, c.expected == kMoveCostClosed)
            << c.name << " with 7999";
    }
}

TEST_F(FrontRouteTest, KeepsToOwnHexesNearTheEnemyAndLeavesTheHexList) {
    Soviet(Walk(kCentre, 3, 8));
    const Hex end = Walk(kCentre, 0, 3);
    gHexListCount = 5;
    ASSERT_EQ(FindPathByFrontValue(kCentre.x, kCentre.y, end.x, end.y, path.data(), 500), 3);
    EXPECT_TRUE(Same(path[0], end));
    EXPECT_EQ(gHexListCount, 5);
    // The target hex the enemy's: unreachable.
    Owner(end, 2);
    EXPECT_EQ(FindPathByFrontValue(kCentre.x, kCentre.y, end.x, end.y, path.data(), 500), -1);
    Owner(end, 1);
    // Every way round the enemy's hex 13 hexes off is shut.
    const Hex far = Walk(kCentre, 0, 5); // 13 from the Soviet unit
    EXPECT_EQ(FindPathByFrontValue(kCentre.x, kCentre.y, far.x, far.y, path.data(), 900), -1);
    // Both stay shut with the budget the front line is re-pathed with.
    EXPECT_EQ(FindPathByFrontValue(kCentre.x, kCentre.y, far.x, far.y, path.data(), 7999), -1);
    Owner(end, 2);
    EXPECT_EQ(FindPathByFrontValue(kCentre.x, kCentre.y, end.x, end.y, path.data(), 7999), -1);
}

// ---- Open-list limits ----------------------------------------------------------------
//
// Over land of one cost the list holds little more than the ring being
// expanded, so the rail route's 1000 entries are out of reach of a map of
// 184 x 140 hexes. Dear hexes scattered over the map stay on the list for as
// long as it takes to spend what they cost: over the whole map the lists
// fill before the far corner is reached, and the route ends with 0.

class RouteLimitTest : public RouteTest {
  public:
    void WideArea() {
        w.PlayArea(1, 0, 183, 139);
        w.ControlRect(1, 0, 183, 139, 1);
    }
    // Two rows in three but every eighth hex are dear; the cheap rows stay
    // joined through the hexes left in the others.
    static bool Cheap(Hex h) { return h.y % 3 == 0 || h.x % 8 == 0; }
    template <class Dear> static void Scatter(int x0, int y0, int x1, int y1, Dear dear) {
        for (int x = x0; x <= x1; ++x)
            for (int y = y0; y <= y1; ++y)
                if (!Cheap(Hex{x, y})) dear(Hex{x, y});
    }
    static void Mountains(Hex h) { HexAt(h.x, h.y).terrain = kTerrainMountains; }
    // Soviet units every 5 hexes keep every hex within 5 of the enemy.
    void Enemies(int x0, int y0, int x1, int y1) {
        for (int x = x0; x <= x1; x += 5)
            for (int y = y0; y <= y1; y += 5)
                Soviet(Hex{x, y});
    }
    int Route(RouteFn route, Hex to, int budget) {
        return route(kCentre.x, kCentre.y, to.x, to.y, path.data(), budget);
    }
    const Hex near{74, 75}, far{180, 135};
};

TEST_F(RouteLimitTest, SideRouteEndsWithZeroWhenItsListFills) {
    // Mountains: 40 each.
    ASSERT_TRUE(Cheap(near) && Cheap(far));
    Scatter(60, 60, 80, 80, Mountains);
    EXPECT_GT(Route(&FindSidePath, near, 5000), 0);
    WideArea();
    Scatter(1, 0, 183, 139, Mountains);
    EXPECT_EQ(Route(&FindSidePath, far, 5000), 0);
}

TEST_F(RouteLimitTest, AdvanceRouteEndsWithZeroWhenItsListFills) {
    // Above 9000 the hexes held since the start of the turn cost 50 more:
    // only the dear ones are.
    const auto dear = [](Hex h) {
        Mountains(h);
        StartOwner(h, 1);
    };
    const auto cheapNotHeld = [](int x0, int y0, int x1, int y1) {
        for (int x = x0; x <= x1; ++x)
            for (int y = y0; y <= y1; ++y)
                if (Cheap(Hex{x, y})) StartOwner(Hex{x, y}, 0);
    };
    Scatter(60, 60, 80, 80, dear);
    cheapNotHeld(60, 60, 80, 80);
    EXPECT_GT(Route(&FindAiAdvancePath, near, 9500), 0);
    WideArea();
    Scatter(1, 0, 183, 139, dear);
    cheapNotHeld(1, 0, 183, 139);
    EXPECT_EQ(Route(&FindAiAdvancePath, far, 9500), 0);
}

TEST_F(RouteLimitTest, FrontRouteKeepsOutOfTheEnemysRiverHexes) {
    // The enemy's hexes stay shut to the front route even where a river
    // facing the enemy nearby would take its bonus off the closing cost:
    // across the whole map the route weaves through the side's own hexes.
    const auto dear = [this](Hex h) {
        Owner(h, 2);
        w.River(h.x, h.y, 0, false);
    };
    WideArea();
    Scatter(1, 0, 183, 139, dear);
    Enemies(2, 2, 183, 139);
    for (Hex to : {near, far}) {
        const int n = Route(&FindPathByFrontValue, to, 7990);
        ASSERT_GT(n, 0);
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(HexControlAt(path[i].x, path[i].y).owner, 1) << path[i].x << ", " << path[i].y;
    }
}

} // namespace
