// HQ command on small worlds: command ranges, the points attached units use,
// the limits by side, date, level and name, the excess and the command type.
#include "forces/command/hq_command.h"

#include <gtest/gtest.h>

#include <cstring>

#include "state/records/game_tables.h"
#include "tools/fixture_builder.h"

namespace {

class HqWorld : public ::testing::Test {
  protected:
    FixtureWorld_c w;
    int squad = 0, hqType = 0, corpsType = 0, divType = 0, brigadeType = 0, tankBrigade = 0, tankRegiment = 0,
        fortType = 0, constructionType = 0, aviationType = 0;

    void SetUp() override {
        w.Clear();
        w.PlayArea(10, 10, 80, 80);
        std::memset(gHqCommandPoints, 0, sizeof gHqCommandPoints);
        squad = w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = 1, .weapons = {}});
        hqType = w.AddObType({.suffix = "HQ", .type = 9, .obClass = 2, .toe = {{squad, 2}}});
        corpsType = w.AddObType({.suffix = "Rifle Corps", .type = 4, .toe = {{squad, 10}}});
        divType = w.AddObType({.suffix = "Infantry Division", .type = 4, .toe = {{squad, 10}}});
        brigadeType = w.AddObType({.suffix = "Rifle Brigade", .type = 4, .toe = {{squad, 10}}});
        tankBrigade = w.AddObType({.suffix = "Tank Brigade", .type = 1, .toe = {{squad, 10}}});
        tankRegiment = w.AddObType({.suffix = "Tank Regiment", .type = 1, .toe = {{squad, 10}}});
        // A fort named like a corps still uses one point.
        fortType = w.AddObType({.suffix = "Fortified Corps", .type = 20, .toe = {{squad, 10}}});
        constructionType =
            w.AddObType({.suffix = "Construction Corps", .type = 16, .obClass = 3, .toe = {{squad, 10}}});
        aviationType = w.AddObType({.suffix = "Aviation", .type = 22, .obClass = 3, .toe = {{squad, 1}}});
    }
    int Hq(const char* name, int level, int nat, int hhq = 0, int x = 40, int y = 40) {
        return w.AddUnit(
            {.name = name, .nat = nat, .x = x, .y = y, .obType = hqType, .hhq = hhq, .hq = level});
    }
    int Unit(int obType, int hhq, int x = 41, int y = 41, int nat = 1) {
        return w.AddUnit({.name = "1st", .nat = nat, .x = x, .y = y, .obType = obType, .hhq = hhq});
    }
};

TEST_F(HqWorld, CommandRangeBySideAndLevel) {
    struct Case {
        int nat, level, range;
    } cases[] = {{1, 1, 90},  {1, 2, 45}, {1, 3, 15}, {1, 4, 5},  {12, 1, 90}, {12, 2, 45},
                 {12, 3, 10}, {12, 4, 5}, {1, 5, 0},  {12, 6, 0}, {1, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(GetHqCommandRange(Hq("X", c.level, c.nat)), c.range) << c.nat << " " << c.level;
    EXPECT_EQ(GetHqCommandRange(0), 0);
}

TEST_F(HqWorld, AttachedUnitsUsePointsBySize) {
    const int corps = Hq("XX Corps", 4, 1);
    Unit(corpsType, corps);                    // 4
    Unit(divType, corps);                      // 2
    Unit(brigadeType, corps);                  // 1
    Unit(fortType, corps);                     // 1, whatever its name
    Unit(divType, corps, 0, 0);                // off the map: nothing
    Unit(constructionType, corps);             // nothing
    Hq("Base", kHqAirBase, 1, corps);          // an Air Base under a ground HQ: nothing
    Hq("Builders", kHqConstruction, 1, corps); // 1
    const int other = Hq("XXI Corps", 4, 1);
    Unit(divType, other);
    EXPECT_EQ(CountHqCommandPoints(corps, 1), 9);
    EXPECT_EQ(gHqCommandPoints[corps], 10) << "the cache holds the count plus one";
    EXPECT_EQ(gHqCommandPoints[other], 0) << "only the counted HQ is written";

    // A part of a broken-down division counts as a regiment: one point.
    const int part = Unit(divType, other);
    gUnits[part].subTo = int16_t(part);
    EXPECT_EQ(CountHqCommandPoints(other, 1), 3);
}

TEST_F(HqWorld, SubordinateHqsCountDownToDepthFour) {
    // Five HQs in a line, each with one division (2 points).
    int chain[5] = {};
    for (int i = 0; i < 5; ++i) {
        chain[i] = Hq("H", i == 0 ? 2 : 3, 1, i == 0 ? 0 : chain[i - 1]);
        Unit(divType, chain[i]);
    }
    // Depth 1..4 count their division and recurse; the HQ met at depth 4
    // brings only its own units, so the fifth HQ adds nothing.
    EXPECT_EQ(CountHqCommandPoints(chain[0], 1), 8);
    EXPECT_EQ(gHqCommandPoints[chain[1]], 7);
    EXPECT_EQ(gHqCommandPoints[chain[3]], 3);
    EXPECT_EQ(gHqCommandPoints[chain[4]], 0) << "never reached";
}

TEST_F(HqWorld, AirAndGroundChainsDoNotMix) {
    const int air = Hq("Luftflotte 2", 3, 1);
    Hq("Base A", kHqAirBase, 1, air);
    Hq("Base B", kHqAirBase, 1, air);
    const int groundUnder = Hq("XL Corps", 4, 1, air);
    Unit(divType, groundUnder);
    const int airUnder = Hq("II Fliegerkorps", 4, 1, air);
    Hq("Base C", kHqAirBase, 1, airUnder);
    EXPECT_EQ(CountHqCommandPoints(air, 1), 3) << "two bases and the air corps' base";
    const int ground = Hq("2nd Army", 3, 1);
    Hq("Fliegerkorps V", 4, 1, ground);
    EXPECT_EQ(CountHqCommandPoints(ground, 1), 0);
}

// The air bases of an air command: its own and those of the air HQs under
// it, at any depth, all on the map and arrived; a ground HQ's bases and a
// looped chain from a damaged file add nothing more.
TEST_F(HqWorld, AirBasesUnderAnAirCommandCountThroughItsAirHqs) {
    const int fleet = Hq("Luftflotte 4", 2, 1);
    Hq("Base A", kHqAirBase, 1, fleet);
    Hq("Base off", kHqAirBase, 1, fleet, 0, 0); // off the map
    w.AddUnit({.name = "Base late", .nat = 1, .obType = hqType, .hhq = fleet, .hq = kHqAirBase, .delay = 2});
    const int corps = Hq("IV Fliegerkorps", 3, 1, fleet);
    Hq("Base B", kHqAirBase, 1, corps);
    const int leader = Hq("Fliegerfuhrer Sud", 4, 1, corps);
    Hq("Base C", kHqAirBase, 1, leader);
    Hq("Base D", kHqAirBase, 1, leader);
    const int ground = Hq("XL Corps", 4, 1, fleet); // no air HQ: its base is not the command's
    Hq("Base E", kHqAirBase, 1, ground);
    const int lateAir =
        w.AddUnit({.name = "V Fliegerkorps", .nat = 1, .obType = hqType, .hhq = fleet, .hq = 3, .delay = 1});
    Hq("Base F", kHqAirBase, 1, lateAir);
    EXPECT_EQ(CountAirBasesUnderAirHq(fleet), 4) << "A, B, C and D";
    EXPECT_EQ(CountAirBasesUnderAirHq(corps), 3);
    EXPECT_EQ(CountAirBasesUnderAirHq(leader), 2);
    EXPECT_EQ(CountAirBasesUnderAirHq(0), 0);

    gUnits[fleet].hhq = int16_t(leader); // a loop: counted to the bound, and finite
    EXPECT_GE(CountAirBasesUnderAirHq(fleet), 4);
}

TEST_F(HqWorld, RefreshRecountsEveryHqAndClearsTheRest) {
    const int army = Hq("9th Army", 3, 1);
    const int corps = Hq("V Corps", 4, 1, army);
    Unit(divType, corps);
    Unit(divType, army);
    gHqCommandPoints[8000] = 55; // stale
    gHqCommandPoints[corps] = 99;
    RefreshHqCommandPoints();
    EXPECT_EQ(gHqCommandPoints[8000], 0);
    EXPECT_EQ(gHqCommandPoints[army], 5);
    EXPECT_EQ(gHqCommandPoints[corps], 3);
}

TEST_F(HqWorld, LimitsBySideDateLevelAndName) {
    struct Case {
        int nat, level;
        const char* name;
        int guards;
        int y, m, d;
        int limit;
    } cases[] = {
        // Axis table by period.
        {1, 2, "Army Group South", 0, 1941, 7, 1, 96},
        {1, 3, "6th Army", 0, 1941, 7, 1, 24},
        {1, 4, "XL Corps", 0, 1942, 3, 31, 8},
        {1, 3, "6th Army", 0, 1942, 4, 1, 27},
        {1, 2, "Army Group North", 0, 1943, 3, 31, 108},
        {1, 3, "6th Army", 0, 1943, 4, 1, 30},
        {1, 3, "6th Army", 0, 1944, 4, 1, 33},
        {1, 4, "XL Corps", 0, 1945, 1, 1, 11},
        {1, 1, "Ober Ost", 0, 1941, 7, 1, 999},
        {1, 2, "O.K.H.", 0, 1941, 7, 1, 999},
        {1, 5, "Base", 0, 1941, 7, 1, 0},
        // Soviet armies and their names.
        {12, 3, "5th Army", 0, 1941, 8, 31, 24},
        {12, 3, "5th Army", 0, 1941, 9, 1, 21},
        {12, 3, "5th Army", 0, 1942, 3, 31, 21},
        {12, 3, "5th Army", 0, 1942, 4, 1, 18},
        {12, 3, "5th Army", 1, 1942, 4, 1, 21},
        {12, 3, "8th Guards Army", 0, 1943, 6, 1, 21},
        {12, 3, "3rd Shock Army", 0, 1944, 6, 1, 21},
        {12, 3, "1st Gds Army", 1, 1941, 8, 1, 24}, // no Guards bonus in the first period
        {12, 3, "2nd Tank Army", 1, 1941, 7, 1, 16},
        {12, 3, "2nd Tank Army", 0, 1944, 6, 1, 15},
        {12, 4, "3rd Gds Tank Army", 0, 1943, 1, 1, 16},
        {12, 3, "Kiev Military District", 0, 1941, 7, 1, 36},
        {12, 3, "Moscow Defense Zone", 0, 1943, 7, 1, 36},
        {12, 2, "Western Front", 0, 1941, 7, 1, 72},
        {12, 2, "Western Front", 0, 1944, 4, 1, 99},
        {12, 4, "9th Rifle Corps", 0, 1942, 5, 1, 9},
        {12, 2, "STAVKA", 0, 1941, 7, 1, 999},
        {12, 1, "Supreme Command", 0, 1941, 7, 1, 999},
    };
    for (const Case& c : cases) {
        w.Date(c.y, c.m, c.d);
        const int hq = Hq(c.name, c.level, c.nat);
        gUnits[hq].guards = uint8_t(c.guards);
        EXPECT_EQ(GetHqCpLimit(hq, false), c.limit) << c.name << " " << c.y << "-" << c.m << "-" << c.d;
    }
}

TEST_F(HqWorld, OwnLimitsComeBeforeTheTables) {
    w.Date(1942, 6, 1);
    const int tank = Hq("1st Tank Army", 3, 12);
    gUnits[tank].cpLimit = 30;
    EXPECT_EQ(GetHqCpLimit(tank, false), 30);
    const int limitedType =
        w.AddObType({.suffix = "HQ", .type = 9, .obClass = 2, .toe = {{squad, 2}}, .cpLimit = 12});
    const int corps = w.AddUnit({.name = "LVI", .nat = 1, .x = 40, .y = 40, .obType = limitedType, .hq = 4});
    EXPECT_EQ(GetHqCpLimit(corps, false), 12);
    gUnits[corps].cpLimit = 5;
    EXPECT_EQ(GetHqCpLimit(corps, false), 5);
    // An air HQ is unlimited unless the change costs ask for its table limit.
    const int airArmy = Hq("4th Air Army", 3, 12);
    EXPECT_EQ(GetHqCpLimit(airArmy, false), 999);
    EXPECT_EQ(GetHqCpLimit(airArmy, true), 18);
}

TEST_F(HqWorld, ExcessAboveTheLimit) {
    const int corps = Hq("XLI Corps", 4, 1); // limit 8 in 1941
    for (int i = 0; i < 5; ++i)
        Unit(divType, corps);
    EXPECT_EQ(GetHqCpExcess(corps), 2);

    // The high commands of both sides and every level 1 HQ never show one.
    const int okh = Hq("O.K.H.", 2, 1);
    const int stavka = Hq("STAVKA", 2, 12);
    const int top = Hq("Ober Ost", 1, 1);
    for (int i = 0; i < 40; ++i) {
        Unit(corpsType, okh);
        Unit(corpsType, stavka, 41, 41, 12);
        Unit(corpsType, top);
    }
    ASSERT_GT(CountHqCommandPoints(okh, 1), 150);
    EXPECT_EQ(GetHqCpExcess(okh), 0);
    EXPECT_EQ(GetHqCpExcess(stavka), 0);
    EXPECT_EQ(GetHqCpExcess(top), 0);

    // An air HQ over its table limit shows no excess for the checks.
    const int air = Hq("II Fliegerkorps", 4, 1);
    for (int i = 0; i < 12; ++i)
        Hq("Base", kHqAirBase, 1, air);
    EXPECT_EQ(GetHqCpExcess(air), 0);
    EXPECT_EQ(GetHqCpLimit(air, true), 8);
}

TEST_F(HqWorld, AMemoKeepsEachAnswerOnlyWhileItIsOpen) {
    const int corps = Hq("XLI Corps", 4, 1); // limit 8 in 1941
    for (int i = 0; i < 5; ++i)
        Unit(divType, corps);
    const int other = Hq("XLVII Corps", 4, 1);
    {
        const HqCpExcessMemo_c memo;
        EXPECT_EQ(GetHqCpExcess(corps), 2);
        EXPECT_EQ(GetHqCpExcess(other), 0);
        gUnits[corps].cpLimit = 9; // no rule inside a memo does this
        {
            const HqCpExcessMemo_c inner; // nesting keeps the outer answers
            EXPECT_EQ(GetHqCpExcess(corps), 2);
        }
        EXPECT_EQ(GetHqCpExcess(corps), 2);
    }
    // Closed, the next stretch of rules sees the HQ as it is now.
    EXPECT_EQ(GetHqCpExcess(corps), 1);
    const HqCpExcessMemo_c next;
    EXPECT_EQ(GetHqCpExcess(corps), 1);
}

TEST_F(HqWorld, ExcessTrustsTheCacheUntilItIsRebuilt) {
    const int corps = Hq("XLI Corps", 4, 1);
    for (int i = 0; i < 5; ++i)
        Unit(divType, corps);
    gHqCommandPoints[corps] = 4; // 3 points when last counted
    EXPECT_EQ(GetHqCpExcess(corps), 0);
    RefreshHqCommandPoints();
    EXPECT_EQ(GetHqCpExcess(corps), 2);
}

TEST_F(HqWorld, CommandTypeFromTheAttachedUnits) {
    struct Case {
        const char* what;
        int inf[3];  // rifle brigades (5), infantry divisions (9), off-map divisions
        int mech[2]; // tank brigades (5), tank regiments (3)
        int aviation;
        int type;
    } cases[] = {
        {"nothing", {0, 0, 0}, {0, 0}, 0, kCommandTypeNone},
        {"infantry 10, mech 5", {2, 0, 0}, {1, 0}, 0, kCommandTypeInfantry},
        {"infantry 10, mech 6", {2, 0, 0}, {0, 2}, 0, kCommandTypeMixed},
        {"mech only", {0, 0, 0}, {0, 1}, 0, kCommandTypeMechanized},
        {"mech 10, infantry 5", {1, 0, 0}, {2, 0}, 0, kCommandTypeMechanized},
        {"off-map infantry only", {0, 0, 2}, {0, 0}, 0, kCommandTypeNone},
        {"aviation alone", {0, 0, 0}, {0, 0}, 1, kCommandTypeAir},
        {"aviation and a division", {0, 1, 0}, {0, 0}, 1, kCommandTypeNone},
    };
    for (const Case& c : cases) {
        const int corps = Hq("XX Corps", 4, 1);
        for (int i = 0; i < c.inf[0]; ++i)
            Unit(brigadeType, corps);
        for (int i = 0; i < c.inf[1]; ++i)
            Unit(divType, corps);
        for (int i = 0; i < c.inf[2]; ++i)
            Unit(divType, corps, 0, 0);
        for (int i = 0; i < c.mech[0]; ++i)
            Unit(tankBrigade, corps);
        for (int i = 0; i < c.mech[1]; ++i)
            Unit(tankRegiment, corps);
        for (int i = 0; i < c.aviation; ++i)
            Unit(aviationType, corps);
        EXPECT_EQ(GetHqCommandType(corps), c.type) << c.what;
    }
    // High commands and army groups have none; an air HQ is air whatever it holds.
    const int group = Hq("Army Group Centre", 2, 1);
    Unit(divType, group);
    EXPECT_EQ(GetHqCommandType(group), kCommandTypeNone);
    const int air = Hq("VIII Fliegerkorps", 4, 1);
    Unit(divType, air);
    EXPECT_EQ(GetHqCommandType(air), kCommandTypeAir);
}

} // namespace
