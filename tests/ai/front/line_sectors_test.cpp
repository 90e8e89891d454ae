// The computer side's line shared among its HQ slots, the sub-HQs of a
// sector, and the point searches, on the movement test front with a line
// of ten points running down column 70.
#include "ai/front/line_sectors.h"

#include "ai/front/sector_hqs.h"
#include "ai/values/ai_tables.h"
#include "ai/values/enemy_distance.h"
#include "forces/command/hq_command.h"
#include "ground/routes/hex_searches.h"
#include "state/queries/unit_lists.h"
#include "state/queries/unit_names.h"
#include "tests/ground/routes/route_world.h"

namespace {

class LineSectorTest : public RouteWorld {
  public:
    int armyType = 0;
    void SetUp() override {
        RouteWorld::SetUp();
        armyType = w.AddObType({.suffix = "Army", .type = 9, .obClass = 2, .toe = {{squad, 2}}});
    }
    // Points 1 .. n at (70, 61) .. (70, 60 + n).
    static void Line(int n) {
        for (int j = 1; j <= n; ++j) {
            gFrontPoints[j] = FrontPoint_s{};
            gFrontPoints[j].x = 70;
            gFrontPoints[j].y = 60 + j;
            gFrontLineIndex[70 * 140 + 60 + j] = int16_t(j);
        }
        gFrontPointCount = n + 1;
        gFrontPointsUsed = n + 1;
    }
    // An Axis army HQ carrying slot's command number, set as the slot's HQ.
    int SlotArmy(int slot, Hex h) {
        const int id = w.AddUnit({.name = "A", .nat = 1, .x = h.x, .y = h.y, .obType = armyType, .hq = 3});
        gUnits[id].front = int16_t(slot);
        gGameState.aiHqSlots[1][slot] = id;
        return id;
    }
    int Corps(Hex h, int hhq = 0) {
        return w.AddUnit({.name = "K", .nat = 1, .x = h.x, .y = h.y, .obType = hqType, .hhq = hhq, .hq = 4});
    }
};

TEST_F(LineSectorTest, OneUsableSlotTakesTheWholeLine) {
    Line(10);
    EXPECT_EQ(AllocateLineSectors(1), 0); // no slot in use
    // Slots 3 .. 10 end above row 61 (slot 3 at row 40): slot 12 has no limit.
    const int a = SlotArmy(12, {62, 62});
    w.LinkUnitsIntoHexes();
    ASSERT_EQ(CountUsableSlots(1), 1);
    ASSERT_EQ(CountOwnLinePoints(), 10);
    EXPECT_EQ(AllocateLineSectors(1), 1);
    for (int j = 1; j <= 10; ++j)
        EXPECT_EQ(gFrontPoints[j].frontHq, a) << j;
}

TEST_F(LineSectorTest, TwoSlotsShareTheLineInHalves) {
    Line(10);
    const int a = SlotArmy(12, {62, 62});
    const int b = SlotArmy(14, {62, 66});
    w.LinkUnitsIntoHexes();
    EXPECT_EQ(NthUsableSlot(1, 2), 14);
    EXPECT_EQ(NthUsableSlot(1, 3), 0);
    EXPECT_EQ(AllocateLineSectors(1), 2);
    for (int j = 1; j <= 10; ++j)
        EXPECT_EQ(gFrontPoints[j].frontHq, j <= 5 ? a : b) << j;
    EXPECT_EQ(SectorFrontage(a), 5 * 3); // each point on another row
    // A slot whose HQ no longer carries its number is emptied and skipped.
    gGameState.aiHqSlots[1][12] = b;
    for (int j = 1; j <= 10; ++j)
        gFrontPoints[j].frontHq = 0;
    AllocateLineSectors(1);
    EXPECT_EQ(gGameState.aiHqSlots[1][12], 0);
    EXPECT_EQ(gGameState.aiHqSlots[1][14], b);
}

// Every slot names an HQ that does not carry its number: each retry moves
// prev one slot on, past the last slot; nothing beyond the side's row of
// slots is read or written.
TEST_F(LineSectorTest, SlotNumbersPastTheTableAreNoHq) {
    Line(4);
    SlotArmy(12, {62, 62});
    for (int slot = 1; slot <= 29; ++slot) {
        const int stray = w.AddUnit({.name = "S", .nat = 1, .x = 61, .y = 61 + slot % 10, .obType = foot});
        gGameState.aiHqSlots[1][slot] = stray;
    }
    w.LinkUnitsIntoHexes();
    for (int j = 1; j <= 4; ++j)
        gFrontPoints[j].y = 75 + j; // beyond row 19
    gGameState.aiHqSlots[2][0] = 777;
    gGameState.aiHqSlots[2][1] = 778;
    AllocateLineSectors(1);
    EXPECT_EQ(gGameState.aiHqSlots[2][0], 777);
    EXPECT_EQ(gGameState.aiHqSlots[2][1], 778);
    for (int slot = 1; slot <= 29; ++slot)
        EXPECT_EQ(gGameState.aiHqSlots[1][slot], 0) << slot;
}

TEST_F(LineSectorTest, SectorStartingAtPointOneGetsItsFrontInTheMiddle) {
    Line(10);
    const int a = SlotArmy(3, {62, 62});
    const int k1 = Corps({64, 64}, a);
    w.LinkUnitsIntoHexes();
    for (int j = 1; j <= 10; ++j)
        gFrontPoints[j].frontHq = a;
    EXPECT_EQ(AssignSectorUnits(a), 1);
    // Point 1 + (10 + 1 - 1) / 2 = 6.
    EXPECT_EQ(gGameState.aiSlotFrontX[1][3], 70);
    EXPECT_EQ(gGameState.aiSlotFrontY[1][3], 66);
    for (int j = 1; j <= 10; ++j)
        EXPECT_EQ(gFrontPoints[j].lineHq, k1) << j;
    // No sub-HQ of the side: nothing divided.
    gUnits[k1].frozen = 2;
    EXPECT_EQ(AssignSectorUnits(a), 0);
}

TEST_F(LineSectorTest, SlotRulesByDateAndLocations) {
    w.AddCityAt(113, "L113", 62, 62, 2, 12);
    w.AddCityAt(124, "L124", 62, 63, 2, 12);
    w.AddCityAt(142, "L142", 62, 64, 1, 1);
    w.SideToMove(2);
    EXPECT_FALSE(IsSlotUsable(15));
    gCities.city[113].player = 1;
    EXPECT_TRUE(IsSlotUsable(15));
    EXPECT_TRUE(IsSlotUsable(16)); // 144 and 435 are no locations here
    EXPECT_FALSE(IsSlotUsable(17));
    w.SideToMove(1);
    EXPECT_FALSE(IsSlotUsable(11));
    EXPECT_FALSE(IsSlotUsable(22));
    w.Date(1942, 7, 1);
    EXPECT_TRUE(IsSlotUsable(11));
    EXPECT_TRUE(IsSlotUsable(17));
    const int a = SlotArmy(4, {62, 62});
    EXPECT_TRUE(IsSlotUsable(4));
    gUnits[a].frozen = 1;
    EXPECT_FALSE(IsSlotUsable(4));
    // Row limits: Axis slot 3 reaches row 40, Soviet slot 1 row 12.
    EXPECT_FALSE(IsRowBeyondSlot(3, 40));
    EXPECT_TRUE(IsRowBeyondSlot(3, 41));
    EXPECT_FALSE(IsRowBeyondSlot(12, 139));
    EXPECT_TRUE(IsRowBeyondSlot(1, 3)); // location 13 is not the Axis's
    w.SideToMove(2);
    EXPECT_TRUE(IsRowBeyondSlot(1, 13));
    EXPECT_FALSE(IsRowBeyondSlot(1, 12));
    EXPECT_FALSE(IsRowBeyondSlot(29, 139)); // past the table: no limit
    const struct {
        int x, y, slot;
    } zones[] = {{86, 31, 4}, {74, 17, 2},  {74, 18, 4},  {80, 39, 4}, {80, 40, 6},
                 {80, 73, 6}, {80, 74, 11}, {80, 94, 11}, {80, 95, 14}};
    for (const auto& z : zones)
        EXPECT_EQ(SovietSlotByPosition(z.x, z.y), z.slot) << z.x << ", " << z.y;
}

TEST_F(LineSectorTest, ZoneSlotsOfPoints) {
    const struct {
        int side, x, y, slot;
    } cases[] = {{1, 86, 12, 1},    {1, 20, 4, 1},     {1, 20, 15, 2},  {2, 121, 124, 16}, {2, 90, 112, 15},
                 {2, 110, 104, 14}, {1, 121, 124, 22}, {1, 89, 112, 0}, {2, 112, 111, 0}};
    w.PlayArea(1, 1, 183, 139);
    for (const auto& c : cases) {
        w.SideToMove(c.side);
        // The slot's HQ counts only as a live unit of the side.
        gUnits[900 + c.slot].type = 1;
        gUnits[900 + c.slot].player = int16_t(c.side);
        gGameState.aiHqSlots[c.side][c.slot > 0 ? c.slot : 1] = 900 + c.slot;
        gFrontPoints[1] = FrontPoint_s{};
        gFrontPoints[1].x = c.x;
        gFrontPoints[1].y = c.y;
        gFrontPointCount = 2;
        EXPECT_EQ(ZoneSlotOfPoint(1), c.slot) << c.x << ", " << c.y;
        EXPECT_EQ(gFrontPoints[1].frontHq, c.slot > 0 ? 900 + c.slot : 0);
    }
    w.Terrain(86, 12, kTerrainWater);
    gFrontPoints[1].x = 86;
    gFrontPoints[1].y = 12;
    EXPECT_EQ(ZoneSlotOfPoint(1), 0);
}

TEST_F(LineSectorTest, ClaimMoveAndBalanceSectors) {
    Line(10);
    const int a = SlotArmy(12, {62, 62});
    const int b = SlotArmy(14, {62, 66});
    w.LinkUnitsIntoHexes();
    // a claims from point 4: the six points after it are free, so a takes
    // points 7 back to 1.
    gFrontPoints[9].frontHq = a;
    EXPECT_EQ(ClaimSectorFromPoint(a, 4), 4 + 6 / 2 + 1);
    for (int j = 1; j <= 10; ++j)
        EXPECT_EQ(gFrontPoints[j].frontHq, j <= 7 ? a : 0) << j;
    EXPECT_EQ(gGameState.aiSlotFrontY[1][12], 64);
    // Points 8 .. 10 to b; one boundary move gives b point 7 (a's sector
    // lies before b's), one back gives a point 7 again (b's lies after).
    for (int j = 8; j <= 10; ++j)
        gFrontPoints[j].frontHq = b;
    MoveSectorBoundary(b, a);
    EXPECT_EQ(gFrontPoints[7].frontHq, b);
    EXPECT_EQ(gFrontPoints[6].frontHq, a);
    MoveSectorBoundary(a, b);
    EXPECT_EQ(gFrontPoints[7].frontHq, a);
    EXPECT_EQ(gFrontPoints[8].frontHq, b);
    MoveSectorBoundary(b, a);
    // a's front position (point 4) is never given away.
    for (int k = 0; k < 6; ++k)
        MoveSectorBoundary(b, a);
    EXPECT_EQ(gFrontPoints[4].frontHq, a);
    for (int j = 1; j <= 10; ++j)
        gFrontPoints[j].frontHq = j <= 6 ? a : b;
    // Balance: frontages 18 and 12 -> j = 6 / 4 + 1 = 2 points to b. The
    // Axis slots 2 and 3 of the list's indices are read for nations: make
    // them German.
    gGameState.aiHqSlots[1][0] = a;
    gGameState.aiHqSlots[1][1] = b;
    const int list[3] = {a, b, 0};
    BalanceSectors(3, list);
    EXPECT_EQ(SectorFrontage(a), 12);
    EXPECT_EQ(SectorFrontage(b), 18);
    gGameState.aiHqSlots[1][0] = 0;
    gGameState.aiHqSlots[1][1] = 0;
}

TEST_F(LineSectorTest, NewLeaderHqIsPlacedBesideAFullHex) {
    Line(10);
    const int sector = SlotArmy(3, {62, 62});
    for (int j = 1; j <= 10; ++j)
        gFrontPoints[j].frontHq = sector;
    const Hex c{70, 64};
    const int unit = Foot(c);
    Foot(c);
    Foot(c);
    const int busy = Corps({75, 75});
    const int lead = w.AddLeader({.name = "L", .nat = 1, .land = 7});
    const int empty =
        w.AddUnit({.name = "E", .nat = 1, .x = 78, .y = 78, .obType = hqType, .hq = 4, .leader = lead});
    const int sub = w.AddUnit({.name = "X", .nat = 1, .x = 76, .y = 76, .obType = foot, .hhq = busy});
    w.LinkUnitsIntoHexes();
    ASSERT_EQ(FindBestLeaderHq(4, 1), empty);
    AssignUnitToSectorHq(unit, sector);
    EXPECT_EQ(HexDistance(c.x, c.y, gUnits[empty].x, gUnits[empty].y), 1);
    EXPECT_EQ(gUnits[busy].x, 75);
    EXPECT_EQ(gUnits[empty].hhq, sector);
    EXPECT_EQ(gUnits[unit].hhq, empty);
    EXPECT_EQ(gUnits[sub].hhq, busy);
}

TEST_F(LineSectorTest, AdvanceHexAndPointSearches) {
    const Hex c = kCentre;
    // Axis order 3, 2, 4 ...: an empty enemy hex west beats one south-west.
    w.Control(Step(c, 2).x, Step(c, 2).y, 2);
    EXPECT_EQ(FindAdvanceHexFrom(c.x, c.y, 1), PackHex(Step(c, 2).x, Step(c, 2).y));
    w.Control(Step(c, 3).x, Step(c, 3).y, 2);
    EXPECT_EQ(FindAdvanceHexFrom(c.x, c.y, 1), PackHex(Step(c, 3).x, Step(c, 3).y));
    Soviet(Step(c, 3));
    Soviet(Step(c, 2));
    w.LinkUnitsIntoHexes();
    // Both held: an own hex without combat units touching the enemy.
    const uint64_t own = FindAdvanceHexFrom(c.x, c.y, 1);
    ASSERT_NE(own, 0u);
    EXPECT_EQ(HexControlAt(PackedHexX(own), PackedHexY(own)).owner, 1);
    // The nearest point of a sector.
    Line(10);
    gFrontPoints[8].frontHq = 55;
    gFrontPoints[3].frontHq = 56;
    EXPECT_EQ(FindNearestSectorPoint(70, 69, 55), 8);
    EXPECT_EQ(FindNearestSectorPoint(70, 69, 0), 8);
    EXPECT_EQ(FindNearestSectorPoint(70, 61, 0), 3);
    EXPECT_EQ(FindNearestSectorPoint(70, 61, 57), -1);
}

TEST_F(LineSectorTest, StackValueAndSubHqHex) {
    const Hex c = kCentre;
    const int a = Foot(c);
    const int b = Foot(c);
    w.LinkUnitsIntoHexes();
    gAiUnitValues[a].attack = 5;
    gAiUnitValues[b].attack = 7;
    EXPECT_EQ(RateHexStackValue(c.x, c.y, 1, false), 12);
    EXPECT_EQ(RateHexStackValue(c.x, c.y, 2, false), 0);
    // The start hex itself when it has room; a Water start has no fallback.
    EXPECT_EQ(FindHexForSubHq(c.x, c.y, 1, 3, 0), PackHex(c.x, c.y));
    w.Terrain(61, 61, kTerrainWater);
    w.ControlRect(60, 60, 80, 80, 2);
    EXPECT_EQ(FindHexForSubHq(61, 61, 1, 3, 0), 0u);
}

TEST_F(LineSectorTest, SubHqChoiceWeighsNationAndPanzer) {
    const int sector = SlotArmy(12, {62, 62});
    const int near = Corps({70, 72}, sector);
    const int far = Corps({70, 78}, sector);
    const int stranger = Corps({70, 71}); // under no one
    w.LinkUnitsIntoHexes();
    (void)stranger;
    EXPECT_EQ(FindNearestSubHqForPoint(1, 4, 70, 70, sector), near);
    EXPECT_EQ(FindNearestSubHqForPoint(1, 4, 70, 70, 0), stranger);
    // A Panzer HQ under a plain one counts 20 times its distance.
    const int panzerType =
        w.AddObType({.suffix = "Panzer Corps", .type = 9, .obClass = 2, .toe = {{squad, 2}}});
    gUnits[near].type = int16_t(panzerType);
    ASSERT_TRUE(UnitNameContains(near, "Panzer"));
    EXPECT_EQ(FindNearestSubHqForPoint(1, 4, 70, 70, sector), far);
    // Another nation: 100 times.
    gUnits[near].type = int16_t(hqType);
    gUnits[near].nat = 4;
    EXPECT_EQ(FindNearestSubHqForPoint(1, 4, 70, 70, sector), far);
    // Already holding a stretch: left out.
    gUnits[near].nat = 1;
    Line(1);
    gFrontPoints[1].lineHq = near;
    EXPECT_EQ(FindNearestSubHqForPoint(1, 4, 70, 70, sector), far);
    EXPECT_EQ(CountSectorSubHqs(1, 4), 3);
}

TEST_F(LineSectorTest, SlotsFromCommandNumbersAndWeakestUnit) {
    const int a = w.AddUnit({.name = "A", .nat = 1, .x = 62, .y = 62, .obType = armyType, .hq = 3});
    const int b = w.AddUnit({.name = "B", .nat = 1, .x = 63, .y = 62, .obType = armyType, .hq = 3});
    const int corps = Corps({64, 62});
    gUnits[a].front = 5;
    gUnits[b].front = 5;
    gUnits[corps].front = 6; // not an army
    SetAiSlotsFromCommandNumbers();
    EXPECT_EQ(gGameState.aiHqSlots[1][5], a);
    EXPECT_EQ(gGameState.aiHqSlots[1][6], 0);
    // The weakest of the side's units in a hex; an HQ counts 0.
    const Hex c = kCentre;
    const int strong = Foot(c);
    const int weak = w.AddUnit({.name = "W", .nat = 1, .x = c.x, .y = c.y, .obType = foot, .toePct = 20});
    w.LinkUnitsIntoHexes();
    EXPECT_EQ(FindWeakestUnitInHex(c.x, c.y), weak);
    const int hq = Corps(c);
    w.LinkUnitsIntoHexes();
    EXPECT_EQ(FindWeakestUnitInHex(c.x, c.y), hq);
    EXPECT_NE(strong, weak);
}

TEST_F(LineSectorTest, RelocateAndAttachNeighbours) {
    const Hex c = kCentre;
    const int hq = Corps({62, 62});
    // A stack of three: the first unit that may go is moved next door.
    const int a = Foot(c), b = Foot(c), d = Foot(c);
    w.LinkUnitsIntoHexes();
    EXPECT_TRUE(RelocateUnitFromHex(c.x, c.y));
    EXPECT_EQ(ListUnitsInHex(c.x, c.y, UnitListFilter::kAll), 2);
    // Two others in the unit's hex: both are attached, no neighbour.
    const int n1 = Foot(Step(c, 0));
    w.LinkUnitsIntoHexes();
    const int stay = gUnits[a].x == c.x && gUnits[a].y == c.y   ? a
                     : gUnits[b].x == c.x && gUnits[b].y == c.y ? b
                                                                : d;
    AttachStackAndNeighbours(stay, hq);
    int attached = 0;
    for (int id : {a, b, d})
        attached += id != stay && gUnits[id].hhq == hq;
    EXPECT_EQ(attached, 1); // the hex held the unit and one other
    EXPECT_EQ(gUnits[n1].hhq, 0);
    // Alone: up to three combat units of the neighbouring hexes.
    const Hex lone{64, 76};
    const int alone = Foot(lone);
    int around[4];
    for (int k = 0; k < 4; ++k)
        around[k] = Foot(Step(lone, k));
    w.LinkUnitsIntoHexes();
    AttachStackAndNeighbours(alone, hq);
    int joined = 0;
    for (int id : around)
        joined += gUnits[id].hhq == hq;
    EXPECT_EQ(joined, 3);
    EXPECT_EQ(gUnits[around[3]].hhq, 0);
}

TEST_F(LineSectorTest, SectorHqForAUnitByLoadDistanceAndNation) {
    const int unit = Foot({70, 70});
    const int emptyFar = Corps({78, 78});
    const int loaded = Corps({71, 70});
    for (int k = 0; k < 3; ++k)
        w.AddUnit({.name = "L", .nat = 1, .x = 72, .y = 72, .obType = foot, .hhq = loaded});
    w.LinkUnitsIntoHexes();
    // Empty: 0 + 1; loaded: 3 + 1.
    EXPECT_EQ(FindSectorHqForUnit(unit, 4, 0), emptyFar);
    gUnits[emptyFar].frozen = 1;
    EXPECT_EQ(FindSectorHqForUnit(unit, 4, 0), loaded);
    gUnits[loaded].cur = 0;
    EXPECT_EQ(FindSectorHqForUnit(unit, 4, 0), 0);
}

TEST_F(LineSectorTest, ArmyHqForAUnitUnderItsSuperiorOrNearest) {
    const int high = w.AddUnit({.name = "H", .nat = 1, .x = 62, .y = 62, .obType = hqType, .hq = 1});
    const int group =
        w.AddUnit({.name = "G", .nat = 1, .x = 63, .y = 62, .obType = hqType, .hhq = high, .hq = 2});
    const auto army = [&](Hex h, int hhq) {
        return w.AddUnit(
            {.name = "A", .nat = 1, .x = h.x, .y = h.y, .obType = armyType, .hhq = hhq, .hq = 3});
    };
    const int busy = army({64, 64}, group);  // two combat units
    const int light = army({78, 78}, group); // one, far off
    const int loose = army({71, 70}, 0);     // none, beside the unit, under no one
    for (int k = 0; k < 2; ++k)
        w.AddUnit({.name = "F", .nat = 1, .x = 64, .y = 66, .obType = foot, .hhq = busy});
    w.AddUnit({.name = "F", .nat = 1, .x = 78, .y = 76, .obType = foot, .hhq = light});
    const int unit = w.AddUnit({.name = "U", .nat = 1, .x = 70, .y = 70, .obType = foot, .hhq = high});
    w.LinkUnitsIntoHexes();
    struct Case {
        const char* what;
        int hhq, maxUnits, expected;
    } cases[] = {
        {"the armies below its superior: the fewest combat units", high, 5, light},
        {"fewer than two: the nearest army under the limit", high, 1, loose},
        {"under an army: that army", busy, 5, busy},
        {"under an army group: the nearest army under the limit", group, 5, loose},
    };
    for (const Case& c : cases) {
        gUnits[unit].hhq = c.hhq;
        EXPECT_EQ(FindArmyHqForUnit(unit, c.maxUnits), c.expected) << c.what;
    }
    // An army holding a stretch of line, or without movement points, is
    // passed over; one of another nation is never the nearest.
    gUnits[unit].hhq = high;
    Line(1);
    gFrontPoints[1].lineHq = light;
    EXPECT_EQ(FindArmyHqForUnit(unit, 5), busy);
    gUnits[busy].cur = 0;
    EXPECT_EQ(FindArmyHqForUnit(unit, 5), loose); // none below high is left
    gUnits[loose].nat = 4;
    EXPECT_EQ(FindArmyHqForUnit(unit, 1), 0);
}

TEST_F(LineSectorTest, SectorSubHqByDistanceNationAndLoad) {
    Line(10);
    const int sector = SlotArmy(12, {62, 62});
    const int other = SlotArmy(14, {62, 66});
    for (int j = 1; j <= 10; ++j)
        gFrontPoints[j].frontHq = sector;
    const Hex at{68, 66};
    const int unit = w.AddUnit({.name = "U", .nat = 1, .x = at.x, .y = at.y, .obType = foot});
    // A "Zone" HQ ahead of the others in the same hex: never taken.
    w.AddUnit({.name = "Riga Zone", .nat = 1, .x = 70, .y = 66, .obType = hqType, .hq = 4});
    const int near = Corps({70, 66});
    const int far = Corps({70, 69});
    const int offLine = Corps({68, 67}); // nearest, but on no point of the sector
    w.LinkUnitsIntoHexes();
    const int dNear = HexDistance(at.x, at.y, 70, 66), dFar = HexDistance(at.x, at.y, 70, 69);
    ASSERT_LT(dNear, dFar);
    ASSERT_LT(HexDistance(at.x, at.y, 68, 67), dNear);
    EXPECT_EQ(FindSectorSubHq(unit, sector, 4), near);
    // Another nation: ten times the distance.
    ASSERT_GT(10 * dNear, dFar);
    gUnits[near].nat = 4;
    EXPECT_EQ(FindSectorSubHq(unit, sector, 4), far);
    gUnits[near].nat = 1;
    // A corps commanding more than 12 points: four times.
    for (int k = 0; k < 20 && CountHqCommandPoints(near, 1) <= 12; ++k)
        w.AddUnit({.name = "F", .nat = 1, .x = 62, .y = 78, .obType = foot, .hhq = near});
    ASSERT_GT(CountHqCommandPoints(near, 1), 12);
    ASSERT_GT(4 * dNear, dFar);
    EXPECT_EQ(FindSectorSubHq(unit, sector, 4), far);
    // Far's point goes to another sector: only the loaded one is left.
    gFrontPoints[9].frontHq = other;
    EXPECT_EQ(FindSectorSubHq(unit, sector, 4), near);
    EXPECT_EQ(FindSectorSubHq(unit, other, 4), far);
    EXPECT_EQ(FindSectorSubHq(unit, sector, 3), 0); // no army in the sector
    (void)offLine;
}

TEST_F(LineSectorTest, PointScoreForASubHq) {
    // Main points 1 .. 5 down column 70; rear points 6 and 7 west of point 3.
    Line(5);
    const Hex m{70, 63};
    Hex r{}, q{};
    for (int d = 0; d < 6 && r.x == 0; ++d)
        if (Step(m, d).x == 69) r = Step(m, d);
    for (int d = 0; d < 6 && q.x == 0; ++d)
        if (Step(r, d).x == 68) q = Step(r, d);
    ASSERT_GT(r.x, 0);
    ASSERT_GT(q.x, 0);
    const auto rear = [](int j, Hex h) {
        gFrontPoints[j] = FrontPoint_s{};
        gFrontPoints[j].x = h.x;
        gFrontPoints[j].y = h.y;
        gFrontLineIndex[h.x * 140 + h.y] = int16_t(j);
    };
    rear(6, r);
    rear(7, q);
    gFrontPointsUsed = 8;
    const int sub = Corps({62, 62});
    const int otherSub = Corps({62, 64});
    for (int j = 1; j <= 5; ++j)
        gFrontPoints[j].lineHq = otherSub;
    gFrontPoints[3].lineHq = sub;
    gFrontPoints[6].lineHq = sub;
    gFrontPoints[7].lineHq = sub;
    const auto attached = [&](Hex h, int hhq) {
        return w.AddUnit({.name = "F", .nat = 1, .x = h.x, .y = h.y, .obType = foot, .hhq = hhq});
    };
    gFrontPoints[6].unitSlot[0] = attached(r, sub);      // a rear-line holder: +2
    gFrontPoints[3].unitSlot[0] = attached(m, sub);      // neighbour main point: +1, holder +4
    gFrontPoints[3].unitSlot[1] = attached(m, otherSub); // not attached to sub: nothing
    gFrontPoints[7].unitSlot[0] = attached(q, sub);      // neighbour rear point: +1, holder +2
    Soviet({76, 76});
    w.LinkUnitsIntoHexes();
    const int enemyNear = NearestEnemyDistanceToHex(r.x, r.y, 1);
    EXPECT_EQ(ScorePointForHq(m.x, m.y, sub), 0); // a main-line hex
    EXPECT_EQ(ScorePointForHq(r.x, r.y, sub) - enemyNear, 2 + 2 + (1 + 4) + (1 + 2));
    // For the other sub-HQ: +1 for each of its main points beside r (those
    // other than m, without holders), nothing for sub's points.
    int otherPoints = 0;
    for (int d = 0; d < 6; ++d)
        otherPoints += Step(r, d).x == 70 && Step(r, d).y != m.y;
    ASSERT_GE(otherPoints, 1);
    EXPECT_EQ(ScorePointForHq(r.x, r.y, otherSub) - enemyNear, otherPoints);
}

TEST_F(LineSectorTest, NearestSectorPointForAUnit) {
    Line(10);
    const int a = SlotArmy(12, {62, 62});
    const int b = SlotArmy(14, {62, 66});
    const int corps = Corps({62, 70});
    for (int j = 1; j <= 10; ++j) {
        gFrontPoints[j].frontHq = j <= 5 ? a : b;
        gFrontPoints[j].lineHq = corps;
    }
    const int unit = w.AddUnit({.name = "U", .nat = 1, .x = 66, .y = 68, .obType = foot});
    w.LinkUnitsIntoHexes();
    // Without a slot the first point met: column 70 comes in at round 2
    // (rows 66 .. 70); with slot 12, a's points come in at round 3.
    EXPECT_EQ(FindNearestSectorPointForUnit(unit), 6);
    gUnits[unit].front = 12;
    EXPECT_EQ(FindNearestSectorPointForUnit(unit), 5);
    // The sub-HQ must be of the unit's nation.
    for (int j = 1; j <= 5; ++j)
        gFrontPoints[j].lineHq = 0;
    EXPECT_EQ(FindNearestSectorPointForUnit(unit), -1);
    gUnits[corps].nat = 4;
    gUnits[unit].front = 0;
    EXPECT_EQ(FindNearestSectorPointForUnit(unit), -1);
    gUnits[corps].nat = 1;
    // A point met in the rectangle but more than k + 5 hexes off is passed.
    gUnits[unit].x = 40;
    gUnits[unit].y = 66;
    ASSERT_GT(FindNearestSectorPoint(40, 66, 0), 0);
    EXPECT_EQ(FindNearestSectorPointForUnit(unit), -1);
}

} // namespace
