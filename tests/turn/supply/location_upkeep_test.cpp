// Owner snapshot, factory repair, port and rail values, shipping, vehicle
// pools and the dump losses of a displaced HQ; sea control from ports.
#include "turn/supply/location_upkeep.h"

#include <gtest/gtest.h>

#include "ground/control/naval_control.h"
#include "state/records/table_access.h"
#include "state/settings/game_options.h"
#include "tests/turn/supply/supply_world.h"

namespace {

class UpkeepWorld : public SupplyWorld {
  public:
    int heavy = 0, oil = 0, vehicle = 0, repair = 0, tanks = 0;
    void SetUp() override {
        SupplyWorld::SetUp();
        heavy =
            w.AddElemTypeAt(3002, {.name = "Heavy Industry", .type = kElemCodeHeavyIndustry, .weapons = {}});
        oil = w.AddElemTypeAt(3003, {.name = "Oil", .type = kElemCodeOil, .weapons = {}});
        vehicle = w.AddElemTypeAt(3004, {.name = "Vehicle", .type = kElemCodeVehicle, .weapons = {}});
        repair =
            w.AddElemTypeAt(3005, {.name = "Vehicle Repair", .type = kElemCodeVehicleRepair, .weapons = {}});
        tanks = w.AddElemType({.name = "Tank", .type = 13, .nat = 1, .men = 4, .weapons = {}});
    }
};

TEST_F(UpkeepWorld, PortRailAndFactoryValues) {
    const int port = City("Harbour", {64, 72}, 1);
    w.CityLinked(port, true);
    gCities.city[port].damage[w.AddFactory(port, portElem, 2)] = 25;
    EXPECT_EQ(SetRailPortValues(1), 0);
    EXPECT_EQ(gCities.city[port].portValue, 151); // 1 + 75 x 2
    gCities.city[port].damage[w.AddFactory(port, portElem, 2)] = 25;
    w.AddFactory(port, tanks, 3);
    gCities.city[port].damage[w.AddFactory(port, railyard, 4)] = 50;
    EXPECT_EQ(SetRailPortValues(1), 200);
    EXPECT_EQ(gCities.city[port].portValue, 302);
    EXPECT_EQ(gCities.city[port].railValue, 200);
    // Every slot but the railyard: the tanks 300 and the two ports 150 each.
    EXPECT_EQ(gCities.city[port].factoryValue, 600);
    // A Soviet-nation location held by side 1 adds no rail for it.
    const int captured = City("Captured", {65, 73}, 1);
    gCities.city[captured].nat = 12;
    w.CityLinked(captured, true);
    w.AddFactory(captured, railyard, 10);
    EXPECT_EQ(SetRailPortValues(1), 200);
    EXPECT_EQ(gCities.city[captured].railValue, 0);
    // An unlinked location on the map keeps its old rail value.
    w.CityLinked(port, false);
    gCities.city[port].railValue = 7;
    EXPECT_EQ(SetRailPortValues(1), 0);
    EXPECT_EQ(gCities.city[port].railValue, 7);
    // Transport Level and production usage scale the capacity.
    w.CityLinked(port, true);
    gGameState.options.words[kOptionBlockAxis][kOptTransportLevel] = 50;
    EXPECT_EQ(SetRailPortValues(1), 100);
    gGameState.productionUsage[0] = 40;
    EXPECT_EQ(SetRailPortValues(1), 40);
    // Ports sum beyond the 16-bit field: held at its limit.
    for (int i = 0; i < 14; ++i)
        w.AddFactory(port, portElem, 255);
    SetRailPortValues(1);
    EXPECT_EQ(gCities.city[port].portValue, 65535);
}

TEST_F(UpkeepWorld, SovietRailCountsFiveTimesHalvedBeforeJuly1941) {
    const int city = City("Moskva", {75, 72}, 2);
    w.CityLinked(city, true);
    w.AddFactory(city, railyard, 10); // 1000
    w.Date(1941, 7, 1);
    EXPECT_EQ(SetRailPortValues(2), 5000);
    w.Date(1941, 6, 29);
    EXPECT_EQ(SetRailPortValues(2), 2500);
    // Units loaded on rail spend it, never below 0.
    const int u = Unit({76, 72}, sovietFoot, 12);
    gUnits[u].loaded = 1;
    gUnits[u].truck = 0;
    const int left = SetRailPortValues(2);
    EXPECT_LT(left, 2500);
    EXPECT_GE(left, 0);
}

TEST_F(UpkeepWorld, ShippingGrowsTowardTenTimesThePortsWithinTheCaps) {
    // A Baltic port of value 301 (three slots of 100 and one): t = 300.
    const int port = w.AddCityAt(300, "Riga", 50, 45, 1, 1);
    w.CityPort(port, 301);
    w.Date(1942, 5, 1);
    int expected = 0;
    for (int turn = 0; turn < 12; ++turn) {
        AddSeaShipping(1);
        expected = expected < 3000 ? expected + 300 : 3000;
        EXPECT_EQ(gGameState.seaCapacity[1][1], expected) << turn;
    }
    EXPECT_EQ(gGameState.seaCapacity[1][1], 3000);
    // A bigger port total runs into the zone cap of 10000.
    w.CityPort(port, 5001);
    for (int turn = 0; turn < 5; ++turn)
        AddSeaShipping(1);
    EXPECT_EQ(gGameState.seaCapacity[1][1], 10000);
    // Soviet Black Sea: amphibious capacity grows by a quarter; caps by year.
    const int sevastopol = w.AddCityAt(301, "Sevastopol", 100, 119, 2, 12);
    w.CityPort(sevastopol, 4001);
    AddSeaShipping(2);
    EXPECT_EQ(gGameState.seaCapacity[2][2], 4000);
    EXPECT_EQ(gGameState.amphibCapacity[2][2], 1000);
    for (int turn = 0; turn < 3; ++turn)
        AddSeaShipping(2);
    EXPECT_EQ(gGameState.seaCapacity[2][2], 2920000 - 1500 * 1942); // 7000
    EXPECT_EQ(gGameState.amphibCapacity[2][2], (1965 - 1942) * 100);
    // A side-1 location of Soviet nationality adds nothing to side 1's total.
    gGameState.seaCapacity[2][1] = 0;
    gCities.city[sevastopol].player = 1;
    AddZoneShipping(2, 1);
    EXPECT_EQ(gGameState.seaCapacity[2][1], 0);
}

TEST_F(UpkeepWorld, RepairFactoriesByKind) {
    const int city = City("Works", {64, 72}, 1);
    w.CityLinked(city, true);
    struct Case {
        int kind, damage, after;
    } cases[] = {
        {oil, 10, 9},  {oil, 1, 0},    {heavy, 10, 8}, {heavy, 2, 0},
        {heavy, 1, 0}, {tanks, 10, 7}, {tanks, 3, 0},  {railyard, 50, 47},
    };
    int slot[8];
    for (int i = 0; i < 8; ++i) {
        slot[i] = w.AddFactory(city, cases[i].kind, 1);
        gCities.city[city].damage[slot[i]] = uint8_t(cases[i].damage);
    }
    RepairFactories(1);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(gCities.city[city].damage[slot[i]], cases[i].after) << i;
    // An unlinked location on the map that is no port is not repaired.
    w.CityLinked(city, false);
    RepairFactories(1);
    EXPECT_EQ(gCities.city[city].damage[slot[0]], 9);
    gCities.city[city].portValue = 1;
    RepairFactories(1);
    EXPECT_EQ(gCities.city[city].damage[slot[0]], 8);
}

TEST_F(UpkeepWorld, OwnerSnapshotClearsWater) {
    w.Terrain(66, 66, kTerrainWater);
    HexControlAt(66, 66).zoc = 2;
    HexControlAt(65, 66).owner = 2;
    ResetHexOwnership();
    EXPECT_EQ(HexControlAt(65, 66).startOwner, 2);
    EXPECT_EQ(HexControlAt(66, 66).owner, 0);
    EXPECT_EQ(HexControlAt(66, 66).startOwner, 0);
    EXPECT_EQ(HexControlAt(66, 66).zoc, 0);
    EXPECT_TRUE(IsHexCoastal(65, 66));
    EXPECT_FALSE(IsHexCoastal(62, 70));
}

TEST_F(UpkeepWorld, VehiclePools) {
    w.ElemPool(1, vehicle, 100);
    EXPECT_EQ(AddPoolVehicles(1, 0), 100);
    EXPECT_EQ(AddPoolVehicles(1, -150), 0);
    EXPECT_EQ(AddPoolVehicles(2, 30), 30);
    EXPECT_EQ(gElemPool[12][vehicle], 30);
    EXPECT_EQ(AddDamagedVehicles(1, 5, 0), 5);
    EXPECT_EQ(AddDamagedVehicles(1, 7, 3), 7);
    EXPECT_EQ(AddDamagedVehicles(1, 0, -1), 12);
    EXPECT_EQ(AddDamagedVehicles(1, -20, 1), 0);
    EXPECT_EQ(AddDamagedVehicles(2, 4, -1), 0); // the total changes nothing
}

TEST_F(UpkeepWorld, SeizedHqStores) {
    const int hq = w.AddUnit({.name = "HQ", .nat = 1, .x = 66, .y = 72, .obType = corpsHq, .hq = kHqCorps});
    gUnits[hq].sqd[1].num = 200;
    gUnits[hq].morale = 0;
    // Morale 0: both rolls fail: half the dump lost, a twentieth of it taken.
    EXPECT_EQ(SeizeHqStores(hq, 1), 5);
    EXPECT_EQ(gUnits[hq].sqd[1].num, 100);
    gUnits[hq].sqd[2].num = 300;
    EXPECT_EQ(SeizeHqStores(hq, 2), 10); // 150 / 15
    // Morale above every roll: a tenth lost, a hundred-and-twentieth taken.
    gUnits[hq].morale = 100;
    gUnits[hq].sqd[1].num = 2400;
    EXPECT_EQ(SeizeHqStores(hq, 1), 2);
    EXPECT_EQ(gUnits[hq].sqd[1].num, 2160);
    EXPECT_EQ(SeizeHqStores(hq, 3), 0);
    EXPECT_EQ(SeizeHqStores(0, 1), 0);
}

TEST_F(UpkeepWorld, SeaControlFromPorts) {
    for (int x = 64; x <= 68; ++x)
        for (int y = 62; y <= 66; ++y)
            w.Terrain(x, y, kTerrainWater);
    const int axisPort = City("West Quay", {63, 64}, 1);
    w.AddFactory(axisPort, portElem, 2); // range 2
    SetNavalHexControl(1);
    EXPECT_EQ(HexControlAt(64, 64).owner, 1);
    EXPECT_EQ(HexControlAt(65, 64).owner, 1);
    EXPECT_EQ(HexControlAt(68, 64).owner, 0); // beyond the range
    // A damaged port reaches less: 2 x 40 / 100 = 0.
    gCities.city[axisPort].damage[0] = 60;
    SetNavalHexControl(1);
    EXPECT_EQ(HexControlAt(64, 64).owner, 0);
    gCities.city[axisPort].damage[0] = 0;
    // Where the other side's ports reach too, nobody holds the sea.
    w.Control(69, 64, 2);
    const int sovietPort = City("East Quay", {69, 64}, 2);
    w.AddFactory(sovietPort, portElem, 4);
    SetNavalHexControl(1);
    EXPECT_EQ(HexControlAt(64, 64).owner, 1);
    EXPECT_EQ(HexControlAt(65, 64).owner, 0); // within 2 of one port and 4 of the other
    SetNavalHexControl(2);
    EXPECT_EQ(HexControlAt(68, 64).owner, 2);
    EXPECT_EQ(HexControlAt(65, 64).owner, 0);
    // A port of an ally outside the main nations gives no control.
    gCities.city[axisPort].nat = 7;
    SetNavalHexControl(1);
    EXPECT_EQ(HexControlAt(64, 64).owner, 0);
}

} // namespace
