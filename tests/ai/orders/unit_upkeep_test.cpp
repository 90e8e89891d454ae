// The computer's break-downs, regathering, merges, motorisation, trimming
// and order states on the movement test front.
#include "ai/orders/unit_upkeep.h"

#include "ai/values/ai_tables.h"
#include "ai/values/ring_searches.h"
#include "forces/organisation/unit_merges.h"
#include "state/records/unit_hex_index.h"
#include "state/queries/unit_basics.h"
#include "state/queries/unit_lists.h"
#include "tests/ground/routes/route_world.h"
#include "turn/supply/location_upkeep.h"

namespace {

// Adds to the route world what the upkeep tests share: a numbered front line, a count of the units
// in a hex, and a division already broken into its parts.
class UpkeepTest : public RouteWorld {
  public:
    // Main points 1 .. n eastward from the centre.
    static Hex PointHex(int j) { return Walk(Hex{64, 70}, 0, j - 1); }
    // Fills both directions of the lookup, from point number to hex and from hex to point number,
    // which have to agree. Each point is reset first, so its holder slots start empty.
    static void Line(int n) {
        for (int j = 1; j <= n; ++j) {
            const Hex h = PointHex(j);
            gFrontPoints[j] = FrontPoint_s{};
            gFrontPoints[j].x = h.x;
            gFrontPoints[j].y = h.y;
            gFrontLineIndex[Index(h)] = int16_t(j);
        }
        // Points are numbered from 1 and entry 0 is left out, so both counts are one more than the
        // number of points: Line(8) sets 9.
        gFrontPointCount = n + 1;
        gFrontPointsUsed = n + 1;
    }
    static int Units(Hex h) { return ListUnitsInHex(h.x, h.y, UnitListFilter::kAll); }
    // A division at h on supplied ground, broken into its head and two
    // parts (the ids after it); 0 when the break-down failed.
    int BrokenDownDivision(Hex h) {
        for (int x = 60; x <= 80; ++x)
            for (int y = 60; y <= 80; ++y)
                gSupplyGrid[Index({x, y})] = 5;
        // The division must be linked into its hex before the break-down. Callers check the result
        // for 0 before they use div + 1 and div + 2, which would otherwise be the ids of unrelated
        // units.
        const int div = Foot(h);
        w.LinkUnitsIntoHexes();
        gGameState.adminPoints[1] = 50;
        return BreakDownDivision(div) ? div : 0;
    }
};

TEST_F(UpkeepTest, LoneDivisionOnTheLineSendsTwoPartsToPointsFurtherOn) {
    for (bool moveParts : {true, false}) {
        // Builds the world afresh for each value of moveParts, or the second pass would find the
        // parts left by the first.
        SetUp();
        Line(8);
        gGameState.aiPassCount = 2;
        const Hex h = PointHex(2);
        const int div = Foot(h);
        w.LinkUnitsIntoHexes();
        BreakDownLoneLineUnit(h.x, h.y, moveParts);
        EXPECT_EQ(gUnits[div].subTo, div) << moveParts;
        if (moveParts) {
            // The head stays on point 2 and the parts go to points 4 and 6, leaving one point free
            // between each two. A line of eight has room for both.
            EXPECT_EQ(Units(h), 1);
            EXPECT_EQ(Units(PointHex(4)), 1);
            EXPECT_EQ(Units(PointHex(6)), 1);
            const int at4 = GetFirstUnitInHex(PointHex(4).x, PointHex(4).y);
            // A part that is sent on is also entered as first holder of its new point, and its
            // subTo names the head it came from.
            EXPECT_EQ(gFrontPoints[4].unitSlot[0], at4);
            EXPECT_EQ(gUnits[at4].subTo, div);
        } else {
            // Without moveParts the division is still broken down, but all three pieces stay in
            // its hex.
            EXPECT_EQ(Units(h), 3);
            EXPECT_EQ(Units(PointHex(4)), 0);
        }
    }
}

TEST_F(UpkeepTest, OneFreeNeighbourIsNotEnoughToMoveParts) {
    for (bool moveParts : {true, false}) {
        SetUp();
        const Hex c = kCentre, a = Step(kCentre, 0);
        // The order matters: the whole block goes to side 2 first, then the centre and one
        // neighbour are given back. That leaves exactly one neighbouring hex on the unit's own
        // side.
        w.ControlRect(60, 60, 80, 80, 2);
        w.Control(c.x, c.y, 1);
        w.Control(a.x, a.y, 1);
        StartOwner(a, 1);
        const int div = Foot(c);
        w.LinkUnitsIntoHexes();
        BreakDownLoneLineUnit(c.x, c.y, moveParts);
        // When the parts should move but there is room for one at most, the division stays whole
        // and its subTo stays 0. When they may stay put, the lack of room does not matter and it
        // breaks into three.
        EXPECT_EQ(Units(c), moveParts ? 1 : 3) << moveParts;
        EXPECT_EQ(gUnits[div].subTo, moveParts ? 0 : div) << moveParts;
        EXPECT_EQ(Units(a), 0);
    }
}

TEST_F(UpkeepTest, LinePointHolders) {
    Line(3);
    const Hex h = PointHex(2);
    // Four units stand on a point with three holder slots, so the last one must find no place.
    const int a = Foot(h), b = Foot(h), c = Foot(h), d = Foot(h);
    const int away = Foot(kCentre);
    gFrontPoints[2].unitSlot[0] = a;
    gFrontPoints[2].unitSlot[1] = away; // holds the point no more
    // The slots go from a, away to a, b: the entry of a unit that stands elsewhere is given to the
    // newcomer. Then c takes the empty third slot, and d changes nothing.
    AddUnitToLinePointHolders(b);
    EXPECT_EQ(gFrontPoints[2].unitSlot[1], b);
    AddUnitToLinePointHolders(c);
    EXPECT_EQ(gFrontPoints[2].unitSlot[2], c);
    AddUnitToLinePointHolders(d); // all three stand there
    EXPECT_EQ(gFrontPoints[2].unitSlot[0], a);
    EXPECT_EQ(gFrontPoints[2].unitSlot[1], b);
    EXPECT_EQ(gFrontPoints[2].unitSlot[2], c);
}

TEST_F(UpkeepTest, PartsAreGatheredAndMerged) {
    const Hex c = kCentre;
    const int div = BrokenDownDivision(c);
    ASSERT_GT(div, 0);
    // Part 2 three hexes away, part 3 off the map: three counted, the stack
    // of the head's hex goes to the merge.
    const int a = div + 1, b = div + 2;
    gUnits[a].x = Walk(c, 0, 3).x;
    // Coordinates 0, 0 together with no HQ put this part off the map.
    gUnits[b].x = 0;
    gUnits[b].y = 0;
    gUnits[b].hhq = 0;
    RebuildUnitHexIndex();
    // Cleared so that the count read below comes from this call.
    gGameState.selection = UnitList_s{};
    GatherUnitParts(div);
    EXPECT_EQ(gUnits[a].x, c.x);
    // The two are the head and the part brought back to it. The part off the map is left out, so
    // no merge into one unit happens yet.
    EXPECT_EQ(gGameState.selection.count, 2);
    EXPECT_EQ(gGameState.selection.x, c.x);
    // All three on the map: merged back into one.
    gUnits[b].x = Walk(c, 3, 2).x;
    // The positions are written directly, so the hex index is rebuilt before the second call looks
    // at the stacks.
    gUnits[b].y = c.y;
    RebuildUnitHexIndex();
    GatherUnitParts(div);
    // The head's hex held two of them: all three go to a free hex near it.
    const Hex to{gUnits[div].x, gUnits[div].y};
    EXPECT_EQ(HexDistance(c.x, c.y, to.x, to.y), 1);
    EXPECT_EQ(Units(to), 1);
    EXPECT_EQ(gUnits[div].subTo, 0);
}

TEST_F(UpkeepTest, PartsGatherOnTheHeadsHexWhenNoHexNearIsFree) {
    const Hex c = kCentre;
    const int div = BrokenDownDivision(c);
    ASSERT_GT(div, 0);
    // One part stays with the head (two of the side there), one stands
    // three hexes off; every other hex around is the enemy's.
    const int a = div + 1;
    const Hex away = Walk(c, 0, 3);
    gUnits[a].x = away.x;
    gUnits[a].y = away.y;
    // The enemy gets the whole block first. Handing back the head's hex and the far part's hex
    // afterwards leaves no other friendly ground within it.
    w.ControlRect(60, 60, 80, 80, 2);
    w.Control(c.x, c.y, 1);
    w.Control(away.x, away.y, 1);
    RebuildUnitHexIndex();
    // These two checks make sure the case is the intended one: the head's hex already holds two
    // units, which in the test before sent the group to a neighbouring hex, and here the search
    // for such a hex returns 0.
    ASSERT_EQ(ListSideUnitsInHex(c.x, c.y, 1), 2);
    ASSERT_EQ(FindPlacementHexNear(c.x, c.y, 1, 1), 0u);
    GatherUnitParts(div);
    // Nobody is sent off the map: the parts come to the head and merge.
    EXPECT_EQ(gUnits[div].x, c.x);
    EXPECT_EQ(gUnits[div].y, c.y);
    EXPECT_EQ(Units(c), 1);
    EXPECT_EQ(Units(away), 0);
    EXPECT_EQ(gUnits[div].subTo, 0);
}

TEST_F(UpkeepTest, UnreadySupportUnitsMergeAndTheVehiclesBalance) {
    w.SideToMove(2);
    const int vehicle = w.AddElemType({.name = "Truck", .type = kElemCodeVehicle, .nat = 12});
    const int gun = w.AddElemType({.name = "Gun", .type = 20, .nat = 12, .men = 6});
    const int arty =
        w.AddObType({.suffix = "Artillery Regiment", .type = 7, .obClass = 3, .nat = 12, .toe = {{gun, 12}}});
    const int army = w.AddUnit({.name = "A", .nat = 12, .x = 70, .y = 70, .obType = hqType, .hq = 3});
    // P and R have morale 0 and the same type and HQ, which makes them unready and a pair for
    // merging. O differs in morale, 80, and is there to show that a ready unit is left alone.
    const int p = w.AddUnit({.name = "P", .nat = 12, .obType = arty, .hhq = army, .morale = 0, .trucks = 4});
    const int r = w.AddUnit({.name = "R", .nat = 12, .obType = arty, .hhq = army, .morale = 0, .trucks = 10});
    const int other =
        w.AddUnit({.name = "O", .nat = 12, .obType = arty, .hhq = army, .morale = 80, .trucks = 3});
    (void)vehicle;
    AddPoolVehicles(2, 100);
    // Adding 0 vehicles changes nothing and returns the pool's present total. Together with the
    // trucks of the three units this gives a sum that the merge may shift about but not change.
    const auto ledger = [&] {
        return AddPoolVehicles(2, 0) + gUnits[p].truck + gUnits[r].truck + gUnits[other].truck;
    };
    const int before = ledger();
    gUnits[p].sqd[0].num = 10;
    gUnits[p].sqd[0].exp = 40;
    gUnits[r].sqd[0].num = 5;
    gUnits[r].sqd[0].exp = 60;
    ASSERT_FALSE(IsUnitReady(p));
    ASSERT_FALSE(IsUnitReady(r));
    ASSERT_TRUE(IsUnitReady(other));
    // Status and withdrawal are set on r so that the checks below can show that a unit merged away
    // does not keep them.
    gGameState.unitStatus[r] = 6;
    gGameState.unitWithdrawal[r] = 30;
    MergeAiUnits();
    // The first unready unit takes the second: p is r's partner but r is
    // p's too, and p comes first.
    const int kept = gUnits[p].delay == 1300 ? r : p;
    // A delay of 1300 marks the unit that was merged away. The checks go by that mark, so they
    // hold whichever of the two is kept.
    const int parked = kept == p ? r : p;
    EXPECT_EQ(gUnits[kept].sqd[0].num, 15);
    EXPECT_EQ(gUnits[kept].sqd[0].exp, 47); // (400 + 300) / 15 rounded up
    EXPECT_EQ(gUnits[parked].sqd[0].num, 0);
    EXPECT_EQ(gUnits[parked].delay, 1300);
    EXPECT_EQ(gUnits[parked].hhq, 0);
    EXPECT_EQ(gUnits[parked].truck, 0);
    EXPECT_EQ(gGameState.unitStatus[parked], 0);
    EXPECT_EQ(gGameState.unitWithdrawal[parked], 0);
    EXPECT_EQ(gUnits[other].delay, 0);
    EXPECT_EQ(ledger(), before);
}

TEST_F(UpkeepTest, MotorizingFourHundredElements) {
    w.AddElemType({.name = "Truck", .type = kElemCodeVehicle, .nat = 1});
    const int big =
        w.AddObType({.suffix = "Infantry Division", .type = 4, .obClass = 1, .toe = {{squad, 400}}});
    // Motorising the 400 squads takes 100 vehicles, one for every four, and 2 admin points. With 1
    // point nothing happens and the point is not spent.
    struct Case {
        int admin, expected, adminAfter;
    } cases[] = {{2, 100, 0}, {1, 0, 1}, {0, 0, 0}};
    for (const Case& k : cases) {
        const int unit = w.AddUnit({.name = "M", .nat = 1, .x = 70, .y = 70, .obType = big});
        gUnits[unit].motorized = 0;
        gGameState.adminPoints[1] = k.admin;
        // The inner call reads the pool and the outer one brings it to exactly 500. After the
        // first case the pool holds 400, so 100 are added.
        const int pool = AddPoolVehicles(1, 500 - AddPoolVehicles(1, 0));
        ASSERT_EQ(pool, 500);
        EXPECT_EQ(MotorizeUnit(unit), k.expected) << k.admin;
        EXPECT_EQ(gGameState.adminPoints[1], k.adminAfter) << k.admin;
        EXPECT_EQ(AddPoolVehicles(1, 0), 500 - k.expected) << k.admin;
        EXPECT_EQ(gUnits[unit].motorized, k.expected > 0 ? 2 : 0) << k.admin;
        EXPECT_EQ(gUnits[unit].cur, k.expected > 0 ? 32 : gUnits[unit].cur);
    }
}

TEST_F(UpkeepTest, TrimKeepsTheFormationsNumberAndAFifth) {
    const int manpower = w.AddElemType({.name = "Men", .type = kElemCodeManpower, .nat = 1, .men = 1});
    const int four =
        w.AddObType({.suffix = "Infantry Regiment", .type = 4, .obClass = 1, .toe = {{squad, 4}}});
    const int unit = w.AddUnit({.name = "T", .nat = 1, .x = 70, .y = 70, .obType = four});
    gUnits[unit].sqd[0].num = 7;
    gUnits[unit].sqd[0].dis = 6;
    gUnits[unit].sqd[0].dam = 6;
    // Both pools start at 0, so what they hold afterwards is what the trim put there.
    gElemPool[1][squad] = 0;
    gElemPool[1][manpower] = 0;
    TrimExcessElements(unit);
    // The limit is the formation's number plus a fifth, rounded down: 4 x 1.2 = 4.8 allows 4, so 3
    // of the 7 go to the pool.
    EXPECT_EQ(gUnits[unit].sqd[0].num, 4); // 4.8 allowed
    // Disabled ones are among the ready ones; damaged ones are not trimmed
    // and none is lost: every element is in the unit or the pool.
    EXPECT_EQ(gUnits[unit].sqd[0].dis, 4);
    EXPECT_EQ(gUnits[unit].sqd[0].dam, 6);
    EXPECT_EQ(gElemPool[1][squad], 3);
    EXPECT_EQ(gElemPool[1][manpower], 30);
    // A slot under its limit keeps its damaged elements however many.
    gUnits[unit].sqd[0].num = 2;
    gUnits[unit].sqd[0].dis = 0;
    gUnits[unit].sqd[0].dam = 9;
    TrimExcessElements(unit);
    EXPECT_EQ(gUnits[unit].sqd[0].num, 2);
    EXPECT_EQ(gUnits[unit].sqd[0].dam, 9);
    EXPECT_EQ(gElemPool[1][squad], 3);
    gUnits[unit].sqd[0].num = 5;
    const int five =
        w.AddObType({.suffix = "Infantry Regiment", .type = 4, .obClass = 1, .toe = {{squad, 5}}});
    // Switching to the type with five squads raises the limit to 5 x 1.2 = 6.0. A count of 6
    // equals the limit and is kept.
    gUnits[unit].type = int16_t(five);
    gUnits[unit].sqd[0].num = 6; // 6.0 allowed
    TrimExcessElements(unit);
    EXPECT_EQ(gUnits[unit].sqd[0].num, 6);
}

TEST_F(UpkeepTest, OrderStatesAtTheStartOfTheTurn) {
    const int unready =
        w.AddUnit({.name = "U", .nat = 1, .x = 70, .y = 70, .obType = foot, .toePct = 50, .morale = 0});
    const int ready = Foot({71, 70});
    const int held = Foot({72, 70});
    const int frozen = Foot({73, 70});
    const int still = Foot({74, 70});
    ASSERT_FALSE(IsUnitReady(unready));
    gUnits[frozen].frozen = 1;
    // The mark on this unit's hex is what lets it keep its reserve status while the ready unit
    // without a mark loses it.
    gAiHexMarks[Index({72, 70})] = 9;
    gGameState.unitStatus[still] = kUnitStatusStatic;
    gUnits[still].frozen = 2;
    for (int turn : {2, 3}) {
        w.Turn(turn);
        // The reset changes these states, so they are set again for each turn. The static unit is
        // left out because its state has to last through both.
        for (int id : {unready, ready, held, frozen})
            gGameState.unitStatus[id] = kUnitStatusReserve;
        ResetAiOrderStates(1);
        // The unready unit is just released in turn 2 and goes to refit in turn 3, while the
        // frozen one goes to refit in both.
        EXPECT_EQ(gGameState.unitStatus[unready], turn == 2 ? 0 : kUnitStatusRefit) << turn;
        EXPECT_EQ(gGameState.unitStatus[ready], 0) << turn;
        EXPECT_EQ(gGameState.unitStatus[held], kUnitStatusReserve) << turn;
        EXPECT_EQ(gGameState.unitStatus[frozen], kUnitStatusRefit) << turn;
        EXPECT_EQ(gGameState.unitStatus[still], kUnitStatusStatic) << turn;
    }
}

TEST_F(UpkeepTest, ArtilleryAndStaleOrdersAreReleased) {
    const int arty =
        w.AddObType({.suffix = "Artillery Regiment", .type = 7, .obClass = 1, .toe = {{squad, 10}}});
    const Hex front = kCentre;
    const int gunsFront = w.AddUnit({.name = "G", .nat = 1, .x = front.x, .y = front.y, .obType = arty});
    // Gives the guns at the front another unit in their hex. The guns at (62, 62) have neither
    // company nor an enemy next to them, and lose their order.
    Foot(front);
    const int gunsBack = w.AddUnit({.name = "G", .nat = 1, .x = 62, .y = 62, .obType = arty});
    Soviet(Step(front, 0));
    w.LinkUnitsIntoHexes();
    gGameState.unitStatus[gunsFront] = 2;
    gGameState.unitStatus[gunsBack] = 2;
    ReleaseArtilleryOrders(1);
    EXPECT_EQ(gGameState.unitStatus[gunsFront], 2); // next to the enemy with company
    EXPECT_EQ(gGameState.unitStatus[gunsBack], 0);
    // Stale orders: status 1 or 2 of combat units on unmarked hexes without
    // a location.
    const int a = Foot({64, 64}), b = Foot({66, 64}), c = Foot({68, 64});
    // Each unit covers one case: a has neither mark nor town and is cleared, b is kept by the mark
    // on its hex, and c by the town placed under it.
    gGameState.unitStatus[a] = 1;
    gGameState.unitStatus[b] = 2;
    gGameState.unitStatus[c] = 2;
    gAiHexMarks[Index({66, 64})] = 3;
    w.AddCity("Town", 68, 64, 1, 1);
    ClearStaleAiOrders(1);
    EXPECT_EQ(gGameState.unitStatus[a], 0);
    EXPECT_EQ(gGameState.unitStatus[b], 2);
    EXPECT_EQ(gGameState.unitStatus[c], 2);
}

TEST_F(UpkeepTest, LoneDivisionsBreakDownOnlyAlone) {
    const Hex c = kCentre;
    const int div = Foot(c);
    const int pair = Foot({64, 64});
    Foot({64, 64});
    w.LinkUnitsIntoHexes();
    // This division shares its hex with another, so the call must leave both whole.
    BreakDownUnitIfAlone(pair);
    EXPECT_EQ(Units({64, 64}), 2);
    BreakDownUnitIfAlone(div);
    EXPECT_EQ(Units(c), 3);
    // A part is not broken down again.
    int part = 0;
    // The head's subTo is its own id, so it has to be passed over to find a real part.
    for (int id = 1; id < gUnitCount && part == 0; ++id)
        if (id != div && gUnits[id].subTo == div) part = id;
    ASSERT_GT(part, 0);
    // The part is moved to a hex of its own, so that company cannot be the reason it stays whole.
    gUnits[part].x = 66;
    gUnits[part].y = 66;
    RebuildUnitHexIndex();
    BreakDownUnitIfAlone(part);
    EXPECT_EQ(Units({66, 66}), 1);
}

TEST_F(UpkeepTest, RearUnitsGoToReserveOrRefit) {
    const int motorFar = Motor({62, 62});
    const int lowMorale = Motor({62, 66});
    const int motorNear = Motor({70, 70});
    const int footOffLine = Foot({62, 70});
    Soviet(Step(kCentre, 0));
    const int enemy = GetFirstUnitInHex(Step(kCentre, 0).x, Step(kCentre, 0).y);
    gUnits[enemy].inSupply = 50;
    w.LinkUnitsIntoHexes();
    // Low morale is what separates this unit from motorFar: both are motorized and in the rear,
    // but this one goes to refit and the other to reserve.
    gUnits[lowMorale].morale = 52;
    // The same call runs on two successive days with nothing else changed. On 30 June 1941 it does
    // nothing to motorFar, and on 1 July it sends it to reserve.
    w.Date(1941, 6, 30);
    SendRearUnitsToReserve();
    EXPECT_EQ(gGameState.unitStatus[motorFar], 0);
    w.Date(1941, 7, 1);
    SendRearUnitsToReserve();
    EXPECT_EQ(gGameState.unitStatus[motorFar], kUnitStatusReserve);
    EXPECT_EQ(gGameState.unitStatus[lowMorale], kUnitStatusRefit);
    EXPECT_EQ(gGameState.unitStatus[motorNear], 0);   // the enemy next door
    EXPECT_EQ(gGameState.unitStatus[footOffLine], 0); // foot units only from a rear line point
}

} // namespace
