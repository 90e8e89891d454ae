// The requirements of a location by the kinds of its factory slots, what the
// storing mode adds (shares and stores), and the cases that count nothing.
#include "forces/production/city_requirements.h"

#include <gtest/gtest.h>

#include "forces/production/production_usage.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "tools/fixture_builder.h"

namespace {

// Each test adds locations with chosen factory slots and runs RecomputeCityProduction, which takes
// no city and works on the whole table. The date, March 1942, decides which types count as already
// built.
class CityRequirements : public ::testing::Test {
  protected:
    FixtureWorld_c w;
    void SetUp() override {
        w.Clear();
        w.PlayArea(10, 10, 60, 60);
        w.Date(1942, 3, 1);
    }
    // Adds a new element type for a factory code, with no build cost, so any requirement found
    // comes from the kind of factory and not from a price.
    int Kind(int code) { return w.AddElemType({.name = "F", .type = code, .buildCost = 0}); }
    // The defaults give a type that is already in production in 1942, may be built and does not
    // grow. The last four parameters each switch one of those conditions.
    int Tank(int cost, int year = 1940, int buildLimit = 0, int expRate = 0, int disallow = 0) {
        const int t = w.AddElemType({.name = "T", .type = 13, .buildCost = cost, .year = year});
        gGroundElems[t].buildLimit = uint8_t(buildLimit);
        gGroundElems[t].expRate = uint8_t(expRate);
        gGroundElems[t].disallowBuild = uint8_t(disallow);
        return t;
    }
    int Support(int cost) {
        return w.AddElemType({.name = "S", .type = kElemCodeSupport, .buildCost = cost, .year = 1940});
    }
    const City_s& C(int id) const { return gCities.city[id]; }
};

struct Req_s {
    int supply, fuel, oil, resource;
};

TEST_F(CityRequirements, EachFactoryKindAddsToItsOwnRequirement) {
    constexpr int kNat = kNationSoviet;
    // Expected values use the same rate functions as the code under test, so the table checks the
    // multipliers and the resource they fall on, and a new rate does not break it. The false flag
    // asks for the rate of a location that is not captured.
    const int heavy = GetHeavyIndustryRate(kNat), arms = GetArmamentsRate(kNat, false);
    const int vehicles = GetVehicleRate(kNat), refinery = GetRefineryRate(kNat, false);
    const int synthetic = GetSyntheticFuelRate(kNat, false);
    const int plane = w.AddAircraft({.name = "Il-2", .cls = 1, .nat = kNat, .buildCost = 100});
    // An aircraft with no nation: its factory still needs its own upkeep, but no material for
    // building.
    const int stray = w.AddAircraft({.name = "Proto", .cls = 1, .nat = 0, .buildCost = 100});
    const int latePlane =
        w.AddAircraft({.name = "La-7", .cls = 1, .nat = kNat, .buildCost = 100, .year = 1944});
    struct Case {
        const char* what;
        // A positive value is an element type, a negative one the negated index of an aircraft, as
        // factory slots store them.
        int kind;
        int size;
        int pop;
        Req_s want;
    };
    // A build factory needs material plus a fixed 100. For a tank of cost 60 and size 4 that is 60
    // * 4 / 10 + 100 = 124; if it can still grow by 2, size 6 counts and gives 136. Aircraft
    // divide by 20: 100 * 4 / 20 + 100 = 120. Manpower takes the larger of slot size and
    // population, times 100, so 7 against 3 gives 700.
    const Case cases[] = {
        {"heavy industry", Kind(kElemCodeHeavyIndustry), 4, 0, {0, 0, 0, 4 * heavy * 5}},
        {"refinery", Kind(kElemCodeFuel), 4, 0, {0, 0, 4 * refinery * 3, 0}},
        {"synthetic fuel", Kind(kElemCodeSyntheticFuel), 4, 0, {0, 0, 0, 4 * synthetic * 5}},
        {"vehicles", Kind(kElemCodeVehicle), 4, 0, {4 * vehicles / 2, 0, 0, 0}},
        {"armaments", Kind(kElemCodeArtilleryFactory), 4, 0, {4 * arms / 2, 0, 0, 0}},
        {"port: only while the stores are raised", Kind(kElemCodePort), 4, 0, {0, 0, 0, 0}},
        {"railyard likewise", Kind(kElemCodeRailyard), 4, 0, {0, 0, 0, 0}},
        {"manpower above the population", Kind(kElemCodeManpower), 7, 3, {700, 0, 0, 0}},
        {"population above the manpower", Kind(kElemCodeManpower), 2, 5, {500, 0, 0, 0}},
        {"oil wells count nothing", Kind(kElemCodeOil), 9, 0, {0, 0, 0, 0}},
        {"resources count nothing", Kind(kElemCodeResource), 9, 0, {0, 0, 0, 0}},
        {"vehicle repair counts nothing", Kind(kElemCodeVehicleRepair), 9, 0, {0, 0, 0, 0}},
        {"fuel dumps count nothing", Kind(kElemCodeFuelDump), 9, 0, {0, 0, 0, 0}},
        {"support elements are built like weapons", Support(60), 4, 0, {60 * 4 / 10 + 100, 0, 0, 0}},
        {"a growing tank factory: one step ahead", Tank(60, 1940, 10, 2), 4, 0, {60 * 6 / 10 + 100, 0, 0, 0}},
        {"a tank factory at its limit", Tank(60, 1940, 4, 2), 4, 0, {60 * 4 / 10 + 100, 0, 0, 0}},
        {"a lend-lease type: only the factory", Tank(60, 1940, 0, 0, 2), 4, 0, {100, 0, 0, 0}},
        {"a type not yet built: only the factory", Tank(60, 1943), 4, 0, {100, 0, 0, 0}},
        {"an empty slot of a later type counts nothing", Tank(60, 1943), 0, 0, {0, 0, 0, 0}},
        {"an aircraft factory", -plane, 4, 0, {100 * 4 / 20 + 100, 0, 0, 0}},
        {"an aircraft without nation: only the factory", -stray, 4, 0, {100, 0, 0, 0}},
        {"an aircraft not yet built: only the factory", -latePlane, 4, 0, {100, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const int city = w.AddCity("Gorky", 30, 30, kSideSoviet, kNat, 1, c.pop);
        w.AddFactory(city, c.kind, c.size);
        // False only computes; the port and railyard rows depend on it, since the storing mode
        // treats those two differently.
        RecomputeCityProduction(false);
        EXPECT_EQ(C(city).supplyReq, c.want.supply) << c.what;
        EXPECT_EQ(C(city).fuelReq, c.want.fuel) << c.what;
        EXPECT_EQ(C(city).oilReq, c.want.oil) << c.what;
        EXPECT_EQ(C(city).resourceReq, c.want.resource) << c.what;
        // Blanks the location, so that the next case is computed without this one in the table.
        gCities.city[city] = City_s{};
    }
}

TEST_F(CityRequirements, StoringRaisesStoresAndSetsSharesComputingAloneDoesNot) {
    const int port = Kind(kElemCodePort), rail = Kind(kElemCodeRailyard),
              heavy = Kind(kElemCodeHeavyIndustry);
    // A population of 2 needs 200 supply even without a manpower slot; this part stays in
    // supplyReq to the end.
    const int city = w.AddCity("Odessa", 30, 30, kSideSoviet, kNationSoviet, 1, 2);
    w.AddFactory(city, port, 3);
    w.AddFactory(city, rail, 2);
    w.AddFactory(city, heavy, 1);
    // One store starts far below what will be needed, one far above, and two empty, to show both
    // sides of the rule that storing only raises.
    w.CityStores(city, {.supply = 10, .fuel = 99999, .oil = 0, .resource = 0});
    // Neither 0 nor 100, so both an untouched share and a newly set one can be recognised.
    gCities.city[city].supplyPct = 40;
    RecomputeCityProduction(false);
    EXPECT_EQ(C(city).supplyStore, 10) << "computing alone keeps the stores";
    EXPECT_EQ(C(city).supplyPct, 40);
    RecomputeCityProduction(true);
    // The port and the railyard raise the stores, then leave the requirements.
    EXPECT_EQ(C(city).supplyStore, 3000 + 200 + 200);
    EXPECT_EQ(C(city).fuelStore, 99999) << "a larger store is never lowered";
    // Size 1 times the rate times 5: an empty store is brought up to the requirement.
    EXPECT_EQ(C(city).resourceStore, 5 * GetHeavyIndustryRate(kNationSoviet));
    // The supply store rose to 3400, and not to 3410, as it is lifted to the need and not added
    // to. Of that only the people's 200 remains as a requirement; the 3200 from port and railyard
    // is taken out again.
    EXPECT_EQ(C(city).supplyReq, 200);
    EXPECT_EQ(C(city).fuelReq, 0);
    EXPECT_EQ(C(city).supplyPct, 100);
    EXPECT_EQ(C(city).fuelPct, 100);
}

TEST_F(CityRequirements, SurrenderCaptureAndLocationsWithoutNation) {
    // These types are shared by all three locations, so the results differ only through holder,
    // nation and population.
    const int heavy = Kind(kElemCodeHeavyIndustry), tank = Tank(60), refinery = Kind(kElemCodeFuel);
    // An Axis-held location of a nation out of the war: its production and
    // build factories need nothing, its people still do.
    gGameState.nationStatus[kNationRumania] = 1;
    const int ploesti = w.AddCity("Ploesti", 30, 30, kSideAxis, kNationRumania, 1, 2);
    w.AddFactory(ploesti, heavy, 5);
    w.AddFactory(ploesti, tank, 5);
    // The same held by the Soviets is captured, and counts.
    const int taken = w.AddCity("Constanta", 31, 30, kSideSoviet, kNationRumania, 1, 0);
    // With no population here, the supply checked below comes from the tank factory alone: 60 * 5
    // / 10 + 100 = 130.
    w.AddFactory(taken, refinery, 2);
    w.AddFactory(taken, tank, 5);
    // A location without a nation is only cleared.
    const int none = w.AddCity("Nowhere", 32, 30, kSideSoviet, 0, 1, 9);
    w.AddFactory(none, tank, 5);
    // Values left over from an earlier computation; starting from 0, the test could not tell
    // clearing from skipping.
    gCities.city[none].supplyReq = 777;
    gCities.city[none].supplyPct = 55;
    RecomputeCityProduction(true);
    EXPECT_EQ(C(ploesti).resourceReq, 0);
    EXPECT_EQ(C(ploesti).supplyReq, 200);
    // True selects the rate for a captured location: here the holder is Soviet and the nation
    // Rumanian.
    EXPECT_EQ(C(taken).oilReq, 2 * GetRefineryRate(kNationRumania, true) * 3);
    EXPECT_EQ(C(taken).supplyReq, 60 * 5 / 10 + 100);
    EXPECT_EQ(C(none).supplyReq, 0);
    EXPECT_EQ(C(none).supplyPct, 0);
    // Even in storing mode the tank factory and the 9 population raise nothing here.
    EXPECT_EQ(C(none).supplyStore, 0);
}

} // namespace
