// Placement searches around a hex: the free friendly hex, the arrival
// location and the adjusted arrival hex, on the Axis-held test front.
#include <functional>

#include "ground/routes/hex_searches.h"
#include "tests/ground/routes/route_world.h"

namespace {

// Runs three placement searches against small set-ups of stacks, terrain, owners and supply, and
// compares the hex or location each one answers. The searches are tested through tables of cases,
// where every loop pass first resets the front with SetUp, then applies the case's own changes,
// then calls the search. The changes are lambdas that receive the fixture, because they must run
// after that reset and not when the table is built. Most cases differ from a plain front by one
// condition, so a changed answer points to the rule behind it.
class HexSearchTest : public RouteWorld {
  public:
    void Units(Hex h, int n) {
        for (int i = 0; i < n; ++i)
            Axis(h);
    }
    // Searches for side 1 and unpacks the 64-bit answer, so that cases can compare plain
    // coordinates.
    Hex FreeHex(int maxUnits, Hex from) {
        const uint64_t r = FindNearestFreeFriendlyHex({from.x, from.y, 1, maxUnits});
        return Hex{PackedHexX(r), PackedHexY(r)};
    }
};

// x fills the low 32 bits and y the high 32, so (71, 68) packs to 71 + 68 * 2^32.
TEST(PackedHex, XLowYHigh) {
    EXPECT_EQ(PackHex(71, 68), uint64_t(71) | (uint64_t(68) << 32));
    EXPECT_EQ(PackedHexX(PackHex(183, 139)), 183);
    EXPECT_EQ(PackedHexY(PackHex(183, 139)), 139);
}

TEST_F(HexSearchTest, FreeFriendlyHex) {
    const Hex c = kCentre;
    struct Case {
        const char* name;
        int maxUnits;
        std::function<void(HexSearchTest&)> setUp;
        std::function<Hex()> expected;
    };
    const auto fillRing = [c](HexSearchTest& t, int n) {
        for (int d = 0; d < 6; ++d)
            t.Units(Step(c, d), n);
    };
    const Case cases[] = {
        {"an empty start is kept", 3, [](HexSearchTest&) {}, [c] { return c; }},
        {"a neighbour with fewer units wins over a free start", 3, [c](HexSearchTest& t) { t.Units(c, 1); },
         [c] { return Step(c, 0); }},
        {"a free start stays when no neighbour holds fewer", 3,
         [=](HexSearchTest& t) {
             // The start and all its neighbours hold 1 unit; a move needs strictly fewer, so the
             // start stays.
             t.Units(c, 1);
             fillRing(t, 1);
         },
         [c] { return c; }},
        {"the fewest units, the first of equal ones", 3,
         [c](HexSearchTest& t) {
             t.Units(c, 3);
             // Directions 1 and 3 tie at one unit and the lower wins; direction 0 comes earlier
             // but loses with its 2.
             const int counts[6] = {2, 1, 2, 1, 2, 2};
             for (int d = 0; d < 6; ++d)
                 t.Units(Step(c, d), counts[d]);
         },
         [c] { return Step(c, 1); }},
        {"one unit beats two, whatever the direction", 3,
         [=](HexSearchTest& t) {
             t.Units(c, 3);
             for (int d = 0; d < 6; ++d)
                 t.Units(Step(c, d), d == 4 ? 1 : 2);
         },
         [c] { return Step(c, 4); }},
        // Every neighbour full: the second pass looks around the last
        // neighbour that qualified (north-east, 5); of its neighbours the
        // east one (0) is the first empty one (1 and 2 are the centre's
        // full east neighbour and the centre).
        {"second pass around the last neighbour", 3,
         [=](HexSearchTest& t) {
             t.Units(c, 3);
             fillRing(t, 3);
         },
         [c] { return Step(Step(c, 5), 0); }},
        {"nothing qualifies: the start itself", 3,
         [=](HexSearchTest& t) {
             t.Units(c, 3);
             // With all six neighbours Water none qualifies, so there is no neighbour to centre a
             // second pass on, and the start is answered although it is full.
             for (int d = 0; d < 6; ++d) {
                 const Hex n = Step(c, d);
                 t.w.Terrain(n.x, n.y, kTerrainWater);
             }
         },
         [c] { return c; }},
        {"Water is not tested for the start", 3,
         [c](HexSearchTest& t) { t.w.Terrain(c.x, c.y, kTerrainWater); }, [c] { return c; }},
        {"a Water neighbour is not taken", 3,
         [c](HexSearchTest& t) {
             // Filling the start forces the choice onto the neighbours; left empty it would be
             // kept, as in the first case, and the rule under test would not show. The next two
             // cases do the same.
             t.Units(c, 3);
             t.w.Terrain(Step(c, 0).x, Step(c, 0).y, kTerrainWater);
         },
         [c] { return Step(c, 1); }},
        {"a neighbour next to enemy control is not taken", 3,
         [c](HexSearchTest& t) {
             t.Units(c, 3);
             // The hex two steps east touches the east neighbour but not the south-east one, so
             // direction 1 still qualifies.
             Owner(Step(Step(c, 0), 0), 2);
         },
         [c] { return Step(c, 1); }},
        {"a neighbour of the other side is not taken", 3,
         [c](HexSearchTest& t) {
             t.Units(c, 3);
             // Owner 0 and not 2: an enemy hex here would also border direction 1 and rule it out
             // through the enemy control rule.
             Owner(Step(c, 0), 0);
         },
         [c] { return Step(c, 1); }},
        {"a start next to enemy control is not kept", 3, [c](HexSearchTest&) { Owner(Step(c, 3), 2); },
         [c] { return Step(c, 0); }},
        // maxUnits 0: free means fewer than 2 units and no combat unit.
        {"max 0: an empty neighbour", 0,
         [c](HexSearchTest& t) {
             // The start is empty, yet with max 0 it is not kept. The combat unit rules out
             // direction 0, and the HQ's single unit loses direction 1 to the empty direction 2.
             t.Axis(Step(c, 0));
             t.Hq(Step(c, 1));
         },
         [c] { return Step(c, 2); }},
        // The HQ's hex east of the north-east neighbour is free, but with 1
        // unit it is not at most maxUnits 0: the start itself is answered.
        {"max 0: a hex with one HQ is found but not answered", 0,
         [=](HexSearchTest& t) {
             for (int d = 0; d < 6; ++d)
                 t.Axis(Step(c, d));
             const Hex hq = Step(Step(c, 5), 0);
             t.Hq(hq);
             // Of the north-east neighbour's six neighbours, the centre and two ring hexes lie
             // within 1 of the centre and are skipped. One more is the HQ's, and the last two get
             // a combat unit, so the HQ's hex is the only free one outside the ring.
             for (int d = 0; d < 6; ++d) {
                 const Hex n = Step(Step(c, 5), d);
                 if (HexDistance(n.x, n.y, c.x, c.y) > 1 && !(n.x == hq.x && n.y == hq.y)) t.Axis(n);
             }
         },
         [c] { return c; }},
    };
    for (const Case& k : cases) {
        // The reset must come first, or the stacks and owners of the previous case would carry
        // over.
        SetUp();
        k.setUp(*this);
        const Hex got = FreeHex(k.maxUnits, c);
        const Hex want = k.expected();
        EXPECT_TRUE(got.x == want.x && got.y == want.y)
            << k.name << ": got " << got.x << "," << got.y << " want " << want.x << "," << want.y;
    }
}

// Most cases spoil one condition of A, the better location: the answer B shows that the condition
// disqualifies, and the answer A that it does not.
TEST_F(HexSearchTest, ArrivalLocation) {
    // From (70, 70): A four hexes east scores 4 + 0; B three hexes south
    // scores 3 + 3.
    const Hex a = Walk(kCentre, 0, 4), b{70, 73};
    ASSERT_EQ(HexDistance(70, 70, b.x, b.y), 3);
    struct Case {
        const char* name;
        // 0 accepts both locations; 2 leaves only B, which is added with nation 2.
        int nation;
        std::function<void(HexSearchTest&, int la, int lb)> setUp;
        int expected; // 1 A, 2 B, 0 none
    };
    const Case cases[] = {
        {"the lowest score", 0, nullptr, 1},
        {"not linked to the supply net", 0, [](HexSearchTest& t, int la, int) { t.w.CityLinked(la, false); },
         2},
        {"a unit in its hex", 0, [a](HexSearchTest& t, int, int) { t.Axis(a); }, 2},
        {"a unit next to it", 0, [a](HexSearchTest& t, int, int) { t.Axis(Step(a, 2)); }, 2},
        {"a unit on Water next to it", 0,
         [a](HexSearchTest& t, int, int) {
             // The same neighbour as in the case before, so the Water under the unit is all that
             // changes the answer.
             const Hex n = Step(a, 2);
             t.w.Terrain(n.x, n.y, kTerrainWater);
             t.Axis(n);
         },
         1},
        {"the enemy 5 hexes away", 0, [a](HexSearchTest& t, int, int) { t.Soviet(Walk(a, 5, 5)); }, 2},
        {"the enemy 6 hexes away", 0, [a](HexSearchTest& t, int, int) { t.Soviet(Walk(a, 5, 6)); }, 1},
        {"another side's location", 0, [](HexSearchTest&, int la, int) { gCities.city[la].player = 2; }, 2},
        {"another nation's location", 2, nullptr, 2},
        {"nothing qualifies", 0,
         [](HexSearchTest& t, int la, int lb) {
             t.w.CityLinked(la, false);
             t.w.CityLinked(lb, false);
         },
         0},
        {"a tie goes to the first location", 0,
         [](HexSearchTest& t, int, int) {
             // Four hexes west of the start it scores 4, as A does, and being added after A it
             // loses the tie.
             const int tie = t.w.AddCity("Tie", 66, 70, 1, 1);
             t.w.CityLinked(tie, true);
         },
         1},
    };
    for (const Case& k : cases) {
        SetUp();
        const int la = w.AddCity("A", a.x, a.y, 1, 1);
        const int lb = w.AddCity("B", b.x, b.y, 1, 2);
        w.CityLinked(la, true);
        w.CityLinked(lb, true);
        // Runs after both links are made, so that a case can cut them again.
        if (k.setUp) k.setUp(*this, la, lb);
        const int want = k.expected == 1 ? la : k.expected == 2 ? lb : 0;
        EXPECT_EQ(FindArrivalLocation(70, 70, 1, k.nation), want) << k.name;
    }
}

// The hex moves to the neighbour with the fewest units, at most 2, and equal counts go to the
// lowest direction. The coordinates are changed through the pointers, and the result tells whether
// they were.
TEST_F(HexSearchTest, AdjustArrivalHex) {
    const Hex c = kCentre;
    struct Case {
        const char* name;
        std::function<void(HexSearchTest&)> setUp;
        int expectedDir; // -1: not moved
    };
    const Case cases[] = {
        {"every neighbour empty", nullptr, 0},
        {"an empty neighbour beats one unit in a lower direction",
         [c](HexSearchTest& t) {
             for (int d = 0; d < 6; ++d)
                 if (d != 3) t.Units(Step(c, d), 1);
         },
         3},
        {"one unit beats two",
         [c](HexSearchTest& t) {
             for (int d = 0; d < 6; ++d)
                 t.Units(Step(c, d), d == 4 ? 1 : 2);
         },
         4},
        {"two units, the first direction",
         [c](HexSearchTest& t) {
             // Direction 0 with 3 units is out and the other five tie at 2, so direction 1 is
             // taken.
             for (int d = 0; d < 6; ++d)
                 t.Units(Step(c, d), d == 0 ? 3 : 2);
         },
         1},
        {"three units everywhere",
         [c](HexSearchTest& t) {
             for (int d = 0; d < 6; ++d)
                 t.Units(Step(c, d), 3);
         },
         -1},
        {"the hex off the supply net", [c](HexSearchTest&) { gSupplyGrid[Index(c)] = 0; }, -1},
        {"a Water neighbour",
         [c](HexSearchTest& t) { t.w.Terrain(Step(c, 0).x, Step(c, 0).y, kTerrainWater); }, 1},
        {"a neighbour of the other side", [c](HexSearchTest&) { Owner(Step(c, 0), 2); }, 1},
        {"a neighbour off the supply net", [c](HexSearchTest&) { gSupplyGrid[Index(Step(c, 0))] = 0; }, 1},
        {"the enemy 3 hexes from the neighbour", [c](HexSearchTest& t) { t.Soviet(Walk(c, 0, 4)); }, 1},
        {"the enemy 4 hexes from the neighbour", [c](HexSearchTest& t) { t.Soviet(Walk(c, 0, 5)); }, 0},
    };
    for (const Case& k : cases) {
        SetUp();
        // Puts the whole play area on the supply net before each case; cells that an earlier case
        // set to 0, meaning off the net, are restored here.
        for (int x = 60; x <= 80; ++x)
            for (int y = 60; y <= 80; ++y)
                gSupplyGrid[x * 140 + y] = 1000;
        if (k.setUp) k.setUp(*this);
        // Fresh copies for each case, since the call overwrites them when it moves the hex.
        int x = c.x, y = c.y;
        const bool moved = AdjustArrivalHex(&x, &y, 1);
        const Hex want = k.expectedDir < 0 ? c : Step(c, k.expectedDir);
        EXPECT_EQ(moved, k.expectedDir >= 0) << k.name;
        EXPECT_TRUE(x == want.x && y == want.y) << k.name << ": " << x << "," << y;
    }
    // Outside the play area nothing moves.
    int x = 59, y = 70;
    // Column 59 is one west of the play area, which begins at 60.
    EXPECT_FALSE(AdjustArrivalHex(&x, &y, 1));
    EXPECT_EQ(x, 59);
}

} // namespace
