// The vehicle books against a unit, the side's pool and the nations' damaged
// vehicles, the pool steps of the logistics phase, and the report's balance:
// with every movement booked the side's total less its change stays put.
#include "forces/units/truck_loss.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/random.h"
#include "engine/text/utf.h"
#include "forces/units/truck_pools.h"
#include "state/messages/event_messages.h"
#include "state/messages/game_logs.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "tests/support/data_base_scope.h"
#include "tests/support/temp_dir.h"
#include "tools/fixture_builder.h"
#include "turn/supply/hq_resupply.h"
#include "turn/supply/location_upkeep.h"

namespace {

class TruckBooks : public ::testing::Test {
  protected:
    FixtureWorld_c w;
    int vehicle = 0, repair = 0, division = 0, soviet = 0;
    void SetUp() override {
        w.Clear();
        w.PlayArea(10, 10, 40, 40);
        w.Date(1941, 7, 1);
        w.Turn(3, 60);
        const int squad = w.AddElemType({.name = "Rifle Squad", .type = 1, .men = 10, .weapons = {}});
        vehicle = w.AddElemType({.name = "Vehicle", .type = kElemCodeVehicle, .men = 0, .weapons = {}});
        repair = w.AddElemType(
            {.name = "Vehicle Repair", .type = kElemCodeVehicleRepair, .men = 0, .weapons = {}});
        const int ob = w.AddObType({.suffix = "Division", .obClass = 1, .toe = {{squad, 1}}});
        division = w.AddUnit({.name = "1st", .nat = kNationGermany, .x = 20, .y = 20, .obType = ob});
        soviet = w.AddUnit({.name = "2nd", .nat = kNationSoviet, .x = 30, .y = 30, .obType = ob});
        gUnits[division].truck = 12;
        gUnits[soviet].truck = 7;
        AddPoolVehicles(kSideAxis, 50);
        AddPoolVehicles(kSideSoviet, 80);
        gGameState.productionUsage[kProductionUsageSoviet] = 100;
        ClearEventMessages(true);
        for (int s = 0; s < 4; ++s)
            gResupplyVehicles[s] = 0;
    }
    int Damaged(int nation) const { return gElemPool[nation][repair]; }
    int Pool(int side) const { return AddPoolVehicles(side, 0); }
    int64_t Held(int side) const {
        const VehicleBalance_s b = GetVehicleBalance(side);
        return b.total - b.change;
    }
};

TEST_F(TruckBooks, LossesAreCutToWhatIsHeldAndBookedByCause) {
    // 10 lost and 10 damaged from a unit holding 12: 10 lost, 2 damaged; the
    // damaged go to the unit's nation's repair pool.
    EXPECT_EQ(TruckLoss(kSideAxis, 0, division, 0, kTruckLossCombat, 10, 10, "combat"), 12);
    EXPECT_EQ(gUnits[division].truck, 0);
    EXPECT_EQ(Pool(kSideAxis), 50);
    EXPECT_EQ(Damaged(kNationGermany), 2);
    EXPECT_EQ(gGameState.vehiclesDamaged[kSideAxis][1], 2);
    EXPECT_EQ(gGameState.vehicleStats[kSideAxis][kVehicleStatLostInCombat + 1], 10);
    EXPECT_EQ(gGameState.destroyedElems[kLossSetGame][kSideAxis][vehicle], 10);

    // From the pool; a nation names the side; the counters go by the loss
    // cause (here "lost moving"), whatever the destroy cause.
    EXPECT_EQ(TruckLoss(kSideAxis, kNationSoviet, 0, 2, kTruckLossMoving, 70, 30, "pool"), 80);
    EXPECT_EQ(Pool(kSideSoviet), 0);
    EXPECT_EQ(Damaged(kNationSoviet), 10);
    EXPECT_EQ(gGameState.vehicleStats[kSideSoviet][kVehicleStatLostMovingUnits], 70);
    EXPECT_EQ(Pool(kSideAxis), 50);

    // Negative and empty asks book nothing.
    EXPECT_EQ(TruckLoss(kSideAxis, 0, 0, 0, 0, -5, -5, "none"), 0);
    EXPECT_EQ(TruckLoss(kSideAxis, 0, division, 0, 0, 3, 0, "empty unit"), 0);
    EXPECT_EQ(gGameState.vehicleStats[kSideAxis][kVehicleStatLostInCombat + 1], 10);
}

TEST_F(TruckBooks, GainsRepairAtMostTheDamagedAndCountWhatWasBuilt) {
    gElemPool[kNationItaly][repair] = 20;
    // 0 produced and 50 repaired for a nation with 20 damaged repairs 20.
    EXPECT_EQ(TruckGain(kSideAxis, kNationItaly, 0, 50, "repair", false), 20);
    EXPECT_EQ(Damaged(kNationItaly), 0);
    EXPECT_EQ(Pool(kSideAxis), 70) << "the side's pool, not Italy's";
    EXPECT_EQ(gElemBuilt[kNationItaly][repair], 20);
    EXPECT_EQ(TruckGain(kSideAxis, kNationItaly, 5, 0, "AddProduction", false), 5);
    EXPECT_EQ(gElemBuilt[kNationItaly][vehicle], 5);
    // Captured vehicles join the captor's pool without counting as built.
    EXPECT_EQ(TruckGain(kSideSoviet, 0, 3, 0, "CheckWeaponCapture", true), 3);
    EXPECT_EQ(Pool(kSideSoviet), 83);
    EXPECT_EQ(gElemBuilt[kNationSoviet][vehicle], 0);
    EXPECT_EQ(TruckGain(kSideSoviet, 0, -3, -3, "nothing", false), 0);
}

TEST_F(TruckBooks, UsesMoveVehiclesBetweenThePoolAndTheUnit) {
    EXPECT_EQ(TruckUse(kSideAxis, 0, division, 20, true, "AdjustTruckPools"), 20);
    EXPECT_EQ(gUnits[division].truck, 32);
    EXPECT_EQ(Pool(kSideAxis), 30);
    // -40 for a unit holding 32 returns 32.
    EXPECT_EQ(TruckUse(kSideAxis, 0, division, -40, true, "DisbandUnitElements: 1"), -32);
    EXPECT_EQ(gUnits[division].truck, 0);
    EXPECT_EQ(Pool(kSideAxis), 62);
    // Used up without a unit: at most the pool, booked as spent.
    EXPECT_EQ(TruckUse(kSideAxis, 0, 0, 100, false, "used"), 62);
    EXPECT_EQ(Pool(kSideAxis), 0);
    EXPECT_EQ(gGameState.vehicleFlowStats[kSideAxis][kVehicleFlowSpent + 1], 62);
    // A return without a unit (or without toUnit) is nothing.
    EXPECT_EQ(TruckUse(kSideAxis, 0, 0, -10, true, "nothing"), 0);
    EXPECT_EQ(TruckUse(kSideAxis, 0, division, -10, false, "nothing"), 0);
    EXPECT_EQ(Pool(kSideAxis), 0);
}

TEST_F(TruckBooks, EveryBookingKeepsTheSidesTotalLessItsChange) {
    const int64_t axis = Held(kSideAxis), sov = Held(kSideSoviet);
    gElemPool[kNationGermany][repair] = 40;
    const int64_t axisWithDamaged = Held(kSideAxis);
    EXPECT_EQ(axisWithDamaged, axis + 40) << "stock put in by hand is no booking";
    TruckLoss(kSideAxis, 0, division, 0, kTruckLossCombat, 3, 4, "combat");
    TruckLoss(kSideSoviet, 0, 0, 2, kTruckLossSupplying, 5, 9, "SupplyPhase");
    // Captured vehicles leave one side and join the captor's pool unbuilt.
    TruckLoss(kSideAxis, 0, division, 1, kTruckLossCaptured, 2, 0, "captured");
    TruckGain(kSideSoviet, 0, 2, 0, "CheckWeaponCapture", true);
    TruckGain(kSideAxis, kNationRumania, 17, 0, "AddProduction", false);
    TruckGain(kSideAxis, kNationGermany, 0, 30, "RepairTrucksInPool: 1", false);
    TruckUse(kSideAxis, 0, division, 11, true, "AdjustTruckPools");
    TruckUse(kSideSoviet, 0, 0, 6, false, "used");
    TruckUse(kSideSoviet, 0, soviet, -4, true, "return");
    gUnits[division].truck += 9;
    TruckArrival(9, 0, "ReduceUnitDelays");
    gUnits[soviet].truck -= 2;
    TruckWithdrawal(0, 2, "WithdrawUnits: 2");
    gUnits[soviet].truck += 1;
    TruckWithdrawal(0, -1, "WithdrawUnits: 1");
    EXPECT_EQ(Held(kSideAxis), axisWithDamaged);
    EXPECT_EQ(Held(kSideSoviet), sov);
    // A change nobody booked shows.
    gUnits[soviet].truck += 5;
    EXPECT_EQ(Held(kSideSoviet), sov + 5);
}

TEST_F(TruckBooks, ResupplyAttritionFollowsThePoolsShareOfTheNeed) {
    // Resupply 1000, pool 400, need 800: 500, of which 400 damaged, 100 lost.
    AddPoolVehicles(kSideAxis, 350);
    gGameState.vehicleNeed[kSideAxis] = 800;
    gResupplyVehicles[kSideAxis] = 1000;
    TruckAttrition(kSideAxis);
    EXPECT_EQ(std::u16string(gEventMsgs[0].text),
              u"100 vehicles were lost this turn due to resupply operations");
    EXPECT_EQ(std::u16string(gEventMsgs[1].text),
              u"400 vehicles were damaged this turn due to resupply operations");
    EXPECT_EQ(gEventMsgs[1].category, kEventCatVehicles);
    // The pool of 400 gives what it holds: 100 lost, then 300 damaged.
    EXPECT_EQ(Pool(kSideAxis), 0);
    EXPECT_EQ(Damaged(kNationGermany), 300);
    EXPECT_EQ(gGameState.vehicleStats[kSideAxis][kVehicleStatLostMovingSupply + 1], 100);
    // A pool that covers the need loses the whole resupply count.
    gResupplyVehicles[kSideSoviet] = 10;
    gGameState.vehicleNeed[kSideSoviet] = 50;
    TruckAttrition(kSideSoviet);
    EXPECT_EQ(Pool(kSideSoviet), 70);
    EXPECT_EQ(Damaged(kNationSoviet), 8);
}

TEST_F(TruckBooks, RepairTakesAShareOfEachNationsDamaged) {
    gElemPool[kNationGermany][repair] = 100;
    gElemPool[kNationHungary][repair] = 19;
    gElemPool[kNationRumania][repair] = 40;
    gGameState.nationStatus[kNationRumania] = 1; // surrendered: none repaired
    gElemPool[kNationSoviet][repair] = 99;
    RepairTrucksInPool(kSideAxis);
    EXPECT_EQ(Damaged(kNationGermany), 85);
    EXPECT_EQ(Damaged(kNationHungary), 17);
    EXPECT_EQ(Damaged(kNationRumania), 40);
    EXPECT_EQ(Pool(kSideAxis), 50 + 15 + 2);
    RepairTrucksInPool(kSideSoviet);
    EXPECT_EQ(Damaged(kNationSoviet), 80);
    EXPECT_EQ(Pool(kSideSoviet), 99);
}

// The supply phase's check: a pool below a quarter of its need loses a tenth
// of the side's Vehicle pool (not of the phase's copy of it), as lost
// supplying; at a quarter or more nothing is lost. The quarter is exact.
TEST_F(TruckBooks, APoolBelowAQuarterOfItsNeedLosesATenth) {
    struct Case_s {
        int need, pool, lost;
    };
    const Case_s cases[] = {
        {400, 99, 9},
        {400, 100, 0},
        {0, 0, 0},
        {2000, 260, 26},
        // A quarter of 4003 is 1000.75, not 1000.
        {4003, 1000, 100},
        {4000, 1000, 0},
        // Four times this pool does not fit 32 bits.
        {INT32_MAX, 600000000, 0},
    };
    for (const Case_s& c : cases) {
        SetUp();
        gUnits[division].inSupply = 0; // no unit joins the rebalancing
        AddPoolVehicles(kSideAxis, c.pool - 50);
        GameState_s& gs = gGameState;
        gs.vehicleNeed[kSideAxis] = c.need;
        gs.poolVehicles = Pool(kSideAxis);
        EXPECT_EQ(LoseVehiclesOfShortPool(kSideAxis), c.lost) << c.need << " " << c.pool;
        EXPECT_EQ(Pool(kSideAxis), c.pool - c.lost);
        EXPECT_EQ(gs.poolVehicles, c.pool - c.lost);
        EXPECT_EQ(gs.vehicleStats[kSideAxis][kVehicleStatLostMovingSupply], c.lost);
        EXPECT_EQ(Pool(kSideSoviet), 80);
    }
}

TEST_F(TruckBooks, RebalancingGivesEachUnitInSupplyItsShareOfTheNeed) {
    // Pool 50 + 12 held against a need of 8: the division may hold its full
    // need and gives back what it holds above it.
    gUnits[division].vNeed = 8;
    gUnits[division].inSupply = 50;
    gUnits[soviet].vNeed = 20;
    gUnits[soviet].inSupply = 0; // out of supply: left alone
    AdjustTruckPools(kSideAxis);
    EXPECT_EQ(gUnits[division].truck, 8);
    EXPECT_EQ(Pool(kSideAxis), 54);
    EXPECT_EQ(gUnitAux[division].vehiclesGot, -4);

    // Short pool: need 1000 + 100 against 54 + 8 vehicles: c = 5, so each
    // unit is owed (2c + 100) / 3 = 36 % of its need.
    gGameState.vehicleNeed[kSideAxis] = 1000;
    gUnits[division].vNeed = 100;
    AdjustTruckPools(kSideAxis);
    EXPECT_EQ(gUnits[division].truck, 36);
    EXPECT_EQ(Pool(kSideAxis), 26);

    // A static unit keeps what it holds.
    gGameState.unitStatus[division] = kUnitStatusStatic;
    gGameState.vehicleNeed[kSideAxis] = 0;
    AdjustTruckPools(kSideAxis);
    EXPECT_EQ(gUnits[division].truck, 36);
}

// Every off-map support unit takes its HQ's supply state first, whichever
// side is rebalanced; only the side's own units then count.
TEST_F(TruckBooks, RebalancingGivesEveryOffMapSupportUnitItsHqsSupplyState) {
    const int ob = w.AddObType({.suffix = "Pioneer Battalion", .obClass = kObClassSupport, .toe = {}});
    const int pioneers =
        w.AddUnit({.name = "3rd", .nat = kNationGermany, .x = 0, .obType = ob, .hhq = division});
    gUnits[division].inSupply = 50;
    gUnits[pioneers].inSupply = 0;
    gUnits[pioneers].truck = 5;
    AdjustTruckPools(kSideSoviet);
    EXPECT_EQ(gUnits[pioneers].inSupply, 50);
    EXPECT_EQ(gUnits[pioneers].truck, 5) << "another side's unit keeps its vehicles";
    EXPECT_EQ(Pool(kSideAxis), 50);
}

TEST_F(TruckBooks, LendLeaseByYearToItsThreeLocations) {
    w.SideToMove(kSideSoviet);
    w.Date(1943, 5, 1);
    const int north = w.AddCity("Lend-Lease North", 35, 35, kSideSoviet, kNationSoviet);
    const int south = w.AddCity("Lend-Lease South", 36, 35, kSideSoviet, kNationSoviet);
    const int pacific = w.AddCity("Lend-Lease Pacific", 37, 35, kSideSoviet, kNationSoviet);
    for (int c : {north, south, pacific})
        gCities.city[c].supplyStore = 0;
    LendLease();
    EXPECT_EQ(Pool(kSideSoviet), 80 + 4500);
    EXPECT_EQ(gElemBuilt[kNationSoviet][vehicle], 4500);
    EXPECT_EQ(gCities.city[north].supplyStore, 1000);
    EXPECT_EQ(gCities.city[south].supplyStore, 1500);
    EXPECT_EQ(gCities.city[pacific].supplyStore, 2500);

    // Not on the Axis turn, not before August 1941, not while switched off.
    const int before = Pool(kSideSoviet);
    w.SideToMove(kSideAxis);
    LendLease();
    w.SideToMove(kSideSoviet);
    w.Date(1941, 7, 30);
    LendLease();
    w.Date(1944, 1, 1);
    gGameState.lendLeaseOff = 1;
    LendLease();
    EXPECT_EQ(Pool(kSideSoviet), before);
}

TEST_F(TruckBooks, LendLeaseWithoutItsLocationsGoesToTheOldPointOnlyWhenSoviet) {
    w.SideToMove(kSideSoviet);
    w.Date(1942, 2, 1);
    const int old = w.AddCityAt(415, "Murmansk", 35, 35, kSideSoviet, kNationSoviet);
    ASSERT_EQ(old, 415);
    gCities.city[old].supplyStore = 0;
    LendLease();
    EXPECT_EQ(gCities.city[old].supplyStore, 3000);
    gCities.city[old].player = kSideAxis;
    LendLease();
    EXPECT_EQ(gCities.city[old].supplyStore, 3000) << "an Axis location gets nothing";
    EXPECT_EQ(Pool(kSideSoviet), 80 + 1600) << "the vehicles still come";
}

TEST_F(TruckBooks, MobilisationByDate) {
    struct Case_s {
        int month, day, usage, added;
    };
    const Case_s cases[] = {{6, 22, 100, 50000}, {7, 1, 100, 40000}, {7, 5, 100, 30000}, {8, 27, 100, 20000},
                            {8, 28, 100, 0},     {9, 1, 100, 0},     {7, 1, 33, 13200}};
    for (const Case_s& c : cases) {
        SetUp();
        w.Date(1941, c.month, c.day);
        gGameState.productionUsage[kProductionUsageSoviet] = uint8_t(c.usage);
        MobilizeSovietTrucks();
        EXPECT_EQ(Pool(kSideSoviet), 80 + c.added) << c.month << "/" << c.day;
    }
}

TEST_F(TruckBooks, TheReportBalancesAndFlagsWhatDoesNotAddUp) {
    TempDir_c dir;
    DataBaseScope_c base(dir.Path());
    std::filesystem::create_directories(dir.File("dat/save"));
    gLogisticsLogOn = true;
    TruckLoss(kSideAxis, 0, division, 0, kTruckLossCombat, 3, 4, "combat");
    TruckGain(kSideAxis, kNationItaly, 17, 0, "AddProduction", false);
    PrintVehicleReport(kSideAxis);
    // Vehicles destroyed outside the books make the lost counts disagree.
    gGameState.destroyedElems[kLossSetGame][kSideAxis][vehicle] += 2;
    PrintVehicleReport(kSideAxis);
    gLogisticsLogOn = false;
    std::ifstream in(EngUtf16ToUtf8(GameLogPath(GameLog_e::Logistics)), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string log = text.str();
    EXPECT_NE(log.find(">> Axis vehicle report\r\nGermany: 5 in units, 67 pool, 4 repair pool, 0 built, 0 "
                       "repaired\r\nFinland: 0 in units"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Italy: 0 in units, 0 pool, 0 repair pool, 17 built, 0 repaired"), std::string::npos);
    EXPECT_NE(
        log.find("TOTAL: 5 in units, 67 pool, 4 repair pool, 17 built, 0 repaired, 0 captured, 0 arrived, "
                 "0 withdrawn, 0 spent, 3 lost (3 lost in combat, 0 captured by enemy, 0 lost supplying, 0 "
                 "lost moving, 0 other lost), 4 damaged"),
        std::string::npos)
        << log;
    EXPECT_NE(log.find(">> Axis SUMMARY: 76 total (72 ready), 14 change"), std::string::npos) << log;
    const size_t first = log.find("!!");
    ASSERT_NE(first, std::string::npos);
    EXPECT_GT(first, log.find(">> Axis SUMMARY")) << "the first report adds up";
    EXPECT_NE(log.find("!! Lost mismatch 5 vs 3"), std::string::npos);
}

} // namespace
