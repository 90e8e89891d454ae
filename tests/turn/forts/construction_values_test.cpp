// Construction values of units and the help of attached support units.
#include "turn/forts/construction_values.h"

#include "tests/turn/forts/fort_world.h"

namespace {

using ConstructionValues = FortWorld;

struct ValueCase_s {
    const char* what;
    int elem; // 0 rifle, 1 engineer, 2 engineer tank, 3 labour
    int num;
    int nat;
    bool fort;
    bool enemyNext;
    int sup, sNeed;
    int expected;
};

TEST_F(ConstructionValues, ValueByElementSideFormationAdjacencyAndSupply) {
    // 10 men per rifle, engineer and labour squad, 4 per engineer tank; the
    // slot is fresh and fully experienced and morale is 100, so a slot gives
    // a tenth of its weighted men, rounded up.
    const ValueCase_s cases[] = {
        // 100 men, halved -> 5; Axis x 1.5 rounded up.
        {"rifles", 0, 10, 1, false, false, 10, 10, 8},
        {"rifles, Soviet", 0, 10, 12, false, false, 10, 10, 10},
        // Next to the enemy a tenth: 10 -> 1; x 1.5 -> 2.
        {"rifles next to the enemy", 0, 10, 1, false, true, 10, 10, 2},
        {"rifles next to the enemy, Soviet", 0, 10, 12, false, true, 10, 10, 2},
        // A Fort formation counts four times: 5 x 4 x 1.5.
        {"rifles of a fortified region", 0, 10, 1, true, false, 10, 10, 30},
        {"Soviet fortified region", 0, 10, 12, true, false, 10, 10, 40},
        // Engineers x 5 whatever the enemy: 500 -> 50 -> 75.
        {"engineers", 1, 10, 1, false, false, 10, 10, 75},
        {"engineers next to the enemy", 1, 10, 1, false, true, 10, 10, 75},
        // Engineer tanks x 10: 40 x 10 -> 40 -> 60; labour x 1: 100 -> 10 -> 15.
        {"engineer tanks", 2, 10, 1, false, false, 10, 10, 60},
        {"labour", 3, 10, 1, false, false, 10, 10, 15},
        // Supplies held against the need, 20..100 percent: 75 x 30% -> 23,
        // nothing held -> 20%, above the need -> 100%.
        {"engineers at 30% supply", 1, 10, 1, false, false, 30, 100, 23},
        {"engineers without supplies", 1, 10, 1, false, false, 0, 100, 15},
        {"engineers over supplied", 1, 10, 1, false, false, 500, 100, 75},
    };
    const int elems[] = {rifle, engineer, engineerTank, labour};
    for (const ValueCase_s& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const int side = c.nat == 12 ? 2 : 1;
        const int x = side == 1 ? 110 : 130, y = 80;
        const int id = Builder(x, y, c.nat, c.fort ? fortRegion : division, elems[c.elem], c.num);
        if (c.enemyNext) {
            Enemy(x + 1, y, side == 1 ? 12 : 1);
            HexControlAt(x + 1, y).owner = uint8_t(3 - side);
        }
        gUnits[id].sup = c.sup;
        gUnits[id].sNeed = c.sNeed;
        EXPECT_EQ(GetUnitConstructionValue(id), c.expected);
    }
}

TEST_F(ConstructionValues, SlotsWornByFatigueExperienceAndMoraleAndDisabledElementsCount) {
    const int id = Builder(110, 80, 1, division, engineer, 10);
    Unit_s& u = gUnits[id];
    u.sqd[0].dis = 10; // disabled elements build too
    EXPECT_EQ(GetUnitConstructionValue(id), 75);
    // 500 -> 375 (fatigue 50) -> 188 (exp 50) -> 151 (morale 80) -> 16 -> 24.
    u.sqd[0].fat = 50;
    u.sqd[0].exp = 50;
    u.morale = 80;
    EXPECT_EQ(GetUnitConstructionValue(id), 24);
    // A second slot adds its own rounded value; an empty one nothing.
    u.sqd[1].u = int16_t(labour);
    u.sqd[1].num = 1; // 10 -> 1
    u.sqd[1].exp = 100;
    u.sqd[2].u = int16_t(rifle);
    EXPECT_EQ(GetUnitConstructionValue(id), 26); // 3 x 17 / 2 rounded up
    EXPECT_EQ(GetUnitConstructionValue(0), 0);
    EXPECT_EQ(GetUnitConstructionValue(9000), 0);
}

TEST_F(ConstructionValues, AttachedSupportSumsAndHqSupportLendsOncePerPhase) {
    const int hq = Builder(110, 80, 1, corpsHq, rifle, 2);
    gUnits[hq].hq = kHqCorps;
    const int first = w.AddUnit({.name = "1st Pi", .nat = 1, .obType = engineerBn, .hhq = hq, .morale = 100});
    const int second =
        w.AddUnit({.name = "2nd Pi", .nat = 1, .obType = engineerBn, .hhq = hq, .morale = 100});
    for (int id : {first, second}) {
        gUnits[id].sqd[0].exp = 100;
        gUnits[id].sup = gUnits[id].sNeed = 1000;
    }
    const int one = GetUnitConstructionValue(first);
    ASSERT_EQ(one, 75);
    EXPECT_EQ(SumHqSupportConstructionValue(hq), 2 * one);

    // Each support unit lends once; then none is left.
    EXPECT_EQ(UseHqConstructionSupport(hq), one);
    EXPECT_EQ(gUnits[first].fortBuild, 1);
    EXPECT_EQ(UseHqConstructionSupport(hq), one);
    EXPECT_EQ(gUnits[second].fortBuild, 1);
    EXPECT_EQ(UseHqConstructionSupport(hq), 0);

    // A unit whose leader check fails is passed over.
    gUnits[first].fortBuild = gUnits[second].fortBuild = 0;
    AdminChecksPass(false);
    EXPECT_EQ(UseHqConstructionSupport(hq), 0);
    EXPECT_EQ(gUnits[first].fortBuild, 0);
    // Only Engineer and Construction formations lend.
    AdminChecksPass(true);
    gUnits[first].type = int16_t(division);
    EXPECT_EQ(UseHqConstructionSupport(hq), one);
    EXPECT_EQ(gUnits[first].fortBuild, 0);
    EXPECT_EQ(gUnits[second].fortBuild, 1);
    EXPECT_EQ(UseHqConstructionSupport(0), 0);
}

} // namespace
