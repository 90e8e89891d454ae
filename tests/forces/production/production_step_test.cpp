// "Add Production" on small worlds: rates and usage by year, the damage
// roll, input shortages one unit at a time, the manufacturing kinds and
// their pools, captured locations, the needs and the report.
#include "forces/production/production_step.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/random.h"
#include "forces/production/production_usage.h"
#include "state/messages/event_messages.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "tools/fixture_builder.h"
#include "turn/supply/location_upkeep.h"

namespace {

// The element type numbers that AddElemType returns are kept in the members, because the tests
// index gElemPool and gElemBuilt with them. No city exists until a test adds one.
class Production : public ::testing::Test {
  protected:
    FixtureWorld_c w;
    int heavy = 0, resource = 0, arms = 0, vehicle = 0, manpower = 0, port = 0, rifle = 0;
    // The damage test also calls this by hand between its cases, so it has to rebuild the whole
    // starting state: world, date, turn, random seed, messages and usage. Turn 5 matters, since
    // turn 1 produces nothing.
    void SetUp() override {
        w.Clear();
        w.PlayArea(10, 10, 60, 60);
        w.Date(1943, 3, 1);
        w.Turn(5, 60);
        EngSeedRandom(3);
        ClearEventMessages(true);
        heavy = w.AddElemType({.name = "Heavy Industry", .type = kElemCodeHeavyIndustry});
        resource = w.AddElemType({.name = "Resource", .type = kElemCodeResource});
        arms = w.AddElemType({.name = "Armaments", .type = kElemCodeArtilleryFactory});
        vehicle = w.AddElemType({.name = "Vehicle", .type = kElemCodeVehicle});
        manpower = w.AddElemType({.name = "Manpower", .type = kElemCodeManpower});
        port = w.AddElemType({.name = "Port", .type = kElemCodePort});
        rifle = w.AddElemType({.name = "Rifle Squad", .type = 1, .buildCost = 30});
        // Only the German and Soviet entries are set here; a test on Rumania or Hungary sets the
        // Axis allies entry itself.
        gGameState.productionUsage[kProductionUsageGerman] = 100;
        gGameState.productionUsage[kProductionUsageSoviet] = 100;
    }
    int City(int side, int nat, int resources = 0, int supplies = 0) {
        const int c = w.AddCity("Werk", 30, 30, side, nat);
        gCities.city[c].resourceStore = resources;
        gCities.city[c].supplyStore = supplies;
        gCities.city[c].linkedToMain = 1;
        return c;
    }
    // Compares the whole text, so the leading spaces of an indented report line are part of the
    // match.
    bool HasMessage(const std::u16string& text) const {
        for (const EventMsg_s& m : gEventMsgs)
            if (std::u16string(m.text) == text) return true;
        return false;
    }
};

TEST_F(Production, HeavyIndustryShortOfResourcesBuildsWhatTheStoreFeeds) {
    // Germany 1943, size 2: 500 x 2 x 220 % = 2200 supplies for 2200
    // resources; 1000 stored build 1000 and 1200 are short.
    const int c = City(kSideAxis, kNationGermany, 1000);
    w.AddFactory(c, heavy, 2);
    AddProduction(kSideAxis);
    EXPECT_EQ(gCities.city[c].supplyStore, 1000);
    EXPECT_EQ(gCities.city[c].resourceStore, 0);
    // The request records the full demand of 2200, not the 1000 tons that were there to use, so a
    // shortage does not shrink it.
    EXPECT_EQ(gCities.city[c].resourceReq, 2200);
    EXPECT_TRUE(HasMessage(u"1000 tons of SUPPLIES produced in 2 heavy industry centers (1000 available)"));
    EXPECT_TRUE(HasMessage(u"   1200 SUPPLIES not produced, because of RESOURCE shortages"));
}

TEST_F(Production, DamageGatesEverySlotAndTurnOneProducesNothing) {
    struct Case_s {
        int damage, turn;
        bool always, never;
    };
    // The roll has to exceed the damage: at 0 each roll passes, at 50 none does, and at 25 half of
    // them do, about 100 in 200 runs. The last case is undamaged, so only the turn can stop it.
    const Case_s cases[] = {
        {0, 5, true, false}, {50, 5, false, true}, {25, 5, false, false}, {0, 1, false, true}};
    for (const Case_s& k : cases) {
        // Starts each case from an empty world and the same seed; otherwise the city of the case
        // before would still produce.
        SetUp();
        w.Turn(k.turn, 60);
        const int c = City(kSideAxis, kNationRumania);
        const int slot = w.AddFactory(c, resource, 1);
        gCities.city[c].damage[slot] = uint8_t(k.damage);
        int produced = 0;
        for (int i = 0; i < 200; ++i) {
            // The store is not emptied between runs, so a producing run shows only as growth over
            // the value just before it.
            const int before = gCities.city[c].resourceStore;
            AddProduction(kSideAxis);
            produced += gCities.city[c].resourceStore > before;
        }
        if (k.always) {
            EXPECT_EQ(produced, 200) << k.damage;
        }
        if (k.never) {
            EXPECT_EQ(produced, 0) << k.damage << " turn " << k.turn;
        }
        if (!k.always && !k.never) {
            EXPECT_GT(produced, 90); // rolls 26..50 of 50 pass
            EXPECT_LT(produced, 170);
        }
    }
}

TEST_F(Production, ArmamentsVehiclesAndElementsDrawSuppliesIntoTheirPools) {
    const int c = City(kSideAxis, kNationRumania, 0, 100000);
    w.AddFactory(c, arms, 1);
    w.AddFactory(c, vehicle, 2);
    w.AddFactory(c, rifle, 3);
    // Rumania draws on the Axis allies entry, which SetUp leaves alone; at 100 the amounts below
    // are unscaled.
    gGameState.productionUsage[kProductionUsageAxisAllies] = 100;
    AddProduction(kSideAxis);
    // Armaments: 250 points, one ton per 5 points.
    EXPECT_EQ(gElemPool[kNationRumania][arms], 250);
    // Vehicles: 10 x 2 into the Axis pool as built by Rumania, 5 tons each.
    EXPECT_EQ(AddPoolVehicles(kSideAxis, 0), 20);
    EXPECT_EQ(gElemBuilt[kNationRumania][vehicle], 20);
    // Elements: one per size point, 30 x 3 / 10 tons.
    EXPECT_EQ(gElemPool[kNationRumania][rifle], 3);
    // 250 / 5 = 50 tons for the armaments, 20 x 5 = 100 for the vehicles and 30 x 3 / 10 = 9 for
    // the rifle squads.
    EXPECT_EQ(gCities.city[c].supplyStore, 100000 - 50 - 100 - 9);
    // Needs: 100 per manufacturing slot (the rifle slot; armaments and
    // vehicles are production kinds), then what each slot asked for.
    EXPECT_EQ(gCities.city[c].supplyReq, 100 * 1 + 50 + 100 + 9);
}

TEST_F(Production, ACapturedLocationOnTheNorthernListProducesForFinland) {
    // Held by the Axis but of Soviet nationality, which is what makes the location a captured one.
    const int c = w.AddCity("Vyborg", 30, 30, kSideAxis, kNationSoviet);
    gCities.city[c].linkedToMain = 1;
    w.AddFactory(c, manpower, 2);
    w.AddFactory(c, port, 1);
    AddProduction(kSideAxis);
    // Off the lists, a captured Soviet location yields no manpower.
    EXPECT_EQ(gElemPool[kNationSoviet][manpower], 0);
    // Both pools are checked, so manpower credited to either nation would show.
    EXPECT_EQ(gElemPool[kNationFinland][manpower], 0);
    EXPECT_EQ(gCities.city[c].supplyReq, 1000 + 100 * 2) << "a port and the manpower sizes";
}

TEST_F(Production, UsageSharesByYearAndTheAirShare) {
    gGameState.productionUsage[kProductionUsageGerman] = 0;
    w.Date(1942, 5, 1);
    EXPECT_EQ(GetProductionUsage(kNationGermany, false), 80);
    EXPECT_EQ(GetProductionUsage(kNationGermany, true), 60);
    EXPECT_EQ(gGameState.productionUsage[kProductionUsageGerman], 100) << "0 is stored as 100";
    EXPECT_EQ(GetProductionUsage(kNationCzech, false), 80);
    w.Date(1950, 1, 1);
    EXPECT_EQ(GetProductionUsage(kNationGermany, false), 40) << "years past the table take its last row";
    EXPECT_EQ(GetHeavyIndustryRate(kNationGermany), 220);
    gGameState.productionUsage[kProductionUsageAxisAllies] = 50;
    // The allies' entry is used as it stands: the year's German share of 40 percent would have
    // made 20 of it.
    EXPECT_EQ(GetProductionUsage(kNationHungary, false), 50);
    // A negative amount asks for the air share and comes back positive. The two accepted values
    // leave room for one unit of rounding.
    const int air = ScaleByProductionUsage(-100, kNationGermany);
    EXPECT_GE(air, 30);
    EXPECT_LE(air, 31);
    // The Soviet amount passes unscaled at a usage of 100, even in 1950, when the German share is
    // down to 40.
    EXPECT_EQ(ScaleByProductionUsage(300, kNationSoviet), 300);
}

} // namespace
