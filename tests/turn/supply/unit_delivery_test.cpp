// The unit deliveries: near units empty their HQ's dump, far units draw in
// phase 2 through the pseudo HQ, the vehicle cut, the return of what a unit
// holds above twice its need, the charge of ammunition to armaments, and the
// pounds-and-tons arithmetic.
#include "turn/supply/unit_delivery.h"

#include <gtest/gtest.h>

#include "ground/move/path_search.h"
#include "state/queries/crossings.h"
#include "state/queries/hex_queries.h"
#include "state/settings/game_options.h"
#include "tests/turn/supply/supply_world.h"
#include "turn/supply/hq_resupply.h"
#include "turn/supply/network_traces.h"
#include "turn/supply/scratch_unit.h"
#include "turn/supply/supply_amounts.h"

namespace {

TEST(SupplyArithmetic, PoundsTonsAndShares) {
    struct Case {
        int64_t lb;
        int up, down, away;
    };
    const Case cases[] = {{0, 0, 0, 0},    {-5, 0, 0, -1},  {1, 1, 0, 1},      {1999, 1, 0, 1},
                          {2000, 1, 1, 1}, {2001, 2, 1, 2}, {-4001, 0, 0, -3}, {40000, 20, 20, 20}};
    for (const Case& c : cases) {
        EXPECT_EQ(LbsToTons(c.lb), c.up) << c.lb;
        EXPECT_EQ(LbsToTonsFloor(c.lb), c.down) << c.lb;
        EXPECT_EQ(LbsToTonsSigned(c.lb), c.away) << c.lb;
    }
    int64_t a = 0, b = 0;
    SplitTonsBetween(5, 20000, 4000, &a, &b);
    EXPECT_EQ(b, 1666); // 10000 x 4000 / 24000, truncated
    EXPECT_EQ(a + b, 10000);
    SplitTonsBetween(3, 0, 0, &a, &b);
    EXPECT_EQ(a, 3000);
    EXPECT_EQ(b, 3000);
}

class DeliveryWorld : public SupplyWorld {
  public:
    int hq = 0, nearDiv = 0, farDiv = 0, artillery = 0, armaments = 0;
    void SetUp() override {
        SupplyWorld::SetUp();
        armaments =
            w.AddElemTypeAt(3006, {.name = "Armaments", .type = kElemCodeArtilleryFactory, .weapons = {}});
        artillery =
            w.AddObType({.suffix = "Artillery Regiment", .type = 7, .obClass = 3, .toe = {{squad, 5}}});
        w.RailMasksByOwner();
        w.CityStores(source, {.supply = 5000, .fuel = 5000, .supplyReq = 0, .fuelReq = 0});
        hq = w.AddUnit({.name = "I", .nat = 1, .x = 66, .y = 70, .obType = corpsHq, .hq = kHqCorps});
        nearDiv = w.AddUnit({.name = "1st", .nat = 1, .x = 67, .y = 70, .obType = foot, .hhq = hq});
        farDiv = w.AddUnit({.name = "2nd", .nat = 1, .x = 66, .y = 64, .obType = foot, .hhq = hq});
        gGameState.options.words[1][kOptLogisticsLevel] = 100;
        BuildSupplyGrids();
        CheckCityLinkToSupplyGrid(1);
        for (int id : {hq, nearDiv, farDiv})
            Stocks(id, 0, 0, 0, 0, 0, 0);
        gUnits[hq].supplyDumpCity = source;
        gUnits[hq].inSupply = 1;
        gCities.city[source].supplyPct = gCities.city[source].fuelPct = 100;
        GameState_s& gs = gGameState;
        gs.supplyCoverPct[1] = 100;
        gs.railCapacity = 9'999'999;
        gs.poolVehicles = 100000;
        gs.vehicleNeed[1] = 0;
        gs.supplyPhase = 0;
    }
    void Stocks(int unit, int sup, int sNeed, int ammo, int aNeed, int fuel, int fNeed) {
        Unit_s& u = gUnits[unit];
        u.sup = sup, u.sNeed = sNeed, u.ammo = ammo, u.aNeed = aNeed, u.fuel = fuel, u.fNeed = fNeed;
    }
};

TEST_F(DeliveryWorld, ANearUnitEmptiesASmallDumpAndAFarUnitWaits) {
    // Wants of 20000 lb of supplies and 4000 of ammunition: 12 tons against
    // a dump of 5.
    Stocks(nearDiv, 0, 20000, 0, 4000, 0, 0);
    Stocks(farDiv, 0, 20000, 0, 0, 0, 0);
    SetHqDump(hq, kDeliverSupplies, 5);
    gUnitAux[hq].hqStore[0][0] = 100;
    DeliverSuppliesToUnits(1, kDeliverSupplies);
    EXPECT_EQ(HqDump(hq, kDeliverSupplies), 0);
    EXPECT_EQ(gUnits[nearDiv].sup, 10000 - 1666);
    EXPECT_EQ(gUnits[nearDiv].ammo, 1666);
    EXPECT_EQ(gUnitAux[nearDiv].received[0][0], 5);
    EXPECT_EQ(gUnitAux[nearDiv].unitSource[0][0], hq);
    EXPECT_EQ(gUnitAux[hq].hqSupplyPct[0], 5);
    EXPECT_EQ(gGameState.ammoDelivered, 1666);
    // Six hexes from its HQ: nothing in phase 1; its state comes from the grid.
    EXPECT_EQ(gUnits[farDiv].sup, 0);
    const int32_t g = SupplyGridAt(66, 64);
    ASSERT_TRUE(g >= 1 && g <= 100999);
    EXPECT_EQ(gUnits[farDiv].inSupply, g / 1000 + 1);
}

TEST_F(DeliveryWorld, AFarUnitDrawsStraightFromTheNetworkInPhaseTwo) {
    Stocks(farDiv, 0, 20000, 0, 0, 0, 0);
    gGameState.supplyPhase = 1;
    DeliverSuppliesToUnits(1, kDeliverSupplies);
    // Half its want at Logistics Level 100 (the far cut): 5 tons, less the
    // cuts of the haul; something arrives, from the source location.
    EXPECT_GT(gUnits[farDiv].sup, 0);
    EXPECT_LE(gUnits[farDiv].sup, 10000);
    EXPECT_EQ(gUnitAux[farDiv].source[1][0], source);
    EXPECT_EQ(gCities.city[source].supplyStore, 5000 - gUnitAux[farDiv].received[1][0]);
    EXPECT_EQ(gUnits[farDiv].sup, gUnitAux[farDiv].received[1][0] * 2000);
    // A unit that got supplies in phase 1 is passed over in phase 2.
    gUnitAux[nearDiv].received[0][0] = 1;
    Stocks(nearDiv, 0, 20000, 0, 0, 0, 0);
    SetHqDump(hq, kDeliverSupplies, 50);
    gUnitAux[hq].hqStore[1][0] = 100;
    DeliverSuppliesToUnits(1, kDeliverSupplies);
    EXPECT_EQ(gUnits[nearDiv].sup, 0);
}

TEST_F(DeliveryWorld, PhaseTwoNearUnitsGetHalfTheirWantAtLevelOneHundred) {
    Stocks(nearDiv, 0, 20000, 0, 0, 0, 0);
    SetHqDump(hq, kDeliverSupplies, 50);
    gUnitAux[hq].hqStore[1][0] = 100;
    gGameState.supplyPhase = 1;
    DeliverSuppliesToUnits(1, kDeliverSupplies);
    EXPECT_EQ(gUnits[nearDiv].sup, 10000);
    gGameState.options.words[1][kOptLogisticsLevel] = 150;
    gUnitAux[nearDiv] = UnitAux_s{};
    Stocks(nearDiv, 0, 20000, 0, 0, 0, 0);
    DeliverSuppliesToUnits(1, kDeliverSupplies);
    EXPECT_EQ(gUnits[nearDiv].sup, 20000);
}

TEST_F(DeliveryWorld, VehicleShortageCutsTheDelivery) {
    gUnits[nearDiv].truck = 10;
    gUnits[nearDiv].vNeed = 40;
    EXPECT_EQ(ScaleDeliveryForVehicles(nearDiv, hq, 1, 1, 1000), 620); // 50 + 10 x 50 / 40
    EXPECT_EQ(gUnitAux[nearDiv].vehiclesPct, 62);
    // Not from a pseudo HQ, nor while building up.
    EXPECT_EQ(ScaleDeliveryForVehicles(nearDiv, kPseudoHq, 1, 1, 1000), 1000);
    gUnits[nearDiv].buildUp = 1;
    EXPECT_EQ(ScaleDeliveryForVehicles(nearDiv, hq, 1, 1, 1000), 1000);
    gUnits[nearDiv].buildUp = 0;
    // A static unit is cut only far from its source.
    gGameState.unitStatus[nearDiv] = kUnitStatusStatic;
    EXPECT_EQ(ScaleDeliveryForVehicles(nearDiv, hq, 3, 20, 1000), 1000);
    EXPECT_EQ(ScaleDeliveryForVehicles(nearDiv, hq, 4, 10, 1000), 620);
}

TEST_F(DeliveryWorld, ExcessAboveTwiceTheNeedGoesBackToTheLocation) {
    Stocks(nearDiv, 30000, 10000, 0, 0, 0, 0);
    ReturnExcessSupplies(nearDiv, kDeliverSupplies, source);
    EXPECT_EQ(gUnits[nearDiv].sup, 20000);
    EXPECT_EQ(gCities.city[source].supplyStore, 5005);
    // An Air Base keeps only its need.
    const int airBase =
        w.AddUnit({.name = "Base", .nat = 1, .x = 65, .y = 70, .obType = corpsHq, .hq = kHqAirBase});
    Stocks(airBase, 30000, 10000, 0, 0, 7000, 1000);
    ReturnExcessSupplies(airBase, kDeliverSupplies, source);
    EXPECT_EQ(gUnits[airBase].sup, 10000);
    EXPECT_EQ(gCities.city[source].supplyStore, 5015);
    ReturnExcessSupplies(airBase, kDeliverFuel, source);
    EXPECT_EQ(gUnits[airBase].fuel, 1000);
    EXPECT_EQ(gCities.city[source].fuelStore, 5003);
    // Not while building up, and not below a whole ton.
    Stocks(nearDiv, 30000, 10000, 0, 0, 0, 0);
    gUnits[nearDiv].buildUp = 1;
    ReturnExcessSupplies(nearDiv, kDeliverSupplies, source);
    EXPECT_EQ(gUnits[nearDiv].sup, 30000);
    gUnits[nearDiv].buildUp = 0;
    Stocks(nearDiv, 21999, 10000, 0, 0, 0, 0);
    ReturnExcessSupplies(nearDiv, kDeliverSupplies, source);
    EXPECT_EQ(gUnits[nearDiv].sup, 21999);
}

TEST_F(DeliveryWorld, AmmunitionIsChargedToArmamentsWithTheRemainderCarried) {
    w.ElemPool(1, armaments, 100);
    GameState_s& gs = gGameState;
    gs.ammoChargeRemainder = 1500;
    gs.armamentsCharged = 0;
    gs.ammoCharged = 0;
    ChargeSupplyTransport(nearDiv, 4000, false);
    EXPECT_EQ(gs.armamentsCharged, 2);
    EXPECT_EQ(gs.ammoChargeRemainder, 1500);
    EXPECT_EQ(gs.ammoCharged, 4000);
    // The pool pays 2, 1 or 0 tons as the two admin checks halve it.
    EXPECT_GE(gElemPool[1][armaments], 98);
    EXPECT_LE(gElemPool[1][armaments], 100);
    // An empty pool cannot pay; the unit's ammunition is not its concern.
    w.ElemPool(1, armaments, 0);
    EXPECT_FALSE(ChargeArmamentsPool(nearDiv, 3, true));
    EXPECT_TRUE(ChargeArmamentsPool(nearDiv, 0, true));
}

TEST_F(DeliveryWorld, LocationHeldUnitsDrawFromTheirLocation) {
    const int held = w.AddUnit(
        {.name = "Flak", .nat = 1, .x = 0, .y = 0, .obType = artillery, .hhq = source + kUnitRefLocation});
    ASSERT_TRUE(IsUnitOnMap(held));
    Stocks(held, 0, 6000, 0, 0, 1000, 5000);
    AllotCitySupplies(1);
    EXPECT_EQ(gUnits[held].sup, 6000);
    EXPECT_EQ(gUnits[held].fuel, 5000);
    EXPECT_EQ(gCities.city[source].supplyStore, 4997);
    EXPECT_EQ(gCities.city[source].fuelStore, 4998);
    EXPECT_EQ(gUnitAux[held].source[0][0], source);
}

// The pseudo HQ drawing for a Mountain Infantry unit in Mountains takes the
// unit's movement class, and its path searches go on foot as the unit's own
// do; a search answered from memory gives what the search gave.
class PseudoHqPaths : public SupplyWorld {};

TEST_F(PseudoHqPaths, ThePseudoHqOfAMountainUnitSearchesOnFoot) {
    for (int x = 63; x <= 69; ++x)
        for (int y = 63; y <= 69; ++y)
            w.Terrain(x, y, kTerrainMountains);
    const int hq = w.AddUnit({.name = "HQ", .nat = 1, .x = 66, .y = 70, .obType = corpsHq, .hq = kHqCorps});
    const int m = Unit({66, 65}, mountain, 1, hq);
    const int onFoot = ScratchPathMp(m, 66, 70, 100);
    ScratchProfile_s p;
    p.side = 1;
    p.nat = 1;
    p.hq = kHqCorps;
    p.morale = 99;
    p.motorized = 1;
    p.x = 66;
    p.y = 65;
    SetScratchUnitProfile(p);
    const int byRoad = FindUnitPath(kScratchUnit, 100, 66, 70, 66, 65, nullptr, kPathCostMode);
    ASSERT_NE(onFoot, byRoad < 0 || byRoad > 100 ? 101 : byRoad); // the class tells
    SetUpPseudoHq(m);
    EXPECT_EQ(gUnits[kPseudoHq].motorized, 0);
    EXPECT_EQ(ScratchPathMp(kPseudoHq, 66, 70, 100), onFoot);
    {
        const ScratchPathScope_s paths;
        EXPECT_EQ(ScratchPathMp(m, 66, 70, 100), onFoot);
        EXPECT_EQ(ScratchPathMp(m, 66, 70, 100), onFoot); // from memory
        EXPECT_EQ(ScratchPathMp(kPseudoHq, 66, 70, 100), onFoot);
    }
}

} // namespace
