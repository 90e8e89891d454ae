// Rail repair: the rail work of units and HQs, the construction HQ's order
// and its cost, drawing construction units onto damaged hexes, and the work
// of the units standing there.
#include "turn/rail/rail_repair.h"

#include <gtest/gtest.h>

#include <cstring>

#include "ground/move/move_execution.h"
#include "state/records/random_streams.h"
#include "state/queries/hex_access.h"
#include "state/queries/shared_grids.h"
#include "state/queries/unit_lists.h"
#include "state/queries/hex_queries.h"
#include "state/records/game_codes.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "tests/turn/supply/supply_world.h"
#include "turn/logistics/logistics_phase.h"
#include "turn/supply/supply_network.h"

namespace {

// Tests the rail repair rules on worlds small enough to work out by hand. RailSlot fills the unit
// slots from which the work values are computed; RailRepair adds HQs, workers and formations to
// the supply front, and HqOrder narrows that to one construction HQ on a damaged hex. The tests go
// from the work values through the HQ's order and the drawing of off-map units to the work on the
// hex and the logistics step. Those that depend on the distance to the rail net write gRailGrid
// themselves or fill it with BuildSupplyGrids first.
Squad_s RailSlot(int elem, int num, int dis, int fat, int exp) {
    Squad_s s{};
    s.u = int16_t(elem);
    s.num = int16_t(num);
    s.dis = int16_t(dis);
    s.fat = uint8_t(fat);
    s.exp = uint8_t(exp);
    return s;
}

// The supply front (Axis west of x 71, rail along row 70 from the source at
// (62, 70) to (70, 70)) with an Axis army HQ at (62, 72), a linked depot there,
// and Construction and Engineer support formations.
class RailRepair : public SupplyWorld {
  public:
    int labor = 0, engineer = 0, rifle = 0;
    int constructionOb = 0, engineerOb = 0, constructionHqOb = 0, armyHqOb = 0, fortOb = 0, partisanOb = 0;
    int army = 0;

    void SetUp() override {
        SupplyWorld::SetUp();
        gLastMovedUnit = 0;
        labor = w.AddElemType({.name = "Labor Squad", .type = kElemCodeLaborSquad, .nat = 1, .men = 10});
        engineer = w.AddElemType({.name = "Pionier", .type = kElemCodeEngineer, .nat = 1, .men = 10});
        rifle = squad;
        constructionOb = w.AddObType(
            {.suffix = "Bau Battalion", .type = kObTypeConstruction, .obClass = 3, .toe = {{labor, 10}}});
        engineerOb = w.AddObType(
            {.suffix = "Pionier Battalion", .type = kObTypeEngineer, .obClass = 3, .toe = {{engineer, 10}}});
        constructionHqOb = w.AddObType(
            {.suffix = "Construction HQ", .type = kObTypeConstruction, .obClass = 2, .toe = {{labor, 10}}});
        armyHqOb =
            w.AddObType({.suffix = "Army HQ", .type = kObTypeArmyHq, .obClass = 2, .toe = {{rifle, 4}}});
        fortOb = w.AddObType({.suffix = "Fort", .type = kObTypeFort, .obClass = 1, .toe = {{rifle, 10}}});
        partisanOb = w.AddObType(
            {.suffix = "Partisans", .type = kObTypePartisan, .obClass = 4, .nat = 12, .toe = {{rifle, 2}}});
        army = w.AddUnit({.name = "9th", .nat = 1, .x = 62, .y = 72, .obType = armyHqOb, .hq = kHqArmy});
        w.CityLinked(City("Depot", {62, 72}, 1), true);
        w.CityLinked(source, true);
    }

    // A construction unit with its HQ: ten labour squads fresh, rail work 20.
    int Construction(int hq, int nat = 1, const char* name = "1st") {
        // No position is given, so the unit stays off the map, which leaves it free to be drawn
        // onto a damaged hex. Once on the map it is neither drawn nor counted in its HQ's work.
        return w.AddUnit({.name = name, .nat = nat, .obType = constructionOb, .hhq = hq});
    }
    int ConstructionHq(Hex h) {
        return w.AddUnit({.name = "1st Bau",
                          .nat = 1,
                          .x = h.x,
                          .y = h.y,
                          .obType = constructionHqOb,
                          .hhq = army,
                          .hq = kHqConstruction});
    }
    int Engineers(Hex h) {
        return w.AddUnit({.name = "2nd", .nat = 1, .x = h.x, .y = h.y, .obType = engineerOb, .hhq = army});
    }
    // A high command (level 1, range 90) at (64, 74), to lend from anywhere.
    int TopHq() {
        return w.AddUnit(
            {.name = "OKH", .nat = 1, .x = 64, .y = 74, .obType = armyHqOb, .hq = kHqHighCommand});
    }
    static int Damage(Hex h) { return HexAt(h.x, h.y).railDamage; }
    // Reads how far row 0 of the unit stream has advanced, so that a test can count draws by
    // comparing two readings. A stream not yet created gives -1, and two readings of -1 still mean
    // that nothing was drawn.
    static int UnitStreamPosition() {
        const auto it = gRandomStreams.find(kUnitRandomStream);
        return it == gRandomStreams.end() || !it->second.stream ? -1 : it->second.stream->RowPosition(0);
    }
};

// ---- Rail work values ------------------------------------------------------------

TEST_F(RailRepair, UnitRailWorkCountsWorkersByFatigueAndExperienceAndOthersOnlyInSupply) {
    const int u = Construction(army);
    Unit_s& unit = gUnits[u];
    for (Squad_s& s : unit.sqd)
        s = Squad_s{};
    struct Case {
        const char* what;
        Squad_s slot;
        int inSupply;
        int expected;
    };
    // Ready means held less disabled: 10 - 2 = 8 labour squads at fatigue 50 give 150 x 8 / 100 =
    // 12. Engineers give 200 x 10 / 100 = 20, then 20 x 40 x 5 / 100 = 40, even without supply.
    // Forty rifle squads give 20 in supply and nothing out of it. Two squads with five disabled
    // count as 0, not as a negative number.
    const Case cases[] = {
        // (200 - fat) x ready / 100.
        {"labour squads", RailSlot(labor, 10, 2, 50, 10), 1, 150 * 8 / 100},
        // Engineers further x experience x 5 / 100.
        {"engineers", RailSlot(engineer, 10, 0, 0, 40), 0, 40 * 20 * 5 / 100},
        // Men of other elements: (200 - fat) x men x ready / 200 x exp / 100 / 20.
        {"riflemen in supply", RailSlot(rifle, 40, 0, 0, 100), 1, 200 * 10 * 40 / 200 * 100 / 100 / 20},
        {"riflemen out of supply", RailSlot(rifle, 40, 0, 0, 100), 0, 0},
        {"more disabled than held", RailSlot(labor, 2, 5, 0, 10), 1, 0},
    };
    for (const Case& c : cases) {
        unit.sqd[0] = c.slot;
        unit.inSupply = uint8_t(c.inSupply);
        EXPECT_EQ(GetUnitRailRepairValue(u), c.expected) << c.what;
    }
    // Next to the enemy a fifth of the men's share, the workers' in full.
    unit.x = 70;
    unit.y = 70;
    unit.sqd[0] = RailSlot(rifle, 40, 0, 0, 100);
    unit.sqd[1] = RailSlot(labor, 10, 0, 0, 10);
    unit.inSupply = 1;
    EXPECT_EQ(GetUnitRailRepairValue(u), 20 + 20);
    // (71, 70) borders the unit's hex across the front. The riflemen's 20 then falls to 20 / 5 =
    // 4, while the labour squads keep their 20.
    Soviet({71, 70});
    EXPECT_EQ(GetUnitRailRepairValue(u), 4 + 20);
    EXPECT_EQ(GetUnitRailRepairValue(0), 0);
}

TEST_F(RailRepair, FortsAndRailTroopsWorkFourTimesAsHard) {
    const int plain = Construction(army, 1, "1st");
    // The names alone set these two apart from the plain unit: the same 20 of work becomes 20 x 4
    // = 80.
    const int rad = Construction(army, 1, "R.A.D. 5");
    const int ot = Construction(army, 1, "O.T. Gruppe");
    const int fort = w.AddUnit({.name = "Line", .nat = 1, .x = 64, .y = 72, .obType = fortOb});
    // The fort's rifle squads are replaced with ten labour squads and its supply is cut, so that
    // its 80 also comes from labour, 20 x 4, and not from its men.
    gUnits[fort].sqd[0] = RailSlot(labor, 10, 0, 0, 10);
    gUnits[fort].inSupply = 0;
    EXPECT_EQ(GetUnitRailRepairValue(plain), 20);
    EXPECT_EQ(GetUnitRailRepairValue(rad), 80);
    EXPECT_EQ(GetUnitRailRepairValue(ot), 80);
    EXPECT_EQ(GetUnitRailRepairValue(fort), 80);
}

TEST_F(RailRepair, HqRailWorkSumsAttachedWorkersTripledForConstructionHqs) {
    const Hex at{64, 72};
    const int hq = ConstructionHq(at);
    // In an HQ's sum a worker counts from 100 less fatigue, not from 200, so ten fresh labour
    // squads give 10 here but 20 as the unit's own work.
    const int a = Construction(hq); // 10 labour: 10
    const int b = Construction(hq, 1, "RR Construction 3");
    gUnits[b].sqd[0] = RailSlot(engineer, 4, 0, 50, 10); // 4 x 50 / 100 = 2, x 3 engineers, x 9 name
    const int onMap = Construction(hq);
    gUnits[onMap].x = 64;
    gUnits[onMap].y = 72;                     // on the map: not counted
    const int elsewhere = Construction(army); // another HQ's
    (void)a;
    (void)elsewhere;
    // 10 + 54 = 64, tripled to 192. The unit on the map, the army's own unit and the HQ's own
    // labour squads add nothing.
    EXPECT_EQ(GetHqRailRepairValue(hq), (10 + 2 * 3 * 9) * 3);
    // The same units under a command HQ count once.
    for (const int id : {a, b})
        gUnits[id].hhq = int16_t(army);
    // The army HQ now has the two units moved over and the one it had before: 10 + 54 + 10 = 74,
    // without the factor of three.
    EXPECT_EQ(GetHqRailRepairValue(army), 10 + 54 + 10);
    EXPECT_EQ(GetHqRailRepairValue(0), 0);
}

// ---- The construction HQ's order ---------------------------------------------------

// A construction HQ on damaged rail at (66, 70), its neighbours (65, 70) and
// (67, 70) on the line; the HQ's work 3 x 40 x 20 labour = 2400 (value 4).
class HqOrder : public RailRepair {
  public:
    const Hex kHere{66, 70};
    int hq = 0;
    void SetUp() override {
        RailRepair::SetUp();
        w.Date(1942, 3, 1);
        hq = ConstructionHq(kHere);
        for (int i = 0; i < 40; ++i)
            gUnits[Construction(hq)].sqd[0].num = 20;
        gUnits[hq].cur = 10;
        std::memset(gRailGrid, 0, sizeof gRailGrid);
        w.RailDamage(kHere.x, kHere.y, 60);
        // The distances are written by hand so that the limits can be tested exactly. A value of 4
        // reaches neighbours below 4 x 1000, so the western one at 3500 qualifies and the eastern
        // one at 9000 does not. The HQ's own hex at 4000 is still near enough to the net.
        gRailGrid[WorkGridIndex(65, 70)] = 3500;
        gRailGrid[WorkGridIndex(67, 70)] = 9000;
        gRailGrid[WorkGridIndex(kHere.x, kHere.y)] = 4000;
    }
};

TEST_F(HqOrder, CostIsThreeOutsideTheEarlyZoneWhenARepairedNeighbourLiesWithinReach) {
    ASSERT_EQ(GetHqRailRepairValue(hq), 2400);
    EXPECT_EQ(FindRepairedRailNeighbour(kHere.x, kHere.y, 4), 3); // west
    EXPECT_EQ(GetRailRepairStepCost(hq), 3);
    EXPECT_TRUE(OrderHqRailRepair(hq));
    // One order pays 3 of the 10 points and removes all 60 damage at once, leaving the repaired
    // mark instead of 0.
    EXPECT_EQ(gUnits[hq].cur, 7);
    EXPECT_EQ(Damage(kHere), kRailRepairedMark);
    // Its own hex now counts as repaired: no second order there.
    EXPECT_EQ(GetRailRepairStepCost(hq), kNoRailRepair);
    EXPECT_FALSE(OrderHqRailRepair(hq));
    EXPECT_EQ(gUnits[hq].cur, 7);
}

TEST_F(HqOrder, EveryCaseThatCannotRepairCostsTheNoRepairValue) {
    struct Case {
        const char* what;
        void (*change)(HqOrder&);
        int expected;
    };
    // Apart from the first row and the neighbour repaired this turn, each row breaks one condition
    // of a setup that costs 3. The limits are strict: 5000 on the own hex and 4000 on the
    // neighbour already refuse. Damage 2 spoils the neighbour as a starting point, but 1 is just
    // the repaired mark and does not.
    const Case cases[] = {
        {"as set up", [](HqOrder&) {}, 3},
        {"damage 1", [](HqOrder& t) { HexAt(t.kHere.x, t.kHere.y).railDamage = 1; }, kNoRailRepair},
        {"no damage", [](HqOrder& t) { HexAt(t.kHere.x, t.kHere.y).railDamage = 0; }, kNoRailRepair},
        {"Soviet rail only", [](HqOrder& t) { HexAt(t.kHere.x, t.kHere.y).railAxis = 0; }, kNoRailRepair},
        {"own hex far off the net", [](HqOrder& t) { gRailGrid[WorkGridIndex(t.kHere.x, t.kHere.y)] = 5000; },
         kNoRailRepair},
        {"neighbour beyond the value's reach", [](HqOrder&) { gRailGrid[WorkGridIndex(65, 70)] = 4000; },
         kNoRailRepair},
        {"neighbour damaged", [](HqOrder&) { HexAt(65, 70).railDamage = 2; }, kNoRailRepair},
        {"neighbour repaired this turn", [](HqOrder&) { HexAt(65, 70).railDamage = 1; }, 3},
        {"value below 500",
         [](HqOrder& t) {
             // Units waiting off the map are the ones that count for the HQ, so those are cut
             // down; 480 then falls short of the 500 needed.
             for (int id = 1; id < gUnitCount; ++id)
                 if (gUnits[id].hhq == t.hq && gUnits[id].x < 1)
                     gUnits[id].sqd[0].num = 4; // 3 x 40 x 4 = 480
         },
         kNoRailRepair},
        {"HQ off the map", [](HqOrder& t) { gUnits[t.hq].x = 0; }, kNoRailRepair},
    };
    for (const Case& c : cases) {
        SetUp();
        c.change(*this);
        EXPECT_EQ(GetRailRepairStepCost(hq), c.expected) << c.what;
    }
    // Too few movement points: nothing changes.
    SetUp();
    // One point short of the cost of 3: a refused order must neither spend points nor touch the
    // damage.
    gUnits[hq].cur = 2;
    EXPECT_FALSE(OrderHqRailRepair(hq));
    EXPECT_EQ(gUnits[hq].cur, 2);
    EXPECT_EQ(Damage(kHere), 60);
}

TEST_F(HqOrder, TheEarlyZoneCostsOneAndReachesTwoThousandFarther) {
    // Before December 1941 in the north-west.
    w.Date(1941, 9, 1);
    // The zone covers rows up to 43 for columns up to 69 and rows up to 50 for columns up to 60;
    // the five hexes probe the edges of both steps.
    EXPECT_TRUE(IsEarlyRailRepairZone(69, 43));
    EXPECT_TRUE(IsEarlyRailRepairZone(60, 50));
    EXPECT_FALSE(IsEarlyRailRepairZone(70, 43));
    EXPECT_FALSE(IsEarlyRailRepairZone(65, 50));
    EXPECT_FALSE(IsEarlyRailRepairZone(60, 51));
    w.Date(1941, 12, 1);
    EXPECT_FALSE(IsEarlyRailRepairZone(10, 10));

    w.Date(1941, 9, 1);
    const Hex here{40, 40};
    w.RailLine(38, 40, 42, 40);
    w.RailDamage(here.x, here.y, 100);
    gUnits[hq].x = here.x;
    gUnits[hq].y = here.y;
    // Both limits grow by 2000 here: the own hex must lie below 7000 and the neighbour below 4 x
    // 1000 + 2000 = 6000. So 6999 and 5999 are the last values that pass.
    gRailGrid[WorkGridIndex(here.x, here.y)] = 6999;
    gRailGrid[WorkGridIndex(39, 40)] = 5999; // beyond 4000, within 6000
    gRailGrid[WorkGridIndex(41, 40)] = 9000;
    EXPECT_EQ(FindRepairedRailNeighbour(here.x, here.y, 9), 3);
    EXPECT_EQ(GetRailRepairStepCost(hq), 1);
    gRailGrid[WorkGridIndex(here.x, here.y)] = 7000;
    EXPECT_EQ(GetRailRepairStepCost(hq), kNoRailRepair);
    // The value scales the reach: 1 reaches below 1000 (3000 early).
    EXPECT_EQ(FindRepairedRailNeighbour(here.x, here.y, 1), -1);
    gRailGrid[WorkGridIndex(39, 40)] = 2999;
    EXPECT_EQ(FindRepairedRailNeighbour(here.x, here.y, 1), 3);
    // A value of 0 has a result of its own, apart from the -1 for no neighbour within reach.
    EXPECT_EQ(FindRepairedRailNeighbour(here.x, here.y, 0), kNoRepairValue);
}

// ---- Drawing construction units onto damaged hexes ---------------------------------

TEST_F(RailRepair, DrawsTheConstructionUnitOfTheNearestHqByLevelAndPlacesItToWork) {
    const Hex hex{66, 74};
    w.RailLine(64, 74, 68, 74);
    w.RailDamage(hex.x, hex.y, 50);
    // The army HQ (level 3) lies 5 hexes off: 15. The high command (level 1)
    // 10 off: 10, the nearer by level.
    const int top =
        w.AddUnit({.name = "OKH", .nat = 1, .x = 66, .y = 64, .obType = armyHqOb, .hq = kHqHighCommand});
    // One unit waits with each HQ, so whichever stands on the hex afterwards tells which HQ was
    // chosen; by plain distance it would have been the army's.
    const int fromArmy = Construction(army);
    const int fromTop = Construction(top);
    ASSERT_EQ(UnitHexDistance(army, hex.x, hex.y) * 3, 15);
    ASSERT_EQ(UnitHexDistance(top, hex.x, hex.y), 10);
    const int before = UnitStreamPosition();
    AssignRailRepairUnits(hex.x, hex.y, 1);
    const Unit_s& u = gUnits[fromTop];
    EXPECT_EQ(u.x, hex.x);
    EXPECT_EQ(u.y, hex.y);
    // The unit arrives without movement, supplied and marked as at rail work. It must also be
    // linked into the hex's unit chain, or code that walks the chain would miss it.
    EXPECT_EQ(u.move, 0);
    EXPECT_EQ(u.cur, 0);
    EXPECT_EQ(u.inSupply, 1);
    EXPECT_EQ(gGameState.unitStatus[fromTop], kUnitStatusRailWork);
    EXPECT_EQ(FixtureHexChain(hex.x, hex.y), std::vector<int>{fromTop});
    EXPECT_LT(gUnits[fromArmy].x, 1);
    // Work 20 does not cover 50: no draw, the damage stays for the units.
    EXPECT_EQ(Damage(hex), 50);
    EXPECT_EQ(UnitStreamPosition(), before);
}

TEST_F(RailRepair, CandidatesMustBeAttachedConstructionUnitsOfTheSideUnderAMovingHqInRange) {
    const Hex hex{66, 74};
    w.RailLine(64, 74, 68, 74);
    w.RailDamage(hex.x, hex.y, 50);
    struct Case {
        const char* what;
        void (*change)(RailRepair&, int unit);
        bool drawn;
    };
    // Each row breaks one condition, apart from the first and the computer side, for which range
    // is no bar. Moving the army HQ to (62, 60) puts it 14 hexes away, or 14 x 3 = 42 by level,
    // against 15 before.
    const Case cases[] = {
        {"as set up", [](RailRepair&, int) {}, true},
        {"on the map already",
         [](RailRepair&, int u) {
             gUnits[u].x = 61;
             gUnits[u].y = 61;
         },
         false},
        {"not arrived", [](RailRepair&, int u) { gUnits[u].delay = 2; }, false},
        {"an engineer unit", [](RailRepair& t, int u) { gUnits[u].type = int16_t(t.engineerOb); }, false},
        {"HQ without movement", [](RailRepair& t, int) { gUnits[t.army].move = 0; }, false},
        {"HQ not arrived", [](RailRepair& t, int) { gUnits[t.army].delay = 1; }, false},
        {"HQ out of range",
         [](RailRepair& t, int) {
             gUnits[t.army].x = 62;
             gUnits[t.army].y = 60;
         },
         false},
        {"HQ out of range, computer side",
         [](RailRepair& t, int) {
             gUnits[t.army].x = 62;
             gUnits[t.army].y = 60;
             t.w.ComputerSide(1, true);
         },
         true},
        {"3 own units in the hex",
         [](RailRepair& t, int) {
             for (int i = 0; i < 3; ++i)
                 t.Unit({66, 74}, t.foot);
         },
         false},
        {"enemy next to it",
         [](RailRepair& t, int) {
             t.w.Control(67, 74, 2);
             t.Soviet({67, 74});
         },
         false},
        {"outside the play area", [](RailRepair& t, int) { t.w.PlayArea(60, 60, 80, 73); }, false},
        {"construction HQ near",
         [](RailRepair& t, int) {
             t.ConstructionHq({67, 74});
         },
         false},
    };
    for (const Case& c : cases) {
        // The world is built anew with its line and damage before every change. The 50 damage
        // stays above the unit's work of 20, so being drawn does not alter it and it can be
        // checked in every row.
        RailRepair::SetUp();
        w.RailLine(64, 74, 68, 74);
        w.RailDamage(hex.x, hex.y, 50);
        const int u = Construction(army);
        c.change(*this, u);
        AssignRailRepairUnits(hex.x, hex.y, 1);
        EXPECT_EQ(gUnits[u].x == hex.x && gUnits[u].y == hex.y, c.drawn) << c.what;
        EXPECT_EQ(Damage(hex), 50) << c.what;
    }
}

TEST_F(RailRepair, FinnishUnitsRepairOnlyTheNorthernRowsAndOtherAxisUnitsOnlyTheRest) {
    struct Case {
        int nat;
        int row;
        bool allowed;
    };
    // Row 14 is the last Finnish row and row 15 the first for the German unit, while Soviet units
    // are let through in the northern rows as well.
    const Case cases[] = {{kNationFinland, 14, true},  {kNationFinland, 15, false},
                          {kNationGermany, 14, false}, {kNationGermany, 15, true},
                          {kNationSoviet, 0, true},    {kNationSoviet, 14, true}};
    // The area is widened up to row 0 so that the northern rows lie inside it and the nation alone
    // decides.
    w.PlayArea(10, 0, 80, 80);
    for (const Case& c : cases) {
        const int u = Construction(army, c.nat);
        EXPECT_EQ(CanUnitRepairRailAt(u, 40, c.row), c.allowed) << c.nat << " row " << c.row;
    }
}

TEST_F(RailRepair, CoveredLightDamageVanishesOnOneDrawOfRowZero) {
    // Work 20 against damage D: the draw is 0..3D-1, and the damage goes
    // when the work beats it; from 3D on it always does.
    const Hex hex{66, 74};
    struct Case {
        int damage;
        bool certain;   // work at least 3D
        bool mayVanish; // D 10 or less
    };
    // With damage 6 the draw runs 0..17 and 20 beats all of it. With 10 it runs 0..29, so 0 to 19
    // win. With 12 and 19 the number is still drawn, but damage above 10 stays whatever comes up.
    const Case cases[] = {{6, true, true}, {10, false, true}, {12, false, false}, {19, false, false}};
    for (const Case& c : cases) {
        RailRepair::SetUp();
        SeedAllRandom(11);
        w.RailLine(64, 74, 68, 74);
        w.RailDamage(hex.x, hex.y, c.damage);
        Construction(army);
        const int before = UnitStreamPosition();
        AssignRailRepairUnits(hex.x, hex.y, 1);
        EXPECT_EQ(UnitStreamPosition(), before + 1) << c.damage;
        if (c.certain) {
            EXPECT_EQ(Damage(hex), 0) << c.damage;
        }
        if (!c.mayVanish) {
            EXPECT_EQ(Damage(hex), c.damage) << c.damage;
        }
    }
    // Over many seeds the chance of damage 10 is about 20 / 30.
    int vanished = 0;
    // Twenty of thirty values win, so about 200 of the 300 seeds should clear the hex. The limits
    // leave 40 either way, nearly five standard deviations.
    for (int seed = 1; seed <= 300; ++seed) {
        RailRepair::SetUp();
        SeedAllRandom(uint32_t(seed));
        w.RailLine(64, 74, 68, 74);
        w.RailDamage(hex.x, hex.y, 10);
        Construction(army);
        AssignRailRepairUnits(hex.x, hex.y, 1);
        vanished += Damage(hex) == 0;
    }
    EXPECT_GT(vanished, 160);
    EXPECT_LT(vanished, 240);
}

TEST_F(RailRepair, GroundConditionsCutTheWorkOfUnitsOnTheRail) {
    // An engineer unit on damaged rail next to the line's railhead: work
    // 10 x 200 / 100 = 20, x exp 40 x 5 / 100 = 40.
    const Hex hex = Step({66, 70}, 2); // a spur south-west off the line
    struct Case {
        int condition;
        int left;
    };
    // Work of 40 on 100 damage leaves 60 in clear weather. Mud keeps a third of the work (40 / 3 =
    // 13), snow half (20) and blizzard a quarter (10).
    const Case cases[] = {
        {kWeatherClear, 60}, {kWeatherMud, 100 - 13}, {kWeatherSnow, 80}, {kWeatherBlizzard, 90}};
    for (const Case& c : cases) {
        RailRepair::SetUp();
        w.Rail(66, 70, 2);
        w.RailDamage(hex.x, hex.y, 100);
        const int e = Engineers(hex);
        gUnits[e].sqd[0] = RailSlot(engineer, 10, 0, 0, 40);
        for (int zone = 0; zone < 4; ++zone)
            w.Weather(zone, c.condition);
        // The grids are built after the spur and the damage are laid, so that the railhead test
        // sees the rail of this case.
        BuildSupplyGrids();
        MoveConstructionUnits(1);
        EXPECT_EQ(Damage(hex), c.left) << c.condition;
    }
}

TEST_F(RailRepair, UnitsWorkOnlyNextToARailheadAndNeverBelowZero) {
    const Hex near = Step({66, 70}, 2);
    w.Rail(66, 70, 2);
    w.RailDamage(near.x, near.y, 30);
    const int a = Engineers(near);
    // Far from any railhead: a separate stretch of rail.
    const Hex far{66, 78};
    w.RailLine(65, 78, 67, 78);
    w.RailDamage(far.x, far.y, 30);
    const int b = Engineers(far);
    const Hex hqHex = Step({64, 70}, 2);
    // The construction HQ also sits on a damaged spur next to the line, a place where engineers
    // would work, so its untouched 30 comes from its being an HQ.
    const int hqOnRail = ConstructionHq(hqHex);
    w.Rail(64, 70, 2);
    w.RailDamage(hqHex.x, hqHex.y, 30);
    // Each engineer unit can do 40, more than the 30 damage. The near hex must stop at 0 and not
    // at -10, and the far one keeps its 30 for want of a railhead, not of work.
    for (const int id : {a, b})
        gUnits[id].sqd[0] = RailSlot(engineer, 10, 0, 0, 40); // 40
    (void)hqOnRail;
    BuildSupplyGrids();
    MoveConstructionUnits(1);
    EXPECT_EQ(Damage(near), 0);
    EXPECT_EQ(Damage(far), 30);
    EXPECT_EQ(Damage(hqHex), 30); // a construction HQ does no such work
}

// ---- The logistics steps -------------------------------------------------------------

TEST_F(RailRepair, ResetClearsOnlyTheSidesRepairedMarks) {
    // Three hexes tell the rule apart: a mark on the Axis side, real damage of 2 there, and a mark
    // across the front that has to wait for the Soviet call.
    w.RailDamage(65, 70, 1);
    w.RailDamage(66, 70, 2);
    w.RailDamage(72, 70, 1); // Soviet-held
    ResetRailRepairFlags(1);
    EXPECT_EQ(Damage({65, 70}), 0);
    EXPECT_EQ(Damage({66, 70}), 2);
    EXPECT_EQ(Damage({72, 70}), 1);
    ResetRailRepairFlags(2);
    EXPECT_EQ(Damage({72, 70}), 0);
}

TEST_F(RailRepair, SupportUnitsReturnToTheirHqsUnlessStillOnDamagedRailWithoutPartisans) {
    w.RailDamage(66, 70, 40);
    w.RailDamage(67, 70, 1);
    // The engineer units differ by their hex: heavy damage and the mark of 1 both hold a unit in
    // place, while a clear hex, or partisans on a damaged one, sends it home.
    const int working = Engineers({66, 70});
    const int marked = Engineers({67, 70});
    const int done = Engineers({65, 70});
    const int raided = Engineers({68, 70});
    w.RailDamage(68, 70, 40);
    w.AddUnit({.name = "Band", .nat = 12, .x = 68, .y = 70, .obType = partisanOb, .side = 2});
    const int otherSupport = w.AddUnit({.name = "Art",
                                        .nat = 1,
                                        .x = 66,
                                        .y = 70,
                                        .obType = w.AddObType({.suffix = "Arko", .type = 7, .obClass = 3})});
    const int combat = Unit({65, 70}, foot);
    const int hq = ConstructionHq({64, 70});
    // A construction HQ and an air base of a support formation stay too.
    const int supportHq = ConstructionHq({63, 70});
    // The HQ gets the formation of a support unit but keeps its HQ role, so its staying put shows
    // that the role counts and not just the formation.
    gUnits[supportHq].type = int16_t(constructionOb);
    const int airBase = w.AddUnit({.name = "Fl.Pl.",
                                   .nat = 1,
                                   .x = 63,
                                   .y = 71,
                                   .obType = w.AddObType({.suffix = "Air Base", .type = 22, .obClass = 3}),
                                   .hq = kHqAirBase});
    ReturnSupportUnitsToHqs(1);
    EXPECT_EQ(gUnits[supportHq].x, 63);
    EXPECT_EQ(gUnits[airBase].x, 63);
    EXPECT_EQ(gUnits[working].x, 66);
    EXPECT_EQ(gUnits[marked].x, 67);
    EXPECT_EQ(gUnits[done].x, 0);
    EXPECT_EQ(gUnits[raided].x, 0);
    EXPECT_EQ(gUnits[otherSupport].x, 0);
    EXPECT_EQ(gUnits[combat].x, 65);
    EXPECT_EQ(gUnits[hq].x, 64); // an HQ formation, not a support one
    // An x of 0 puts a unit off the map, but the hex chain must also have dropped the engineers
    // that stood here with the combat unit.
    EXPECT_EQ(FixtureHexChain(65, 70), std::vector<int>{combat});
}

TEST_F(RailRepair, TheRailRepairStepClearsMarksBeforeSendingUnitsBack) {
    // A unit still on a hex its construction HQ repaired last turn goes home.
    w.RailDamage(66, 70, 1);
    const int e = Engineers({66, 70});
    const LogisticsStep_s* step = nullptr;
    for (const LogisticsStep_s& s : LogisticsSteps())
        if (s.number == 65) step = &s;
    ASSERT_NE(step, nullptr);
    ASSERT_NE(step->run, nullptr);
    step->run(1);
    // The order matters: with the mark still at 1 the unit would count as on damaged rail and
    // stay, as the direct call in the test before shows.
    EXPECT_EQ(Damage({66, 70}), 0);
    EXPECT_EQ(gUnits[e].x, 0);
    EXPECT_EQ(gGameState.supplyPhase, 1);
}

TEST_F(RailRepair, HeavyDamageDrawsUnitsOnlyNextToARailheadLightDamageAnywhereBehindTheFront) {
    const Hex heavyNear = Step({66, 70}, 2); // off (66, 70) on the net
    w.Rail(66, 70, 2);
    w.RailDamage(heavyNear.x, heavyNear.y, 60);
    const Hex heavyFar{64, 78};
    const Hex lightFar{67, 78};
    w.RailLine(63, 78, 68, 78);
    w.RailDamage(heavyFar.x, heavyFar.y, 60);
    w.RailDamage(lightFar.x, lightFar.y, 15);
    const int top = TopHq();
    for (int i = 0; i < 3; ++i)
        Construction(top);
    BuildSupplyGrids();
    RepairRailHexes(1);
    // Pass 1: damage 15, then the heavy hex near the railhead; pass 2 (fresh
    // distances) the first damaged hex of the scan again.
    EXPECT_EQ(ListSideUnitsInHex(lightFar.x, lightFar.y, 1), 1);
    // The second pass meets this hex first and gives it the third unit. The far hex has the same
    // 60 damage but no railhead beside it, so it gets none.
    EXPECT_EQ(ListSideUnitsInHex(heavyNear.x, heavyNear.y, 1), 2);
    EXPECT_EQ(ListSideUnitsInHex(heavyFar.x, heavyFar.y, 1), 0);
}

TEST_F(RailRepair, TheFirstPassServesTheLightestDamageFirst) {
    // One unit to give: the lighter hex lies later in the scan and still gets it.
    w.RailLine(63, 78, 68, 78);
    w.RailDamage(64, 78, 15);
    w.RailDamage(67, 78, 12);
    const int u = Construction(TopHq());
    BuildSupplyGrids();
    RepairRailHexes(1);
    EXPECT_EQ(gUnits[u].x, 67);
    EXPECT_EQ(gUnits[u].y, 78);
}

TEST_F(RailRepair, TheSovietSideDrawsNoUnitsNearTheEnemyBeforeDecember1941) {
    // Damaged rail 3 hexes from an enemy combat unit: skipped by the first
    // pass; the second takes it, except for the Soviet side before December.
    auto run = [&](int side, int year, int month) {
        RailRepair::SetUp();
        w.Date(year, month, 1);
        // The whole area goes to the side under test, so one layout serves both sides and the runs
        // differ just by side and date.
        w.ControlRect(60, 60, 80, 80, side);
        w.RailLine(63, 76, 68, 76);
        w.RailDamage(66, 76, 15);
        const int nat = side == 2 ? kNationSoviet : kNationGermany;
        const int hq =
            w.AddUnit({.name = "HQ", .nat = nat, .x = 64, .y = 74, .obType = armyHqOb, .hq = kHqArmy});
        const int u = Construction(hq, nat);
        const int enemy = side == 2 ? Unit({69, 76}, foot) : Soviet({69, 76});
        gUnits[enemy].inSupply = 1;
        w.SideToMove(side);
        RepairRailHexes(side);
        return gUnits[u].x == 66;
    };
    // The Axis run in August shows that the layout allows a draw, so the Soviet refusal is due to
    // side and date; in December the same Soviet run succeeds.
    EXPECT_TRUE(run(1, 1941, 8));
    EXPECT_FALSE(run(2, 1941, 8));
    EXPECT_TRUE(run(2, 1941, 12));
}

} // namespace
