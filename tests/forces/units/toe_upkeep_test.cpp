// The TOE services on small worlds: the automatic TOE upgrade, filling a
// unit at the new-build levels (from the pools, men and elements conserved),
// elements handed out for free, and the repair of damaged elements.
#include "forces/units/toe_upkeep.h"

#include <gtest/gtest.h>

#include "forces/units/free_elements.h"
#include "state/files/random_streams.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "tools/fixture_builder.h"

namespace {

class ToeUpkeep : public ::testing::Test {
  protected:
    FixtureWorld_c w;
    int rifle = 0, gun = 0, newGun = 0, manpower = 0, arms = 0, div = 0;
    void SetUp() override {
        w.Clear();
        w.PlayArea(10, 10, 60, 60);
        w.Date(1942, 3, 1);
        w.Turn(20, 100);
        SeedAllRandom(5);
        manpower = w.AddElemType({.name = "Manpower", .type = kElemCodeManpower, .men = 1});
        arms = w.AddElemType({.name = "Armaments", .type = kElemCodeArtilleryFactory, .men = 0});
        rifle = w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = 1, .men = 10, .buildCost = 5});
        newGun =
            w.AddElemType({.name = "7.5cm Pak", .type = 5, .nat = 1, .men = 5, .year = 1942, .month = 1});
        gun = w.AddElemType(
            {.name = "3.7cm Pak", .type = 5, .nat = 1, .men = 5, .last = 1941, .upgrade = newGun});
        div = w.AddObType({.suffix = "Infantry Division", .nat = 1, .toe = {{rifle, 10}, {gun, 6}}});
    }
    int Pool(int type) const { return ElemPoolAt(gElemPool, kNationGermany, type); }
};

TEST_F(ToeUpkeep, AnOutOfProductionTypeMarkedForUpdateGivesWayToItsUpgrade) {
    struct Case_s {
        int updateToe, lastYear, upgradeYear, side;
        bool upgraded;
    };
    const Case_s cases[] = {
        {1, 1941, 1942, kSideAxis, true},
        {0, 1941, 1942, kSideAxis, false},   // not marked: stays for ever
        {1, 1945, 1942, kSideAxis, false},   // still in production
        {1, 1941, 1943, kSideAxis, false},   // its upgrade has not appeared
        {1, 1941, 1942, kSideSoviet, false}, // a German table on the Soviet step
        {1, 1941, 1942, 0, true},
    };
    for (const Case_s& c : cases) {
        ObTypeAt(div).sqd[1] = int16_t(gun);
        gGroundElems[gun].updateTOE = uint8_t(c.updateToe);
        gGroundElems[gun].last = int16_t(c.lastYear);
        gGroundElems[newGun].year = int16_t(c.upgradeYear);
        UpgradeGroundTypesInToe(c.side);
        EXPECT_EQ(ObTypeAt(div).sqd[1], c.upgraded ? newGun : gun)
            << c.updateToe << " " << c.lastYear << " " << c.upgradeYear << " " << c.side;
        EXPECT_EQ(ObTypeAt(div).sqd[0], rifle);
    }
}

TEST_F(ToeUpkeep, FillLevelsSetSizeReadinessAndExperience) {
    struct Case_s {
        int size, ready, subTo;
        int rifles, damaged;
    };
    const Case_s cases[] = {
        {100, 80, 0, 8, 2},  // 10 at 80 % ready: 8 ready, 2 damaged
        {50, 80, 0, 5, 0},   // readiness is capped at the size
        {100, 100, 7, 3, 0}, // part of a broken-down formation: a third
    };
    for (const Case_s& c : cases) {
        const int u = w.AddUnit({.name = "1st", .nat = 1, .x = 20, .y = 20, .obType = div});
        gUnits[u].subTo = int16_t(c.subTo);
        FillUnitWithLevels(u, false, 45, 70, c.size, c.ready, 0);
        EXPECT_EQ(gUnits[u].sqd[0].num, c.rifles) << c.size << " " << c.ready;
        EXPECT_EQ(gUnits[u].sqd[0].dam, c.damaged);
        EXPECT_EQ(gUnits[u].sqd[0].exp, 45) << "no variation: exactly the level";
        EXPECT_EQ(gUnits[u].morale, 70);
    }
    EXPECT_EQ(gNewBuildSize, 90) << "the levels are restored";
}

TEST_F(ToeUpkeep, FillingFromThePoolTakesNoMoreThanItHoldsAndReturnsWhatTheSlotHeld) {
    const int u = w.AddUnit({.name = "1st", .nat = 1, .x = 20, .y = 20, .obType = div, .toePct = 0});
    Squad_s& slot = gUnits[u].sqd[0];
    slot = Squad_s{};
    slot.u = int16_t(gun); // an old content of another type
    slot.num = 2;
    w.ElemPool(kNationGermany, rifle, 7);
    w.ElemPool(kNationGermany, manpower, 1000);
    const int men = Pool(manpower) + 2 * 5;
    EXPECT_EQ(FillToeSlotFromPool(u, 0, 30, 10, false, true), 7);
    EXPECT_EQ(slot.num, 2) << "without apply nothing is written";
    EXPECT_EQ(FillToeSlotFromPool(u, 0, 30, 10, true, true), 7);
    EXPECT_EQ(slot.u, rifle);
    EXPECT_EQ(slot.num, 7);
    EXPECT_EQ(Pool(rifle), 0);
    EXPECT_EQ(Pool(gun), 2);
    EXPECT_EQ(Pool(manpower), men - 70) << "men follow the elements both ways";
}

TEST_F(ToeUpkeep, FreeElementsComeFromThePoolsThenArmamentsThenNothing) {
    w.ElemPool(kNationGermany, rifle, 1);
    ElemPoolAt(gElemTransitPool, kNationGermany, rifle) = 1;
    w.ElemPool(kNationGermany, arms, 7);
    w.ElemPool(kNationGermany, manpower, 25);
    int free = -1, freeMen = -1;
    EXPECT_EQ(BuildElementsForFree(kNationGermany, rifle, &free, &freeMen, false, 4), 4);
    // Pool, transit, built with 5 armaments, then created; men for two from
    // the pool, the rest created.
    EXPECT_EQ(free, 1);
    EXPECT_EQ(freeMen, 20);
    EXPECT_EQ(Pool(arms), 2);
    EXPECT_EQ(Pool(rifle), 0);
    EXPECT_EQ(ElemPoolAt(gElemBuilt, kNationGermany, rifle), 2);
    EXPECT_EQ(Pool(manpower), 5);
    EXPECT_EQ(BuildElementsForFree(kNationGermany, rifle, &free, &freeMen, true, 3), 3);
    EXPECT_EQ(free, 3);
    EXPECT_EQ(freeMen, 30);
    EXPECT_EQ(BuildElementsForFree(kNationGermany, 0, &free, &freeMen, false, 3), 0);
}

TEST_F(ToeUpkeep, DamagedElementsOfTheSideThatMovedAreRepairedAtTheirEfficiency) {
    // German guns, experience 80, fresh, clear weather: 10 + 20 + 22 + 15
    // + 25 = 92, held to 70 %.
    const int u = w.AddUnit({.name = "1st", .nat = 1, .x = 20, .y = 20, .obType = div});
    const int reserve = w.AddUnit({.name = "2nd", .nat = 1, .x = 0, .y = 0, .obType = div, .delay = 3});
    int repaired = 0;
    for (int i = 0; i < 100; ++i) {
        for (int id : {u, reserve}) {
            Squad_s& g = gUnits[id].sqd[1];
            g.num = 0;
            g.dam = 10;
            g.exp = 80;
            g.fat = 0;
        }
        RepairUnitElements(kSideSoviet); // the Axis has just moved
        const Squad_s& g = gUnits[u].sqd[1];
        EXPECT_EQ(g.num + g.dam, 10);
        repaired += g.num;
        EXPECT_EQ(gUnits[reserve].sqd[1].dam, 10) << "only units on the map";
    }
    EXPECT_NEAR(repaired, 700, 60);
    gUnits[u].sqd[1].dam = 5;
    gUnits[u].sqd[1].num = 0;
    RepairUnitElements(kSideAxis);
    EXPECT_EQ(gUnits[u].sqd[1].dam, 5) << "the side about to move repairs nothing";
    w.Turn(1, 100);
    RepairUnitElements(kSideSoviet);
    EXPECT_EQ(gUnits[u].sqd[1].dam, 5) << "nothing on the first turn";
}

} // namespace
