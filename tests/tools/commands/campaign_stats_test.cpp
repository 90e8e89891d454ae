// The campaign figures of one side: what stands on a small front, its
// stocks and stores, and what happened between two rows (battles seen once
// even when their record is cleared before the side's next row, arrivals,
// losses); taking a row changes no table.
#include <gtest/gtest.h>

#include <string>

#include "forces/units/element_combat_class.h"
#include "forces/units/unit_counts.h"
#include "state/records/battle_records.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "tests/support/block_payload.h"
#include "tools/commands/campaign_stats.h"
#include "tools/fixture_builder.h"

namespace {

int64_t FigureOf(const CampaignStatsRow_s& row, const std::string& column) {
    const auto figures = CampaignFigures();
    for (size_t i = 0; i < figures.size(); ++i)
        if (column == figures[i].column) return row.values.at(i);
    ADD_FAILURE() << "no figure " << column;
    return 0;
}

struct CampaignStats : ::testing::Test {
    FixtureWorld_c w;
    int rifle = 0, gun = 0, foot = 0, rifles = 0, corps = 0;
    int axisA = 0, axisB = 0, axisHq = 0, soviet = 0, waiting = 0, town = 0;

    void SetUp() override {
        w.Clear();
        w.PlayArea(60, 60, 80, 80);
        w.ControlRect(60, 60, 70, 80, 1);
        w.ControlRect(71, 60, 80, 80, 2);
        w.Date(1941, 8, 15);
        w.Turn(5, 30);
        w.SideToMove(1);
        rifle = w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = 1, .men = 10, .supplyUse = 2});
        gun = w.AddElemType({.name = "AT Gun", .type = 6, .nat = 1, .men = 4, .supplyUse = 3});
        foot = w.AddObType({.suffix = "Infantry Division", .type = 4, .obClass = 1, .toe = {{rifle, 10}}});
        rifles = w.AddObType(
            {.suffix = "Rifle Division", .type = 4, .obClass = 1, .nat = 12, .toe = {{rifle, 10}, {gun, 2}}});
        corps = w.AddObType({.suffix = "Corps", .type = 9, .obClass = 2, .toe = {{rifle, 2}}});
        axisHq = w.AddUnit({.name = "I", .nat = 1, .x = 64, .y = 70, .obType = corps, .hq = 4});
        axisA = w.AddUnit({.name = "1st", .nat = 1, .x = 69, .y = 70, .obType = foot, .hhq = axisHq});
        axisB =
            w.AddUnit({.name = "2nd", .nat = 1, .x = 69, .y = 71, .obType = foot, .hhq = axisHq, .ammo = 0});
        soviet = w.AddUnit({.name = "10th", .nat = 12, .x = 71, .y = 70, .obType = rifles});
        waiting = w.AddUnit({.name = "3rd", .nat = 1, .obType = foot, .hhq = axisHq, .delay = 1});
        town = w.AddCity("Town", 62, 66, 1, 1, 3, 5);
        w.CityStores(town, {.supply = 700, .fuel = 300});
        w.Fort(69, 70, 40);
        w.Fort(69, 71, 10);
        w.Fort(75, 75, 99); // Soviet
        w.RailDamage(65, 70, 50);
        w.RailDamage(66, 70, 20);
        Unit_s& hq = gUnits[axisHq];
        hq.sqd[kHqSupplyDumpSlot].num = 120;
        hq.sqd[kHqFuelDumpSlot].num = 80;
        gUnits[axisA].inSupply = 3;
        gUnits[axisB].inSupply = 0;
        gUnits[axisHq].inSupply = 151;
    }
};

TEST_F(CampaignStats, ARowCountsTheSideOnTheMapItsStocksStoresFortsAndRail) {
    CampaignStatsRecorder_c rec;
    const CampaignStatsRow_s row = rec.Take(1, 5);
    EXPECT_EQ(row.turn, 5);
    EXPECT_EQ(row.side, 1);
    EXPECT_EQ(row.year * 10000 + row.month * 100 + row.day, 19410815);
    EXPECT_EQ(FigureOf(row, "units"), 3) << "the waiting unit is not on the map";
    EXPECT_EQ(FigureOf(row, "men"),
              CountUnitMen(axisA, false) + CountUnitMen(axisB, false) + CountUnitMen(axisHq, false));
    EXPECT_EQ(FigureOf(row, "in_supply"), 2); // by its HQ and through a pseudo HQ
    EXPECT_EQ(FigureOf(row, "in_supply") + FigureOf(row, "out_of_supply") + FigureOf(row, "isolated"),
              FigureOf(row, "units"));
    EXPECT_EQ(FigureOf(row, "no_ammunition"), 1);
    EXPECT_EQ(FigureOf(row, "no_supplies"), 0);
    EXPECT_EQ(FigureOf(row, "location_tons"), 1000);
    EXPECT_EQ(FigureOf(row, "hq_dump_tons"), 200);
    EXPECT_EQ(FigureOf(row, "fort_points"), 50);
    EXPECT_EQ(FigureOf(row, "damaged_rail_hexes"), 2);
    EXPECT_EQ(FigureOf(row, "negative_stores"), 0);

    const CampaignStatsRow_s other = rec.Take(2, 4);
    EXPECT_EQ(FigureOf(other, "units"), 1);
    EXPECT_EQ(FigureOf(other, "fort_points"), 99);
    EXPECT_EQ(FigureOf(other, "no_ammunition"), 0);
}

// A unit that needs nothing of a kind is not short of it: a unit of
// elements that use no supplies holds no ammunition and is not counted,
// and neither is a command HQ, to which the rules deliver none.
TEST_F(CampaignStats, OnlyAUnitThatNeedsAStockIsShortOfIt) {
    const int idle = w.AddElemType({.name = "Clerk", .type = 1, .nat = 1, .men = 1, .supplyUse = 0});
    const int office = w.AddObType({.suffix = "Staff", .type = 4, .obClass = 1, .toe = {{idle, 5}}});
    w.AddUnit({.name = "Staff", .nat = 1, .x = 68, .y = 70, .obType = office, .hhq = axisHq, .ammo = 0});
    gUnits[axisHq].ammo = 0; // a command HQ is handed none
    CampaignStatsRecorder_c rec;
    EXPECT_EQ(FigureOf(rec.Take(1, 5), "no_ammunition"), 1) << "only the 2nd";
}

TEST_F(CampaignStats, StoresBelowZeroAreCountedOneByOne) {
    gCities.city[town].fuelStore = -5;
    gUnits[axisA].sup = -1;
    gUnits[axisHq].sqd[kHqSupplyDumpSlot].num = -3;
    CampaignStatsRecorder_c rec;
    const CampaignStatsRow_s row = rec.Take(1, 5);
    EXPECT_EQ(FigureOf(row, "negative_stores"), 3);
    EXPECT_EQ(FigureOf(rec.Take(2, 4), "negative_stores"), 0);
}

TEST_F(CampaignStats, TakingARowChangesNoTable) {
    const uint64_t before = FingerprintTables();
    CampaignStatsRecorder_c rec;
    rec.Take(2, 4);
    rec.Take(1, 5);
    EXPECT_EQ(FingerprintTables(), before);
}

Battle_s LandBattle(int attacker, int result, int turn) {
    Battle_s b{};
    b.x = 71;
    b.y = 70;
    b.attackerSide = int16_t(attacker);
    b.result = int16_t(result);
    b.attackType = kAttackDeliberate;
    b.turn = int16_t(turn);
    b.year = 1941;
    b.month = 8;
    b.day = 15;
    b.menLost[1] = 12;
    b.menLost[2] = 340;
    return b;
}

// A battle counts for both sides once, won by the side the result names;
// the record of a partisan raid or of an air mission is no battle; a
// battle cleared before its side's next row was seen at the other side's
// row and still counts.
TEST_F(CampaignStats, BattlesCountOnceForBothSidesEvenWhenClearedBeforeTheNextRow) {
    gBattles[0] = LandBattle(2, kBattleHeld, 4); // the turn before: no part of the run
    CampaignStatsRecorder_c rec;
    rec.Take(2, 4);
    EXPECT_EQ(FigureOf(rec.Take(1, 5), "battles"), 0);

    gBattles[1] = LandBattle(1, kBattleRetreated, 5);
    gBattles[2] = LandBattle(1, kBattleHeld, 5);
    gBattles[2].x = 72;
    gBattles[3] = LandBattle(1, 12, 5);           // a partisan raid
    gBattles[4] = LandBattle(11, kBattleHeld, 5); // an air mission
    const CampaignStatsRow_s soviet1 = rec.Take(2, 5);
    EXPECT_EQ(FigureOf(soviet1, "battles"), 2);
    EXPECT_EQ(FigureOf(soviet1, "battles_won"), 1);
    EXPECT_EQ(FigureOf(soviet1, "battle_men_lost"), 680);
    // The Axis side's own battles are cleared at the start of its next turn.
    for (int r = 1; r <= 4; ++r)
        gBattles[r] = Battle_s{};
    const CampaignStatsRow_s axis = rec.Take(1, 6);
    EXPECT_EQ(FigureOf(axis, "battles"), 2);
    EXPECT_EQ(FigureOf(axis, "battles_won"), 1);
    EXPECT_EQ(FigureOf(axis, "battle_men_lost"), 24);
    EXPECT_EQ(FigureOf(rec.Take(2, 6), "battles"), 0) << "counted once";
}

// Battles fought in the orders phase the game was saved in count in the
// first rows; older ones do not.
TEST_F(CampaignStats, TheFirstRowsCountTheBattlesOfTheTurnBeingPlayed) {
    gBattles[0] = LandBattle(2, kBattleHeld, 4);
    gBattles[1] = LandBattle(1, kBattleShattered, 5);
    CampaignStatsRecorder_c rec;
    EXPECT_EQ(FigureOf(rec.Take(2, 4), "battles"), 1);
    const CampaignStatsRow_s axis = rec.Take(1, 5);
    EXPECT_EQ(FigureOf(axis, "battles"), 1);
    EXPECT_EQ(FigureOf(axis, "battles_won"), 1);
}

TEST_F(CampaignStats, LossesArrivalsAndProductionAreWhatHappenedSinceTheSidesLastRow) {
    ASSERT_TRUE(IsGunClass(GetElementClass(gun)));
    CampaignStatsRecorder_c rec;
    rec.Take(2, 4);
    rec.Take(1, 5);

    GameState_s& gs = gGameState;
    gs.destroyedElems[kLossSetGame][2][gun] += 3;
    gs.destroyedElems[kLossSetGame][2][rifle] += 4;
    gs.gameMenLost[2][1] += 52;
    gs.menKilledByNation[12] += 8;
    gUnits[waiting].delay = 0;
    gElemBuilt[1][rifle] += 6;
    gElemBuilt[12][gun] += 2;

    const CampaignStatsRow_s soviet = rec.Take(2, 5);
    EXPECT_EQ(FigureOf(soviet, "men_lost"), 60);
    EXPECT_EQ(FigureOf(soviet, "guns_lost"), 3);
    EXPECT_EQ(FigureOf(soviet, "armour_lost"), 0);
    EXPECT_EQ(FigureOf(soviet, "production"), 2);
    EXPECT_EQ(FigureOf(soviet, "arrivals"), 0);

    const CampaignStatsRow_s axis = rec.Take(1, 6);
    EXPECT_EQ(FigureOf(axis, "men_lost"), 0);
    EXPECT_EQ(FigureOf(axis, "production"), 6);
    EXPECT_EQ(FigureOf(axis, "arrivals"), 1);
    EXPECT_EQ(FigureOf(rec.Take(1, 7), "arrivals"), 0);
    EXPECT_EQ(FigureOf(rec.Take(2, 6), "men_lost"), 0) << "since the side's last row";
}

TEST(CampaignFigureTitles, OurColumnsHaveTitlesAndOthersKeepTheirNames) {
    EXPECT_EQ(CampaignFigureTitle("men_lost"), "Men lost");
    EXPECT_EQ(CampaignFigureTitle("something_else"), "something_else");
    for (const CampaignFigure_s& f : CampaignFigures())
        EXPECT_GT(std::string(f.title).size(), 0u) << f.column;
}

} // namespace
