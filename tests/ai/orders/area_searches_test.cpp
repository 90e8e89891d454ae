// The computer opponent's area searches on the movement test front: scan
// orders of the fixed bands, marks, the supply-hex squares, the strength gap
// between two line points, and the room made in a full hex.
#include "ai/orders/area_searches.h"

#include "ai/values/ai_tables.h"
#include "ground/routes/hex_searches.h"
#include "state/queries/adjacency.h"
#include "state/queries/crossings.h"
#include "state/queries/unit_basics.h"
#include "state/queries/unit_lists.h"
#include "tests/ground/routes/route_world.h"

namespace {

class AreaSearchTest : public RouteWorld {
  public:
    static void Mark(int x, int y, int v) { gAiHexMarks[x * 140 + y] = int16_t(v); }
    static void Supply(int x, int y, int v) { gSupplyGrid[x * 140 + y] = v; }
    static uint64_t H(int x, int y) { return PackHex(x, y); }
    int SovietAt(int x, int y) {
        const int id = w.AddUnit({.name = "3rd", .nat = 12, .x = x, .y = y, .obType = sovietFoot});
        w.LinkUnitsIntoHexes();
        return id;
    }
    // A Soviet-held hex marked m with the given number of units.
    void SovietMarked(int x, int y, int m, int units = 0) {
        w.Control(x, y, 2);
        Mark(x, y, m);
        for (int i = 0; i < units; ++i)
            SovietAt(x, y);
    }
    static void Strength(Hex h, int axis, int soviet) {
        gStrengthMap[Index(h)].side[0] = int32_t(axis);
        gStrengthMap[Index(h)].side[1] = int32_t(soviet);
    }
};

TEST_F(AreaSearchTest, FixedLocationsOutsideTheTableOrOffTheMapAreNone) {
    w.AddCityAt(14, "South", 70, 70, 2, 12);
    w.AddCityAt(20, "Gone", 71, 71, 2, 12);
    gCities.city[20].x = 0;
    EXPECT_EQ(FixedLocationOwner(14), 2);
    EXPECT_EQ(FixedLocationHex(14), PackHex(70, 70));
    for (int loc : {0, 20, gCities.count, 972, -3, 100000}) {
        EXPECT_EQ(FixedLocationOwner(loc), 0) << loc;
        EXPECT_EQ(FixedLocationHex(loc), 0u) << loc;
    }
}

TEST_F(AreaSearchTest, MarkedHexNearTriesRowsInBandOrder) {
    // Rows y, y - 1, y + 1, .. y + 4, each over columns x - 5 .. x + 5.
    const int x = 100, y = 40;
    const int order[9] = {0, -1, 1, -2, 2, -3, 3, -4, 4};
    for (int later = 1; later < 9; ++later) {
        w.ControlRect(90, 30, 110, 50, 0);
        std::memset(gAiHexMarks, 0, sizeof gAiHexMarks);
        // The later row holds a hex further left; the earlier row still wins.
        SovietMarked(x - 5, y + order[later], 2);
        SovietMarked(x + 5, y + order[later - 1], 2);
        EXPECT_EQ(FindMarkedSovietHexNear(x, y), H(x + 5, y + order[later - 1])) << later;
    }
    // Out of the rows and columns, a wrong mark, a full hex, an Axis hex.
    w.ControlRect(90, 30, 110, 50, 0);
    std::memset(gAiHexMarks, 0, sizeof gAiHexMarks);
    SovietMarked(x, y - 5, 2);
    SovietMarked(x + 6, y, 2);
    SovietMarked(x, y + 1, 3);
    SovietMarked(x + 1, y, 2, 3);
    Mark(x + 2, y, 2);
    w.Control(x + 2, y, 1);
    EXPECT_EQ(FindMarkedSovietHexNear(x, y), 0u);
    // Two units leave room.
    SovietMarked(x + 3, y + 4, 2, 2);
    EXPECT_EQ(FindMarkedSovietHexNear(x, y), H(x + 3, y + 4));
}

TEST_F(AreaSearchTest, BandSearchUsesAllFifteenOffsets) {
    SovietMarked(130, 88 + 7, 2);
    SovietMarked(129, 88 + 8, 2);
    EXPECT_EQ(FindMarkedSovietHexInBand(129, 154, 88), H(130, 95));
    SovietMarked(154, 88 - 7, 2);
    EXPECT_EQ(FindMarkedSovietHexInBand(129, 154, 88), H(154, 81));
    SovietMarked(155, 88, 2); // past the last column
    EXPECT_EQ(FindMarkedSovietHexInBand(129, 154, 88), H(154, 81));
}

TEST_F(AreaSearchTest, MarkedSupplyHexTakesLowerMarksFirst) {
    SovietMarked(84, 14, 3);
    Supply(84, 14, 5);
    SovietMarked(97, 25, 2);
    EXPECT_EQ(FindMarkedSupplySovietHex(), H(84, 14)); // the mark-2 hex has no supply
    Supply(97, 25, 1);
    EXPECT_EQ(FindMarkedSupplySovietHex(), H(97, 25));
    SovietMarked(98, 25, 2);
    Supply(98, 25, 1);
    SovietMarked(90, 20, 5);
    Supply(90, 20, 1);
    Supply(97, 25, 0);
    EXPECT_EQ(FindMarkedSupplySovietHex(), H(84, 14));
}

TEST_F(AreaSearchTest, NorthBoxAndRow15) {
    w.PlayArea(60, 5, 100, 80); // enemy control counts inside the play area
    EXPECT_EQ(FindSovietFortHexInNorthBox(), 0u);
    // A Fort unit in a hex the Soviets held at the start of the turn.
    const int f = w.AddUnit({.name = "FZ", .nat = 12, .x = 83, .y = 14, .obType = fort});
    w.LinkUnitsIntoHexes();
    EXPECT_EQ(FindSovietFortHexInNorthBox(), 0u);
    StartOwner({83, 14}, 2);
    EXPECT_EQ(FindSovietFortHexInNorthBox(), H(83, 14));
    SovietAt(83, 14);
    SovietAt(83, 14);
    EXPECT_EQ(FindSovietFortHexInNorthBox(), 0u) << f; // three units: full
    // Row 15: held, no enemy control next to it, at most two units.
    w.Control(80, 15, 2);
    w.Control(81, 15, 2);
    w.Control(80, 16, 1);
    w.Control(81, 16, 0);
    EXPECT_EQ(FindFreeSovietHexInRow15(), H(81, 15));
}

TEST_F(AreaSearchTest, MarkDefenceNeighboursMarksOwnSuppliedLand) {
    const Hex c = kCentre;
    for (int d = 0; d < 6; ++d)
        Supply(Step(c, d).x, Step(c, d).y, 10);
    Mark(Step(c, 1).x, Step(c, 1).y, 1); // already 1: kept
    w.Terrain(Step(c, 2).x, Step(c, 2).y, kTerrainWater);
    Supply(Step(c, 3).x, Step(c, 3).y, 0); // unsupplied
    Mark(Step(c, 3).x, Step(c, 3).y, 9);
    const Hex enemy = Walk(c, 5, 2); // beyond neighbour 5
    w.Control(enemy.x, enemy.y, 2);
    Mark(Step(c, 4).x, Step(c, 4).y, 6);
    MarkDefenceNeighbours(c.x, c.y, 1, 4);
    EXPECT_EQ(AiHexMarkAt(Step(c, 0).x, Step(c, 0).y), 4);
    EXPECT_EQ(AiHexMarkAt(Step(c, 1).x, Step(c, 1).y), 1);
    EXPECT_EQ(AiHexMarkAt(Step(c, 2).x, Step(c, 2).y), 0);
    EXPECT_EQ(AiHexMarkAt(Step(c, 3).x, Step(c, 3).y), 9);
    EXPECT_EQ(AiHexMarkAt(Step(c, 4).x, Step(c, 4).y), 4);
    EXPECT_EQ(AiHexMarkAt(Step(c, 5).x, Step(c, 5).y), 1); // next to enemy control
    EXPECT_EQ(AiHexMarkAt(c.x, c.y), 0);
    // Route marks around a hex.
    Mark(Step(c, 0).x, Step(c, 0).y, kAiRouteMark);
    Mark(Step(c, 3).x, Step(c, 3).y, kAiRouteMark);
    EXPECT_EQ(CountRouteMarkNeighbours(c.x, c.y), 2);
}

TEST_F(AreaSearchTest, NeighbourTestsOfOwnAndUnsuppliedEnemyHexes) {
    const Hex c = kCentre;
    w.ControlRect(60, 60, 80, 80, 2);
    EXPECT_EQ(FindOwnNeighbour(c.x, c.y, 1), 0u);
    w.Control(Step(c, 2).x, Step(c, 2).y, 1);
    w.Control(Step(c, 4).x, Step(c, 4).y, 1);
    w.Impassable(c.x, c.y, 2);
    ASSERT_GE(GetRiverCrossing(2, c.x, c.y, Step(c, 2).x, Step(c, 2).y), 3);
    EXPECT_EQ(FindOwnNeighbour(c.x, c.y, 1), H(Step(c, 4).x, Step(c, 4).y));
    // Soviet neighbours all supplied: nothing; one unsupplied: found.
    for (int d = 0; d < 6; ++d)
        Supply(Step(c, d).x, Step(c, d).y, 3);
    EXPECT_FALSE(IsNextToUnsuppliedEnemyHex(c.x, c.y, 1));
    Supply(Step(c, 2).x, Step(c, 2).y, 0); // Axis-held: does not count
    EXPECT_FALSE(IsNextToUnsuppliedEnemyHex(c.x, c.y, 1));
    Supply(Step(c, 0).x, Step(c, 0).y, 0);
    EXPECT_TRUE(IsNextToUnsuppliedEnemyHex(c.x, c.y, 1));
}

TEST_F(AreaSearchTest, SupplyHexSquares) {
    const Hex c = kCentre;
    EXPECT_EQ(DistanceToSupplyHex(c.x, c.y), 999);
    EXPECT_EQ(FindSupplyHexNear(c.x, c.y), 0u);
    // Started by the Axis and supplied: the centre itself is at distance 0.
    StartOwner(c, 1);
    Supply(c.x, c.y, 4);
    EXPECT_EQ(DistanceToSupplyHex(c.x, c.y), 0);
    EXPECT_EQ(FindSupplyHexNear(c.x, c.y), 0u); // the rings start at 1
    const Hex far = Walk(c, 0, 3);
    StartOwner(far, 1);
    Supply(far.x, far.y, 4);
    EXPECT_EQ(FindSupplyHexNear(c.x, c.y), H(far.x, far.y));
    // Three enemy stacks next to it shut a hex.
    for (int d : {0, 1, 5}) {
        const Hex e = Step(far, d);
        Soviet(e);
    }
    w.LinkUnitsIntoHexes();
    ASSERT_GE(CountAdjacentEnemyStacks(far.x, far.y, 1), 3);
    EXPECT_EQ(FindSupplyHexNear(c.x, c.y), 0u);
    // Outside the play area only the distance counts it.
    Supply(c.x, c.y, 0);
    const Hex out{59, 70};
    StartOwner(out, 1);
    Supply(out.x, out.y, 2);
    EXPECT_EQ(FindSupplyHexNear(61, 70), 0u);
    EXPECT_EQ(DistanceToSupplyHex(61, 70), 2);
}

TEST_F(AreaSearchTest, EngineerHexHoldsOnlyOwnUnitsWithABuilder) {
    const int eng =
        w.AddObType({.suffix = "Engineer Regiment", .type = 15, .obClass = 1, .toe = {{squad, 5}}});
    const Hex c = kCentre;
    const Hex e = Walk(c, 0, 2);
    EXPECT_EQ(FindEngineerHexNear(c.x, c.y, 1, 2), 0u);
    w.AddUnit({.name = "Eng", .nat = 1, .x = e.x, .y = e.y, .obType = eng});
    Foot(e);
    w.LinkUnitsIntoHexes();
    EXPECT_EQ(FindEngineerHexNear(c.x, c.y, 1, 2), H(e.x, e.y));
    EXPECT_EQ(FindEngineerHexNear(c.x, c.y, 1, 1), 0u); // two units
    Supply(e.x, e.y, 1000);
    EXPECT_EQ(FindEngineerHexNear(c.x, c.y, 1, 2), 0u);
    Supply(e.x, e.y, 999);
    EXPECT_EQ(FindEngineerHexNear(c.x, c.y, 1, 3), H(e.x, e.y));
    // A Soviet unit among them.
    w.AddUnit({.name = "3rd", .nat = 12, .x = e.x, .y = e.y, .obType = sovietFoot});
    w.LinkUnitsIntoHexes();
    EXPECT_EQ(FindEngineerHexNear(c.x, c.y, 1, 3), 0u);
    // Beyond ring 5.
    const Hex f = Walk(c, 3, 6);
    w.AddUnit({.name = "Eng", .nat = 1, .x = f.x, .y = f.y, .obType = eng});
    w.LinkUnitsIntoHexes();
    EXPECT_EQ(FindEngineerHexNear(c.x, c.y, 1, 3), 0u);
}

// The Soviets hold everything but an Axis strip far west; the Axis is to
// move. A gap hex five hexes from the nearest Axis unit, equally far from
// the two line points, strong for the Axis and weak for the Soviets.
TEST_F(AreaSearchTest, StrengthGapHexBetweenTwoLinePoints) {
    w.ControlRect(60, 60, 80, 80, 2);
    for (int x = 60; x <= 80; ++x)
        for (int y = 60; y <= 80; ++y) {
            StartOwner({x, y}, 2);
            Supply(x, y, 5);
        }
    const Hex axis{62, 70};
    w.Control(axis.x, axis.y, 1);
    StartOwner(axis, 1);
    const int unit = Foot(axis);
    gUnits[unit].inSupply = 50;
    w.LinkUnitsIntoHexes();
    gFrontPoints[1] = FrontPoint_s{};
    gFrontPoints[1].x = 70;
    gFrontPoints[1].y = 62;
    gFrontPoints[2] = gFrontPoints[1];
    gFrontPoints[2].y = 78;
    gFrontPointCount = 3;
    const Hex c{70, 70};
    EXPECT_EQ(FindStrengthGapHex(c.x, c.y, 1, 2), H(c.x, c.y)); // nothing qualifies
    const Hex gap{67, 70};
    ASSERT_EQ(HexDistance(gap.x, gap.y, axis.x, axis.y), 5);
    Strength(gap, 30, 10);
    EXPECT_EQ(FindStrengthGapHex(c.x, c.y, 1, 2), H(gap.x, gap.y));
    // The Soviets' strength halfway to a point, doubled, reaches the Axis's.
    Strength({(gap.x + 70) / 2, (gap.y + 62) / 2}, 0, 15);
    EXPECT_EQ(FindStrengthGapHex(c.x, c.y, 1, 2), H(c.x, c.y));
    Strength({(gap.x + 70) / 2, (gap.y + 62) / 2}, 0, 14);
    EXPECT_EQ(FindStrengthGapHex(c.x, c.y, 1, 2), H(gap.x, gap.y));
    // Not balanced between the points.
    gFrontPoints[2].x = 80;
    gFrontPoints[2].y = 70;
    ASSERT_GE(HexDistance(gap.x, gap.y, 80, 70) - HexDistance(gap.x, gap.y, 70, 62), 3);
    EXPECT_EQ(FindStrengthGapHex(c.x, c.y, 1, 2), H(c.x, c.y));
}

TEST_F(AreaSearchTest, NearestAttachedUnitCountsEnemyNeighboursFourTimes) {
    const int hq = Hq(kCentre);
    const int nearUnit = Foot(Walk(kCentre, 0, 2));
    const int farUnit = Foot(Walk(kCentre, 3, 5));
    Foot(Walk(kCentre, 1, 1)); // not attached
    gUnits[nearUnit].hhq = int16_t(hq);
    gUnits[farUnit].hhq = int16_t(hq);
    w.LinkUnitsIntoHexes();
    EXPECT_EQ(FindNearestAttachedUnit(hq), nearUnit);
    Soviet(Walk(kCentre, 0, 3)); // next to the near unit: 2 x 4 = 8 > 5
    w.LinkUnitsIntoHexes();
    EXPECT_EQ(FindNearestAttachedUnit(hq), farUnit);
    EXPECT_EQ(FindNearestAttachedUnit(0), 0);
}

TEST_F(AreaSearchTest, MakeRoomMovesAnHqOrAWeakUnitBeforeAHealthyOne) {
    const Hex c = kCentre;
    for (bool withHq : {false, true}) {
        SetUp();
        // The healthy unit is listed first; no enemy near, so the first
        // pass keeps it and takes the other.
        const int other =
            withHq ? Hq(c)
                   : w.AddUnit({.name = "W", .nat = 1, .x = c.x, .y = c.y, .obType = foot, .toePct = 5});
        const int healthy = Foot(c);
        w.LinkUnitsIntoHexes();
        UnitList_s list;
        ASSERT_EQ(ListUnitsInHex(c.x, c.y, UnitListFilter::kSideToMove, &list), 2);
        ASSERT_EQ(list.ids[0], healthy);
        ASSERT_FALSE(IsUnitWeak(healthy));
        ASSERT_TRUE(withHq || IsUnitWeak(other));
        EXPECT_TRUE(MakeRoomInHex(c.x, c.y)) << withHq;
        EXPECT_EQ(gUnits[healthy].x * 1000 + gUnits[healthy].y, c.x * 1000 + c.y) << withHq;
        EXPECT_EQ(HexDistance(c.x, c.y, gUnits[other].x, gUnits[other].y), 1) << withHq;
    }
}

TEST_F(AreaSearchTest, MakeRoomPassesForHealthyUnits) {
    const Hex c = kCentre;
    struct Case {
        const char* name;
        bool enemyNear;
        int posture, cur;
        bool moved;
    } cases[] = {
        {"no enemy: the second pass moves one", false, 8, 16, true},
        {"enemy near, big enough posture, movement left: all stay", true, 3, 16, false},
        {"enemy near, offensive posture: a small unit goes", true, 5, 16, true},
        {"enemy near, under 3 movement points: goes", true, 3, 2, true},
    };
    for (const Case& k : cases) {
        SetUp();
        const int regiment =
            w.AddObType({.suffix = "Infantry Regiment", .type = 4, .obClass = 1, .toe = {{squad, 10}}});
        const int a = w.AddUnit({.name = "R", .nat = 1, .x = c.x, .y = c.y, .obType = regiment});
        const int b = w.AddUnit({.name = "R", .nat = 1, .x = c.x, .y = c.y, .obType = regiment});
        const int d = w.AddUnit({.name = "R", .nat = 1, .x = c.x, .y = c.y, .obType = regiment});
        gUnits[a].cur = gUnits[b].cur = gUnits[d].cur = int16_t(k.cur);
        gAiPosture = k.posture;
        if (k.enemyNear) Soviet(Walk(c, 0, 1));
        w.LinkUnitsIntoHexes();
        ASSERT_LT(GetUnitSizePoints(a), 9) << k.name;
        EXPECT_EQ(MakeRoomInHex(c.x, c.y), k.moved) << k.name;
        EXPECT_EQ(ListUnitsInHex(c.x, c.y, UnitListFilter::kSideToMove), k.moved ? 2 : 3) << k.name;
    }
    gAiPosture = 0;
}

TEST_F(AreaSearchTest, MakeRoomFailsWithoutAnotherHex) {
    const Hex c = kCentre;
    w.ControlRect(60, 60, 80, 80, 2);
    w.Control(c.x, c.y, 1);
    Hq(c);
    Hq(c);
    Hq(c);
    w.LinkUnitsIntoHexes();
    EXPECT_FALSE(MakeRoomInHex(c.x, c.y));
    EXPECT_EQ(ListUnitsInHex(c.x, c.y, UnitListFilter::kSideToMove), 3);
}

TEST_F(AreaSearchTest, SouthernLocationsAreClearedThenRegarrisonedBySize) {
    w.PlayArea(60, 60, 120, 120);
    w.ControlRect(60, 60, 120, 120, 2);
    w.AddCityAt(14, "Loc", 70, 105, 2, 12);
    const int regiment =
        w.AddObType({.suffix = "Rifle Regiment", .type = 4, .obClass = 1, .nat = 12, .toe = {{squad, 10}}});
    // In the location's hex: moved out to a placement hex (unsupplied, so it
    // stays out).
    const int inside = SovietAt(70, 105);
    // A division (9) goes before a regiment (3); both stand off the line on
    // supplied hexes in the south-west.
    const int small = w.AddUnit({.name = "R", .nat = 12, .x = 72, .y = 110, .obType = regiment});
    const int big = SovietAt(74, 112);
    const int north = SovietAt(74, 99); // row 100 or less: stays
    w.LinkUnitsIntoHexes();
    for (int id : {inside, small, big, north}) {
        gUnits[id].inSupply = 50;
        gUnits[id].cur = 10;
    }
    for (Hex h : {Hex{72, 110}, Hex{74, 112}, Hex{74, 99}})
        Supply(h.x, h.y, 3);
    RegarrisonSouthernLocations();
    EXPECT_EQ(HexDistance(70, 105, gUnits[inside].x, gUnits[inside].y), 1);
    for (int id : {small, big}) {
        EXPECT_EQ(gUnits[id].x * 1000 + gUnits[id].y, 70105) << id;
        EXPECT_EQ(gUnits[id].cur, 0) << id;
    }
    EXPECT_EQ(gUnits[north].y, 99);
    EXPECT_EQ(gUnits[north].cur, 10);
    // Three regiments and a division asking at once: the division comes
    // first though its id is the highest, the last regiment finds the first
    // location full and goes to the next one.
    SetUp();
    w.PlayArea(60, 60, 120, 120);
    w.ControlRect(60, 60, 120, 120, 2);
    w.AddCityAt(14, "Loc", 70, 105, 2, 12);
    w.AddCityAt(47, "Loc2", 90, 105, 2, 12);
    const int reg2 =
        w.AddObType({.suffix = "Rifle Regiment", .type = 4, .obClass = 1, .nat = 12, .toe = {{squad, 10}}});
    int ids[4];
    for (int i = 0; i < 4; ++i) {
        ids[i] =
            w.AddUnit({.name = "R", .nat = 12, .x = 72 + i, .y = 110, .obType = i == 3 ? sovietFoot : reg2});
        Supply(72 + i, 110, 3);
    }
    w.LinkUnitsIntoHexes();
    for (int id : ids)
        gUnits[id].inSupply = 50;
    RegarrisonSouthernLocations();
    for (int id : {ids[3], ids[0], ids[1]})
        EXPECT_EQ(gUnits[id].x * 1000 + gUnits[id].y, 70105) << id;
    EXPECT_EQ(gUnits[ids[2]].x * 1000 + gUnits[ids[2]].y, 90105);
}

} // namespace
