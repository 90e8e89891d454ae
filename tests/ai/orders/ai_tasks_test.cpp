// Factory evacuation, air supply and automatic reconnaissance of the
// computer opponent.
#include "ai/orders/ai_tasks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "ai/values/force_values.h"
#include "ai/values/enemy_distance.h"
#include "ai/orders/position_queries.h"
#include "engine/core/random.h"
#include "ai/values/work_grids.h"
#include "state/queries/hex_access.h"
#include "state/queries/shared_grids.h"
#include "state/records/game_codes.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "tools/fixture_builder.h"

namespace {

// Tests how the computer opponent moves Soviet factories away from the front, marks transport air
// groups for night flying, and runs air supply and reconnaissance. Each fixture rebuilds the
// global game tables through its world builder, and the tests then call the task functions
// directly and read the results back from those same globals. The evacuation tests begin with a
// threatened city, a rear city that can receive factories, and one unit per side whose attack
// values set the force ratio. Because state is global, a test that loops over cases calls SetUp
// again before each one.
class Evacuation : public ::testing::Test {
  public:
    FixtureWorld_c w;
    // div is a formation type and plane an aircraft id; the rest are element types used as factory
    // products. Factory slots hold an aircraft product as the negative of its id, hence -plane in
    // the tests.
    int div = 0, heavy = 0, manpower = 0, oil = 0, fuel = 0, resource = 0, railyard = 0, port = 0, synth = 0,
        artillery = 0, plane = 0;
    int city = 0, east = 0, axisUnit = 0, sovietUnit = 0;

    void SetUp() override {
        w.Clear();
        w.PlayArea(1, 1, 180, 130);
        w.Date(1941, 7, 10);
        w.Turn(5, 200);
        w.SideToMove(kSideSoviet);
        EngSeedRandom(3);
        const int squad = w.AddElemType({.name = "Squad", .type = 1, .men = 10});
        div = w.AddObType({.suffix = "Division", .type = 4, .obClass = 1, .toe = {{squad, 10}}});
        auto kind = [&](const char* name, int code, int cost) {
            return w.AddElemType({.name = name, .type = code, .buildCost = cost});
        };
        heavy = kind("Heavy Industry", kElemCodeHeavyIndustry, 0);
        manpower = kind("Manpower", kElemCodeManpower, 0);
        oil = kind("Oil", kElemCodeOil, 0);
        fuel = kind("Fuel", kElemCodeFuel, 0);
        resource = kind("Resource", kElemCodeResource, 0);
        railyard = kind("Railyard", kElemCodeRailyard, 0);
        port = kind("Port", kElemCodePort, 0);
        synth = kind("Synthetic Fuel", kElemCodeSyntheticFuel, 25);
        artillery = kind("Artillery", kElemCodeArtilleryFactory, 0);
        plane = w.AddAircraft({.name = "Il-2", .cls = 2, .nat = kNationSoviet, .buildCost = 55});
        w.ControlRect(1, 1, 179, 129, kSideSoviet);
        // Must follow the Soviet rectangle, which also covers these columns; in the opposite order
        // the Axis would hold no ground in the west.
        w.ControlRect(1, 1, 59, 129, kSideAxis);
        city = w.AddCity("Smolensk", 70, 40, kSideSoviet, kNationSoviet);
        east = w.AddCity("Sverdlovsk", 160, 40, kSideSoviet, kNationSoviet);
        w.CityLinked(city, true);
        w.CityLinked(east, true);
        // This labour is what makes the rear city an acceptable target. Without it the comparison
        // of labour against cost would have nothing to set against the cost.
        w.AddFactory(east, manpower, 50);
        // The enemy 10 hexes west; one Soviet unit keeps the ratio measurable.
        axisUnit = w.AddUnit({.name = "Axis", .nat = kNationGermany, .x = 60, .y = 40, .obType = div});
        sovietUnit = w.AddUnit({.name = "Guard", .nat = kNationSoviet, .x = 72, .y = 40, .obType = div});
        // Far above the cost of the factories in these tests, so that costs are charged in full;
        // tests about a shortage set their own lower capacity.
        w.RailCapacity(1000000);
        std::fill(std::begin(gSupplyGrid), std::end(gSupplyGrid), 10);
        // Comes after both AddUnit calls because the values are stored by unit id.
        SetRatio(50, 100);
    }
    // Attack values: the side to move (Soviet) against the enemy.
    void SetRatio(int own, int enemy) {
        gAiUnitValues[sovietUnit].attack = own;
        gAiUnitValues[axisUnit].attack = enemy;
    }
    const City_s& C(int id) const { return gCities.city[id]; }
    int SlotsOf(int loc, int product) const {
        int n = 0;
        // A product may occupy several slots, so the sizes of all matching slots are added up.
        for (int s = 0; s < 20; ++s)
            if (C(loc).factory[s] == product) n += C(loc).fNum[s];
        return n;
    }
};

TEST_F(Evacuation, ACityTenHexesFromTheEnemyIsEvacuatedBelowRatioNinety) {
    w.AddFactory(city, heavy, 3);
    ASSERT_EQ(NearestEnemyDistanceToHex(70, 40, kSideSoviet), 10);
    struct Case_s {
        int own, enemy;
        bool moved;
    } cases[] = {{89, 100, true}, {90, 100, false}, {0, 100, true}};
    for (const Case_s& c : cases) {
        // A moved factory and the spent rail would carry over into the next case, so the world is
        // rebuilt. This also discards the factory added before the loop.
        SetUp();
        w.AddFactory(city, heavy, 3);
        SetRatio(c.own, c.enemy);
        ASSERT_EQ(GetLocalForceRatio(70, 40, 10), c.own * 100 / c.enemy);
        const int rail = gGameState.railCapacity;
        RunSovietFactoryEvacuation();
        EXPECT_EQ(SlotsOf(east, heavy) == 3, c.moved) << c.own;
        // Three heavy industry slots cost 30000, that is 10000 each. When the ratio is 90 nothing
        // may be charged.
        EXPECT_EQ(gGameState.railCapacity, c.moved ? rail - 30000 : rail) << c.own;
        EXPECT_EQ(gGameState.factoryMoveCity, 0);
        EXPECT_EQ(gGameState.factoryMoveRail, 0);
    }
}

TEST_F(Evacuation, OnlyThreatenedConnectedSovietCitiesMove) {
    struct Case_s {
        const char* what;
        // A plain function pointer cannot hold captures, so each change receives the fixture as an
        // argument. Each case spoils one condition of a setup that would otherwise evacuate.
        void (*change)(Evacuation&);
    } cases[] = {
        {"enemy 11 hexes away", [](Evacuation& t) { gUnits[t.axisUnit].x = 59; }},
        {"enemy next to it",
         [](Evacuation& t) {
             gUnits[t.axisUnit].x = 69;
             t.w.Control(69, 40, kSideAxis);
         }},
        {"not linked", [](Evacuation& t) { t.w.CityLinked(t.city, false); }},
        {"supply distance 500", [](Evacuation& t) { gSupplyGrid[WorkGridIndex(70, 40)] = 500; }},
        {"west of column 51", [](Evacuation& t) { gCities.city[t.city].x = 50; }},
        {"not a Soviet nation", [](Evacuation& t) { gCities.city[t.city].nat = kNationPoland; }},
    };
    for (const Case_s& c : cases) {
        SetUp();
        w.AddFactory(city, heavy, 3);
        c.change(*this);
        // The changes write unit coordinates directly, so the per-hex unit lists must be rebuilt
        // before the run looks for enemies.
        w.LinkUnitsIntoHexes();
        RunSovietFactoryEvacuation();
        EXPECT_EQ(SlotsOf(east, heavy), 0) << c.what;
        EXPECT_EQ(SlotsOf(city, heavy), 3) << c.what;
    }
}

TEST_F(Evacuation, KeepsLabourAndRawMaterialSlotsAndMovesTheRestWhole) {
    w.AddFactory(city, manpower, 10);
    w.AddFactory(city, oil, 2);
    w.AddFactory(city, fuel, 2);
    w.AddFactory(city, resource, 2);
    w.AddFactory(city, railyard, 2);
    w.AddFactory(city, port, 2);
    w.AddFactory(city, -plane, 4);
    w.AddFactory(city, synth, 3);
    w.AddFactory(city, artillery, 2);
    const int rail = gGameState.railCapacity;
    EvacuateLocationFactories(city);
    // Only checks that some of each product remains, not that its full amount does.
    for (int kept : {manpower, oil, fuel, resource, railyard, port})
        EXPECT_GT(SlotsOf(city, kept), 0) << kept;
    EXPECT_EQ(SlotsOf(east, -plane), 4);
    EXPECT_EQ(SlotsOf(city, -plane), 0);
    EXPECT_EQ(SlotsOf(east, synth), 3);
    EXPECT_EQ(SlotsOf(east, artillery), 2);
    // Aircraft 40 x (55 x 4 / 10), synthetic fuel 40 x (25 x 3 / 10),
    // artillery 2 x 6000.
    EXPECT_EQ(gGameState.railCapacity, rail - (40 * 22 + 40 * 7 + 12000));
}

TEST_F(Evacuation, ACostAboveTheRailCapacityIsLoweredToIt) {
    w.AddFactory(city, heavy, 5); // 50000
    w.RailCapacity(20000);
    RunSovietFactoryEvacuation();
    // All five slots arrive although 20000 would pay for only two at 10000 each: the charge is
    // cut, not the shipment.
    EXPECT_EQ(SlotsOf(east, heavy), 5);
    EXPECT_EQ(gGameState.railCapacity, 0);
}

TEST_F(Evacuation, WithoutATargetNothingMovesAndTheMarksAreCleared) {
    w.AddFactory(city, heavy, 3);
    // Handing the rear city to the Axis removes the only possible target.
    gCities.city[east].player = kSideAxis;
    const int rail = gGameState.railCapacity;
    EvacuateLocationFactories(city);
    EXPECT_EQ(SlotsOf(city, heavy), 3);
    EXPECT_EQ(gGameState.railCapacity, rail);
    EXPECT_EQ(gGameState.factoryMoveCity, 0);
    EXPECT_TRUE(std::all_of(std::begin(gGameState.factoryMoves), std::end(gGameState.factoryMoves),
                            [](int32_t m) { return m == 0; }));
}

TEST_F(Evacuation, TheTargetWeighsLabourAgainstCostEasternColumnsFirst) {
    // Cost 30000: c = 6. East has 50 labour and nothing else: taken at w 1.
    w.AddFactory(city, heavy, 3);
    const int nearer = w.AddCity("Kazan", 120, 40, kSideSoviet, kNationSoviet);
    w.CityLinked(nearer, true);
    w.AddFactory(nearer, manpower, 100);
    // The target search reads the cost of the shipment from this field, so it is set by hand when
    // the search is called on its own.
    gGameState.factoryMoveRail = 30000;
    // Both cities pass at weight 1, 50 > 6 and 100 > 6, so the column decides: 160 lies east of
    // 120.
    EXPECT_EQ(ChooseEvacuationTarget(city), east);
    // East loaded with other factories: 50 > 6 + 60 fails at w 1, but the
    // nearer city passes at w 1; at a weight of 2 east would pass, later.
    w.AddFactory(east, heavy, 60);
    // The weight is raised only after every candidate has failed at the present one, so a western
    // city passing at 1 beats an eastern one that needs 2.
    EXPECT_EQ(ChooseEvacuationTarget(city), nearer);
    // A location west of the source or beyond rail and sea reach is no target.
    gCities.city[nearer].x = 65;
    gSupplyGrid[WorkGridIndex(160, 40)] = 1000;
    EXPECT_EQ(ChooseEvacuationTarget(city), 0);
    gSupplyGrid[WorkGridIndex(160, 40)] = 999;
    EXPECT_EQ(ChooseEvacuationTarget(city), east); // w 2: 100 > 6 + 60
}

TEST_F(Evacuation, StopsOnceTheRailCapacityIsSpent) {
    w.AddFactory(city, heavy, 3);
    const int second = w.AddCity("Vyazma", 70, 39, kSideSoviet, kNationSoviet);
    w.AddUnit({.name = "Axis 2", .nat = kNationGermany, .x = 60, .y = 39, .obType = div});
    ASSERT_LE(NearestEnemyDistanceToHex(70, 39, kSideSoviet), 10);
    w.CityLinked(second, true);
    w.AddFactory(second, heavy, 2);
    // Exactly the cost of the first city's three slots. A cost above the capacity would be lowered
    // to it, so only a remainder of zero keeps the second city's factories in place.
    w.RailCapacity(30000);
    RunSovietFactoryEvacuation();
    EXPECT_EQ(SlotsOf(east, heavy), 3);
    EXPECT_EQ(SlotsOf(second, heavy), 2) << "no rail left for the second city";
}

class AirTasks : public ::testing::Test {
  protected:
    FixtureWorld_c w;
    int div = 0, hqOb = 0;
    void SetUp() override {
        w.Clear();
        w.PlayArea(1, 1, 180, 130);
        w.Date(1942, 7, 10);
        w.Turn(5, 200);
        w.SideToMove(kSideAxis);
        EngSeedRandom(5);
        const int squad = w.AddElemType({.name = "Squad", .type = 1, .men = 10});
        div = w.AddObType({.suffix = "Division", .type = 4, .obClass = 1, .toe = {{squad, 10}}});
        hqOb = w.AddObType({.suffix = "HQ", .type = 9, .obClass = 2, .toe = {{squad, 2}}});
        w.ControlRect(1, 1, 179, 129, kSideSoviet);
        w.ControlRect(1, 1, 79, 129, kSideAxis);
    }
};

TEST_F(AirTasks, TransportGroupsFlyAtNight) {
    const int transport = w.AddAircraft({.name = "Ju 52", .cls = kAircraftTransport, .nat = kNationGermany});
    const int fighter = w.AddAircraft({.name = "Bf 109", .cls = 1, .nat = kNationGermany});
    const int base =
        w.AddUnit({.name = "Base", .nat = kNationGermany, .x = 50, .y = 50, .obType = hqOb, .hq = 5});
    const int g1 = w.AddAirGroup({.name = "KGr", .nat = kNationGermany, .aircraft = transport, .base = base});
    const int g2 = w.AddAirGroup({.name = "JG", .nat = kNationGermany, .aircraft = fighter, .base = base});
    // A transport group of the other side on the same base: the group's own nation decides, not
    // that of its base.
    const int g3 =
        w.AddAirGroup({.name = "Soviet", .nat = kNationSoviet, .aircraft = transport, .base = base});
    // Cleared first so that a 1 afterwards can only come from the call.
    gAirGroups[g1].nightFly = gAirGroups[g2].nightFly = gAirGroups[g3].nightFly = 0;
    SetTransportNightFlag(kSideAxis);
    EXPECT_EQ(gAirGroups[g1].nightFly, 1);
    EXPECT_EQ(gAirGroups[g2].nightFly, 0);
    EXPECT_EQ(gAirGroups[g3].nightFly, 0);
}

TEST_F(AirTasks, AirSupplyLeavesTheMissionStateAsItFoundIt) {
    // No transport planes: every mission is refused, the loops go on and the
    // state is restored (day light, normal map, empty lists).
    w.AddUnit({.name = "Cut off", .nat = kNationGermany, .x = 60, .y = 50, .obType = div});
    w.AddUnit({.name = "West", .nat = kNationGermany, .x = 40, .y = 50, .obType = div});
    for (int id = 1; id <= w.UnitCount(); ++id)
        gUnits[id].inSupply = 0;
    gGameState.aiMoving = 1;
    // Starts non-empty on purpose: the run must leave the selection at zero, not put back the 3.
    gGameState.selection.count = 3;
    RunAiAirSupply(kSideAxis);
    EXPECT_EQ(gGameState.mapMode, kMapModeNormal);
    EXPECT_EQ(gGameState.nightMission, 0);
    EXPECT_EQ(gGameState.airVisibility, 100);
    EXPECT_EQ(gGameState.selection.count, 0);
    EXPECT_EQ(gGameState.defenders.count, 0);
}

TEST_F(AirTasks, ReconAtTheLastTurnDrawsNothing) {
    w.Turn(200, 200);
    const int enemy = w.AddUnit({.name = "Hidden", .nat = kNationSoviet, .x = 80, .y = 50, .obType = div});
    gUnits[enemy].hidden = 1;
    // Takes the first number after the seed set in SetUp, so nothing in between may draw. After
    // reseeding, the same number comes up again only if the reconnaissance run left the generator
    // untouched.
    const int before = EngRandom(1000);
    EngSeedRandom(5);
    RunAutoReconMissions(kSideAxis);
    EXPECT_EQ(EngRandom(1000), before);
}

TEST_F(AirTasks, ReconAtAnOffGridTargetFliesNothing) {
    // A hidden enemy in the last column: its target may fall off the map,
    // where no mission flies and no engine draw follows.
    const int enemy = w.AddUnit({.name = "Edge", .nat = kNationSoviet, .x = 183, .y = 139, .obType = div});
    gUnits[enemy].hidden = 1;
    EngSeedRandom(5);
    // Here the seed is set again just before this reference draw, so building the world cannot
    // affect the comparison.
    const int before = EngRandom(1000);
    EngSeedRandom(5);
    gGameState.mapMode = kMapModeNormal;
    RunAutoReconMissions(kSideAxis);
    EXPECT_EQ(gGameState.defenders.count, 0);
    EXPECT_EQ(gGameState.mapMode, kMapModeNormal);
    EXPECT_EQ(EngRandom(1000), before);
}

} // namespace
