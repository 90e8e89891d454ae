// The computer opponent's estimate of a unit and the side totals: which
// units are worth nothing, the ground and winter steps, the isolation step
// and its fort exemption, and the worn-out test.
#include "ai/values/force_estimate.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "ai/values/force_values.h"
#include "ground/values/combat_modifiers.h"
#include "state/queries/hex_access.h"
#include "state/queries/shared_grids.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/settings/game_options.h"
#include "tools/fixture_builder.h"

namespace {

// A front of Clear hexes with one German and one Soviet infantry type.
struct EstimateWorld_s {
    FixtureWorld_c w;
    // Type ids the constructor gets back from the fixture; the units of every test are built from
    // them, so the zeros only stand until it has run.
    int rifle = 0, axisDiv = 0, sovietDiv = 0, hqType = 0, support = 0;

    EstimateWorld_s() {
        w.Clear();
        w.PlayArea(1, 0, 150, 139);
        // Columns up to 80 are Axis and those from 81 are Soviet, so a unit at x 40 or 75 and one
        // at x 90 each stand on their own side's ground.
        w.ControlRect(1, 0, 80, 139, kSideAxis);
        w.ControlRect(81, 0, 150, 139, kSideSoviet);
        w.Date(1941, 10, 5);
        for (int zone = 0; zone < 4; ++zone)
            w.Weather(zone, 0);
        rifle = w.AddElemType({.name = "Rifle Squad", .type = 1, .men = 10});
        // A thousand squads keep the values large enough for an eighth or a tenth to show through
        // integer rounding. The worn-out test also relies on this number.
        axisDiv = w.AddObType({.suffix = "Infantry Division", .nat = kNationGermany, .toe = {{rifle, 1000}}});
        sovietDiv = w.AddObType({.suffix = "Rifle Division", .nat = kNationSoviet, .toe = {{rifle, 1000}}});
        support =
            w.AddObType({.suffix = "Pioneer Battalion", .obClass = kObClassSupport, .toe = {{rifle, 100}}});
        hqType = w.AddObTypeAt(500, {.suffix = "Corps HQ", .type = 9, .obClass = 2, .toe = {{rifle, 2}}});
    }
    // Morale is a parameter because the isolation and worn-out tests depend on it; the others
    // mostly take 60.
    int Axis(int x, int y, int morale = 60) {
        return w.AddUnit(
            {.name = "1st", .nat = kNationGermany, .x = x, .y = y, .obType = axisDiv, .morale = morale});
    }
    int Soviet(int x, int y) {
        return w.AddUnit({.name = "2nd", .nat = kNationSoviet, .x = x, .y = y, .obType = sovietDiv});
    }
    // Sets all four zones alike, so a unit's position does not decide which weather it gets. Here
    // 1 is mud and 3 is blizzard.
    void AllWeather(int condition) {
        for (int zone = 0; zone < 4; ++zone)
            w.Weather(zone, condition);
    }
};

TEST(ComputeUnitCombatValue, UnitsWorthNothing) {
    EstimateWorld_s e;
    const int healthy = e.Axis(40, 40);
    const int hq = e.w.AddUnit(
        {.name = "I", .nat = kNationGermany, .x = 40, .y = 41, .obType = e.hqType, .hq = kHqCorps});
    const int routed = e.Axis(40, 42);
    gUnits[routed].routed = 1;
    const int weak = e.w.AddUnit(
        {.name = "3rd", .nat = kNationGermany, .x = 40, .y = 43, .obType = e.axisDiv, .toePct = 3});
    const int carrier = e.Axis(40, 44);
    // Given no position, only a holder, and that holder is an ordinary division rather than an HQ.
    const int carried =
        e.w.AddUnit({.name = "4th", .nat = kNationGermany, .obType = e.axisDiv, .hhq = carrier});
    // These two must be positive first; otherwise the zeros below could come from the setup and
    // not from the state under test.
    ASSERT_GT(ComputeUnitCombatValue(healthy, false, false, false), 0);
    ASSERT_GT(ComputeUnitCombatValue(carried, false, false, false), 0) << "carried by a unit in order";
    // Only the carrier's record changes, so the carried unit's drop to 0 has to come from looking
    // at its holder.
    gUnits[carrier].routed = 1;
    for (int unit : {hq, routed, weak, carried})
        for (bool defender : {false, true})
            for (bool display : {false, true})
                EXPECT_EQ(ComputeUnitCombatValue(unit, defender, false, display), 0)
                    << "unit " << unit << " defender " << defender << " display " << display;
}

TEST(ComputeUnitCombatValue, MudCutsAnAttackerToAnEighth) {
    EstimateWorld_s e;
    const int axis = e.Axis(40, 40);
    const int soviet = e.Soviet(90, 40);
    e.w.SideToMove(kSideAxis);
    struct Case {
        int unit;
        bool forTotal;
    } cases[] = {{axis, true}, {soviet, true}, {soviet, false}};
    // With the Axis on move, the table covers a unit of the moving side in the side-total form,
    // and one of the other side in both forms.
    for (const Case& c : cases) {
        e.AllWeather(0);
        const int clear = ComputeUnitCombatValue(c.unit, false, c.forTotal, false);
        const int clearDefence = ComputeUnitCombatValue(c.unit, true, c.forTotal, false);
        e.AllWeather(1);
        const int mud = ComputeUnitCombatValue(c.unit, false, c.forTotal, false);
        // Above 800 an eighth is at least 100, so the tolerance of 1 below stays within one
        // percent. It absorbs rounding: 1001 / 8 gives 125, and 124 to 126 would pass.
        ASSERT_GT(clear, 800) << "large enough to show an eighth";
        EXPECT_LE(std::abs(mud - clear / 8), 1) << "unit " << c.unit;
        EXPECT_EQ(ComputeUnitCombatValue(c.unit, true, c.forTotal, false), clearDefence)
            << "a defender keeps its value in mud";
    }
}

TEST(ComputeUnitCombatValue, ReducedBlizzardEffectTakesTheFirstWinterPenalty) {
    EstimateWorld_s e;
    const int axis = e.Axis(75, 40); // east of x 72: the first winter's region
    e.w.SideToMove(kSideSoviet);     // the German division is not the side on move's
    e.AllWeather(3);
    // The baseline is taken in October but already in blizzard weather, so the later move to
    // December changes the date alone.
    const int autumn = ComputeUnitCombatValue(axis, true, true, false);
    e.w.Date(1941, 12, 7);
    ASSERT_TRUE(IsUnitInFirstWinterHex(axis));
    // A reference into the live options, so each assignment below takes effect on the next call.
    int& reduced = gGameState.options.words[kOptionBlockGlobal][kOptReducedBlizzard];
    reduced = 0;
    const int harsh = ComputeUnitCombatValue(axis, true, true, false);
    const int harshPlanned = ComputeUnitCombatValue(axis, true, false, false);
    reduced = 1;
    const int mild = ComputeUnitCombatValue(axis, true, true, false);
    const int mildPlanned = ComputeUnitCombatValue(axis, true, false, false);
    // The side sum takes the penalty's share of the autumn value.
    const int64_t kept = ApplyFirstWinterPenalty(axis, 0, 0, 1000000, false, 0, 0);
    ASSERT_LT(kept, 1000000);
    // The penalty was applied to 1000000, so kept is a share in millionths: 700000 would turn an
    // autumn value of 1000 into 700. It is 64-bit because the product can pass the int range.
    EXPECT_LE(std::abs(mild - int(autumn * kept / 1000000)), 2);
    // Without the option: a half, then a lerp toward a half by each leader's
    // failure chance, before 1942.
    EXPECT_LT(harsh, autumn / 2 + 1);
    EXPECT_GT(mild, harsh);
    // The morale and experience toll of the first winter (not in the side
    // sums) is milder with the option too.
    EXPECT_LT(harshPlanned, harsh);
    EXPECT_LT(mildPlanned, mild);
    // Compared as ratios because the two bases differ: 450 of 500 keeps 0.9, while 320 of 400
    // keeps only 0.8.
    EXPECT_GT(double(mildPlanned) / mild, double(harshPlanned) / harsh);
}

TEST(ComputeUnitCombatValue, IsolatedUnitBehindFiftyFortPointsSkipsTheIsolationStep) {
    EstimateWorld_s e;
    e.w.Terrain(40, 40, kTerrainHeavyWoods);
    e.w.Fort(40, 40, 50);
    const int unit = e.Axis(40, 40, 30);
    e.w.SideToMove(kSideSoviet);
    // Both the unit's own supply state and the supply grid at its hex are cleared, so the two
    // agree that it is cut off.
    gUnits[unit].inSupply = 0;
    gSupplyGrid[WorkGridIndex(40, 40)] = 0;
    ASSERT_LT(GetTerrainDefenseFactor(unit, 0, 0, false, 0, 0), 0) << "close terrain";
    const int behindForts = ComputeUnitCombatValue(unit, true, true, false);
    // One point fewer crosses the limit of 50 while terrain, morale and supply stay the same, so a
    // large drop can only be the isolation step.
    e.w.Fort(40, 40, 49);
    const int exposed = ComputeUnitCombatValue(unit, true, true, false);
    // Going 48 % of the way to a tenth leaves 1 - 0.48 x 0.9 = 0.568, hence the bound of six
    // tenths below: 1000 would fall to about 568, under 600.
    ASSERT_GT(behindForts, 100);
    // Alone (no friend anywhere) at morale 30 the first isolation cut alone
    // takes almost half: 48 % of the way to a tenth.
    EXPECT_LT(exposed, behindForts * 6 / 10);
}

TEST(ComputeForceTotals, RecordZeroHoldsATenthOfEachSidesSum) {
    EstimateWorld_s e;
    e.w.SideToMove(kSideAxis);
    const int a1 = e.Axis(40, 40), a2 = e.Axis(41, 40, 80);
    const int s1 = e.Soviet(90, 40);
    const int off = e.w.AddUnit({.name = "5th", .nat = kNationGermany, .obType = e.support, .hhq = a1});
    const int hq = e.w.AddUnit(
        {.name = "I", .nat = kNationGermany, .x = 42, .y = 40, .obType = e.hqType, .hq = kHqCorps});
    const int underHq = e.w.AddUnit({.name = "6th", .nat = kNationGermany, .obType = e.support, .hhq = hq});
    // Runs after all units are placed, since the expectations below read the table it fills.
    ComputeForceTotals();
    int64_t axis = 0;
    // The HQ is left out because it is worth nothing itself, while the support unit under it still
    // counts toward its side.
    for (int u : {a1, a2, off, underHq})
        axis += ComputeUnitCombatValue(u, false, true, false);
    const int64_t soviet = ComputeUnitCombatValue(s1, false, true, false);
    // Record 0 uses its two fields for the two sides, attack for the Axis and defence for the
    // Soviets, and both sums are of attacking values.
    EXPECT_EQ(gAiUnitValues[0].attack, axis / 10);
    EXPECT_EQ(gAiUnitValues[0].defence, soviet / 10);
    // Nothing is attached to this unit, so its record is its own value alone, in the form with the
    // third argument false, unlike the side sums.
    EXPECT_EQ(gAiUnitValues[a2].defence, ComputeUnitCombatValue(a2, true, false, false));
    EXPECT_EQ(gAiUnitValues[a1].attack, ComputeUnitCombatValue(a1, false, false, false) +
                                            ComputeUnitCombatValue(off, false, false, false))
        << "a unit carries the one it holds off the map";
    EXPECT_EQ(gAiUnitValues[hq].attack, 0) << "an HQ carries nothing";
    EXPECT_GT(gAiUnitValues[underHq].attack, 0);
    // The added 1 keeps the divisor above zero when the Soviet sum is 0: tenths of 900 and 299
    // give 900 / 300 = 3.
    EXPECT_EQ(GetSideForceRatio(), int(axis / 10 / (soviet / 10 + 1)));
}

TEST(IsUnitWornOut, DamageOrFatigueAboveMoraleFromTheSecondTurnAndPass) {
    EstimateWorld_s e;
    const int unit = e.Axis(40, 40, 50);
    Squad_s& s = gUnits[unit].sqd[0];
    struct Case {
        int turn, pass, damaged, fatigue;
        // The first two rows are far over both limits yet not worn, because of turn 1 and pass 1.
        // The rest probe morale 50 from both sides: fatigue 50 passes and 51 does not; 1000
        // damaged beside 1000 in num is exactly half, and 1001 is over.
        bool worn;
    } cases[] = {
        {1, 5, 1500, 90, false}, {5, 1, 1500, 90, false}, {5, 2, 0, 50, false},
        {5, 2, 0, 51, true},     {5, 2, 1000, 0, false},  {5, 2, 1001, 0, true},
    };
    // The damage rows are only right for this count; with another number the limit would lie
    // elsewhere.
    ASSERT_EQ(s.num, 1000);
    for (const Case& c : cases) {
        // Each case overwrites all four inputs on the same unit, so nothing carries over from the
        // row before.
        e.w.Turn(c.turn);
        gGameState.aiPassCount = c.pass;
        s.dam = int16_t(c.damaged);
        s.fat = uint8_t(c.fatigue);
        EXPECT_EQ(IsUnitWornOut(unit), c.worn)
            << c.turn << " " << c.pass << " " << c.damaged << " " << c.fatigue;
    }
}

} // namespace
