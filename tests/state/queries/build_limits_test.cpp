/*
 * Checks how many formations of a kind the Soviet side may build on a given date, and what share
 * of formations and armies is Guards. Each test fills a fresh world with unit types and units, and
 * the build-limit tests then set the date and query by kind name. The world must be filled first,
 * because the queries take no world argument and read what the fixture and direct writes to gUnits
 * left behind. Limits are worked out in hundredths per army, multiplied by the number of armies
 * and rounded up, while Guards shares are rounded down.
 */
#include "state/queries/build_limits.h"

#include <gtest/gtest.h>

#include "state/records/game_tables.h"
#include "state/records/int_math.h"
#include "tools/fixture_builder.h"

namespace {

// Construction clears the fixture before adding the squad, so its index belongs to the new world.
// Ob needs that index, since the types it makes are equipped with ten of these squads.
struct LimitsWorld_s {
    FixtureWorld_c w;
    int squad = 0;
    LimitsWorld_s() {
        w.Clear();
        squad = w.AddElemType({.name = "Squad", .type = 1, .nat = 12, .weapons = {}});
    }
    int Ob(const char* suffix, int type = 4, int obClass = 1) {
        return w.AddObType(
            {.suffix = suffix, .type = type, .obClass = obClass, .nat = 12, .toe = {{squad, 10}}});
    }
    // The three HQ types are told apart by suffix and all add to one army total, so Armies(6, 2,
    // 2) gives the 10 armies that the limits are multiplied by. The types are registered even when
    // their count is zero.
    void Armies(int combined, int shock = 0, int tank = 0) {
        const int a = Ob("HQ Combined Arms Army", 10, 2);
        const int b = Ob("HQ Shock Army", 10, 2);
        const int c = Ob("HQ Tank Army", 10, 2);
        for (int i = 0; i < combined; ++i)
            w.AddUnit({.name = "A", .nat = 12, .x = 40, .y = 40, .obType = a, .hq = 3});
        for (int i = 0; i < shock; ++i)
            w.AddUnit({.name = "S", .nat = 12, .x = 40, .y = 40, .obType = b, .hq = 3});
        for (int i = 0; i < tank; ++i)
            w.AddUnit({.name = "T", .nat = 12, .x = 40, .y = 40, .obType = c, .hq = 3});
    }
};

// Fields start at -1, a value no expectation here uses, so an output that the query fails to write
// shows up as a mismatch instead of passing as 0.
struct Out_s {
    int count = -1, limit = -1, armies = -1, flagA = -1, flagB = -1;
    int result = -1;
};
Out_s Limit(const char* kind, bool support) {
    Out_s o;
    o.result = GetSovietBuildLimit(kind, &o.count, &o.limit, &o.armies, &o.flagA, &o.flagB, support);
    return o;
}

TEST(BuildLimits, RifleDivisionsPerArmyInterpolatedByMonth) {
    LimitsWorld_s s;
    s.Armies(6, 2, 2);
    const int rifle = s.Ob("Rifle Division");
    const int guards = s.Ob("Guards Rifle Division");
    for (int i = 0; i < 3; ++i)
        s.w.AddUnit({.name = "R", .nat = 12, .x = 41, .y = 40, .obType = rifle});
    s.w.AddUnit({.name = "G", .nat = 12, .x = 41, .y = 40, .obType = guards});
    s.w.AddUnit({.name = "R", .nat = 12, .obType = rifle, .delay = 9}); // far off: not counted

    // June 1941 is month 0 of the limit table, so this date reads the first column without
    // interpolation.
    s.w.Date(1941, 6, 22);
    Out_s o = Limit("Guards Rifle Division", false);
    EXPECT_EQ(69, o.result); // 6.9 x 10
    EXPECT_EQ(69, o.limit);
    EXPECT_EQ(10, o.armies);
    EXPECT_EQ(3, o.count); // the key "Rifle Division", exact
    EXPECT_EQ(1, o.flagA);
    EXPECT_EQ(0, o.flagB);

    // The sum is 657 x 10 = 6570 hundredths, or 65.7, and a partial unit counts as a whole one,
    // giving 66.
    s.w.Date(1941, 12, 7); // t = 6, halfway to 6.25: trunc(657.5) x 10 / 100 rounded up
    EXPECT_EQ(66, Limit("Rifle Division", false).result);
    EXPECT_EQ(66, Limit("Gds Rifle Division", false).result);
    s.w.Date(1941, 1, 1); // before June 1941: the first column
    EXPECT_EQ(69, Limit("Rifle Division", false).result);
    s.w.Date(1945, 5, 1); // from t = 47 the last column: 1.1 x 10
    EXPECT_EQ(11, Limit("Rifle Division", false).result);

    // Only a leading "Guards " is dropped.
    Out_s odd = Limit("Rifle Guards Division", false);
    // With "Guards" in the middle the name matches no kind, so flagA stays 0 and the limit falls
    // back to one per five armies: 10 / 5 = 2.
    EXPECT_EQ(0, odd.flagA);
    EXPECT_EQ(CeilDiv(10, 5), odd.result);
    // A null out pointer is left alone.
    EXPECT_EQ(11, GetSovietBuildLimit("Rifle Division", nullptr, nullptr, nullptr, nullptr, nullptr, false));
}

TEST(BuildLimits, UnknownKindsAndSupportKinds) {
    LimitsWorld_s s;
    s.Armies(11);
    // The month falls between the table columns at 12 and 17, so it is 2 steps past the first and
    // 3 short of the second. Those distances are the weights in the AA Regiment sum.
    s.w.Date(1942, 8, 1); // t = 14
    Out_s o = Limit("Camel Corps", false);
    EXPECT_EQ(3, o.result); // 11 armies / 5 rounded up
    EXPECT_EQ(0, o.flagA);
    EXPECT_EQ(0, o.flagB);
    EXPECT_EQ(0, o.count);
    // AA Regiment: 0.55 at t = 12, 1.7 at t = 17: (3 x 55 + 2 x 170) / 5 = 101 hundredths.
    o = Limit("AA Regiment", true);
    EXPECT_EQ(12, o.result); // 101 x 11 = 1111 / 100 rounded up
    EXPECT_EQ(1, o.flagA);
    EXPECT_EQ(1, o.flagB);
    // A support kind is not looked up among the combat kinds, nor the reverse.
    EXPECT_EQ(3, Limit("AA Regiment", false).result);
    // "Rifle Division" exists as a combat kind, yet with the support flag it gets the fallback: 11
    // armies / 5 rounded up is 3.
    EXPECT_EQ(3, Limit("Rifle Division", true).result);
    o = Limit("Camel Battalion", true);
    EXPECT_EQ(1, o.flagA); // support kinds always carry both flags
    EXPECT_EQ(3, o.result);
}

TEST(BuildLimits, TableValuesAreExactHundredths) {
    LimitsWorld_s s;
    s.Armies(50);
    s.w.Date(1944, 6, 1); // t = 36: Rifle Corps 2.55 exactly
    // 255 x 50 = 12750 -> 128; a value read as 2.5499... would give 127.
    EXPECT_EQ(128, Limit("Rifle Corps", false).result);
    // Entries without an initializer are zeroed in C++, so the size check is paired with a check
    // for empty names, which would expose a table filled only in part.
    EXPECT_EQ(kCombatBuildKinds, int(sizeof gCombatBuildKinds / sizeof gCombatBuildKinds[0]));
    for (const BuildLimitKind_s& k : gCombatBuildKinds)
        EXPECT_NE('\0', k.name[0]);
    for (const BuildLimitKind_s& k : gSupportBuildKinds)
        EXPECT_NE('\0', k.name[0]);
}

// A division weighs 9, so four on the map make 36. The share covers units of the asked unit's
// type, plus the division places inside corps.
TEST(GuardsShare, EchelonWeightedWithCorpsDivisionPlaces) {
    LimitsWorld_s s;
    const int rifle = s.Ob("Rifle Division");
    const int corpsOb = s.Ob("Rifle Corps");
    const int a = s.w.AddUnit({.name = "1st", .nat = 12, .x = 40, .y = 40, .obType = rifle});
    s.w.AddUnit({.name = "2nd", .nat = 12, .x = 40, .y = 40, .obType = rifle});
    s.w.AddUnit({.name = "3rd", .nat = 12, .x = 40, .y = 40, .obType = rifle});
    const int g = s.w.AddUnit({.name = "4th", .nat = 12, .x = 40, .y = 40, .obType = rifle});
    gUnits[g].guards = 1;
    s.w.AddUnit({.name = "5th", .nat = 12, .obType = rifle, .delay = 2}); // not on the map
    EXPECT_EQ(25, GetGuardsSharePercent(a));                              // 9 of 36
    const int corps = s.w.AddUnit({.name = "1st", .nat = 12, .x = 40, .y = 40, .obType = corpsOb});
    // One filled place makes the corps weigh 27, with 9 of it Guards. That gives 1800 / 63 =
    // 28.57, cut to 28.
    gUnits[corps].divn[0] = 12;
    gUnits[corps].divGds[0] = 1;
    EXPECT_EQ(28, GetGuardsSharePercent(a)); // (9 + 9) / (36 + 27)
    // divGds[0] is still 1 here, so the result also shows that a Guards mark on an empty place
    // adds nothing.
    gUnits[corps].divn[0] = 0;               // a corps without divisions stands for none
    EXPECT_EQ(25, GetGuardsSharePercent(a));
    EXPECT_EQ(0, GetGuardsSharePercent(corps)); // its own type: one corps, not Guards
    EXPECT_EQ(0, GetGuardsSharePercent(0));
}

// The armies share one type, so only the name and the guards field can separate them. The 4th
// lacks the field and the 5th stands at x 0, so neither counts. The 1st and 2nd are left as plain
// armies, the 3rd and 6th as tank armies, with "Gds" accepted like "Guards".
TEST(GuardsShare, GuardsArmiesOnTheMap) {
    LimitsWorld_s s;
    const int hq = s.Ob("HQ", 10, 2);
    const auto army = [&](const char* name, int guards, int x = 40) {
        const int u = s.w.AddUnit({.name = name, .nat = 12, .x = x, .y = 40, .obType = hq, .hq = 3});
        gUnits[u].guards = uint8_t(guards);
    };
    army("1st Guards Army", 1);
    army("2nd Gds Army", 1);
    army("3rd Guards Tank Army", 1);
    army("4th Guards Army", 0);
    army("5th Guards Army", 1, 0);
    army("6th Gds Tank Army", 1);
    EXPECT_EQ(2, CountGuardsArmies());
    EXPECT_EQ(2, CountGuardsTankArmies());
}

} // namespace
