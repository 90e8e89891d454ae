// Entry costs, hexside costs and attack hexside costs on a small front, each
// expected value worked out by hand from the movement rules.
#include <functional>
#include <string>
#include <vector>

#include "ground/move/entry_cost.h"
#include "state/records/table_access.h"
#include "tests/ground/move/move_world.h"

namespace {

using EntryCostTest = MoveWorld;

// One step from kCentre to its eastern neighbour and the price it should have. The unit is placed
// first, then setup changes the terrain, weather, hexsides, owners or the unit itself, and the
// step is priced last. Setup receives the fixture, the unit id, the hex left and the hex entered,
// and may be null for plain clear ground. An expected value of 999 stands for a refusal and is
// compared as a lower bound, while smaller values must match exactly.
struct CostCase {
    std::string name;
    bool motorized;
    std::function<void(EntryCostTest&, int unit, Hex c, Hex t)> setup;
    int expected;
};

// The rows build on each other: the clear step costs 1, and later rows add one charge at a time,
// so a sum can be checked against the simpler rows above it.
TEST_F(EntryCostTest, StepIntoTheEasternNeighbour) {
    const std::vector<CostCase> cases = {
        {"clear, foot", false, nullptr, 1},
        {"clear, motorized", true, nullptr, 1},
        {"rough, foot", false, [](auto& f, int, Hex, Hex t) { f.w.Terrain(t.x, t.y, kTerrainRough); }, 2},
        {"rough, motorized", true, [](auto& f, int, Hex, Hex t) { f.w.Terrain(t.x, t.y, kTerrainRough); }, 4},
        {"mountains, foot", false, [](auto& f, int, Hex, Hex t) { f.w.Terrain(t.x, t.y, kTerrainMountains); },
         10},
        {"swamp, motorized", true, [](auto& f, int, Hex, Hex t) { f.w.Terrain(t.x, t.y, kTerrainSwamp); }, 6},
        {"frozen swamp moves like heavy woods", true,
         [](auto& f, int, Hex, Hex t) {
             f.w.Terrain(t.x, t.y, kTerrainSwamp);
             // Ice 5 freezes the swamp, and the motorized price drops from 6 to 4.
             f.AllWeather(kWeatherClear, 5);
         },
         4},
        {"mud, foot", false, [](auto& f, int, Hex, Hex) { f.AllWeather(kWeatherMud); }, 3},
        {"mud, motorized", true, [](auto& f, int, Hex, Hex) { f.AllWeather(kWeatherMud); }, 5},
        {"snow, foot", false, [](auto& f, int, Hex, Hex) { f.AllWeather(kWeatherSnow); }, 2},
        {"blizzard, foot", false, [](auto& f, int, Hex, Hex) { f.AllWeather(kWeatherBlizzard); }, 3},
        {"blizzard, ski unit", false,
         [](auto& f, int u, Hex, Hex) {
             f.AllWeather(kWeatherBlizzard);
             // The word in the unit's name is what makes it a ski unit; nothing else about it
             // changes. Blizzard then costs it 2 instead of 3.
             std::snprintf(gUnits[u].name, sizeof gUnits[u].name, "1st Ski");
         },
         2},
        {"mud, ski unit pays in full", false,
         [](auto& f, int u, Hex, Hex) {
             f.AllWeather(kWeatherMud);
             std::snprintf(gUnits[u].name, sizeof gUnits[u].name, "1st Ski");
         },
         3},
        {"mountains along own rail: rough for motorized, foot too", false,
         [](auto& f, int, Hex c, Hex t) {
             // The rail hexside replaces the mountain price of 10 for foot with 4, the motorized
             // price of rough ground, although this unit is on foot.
             f.w.Terrain(t.x, t.y, kTerrainMountains);
             f.w.Rail(c.x, c.y, 0);
         },
         4},
        {"mountains in mud across a major river", true,
         [](auto& f, int, Hex c, Hex t) {
             // Mountains 40 for a motorized unit, mud 4 more and the major river 4 more make 48.
             f.w.Terrain(t.x, t.y, kTerrainMountains);
             f.AllWeather(kWeatherMud);
             f.w.River(c.x, c.y, 0, true);
         },
         48},
        {"the same with an allowance of 40 is capped", true,
         [](auto& f, int u, Hex c, Hex t) {
             f.w.Terrain(t.x, t.y, kTerrainMountains);
             f.AllWeather(kWeatherMud);
             f.w.River(c.x, c.y, 0, true);
             // The sum is still 48, but an open step never costs more than the unit's whole
             // allowance, so 40 is charged.
             gUnits[u].move = 40;
         },
         40},
        {"minor river, foot", false, [](auto& f, int, Hex c, Hex) { f.w.River(c.x, c.y, 0, false); }, 2},
        {"minor river, motorized", true, [](auto& f, int, Hex c, Hex) { f.w.River(c.x, c.y, 0, false); }, 3},
        {"minor river at ice 2, foot", false,
         [](auto& f, int, Hex c, Hex) {
             f.w.River(c.x, c.y, 0, false);
             // Clear 1, river 1 and 1 more for the thin ice. Ice that does not yet carry the unit
             // makes the crossing dearer, not cheaper; at ice 5 the minor river stops costing
             // anything.
             f.AllWeather(kWeatherClear, 2);
         },
         3},
        {"minor river at ice 3, motorized", true,
         [](auto& f, int, Hex c, Hex) {
             f.w.River(c.x, c.y, 0, false);
             f.AllWeather(kWeatherClear, 3);
         },
         5},
        {"minor river frozen at ice 5", false,
         [](auto& f, int, Hex c, Hex) {
             f.w.River(c.x, c.y, 0, false);
             f.AllWeather(kWeatherClear, 5);
         },
         1},
        {"minor river into the enemy's zone, foot", false,
         [](auto& f, int, Hex c, Hex t) {
             f.w.River(c.x, c.y, 0, false);
             // The second argument is a side bit: 2 marks the enemy's zone for a unit of side 1.
             // The river's share for foot rises from 1 to 2.
             MoveWorld::Zoc(t, 2);
         },
         3},
        {"minor river into the enemy's zone, motorized", true,
         [](auto& f, int, Hex c, Hex t) {
             f.w.River(c.x, c.y, 0, false);
             // For motorized units the zone raises the river's share from 2 to 6, so the step
             // costs 1 + 6.
             MoveWorld::Zoc(t, 2);
         },
         7},
        {"minor river into the enemy's zone on the first turn", false,
         [](auto& f, int, Hex c, Hex t) {
             f.w.River(c.x, c.y, 0, false);
             MoveWorld::Zoc(t, 2);
             // On the opening turn the enemy's zone does not raise the river price: the step is
             // back to 1 + 1.
             f.w.Date(1941, 6, 22);
             f.w.Turn(1);
         },
         2},
        {"own zone bit costs nothing extra", false,
         [](auto& f, int, Hex c, Hex t) {
             f.w.River(c.x, c.y, 0, false);
             MoveWorld::Zoc(t, 1);
         },
         2},
        {"major river, foot", false, [](auto& f, int, Hex c, Hex) { f.w.River(c.x, c.y, 0, true); }, 3},
        {"major river, motorized", true, [](auto& f, int, Hex c, Hex) { f.w.River(c.x, c.y, 0, true); }, 5},
        {"major river into the enemy's zone, motorized", true,
         [](auto& f, int, Hex c, Hex t) {
             f.w.River(c.x, c.y, 0, true);
             // The major river's share jumps from 4 to 18 for motorized units; for foot, in the
             // next row, it goes from 2 to 5.
             MoveWorld::Zoc(t, 2);
         },
         19},
        {"major river into the enemy's zone, foot", false,
         [](auto& f, int, Hex c, Hex t) {
             f.w.River(c.x, c.y, 0, true);
             MoveWorld::Zoc(t, 2);
         },
         6},
        {"major river at ice 3, no enemy near", false,
         [](auto& f, int, Hex c, Hex) {
             f.w.River(c.x, c.y, 0, true);
             f.AllWeather(kWeatherClear, 3);
         },
         6},
        {"major river at ice 7 adds at most 4", false,
         [](auto& f, int, Hex c, Hex) {
             f.w.River(c.x, c.y, 0, true);
             // Clear 1, river 2 and ice 4. At ice 3 the ice adds 3, and from there the surcharge
             // stops at 4 until the river freezes at ice 8.
             f.AllWeather(kWeatherClear, 7);
         },
         7},
        {"major river at ice 3 beside enemy combat units", false,
         [](auto& f, int, Hex c, Hex t) {
             f.w.River(c.x, c.y, 0, true);
             f.AllWeather(kWeatherClear, 3);
             // The enemy stands beyond the target, so it is next to the hex entered but not to the
             // hex left. The crossing costs 3 more than the 6 of the quiet case.
             f.Soviet(Step(t, 0));
         },
         9},
        {"major river frozen at ice 8", false,
         [](auto& f, int, Hex c, Hex) {
             f.w.River(c.x, c.y, 0, true);
             f.AllWeather(kWeatherClear, 8);
         },
         1},
        {"a minor river hides a major one on the same side", false,
         [](auto& f, int, Hex c, Hex) {
             f.w.River(c.x, c.y, 0, true);
             // Both rivers lie on one hexside and the minor one is looked at first, so the step
             // costs 1 + 1 and the major river adds nothing.
             f.w.River(c.x, c.y, 0, false);
         },
         2},
        {"once the minor river freezes the major one counts", false,
         [](auto& f, int, Hex c, Hex) {
             f.w.River(c.x, c.y, 0, true);
             f.w.River(c.x, c.y, 0, false);
             // Ice 5 removes the minor river but not the major one, which now charges 2 plus the
             // full ice surcharge of 4.
             f.AllWeather(kWeatherClear, 5);
         },
         7},
        {"impassable hexside", true, [](auto& f, int, Hex c, Hex) { f.w.Impassable(c.x, c.y, 0); }, 999},
        {"impassable hexside is not capped", false,
         [](auto& f, int u, Hex c, Hex) {
             f.w.Impassable(c.x, c.y, 0);
             // The cap of 5 must not apply here, or a closed hexside would become passable for any
             // unit with a small allowance.
             gUnits[u].move = 5;
         },
         999},
        {"impassable hexside opens at ice 8", false,
         [](auto& f, int, Hex c, Hex) {
             f.w.Impassable(c.x, c.y, 0);
             f.AllWeather(kWeatherClear, 8);
         },
         1},
        {"water is closed and not capped", true,
         [](auto& f, int, Hex, Hex t) { f.w.Terrain(t.x, t.y, kTerrainWater); }, 999},
        {"enemy territory: (115 - 60) / 15", false,
         [](auto&, int, Hex, Hex t) {
             // The hex began as enemy land and is still enemy held. The territory charge is 55 /
             // 15 = 3 in whole numbers, on top of 1 for clear ground.
             MoveWorld::StartOwner(t, 2);
             MoveWorld::Owner(t, 2);
         },
         4},
        {"enemy territory for a German unit before 25 June 1941", false,
         [](auto& f, int, Hex, Hex t) {
             f.w.Date(1941, 6, 24);
             MoveWorld::StartOwner(t, 2);
             MoveWorld::Owner(t, 2);
         },
         2},
        {"enemy territory, small unit, still enemy held", false,
         [](auto&, int u, Hex, Hex t) {
             // A nonzero subTo makes the unit count as small, which adds 2 to the territory charge
             // while the hex is still enemy held: 1 + 3 + 2.
             gUnits[u].subTo = 1;
             MoveWorld::StartOwner(t, 2);
             MoveWorld::Owner(t, 2);
         },
         6},
        {"enemy territory, small unit, already taken", false,
         [](auto&, int u, Hex, Hex t) {
             gUnits[u].subTo = 1;
             // Only the starting owner is the enemy here, so the hex counts as already taken and
             // the small unit's extra falls from 2 to 1.
             MoveWorld::StartOwner(t, 2);
         },
         5},
        {"leaving a hex beside the enemy into a quiet one", false,
         [](auto& f, int, Hex c, Hex) { f.Soviet(Step(c, 3)); }, 2},
        {"hard crossings keep paying: rough beside the enemy", true,
         [](auto& f, int, Hex c, Hex t) {
             // Rough ground costs a motorized unit 4, and leaving the enemy's zone adds 1 even
             // though the target itself is quiet.
             f.w.Terrain(t.x, t.y, kTerrainRough);
             f.Soviet(Step(c, 3));
         },
         5},
        {"three friendly combat units: passing through", false,
         [](auto& f, int, Hex, Hex t) {
             f.Foot(t);
             f.Foot(t);
             f.Foot(t);
         },
         1},
        {"three friendly combat units: not as the destination", false,
         [](auto& f, int u, Hex, Hex t) {
             f.Foot(t);
             f.Foot(t);
             f.Foot(t);
             // Setting the unit's destination to the target is what turns passing through into
             // stopping there, and stopping as a fourth combat unit is refused.
             gUnits[u].tx = t.x;
             gUnits[u].ty = t.y;
         },
         999},
        {"three friendly combat units: not at all under strict stacking", false,
         [](auto& f, int, Hex, Hex t) {
             f.Foot(t);
             f.Foot(t);
             f.Foot(t);
             // Strict stacking refuses the full hex even though the unit has no destination set
             // there.
             gGameState.strictStacking = 1;
         },
         999},
        {"two friendly combat units may be the destination", false,
         [](auto& f, int u, Hex, Hex t) {
             f.Foot(t);
             f.Foot(t);
             gUnits[u].tx = t.x;
             gUnits[u].ty = t.y;
         },
         1},
        {"enemy combat units next to the unit: the attack step", false,
         [](auto& f, int, Hex, Hex t) {
             f.Soviet(t);
             MoveWorld::StartOwner(t, 2);
         },
         // terrain 1, enemy hex 3, out of the zone 1, zone to zone 4 + 3, enemy units 2
         14},
    };
    for (const CostCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The test framework runs SetUp once per test, so it is called by hand for each row;
        // otherwise rivers, units and weather from earlier rows would add up.
        SetUp();
        const int u = c.motorized ? Motor(kCentre) : Foot(kCentre);
        const Hex t = Step(kCentre, 0);
        if (c.setup) c.setup(*this, u, kCentre, t);
        const int cost = GetAdjacentHexEntryCost(u, t.x, t.y, true);
        if (c.expected >= 999)
            EXPECT_GE(cost, 999); // a closed hexside adds to the terrain: any cost from 999 up refuses
        else
            EXPECT_EQ(cost, c.expected);
    }
}

TEST_F(EntryCostTest, ZoneOfControlToZoneOfControl) {
    const Hex enemy = Step(kCentre, 3);
    Soviet(enemy);
    // West and north-west of the centre are neighbours of each other, so one enemy unit covers
    // both the hex left and the hex entered.
    const Hex t = Step(kCentre, 4); // next to the enemy as well
    const int u = Foot(kCentre);
    // 1 terrain, 1 for leaving, 4 plus the enemy-hex cost (115 - 60) / 15.
    EXPECT_EQ(GetAdjacentHexEntryCost(u, t.x, t.y, true), 9);

    const int hq = Hq(kCentre);
    // An HQ may not go from zone to zone, and below a routed unit may not either, while the same
    // step was open to the steady foot unit.
    EXPECT_EQ(GetAdjacentHexEntryCost(hq, t.x, t.y, true), 999);
    gUnits[u].routed = 1;
    EXPECT_EQ(GetAdjacentHexEntryCost(u, t.x, t.y, true), 999);
    // Friendly combat units in the target let them through.
    Foot(t);
    // The friendly division lifts the refusal but not the charges: both units pay the full 9.
    EXPECT_EQ(GetAdjacentHexEntryCost(hq, t.x, t.y, true), 9);
    EXPECT_EQ(GetAdjacentHexEntryCost(u, t.x, t.y, true), 9);
}

TEST_F(EntryCostTest, HexesHeldByEnemyCombatUnitsOnlyAsTheFirstStep) {
    const Hex t = Step(kCentre, 0);
    Soviet(t);
    const int far = Foot(Step(kCentre, 3)); // two hexes from t
    // The target borders the from-hex but not the unit, so this would be a later step of a path. A
    // hex with enemy combat units can only be the first step, as an attack.
    EXPECT_EQ(GetHexEntryCost(far, t.x, t.y, true, kCentre.x, kCentre.y), 999);
    // Not adjacent to the from-hex.
    const int near = Foot(kCentre);
    const Hex two = Step(t, 0);
    // With the flag true the two hexes must be neighbours; with false the same pair gets an
    // ordinary price.
    EXPECT_EQ(GetHexEntryCost(near, two.x, two.y, true, kCentre.x, kCentre.y), 999);
    EXPECT_LT(GetHexEntryCost(near, two.x, two.y, false, kCentre.x, kCentre.y), 999);
}

TEST_F(EntryCostTest, HqKeepsOutOfHexesWithVisibleEnemyUnits) {
    const int hq = Hq(kCentre);
    const Hex t = Step(kCentre, 0);
    // An enemy HQ (no combat unit, so no zone of control) in a hex of ours.
    const int other = Hq(t, 12);
    gUnits[other].player = 2;
    // The same enemy HQ is tried in three states. Undetected, it must not influence the price;
    // detected, it closes the hex to our HQ; hidden overrides detection, so the hex opens again.
    EXPECT_EQ(GetAdjacentHexEntryCost(hq, t.x, t.y, true), 1);
    gUnits[other].detect = 3;
    EXPECT_EQ(GetAdjacentHexEntryCost(hq, t.x, t.y, true), 999);
    gUnits[other].hidden = 1;
    EXPECT_EQ(GetAdjacentHexEntryCost(hq, t.x, t.y, true), 1);
}

TEST_F(EntryCostTest, ScratchUnitPaysNoCapAndNoStackingRefusal) {
    const Hex t = Step(kCentre, 0);
    w.Terrain(t.x, t.y, kTerrainMountains);
    // The allowance of 10 caps the mountain price of 40.
    const int u = Motor(kCentre, 10);
    EXPECT_EQ(GetAdjacentHexEntryCost(u, t.x, t.y, true), 10);
    // The whole record is copied, so the two prices can differ only because of the unit id. The
    // scratch slot shows the uncapped 40.
    gUnits[kScratchUnit] = gUnits[u];
    EXPECT_EQ(GetAdjacentHexEntryCost(kScratchUnit, t.x, t.y, true), 40);

    const Hex s = Step(kCentre, 1);
    Foot(s);
    Foot(s);
    Foot(s);
    gGameState.strictStacking = 1;
    EXPECT_EQ(GetAdjacentHexEntryCost(u, s.x, s.y, true), 999);
    // The three divisions under strict stacking refuse the real unit, but the scratch unit pays
    // just the clear ground.
    EXPECT_EQ(GetAdjacentHexEntryCost(kScratchUnit, s.x, s.y, true), 1);
}

TEST_F(EntryCostTest, AnAllowanceBelowOneStillPaysAStep) {
    const Hex t = Step(kCentre, 0);
    w.Terrain(t.x, t.y, kTerrainRough);
    // Rough costs foot 2, and a plain cap at the allowance of 0 would make the step free. The
    // floor of 1 keeps every such step from costing nothing.
    const int u = Foot(kCentre, 1, 0);
    EXPECT_EQ(GetAdjacentHexEntryCost(u, t.x, t.y, true), 1);
}

// One step east priced three ways: for the unit alone, for a stack list
// holding the unit (flagged, first slot) and as a found path is traced back.
// The stack counts every unit of the target for stacking and charges for
// any visible unit of the side not moving; the trace skips the HQ's refusal,
// the enemy-unit surcharge and the stacking refusals, and caps the cost
// whatever the hexside.
TEST_F(EntryCostTest, StackAndTraceVariantsOfOneStep) {
    struct Case {
        const char* name;
        // Setup creates the priced unit itself because the rows need different kinds of unit, and
        // returns its id.
        std::function<int(EntryCostTest&, Hex c, Hex t)> setup; // answers the priced unit
        int unitCost, stackCost, traceCost;
    };
    const Case cases[] = {
        {"clear ground", [](auto& f, Hex c, Hex) { return f.Foot(c); }, 1, 1, 1},
        {"a visible enemy HQ in the target",
         [](auto& f, Hex c, Hex t) {
             const int u = f.Foot(c);
             // The HQ is no combat unit, so the single unit pays only 1; the stack adds 2 for any
             // visible enemy unit.
             gUnits[f.Hq(t, 12)].detect = 2;
             return u;
         },
         1, 3, 1},
        {"a hidden enemy HQ in the target",
         [](auto& f, Hex c, Hex t) {
             const int u = f.Foot(c);
             const int e = f.Hq(t, 12);
             gUnits[e].detect = 2;
             // Hidden wins over detect here too, and the stack's surcharge of 2 disappears.
             gUnits[e].hidden = 1;
             return u;
         },
         1, 1, 1},
        {"our HQ into the hex of a visible enemy HQ",
         [](auto& f, Hex c, Hex t) {
             const int u = f.Hq(c);
             gUnits[f.Hq(t, 12)].detect = 2;
             return u;
         },
         999, 999, 1},
        {"three friendly HQs at the destination: only the stack counts them",
         [](auto& f, Hex c, Hex t) {
             const int u = f.Foot(c);
             f.Hq(t);
             f.Hq(t);
             f.Hq(t);
             // The single unit counts combat units only and may stop among three HQs. The stack
             // counts every unit, so the hex is full for it.
             gUnits[u].tx = t.x;
             gUnits[u].ty = t.y;
             return u;
         },
         1, 999, 1},
        {"three friendly divisions at the destination",
         [](auto& f, Hex c, Hex t) {
             const int u = f.Foot(c);
             f.Foot(t);
             f.Foot(t);
             f.Foot(t);
             gUnits[u].tx = t.x;
             gUnits[u].ty = t.y;
             return u;
         },
         999, 999, 1},
        // Unit: terrain 1, enemy hex 3, zone 1 + 4 + 3, enemy units 2.
        {"enemy combat units next to the unit",
         [](auto& f, Hex c, Hex t) {
             f.Soviet(t);
             MoveWorld::StartOwner(t, 2);
             gGameState.attackType = 1;
             return f.Foot(c);
         },
         14, 1, 1},
        {"enemy combat units next to a unit that cannot attack",
         [](auto& f, Hex c, Hex t) {
             f.Soviet(t);
             MoveWorld::StartOwner(t, 2);
             const int u = f.Foot(c);
             // Routing closes the step for the unit and for the stack holding it, but the trace
             // still prices it, since it follows a path already found.
             gUnits[u].routed = 1;
             return u;
         },
         999, 999, 1},
        {"an impassable hexside: the trace caps it",
         [](auto& f, Hex c, Hex) {
             f.w.Impassable(c.x, c.y, 0);
             // The allowance of 5 matters only to the trace, which brings the closed hexside down
             // to 5 where the other two keep 999 or more.
             return f.Foot(c, 1, 5);
         },
         999, 999, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const Hex t = Step(kCentre, 0);
        const int u = c.setup(*this, kCentre, t);
        // Zeroed first, so the one flagged unit in slot 0 is the only entry that can be priced.
        UnitList_s stack{};
        stack.x = kCentre.x;
        stack.y = kCentre.y;
        stack.ids[0] = u;
        stack.flags[0] = 1;
        stack.count = 1;
        // A refusal is compared from 999 up, because other charges may be added to it; open steps
        // must match exactly.
        const auto closedAsExpected = [](int cost, int expected) {
            return expected >= 999 ? cost >= 999 : cost == expected;
        };
        const int unitCost = GetAdjacentHexEntryCost(u, t.x, t.y, true);
        const int stackCost = GetStackHexEntryCost(stack, t.x, t.y, true);
        const int traceCost = GetPathStepCost(u, kCentre.x, kCentre.y, true, t.x, t.y);
        EXPECT_TRUE(closedAsExpected(unitCost, c.unitCost)) << unitCost;
        EXPECT_TRUE(closedAsExpected(stackCost, c.stackCost)) << stackCost;
        EXPECT_TRUE(closedAsExpected(traceCost, c.traceCost)) << traceCost;
        // Compared with the unit's own trace, not with the table: a list of one unit must trace
        // back at the same price as the unit alone.
        EXPECT_EQ(GetStackPathStepCost(stack, kCentre.x, kCentre.y, true, t.x, t.y), traceCost);
    }
}

// A stack list is priced by its flagged units in the first three slots: the
// dearest of them, closed as soon as one is refused.
TEST_F(EntryCostTest, StackTakesItsDearestFlaggedUnitOfTheFirstThree) {
    const Hex t = Step(kCentre, 0);
    w.Terrain(t.x, t.y, kTerrainRough); // foot 2, motorized 4
    const int foot1 = Foot(kCentre), foot2 = Foot(kCentre), motor = Motor(kCentre);
    UnitList_s stack{};
    stack.x = kCentre.x;
    stack.y = kCentre.y;
    // Overwrites only as many slots as it is given and sets count to match; later slots keep what
    // an earlier call put there.
    const auto set = [&stack](std::vector<std::pair<int, int>> entries) {
        stack.count = int(entries.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            stack.ids[i] = entries[i].first;
            stack.flags[i] = uint8_t(entries[i].second);
        }
    };
    set({{foot1, 1}, {motor, 1}});
    // The stack pays the larger of 2 and 4, not the sum of 6.
    EXPECT_EQ(GetStackHexEntryCost(stack, t.x, t.y, true), 4);
    set({{foot1, 1}, {motor, 0}});
    // An unflagged unit takes no part in the move, so the motorized price drops out.
    EXPECT_EQ(GetStackHexEntryCost(stack, t.x, t.y, true), 2);
    set({{foot1, 1}, {foot2, 1}, {0, 1}, {motor, 1}}); // the fourth slot is not looked at
    // The motorized unit is flagged but sits in the fourth slot; if it were read the answer would
    // be 4. The flagged id 0 in the third slot adds nothing.
    EXPECT_EQ(GetStackHexEntryCost(stack, t.x, t.y, true), 2);
    gUnits[motor].routed = 1;
    // One enemy stands west of the centre and one east of the target, so both ends of the step lie
    // in the enemy's zone.
    Soviet(Step(kCentre, 3));
    Soviet(Step(t, 0)); // zone to zone: a routed unit is refused
    set({{foot1, 1}, {motor, 1}});
    EXPECT_GE(GetStackHexEntryCost(stack, t.x, t.y, true), 999);
    // Without it: rough 2, leaving the zone 1, zone to zone 4 plus the
    // enemy-hex cost (115 - 60) / 15.
    set({{foot1, 1}, {motor, 0}});
    // The routed unit is still in the list, but without its flag it no longer closes the step.
    EXPECT_EQ(GetStackHexEntryCost(stack, t.x, t.y, true), 10);
}

// Prices the territory charge alone, without terrain. The base is (115 - morale) / 15 in whole
// numbers: morale 60 gives 3, 100 gives 1 and 10 gives 7. Cavalry pays 1 less but at least 1, and
// German units pay a base of 1 before 25 June 1941.
TEST_F(EntryCostTest, EnemyHexCost) {
    struct Case {
        const char* name;
        int year, month, day;
        int side; // 1 German, 2 Soviet
        int morale;
        // stillHeld is handed straight to the call, so these rows set no owners on the map. Small
        // units pay 2 more for a held hex; for a taken one they pay 1 more from July, but still 2
        // before it.
        bool cavalryType, small, stillHeld, firstWinterBlizzard;
        int expected;
    };
    // The winter rows fix the order of steps: the small Soviet unit has 3 + 2 = 5, halved up to 3.
    // Halving first would give 2 + 2 = 4.
    const Case cases[] = {
        {"German before 25 June", 1941, 6, 24, 1, 60, false, false, true, false, 1},
        {"German from 25 June", 1941, 6, 25, 1, 60, false, false, true, false, 3},
        {"high morale", 1941, 8, 1, 1, 100, false, false, true, false, 1},
        {"low morale", 1941, 8, 1, 1, 10, false, false, true, false, 7},
        {"cavalry pays one less", 1941, 8, 1, 1, 60, true, false, true, false, 2},
        {"cavalry at 1 stays 1", 1941, 8, 1, 1, 100, true, false, true, false, 1},
        {"small, still held", 1941, 8, 1, 1, 60, false, true, true, false, 5},
        {"small, taken", 1941, 8, 1, 1, 60, false, true, false, false, 4},
        {"small, taken, before July", 1941, 6, 28, 1, 60, false, true, false, false, 5},
        {"small German before 25 June", 1941, 6, 24, 1, 60, false, true, false, false, 3},
        {"Soviet in the first winter's blizzard: halved up", 1941, 12, 10, 2, 60, false, false, true, true,
         2},
        {"small Soviet in the first winter", 1942, 1, 10, 2, 60, false, true, true, true, 3},
        {"Soviet first winter without blizzard", 1941, 12, 10, 2, 60, false, false, true, false, 3},
        {"Soviet blizzard in the next winter", 1942, 12, 10, 2, 60, false, false, true, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        w.Date(c.year, c.month, c.day);
        AllWeather(c.firstWinterBlizzard ? kWeatherBlizzard : kWeatherClear);
        const int type = c.cavalryType ? cavalry : c.side == 2 ? sovietFoot : foot;
        const int u = w.AddUnit({.name = "4th",
                                 .nat = c.side == 2 ? 12 : 1,
                                 .x = kCentre.x,
                                 .y = kCentre.y,
                                 .obType = type,
                                 .morale = c.morale});
        if (c.small) gUnits[u].subTo = 1;
        EXPECT_EQ(GetEnemyHexEntryCost(u, 75, 70, c.stillHeld), c.expected);
    }
}

TEST_F(EntryCostTest, HexsideCostWithoutAUnitIsAMotorizedUnitOfTheSideToMove) {
    const Hex t = Step(kCentre, 0);
    w.River(kCentre.x, kCentre.y, 0, false);
    // Unit id 0 means no unit, and the motorized river price of 2 applies.
    EXPECT_EQ(GetRiverCrossingMoveCost(0, kCentre.x, kCentre.y, t.x, t.y), 2);
    Zoc(t, 2);
    EXPECT_EQ(GetRiverCrossingMoveCost(0, kCentre.x, kCentre.y, t.x, t.y), 6);
    // With the other side to move, bit 2 is a friendly zone, so the price falls from 6 back to 2.
    w.SideToMove(2);
    EXPECT_EQ(GetRiverCrossingMoveCost(0, kCentre.x, kCentre.y, t.x, t.y), 2);
    // Not neighbours, or off the map's x range.
    EXPECT_EQ(GetRiverCrossingMoveCost(0, kCentre.x, kCentre.y, t.x + 1, t.y), 0);
    // Column 0 lies outside the accepted range, and the answer is 0 rather than a refusal.
    EXPECT_EQ(GetRiverCrossingMoveCost(0, 0, 5, 1, 5), 0);
}

// Attack prices hold the hexside alone, so an open side is 0. Minor rivers cost foot 1 and
// motorized units 3; major rivers cost 3 and 12. On a major river the ice surcharge doubles when
// the target is not the attacker's: at ice 3 it is 12 + 3 = 15 into an own hex and 12 + 6 = 18
// into an enemy one. At ice 7 it is 4, doubled to 8, so foot pays 11.
TEST_F(EntryCostTest, AttackHexsideCost) {
    struct Case {
        const char* name;
        bool motorized;
        int side; // 0 none, 1 minor, 2 major, 3 impassable
        int ice;
        bool targetOwnedByAttacker;
        int expected;
    };
    const Case cases[] = {
        {"open hexside", true, 0, 0, false, 0},
        {"minor river, foot", false, 1, 0, false, 1},
        {"minor river, motorized", true, 1, 0, false, 3},
        {"minor river at ice 2", false, 1, 2, false, 2},
        {"minor river at ice 4", true, 1, 4, false, 5},
        {"minor river frozen", true, 1, 5, false, 0},
        {"major river, foot", false, 2, 0, false, 3},
        {"major river, motorized", true, 2, 0, false, 12},
        {"major river at ice 3 into an enemy hex", true, 2, 3, false, 18},
        {"major river at ice 3 into an own hex", true, 2, 3, true, 15},
        {"major river at ice 7 into an enemy hex", false, 2, 7, false, 11},
        {"major river frozen", true, 2, 8, false, 0},
        {"impassable", false, 3, 7, false, 999},
        {"impassable frozen", false, 3, 8, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const Hex t = Step(kCentre, 0);
        AllWeather(kWeatherClear, c.ice);
        if (c.side == 1) w.River(kCentre.x, kCentre.y, 0, false);
        if (c.side == 2) w.River(kCentre.x, kCentre.y, 0, true);
        if (c.side == 3) w.Impassable(kCentre.x, kCentre.y, 0);
        // The owner decides whether the ice surcharge is doubled, so it is set in every row, even
        // where no river makes use of it.
        Owner(t, c.targetOwnedByAttacker ? 1 : 2);
        const int u = c.motorized ? Motor(kCentre) : Foot(kCentre);
        EXPECT_EQ(GetAttackHexsideCost(u, t.x, t.y), c.expected);
    }
    SetUp();
    w.Impassable(kCentre.x, kCentre.y, 0);
    const int u = Foot(kCentre);
    // The target is two hexes away, so the closed hexside in between is not consulted and the cost
    // is 0.
    const Hex two = Step(Step(kCentre, 0), 0);
    EXPECT_EQ(GetAttackHexsideCost(u, two.x, two.y), 0);
}

TEST_F(EntryCostTest, BaseMovement) {
    struct Case {
        const char* name;
        int nat;
        int type; // 0 foot, 1 motorized, 2 cavalry, 3 fort
        // The name matters for Soviet motorized units: in 1943 a brigade gets 30 where a division
        // gets 50, and the brigade rises to 35 in 1944.
        const char* unitName;
        int year;
        int expected;
    };
    const Case cases[] = {
        {"fort", 1, 3, "1st", 1941, 0},
        {"foot", 1, 0, "1st", 1941, 16},
        {"foot cavalry", 1, 2, "1st", 1941, 22},
        {"Axis motorized", 1, 1, "1st", 1941, 50},
        {"Soviet motorized 1941", 12, 1, "1st", 1941, 25},
        {"Soviet motorized division 1942", 12, 1, "1st", 1942, 25},
        {"Soviet motorized division 1943", 12, 1, "1st", 1943, 50},
        {"Soviet brigade 1943", 12, 1, "1st Tank Brigade", 1943, 30},
        {"Soviet brigade 1944", 12, 1, "1st Tank Brigade", 1944, 35},
        {"Soviet corps 1942", 12, 1, "1st Tank Corps", 1942, 25}, // "Division" is the type suffix
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        w.Date(c.year, 8, 1);
        // Indexed by the type code of the row, and filled after SetUp so that the ids belong to
        // the world just built.
        const int types[] = {foot, motor, cavalry, fort};
        const int u =
            w.AddUnit({.name = c.unitName, .nat = c.nat, .x = 70, .y = 70, .obType = types[c.type]});
        EXPECT_EQ(GetUnitBaseMovement(u), c.expected);
    }
    SetUp();
    const int u = Foot(kCentre);
    // A negative motorized value counts as not motorized, so the unit gets the foot rate of 16.
    // The query also writes the value back as 0, so it is not a pure read.
    gUnits[u].motorized = -3;
    EXPECT_EQ(GetUnitBaseMovement(u), 16);
    EXPECT_EQ(gUnits[u].motorized, 0);
}

} // namespace
