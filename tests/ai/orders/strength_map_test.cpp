// The strength map: each unit's attack value spread over the hexes it can
// reach, checked against a plain relaxation of the same step prices.
#include "ai/orders/strength_map.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <vector>

#include "ai/orders/position_queries.h"
#include "ai/values/force_values.h"
#include "ai/values/ai_tables.h"
#include "ground/battle/hex_strength.h"
#include "state/queries/adjacency.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/shared_grids.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/unit_hex_index.h"
#include "tools/fixture_builder.h"
#include "tools/sample/sample_data.h"
#include "turn/services/rule_services.h"

namespace {

// Test world split by a straight border: columns 1 to 60 are Axis ground and 61 to 150 Soviet. The
// tests choose their coordinates by that border, such as (60, 30) against its neighbour in column
// 61, so moving it changes what they check.
struct StrengthWorld_s {
    FixtureWorld_c w;
    int axisDiv = 0, sovietDiv = 0;

    // Clear comes first because everything after it is set up on the emptied world. The rifle
    // element is added before the two division types, which need its id for their 200 squads.
    StrengthWorld_s() {
        w.Clear();
        w.PlayArea(1, 0, 150, 139);
        w.ControlRect(1, 0, 60, 139, kSideAxis);
        w.ControlRect(61, 0, 150, 139, kSideSoviet);
        w.Date(1941, 8, 3);
        w.Turn(3, 200);
        w.SideToMove(kSideAxis);
        const int rifle = w.AddElemType({.name = "Rifle Squad", .type = 1, .men = 10});
        axisDiv = w.AddObType({.suffix = "Infantry Division", .nat = kNationGermany, .toe = {{rifle, 200}}});
        sovietDiv = w.AddObType({.suffix = "Rifle Division", .nat = kNationSoviet, .toe = {{rifle, 200}}});
        // The row follows from x % 3, so the woods form a broken diagonal: (45, 40), (46, 41),
        // (47, 42), then (48, 40) again. They include (50, 42), where several tests place their
        // unit, so step prices around it are uneven.
        for (int x = 45; x <= 52; ++x)
            w.Terrain(x, 40 + x % 3, kTerrainHeavyWoods);
        w.Terrain(66, 44, kTerrainSwamp);
        w.River(64, 40, 1, true);
    }
};

// Best remaining budget per cell by plain relaxation until nothing improves.
std::vector<int> RelaxedReach(int unit) {
    const Unit_s& u = gUnits[unit];
    // The side to move spends what is left of its current allowance after the reserve. The other
    // side gets half of its full allowance less the reserve, rounded down.
    const int reserve = AttackMoveReserveFor(u.motorized).keep;
    const int budget = u.player == gGameState.playerSide ? u.cur - reserve : (u.move - reserve) / 2;
    // -1 marks a cell not reached. It has to lie below 0, because arriving with exactly 0 left
    // still counts as reaching the hex.
    std::vector<int> best(kWorkGridCells, -1);
    if (budget < 1) return best;
    const int enemy = GetOtherSide(u.player);
    const int amount = gAiUnitValues[unit].attack;
    best[WorkGridIndex(u.x, u.y)] = budget;
    std::deque<std::pair<int, int>> work{{u.x, u.y}};
    // A cell goes back into the queue each time its remaining budget rises, so a dearer route
    // found first is corrected later and the order of the queue does not decide the result.
    while (!work.empty()) {
        const auto [x, y] = work.front();
        work.pop_front();
        for (int d = 0; d < 6; ++d) {
            int nx = 0, ny = 0;
            if (!GetHexNeighbour(x, y, d, &nx, &ny)) continue;
            // The price belongs to the hex being entered: its step cost plus a surcharge for enemy
            // strength there, rated against this unit's own attack value.
            const int t = best[WorkGridIndex(x, y)] - GetAiStepCost(unit, nx, ny) -
                          RateHexStrength(nx, ny, enemy, amount);
            if (t >= 0 && t > best[WorkGridIndex(nx, ny)]) {
                best[WorkGridIndex(nx, ny)] = t;
                work.push_back({nx, ny});
            }
        }
    }
    return best;
}

TEST(BuildStrengthMap, EachUnitAddsItsValueWhereAPlainRelaxationReachesWithItsReserve) {
    StrengthWorld_s s;
    const int axis =
        s.w.AddUnit({.name = "1st", .nat = kNationGermany, .x = 50, .y = 42, .obType = s.axisDiv});
    const int soviet =
        s.w.AddUnit({.name = "2nd", .nat = kNationSoviet, .x = 66, .y = 42, .obType = s.sovietDiv});
    // The two units draw on different fields: the Axis is to move and spends cur, while the Soviet
    // budget comes from move.
    gUnits[axis].cur = 14;
    gUnits[soviet].move = 24;
    ComputeForceTotals();
    // With attack values of 0 every expected cell would be 0 and the comparison below would prove
    // nothing.
    ASSERT_GT(gAiUnitValues[axis].attack, 9);
    ASSERT_GT(gAiUnitValues[soviet].attack, 9);
    BuildStrengthMap(kSideAxis, 0, 0);
    for (int unit : {axis, soviet}) {
        // Sides count from 1 and the map's columns from 0, so the Axis is in column 0 and the
        // Soviets in column 1.
        const int column = gUnits[unit].player - 1;
        const int reserve = AttackMoveReserveFor(gUnits[unit].motorized).keep;
        const std::vector<int> best = RelaxedReach(unit);
        int reached = 0;
        for (int x = 0; x < 184; ++x)
            for (int y = 0; y < 140; ++y) {
                const int i = WorkGridIndex(x, y);
                const bool own = x == gUnits[unit].x && y == gUnits[unit].y;
                // The reserve counts twice: it is taken off the budget at the start, and a cell
                // must still have that much left to be counted. With a reserve of 2, say, an
                // allowance of 14 gives a budget of 12, and cells with 2 or more remaining receive
                // the value.
                const int want = !own && best[i] >= reserve ? gAiUnitValues[unit].attack : 0;
                reached += want > 0;
                ASSERT_EQ(gStrengthMap[i].side[column], want) << "unit " << unit << " at " << x << "," << y;
            }
        // More than six cells means that the spread went beyond the ring of direct neighbours.
        EXPECT_GT(reached, 6) << "unit " << unit;
    }
}

TEST(BuildStrengthMap, AllowancesOutsideTwoToFiftyAddNothing) {
    StrengthWorld_s s;
    const int axis =
        s.w.AddUnit({.name = "1st", .nat = kNationGermany, .x = 50, .y = 42, .obType = s.axisDiv});
    const int soviet =
        s.w.AddUnit({.name = "2nd", .nat = kNationSoviet, .x = 80, .y = 42, .obType = s.sovietDiv});
    ComputeForceTotals();
    // Each row gives the Axis unit's cur and the Soviet unit's move. 50 is the last value that
    // adds and 51 the first that does not. In the last row the Axis has 2, inside the range, yet
    // the neighbouring hex still gets nothing.
    struct Case {
        int own, enemy;
        bool ownAdds, enemyAdds;
    } cases[] = {{50, 50, true, true}, {51, 51, false, false}, {1, 1, false, false}, {2, 51, false, false}};
    for (const Case& c : cases) {
        gUnits[axis].cur = int16_t(c.own);
        gUnits[soviet].move = int16_t(c.enemy);
        // Each build has to start from an empty map: the first row leaves strength at (51, 42) and
        // (79, 42), and the second expects 0 in both.
        BuildStrengthMap(kSideAxis, 0, 0);
        EXPECT_EQ(GetHexSideStrength(51, 42, kSideAxis) > 0, c.ownAdds) << c.own;
        EXPECT_EQ(GetHexSideStrength(79, 42, kSideSoviet) > 0, c.enemyAdds) << c.enemy;
        EXPECT_EQ(GetHexSideStrength(50, 42, kSideAxis), 0) << "never the unit's own hex";
    }
}

TEST(BuildStrengthMap, SlotTakesOnlyItsHqsUnitsAndSumsSaturate) {
    StrengthWorld_s s;
    const int hqType = s.w.AddObTypeAt(500, {.suffix = "Army HQ", .type = 10, .obClass = 2});
    const int army = s.w.AddUnit(
        {.name = "9th", .nat = kNationGermany, .x = 30, .y = 30, .obType = hqType, .hq = kHqArmy});
    gUnits[army].front = 9;
    // This entry ties slot 4 of side 1 to the army HQ. The last argument of BuildStrengthMap below
    // selects that slot, while 0 there takes units whatever their HQ.
    gGameState.aiHqSlots[1][4] = army;
    const int under = s.w.AddUnit(
        {.name = "1st", .nat = kNationGermany, .x = 50, .y = 42, .obType = s.axisDiv, .hhq = army});
    const int other =
        s.w.AddUnit({.name = "2nd", .nat = kNationGermany, .x = 50, .y = 60, .obType = s.axisDiv});
    gUnits[under].cur = gUnits[other].cur = 20;
    ComputeForceTotals();
    BuildStrengthMap(kSideAxis, 0, 4);
    EXPECT_GT(GetHexSideStrength(51, 42, kSideAxis), 0);
    EXPECT_EQ(GetHexSideStrength(51, 60, kSideAxis), 0) << "not under the slot's HQ";
    // Stacked units' values add up past 16 bits.
    for (int unit : {under, other}) {
        // The coordinates are written directly, so the units must be linked into their hexes again
        // before the next build.
        gUnits[unit].x = 50, gUnits[unit].y = 42;
        gAiUnitValues[unit].attack = 40000;
    }
    s.w.LinkUnitsIntoHexes();
    BuildStrengthMap(kSideAxis, 0, 0);
    // The second division is not under the army, but slot 0 counts it too: 40,000 + 40,000.
    EXPECT_EQ(GetHexSideStrength(51, 42, kSideAxis), 80000);
}

// The step price's weather surcharges by move class, a Swamp that freezes
// into Heavy Woods, and an HQ kept out of hexes the enemy holds on its own
// ground. Far from any enemy unit, so no threat surcharge.
TEST(GetAiStepCost, WeatherSurchargesFrozenSwampAndHqsOutOfEnemyGround) {
    StrengthWorld_s s;
    const int foot =
        s.w.AddUnit({.name = "1st", .nat = kNationGermany, .x = 30, .y = 30, .obType = s.axisDiv});
    const int motor =
        s.w.AddUnit({.name = "2nd", .nat = kNationGermany, .x = 30, .y = 32, .obType = s.axisDiv});
    // Both units have the same division type, so the flag accounts for the different surcharges
    // expected below.
    gUnits[motor].motorized = 1;
    s.w.Terrain(31, 30, kTerrainSwamp);
    s.w.Terrain(31, 31, kTerrainHeavyWoods);
    const auto allWeather = [&](int condition) {
        for (int zone = 0; zone < 4; ++zone)
            s.w.Weather(zone, condition);
    };
    allWeather(0);
    // Prices in condition 0 are the baseline. Subtracting them later leaves the weather surcharge
    // alone, whatever the terrain itself costs.
    const int footClear = GetAiStepCost(foot, 30, 31), motorClear = GetAiStepCost(motor, 30, 31);
    // The two terrains must differ here, or their equal prices under conditions 2 and 3 would not
    // show that the Swamp had changed.
    ASSERT_NE(GetAiStepCost(motor, 31, 30), GetAiStepCost(motor, 31, 31))
        << "a motorized unit pays more for Swamp than for Heavy Woods";
    struct Case {
        int condition, footExtra, motorExtra;
    } cases[] = {{1, 2, 4}, {2, 1, 1}, {3, 2, 2}};
    for (const Case& c : cases) {
        allWeather(c.condition);
        EXPECT_EQ(GetAiStepCost(foot, 30, 31) - footClear, c.footExtra) << "ground " << c.condition;
        EXPECT_EQ(GetAiStepCost(motor, 30, 31) - motorClear, c.motorExtra) << "ground " << c.condition;
        if (c.condition >= 2) {
            EXPECT_EQ(GetAiStepCost(motor, 31, 30), GetAiStepCost(motor, 31, 31)) << "frozen Swamp";
        }
    }
    // Back to condition 0, so that no weather surcharge is mixed into the HQ's prices.
    allWeather(0);
    const int hqType = s.w.AddObTypeAt(500, {.suffix = "Corps HQ", .type = 9, .obClass = 2});
    const int hq =
        s.w.AddUnit({.name = "I", .nat = kNationGermany, .x = 59, .y = 20, .obType = hqType, .hq = kHqCorps});
    // (60, 20) is the Axis's; (61, 20) the Soviets' from the start.
    EXPECT_LT(GetAiStepCost(hq, 60, 20), 999);
    // 999 stands for a hex the unit may not enter. The foot division is asked about the same hex
    // and gets a lower price, so the bar comes from being an HQ and not from the hex.
    EXPECT_EQ(GetAiStepCost(hq, 61, 20), 999);
    EXPECT_LT(GetAiStepCost(foot, 61, 20), 999) << "a combat unit pays to enter";
}

// A hex is threatened by an enemy stack next to it, on enemy ground and not
// behind an impassable hexside, whose strength x 4 exceeds the value asked.
TEST(IsHexUnderEnemyThreat, EnemyStackNextDoorWorthMoreThanAQuarterOfTheValue) {
    StrengthWorld_s s;
    // (60, 30) is the Axis's last column; find its Soviet neighbour.
    int nx = 0, ny = 0, dir = -1;
    // The loop ends as soon as dir is set, so nx and ny still hold the neighbour in column 61 when
    // the Soviet unit is placed there.
    for (int d = 0; d < 6 && dir < 0; ++d)
        if (GetHexNeighbour(60, 30, d, &nx, &ny) && nx == 61) dir = d;
    ASSERT_GE(dir, 0);
    const int soviet =
        s.w.AddUnit({.name = "2nd", .nat = kNationSoviet, .x = nx, .y = ny, .obType = s.sovietDiv});
    s.w.LinkUnitsIntoHexes();
    const int strength = SumHexCombatStrength(nx, ny, kSideSoviet, true);
    ASSERT_GT(strength, 0);
    // The comparison is strict. For a strength of 25, a value of 99 is under threat because 100
    // exceeds it, and a value of 100 is not.
    EXPECT_TRUE(IsHexUnderEnemyThreat(60, 30, kSideAxis, 4 * strength - 1));
    EXPECT_FALSE(IsHexUnderEnemyThreat(60, 30, kSideAxis, 4 * strength));
    EXPECT_FALSE(IsHexUnderEnemyThreat(58, 30, kSideAxis, 0)) << "two columns away";
    // On Axis ground the stack threatens nothing.
    s.w.Control(nx, ny, kSideAxis);
    EXPECT_FALSE(IsHexUnderEnemyThreat(60, 30, kSideAxis, 0));
    // Control goes back to the Soviets first, so that the rout is the one thing left that can
    // remove the threat.
    s.w.Control(nx, ny, kSideSoviet);
    gUnits[soviet].routed = 1;
    EXPECT_FALSE(IsHexUnderEnemyThreat(60, 30, kSideAxis, 0)) << "no combat strength";
}

} // namespace

namespace {

// On the full-size scenario the bucketed build gives the table of the plain
// pass over every unit for every allowance, for either side.
TEST(BuildStrengthMap, FullSizeScenarioMatchesThePlainPass) {
    FixtureWorld_c world;
    BuildBigScenario(world, 1);
    InstallGameRuleServices();
    RebuildUnitHexIndex();
    gGameState.turn = 1;
    IndexLocationsInHexes();
    gGameState.playerSide = kSideAxis;
    ComputeForceTotals();
    std::vector<StrengthCell_s> plain(kWorkGridCells);
    // The side passed to the builds changes, while playerSide stays with the Axis for both passes.
    for (int side : {kSideAxis, kSideSoviet}) {
        BuildStrengthMapPlain(side, 0, 0);
        // Both builds write to gStrengthMap, so the plain result has to be copied out before the
        // second build replaces it.
        std::copy(std::begin(gStrengthMap), std::end(gStrengthMap), plain.begin());
        BuildStrengthMap(side, 0, 0);
        int reached = 0, differ = 0;
        for (int c = 0; c < kWorkGridCells; ++c) {
            // Two empty maps would also match. Counting the cells where both sides have strength
            // shows that the comparison covers real overlap.
            reached += plain[size_t(c)].side[0] > 0 && plain[size_t(c)].side[1] > 0;
            differ += std::memcmp(&plain[size_t(c)], &gStrengthMap[c], sizeof(StrengthCell_s)) != 0;
        }
        EXPECT_EQ(differ, 0) << "side " << side;
        EXPECT_GT(reached, 100) << "both sides reach the front's hexes";
    }
}

} // namespace

namespace {

TEST(BuildStrengthMap, CellsSumPastSixteenBitsAndSaturateAtTheirLimit) {
    StrengthWorld_s s;
    const int axis =
        s.w.AddUnit({.name = "1st", .nat = kNationGermany, .x = 50, .y = 42, .obType = s.axisDiv});
    gUnits[axis].cur = 14;
    // SpreadUnitStrength adds to whatever the map holds, so a test that calls it directly has to
    // clear the map itself.
    std::memset(gStrengthMap, 0, sizeof gStrengthMap);
    // Two spreads of 40,000 over the same hexes: a full map's sums pass 65,535.
    SpreadUnitStrength(axis, 40000, 99);
    SpreadUnitStrength(axis, 40000, 99);
    int reached = 0;
    for (int i = 0; i < kWorkGridCells; ++i)
        if (gStrengthMap[i].side[0] != 0) {
            ++reached;
            // Nothing changes between the two spreads, so they cover the same cells: each cell
            // holds both amounts or neither, never a single 40,000.
            ASSERT_EQ(gStrengthMap[i].side[0], 80000) << "cell " << i;
        }
    ASSERT_GT(reached, 0);
    EXPECT_EQ(GetHexSideStrength(51, 42, kSideAxis), 80000);
    // The cell goes from 80,000 to 2,000,080,000, which still fits. The second spread would make
    // 4,000,080,000, beyond 2,147,483,647, so the sum must stop at that limit and not wrap to a
    // negative number.
    SpreadUnitStrength(axis, 2000000000, 99);
    SpreadUnitStrength(axis, 2000000000, 99);
    EXPECT_EQ(GetHexSideStrength(51, 42, kSideAxis), INT32_MAX);
    // The ratio of the side to move is taken in 64 bits and held to INT32_MAX.
    EXPECT_EQ(GetStrengthMapRatio(51, 42), INT32_MAX);
}

} // namespace
