/*
 * Pins the arithmetic of combat values from the single element up to the whole unit. The early
 * tests call the building blocks with fixed inputs: probability helpers, element weights, terrain
 * cover, supply and vehicle cuts, winter relief. Later ones build a unit and check that
 * GetUnitCombatValue combines those factors, then what it leaves in the cache, in the shown values
 * and in the unit record. The last tests turn to GetUnitBattleValue, which rolls dice, and to
 * broken slots. Options, mode, weather and battle hex are global state, so they must be set before
 * a call, and the cache cleared where a fresh estimate is wanted.
 */
#include "ground/battle/combat_value.h"

#include <gtest/gtest.h>

#include <functional>

#include "ground/probability.h"
#include "state/records/random_streams.h"
#include "state/settings/game_options.h"
#include "tests/ground/battle/battle_world.h"

namespace {

// A division of 500 rifle squads (weight 3, 10 men) at experience and morale
// 100 is worth 500 x 3 x 100 = 150000 before the morale level's / 100 / 100:
// 1500 on open ground.
class CombatValueTest : public BattleWorld {
  public:
    // Type ids handed out by the world. They hold good for the current world only, so SetUp
    // assigns them anew each time it runs.
    int bigFoot = 0, bigSov = 0, bigMountain = 0, labor = 0, laborType = 0;
    const Hex kEast{75, 70}; // in the first-winter region (x above 72), Central Soviet zone

    // CombatValueCases also calls this by hand before each of its rows, so whatever a row may
    // change and a later row relies on has to be put back here. The cache is cleared because its
    // entries outlast a call: an old defending entry would limit a new attacking one, and an old
    // fog estimate would be returned again.
    void SetUp() override {
        BattleWorld::SetUp();
        ClearCombatValueCache();
        gGameState.cvMode = 0;
        auto& o = gGameState.options.words;
        // At 100 % the morale and fort levels drop out of the expected numbers, and with fog off
        // for both sides the values are exact. Tests that need another level change it after this.
        for (int side : {1, 2}) {
            o[side][kOptMoraleLevel] = 100;
            o[side][kOptFortLevel] = 100;
            o[side][kOptFogOfWar] = 0;
        }
        o[kOptionBlockGlobal][kOptReducedBlizzard] = 0;
        // The three divisions share one size, 500 squads, so a difference between their values
        // comes from nation, formation type or situation and not from strength.
        bigFoot =
            w.AddObType({.suffix = "Infantry Division", .type = 4, .obClass = 1, .toe = {{squad, 500}}});
        bigSov = w.AddObType(
            {.suffix = "Rifle Division", .type = 4, .obClass = 1, .nat = 12, .toe = {{sovSquad, 500}}});
        bigMountain =
            w.AddObType({.suffix = "Mountain Division", .type = 13, .obClass = 1, .toe = {{squad, 500}}});
        // Labour has its own small formation of 10 squads because it counts only in some modes: at
        // weight 1 it gives 10 x 1 x 100 / 100 = 10.
        labor = w.AddElemType({.name = "Labor Squad", .type = 54, .nat = 1, .men = 10});
        laborType =
            w.AddObType({.suffix = "Labor Battalion", .type = 16, .obClass = 3, .toe = {{labor, 10}}});
    }

    // An obType of 0 picks the division by nation, the Soviet one for 12 and bigFoot for the rest.
    // Experience is fixed at 100, so morale alone scales the result: 40 gives 600 instead of 1500.
    // The name matters too, since "1st Ski" is what turns a plain division into skiers.
    int Big(Hex h, int nat = 1, int morale = 100, const char* name = "1st", int obType = 0) {
        return w.AddUnit({.name = name,
                          .nat = nat,
                          .x = h.x,
                          .y = h.y,
                          .obType = obType      ? obType
                                    : nat == 12 ? bigSov
                                                : bigFoot,
                          .morale = morale,
                          .exp = 100});
    }
    // Put the unit in a battle at hex h.
    static void InBattle(int unit, Hex h) {
        // The flag and the battle hex belong together: the hex tells which terrain is fought over,
        // and it may differ from the one the unit stands in. There is one battle hex for the whole
        // game state, so a second call moves it for units already marked as fighting.
        gUnits[unit].fighting = 1;
        gGameState.defenders.x = h.x;
        gGameState.defenders.y = h.y;
    }
};

// Needs no world, as the helpers depend on their arguments alone. Inputs beyond both ends of the
// range are included because callers may pass percentages under 0 or over 100 and must get a
// fraction from 0 to 1.
TEST(CombatProbability, HelpersAgainstTheirDefinitions) {
    EXPECT_EQ(PercentToFraction(-5), 0.0);
    EXPECT_EQ(PercentToFraction(0), 0.0);
    EXPECT_DOUBLE_EQ(PercentToFraction(37), 0.37);
    EXPECT_EQ(PercentToFraction(100), 1.0);
    EXPECT_EQ(PercentToFraction(250), 1.0);
    EXPECT_EQ(ClampFraction(-0.5), 0.0);
    EXPECT_EQ(ClampFraction(1.5), 1.0);
    // ProbabilityBelow against counting every pair of outcomes.
    for (int c = -1; c <= 30; c += 3)
        for (int n = -1; n <= 40; n += 7) {
            // The model is two independent even draws, i from 0..c-1 and j from 0..n-1, and the
            // chance that j is the lower. For c = 2 and n = 6 there are 12 pairs and only i = 1, j
            // = 0 counts, so 1/12 is expected.
            int below = 0, pairs = 0;
            for (int i = 0; i < c; ++i)
                for (int j = 0; j < n; ++j) {
                    ++pairs;
                    if (j < i) ++below;
                }
            // A count of zero or less yields no pairs, and the expected chance is then 0 rather
            // than a division by zero.
            const double expect = pairs == 0 ? 0.0 : double(below) / pairs;
            EXPECT_NEAR(ProbabilityBelow(c, n), expect, 1e-12) << c << " " << n;
        }
    // A quarter of the way from 100 to 200 is 125. Fractions outside 0..1 stop at the end points
    // instead of running past them.
    EXPECT_EQ(LerpByFraction(100, 0.25, 200), 125);
    EXPECT_EQ(LerpByFraction(100, -1.0, 200), 100);
    EXPECT_EQ(LerpByFraction(100, 3.0, 200), 200);
    EXPECT_EQ(LerpByFraction(-100, 0.5, -301), -200); // truncated toward zero
    // A sure pass doubles, a sure failure halves (the second chance fails too),
    // an even chance: h = 150, d = 0.25: 0.75 x 150 + 0.25 x 75 = 131.
    EXPECT_EQ(ScaleByFractionCurve(100, 1.0), 200);
    EXPECT_EQ(ScaleByFractionCurve(100, 0.0), 50);
    EXPECT_EQ(ScaleByFractionCurve(100, 0.5), 131);
    // Half of 101 is 50.5, so this row shows that the remainder is dropped and not rounded up.
    EXPECT_EQ(ScaleByFractionCurve(101, 0.0), 50);
}

// An element's value is count x weight x 100, and for foot elements also men / 10. The table
// checks that product, the close-terrain factor, and which weights change with the mode.
TEST_F(CombatValueTest, ElementValues) {
    const int riflemen = w.AddElemType({.name = "Rifle Squad", .type = 1, .men = 12});
    const int flak = w.AddElemType({.name = "Flak", .type = 8, .men = 6});
    const int sp = w.AddElemType({.name = "SP Gun", .type = 21, .men = 4});
    const int support = w.AddElemType({.name = "Support", .type = 99, .men = 10});
    const int engineers = w.AddElemType({.name = "Mech-Engr", .type = 19, .men = 0});
    // The fields close and guns are passed straight through as the last two arguments. An expected
    // value of 0 means that the element has no weight in that mode, that the count is not
    // positive, or that the id names no element type.
    struct Case {
        int mode, elem, count;
        bool close, guns;
        int64_t value;
        const char* why;
    } cases[] = {
        {0, riflemen, 10, false, false, 3600, "10 x 3 x 100 x 12 men / 10"},
        {0, riflemen, 10, true, false, 7200, "foot soldiers double in close terrain"},
        {0, riflemen, 0, false, false, 0, "no elements"},
        {0, riflemen, -3, false, false, 0, "a negative count"},
        {0, artillery, 8, false, false, 0, "guns weigh nothing by default"},
        {0, artillery, 8, false, true, 800, "unless guns are counted"},
        {2, artillery, 8, false, false, 800, "one per gun in the artillery table"},
        {1, artillery, 8, false, false, 0, "mode 1 keeps the default table"},
        {0, flak, 3, false, false, 0, "towed flak has no weight"},
        {3, flak, 3, false, false, 300, "but counts one per gun in mode 3"},
        {0, tank, 7, false, false, 6300, "medium tank weight 9"},
        {0, tank, 7, true, false, 3150, "vehicles halve in close terrain"},
        {0, sp, 3, true, false, 450, "SP artillery 3 x 3 x 100, halved"},
        {0, support, 5, false, false, 500, "support weighs 1"},
        {2, support, 5, false, false, 0, "and nothing in the artillery table"},
        {4, support, 5, false, false, 500, "until modes 4 and 5 give it 1 again"},
        {5, labor, 5, false, false, 500, "labour likewise"},
        {0, engineers, 5, false, false, 2000, "no men: the squad count alone (weight 4)"},
        {0, 0, 5, false, false, 0, "no element type"},
        {0, 9999, 5, false, false, 0, "an id outside the table"},
    };
    for (const Case& c : cases) {
        // The mode is read from the game state, not passed in, so it has to be set before each
        // call.
        gGameState.cvMode = uint8_t(c.mode);
        EXPECT_EQ(GetElementCombatValue(c.elem, c.count, true, c.close, c.guns), c.value) << c.why;
    }
}

// The factor carries two facts in one number. Its size is the cover in percent, 100 meaning none,
// and a negative sign marks close terrain, so -400 is close terrain with fourfold cover. Code that
// wants the cover must drop the sign first.
TEST_F(CombatValueTest, TerrainDefenceFactor) {
    const int u = Big(kCentre);
    // A neighbouring hex, for the rows that rate a hex the unit does not stand in. The unit itself
    // stays at kCentre throughout.
    const Hex next = Step(kCentre, 0);
    // With signOnly the cover is left out and the answer is 100 or -100. Fort points add 200 per
    // 100 at full fort level, so 150 points give 100 + 300 = 400, here with the sign of close
    // terrain. In inSupply, 1 and 151 earn the Urban doubling and 120 does not.
    struct Case {
        int terrain, pop, fort;
        bool inHex, signOnly;
        int inSupply, factor;
        const char* why;
    } cases[] = {
        {kTerrainClear, 0, 0, true, false, 1, 100, "open ground"},
        {kTerrainClear, 0, 0, true, true, 1, 100, "sign only"},
        {kTerrainClear, 3, 0, true, false, 1, 200, "a town of 3"},
        {kTerrainLightWoods, 0, 0, true, false, 1, 200, "light woods are open"},
        {kTerrainRough, 0, 0, true, false, 1, -400, "rough ground is close"},
        {kTerrainRough, 0, 0, true, true, 1, -100, "close, sign only"},
        {kTerrainSwamp, 0, 0, true, false, 1, -300, ""},
        {kTerrainCity, 0, 0, true, false, 1, -200, ""},
        {kTerrainUrban, 0, 0, true, false, 1, -600, "urban doubles for a supplied unit"},
        {kTerrainUrban, 0, 0, true, false, 151, -600, "supplied from the sea"},
        {kTerrainUrban, 0, 0, true, false, 120, -300, "but not out of supply"},
        {kTerrainHeavyUrban, 0, 0, true, false, 1, -800, ""},
        {kTerrainClear, 0, 100, true, false, 1, 300, "100 fort points at 100 %: 200 more"},
        {kTerrainClear, 0, 150, true, false, 1, -400, "150 fort points make any hex close"},
        {kTerrainClear, 15, 0, true, false, 1, -200, "a city of 15 makes the hex close"},
        {kTerrainClear, 5, 0, false, false, 1, 200, "a large location covers units outside"},
        {kTerrainHeavyUrban, 5, 0, false, false, 1, -1000, "500 for Heavy Urban, doubled"},
        {kTerrainUrban, 5, 0, false, false, 1, -800, ""},
        {kTerrainRough, 0, 0, false, false, 1, -100, "a unit outside a small hex gets 100"},
        {kTerrainRough, 0, 100, false, false, 1, -100, "forts do not help from outside"},
    };
    for (const Case& c : cases) {
        const Hex h = c.inHex ? kCentre : next;
        w.Terrain(h.x, h.y, c.terrain);
        w.Fort(h.x, h.y, c.fort);
        // Clearing the city first lets a row with pop 0 be rated without a town, as AddCity runs
        // only for a positive population.
        HexAt(h.x, h.y).city = 0;
        if (c.pop > 0) w.AddCity("Town", h.x, h.y, 1, 1, 1, c.pop);
        gUnits[u].inSupply = uint8_t(c.inSupply);
        EXPECT_EQ(GetTerrainDefenseFactor(u, 0, 0, c.signOnly, h.x, h.y), c.factor) << c.why;
        // Both hexes are used again by later rows, so town, terrain and fort are taken away.
        // Leftovers in one hex could otherwise change a row that rates the other.
        HexAt(h.x, h.y).city = 0;
        w.Terrain(h.x, h.y, kTerrainClear);
        w.Fort(h.x, h.y, 0);
    }
    // The fort level above 100 % counts as 100 %; the settling side's level counts.
    w.Fort(kCentre.x, kCentre.y, 100);
    // Passing 0, 0 as the hex rates the unit's own one, which is how the fort at kCentre comes to
    // count in these two calls.
    gGameState.options.words[1][kOptFortLevel] = 150;
    EXPECT_EQ(GetTerrainDefenseFactor(u, 0, 0, false, 0, 0), 300);
    // Half the fort level halves the fort's share only: 100 + 200 x 50 % = 200.
    gGameState.options.words[1][kOptFortLevel] = 50;
    EXPECT_EQ(GetTerrainDefenseFactor(u, 0, 0, false, 0, 0), 200);
}

// Calls the two cuts directly, without the rest of the unit's value, so each expected number is
// the input times one percentage.
TEST_F(CombatValueTest, SupplyAndVehicleCuts) {
    const int u = Big(kCentre);
    Unit_s& x = gUnits[u];
    // On foot the cut is supplies times ammunition, so half of each leaves 1200 x 0.5 x 0.5 = 300.
    // For a motorized unit fuel takes the place of supplies: the row with 900 of 1000 fuel keeps
    // 1080 although it has no supplies at all. A stock above the need counts as full, and so does
    // a need of 0, which must not be divided by.
    struct Case {
        int motorized, inSupply, sup, sNeed, fuel, fNeed, ammo, aNeed;
        int64_t value;
        const char* why;
    } cases[] = {
        {0, 1, 500, 1000, 0, 1000, 1000, 1000, 600, "half the supplies; fuel does not count on foot"},
        {0, 1, 500, 1000, 0, 0, 500, 1000, 300, "and half the ammunition"},
        {0, 1, 0, 1000, 0, 0, 0, 1000, 300, "never below a quarter"},
        {0, 120, 0, 1000, 0, 0, 0, 1000, 400, "a third out of supply"},
        {1, 1, 0, 1000, 250, 1000, 2000, 1000, 300, "fuel for a motorized unit, ammunition above need"},
        {1, 1, 0, 1000, 900, 1000, 2000, 1000, 1080, ""},
        {0, 1, 0, 0, 0, 0, 0, 0, 1200, "nothing needed"},
    };
    for (const Case& c : cases) {
        x.motorized = int16_t(c.motorized);
        x.inSupply = uint8_t(c.inSupply);
        x.sup = c.sup, x.sNeed = c.sNeed, x.fuel = c.fuel, x.fNeed = c.fNeed, x.ammo = c.ammo,
        x.aNeed = c.aNeed;
        // 1200 divides evenly by 2, 3 and 4, so the halves, the third and the quarter floor show
        // without rounding.
        EXPECT_EQ(ApplySupplyToCombatValue(u, 1200), c.value) << c.why;
    }
    // A unit with no trucks loses at most 10 % on foot and 20 % when motorized, and trucks win
    // that back in proportion to vNeed. A static unit is not cut. The exemption works only if the
    // unit stands on the battle hex: the same row gives 1000 there and 800 elsewhere.
    struct Vehicles {
        int motorized, truck, vNeed, status;
        bool exempt, onBattleHex;
        int64_t value;
    } vcases[] = {
        {0, 0, 100, 0, false, false, 900},    // 90 %
        {0, 50, 100, 0, false, false, 950},   // 90 + 5
        {1, 0, 100, 0, false, false, 800},    // 80 %
        {1, 50, 100, 0, false, false, 900},   // 80 + 10
        {1, 100, 100, 0, false, false, 1000}, // enough
        {1, 0, 100, kUnitStatusStatic, false, false, 1000},
        {1, 0, 100, 0, true, true, 1000},
        {1, 0, 100, 0, true, false, 800},
    };
    for (const Vehicles& c : vcases) {
        x.motorized = int16_t(c.motorized);
        x.truck = c.truck;
        x.vNeed = c.vNeed;
        // The status is kept in an array of the game state beside the unit records, so writing the
        // unit's own fields would not reset it between rows.
        gGameState.unitStatus[u] = uint8_t(c.status);
        // An x of 1 moves the battle hex well away from the unit, which is what separates the last
        // two rows.
        gGameState.defenders.x = c.onBattleHex ? kCentre.x : 1;
        gGameState.defenders.y = kCentre.y;
        EXPECT_EQ(ApplyVehicleShortage(u, 1000, c.exempt), c.value) << c.truck << "/" << c.vNeed;
    }
}

// Covers the graded winter penalty, the one CombatValueCases reaches through the reduced blizzard
// option. The function is called directly here, so that option can stay off.
TEST_F(CombatValueTest, FirstWinterRelief) {
    const int u = Big(kEast);
    // Same formation and same hex as the German division, so nationality is the one thing that can
    // spare it the penalty.
    const int finn = w.AddUnit({.name = "Finn", .nat = 2, .x = kEast.x, .y = kEast.y, .obType = bigFoot});
    w.Weather(kWeatherZoneCentralSoviet, kWeatherBlizzard);
    // The reasons add up relief points, and the value kept is 36 % plus 4 % per point, full at 16.
    // One point gives 40, and a March defender has 7 + 1 + 3 + 3 = 14, so 36 + 56 = 92. The Urban
    // row reaches 19 points and stops at 100.
    struct Case {
        int year, month;
        bool attacking;
        int terrain;
        bool town;
        int fort;
        int64_t value;
        const char* why;
    } cases[] = {
        {1941, 12, true, kTerrainClear, false, 0, 40, "December 0, central zone +1"},
        {1941, 12, false, kTerrainClear, false, 0, 52, "a defender +3"},
        {1942, 1, true, kTerrainClear, false, 0, 56, "January 4 + 1"},
        {1942, 2, true, kTerrainClear, false, 0, 68, "February 7 + 1"},
        {1942, 3, false, kTerrainClear, false, 0, 92, "March 7 + 1, a defender 3 + 3 more"},
        {1942, 2, false, kTerrainHeavyWoods, false, 0, 84, "8 + 3, woods +1"},
        {1942, 2, false, kTerrainUrban, true, 0, 100, "8 + 4 (cover) + 3 + 4 (defence)"},
        {1942, 2, true, kTerrainCity, true, 100, 88, "8 + 3 + 2 fort levels"},
        {1941, 11, true, kTerrainClear, false, 0, 100, "not yet winter"},
        {1942, 5, true, kTerrainClear, false, 0, 100, "over"},
    };
    for (const Case& c : cases) {
        w.Date(c.year, c.month, 10);
        w.Terrain(kEast.x, kEast.y, c.terrain);
        w.Fort(kEast.x, kEast.y, c.fort);
        // Terrain and fort are overwritten by each row, but a town is only ever added, so it has
        // to be removed here or it would go on giving cover in the rows after it.
        HexAt(kEast.x, kEast.y).city = 0;
        if (c.town) w.AddCity("Town", kEast.x, kEast.y, 1, 1, 1, 1);
        EXPECT_EQ(ApplyFirstWinterPenalty(u, 0, 0, 100, c.attacking, 0, 0), c.value) << c.why;
        EXPECT_EQ(ApplyFirstWinterPenalty(finn, 0, 0, 100, c.attacking, 0, 0), 100) << "Finns know winter";
    }
    // Returns to the conditions of the first row, worth 40, so that the calls below differ from it
    // only in the battle hex and then in the weather.
    w.Date(1941, 12, 10);
    w.Terrain(kEast.x, kEast.y, kTerrainClear);
    w.Fort(kEast.x, kEast.y, 0);
    HexAt(kEast.x, kEast.y).city = 0;
    EXPECT_EQ(ApplyFirstWinterPenalty(u, 0, 0, 100, true, 70, 100), 100)
        << "x 55..72 counts only north of y 95";
    // Together with the next call this fixes the western edge of the region: x 54 is outside and
    // keeps 100, x 55 is inside and drops to 40.
    EXPECT_EQ(ApplyFirstWinterPenalty(u, 0, 0, 100, true, 54, 70), 100);
    EXPECT_EQ(ApplyFirstWinterPenalty(u, 0, 0, 100, true, 55, 70), 40)
        << "a battle hex two hexes and more away: no cover";
    w.Weather(kWeatherZoneCentralSoviet, kWeatherMud);
    EXPECT_EQ(ApplyFirstWinterPenalty(u, 0, 0, 100, true, 0, 0), 100) << "no snow, no penalty";
}

// GetUnitCombatValue in one mode or situation after another, each on a fresh
// world; the unit stands at kCentre on open ground unless the case moves it.
TEST_F(CombatValueTest, CombatValueCases) {
    // Each row holds a recipe and not a finished unit, because the world is rebuilt just before
    // the row runs and an id made earlier would no longer be valid.
    struct Case {
        const char* why;
        std::function<int(CombatValueTest&)> make; // builds the situation, returns the unit
        bool defending;
        bool standalone;
        int value;
    };
    const Case cases[] = {
        {"plain attacker", [](CombatValueTest& t) { return t.Big(t.kCentre); }, false, true, 1500},
        {"plain defender in its hex", [](CombatValueTest& t) { return t.Big(t.kCentre); }, true, true, 1500},
        {"defender in Rough, standing alone: cover but no close-terrain doubling",
         [](CombatValueTest& t) {
             // Rough is worth a factor of 400, so 1500 x 4 = 6000.
             t.w.Terrain(70, 70, kTerrainRough);
             return t.Big(t.kCentre);
         },
         true, true, 6000},
        {"defender in Rough in battle: the squads double in close terrain",
         [](CombatValueTest& t) {
             // The same cover as in the row before, and the battle adds the doubling of foot
             // soldiers: 1500 x 4 x 2 = 12000.
             t.w.Terrain(70, 70, kTerrainRough);
             const int u = t.Big(t.kCentre);
             InBattle(u, t.kCentre);
             return u;
         },
         true, false, 12000},
        {"attacker into Rough: no cover, but close terrain",
         [](CombatValueTest& t) {
             // The unit stays in the open and only the battle hex is Rough. An attacker gets the
             // close-terrain doubling, 3000, but not the fourfold cover, which belongs to the
             // defender.
             const Hex n = Step(t.kCentre, 0);
             t.w.Terrain(n.x, n.y, kTerrainRough);
             const int u = t.Big(t.kCentre);
             InBattle(u, n);
             return u;
         },
         false, false, 3000},
        {"defender behind 100 fort points",
         [](CombatValueTest& t) {
             t.w.Fort(70, 70, 100);
             return t.Big(t.kCentre);
         },
         true, true, 4500},
        {"Urban, supplied: doubled cover",
         [](CombatValueTest& t) {
             t.w.Terrain(70, 70, kTerrainUrban);
             return t.Big(t.kCentre);
         },
         true, true, 9000},
        {"attacker in Mud loses seven eighths",
         [](CombatValueTest& t) {
             // 1500 / 8 is 187.5, cut to 187.
             t.w.Weather(kWeatherZoneCentralSoviet, kWeatherMud);
             return t.Big(t.kCentre);
         },
         false, true, 187},
        {"defender in Mud keeps its value",
         [](CombatValueTest& t) {
             t.w.Weather(kWeatherZoneCentralSoviet, kWeatherMud);
             return t.Big(t.kCentre);
         },
         true, true, 1500},
        {"skiers in Snow double",
         [](CombatValueTest& t) {
             t.w.Weather(kWeatherZoneCentralSoviet, kWeatherSnow);
             return t.Big(t.kCentre, 1, 100, "1st Ski");
         },
         false, true, 3000},
        {"skiers in Blizzard treble",
         [](CombatValueTest& t) {
             t.w.Weather(kWeatherZoneCentralSoviet, kWeatherBlizzard);
             return t.Big(t.kCentre, 1, 100, "1st Ski");
         },
         false, true, 4500},
        {"mountain troops in the mountains double",
         [](CombatValueTest& t) {
             t.w.Terrain(70, 70, kTerrainMountains);
             return t.Big(t.kCentre, 1, 100, "1st", t.bigMountain);
         },
         false, true, 3000},
        {"first winter, December: an attacker / 3",
         [](CombatValueTest& t) {
             // Date, weather and an eastern hex are all needed for this penalty. With the reduced
             // blizzard option off, the value is divided by a fixed number and the relief points
             // are not used.
             t.w.Date(1941, 12, 10);
             t.w.Weather(kWeatherZoneCentralSoviet, kWeatherBlizzard);
             return t.Big(t.kEast);
         },
         false, true, 500},
        {"first winter, December: a defender / 2",
         [](CombatValueTest& t) {
             t.w.Date(1941, 12, 10);
             t.w.Weather(kWeatherZoneCentralSoviet, kWeatherBlizzard);
             return t.Big(t.kEast);
         },
         true, true, 750},
        {"first winter, February: an attacker / 1.5",
         [](CombatValueTest& t) {
             t.w.Date(1942, 2, 10);
             t.w.Weather(kWeatherZoneCentralSoviet, kWeatherBlizzard);
             return t.Big(t.kEast);
         },
         false, true, 1000},
        {"first winter: a Soviet unit doubles",
         [](CombatValueTest& t) {
             t.w.Date(1941, 12, 10);
             t.w.Weather(kWeatherZoneCentralSoviet, kWeatherBlizzard);
             t.w.Control(t.kEast.x, t.kEast.y, 2);
             return t.Big(t.kEast, 12);
         },
         true, true, 3000},
        {"first winter, reduced blizzard: relief 1 of 16 for the attacker (40 %)",
         [](CombatValueTest& t) {
             // The option replaces the division by 3 with the relief percentage, so the attacker
             // keeps 40 % of 1500, or 600, instead of 500.
             t.w.Date(1941, 12, 10);
             t.w.Weather(kWeatherZoneCentralSoviet, kWeatherBlizzard);
             gGameState.options.words[kOptionBlockGlobal][kOptReducedBlizzard] = 1;
             return t.Big(t.kEast);
         },
         false, true, 600},
        {"first winter, reduced blizzard: the defender 4 (52 %)",
         [](CombatValueTest& t) {
             t.w.Date(1941, 12, 10);
             t.w.Weather(kWeatherZoneCentralSoviet, kWeatherBlizzard);
             gGameState.options.words[kOptionBlockGlobal][kOptReducedBlizzard] = 1;
             return t.Big(t.kEast);
         },
         true, true, 780},
        {"March 1942 in Snow outside the first-winter hexes: an attacker / 1.5",
         [](CombatValueTest& t) {
             t.w.Date(1942, 3, 10);
             t.w.Weather(kWeatherZoneCentralSoviet, kWeatherSnow);
             return t.Big(t.kEast);
         },
         false, true, 1000},
        {"morale 40: 600", [](CombatValueTest& t) { return t.Big(t.kCentre, 1, 40); }, false, true, 600},
        {"morale 40 and cut off: 18 % of the way to a tenth",
         [](CombatValueTest& t) {
             // Hostile control of the six neighbours is enough to cut the unit off, with no enemy
             // unit present. From 600 the value moves 18 % of the way down to 60: 600 - 0.18 x 540
             // = 502.8, cut to 502.
             for (int d = 0; d < 6; ++d) {
                 const Hex n = Step(t.kCentre, d);
                 t.w.Control(n.x, n.y, 2);
             }
             return t.Big(t.kCentre, 1, 40);
         },
         false, true, 502},
        {"isolated without supplies: the quarter floor, then the isolation odds",
         [](CombatValueTest& t) {
             // Two cuts in a row: with nothing in stock the floor leaves 1500 / 4 = 375, and the
             // isolation odds then bring that down to 349.
             const int u = t.Big(t.kCentre);
             gUnits[u].inSupply = 0;
             gUnits[u].sup = 0;
             gUnits[u].sNeed = 1000;
             return u;
         },
         false, true, 349},
        {"isolated at morale 50 with a friend 10 hexes away",
         [](CombatValueTest& t) {
             // Morale 50 starts at 750 and the quarter floor leaves 187. The odds take far more
             // from it than from the steady unit in the row before.
             t.Big({80, 70});
             const int u = t.Big(t.kCentre, 1, 50);
             gUnits[u].inSupply = 0;
             gUnits[u].sup = 0;
             gUnits[u].sNeed = 1000;
             return u;
         },
         false, true, 125},
        {"isolated in Rough behind 50 fort points: only the supply floor",
         [](CombatValueTest& t) {
             // The supply cut is still 1500 / 4 = 375, but in this hex the isolation odds take
             // nothing. No cover is added to the value either, as the unit is rated as an
             // attacker.
             t.w.Terrain(70, 70, kTerrainRough);
             t.w.Fort(70, 70, 50);
             const int u = t.Big(t.kCentre);
             gUnits[u].inSupply = 0;
             gUnits[u].sup = 0;
             gUnits[u].sNeed = 1000;
             return u;
         },
         false, true, 375},
        {"the other side out of supply: a third at least",
         [](CombatValueTest& t) {
             // The floor is a third for a unit out of supply but not isolated, so 1500 / 3 = 500.
             // The next row gives an Axis unit the same stocks and expects 1500, which shows that
             // the cut depends on whose turn it is.
             t.w.Control(70, 70, 2);
             const int u = t.Big(t.kCentre, 12);
             gUnits[u].inSupply = 120;
             gUnits[u].sup = 0;
             gUnits[u].sNeed = 1000;
             return u;
         },
         true, true, 500},
        {"the side to move out of supply but not isolated: no cut",
         [](CombatValueTest& t) {
             const int u = t.Big(t.kCentre);
             gUnits[u].inSupply = 120;
             gUnits[u].sup = 0;
             gUnits[u].sNeed = 1000;
             return u;
         },
         true, true, 1500},
        {"an attacker that is not ready halves",
         [](CombatValueTest& t) {
             // 250 squads at morale 30 make 250 x 3 x 100 x 30 % / 100 = 225, and halving leaves
             // 112.
             const int u = t.Big(t.kCentre, 1, 30);
             gUnits[u].sqd[0].num = 250; // 50 % against the 60 % it needs
             return u;
         },
         false, true, 112},
        {"an attacker short of vehicles",
         [](CombatValueTest& t) {
             const int u = t.Big(t.kCentre);
             gUnits[u].vNeed = 100;
             return u;
         },
         false, true, 1350},
        {"the morale level of the side",
         [](CombatValueTest& t) {
             gGameState.options.words[1][kOptMoraleLevel] = 50;
             return t.Big(t.kCentre);
         },
         false, true, 750},
        {"guns weigh nothing by default",
         [](CombatValueTest& t) {
             return t.w.AddUnit({.name = "Art",
                                 .nat = 1,
                                 .x = 70,
                                 .y = 70,
                                 .obType = t.artyType,
                                 .morale = 100,
                                 .exp = 100});
         },
         false, true, 0},
        {"one per gun in mode 2",
         [](CombatValueTest& t) {
             // Eight guns at weight 1 give 8 x 100 / 100 = 8. The same unit is worth 0 in the row
             // before, so the mode alone makes the difference.
             gGameState.cvMode = 2;
             return t.w.AddUnit({.name = "Art",
                                 .nat = 1,
                                 .x = 70,
                                 .y = 70,
                                 .obType = t.artyType,
                                 .morale = 100,
                                 .exp = 100});
         },
         false, true, 8},
        {"labour counts in mode 4",
         [](CombatValueTest& t) {
             gGameState.cvMode = 4;
             return t.w.AddUnit({.name = "Lab",
                                 .nat = 1,
                                 .x = 70,
                                 .y = 70,
                                 .obType = t.laborType,
                                 .morale = 100,
                                 .exp = 100});
         },
         false, true, 10},
        {"a weak unit is worth nothing",
         [](CombatValueTest& t) {
             const int u = t.Big(t.kCentre);
             gUnits[u].sqd[0].num = 50; // 10 %
             return u;
         },
         true, true, 0},
        {"a routed unit is worth nothing",
         [](CombatValueTest& t) {
             const int u = t.Big(t.kCentre);
             gUnits[u].routed = 1;
             return u;
         },
         true, true, 0},
        {"a unit carried by a routed unit is worth nothing",
         [](CombatValueTest& t) {
             // The unit is given no position and hangs on the HQ through hhq. It is at full
             // strength and not routed itself, so the zero has to come from its carrier.
             const int hq = t.Hq(t.kCentre, kHqCorps);
             gUnits[hq].routed = 1;
             return t.w.AddUnit(
                 {.name = "Held", .nat = 1, .obType = t.bigFoot, .hhq = hq, .morale = 100, .exp = 100});
         },
         true, true, 0},
    };
    for (const Case& c : cases) {
        // Rebuilds the whole world for the row, as the recipes change weather, dates, options and
        // control and do not put them back.
        SetUp();
        const int u = c.make(*this);
        // Stops the test when a recipe has made no unit, before the id is used as an index into
        // the arrays below.
        ASSERT_GT(u, 0) << c.why;
        EXPECT_EQ(GetUnitCombatValue(u, c.defending, false, c.standalone), c.value) << c.why;
        // The shown value and the unit's copy follow the role.
        const int role = c.defending ? 1 : 0;
        // A worthless unit leaves the stored values untouched, so there is nothing to compare for
        // it. For the others the value is shown in units of 80: 1500 reads 18, and anything under
        // 80 reads 0.
        if (c.value > 0) {
            EXPECT_EQ(gUnitCvShown[u][role], c.value / 80) << c.why;
            EXPECT_EQ(gUnits[u].combatValue[role], c.value / 80) << c.why;
        }
    }
}

TEST_F(CombatValueTest, ProbabilityModeWeighsExperienceAndMoraleSmoothly) {
    const int veteran = Big(kCentre);
    const int green =
        w.AddUnit({.name = "2nd", .nat = 1, .x = 70, .y = 70, .obType = bigFoot, .morale = 50, .exp = 20});
    gGameState.cvMode = 0;
    const int plainGreen = GetUnitCombatValue(green, true, false, true);
    EXPECT_EQ(plainGreen, 150); // 150000 x 20 % x 50 % / 100 / 100
    gGameState.cvMode = 1;
    // Entries made in mode 0 must not reach the values of mode 1, which are on a scale ten times
    // smaller.
    ClearCombatValueCache();
    const int v = GetUnitCombatValue(veteran, true, false, true);
    const int g = GetUnitCombatValue(green, true, false, true);
    // A veteran at 100 % doubles twice for experience and twice for morale:
    // at least 4 x 150000 / 100 / 100 / 10 before its leaders' checks, which
    // can halve it at most twice and double it at most twice.
    EXPECT_GE(v, 4 * 1500 / 10 / 4);
    // The bounds work out to 4 x 1500 / 10 = 600, divided by 4 for the low end, 150, and
    // multiplied by 4 for the high end, 2400.
    EXPECT_LE(v, 4 * 1500 / 10 * 4);
    EXPECT_GT(v, g);
    // The expected form blends rather than multiplies: the green unit keeps
    // more than the plain product of its percentages would leave it.
    EXPECT_GT(g * 10, plainGreen);
}

// Blurring happens only if the caller asks for it with the third argument and the side to move
// plays with fog. The estimate is then kept, so asking again does not reveal the true value
// through an average of many draws.
TEST_F(CombatValueTest, FogIsDrawnOnceUntilTheCacheIsCleared) {
    w.Control(70, 70, 2);
    const int sov = Big(kCentre, 12);
    gUnits[sov].detect = 1; // e = 2: v - r(v / 2) + r(3v / 2)
    const int clear = GetUnitCombatValue(sov, true, false, true);
    ASSERT_EQ(clear, 1500);
    ClearCombatValueCache();
    // Without Fog of War for the side to move nothing is blurred.
    EXPECT_EQ(GetUnitCombatValue(sov, true, true, true), 1500);
    gGameState.options.words[1][kOptFogOfWar] = 1;
    ClearCombatValueCache();
    const int first = GetUnitCombatValue(sov, true, true, true);
    EXPECT_EQ(GetUnitCombatValue(sov, true, true, true), first) << "the estimate stays";
    // Entries are stored as the value plus one, which leaves 0 free to mean that there is no
    // entry.
    EXPECT_EQ(gUnits[sov].reconValue[1], first + 1);
    bool changed = false;
    // A single new draw could repeat the first by chance, so the test asks for one difference
    // within 20 draws while holding each of them to the bounds.
    for (int i = 0; i < 20; ++i) {
        ClearCombatValueCache();
        const int again = GetUnitCombatValue(sov, true, true, true);
        // Element sum 150000 blurred to 150000 - 75000 .. 150000 + 225000.
        EXPECT_GE(again, 750);
        EXPECT_LE(again, 3750);
        changed = changed || again != first;
    }
    EXPECT_TRUE(changed) << "a cleared cache draws anew";
    // A unit in battle and a unit of the side to move are seen as they are.
    gUnits[sov].fighting = 1;
    // Without this the blurred estimate made before the battle would be returned, and the test
    // would not see that a fighting unit is shown as it is.
    ClearCombatValueCache();
    EXPECT_EQ(GetUnitCombatValue(sov, true, true, true), 1500);
    const int own = Big(Step(kCentre, 3));
    EXPECT_EQ(GetUnitCombatValue(own, true, true, true), 1500);
    // ... unless the computer moves it and the other side plays with fog.
    gGameState.aiMoving = 1;
    gGameState.options.words[2][kOptFogOfWar] = 1;
    bool ownChanged = false;
    // Stops at the first blurred value. The cache has to be cleared inside the loop, or the passes
    // after the first would just read the same estimate again.
    for (int i = 0; i < 20 && !ownChanged; ++i) {
        ClearCombatValueCache();
        ownChanged = GetUnitCombatValue(own, true, true, true) != 1500;
    }
    EXPECT_TRUE(ownChanged);
}

// The limits apply to the cached attacking entry and not to the returned value, which stays 1500
// in the first call while the entry drops from 1501 to 101. Index 0 is the attacking entry and
// index 1 the defending one, and the unit record gets a copy.
TEST_F(CombatValueTest, AttackingEntryIsHeldWithinTheDefendingOne) {
    const int u = Big(kCentre);
    gUnitCvCache[u][1] = 101; // defending value 100
    EXPECT_EQ(GetUnitCombatValue(u, false, false, true), 1500);
    EXPECT_EQ(gUnitCvCache[u][0], 101) << "cut down to the defending entry";
    EXPECT_EQ(gUnits[u].reconValue[0], 101);
    // The lower limit is 1000000 / 50 = 20000, well above the entry of 1501 that the unit would
    // have by itself.
    gUnitCvCache[u][1] = 1000000;
    GetUnitCombatValue(u, false, false, true);
    EXPECT_EQ(gUnitCvCache[u][0], 20000) << "raised to a fiftieth of it";
    gUnitCvCache[u][1] = 0;
    GetUnitCombatValue(u, false, false, true);
    EXPECT_EQ(gUnitCvCache[u][0], 1501) << "no defending entry, no limit";
    // Units of no value leave the cache alone.
    gUnits[u].routed = 1;
    // An arbitrary mark: if it is still there after the call, the zero result was returned without
    // writing to the cache.
    gUnitCvCache[u][0] = 77;
    EXPECT_EQ(GetUnitCombatValue(u, false, false, true), 0);
    EXPECT_EQ(gUnitCvCache[u][0], 77);
}

// The last argument decides whether units carried by the HQ are added to it. The late division has
// a delay of 3 and has not arrived, so it must not add a second 1500.
TEST_F(CombatValueTest, StandaloneCountsTheUnitsHeldOffTheMap) {
    const int hq = Hq(kCentre, kHqCorps);
    w.AddUnit({.name = "Held", .nat = 1, .obType = bigFoot, .hhq = hq, .morale = 100, .exp = 100});
    w.AddUnit(
        {.name = "Late", .nat = 1, .obType = bigFoot, .hhq = hq, .morale = 100, .exp = 100, .delay = 3});
    // The HQ's own morale and experience are set to 100 so that its squads give a round 2 x 3 x
    // 100 / 100 = 6.
    gUnits[hq].morale = 100;
    gUnits[hq].sqd[0].exp = 100;
    // The HQ's own 2 squads: 600 -> 6; with the held division 1506.
    EXPECT_EQ(GetUnitCombatValue(hq, false, false, false), 6);
    EXPECT_EQ(GetUnitCombatValue(hq, false, false, true), 1506);
}

// With the held units' index open (a paint of the map's bars) the same units
// count: held off the map by the unit, arrived, with a formation; not a unit
// on the map that names it, nor one held by another HQ; and only the units
// the index was made with (the caller moves nothing while it is open).
TEST_F(CombatValueTest, TheHeldUnitsIndexCountsWhatTheScanCounts) {
    const int hq = Hq(kCentre, kHqCorps), other = Hq(kEast, kHqCorps);
    w.AddUnit({.name = "Held", .nat = 1, .obType = bigFoot, .hhq = hq, .morale = 100, .exp = 100});
    w.AddUnit(
        {.name = "Late", .nat = 1, .obType = bigFoot, .hhq = hq, .morale = 100, .exp = 100, .delay = 3});
    // Names the HQ as its superior but stands on the map itself, even in the same hex. It has to
    // be left out, or its value would be counted once here and once on its own.
    w.AddUnit({.name = "Near",
               .nat = 1,
               .x = kCentre.x,
               .y = kCentre.y,
               .obType = bigFoot,
               .hhq = hq,
               .morale = 100,
               .exp = 100});
    // Belongs to the second HQ and has experience 50, so an index that mixed up the two HQs would
    // give a total different from the scan.
    w.AddUnit({.name = "Elsewhere", .nat = 1, .obType = bigFoot, .hhq = other, .morale = 100, .exp = 50});
    w.AddUnit({.name = "Held 2", .nat = 1, .obType = bigFoot, .hhq = hq, .morale = 50, .exp = 100});
    for (int id : {hq, other}) {
        gUnits[id].morale = 100;
        gUnits[id].sqd[0].exp = 100;
    }
    struct Case {
        int unit;
        bool defending;
    };
    for (const Case c : {Case{hq, false}, Case{hq, true}, Case{other, false}}) {
        // The scan is taken first, while no index is open, and serves as the reference for the
        // indexed call.
        const int scanned = GetUnitCombatValue(c.unit, c.defending, false, true);
        int indexed = 0;
        {
            // The index works by being in scope and is passed to no one. A second one is opened
            // inside the first to check that nesting still gives the scan's result, and both end
            // with the block, so the next row scans again.
            const HeldUnitsIndex_c index;
            const HeldUnitsIndex_c inner;
            indexed = GetUnitCombatValue(c.unit, c.defending, false, true);
        }
        EXPECT_EQ(indexed, scanned) << c.unit << " " << c.defending;
    }
    // The HQ's own squads and both held divisions, the second at half morale.
    EXPECT_EQ(GetUnitCombatValue(hq, false, false, true), 6 + 1500 + 750);
}

// An attacking air base counts its ready planes, 5. A defending one also counts reserve and
// damaged, 5 + 2 + 1 = 8.
TEST_F(CombatValueTest, AirBaseCountsItsPlanes) {
    const int base = Hq(kCentre, kHqAirBase);
    gAirGroups[1] = AirGroup_s{};
    gAirGroups[1].player = 1, gAirGroups[1].base = int16_t(base), gAirGroups[1].ready = 5;
    gAirGroups[1].reserve = 2, gAirGroups[1].damaged = 1;
    // A copy that differs only in its delay: if groups still to arrive were counted, the results
    // would be 10 and 16.
    gAirGroups[2] = gAirGroups[1];
    gAirGroups[2].delay = 2; // not arrived
    EXPECT_EQ(GetUnitCombatValue(base, false, false, true), 5);
    EXPECT_EQ(GetUnitCombatValue(base, true, false, true), 8);
    // Planes are counted apart from the ground strength, and neither role leaves an entry in the
    // cache.
    EXPECT_EQ(gUnitCvCache[base][0], 0);
    EXPECT_EQ(gUnitCvCache[base][1], 0);
}

// Here true stands for the attacker, the reverse of the second argument of GetUnitCombatValue; the
// loss in Mud below is the attacker's. As dice are rolled, a result is checked against bounds or
// against a second run from the same seed.
TEST_F(CombatValueTest, BattleValueDice) {
    const int u = Big(kCentre);
    gGameState.defenders.x = Step(kCentre, 0).x;
    gGameState.defenders.y = Step(kCentre, 0).y;
    SeedAllRandom(5);
    const int clear = GetUnitBattleValue(u, true);
    // Experience and morale 100: the dice double the value twice per slot,
    // then each leader check doubles or halves: 1500 x 4 / 4 .. x 4 x 4, and
    // x 2 once more for the attacker's leader check at the end.
    EXPECT_GE(clear, 1500);
    EXPECT_LE(clear, 1500 * 4 * 4 * 2);
    // Seeding again before each call restarts the streams, since the first call has used up draws.
    // Without it two equal calls could differ by their dice alone.
    SeedAllRandom(5);
    EXPECT_EQ(GetUnitBattleValue(u, true), clear) << "the same streams give the same value";
    // Mud takes seven eighths whatever the dice: the same draws as in Clear.
    w.Weather(kWeatherZoneCentralSoviet, kWeatherMud);
    SeedAllRandom(5);
    const int mud = GetUnitBattleValue(u, true);
    // One point of tolerance is allowed because the cut may be truncated at another step than the
    // division here.
    EXPECT_NEAR(mud, clear / 8, 1);
    // All elements disabled: nothing, in both measures.
    for (Squad_s& q : gUnits[u].sqd)
        q.dis = q.num;
    // With dis equal to num no element is left to fight, although the unit still has its full head
    // count.
    EXPECT_EQ(GetUnitBattleValue(u, true), 0);
    EXPECT_EQ(GetUnitCombatValue(u, true, false, true), 0);
    // Routed or weak: 0.
    gUnits[u].sqd[0].dis = 0;
    gUnits[u].routed = 1;
    EXPECT_EQ(GetUnitBattleValue(u, false), 0);
    gUnits[u].routed = 0;
    gUnits[u].sqd[0].num = 50;
    EXPECT_EQ(GetUnitBattleValue(u, false), 0);
}

// A Soviet defender in certain battle hexes is worth just 1 during the opening. The battle hex
// decides, not the unit's own, which stays at kCentre. Each condition is lifted in turn to show
// that it is needed. The dice are not seeded, so the other results are only required to be above
// 1.
TEST_F(CombatValueTest, BattleValueOfTheOpeningBorderHexes) {
    w.Date(1941, 6, 22);
    const int sov = Big(kCentre, 12);
    gGameState.options.words[1][kOptComputerControlled] = 1;
    gGameState.defenders.x = 51, gGameState.defenders.y = 68;
    EXPECT_EQ(GetUnitBattleValue(sov, false), 1);
    gGameState.options.words[1][kOptComputerControlled] = 0;
    EXPECT_GT(GetUnitBattleValue(sov, false), 1) << "only against the computer's Axis";
    gGameState.options.words[1][kOptComputerControlled] = 1;
    w.Date(1941, 6, 23);
    EXPECT_GT(GetUnitBattleValue(sov, false), 1) << "only before 23 June";
    // The date is still 23 June, when the first hex has already lost the rule, so each hex has its
    // own end date.
    gGameState.defenders.x = 57, gGameState.defenders.y = 14;
    EXPECT_EQ(GetUnitBattleValue(sov, false), 1) << "the northern hex until August";
}

// A slot is broken when the unit's morale is below the percentage of disabled elements plus
// fatigue. With 100 of 500 disabled and fatigue 30 the limit is 20 + 30 = 50.
TEST_F(CombatValueTest, BrokenSlots) {
    const int u = Big(kCentre, 1, 60);
    Squad_s& q = gUnits[u].sqd[0];
    q.dis = 100; // 20 % disabled
    q.fat = 30;
    EXPECT_FALSE(IsElementSlotBroken(u, 0)); // 60 >= 50
    q.fat = 41;
    EXPECT_TRUE(IsElementSlotBroken(u, 0)); // 60 < 61
    gUnits[u].morale = 0;
    q.fat = 29;
    EXPECT_FALSE(IsElementSlotBroken(u, 0)); // morale 0 reads as 50: 50 >= 49
    // The query is not read-only: it writes the substitute morale of 50 back into the unit, so
    // later calls see 50 and not 0.
    EXPECT_EQ(gUnits[u].morale, 50);
    // With no elements there is nothing to divide the disabled ones by. The fixed share of 200 is
    // far above the morale of 50, so an empty slot counts as broken.
    q.num = 0;
    EXPECT_TRUE(IsElementSlotBroken(u, 0)); // no elements: share 200
    // An index of 40 answers false although an emptied slot answers true, so a false result alone
    // does not prove that a slot holds elements.
    EXPECT_FALSE(IsElementSlotBroken(u, 40));
}

} // namespace
