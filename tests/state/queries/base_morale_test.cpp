/*
 * Checks GetUnitBaseMorale against fixed expected values. Each test builds its own World_s, sets
 * the date, and asks for the morale of a unit, or of a nation alone when the unit is 0. The result
 * starts from a base for nation and date, takes the scenario's moraleByYear adjustment and bonuses
 * for the kind of unit, and is scaled by the side's morale level. The last argument switches on a
 * random draw, for which World_s fixes the seed.
 */
#include "state/queries/base_morale.h"

#include <gtest/gtest.h>

#include <set>

#include "state/settings/game_options.h"
#include "state/records/game_tables.h"
#include "state/records/random_streams.h"
#include "tools/fixture_builder.h"

namespace {

struct World_s {
    FixtureWorld_c w;
    int squad = 0;
    World_s() {
        w.Clear();
        squad = w.AddElemType({.name = "Squad", .type = 1, .nat = 1, .weapons = {}});
        MoraleLevel(1, 100);
        MoraleLevel(2, 100);
        SeedAllRandom(7);
    }
    static void MoraleLevel(int side, int percent) {
        gGameState.options.words[side][kOptMoraleLevel] = percent;
    }
    // Every call makes its own unit type as well, because the suffix and type number that the
    // tests vary are held there; guards is written straight into the unit record. Returns the unit
    // index.
    int Unit(const char* name, const char* suffix, int nat, int type, int guards = 0) {
        const int ob = w.AddObType({.suffix = suffix, .type = type, .nat = nat, .toe = {{squad, 10}}});
        const int u = w.AddUnit({.name = name, .nat = nat, .x = 10, .y = 10, .obType = ob});
        gUnits[u].guards = uint8_t(guards);
        return u;
    }
};

TEST(BaseMorale, GermanArmourWithTheMoraleLevel) {
    World_s s;
    s.w.Date(1941, 7, 1);
    const int pz = s.Unit("7th", "Panzer Division", 1, 1);
    EXPECT_EQ(85, GetUnitBaseMorale(1, pz, false)); // 75 + 10
    World_s::MoraleLevel(1, 120);
    EXPECT_EQ(99, GetUnitBaseMorale(1, pz, false)); // 102, held to 99
    World_s::MoraleLevel(1, 20);
    EXPECT_EQ(20, GetUnitBaseMorale(1, pz, false)); // 17, held to 20
    World_s::MoraleLevel(1, 100);
    // Row 0 is nation 1 and column 0 is 1941: 75 + 10 - 5 = 80 for the unit, 75 - 5 = 70 for the
    // nation.
    gGameState.moraleByYear[0][0] = -5;
    EXPECT_EQ(80, GetUnitBaseMorale(1, pz, false));
    EXPECT_EQ(70, GetUnitBaseMorale(1, 0, false)); // the nation alone
    // Years outside the table use its first and last column.
    s.w.Date(1940, 1, 1);
    EXPECT_EQ(70, GetUnitBaseMorale(1, 0, false));
    s.w.Date(1947, 1, 1);
    EXPECT_EQ(50, GetUnitBaseMorale(1, 0, false));
}

TEST(BaseMorale, NationBasesByYear) {
    World_s s;
    struct Case_s {
        int nation, year, month, expected;
    };
    // Nation 12 also changes within a year: 45 in March 1942, 40 in April and September, 45 in
    // October, so the cases sit on both sides of each change.
    const Case_s cases[] = {
        {1, 1941, 6, 75},  {1, 1943, 6, 65},  {1, 1946, 6, 50},  {2, 1942, 1, 70},  {3, 1942, 1, 40},
        {4, 1942, 1, 40},  {4, 1943, 1, 45},  {5, 1943, 1, 50},  {6, 1944, 1, 45},  {12, 1941, 6, 40},
        {12, 1941, 7, 45}, {12, 1942, 3, 45}, {12, 1942, 4, 40}, {12, 1942, 9, 40}, {12, 1942, 10, 45},
        {12, 1943, 6, 50}, {12, 1943, 7, 55}, {12, 1944, 1, 60}, {12, 1945, 5, 60}, {7, 1942, 1, 50},
        {20, 1942, 1, 50},
    };
    for (const Case_s& c : cases) {
        s.w.Date(c.year, c.month, 15);
        EXPECT_EQ(c.expected, GetUnitBaseMorale(c.nation, 0, false))
            << c.nation << " " << c.year << "-" << c.month;
    }
    // The scenario's row for the Soviet Union is the seventh.
    gGameState.moraleByYear[6][1] = 3;
    // Column 1 is 1942, so 3 is added to both values of that year: 45 + 3 and 40 + 3.
    s.w.Date(1942, 3, 15);
    EXPECT_EQ(48, GetUnitBaseMorale(12, 0, false));
    s.w.Date(1942, 4, 15);
    EXPECT_EQ(43, GetUnitBaseMorale(12, 0, false));
    // Without a unit the side follows the nation: below 8 Axis, else Soviet.
    World_s::MoraleLevel(2, 50);
    // Half of 43 is 21.5, cut to 21. Nation 8 has 50 and falls under side 2 as well, giving 25,
    // while nation 2 keeps its 70 because the level of side 1 is still 100.
    EXPECT_EQ(21, GetUnitBaseMorale(12, 0, false));
    EXPECT_EQ(25, GetUnitBaseMorale(8, 0, false));
    EXPECT_EQ(70, GetUnitBaseMorale(2, 0, false));
}

TEST(BaseMorale, KindGuardsAndSovietBonuses) {
    World_s s;
    const int sovTank = s.Unit("1st", "Tank Division", 12, 1);
    const int finTank = s.Unit("1st", "Armoured Division", 2, 1);
    const int para = s.Unit("1st", "Parachute Division", 1, 5);
    const int g3 = s.Unit("2nd", "Rifle Division", 12, 4, 3);
    const int g1 = s.Unit("3rd", "Rifle Division", 12, 4, 1);
    const int g2 = s.Unit("4th", "Rifle Division", 12, 4, 2);
    const int nkvd = s.Unit("5th NKVD", "Rifle Division", 12, 4);
    const int brigade = s.Unit("6th", "Rifle Brigade", 12, 4);
    struct Case_s {
        int unit, nation, year, month, expected;
    };
    // The tank division gets nothing over its base of 40 in August 1942, 5 in September, and 10
    // over 55 a year later. In May 1942, with the base at 40, guards 1 gives 10 more, guards 2
    // gives 15 and the NKVD name 5. The brigade's 50 is a floor, so the base of 60 in 1944 stands.
    const Case_s cases[] = {
        {sovTank, 12, 1942, 8, 40}, {sovTank, 12, 1942, 9, 45}, {sovTank, 12, 1943, 9, 65},
        {finTank, 2, 1942, 1, 75},  {para, 1, 1942, 1, 75},     {g3, 12, 1941, 12, 50},
        {g3, 12, 1942, 1, 55},      {g3, 12, 1943, 1, 65},      {g1, 12, 1942, 5, 50},
        {g2, 12, 1942, 5, 55},      {nkvd, 12, 1942, 5, 45},    {brigade, 12, 1942, 5, 50}, // raised to 50
        {brigade, 12, 1944, 5, 60},
    };
    for (const Case_s& c : cases) {
        s.w.Date(c.year, c.month, 1);
        EXPECT_EQ(c.expected, GetUnitBaseMorale(c.nation, c.unit, false))
            << c.unit << " " << c.year << "-" << c.month;
    }
}

TEST(BaseMorale, RumanianUnitsUnderSovietCommand) {
    World_s s;
    const int rum = s.Unit("1st Rum.", "Rifle Division", 12, 4);
    s.w.Date(1943, 3, 1);
    EXPECT_EQ(50, GetUnitBaseMorale(12, rum, false)); // the Soviet base while Rumania fights on
    gGameState.nationStatus[4] = 1;
    EXPECT_EQ(45, GetUnitBaseMorale(12, rum, false)); // nation 4: 40 + 5 from 1943
    // Row 3 is nation 4 and column 2 is 1943, so the adjustment also follows the nation the unit
    // now counts under: 45 + 2.
    gGameState.moraleByYear[3][2] = 2;
    EXPECT_EQ(47, GetUnitBaseMorale(12, rum, false));
}

TEST(BaseMorale, RandomSpreadFromFourFifthsToTheBase) {
    World_s s;
    s.w.Date(1944, 3, 1);
    const int inf = s.Unit("1st", "Infantry Division", 1, 4);
    ASSERT_EQ(60, GetUnitBaseMorale(1, inf, false));
    std::set<int> seen;
    for (int i = 0; i < 400; ++i) {
        const int m = GetUnitBaseMorale(1, inf, true);
        ASSERT_GE(m, 48);
        ASSERT_LE(m, 60);
        seen.insert(m);
    }
    EXPECT_GT(seen.size(), 8u); // the draws spread over the range
    // Each call draws once on the unit's stream.
    const int before = FindRandomStream(kUnitRandomStream)->RowPosition(inf);
    GetUnitBaseMorale(1, inf, true);
    EXPECT_EQ((before + 1) % kRandomRingSize, FindRandomStream(kUnitRandomStream)->RowPosition(inf));
    GetUnitBaseMorale(1, inf, false);
    EXPECT_EQ((before + 1) % kRandomRingSize, FindRandomStream(kUnitRandomStream)->RowPosition(inf));
}

TEST(BaseMorale, SovietNameBonusesOnTheDrawnValue) {
    World_s s;
    const int ski = s.Unit("1st", "Ski Brigade", 12, 4);
    const int rocket = s.Unit("2nd", "Heavy Tank Regiment", 12, 4);
    struct Case_s {
        int unit, year, month, bonus;
    };
    const Case_s cases[] = {
        {ski, 1942, 8, 0}, {ski, 1942, 9, 5}, {ski, 1943, 9, 10}, {ski, 1944, 9, 15}, {rocket, 1942, 5, 5},
    };
    for (const Case_s& c : cases) {
        s.w.Date(c.year, c.month, 1);
        const int r = GetUnitBaseMorale(12, c.unit, false);
        // Four fifths rounded up, taken before the bonus. For r = 50 it is 204 / 5 = 40, and with
        // a bonus of 5 the value lies between 45 and 55; both ends are held to 99.
        const int low = (4 * r + 4) / 5;
        for (int i = 0; i < 50; ++i) {
            const int m = GetUnitBaseMorale(12, c.unit, true);
            ASSERT_GE(m, std::min(99, low + c.bonus)) << c.year << "-" << c.month;
            ASSERT_LE(m, std::min(99, r + c.bonus)) << c.year << "-" << c.month;
        }
    }
}

} // namespace
