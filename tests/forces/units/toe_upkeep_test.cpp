// The TOE services on small worlds: the automatic TOE upgrade, filling a
// unit at the new-build levels (from the pools, men and elements conserved),
// elements handed out for free, and the repair of damaged elements.
#include "forces/units/toe_upkeep.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/text/utf.h"
#include "forces/units/free_elements.h"
#include "state/messages/game_logs.h"
#include "state/records/random_streams.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "tests/support/data_base_scope.h"
#include "tests/support/temp_dir.h"
#include "tools/fixture_builder.h"

namespace {

// Fills, refits and repairs one German division and checks that elements and men are only moved
// between the unit and the national pools. SetUp makes the types the services rely on: manpower,
// armaments to pay for building, a rifle squad and an old gun that names its successor. The
// division's table asks for 10 rifles in slot 0 and 6 guns in slot 1. A test sets the pools by
// hand, calls a service and balances the unit against what the pools hold afterwards. Repairs are
// rolled at random, hence the fixed seed.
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
        // The order of these calls fixes the type numbers, from 1 for manpower to 5 for the old
        // gun. The log test expects them in its text, so a type added in between would break it.
        manpower = w.AddElemType({.name = "Manpower", .type = kElemCodeManpower, .men = 1});
        arms = w.AddElemType({.name = "Armaments", .type = kElemCodeArtilleryFactory, .men = 0});
        rifle = w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = 1, .men = 10, .buildCost = 5});
        // Added before the old gun, which needs this type's number for its upgrade field.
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
        // The table, the mark and the years are all written again because a case that upgrades
        // leaves the new gun in the slot.
        ObTypeAt(div).sqd[1] = int16_t(gun);
        gGroundElems[gun].updateTOE = uint8_t(c.updateToe);
        gGroundElems[gun].last = int16_t(c.lastYear);
        gGroundElems[newGun].year = int16_t(c.upgradeYear);
        // Side 0 stands for both sides, which is why the last case upgrades the German table as
        // the first does.
        UpgradeGroundTypesInToe(c.side);
        EXPECT_EQ(ObTypeAt(div).sqd[1], c.upgraded ? newGun : gun)
            << c.updateToe << " " << c.lastYear << " " << c.upgradeYear << " " << c.side;
        // The squad names no successor, so its slot must stay as it was whatever happens to the
        // gun's.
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
        // The arguments after the unit are: whether to draw on the pools, experience, morale, size
        // in percent, readiness in percent and the variation. At size 50 and readiness 80, five of
        // 10 rifles are placed and all are ready, since readiness cannot exceed the size.
        FillUnitWithLevels(u, false, 45, 70, c.size, c.ready, 0);
        EXPECT_EQ(gUnits[u].sqd[0].num, c.rifles) << c.size << " " << c.ready;
        EXPECT_EQ(gUnits[u].sqd[0].dam, c.damaged);
        EXPECT_EQ(gUnits[u].sqd[0].exp, 45) << "no variation: exactly the level";
        EXPECT_EQ(gUnits[u].morale, 70);
    }
    // The levels are globals that the call replaces for its own duration. The last case asked for
    // 100, so a missing restore would show here.
    EXPECT_EQ(gNewBuildSize, 90) << "the levels are restored";
}

TEST_F(ToeUpkeep, FillingFromThePoolTakesNoMoreThanItHoldsAndReturnsWhatTheSlotHeld) {
    const int u = w.AddUnit({.name = "1st", .nat = 1, .x = 20, .y = 20, .obType = div, .toePct = 0});
    Squad_s& slot = gUnits[u].sqd[0];
    slot = Squad_s{};
    slot.u = int16_t(gun); // an old content of another type
    slot.num = 2;
    slot.dam = 1; // damaged elements go back too: none is lost
    w.ElemPool(kNationGermany, rifle, 7);
    w.ElemPool(kNationGermany, manpower, 1000);
    // The three old guns, ready and damaged, bring back 15 men, so the pool should stand at 1015
    // before the rifles are manned.
    const int men = Pool(manpower) + 3 * 5;
    // With apply off the call still returns what it could place: 10 are asked, the pool holds 7.
    EXPECT_EQ(FillToeSlotFromPool(u, 0, 30, 10, false, true), 7);
    EXPECT_EQ(slot.num, 2) << "without apply nothing is written";
    EXPECT_EQ(FillToeSlotFromPool(u, 0, 30, 10, true, true), 7);
    EXPECT_EQ(slot.u, rifle);
    EXPECT_EQ(slot.num, 7);
    EXPECT_EQ(Pool(rifle), 0);
    EXPECT_EQ(Pool(gun), 3);
    // Seven rifles take 70 men, which leaves 945 of the 1015.
    EXPECT_EQ(Pool(manpower), men - 70) << "men follow the elements both ways";
}

TEST_F(ToeUpkeep, RefillingAUnitFromThePoolReturnsWhatItHeldFirst) {
    const int u = w.AddUnit({.name = "1st", .nat = 1, .x = 20, .y = 20, .obType = div, .toePct = 0});
    // The slots are emptied so that the unit holds exactly what the next lines give it and the
    // count of men can be exact.
    for (Squad_s& s : gUnits[u].sqd)
        s = Squad_s{};
    const auto hold = [&](int slot, int type, int ready, int damaged) {
        Squad_s& s = gUnits[u].sqd[slot];
        s.u = int16_t(type);
        s.num = int16_t(ready);
        s.dam = int16_t(damaged);
    };
    hold(0, rifle, 4, 2);
    hold(1, gun, 1, 1);
    w.ElemPool(kNationGermany, rifle, 0);
    w.ElemPool(kNationGermany, gun, 0);
    w.ElemPool(kNationGermany, manpower, 0);
    // With empty pools this works only if the old content goes back before anything is drawn; in
    // the other order the unit would end up with nothing.
    FillUnitWithLevels(u, true, 50, 60, 100, 100, 0);
    const Unit_s& unit = gUnits[u];
    // The pools were empty: the six rifles and two guns it held, ready or
    // damaged, came back with their men and were taken again.
    EXPECT_EQ(unit.sqd[0].u, rifle);
    EXPECT_EQ(unit.sqd[0].num + unit.sqd[0].dam, 6);
    EXPECT_EQ(Pool(rifle), 0);
    // A balance, not a fixed number: however many guns the unit took again, the rest of the two
    // must be in the pool.
    EXPECT_EQ(Pool(gun), 2 - (unit.sqd[1].num + unit.sqd[1].dam));
    int menInUnit = 0;
    for (const Squad_s& s : unit.sqd)
        if (s.u > 0) menInUnit += (s.num + s.dam) * gGroundElems[s.u].men;
    // Six rifles of 10 men and two guns of 5 make 70 men, split in some way between the unit and
    // the pool.
    EXPECT_EQ(menInUnit + Pool(manpower), 6 * 10 + 2 * 5) << "no man is lost or made";
}

TEST_F(ToeUpkeep, ASlotNumberOutsideTheTableFillsNothing) {
    const int u = w.AddUnit({.name = "1st", .nat = 1, .x = 20, .y = 20, .obType = div, .toePct = 50});
    w.ElemPool(kNationGermany, rifle, 7);
    w.ElemPool(kNationGermany, manpower, 1000);
    const Unit_s before = gUnits[u];
    // The values lie just outside and well outside the slots 0 to 31. -1 is left out because it is
    // a valid request for the whole unit.
    for (int slot : {-2, -32, 32, 99})
        for (bool fromPool : {false, true}) {
            EXPECT_EQ(FillToeSlotFromPool(u, slot, 30, 10, true, fromPool), 0) << slot;
            // The unit starts half filled and is compared byte for byte, so a write to any of its
            // fields shows, not just one to a slot.
            EXPECT_EQ(std::memcmp(&gUnits[u], &before, sizeof before), 0) << slot << " " << fromPool;
            EXPECT_EQ(Pool(rifle), 7);
            EXPECT_EQ(Pool(manpower), 1000);
        }
    // -1 fills every slot, each to at most maxCount of its TOE.
    EXPECT_EQ(FillToeSlotFromPool(u, -1, 30, 8, true, false), 6) << "the last slot's count";
    // The limit of 8 cuts the 10 rifles to 8, while the 6 guns lie below it and are filled in
    // full.
    EXPECT_EQ(gUnits[u].sqd[0].num, 8);
    EXPECT_EQ(gUnits[u].sqd[1].num, 6);
    EXPECT_EQ(gUnits[u].sqd[1].exp, 30);
}

TEST_F(ToeUpkeep, FillingFromAShortPoolNeverLeavesANegativeCount) {
    // Ready 20 % of a full TOE would damage 8 of the 10 rifles, but the pool
    // gives only 7, and no gun at all.
    const int u = w.AddUnit({.name = "1st", .nat = 1, .x = 20, .y = 20, .obType = div, .toePct = 0});
    w.ElemPool(kNationGermany, rifle, 7);
    w.ElemPool(kNationGermany, manpower, 1000);
    FillUnitWithLevels(u, true, 45, 0, 100, 20, 0);
    const Squad_s& rifles = gUnits[u].sqd[0];
    const Squad_s& guns = gUnits[u].sqd[1];
    // Two ready and eight damaged were wanted. With 7 in hand, the 8 damaged are cut to 7 and none
    // is left ready; taking 8 from 7 would have given -1.
    EXPECT_EQ(rifles.num, 0);
    EXPECT_EQ(rifles.dam, 7);
    EXPECT_EQ(guns.num, 0);
    EXPECT_EQ(guns.dam, 0);
    EXPECT_EQ(Pool(rifle), 0);
    EXPECT_EQ(Pool(manpower), 1000 - 7 * 10) << "the men of every element taken";
    EXPECT_EQ(gUnits[u].morale, 45) << "morale 0 leaves the experience level's";
}

TEST_F(ToeUpkeep, FreeElementsComeFromThePoolsThenArmamentsThenNothing) {
    w.ElemPool(kNationGermany, rifle, 1);
    ElemPoolAt(gElemTransitPool, kNationGermany, rifle) = 1;
    w.ElemPool(kNationGermany, arms, 7);
    w.ElemPool(kNationGermany, manpower, 25);
    // Preset to -1 so that the counts checked below must have been written by the call.
    int free = -1, freeMen = -1;
    EXPECT_EQ(BuildElementsForFree(kNationGermany, rifle, &free, &freeMen, false, 4), 4);
    // Pool, transit, built with 5 armaments, then created; men for two from
    // the pool, the rest created.
    EXPECT_EQ(free, 1);
    // Four rifles need 40 men. The pool of 25 mans two and keeps 5, too few for a third, so 20 men
    // are made for the other two.
    EXPECT_EQ(freeMen, 20);
    EXPECT_EQ(Pool(arms), 2);
    EXPECT_EQ(Pool(rifle), 0);
    // The one paid for with armaments and the one created from nothing both count as built; those
    // from the pool and from transit do not.
    EXPECT_EQ(ElemPoolAt(gElemBuilt, kNationGermany, rifle), 2);
    EXPECT_EQ(Pool(manpower), 5);
    // With the flag set all three are created outright, men included, so both counts cover the
    // whole request.
    EXPECT_EQ(BuildElementsForFree(kNationGermany, rifle, &free, &freeMen, true, 3), 3);
    EXPECT_EQ(free, 3);
    EXPECT_EQ(freeMen, 30);
    // Type 0 is no element and yields nothing, even in a call that may create elements.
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
            // Both units are damaged afresh in every round, which gives the unit on the map 1000
            // repair chances in all at the same experience and fatigue.
            g.num = 0;
            g.dam = 10;
            g.exp = 80;
            g.fat = 0;
        }
        // The argument is the side about to move; the other side's units are the ones repaired.
        RepairUnitElements(kSideSoviet); // the Axis has just moved
        const Squad_s& g = gUnits[u].sqd[1];
        EXPECT_EQ(g.num + g.dam, 10);
        repaired += g.num;
        EXPECT_EQ(gUnits[reserve].sqd[1].dam, 10) << "only units on the map";
    }
    // 70 % of 1000 is 700. If each gun is rolled by itself the spread is about 15, so 60 either
    // way leaves wide room for chance but would not admit the uncapped 92 %.
    EXPECT_NEAR(repaired, 700, 60);
    gUnits[u].sqd[1].dam = 5;
    gUnits[u].sqd[1].num = 0;
    RepairUnitElements(kSideAxis);
    EXPECT_EQ(gUnits[u].sqd[1].dam, 5) << "the side about to move repairs nothing";
    w.Turn(1, 100);
    RepairUnitElements(kSideSoviet);
    EXPECT_EQ(gUnits[u].sqd[1].dam, 5) << "nothing on the first turn";
}

TEST_F(ToeUpkeep, TheLogsNameEachUpgradeRepairAndElementMadeFromNothing) {
    TempDir_c dir;
    // Declared after the directory and so destroyed before it, which ends the redirection while
    // the directory object still exists.
    DataBaseScope_c base(dir.Path());
    // The log files are written below this folder, so it has to exist before the first log call.
    std::filesystem::create_directories(dir.File("dat/save"));
    const auto read = [](GameLog_e log) {
        // Binary mode keeps the carriage returns the expected text contains. A file that was not
        // written fails to open and reads as an empty string.
        std::ifstream in(EngUtf16ToUtf8(GameLogPath(log)), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    gLogisticsLogOn = true;
    gDebugMode = true;
    const int u = w.AddUnit({.name = "1st", .nat = 1, .x = 20, .y = 20, .obType = div});
    RepairUnitElements(kSideSoviet);
    EXPECT_EQ(read(GameLog_e::Logistics), "") << "no summary without damage";
    gGroundElems[gun].updateTOE = 1;
    // This changes the division's table but not the guns the unit holds, so the repair lines
    // further down still name the old type 5.
    UpgradeGroundTypesInToe(kSideAxis);
    Squad_s& guns = gUnits[u].sqd[1];
    guns.num = 0;
    guns.dam = 10;
    guns.exp = 80;
    RepairUnitElements(kSideSoviet);
    // The pools hold one rifle and no armaments: two of three are created.
    w.ElemPool(kNationGermany, rifle, 1);
    w.ElemPool(kNationGermany, manpower, 10);
    BuildElementsForFree(kNationGermany, rifle, nullptr, nullptr, false, 3);
    BuildElementsForFree(kNationGermany, rifle, nullptr, nullptr, true, 2);
    gLogisticsLogOn = false;
    gDebugMode = false;
    const std::string log = read(GameLog_e::Logistics);
    EXPECT_NE(log.find(">> Upgrade Ground Types In TOE\r\n[5] 3.7cm Pak (GE Germany 1/1939) upgraded in [1] "
                       "Infantry Division GE to [4] 7.5cm Pak (GE Germany 1/1942)\r\n"),
              std::string::npos)
        << log;
    // The number repaired is rolled, so the expected text takes it from the slot, which began with
    // no ready guns.
    const std::string repaired = std::to_string(guns.num);
    EXPECT_NE(log.find("[1.1] 1st Infantry Division repaired " + repaired +
                       " out of 10 damaged [5] 3.7cm Pak (GE 1/1939) with 70% efficiency (10 reliability; 25 "
                       "base, 10 nat, 0 wea, 22 rel, 0 fat, 20 exp, 15 class)\r\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find(">> Repaired 0 out of 0 damaged vehicles, " + repaired +
                       " out of 10 damaged guns, 0 out of 0 damaged infantry weapons, and 0 out of 0 damaged "
                       "squads\r\n"),
              std::string::npos)
        << log;
    // Compared as a whole, so any further line in the debug log would fail the test. One rifle
    // came from the pool with its 10 men, leaving 2 free elements and 20 free men.
    EXPECT_EQ(read(GameLog_e::Debug),
              "[3] Rifle Squad (GE 1/1939) built for free (3 total, 2 free, 20 free men)\r\n")
        << "only the call that had to create elements, and not the all-free one";
}

} // namespace
