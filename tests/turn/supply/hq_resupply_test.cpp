// Supply demand and the HQ draws: the "Units want ..." lines of a small
// front, the cuts of a draw by distance, path, hex, weather and vehicle pool,
// the spare vehicles of phase 2, and what an HQ draws from its railhead's
// location.
#include "turn/supply/hq_resupply.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/utf.h"
#include "state/messages/event_messages.h"
#include "ground/move/sea_zones.h"
#include "state/queries/hex_queries.h"
#include "state/queries/weather_zone.h"
#include "state/settings/game_options.h"
#include "tests/turn/supply/supply_world.h"
#include "turn/supply/network_traces.h"
#include "turn/supply/supply_amounts.h"

namespace {

class HqSupplyWorld : public SupplyWorld {
  public:
    int hq = 0, nearDiv = 0, farDiv = 0, vehicle = 0, artillery = 0;
    Hex kHq{66, 70};

    void SetUp() override {
        SupplyWorld::SetUp();
        vehicle = w.AddElemTypeAt(3004, {.name = "Vehicle", .type = kElemCodeVehicle, .weapons = {}});
        artillery =
            w.AddObType({.suffix = "Artillery Regiment", .type = 7, .obClass = 3, .toe = {{squad, 5}}});
        w.RailMasksByOwner();
        w.CityStores(source, {.supply = 1000, .fuel = 300, .supplyReq = 200, .fuelReq = 0});
        hq = w.AddUnit({.name = "I", .nat = 1, .x = kHq.x, .y = kHq.y, .obType = corpsHq, .hq = kHqCorps});
        nearDiv = w.AddUnit({.name = "1st", .nat = 1, .x = 67, .y = 70, .obType = foot, .hhq = hq});
        farDiv = w.AddUnit({.name = "2nd", .nat = 1, .x = 66, .y = 64, .obType = foot, .hhq = hq});
        gGameState.options.words[1][kOptLogisticsLevel] = 100;
        BuildSupplyGrids();
        CheckCityLinkToSupplyGrid(1);
        ClearEventMessages(true);
    }
    void Stocks(int unit, int sup, int sNeed, int ammo, int aNeed, int fuel, int fNeed) {
        Unit_s& u = gUnits[unit];
        u.sup = sup, u.sNeed = sNeed, u.ammo = ammo, u.aNeed = aNeed, u.fuel = fuel, u.fNeed = fNeed;
    }
    std::vector<std::string> Messages(int category) const {
        int idx[64] = {};
        const int n = ListEventMessages(category, idx);
        std::vector<std::string> out;
        for (int i = 0; i < n && i < 64; ++i)
            out.push_back(EngUtf16ToUtf8(gEventMsgs[idx[i]].text));
        return out;
    }
};

TEST_F(HqSupplyWorld, UnitsWantLinesCarryTheComputedTons) {
    Stocks(hq, 0, 0, 0, 0, 0, 0);
    // Near: 8000 lb of supplies and 5000 of ammunition make 7 tons; 2500 lb
    // of fuel 2 tons.
    Stocks(nearDiv, 2000, 10000, 1000, 6000, 500, 3000);
    // Far (6 hexes): 4000 lb cut to 50 percent at Logistics Level 100: 1 ton.
    Stocks(farDiv, 0, 4000, 0, 0, 0, 0);
    SetHqDump(hq, kDeliverSupplies, 3);
    SetHqDump(hq, kDeliverFuel, 1);
    gGameState.usableRail = 3;
    EXPECT_EQ(ComputeSupplyDemand(1), 50); // 3 tons of rail against a want of 6
    const auto lines = Messages(kEventCatSupplyUsage);
    ASSERT_EQ(lines.size(), 2u);
    // 7 + 1 = 8 tons less the 3 in the dump; fuel 2 less 1.
    EXPECT_EQ(lines[0], "Units want 5 tons of SUPPLIES, 800 tons are available (16000%)");
    EXPECT_EQ(lines[1], "Units want 1 tons of FUEL, 300 tons are available (30000%)");
    // Only the near unit's want is the HQ's to supply.
    EXPECT_EQ(gUnits[hq].hqSupply, 7);
    EXPECT_EQ(gUnits[hq].hqFuel, 2);
    EXPECT_EQ(gGameState.supplyWantTotal, 6);
    EXPECT_EQ(gUnitAux[0].sideTotals[0], 16000);
    // Hauling from the railhead asks for vehicles and their fuel.
    EXPECT_GT(gGameState.vehicleNeed[1], 0);
    EXPECT_GT(gGameState.vehicleFuelNeed[1], 0);
    // The demand step sets every unit of the side out of supply first.
    EXPECT_EQ(gUnits[nearDiv].inSupply, 0);
}

TEST_F(HqSupplyWorld, PathAndRangeCutsHalveTheDrawAndBuildUpEasesThem) {
    struct Case {
        int range, mp;
        bool buildUp;
        int tons;
    };
    const Case cases[] = {
        {5, 10, false, 100}, // within both limits
        {20, 0, false, 50},  // 10 x 100 / 20
        {0, 50, false, 50},  // 25 x 100 / 50
        {20, 0, true, 75},   // CeilDiv(50, 2) + 50
        {0, 50, true, 75},
        {40, 100, false, 7}, // 25 % then 25 %: CeilDiv(25 x 100, 100) = 25, then CeilDiv(25 x 25, 100)
    };
    for (const Case& c : cases) {
        gUnits[hq].buildUp = c.buildUp ? 1 : 0;
        const int t = ScaleByPathMp(hq, c.mp, ScaleByPathRange(hq, c.range, 100));
        EXPECT_EQ(t, c.tons) << c.range << " hexes, " << c.mp << " MP";
    }
    gUnits[hq].buildUp = 0;
    gUnitAux[hq] = UnitAux_s{};
    ScaleByPathRange(hq, 20, 100);
    ScaleByPathRange(hq, 40, 100);
    ScaleByPathRange(hq, 5, 100);
    EXPECT_EQ(gUnitAux[hq].pathRangePct[0], 25); // the lowest cut is kept
}

TEST_F(HqSupplyWorld, HexEfficiencyCutsOnlyTheAxisDraw) {
    w.Date(1942, 1, 8);
    gUnitAux[hq] = UnitAux_s{};
    EXPECT_EQ(ScaleByHexEfficiency(hq, 120, 69, 100), 50); // 5 + 0 - 120 + 65 + 100
    EXPECT_EQ(ScaleByHexEfficiency(hq, 150, 69, 100), 33);
    EXPECT_EQ(gUnitAux[hq].railPct[0], 33);
    gUnits[hq].buildUp = 1;
    EXPECT_EQ(ScaleByHexEfficiency(hq, 120, 69, 100), 75);
    gGameState.playerSide = 2;
    EXPECT_EQ(ScaleByHexEfficiency(hq, 150, 69, 100), 100);
}

TEST_F(HqSupplyWorld, VehiclePoolShortageCutsWithTheShortHaulBonus) {
    GameState_s& gs = gGameState;
    gs.poolVehicles = 800;
    gs.vehicleNeed[1] = 1000;
    gs.vehicleFuel[1] = 0;
    gs.vehicleFuelNeed[1] = 0;
    EXPECT_EQ(ScaleDeliveryForVehiclePool(hq, 2, 5, 100, hq, kDeliverSupplies), 100); // 800 x 125 / 1000
    EXPECT_EQ(gUnitAux[hq].poolPct[0], 100);
    EXPECT_EQ(ScaleDeliveryForVehiclePool(hq, 4, 20, 100, hq, kDeliverSupplies), 80);
    EXPECT_EQ(gUnitAux[hq].poolPct[0], 80);
    // Fuel: 20 x 100 / 1000 + 1 = 3, cut to 80 percent: 2; the 5 MP haul 1.
    EXPECT_EQ(gs.vehicleFuelNeed[1], 3);
    EXPECT_EQ(gs.vehicleFuel[1], -3);
    // Mud triples the fuel.
    w.Weather(GetWeatherZone(kHq.x, kHq.y), kWeatherMud);
    gs.poolVehicles = 2000;
    EXPECT_EQ(ScaleDeliveryForVehiclePool(hq, 4, 20, 100, hq, kDeliverFuel), 100);
    EXPECT_EQ(gs.vehicleFuelNeed[1], 3 + 9);
}

TEST_F(HqSupplyWorld, PhaseTwoSpareVehiclesRaiseTheNeeds) {
    GameState_s& gs = gGameState;
    gs.supplyPhase = 1;
    gs.poolVehicles = 1200;
    gs.vehicleNeed[1] = 1000;
    Stocks(nearDiv, 0, 10000, 0, 5000, 0, 1000);
    gUnits[nearDiv].inSupply = 5;
    gUnits[farDiv].inSupply = 12; // beyond the states that ask for more
    gUnits[farDiv].sNeed = 10000;
    SupplyAllHqUnits(1);
    EXPECT_EQ(gUnitAux[0].poolPct[1], 16); // 200 x 100 / 1200
    EXPECT_EQ(gs.vehicleNeed[1], 1160);
    EXPECT_EQ(gUnits[nearDiv].sNeed, 11600);
    EXPECT_EQ(gUnits[nearDiv].aNeed, 5800);
    EXPECT_EQ(gUnits[nearDiv].fNeed, 1160);
    EXPECT_EQ(gUnits[farDiv].sNeed, 10000);
}

// The HQ one hex off the rail, served by the source location.
class HqDrawWorld : public HqSupplyWorld {
  public:
    void SetUp() override {
        kHq = {66, 71};
        HqSupplyWorld::SetUp();
        Stocks(hq, 0, 0, 0, 0, 0, 0);
        gUnits[hq].supplyDumpCity = source;
        gUnits[hq].hqSupply = 50;
        gCities.city[source].supplyPct = 100;
        GameState_s& gs = gGameState;
        gs.supplyPhase = 0;
        gs.supplyCoverPct[1] = 100;
        gs.railCapacity = 9'999'999;
        gs.poolVehicles = 100000;
        gs.vehicleNeed[1] = 0;
    }
};

TEST_F(HqDrawWorld, AnHqDrawsItsWantFromTheRailheadsLocation) {
    ASSERT_TRUE(ResupplyUnitFromSource(hq, kDeliverSupplies, hq));
    EXPECT_EQ(HqDump(hq, kDeliverSupplies), 50);
    EXPECT_EQ(gCities.city[source].supplyStore, 950);
    EXPECT_EQ(gUnitAux[hq].received[0][0], 50);
    EXPECT_EQ(gUnitAux[hq].source[0][0], source);
    EXPECT_EQ(gUnitAux[0].hqDrawn, 50);
    EXPECT_EQ(gGameState.railCapacity, 9'999'999 - 50);
    EXPECT_EQ(gUnitAux[hq].hqStore[0][0], 100);
    // A half-filled location gives half the want (rounded up).
    gUnits[hq].hqSupply = 50 + 9;
    gCities.city[source].supplyPct = 50;
    ResupplyUnitFromSource(hq, kDeliverSupplies, hq);
    EXPECT_EQ(HqDump(hq, kDeliverSupplies), 55);
}

TEST_F(HqDrawWorld, NothingFromARailheadBeyondTwentyFiveHexesOfRail) {
    gRailGrid[66 * 140 + 71] = 26000;
    ResupplyUnitFromSource(hq, kDeliverSupplies, hq);
    EXPECT_EQ(HqDump(hq, kDeliverSupplies), 0);
    EXPECT_EQ(gCities.city[source].supplyStore, 1000);
}

TEST_F(HqDrawWorld, CoverAndRailCapacityBoundTheDraw) {
    gGameState.supplyCoverPct[1] = 40;
    ResupplyUnitFromSource(hq, kDeliverSupplies, hq);
    EXPECT_EQ(HqDump(hq, kDeliverSupplies), 20);
    gUnits[hq].hqSupply = 70;
    gGameState.supplyCoverPct[1] = 100;
    gGameState.railCapacity = 7;
    ResupplyUnitFromSource(hq, kDeliverSupplies, hq);
    EXPECT_EQ(HqDump(hq, kDeliverSupplies), 27);
    EXPECT_EQ(gGameState.railCapacity, 0);
}

TEST_F(HqDrawWorld, TheHqKeepsItsOwnShareAndPassesItsSupportUnitsTheirs) {
    Stocks(hq, 0, 4000, 0, 0, 0, 0);
    const int support = w.AddUnit({.name = "Arty", .nat = 1, .x = 0, .y = 0, .obType = artillery, .hhq = hq});
    Stocks(support, 0, 2000, 0, 2000, 0, 0);
    ASSERT_TRUE(IsUnitOnMap(support));
    gUnits[hq].hqSupply = 10;
    ResupplyUnitFromSource(hq, kDeliverSupplies, hq);
    // The HQ's 4000 lb and its support unit's 2000 of supplies and 2000 of
    // ammunition: 4 tons out of the 10 in the dump.
    EXPECT_EQ(gUnitAux[hq].hqSupplyPct[0], 4);
    EXPECT_EQ(HqDump(hq, kDeliverSupplies), 6);
    EXPECT_EQ(gUnits[hq].hqSupply, 6);
    EXPECT_EQ(gUnits[hq].sup, 4000);
    EXPECT_EQ(gUnits[hq].ammo, 0);
    EXPECT_EQ(gUnits[support].sup, 2000);
    EXPECT_EQ(gUnits[support].ammo, 2000);
}

} // namespace

namespace {

// A division cut off on a beach draws from the linked ports of its sea zone;
// the fourth sweep takes every port whatever the draws.
TEST_F(HqSupplyWorld, ABeachheadDrawsFromThePortsOfItsSeaZone) {
    // The Baltic coast: the play area grows north.
    w.PlayArea(60, 45, 80, 80);
    w.ControlRect(60, 45, 70, 59, 1);
    w.Terrain(63, 50, kTerrainWater);
    const int beach = w.AddUnit({.name = "3rd", .nat = 1, .x = 64, .y = 50, .obType = foot, .hhq = hq});
    Stocks(beach, 0, 20000, 0, 0, 0, 0);
    const int port = Port("Harbour", {64, 48}, 1, 100);
    ASSERT_GE(GetAdjacentSeaZone(64, 50), 0);
    ASSERT_EQ(GetSeaZone(64, 48), GetAdjacentSeaZone(64, 50));
    w.CityLinked(port, true);
    w.CityStores(port, {.supply = 1000, .supplyReq = 0});
    ASSERT_TRUE(DrawBeachheadSupply(beach, kDeliverSupplies));
    // 80 percent of 10 tons, or 64 percent when the admin check fails.
    const int got = HqDump(kPseudoHq, kDeliverSupplies);
    EXPECT_TRUE(got == 8 || got == 7) << got;
    EXPECT_EQ(gCities.city[port].supplyStore, 1000 - got);
    EXPECT_EQ(gUnitAux[kPseudoHq].source[0][0], port + 10000);
    EXPECT_EQ(gUnits[kPseudoHq].inSupply, 151);
    // An empty port gives nothing.
    w.CityStores(port, {.supply = 0});
    EXPECT_FALSE(DrawBeachheadSupply(beach, kDeliverSupplies));
}

} // namespace
