// The computer opponent's own routes and rail walks on the movement test
// front: the enemy-presence step costs read from the budget left at a
// neighbouring target, the rail route over either side's rail, and the
// walks down the supply and rail grids.
#include "ai/orders/ai_routes.h"

#include <functional>
#include <vector>

#include "ground/routes/hex_searches.h"
#include "state/queries/crossings.h"
#include "tests/ground/routes/route_world.h"

namespace {

class AiRouteTest : public RouteWorld {
  public:
    std::vector<HexXY_s> path = std::vector<HexXY_s>(kWorkGridCells);

    // The cost of the one-step route into the neighbour in direction 0.
    int StepCost(int budget) {
        const Hex t = Step(kCentre, 0);
        const int n = FindAiRoute(kCentre.x, kCentre.y, t.x, t.y, path.data(), budget, 100);
        if (n == -1) return kMoveCostClosed;
        EXPECT_EQ(n, 1);
        return budget - Recorded(t);
    }
    int SovietUnit(Hex h, int defence) {
        const int id = w.AddUnit({.name = "3rd", .nat = 12, .x = h.x, .y = h.y, .obType = sovietFoot});
        w.LinkUnitsIntoHexes();
        gAiUnitValues[id].defence = defence;
        return id;
    }
    static void Supply(Hex h, int v) { gSupplyGrid[Index(h)] = v; }
    static void RailValue(Hex h, int v) { gRailGrid[Index(h)] = v; }
};

TEST_F(AiRouteTest, SameHexAndOutsideThePlayArea) {
    path[0] = {-7, -7};
    EXPECT_EQ(FindAiRoute(kCentre.x, kCentre.y, kCentre.x, kCentre.y, path.data(), 500, 100), 0);
    EXPECT_EQ(path[0].x, -7);
    EXPECT_EQ(FindAiRoute(kCentre.x, kCentre.y, 59, 70, path.data(), 500, 100), -1);
    EXPECT_EQ(FindAiRoute(59, 70, kCentre.x, kCentre.y, path.data(), 500, 100), -1);
    const Hex end = Walk(kCentre, 0, 4);
    ASSERT_EQ(FindAiRoute(kCentre.x, kCentre.y, end.x, end.y, path.data(), 500, 100), 4);
    EXPECT_TRUE(Same(path[0], end));
    EXPECT_EQ(gHexListCount, 4);
}

// The Soviets hold the whole area, the start hex too, so that the enemy's
// control is next to a hex only where a case puts it.
TEST_F(AiRouteTest, EnemyPresenceCosts) {
    // Mountains make the division by 4, 3 and 2 show.
    const int c = GetTerrainMoveCost(kTerrainMountains, 1, 0);
    ASSERT_GT(c, 8);
    ASSERT_LT(c, kMoveCostClosed);
    const Hex t = Step(kCentre, 0);
    const Hex beyond = Step(t, 0);
    struct Case {
        const char* name;
        int expected, plain; // the cost in mode 5000 and in mode 999
        std::function<void(AiRouteTest&)> setUp;
    };
    const Case cases[] = {
        {"empty, nobody near", c / 3 + 1, c, nullptr},
        {"empty, enemy next to it", c / 2 + 2, c, [&](AiRouteTest& f) { f.SovietUnit(beyond, 50); }},
        {"one weak unit", c + 2, c, [&](AiRouteTest& f) { f.SovietUnit(t, 99); }},
        {"one strong unit", c + 1 + 5, c, [&](AiRouteTest& f) { f.SovietUnit(t, 100); }},
        {"two units", c + 2 + 5, c,
         [&](AiRouteTest& f) {
             f.SovietUnit(t, 10);
             f.SovietUnit(t, 10);
         }},
        {"one weak unit, our control next to it", c + 4, c,
         [&](AiRouteTest& f) {
             f.SovietUnit(t, 99);
             Owner(beyond, 1);
         }},
        {"two units, our control next to it", c + 2 + 6, c,
         [&](AiRouteTest& f) {
             f.SovietUnit(t, 10);
             f.SovietUnit(t, 10);
             Owner(beyond, 1);
         }},
        {"an enemy hex held by an HQ alone next to it", c / 4, c,
         [&](AiRouteTest& f) {
             f.w.AddUnit(
                 {.name = "HQ", .nat = 12, .x = beyond.x, .y = beyond.y, .obType = f.hqType, .hq = 3});
             f.w.LinkUnitsIntoHexes();
         }},
        {"our own hex", c, c, [&](AiRouteTest&) { Owner(t, 1); }},
        {"route mark beats two units", 1, 1,
         [&](AiRouteTest& f) {
             f.SovietUnit(t, 10);
             f.SovietUnit(t, 10);
             gAiHexMarks[Index(t)] = kAiRouteMark;
         }},
        {"water stays shut", kMoveCostClosed, kMoveCostClosed,
         [&](AiRouteTest& f) { f.w.Terrain(t.x, t.y, kTerrainWater); }},
    };
    for (const Case& k : cases)
        for (int budget : {5000, 999}) {
            SetUp();
            w.ControlRect(60, 60, 80, 80, 2);
            w.Terrain(t.x, t.y, kTerrainMountains);
            if (k.setUp) k.setUp(*this);
            EXPECT_EQ(StepCost(budget), budget == 999 ? k.plain : k.expected)
                << k.name << " budget " << budget;
        }
}

TEST_F(AiRouteTest, TraceLimitAndBufferCapacity) {
    const Hex end = Walk(kCentre, 0, 6);
    ASSERT_EQ(GetTerrainMoveCost(kTerrainClear, 1, 0), 1);
    // Six steps of 1 need a budget of 7 (a hex is reached with something
    // left); the trace limit budget - 5 must exceed six entries.
    const struct { int budget, expected; } budgets[] = {{6, -1}, {7, 0}, {11, 0}, {12, 6}};
    for (const auto& b : budgets)
        EXPECT_EQ(FindAiRoute(kCentre.x, kCentre.y, end.x, end.y, path.data(), b.budget, 100), b.expected)
            << b.budget;
    struct Case {
        int capacity, expected;
    } cases[] = {{5, 0}, {6, 6}, {7, 6}};
    for (const Case& k : cases) {
        std::vector<HexXY_s> small(size_t(k.capacity) + 1, HexXY_s{-9, -9});
        EXPECT_EQ(FindAiRoute(kCentre.x, kCentre.y, end.x, end.y, small.data(), 9999, k.capacity), k.expected)
            << k.capacity;
        EXPECT_EQ(small[size_t(k.capacity)].x, -9) << "written past the buffer, capacity " << k.capacity;
    }
}

TEST_F(AiRouteTest, RailRouteUsesEitherSidesRailButNoCutHex) {
    const Hex a = kCentre, b = Walk(kCentre, 0, 4);
    w.RailLine(a.x, a.y, b.x, b.y);
    // Only the Soviet masks carry the line; the Axis is to move.
    w.ControlRect(60, 60, 80, 80, 2);
    w.RailMasksByOwner();
    w.ControlRect(60, 60, 80, 80, 1);
    ASSERT_EQ(HexAt(a.x, a.y).railAxis, 0);
    ASSERT_EQ(FindRailRoute(a.x, a.y, b.x, b.y, path.data(), 10, 100), 4);
    EXPECT_TRUE(Same(path[0], b));
    EXPECT_TRUE(Same(path[3], Step(a, 0)));
    EXPECT_EQ(FindRailRoute(a.x, a.y, a.x, a.y, path.data(), 10, 100), 0);
    // Limits: maxLen 4 does not reach four hexes away, 5 does; a buffer of 3.
    EXPECT_EQ(FindRailRoute(a.x, a.y, b.x, b.y, path.data(), 4, 100), -1);
    EXPECT_EQ(FindRailRoute(a.x, a.y, b.x, b.y, path.data(), 5, 100), 4);
    EXPECT_EQ(FindRailRoute(a.x, a.y, b.x, b.y, path.data(), 10, 3), 0);
    // Damaged rail is used unless cut (exactly 1).
    const Hex mid = Walk(a, 0, 2);
    w.RailDamage(mid.x, mid.y, 50);
    EXPECT_EQ(FindRailRoute(a.x, a.y, b.x, b.y, path.data(), 10, 100), 4);
    w.RailDamage(mid.x, mid.y, 1);
    EXPECT_EQ(FindRailRoute(a.x, a.y, b.x, b.y, path.data(), 10, 100), -1);
    // A way round the cut hex is taken; the route never lists it.
    const std::vector<Hex> round{Step(Step(a, 0), 1), Step(mid, 1), Walk(Step(a, 0), 0, 2)};
    w.RailLine(Step(a, 0).x, Step(a, 0).y, round[0].x, round[0].y);
    w.RailLine(round[0].x, round[0].y, round[1].x, round[1].y);
    w.RailLine(round[1].x, round[1].y, round[2].x, round[2].y);
    const int n = FindRailRoute(a.x, a.y, b.x, b.y, path.data(), 20, 100);
    ASSERT_GT(n, 4);
    for (int i = 0; i < n; ++i)
        EXPECT_FALSE(Same(path[i], mid));
}

TEST_F(AiRouteTest, WalkToRailFollowsTheGridsDown) {
    // Supply falls eastward; the rail starts three hexes east.
    for (int x = 60; x <= 80; ++x)
        for (int y = 60; y <= 80; ++y)
            Supply({x, y}, 200 - x);
    const Hex rail = Walk(kCentre, 0, 3);
    w.Rail(rail.x, rail.y, 0);
    EXPECT_EQ(WalkToRailHex(kCentre.x, kCentre.y, 1), PackHex(rail.x, rail.y));
    // Starting on the rail answers the start; a cut rail hex answers none.
    EXPECT_EQ(WalkToRailHex(rail.x, rail.y, 1), PackHex(rail.x, rail.y));
    w.RailDamage(rail.x, rail.y, 1);
    EXPECT_EQ(WalkToRailHex(kCentre.x, kCentre.y, 1), 0u);
    // Only the Soviets' rail: none for the Axis.
    w.RailDamage(rail.x, rail.y, 0);
    HexAt(rail.x, rail.y).railAxis = 0;
    HexAt(Step(rail, 0).x, Step(rail, 0).y).railAxis = 0;
    EXPECT_EQ(WalkToRailHex(kCentre.x, kCentre.y, 1), 0u);
    // Unsupplied hexes are not walked.
    HexAt(rail.x, rail.y).railAxis = 1;
    HexAt(Step(rail, 0).x, Step(rail, 0).y).railAxis = 8;
    Supply(Step(kCentre, 0), 0);
    Supply(Step(kCentre, 1), 0);
    Supply(Step(kCentre, 5), 0);
    const uint64_t found = WalkToRailHex(kCentre.x, kCentre.y, 1);
    EXPECT_NE(found, PackHex(Step(kCentre, 0).x, Step(kCentre, 0).y));
}

TEST_F(AiRouteTest, RailNetOfAUnit) {
    const Hex h = kCentre;
    const int unit = Foot(h);
    const Hex n = Step(h, 0);
    w.Rail(h.x, h.y, 0);
    struct Case {
        const char* name;
        int supplyHere, damageHere, supplyNext;
        bool expected;
    } cases[] = {
        {"near the source, next hex beyond 1000", 100, 0, 1001, true},
        {"near the source, next hex at 1000", 100, 0, 1000, false},
        {"far from the source, next hex supplied", 600, 0, 1, true},
        {"damaged here: any supplied neighbour", 100, 30, 1, true},
        {"cut here", 100, 1, 2000, false},
        {"too far from the source", 2000, 0, 2000, false},
    };
    for (const Case& k : cases) {
        Supply(h, k.supplyHere);
        w.RailDamage(h.x, h.y, k.damageHere);
        Supply(n, k.supplyNext);
        EXPECT_EQ(IsUnitOnRailNet(unit), k.expected) << k.name;
    }
    Supply(h, 600);
    w.RailDamage(h.x, h.y, 0);
    Supply(n, 5);
    w.RailDamage(n.x, n.y, 1);
    EXPECT_FALSE(IsUnitOnRailNet(unit)) << "cut neighbour";
    w.RailDamage(n.x, n.y, 0);
    Owner(n, 2);
    EXPECT_FALSE(IsUnitOnRailNet(unit)) << "the enemy's neighbour";
}

TEST_F(AiRouteTest, RearRailHexDescendsTheSupplyGrid) {
    for (int x = 60; x <= 80; ++x)
        for (int y = 60; y <= 80; ++y) {
            Supply({x, y}, 3000 - 10 * x);
            RailValue({x, y}, 5000);
        }
    const Hex rail = Walk(kCentre, 0, 4);
    w.Rail(rail.x, rail.y, 0);
    RailValue(rail, 40);
    EXPECT_EQ(FindRearRailHex(kCentre.x, kCentre.y, 1), PackHex(rail.x, rail.y));
    // The rail-net hex reached carries no Axis rail: the search starts once
    // more two columns to the rear and answers its placement hex when that
    // fails too.
    HexAt(rail.x, rail.y).railAxis = 0;
    const uint64_t r = FindRearRailHex(kCentre.x, kCentre.y, 1);
    ASSERT_NE(r, 0u);
    EXPECT_LE(PackedHexX(r), rail.x - 1);
}

} // namespace
