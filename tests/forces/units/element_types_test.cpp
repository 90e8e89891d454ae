// Element type helpers on small data sets: finding types by code, how two
// types relate (upgrade chains included, loops in bad data too), swap
// classes, replacement percentages and counts, and supply path costs.
#include "forces/units/element_types.h"

#include <gtest/gtest.h>

#include <cstring>

#include "state/queries/shared_grids.h"
#include "state/records/game_tables.h"
#include "state/settings/game_options.h"
#include "tools/fixture_builder.h"

namespace {

// Checks the element type helpers against types made on the spot, largely through tables that set
// the expected number beside each input. Elem adds a type to the global table and returns its id;
// ids rise in order of creation, which the tests on the lowest id and on fixed ids depend on.
// Several tests also change the date, the options, the supply grid or gGroundElems directly,
// because the helpers read that shared state besides their arguments.
class ElemWorld : public ::testing::Test {
  protected:
    FixtureWorld_c w;
    void SetUp() override {
        w.Clear();
        // A cell at 0 counts as not reached, so values left from another test would give it a
        // cost.
        std::memset(gSupplyGrid, 0, sizeof gSupplyGrid);
    }
    // An upgrade names a type that already has an id, so chains are built from the newest back and
    // loops are closed afterwards in gGroundElems.
    int Elem(int code, int nat = 1, int buildCost = 1, int upgrade = 0) {
        return w.AddElemType({.name = "E",
                              .type = code,
                              .nat = nat,
                              .weapons = {},
                              .buildCost = buildCost,
                              .upgrade = upgrade});
    }
};

TEST_F(ElemWorld, FindByCodeTakesTheLowestId) {
    Elem(1);
    const int men = Elem(101);
    Elem(101);
    EXPECT_EQ(FindElementTypeByCode(101), men);
    EXPECT_EQ(FindElementTypeByCode(107), 0);
    EXPECT_EQ(FindElementTypeByCode(101 + 65536), men) << "codes compare as 16 bits";
    EXPECT_TRUE(IsFactoryElementType(men));
    EXPECT_FALSE(IsFactoryElementType(1));
    // The factory codes are not one unbroken range: 96 and 101 count, 100 between them does not.
    EXPECT_TRUE(IsFactoryElementType(Elem(96)));
    EXPECT_FALSE(IsFactoryElementType(Elem(100)));
    EXPECT_FALSE(IsFactoryElementType(Elem(111)));
}

TEST_F(ElemWorld, RelationsFromUpgradeChainsToCombatClass) {
    const int plain = Elem(13); // medium tank without upgrade
    const int self = Elem(13);
    gGroundElems[self].upgrade = int16_t(self); // names itself
    const int newest = Elem(13);
    const int middle = Elem(13, 1, 1, newest);
    const int oldest = Elem(13, 1, 1, middle);
    const int sameCode = Elem(13);
    const int cavTank = Elem(65); // heavy cavalry tank counts as medium
    const int lightTank = Elem(12);
    const int field = Elem(9), lightArt = Elem(46); // artillery category
    const int rifle = Elem(1), cavalry = Elem(3);   // both infantry class
    const int flak = Elem(30);
    // The first rule that fits wins. Oldest and newest share code 13, which alone would give 4,
    // but the chain gives 3. Relation 1 means that b's chain leads to a, and 3 the reverse. A type
    // that names itself gets 1 and not 2, so the chain comes before equal ids.
    struct Case {
        int a, b, relation;
    } cases[] = {
        {plain, plain, 2},
        {self, self, 1},
        {newest, oldest, 1},
        {middle, oldest, 1},
        {oldest, newest, 3},
        {oldest, sameCode, 4},
        {cavTank, plain, 5},
        {plain, cavTank, 5},
        {lightTank, plain, 6},
        {field, lightArt, 6},
        {rifle, cavalry, 7},
        {rifle, flak, 8},
        {0, 0, 8},
        {plain, 0, 8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetElementTypeRelation(c.a, c.b), c.relation) << c.a << " vs " << c.b;

    // A loop in the data (A to B to A) ends the walk.
    const int a = Elem(14), b = Elem(14, 1, 1, a), outside = Elem(14);
    gGroundElems[a].upgrade = int16_t(b);
    EXPECT_FALSE(IsInUpgradeChain(outside, a));
    EXPECT_TRUE(IsInUpgradeChain(b, a));
    EXPECT_TRUE(IsInUpgradeChain(a, b));
    // A link out of the table ends it too.
    gGroundElems[outside].upgrade = 9000;
    EXPECT_FALSE(IsInUpgradeChain(a, outside));
}

TEST_F(ElemWorld, SovietSquadsLoseTheirFreeSwapIn1944) {
    const int sovRifle = Elem(1, 12), gerRifle = Elem(1, 1), sovMech = Elem(7, 12), gun = Elem(9, 12),
              tank = Elem(13, 12), mortar = Elem(57, 12);
    struct Case {
        int elem, year;
        bool free, restricted;
    } cases[] = {
        {sovRifle, 1943, true, false}, {sovRifle, 1944, false, true}, {gerRifle, 1944, true, false},
        {sovMech, 1944, false, true},  {gun, 1942, false, true},      {mortar, 1942, false, true},
        {tank, 1942, false, false},    {0, 1942, false, false},
    };
    for (const Case& c : cases) {
        // The swap helpers take no year and go by the game date.
        w.Date(c.year, 1, 1);
        EXPECT_EQ(IsFreeSwapClass(c.elem), c.free) << c.elem << " " << c.year;
        EXPECT_EQ(IsRestrictedSwapClass(c.elem), c.restricted) << c.elem << " " << c.year;
    }
    // Four types are free by their id whatever their class (here tanks).
    while (Elem(13) < 27) {
    }
    EXPECT_TRUE(IsFreeSwapClass(25));
    EXPECT_TRUE(IsFreeSwapClass(26));
    EXPECT_FALSE(IsFreeSwapClass(27));
}

TEST_F(ElemWorld, ReplacementPercentAndCount) {
    const int sovAt = Elem(6, 12, 20);
    const int towed = Elem(9, 1, 95);
    const int tank = Elem(13, 1, 9999);
    const int infGun = Elem(62, 1, 10);
    const int supportWpn = Elem(4, 1, 15); // class 6: cost doubled
    const int cavalry = Elem(3, 1, 90);    // a third of the cost
    const int rifle = Elem(1, 1, 40);
    const int never = Elem(1, 1, 9999);
    const int noAuto = Elem(9, 1, 5);
    gGroundElems[noAuto].disallowBuild = 1;
    const int fixed = Elem(9, 1, 95);
    gGroundElems[fixed].turnBuildPct = 34;
    const int cheap = Elem(9, 1, -30);
    // Where the cost counts, the percent is 100 less the cost: 10 gives 90, 15 doubled gives 70,
    // and 90 / 3 = 30 gives 70 too. A cost of 95 would leave 5 but is held up to 20, and -30 would
    // give 130 but is held to 100. At 9999 the squad gets 0, while the tank gets 101, the mark of
    // a kind that is not scaled.
    struct Case {
        int elem, year, percent;
    } cases[] = {
        {sovAt, 1941, 60},  {sovAt, 1942, 80},      {towed, 1941, 20},   {tank, 1941, 101},
        {infGun, 1943, 90}, {supportWpn, 1943, 70}, {cavalry, 1943, 70}, {rifle, 1943, 100},
        {never, 1943, 0},   {noAuto, 1943, 0},      {fixed, 1943, 34},   {cheap, 1943, 100},
        {0, 1943, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetElementReplacementPercent(c.elem, c.year), c.percent) << c.elem << " " << c.year;

    w.Date(1943, 3, 1);
    EXPECT_EQ(ScaleReplacementCount(fixed, 10, 0), 4) << "340 / 100 rounded up";
    EXPECT_EQ(ScaleReplacementCount(rifle, 10, 0), 10);
    // The limit caps the scaled count: 10 becomes 3, while 2 lies below it and stays.
    gGroundElems[rifle].turnBuildLimit = 3;
    EXPECT_EQ(ScaleReplacementCount(rifle, 10, 0), 3);
    EXPECT_EQ(ScaleReplacementCount(rifle, 2, 0), 2);
    gGroundElems[tank].turnBuildLimit = 3;
    EXPECT_EQ(ScaleReplacementCount(tank, 10, 0), 10) << "an unscaled kind has no per-turn cap either";
    EXPECT_EQ(ScaleReplacementCount(never, 10, 0), 0);
    EXPECT_EQ(ScaleReplacementCount(rifle, 0, 0), 0);
    EXPECT_EQ(ScaleReplacementCount(rifle, -5, 0), 0);
}

TEST_F(ElemWorld, FamiliesOfTypeCodes) {
    // Families cut across code order: 1 and 53 share family 1, while 2 between them is in 18.
    // Codes without a family, negative ones included, give 0.
    struct Case {
        int code, family;
    } cases[] = {{1, 1},   {53, 1},  {3, 2},   {16, 3},  {28, 4},  {9, 11},  {75, 11}, {59, 12},
                 {34, 13}, {41, 15}, {99, 17}, {2, 18},  {73, 19}, {72, 20}, {17, 21}, {67, 22},
                 {77, 24}, {71, 27}, {0, 0},   {101, 0}, {119, 0}, {120, 0}, {-1, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(GetElementFamily(c.code), c.family) << c.code;
}

TEST_F(ElemWorld, ElementsOfAUnit) {
    const int squad = Elem(1);
    const int ob = w.AddObType({.suffix = "Division", .toe = {{squad, 10}, {squad, 5}}});
    // AddUnit fills the slots from the table, 10 + 5, and the 2 damaged elements added below make
    // 17.
    const int u = w.AddUnit({.name = "1st", .nat = 1, .x = 20, .y = 20, .obType = ob});
    gUnits[u].sqd[0].dam = 2;
    gUnits[u].sqd[2].num = 7; // no element type: not counted
    EXPECT_EQ(CountUnitElements(u), 17);
    EXPECT_EQ(CountUnitElements(0), 0);
}

TEST_F(ElemWorld, SupplyPathCost) {
    w.Date(1941, 7, 1);
    // Each x takes 140 cells, so 50, 5 is cell 7005. Values are thousandths of the cost: 30000
    // costs 30, and 999 rounds down to 0.
    const auto grid = [](int x, int y, int v) { gSupplyGrid[x * 140 + y] = v; };
    grid(50, 5, 30000);
    grid(50, 6, 999);
    grid(100, 69, 30000);
    grid(60, 60, 2000000000);
    // 10000 means not reached and 9999 is the cap, so the two stay apart. A level of 50 gives 30 x
    // 100 / 50 = 60. The cell with 2000000000 shows why the division by 1000 comes first:
    // multiplied by 100 before it, the value would not fit into 32 bits.
    struct Case {
        int x, y, side, level, cost;
    } cases[] = {
        {50, 7, 2, 100, 10000},                      // not reached
        {50, 6, 2, 100, 0},                          // at the source
        {50, 5, 2, 100, 30},    {50, 5, 2, 50, 60},  // a low Logistics Level stretches it
        {50, 5, 2, 0, 9999},                         // logistics switched off
        {50, 5, 2, -20, 9999},  {50, 5, 1, 100, 30}, // the far north: full Axis efficiency
        {100, 69, 1, 100, 46},                       // efficiency 65 percent: 30 x 100 / 65
        {100, 69, 2, 100, 30},                       // only the Axis pays it
        {60, 60, 2, 100, 9999},                      // held to 9999
    };
    for (const Case& c : cases) {
        gGameState.options.words[c.side][kOptLogisticsLevel] = c.level;
        EXPECT_EQ(GetSupplyPathCost(c.x, c.y, c.side), c.cost) << c.x << "," << c.y << " side " << c.side;
        // Restores the level, so a later case for the other side does not run with this one's
        // setting.
        gGameState.options.words[c.side][kOptLogisticsLevel] = 100;
    }
}

} // namespace
