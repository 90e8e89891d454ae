// Construction units shared among the AI HQ slots, and the small unit-state
// steps of the computer opponent, on the movement test front.
#include "ai/scripts/construction_units.h"

#include "ai/orders/ai_unit_state.h"
#include "ai/values/ai_tables.h"
#include "state/queries/unit_basics.h"
#include "state/stacks/stack_placement.h"
#include "tests/ground/routes/route_world.h"

namespace {

// Adds a Soviet front HQ type and a construction battalion type to the route world. The helpers
// build the state the assignment reads: an HQ entered in a slot, the construction units under it,
// and combat units whose supply state makes up the slot's need.
class ConstructionTest : public RouteWorld {
  public:
    // Ids of unit types, not of units; SetUp fills them after the base world is built, since both
    // types use its squad.
    int front = 0, builders = 0;
    void SetUp() override {
        RouteWorld::SetUp();
        front = w.AddObType({.suffix = "Front", .type = 9, .obClass = 2, .nat = 12, .toe = {{squad, 2}}});
        builders = w.AddObType({.suffix = "Construction Battalion",
                                .type = kObTypeConstruction,
                                .obClass = 2,
                                .nat = 12,
                                .toe = {{squad, 2}}});
    }
    // A Soviet front HQ carrying command number slot, its slot set.
    int SlotHq(int slot, Hex h) {
        // The HQ and its slot are tied both ways, by front in the unit record and by the id in row
        // 2 of aiHqSlots. A test that changes one has to see to the other itself.
        const int id = w.AddUnit({.name = "Fr", .nat = 12, .x = h.x, .y = h.y, .obType = front, .hq = 2});
        gUnits[id].front = int16_t(slot);
        gUnits[id].inSupply = 0; // on a hex the grid reached: counts nothing
        gSupplyGrid[Index(h)] = 5;
        gGameState.aiHqSlots[2][slot] = id;
        return id;
    }
    int Builder(int hq, Hex h) {
        return w.AddUnit(
            {.name = "C", .nat = 12, .x = h.x, .y = h.y, .obType = builders, .hhq = hq, .hq = 6});
    }
    // A combat unit under the HQ whose supply state is the slot's score.
    int Scored(int hq, Hex h, int inSupply) {
        const int id =
            w.AddUnit({.name = "R", .nat = 12, .x = h.x, .y = h.y, .obType = sovietFoot, .hhq = hq});
        // Stored in a byte, so a score has to stay within 0 to 255.
        gUnits[id].inSupply = uint8_t(inSupply);
        return id;
    }
};

TEST_F(ConstructionTest, SlotsGetOneUnitEachNeediestFirst) {
    w.SideToMove(2);
    w.ControlRect(60, 60, 80, 80, 2);
    const int a = SlotHq(3, {62, 62});
    const int b = SlotHq(4, {66, 66});
    const int c = SlotHq(5, {70, 70});
    const int d = SlotHq(6, {74, 74});
    const int c1 = Builder(a, {62, 63});
    const int c2 = Builder(a, {62, 64});
    const int c3 = Builder(a, {62, 65});
    Scored(a, {63, 62}, 60);
    Scored(b, {67, 66}, 90);
    Scored(c, {71, 70}, 80);
    Scored(d, {75, 74}, 70);
    w.LinkUnitsIntoHexes();
    EXPECT_EQ(SumSlotSupplyState(4, 2), 90);
    // Out of supply on a hex the grid did not reach: 100.
    gUnits[d].inSupply = 0;
    // Slot 6 now scores 170: 70 from its combat unit and 100 from the HQ itself.
    gSupplyGrid[Index({74, 74})] = 0;
    EXPECT_EQ(SumSlotSupplyState(6, 2), 170);
    // Puts slot 6 back to 70. Left at 170 it would be the neediest slot and the order of service
    // traced below would change.
    gSupplyGrid[Index({74, 74})] = 5;
    ASSERT_EQ(CountConstructionUnitsOf(a), 3);
    AssignConstructionUnitsToSlots(2);
    // Each slot in need is served once, neediest first: slot 4 (90) takes
    // c1 from a, which has three. A slot served with one unit counts as a
    // donor at once, so slot 5 (80) and slot 6 (70) each take the first
    // unit in unit order, c1 again; slot 3 (60) has its own and is done.
    EXPECT_EQ(gUnits[c1].hhq, d);
    EXPECT_EQ(gUnits[c2].hhq, a);
    EXPECT_EQ(gUnits[c3].hhq, a);
    // Slot 4 was served first and still ends with nothing, because c1 went from a to b, then to c,
    // then to d.
    EXPECT_EQ(CountConstructionUnitsOf(b), 0);
    // Fronts 1, 2, 10, 11 and 14 are served from the start.
    for (int h : {a, b, c, d})
        gUnits[h].front = int16_t(h == a ? 3 : 10);
    // Slots 4 to 6 are not cleared here, so b is now named in both slot 4 and slot 10.
    gGameState.aiHqSlots[2][10] = b;
    AssignConstructionUnitsToSlots(2);
    // b held no construction unit before this call either, so the check is that none is brought to
    // it.
    EXPECT_EQ(CountConstructionUnitsOf(b), 0);
}

TEST_F(ConstructionTest, AxisWaitsForOctober1941AndHexTest) {
    const int hq = w.AddUnit({.name = "A", .nat = 1, .x = 62, .y = 62, .obType = hqType, .hq = 3});
    gUnits[hq].front = 3;
    gGameState.aiHqSlots[1][3] = hq;
    const int other = w.AddUnit({.name = "B", .nat = 1, .x = 70, .y = 70, .obType = hqType, .hq = 3});
    gUnits[other].front = 4;
    gGameState.aiHqSlots[1][4] = other;
    // The first of two construction units under hq. With two, one can leave and one stay; this one
    // comes first in unit order and is the one expected to move.
    const int cu =
        w.AddUnit({.name = "C", .nat = 1, .x = 63, .y = 63, .obType = builders, .hhq = hq, .hq = 6});
    w.AddUnit({.name = "C", .nat = 1, .x = 63, .y = 63, .obType = builders, .hhq = hq, .hq = 6});
    // It also occupies the hex for which the query below has to answer false, so that answer comes
    // from the unit's type and not from an empty hex.
    w.AddUnit({.name = "R", .nat = 1, .x = 71, .y = 71, .obType = foot, .hhq = other});
    w.LinkUnitsIntoHexes();
    EXPECT_TRUE(HexHasConstructionUnit(63, 63));
    EXPECT_FALSE(HexHasConstructionUnit(71, 71));
    // The last day before the limit. Nothing but the date changes between the two calls, so the
    // transfer after the second is due to it.
    w.Date(1941, 9, 30);
    AssignConstructionUnitsToSlots(1);
    EXPECT_EQ(gUnits[cu].hhq, hq);
    w.Date(1941, 10, 1);
    AssignConstructionUnitsToSlots(1);
    EXPECT_EQ(gUnits[cu].hhq, other);
    EXPECT_EQ(CountConstructionUnitsOf(hq), 1);
}

TEST_F(ConstructionTest, FollowingEngineerUnitsJoinASovietHq) {
    w.SideToMove(2);
    const int hq = SlotHq(3, {70, 70});
    const int eng = w.AddObType(
        {.suffix = "Engineer Battalion", .type = 15, .obClass = 1, .nat = 12, .toe = {{squad, 5}}});
    int ids[6];
    // The units are made straight after the HQ, so the order of creation matters. Entry 2 is a
    // rifle unit: it is passed over without ending the search, yet uses up one of the five places.
    // Entries 0, 1, 3 and 4 join, and entry 5 is an engineer too but comes too late.
    for (int i = 0; i < 6; ++i)
        ids[i] = w.AddUnit({.name = "E", .nat = 12, .x = 71, .y = 70, .obType = i == 2 ? sovietFoot : eng});
    AttachFollowingEngineerUnits(hq);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(gUnits[ids[i]].hhq, i < 5 && i != 2 ? hq : 0) << i;
}

TEST_F(ConstructionTest, ReserveRefitAndStaticStatus) {
    const int unit = Foot(kCentre);
    struct Case {
        // The first two rows straddle the morale limit: a reserve request becomes refit at 52 and
        // stays reserve at 53. The third shows that low morale leaves other requests as they are.
        int morale, before, request, side, expected;
    } cases[] = {
        {52, 0, kUnitStatusReserve, 1, kUnitStatusRefit},
        {53, 0, kUnitStatusReserve, 1, kUnitStatusReserve},
        {52, 0, 3, 1, 3},
        {60, kUnitStatusStatic, 0, 1, kUnitStatusStatic}, // the side on move keeps it static
        {60, kUnitStatusStatic, 0, 2, 0},
    };
    for (const Case& k : cases) {
        // One unit serves all the rows, so morale, status and side to move are set anew before
        // each call.
        gUnits[unit].morale = int16_t(k.morale);
        gGameState.unitStatus[unit] = uint8_t(k.before);
        w.SideToMove(k.side);
        SetAiUnitStatus(unit, k.request);
        EXPECT_EQ(gGameState.unitStatus[unit], k.expected) << k.morale << " " << k.before << " " << k.side;
    }
}

TEST_F(ConstructionTest, ReleaseSlotUnitsClearsReadyCombatUnits) {
    const int hq = w.AddUnit({.name = "A", .nat = 1, .x = 62, .y = 62, .obType = hqType, .hq = 3});
    gUnits[hq].front = 5;
    gGameState.aiHqSlots[1][5] = hq;
    const int a = w.AddUnit({.name = "1st", .nat = 1, .x = 63, .y = 63, .obType = foot, .hhq = hq});
    const int b = w.AddUnit({.name = "2nd", .nat = 1, .x = 64, .y = 63, .obType = foot, .hhq = hq});
    const int s = w.AddUnit({.name = "3rd", .nat = 1, .x = 65, .y = 63, .obType = foot, .hhq = hq});
    const int other = w.AddUnit({.name = "4th", .nat = 1, .x = 66, .y = 63, .obType = foot});
    // All four start alike and ready, so differences after the release come from the frozen and
    // static values set below, or from the missing HQ of the fourth.
    for (int id : {a, b, s, other}) {
        gUnits[id].inSupply = 50;
        gUnits[id].detect = 4;
        gGameState.unitStatus[id] = 6;
        ASSERT_TRUE(IsUnitReady(id));
    }
    // Values on both sides of the limit: frozen 2 is cleared by the release, frozen 3 is kept.
    gUnits[a].frozen = 2;
    gUnits[b].frozen = 3;
    gGameState.unitStatus[s] = kUnitStatusStatic;
    ReleaseSlotUnits(5, 0);
    EXPECT_EQ(gUnits[a].frozen, 0);
    EXPECT_EQ(gUnits[b].frozen, 3);
    // Neither frozen 3 nor static status shields a unit here; each protects its own field and
    // detect is cleared all the same.
    for (int id : {a, b, s})
        EXPECT_EQ(gUnits[id].detect, 0) << id;
    EXPECT_EQ(gGameState.unitStatus[a], 0);
    EXPECT_EQ(gGameState.unitStatus[s], kUnitStatusStatic);
    EXPECT_EQ(gUnits[other].detect, 4);
    EXPECT_EQ(gGameState.unitStatus[other], 6);
    // By the HQ given when the slot is 0.
    gGameState.unitStatus[b] = 6;
    // b still has frozen 3 from above, which does not stop its status from being cleared.
    ReleaseSlotUnits(0, hq);
    EXPECT_EQ(gGameState.unitStatus[b], 0);
}

TEST_F(ConstructionTest, MoveChargeByDistanceConditionAndRail) {
    const int unit = Foot(kCentre);
    // Four steps away, so the clear weather charge is 4 and 16 falls to 12. Mud makes it 12, snow
    // 8, and the rail quarter 1, which leaves 15.
    const Hex to = Walk(kCentre, 0, 4);
    struct Case {
        const char* name;
        int condition, supplyFrom, railCapacity, cur, expectedCur;
    } cases[] = {
        {"clear", 0, 20000, 0, 16, 12},
        {"mud: three times", 1, 20000, 0, 16, 4},
        {"snow: twice", 2, 20000, 0, 16, 8},
        {"blizzard beyond what is left", 3, 20000, 0, 10, 0},
        {"near the rail net with capacity: a quarter", 0, 10, 100000, 16, 15},
        {"near the rail net without capacity", 0, 10, 0, 16, 12},
    };
    for (const Case& k : cases) {
        AllWeather(k.condition);
        gSupplyGrid[Index(kCentre)] = k.supplyFrom;
        // The same at the destination in every row, so the rail cases differ only by the start hex
        // and the capacity.
        gSupplyGrid[Index(to)] = 1;
        gGameState.railCapacity = k.railCapacity;
        // The charge is taken from cur, so it is refilled for each row. The blizzard row starts
        // with 10, less than the charge, and has to stop at 0 and not go negative.
        gUnits[unit].cur = int16_t(k.cur);
        gUnits[unit].move = 16;
        ChargeAiMoveCost(unit, to.x, to.y);
        EXPECT_EQ(gUnits[unit].cur, k.expectedCur) << k.name;
    }
}

TEST_F(ConstructionTest, FreeScriptEntry) {
    // The result comes back in gScriptRecCount. The search begins at entry 1; entry 0 is not
    // handed out.
    FindFreeAiScriptSlot();
    EXPECT_EQ(gScriptRecCount, 1);
    // Either field is enough to make an entry taken: entry 1 has a turn, entry 2 only a toX. Entry
    // 3, with a negative turn and no toX, counts as free.
    gAiScripts[1].turn = 3;
    gAiScripts[2].toX = 70;
    gAiScripts[3].turn = -1;
    gAiScripts[3].toX = 0;
    FindFreeAiScriptSlot();
    EXPECT_EQ(gScriptRecCount, 3);
    for (int i = 1; i < kMaxAiScripts; ++i)
        gAiScripts[i].turn = 1;
    FindFreeAiScriptSlot();
    EXPECT_EQ(gScriptRecCount, -1);
    // The script table is global, so it is emptied for the tests that run after this one.
    for (AiScript_s& s : gAiScripts)
        s = AiScript_s{};
}

} // namespace
