// The stores of the locations: transfers in fill steps that share a scarce
// source, the rail cut, emergency moves, port and railyard slots lowering
// requirements, the requests of HQs, the fill percents at the end, and
// population pressure on a cut-off city.
#include "turn/supply/city_stores.h"

#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "state/settings/game_options.h"
#include "tests/turn/supply/supply_world.h"
#include "turn/supply/network_traces.h"
#include "turn/supply/supply_amounts.h"

namespace {

class StoresWorld : public SupplyWorld {
  public:
    int east = 0, west = 0, manpower = 0;
    void SetUp() override {
        SupplyWorld::SetUp();
        manpower = w.AddElemTypeAt(3007, {.name = "Manpower", .type = kElemCodeManpower, .weapons = {}});
        w.RailMasksByOwner();
        east = City("East", {68, 70}, 1);
        west = City("West", {65, 70}, 1);
        BuildSupplyGrids();
        CheckCityLinkToSupplyGrid(1);
        GameState_s& gs = gGameState;
        gs.railCapacity = 9'999'999;
        gs.usableRail = 9'999'999;
        gs.storeShortfall = 0;
        gs.railUsed = 0;
    }
};

TEST_F(StoresWorld, FillStepsShareAScarceSource) {
    ASSERT_NE(gCities.city[east].linkedToMain, 0);
    w.CityStores(source, {.supply = 1200, .supplyReq = 1000});
    w.CityStores(east, {.supply = 0, .supplyReq = 1000});
    w.CityStores(west, {.supply = 0, .supplyReq = 1000});
    SupplyCities(1, kStoreSupplies, 0);
    // The 10-percent step gives each 100 of the 200 to spare; a single pass
    // would have given the first all of it.
    EXPECT_EQ(gCities.city[west].supplyStore, 100);
    EXPECT_EQ(gCities.city[east].supplyStore, 100);
    EXPECT_EQ(gCities.city[source].supplyStore, 1000);
    EXPECT_EQ(gGameState.railUsed, 200);
    // With enough to spare every requirement is filled.
    w.CityStores(source, {.supply = 5000, .supplyReq = 1000});
    SupplyCities(1, kStoreSupplies, 0);
    EXPECT_EQ(gCities.city[west].supplyStore, 1000);
    EXPECT_EQ(gCities.city[east].supplyStore, 1000);
}

TEST_F(StoresWorld, ScarceRailCutsEveryTransfer) {
    w.CityStores(source, {.supply = 5000, .supplyReq = 1000});
    w.CityStores(east, {.supply = 0, .supplyReq = 1000});
    gGameState.usableRail = 3000;
    gGameState.storeShortfall = 6000;
    SupplyCities(1, kStoreSupplies, 0);
    EXPECT_EQ(gGameState.cityRailPct, 50);
    // Each fill step brings half of what it asks: 50, then 45 of the 90 to
    // the 20-percent mark, and so on, never the whole requirement.
    EXPECT_GT(gCities.city[east].supplyStore, 0);
    EXPECT_LT(gCities.city[east].supplyStore, 1000);
    EXPECT_EQ(gCities.city[east].supplyStore, 5000 - gCities.city[source].supplyStore);
}

TEST_F(StoresWorld, EmergencyMovesOnlyInTheSecondPassAndOnlyBeyondTwentyPoints) {
    w.CityStores(source, {.supply = 900, .supplyReq = 1000});
    w.CityStores(east, {.supply = 600, .supplyReq = 1000});
    w.CityStores(west, {.supply = 1000, .supplyReq = 1000});
    SupplyCities(1, kStoreSupplies, 0);
    EXPECT_EQ(gCities.city[east].supplyStore, 600);
    SupplyCities(1, kStoreSupplies, 1);
    // The full neighbour gives until it is no more than 20 points fuller.
    EXPECT_GT(gCities.city[east].supplyStore, 600);
    EXPECT_LT(gCities.city[west].supplyStore, 1000);
    EXPECT_LE(gCities.city[west].supplyStore - gCities.city[east].supplyStore, 220);
    EXPECT_EQ(gCities.city[east].supplyStore + gCities.city[west].supplyStore +
                  gCities.city[source].supplyStore,
              2500);
    // 80 against 100 percent: no emergency move.
    w.CityStores(source, {.supply = 900, .supplyReq = 1000});
    w.CityStores(west, {.supply = 1000, .supplyReq = 1000});
    w.CityStores(east, {.supply = 800, .supplyReq = 1000});
    SupplyCities(1, kStoreSupplies, 1);
    EXPECT_EQ(gCities.city[east].supplyStore, 800);
}

TEST_F(StoresWorld, MeasuringFindsTheDoubledShortfallAndMovesNothing) {
    w.CityStores(east, {.supply = 100, .fuel = 0, .oil = 0, .resource = 0, .supplyReq = 400, .fuelReq = 50});
    w.CityStores(source, {.supply = 5000, .fuel = 5000, .supplyReq = 0, .fuelReq = 0});
    gGameState.supplyCoverPct[1] = 99;
    gGameState.vehicleNeed[1] = 1000;
    SupplyCities(1, kCityNetMeasure, 0);
    EXPECT_EQ(gGameState.storeShortfall, 2 * 350);
    EXPECT_EQ(gCities.city[east].supplyStore, 100);
    EXPECT_EQ(gGameState.supplyCoverPct[1], 100);
    EXPECT_EQ(gGameState.railForVehicles, 1000); // 1000 x 100 / 100, below half the rail
    EXPECT_EQ(gGameState.usableRail, 9'999'999 - 1000);
    EXPECT_EQ(gGameState.railUsed, 0);
}

TEST_F(StoresWorld, PortsAndRailyardsLowerTheRequirementsNotBelowZero) {
    w.AddFactory(east, portElem, 3);
    w.AddFactory(west, railyard, 2);
    w.CityStores(east, {.supplyReq = 5000, .fuelReq = 2000});
    w.CityStores(west, {.supplyReq = 5000, .fuelReq = 150});
    UpdateCityStoresFromFactories(1);
    EXPECT_EQ(gCities.city[east].supplyReq, 2000);
    EXPECT_EQ(gCities.city[east].fuelReq, 0);
    EXPECT_EQ(gCities.city[west].supplyReq, 4800);
    EXPECT_EQ(gCities.city[west].fuelReq, 0);
}

TEST_F(StoresWorld, HqRequestsJoinTheRequirementsAndLeaveThemAtTheEnd) {
    const int hq = w.AddUnit({.name = "I", .nat = 1, .x = 68, .y = 71, .obType = corpsHq, .hq = kHqCorps});
    const int div = w.AddUnit({.name = "1st", .nat = 1, .x = 68, .y = 71, .obType = foot, .hhq = hq});
    for (int id : {hq, div}) {
        Unit_s& u = gUnits[id];
        u.sup = u.ammo = u.fuel = 0;
        u.sNeed = u.aNeed = u.fNeed = 0;
    }
    gUnits[div].sNeed = 20000; // 22000 lb at 110 percent: 11 tons, plus 1
    gUnits[div].fNeed = 2000;  // 2200 lb: 2 tons, plus 1
    w.CityStores(east, {.supply = 6, .fuel = 300, .supplyReq = 0, .fuelReq = 0});
    RequestUnitSupplies(1);
    EXPECT_EQ(gUnits[hq].supplyDumpCity, east); // the nearest that can serve it
    EXPECT_EQ(gUnits[hq].hqSupply, 12);
    EXPECT_EQ(gUnits[hq].hqFuel, 3);
    EXPECT_EQ(gCities.city[east].supplyReq, 12);
    EXPECT_EQ(gCities.city[east].requests, 1);
    ReportCityShortages(1);
    EXPECT_EQ(gCities.city[east].supplyPct, 50);
    EXPECT_EQ(gCities.city[east].fuelPct, 100);
    EXPECT_EQ(gCities.city[east].supplyReq, 0);
    EXPECT_EQ(gCities.city[east].fuelReq, 0);
    EXPECT_EQ(gUnits[hq].hqSupply, 0);
}

TEST_F(StoresWorld, ACutOffCityNearTheEnemyLosesPopulation) {
    const int town = City("Town", {64, 66}, 1);
    w.AddFactory(town, manpower, 5);
    gCities.city[town].linkedToMain = 0;
    gSupplyGrid[64 * 140 + 66] = 0;
    gRailGrid[64 * 140 + 66] = 0;
    // No enemy within 4 hexes: nothing.
    PressureUnlinkedPopulation(town);
    EXPECT_EQ(gCities.city[town].damage[0], 0);
    const int enemy = Soviet({66, 66});
    gUnits[enemy].inSupply = 1;
    // The draws are made under 100 damage too; they cannot cost men there.
    EngSeedRandom(7);
    PressureUnlinkedPopulation(town);
    EXPECT_EQ(gCities.city[town].damage[0], 25);
    EXPECT_NE(EngRandomState(), 7u);
    EXPECT_EQ(gCities.city[town].fNum[0], 5);
    // The type-2 pass with flag 0 presses every unlinked location once.
    SupplyCities(1, kStoreResources, 0);
    EXPECT_EQ(gCities.city[town].damage[0], 50);
    SupplyCities(1, kStoreResources, 1);
    EXPECT_EQ(gCities.city[town].damage[0], 50);
}

TEST_F(StoresWorld, TheWholeStepLeavesFillPercentsAndRailForTheHqs) {
    w.CityStores(source, {.supply = 5000, .fuel = 5000, .supplyReq = 0, .fuelReq = 0});
    w.CityStores(east, {.supply = 0, .fuel = 0, .supplyReq = 1000, .fuelReq = 100});
    gGameState.vehicleNeed[1] = 500;
    RunSupplyCitiesStep(1);
    EXPECT_EQ(gCities.city[east].supplyPct, 100);
    EXPECT_EQ(gCities.city[east].supplyStore, 1000);
    EXPECT_EQ(gGameState.supplyCoverPct[1], 100);
    // The rail used by the transfers is taken off the capacity; a fiftieth
    // of the rest is for the vehicles.
    const int32_t rail = 9'999'999 - 1100;
    EXPECT_EQ(gGameState.railCapacity, rail);
    EXPECT_EQ(gGameState.railForVehicles, rail / 50);
    EXPECT_EQ(gGameState.usableRail, rail - rail / 50);
}

// Stock held away from the rail goes to the location on the rail net that lacks the
// most of it, not to the one with the larger requirement; a source keeps its
// requirement and gives only when it holds more than one and a half times it.
TEST_F(StoresWorld, StockAwayFromTheRailGoesToTheLocationThatLacksTheMost) {
    gCities.city[east].pop = 10;
    gCities.city[west].pop = 10;
    // The first in id order is large and nearly full.
    ASSERT_LT(east, west);
    w.CityStores(east, {.supply = 4000, .supplyReq = 5000});
    w.CityStores(west, {.supply = 0, .supplyReq = 2000});
    const int depot = City("Depot", {62, 76}, 1); // no rail reaches it
    ASSERT_NE(depot, 0);
    w.CityStores(depot, {.supply = 3000, .supplyReq = 1000});
    MoveSupplyToMap(1);
    EXPECT_EQ(gCities.city[west].supplyStore, 2000);
    EXPECT_EQ(gCities.city[east].supplyStore, 4000);
    EXPECT_EQ(gCities.city[depot].supplyStore, 1000);
    // At 1.5 times its requirement a source keeps its stock.
    w.CityStores(depot, {.supply = 1500, .supplyReq = 1000});
    MoveSupplyToMap(1);
    EXPECT_EQ(gCities.city[depot].supplyStore, 1500);
    EXPECT_EQ(gCities.city[west].supplyStore, 2000);
}

} // namespace
