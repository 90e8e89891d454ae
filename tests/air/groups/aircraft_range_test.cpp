// The range of an aircraft type: cruising speed times endurance, with the
// minutes of its drop tanks, per hour; recomputed after every load.
#include <gtest/gtest.h>

#include "air/groups/aircraft_range.h"
#include "air/start_services.h"
#include "state/hooks/start_hooks.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "tools/fixture_builder.h"

namespace {

// The world's tables are global, so they are cleared both before and after each test. The gun has
// the same effect of 90 as the tank, so only the device kind can tell them apart.
class AircraftRange : public ::testing::Test {
  protected:
    FixtureWorld_c w;
    int tank = 0, gun = 0;
    void SetUp() override {
        w.Clear();
        tank = w.AddDevice({.name = "Drop Tank", .kind = kDeviceKindDropTank, .effect = 90});
        gun = w.AddDevice({.name = "MG", .kind = 1, .effect = 90});
    }
    void TearDown() override { w.Clear(); }
};

TEST_F(AircraftRange, CruisingSpeedTimesEnduranceAndDropTanks) {
    // The device numbers in the weapon lists are placeholders: 1 becomes the tank and any other
    // number the gun, as the loop below maps them. Two tanks: 200 * (180 + 2 * 90) / 60 = 1200.
    // Truncation: 250 * 61 / 60 = 254.17, stored as 254.
    const struct {
        const char* what;
        int cruSpeed, endurance;
        std::vector<FixtureWeapon_s> weapons;
        int range;
    } cases[] = {
        {"200 mph for 3 hours", 200, 180, {}, 600},
        {"two drop tanks add 180 minutes", 200, 180, {{1, 2}}, 1200},
        {"a tank slot with no tank adds nothing", 200, 180, {{1, 0}}, 600},
        {"other devices add nothing", 200, 180, {{2, 4}}, 600},
        {"minutes truncate", 250, 61, {}, 254},
        {"no endurance, no range", 300, 0, {}, 0},
    };
    for (const auto& c : cases) {
        std::vector<FixtureWeapon_s> weapons;
        for (const FixtureWeapon_s& wpn : c.weapons)
            weapons.push_back({wpn.device == 1 ? tank : gun, wpn.num});
        // The range starts at 9999, so a call that wrote nothing would fail each case, even the
        // one that expects 0.
        const int type = w.AddAircraft({.name = "A",
                                        .weapons = weapons,
                                        .cruSpeed = c.cruSpeed,
                                        .endurance = c.endurance,
                                        .range = 9999});
        RecomputeAircraftRange(type);
        EXPECT_EQ(gAircraft[type].range, c.range) << c.what;
    }
    // An id outside the table changes nothing and does not fail.
    RecomputeAircraftRange(0);
    RecomputeAircraftRange(-3);
    // kMaxAircraft is the first id past the end of the table.
    RecomputeAircraftRange(kMaxAircraft);
    EXPECT_EQ(gAircraft[0].range, 0);
}

TEST_F(AircraftRange, TheLoadHookIsTheRangeRule) {
    // The service table is global, so it is saved here and put back at the end, or later tests
    // would run with the installed hooks.
    const GameServices_s saved = gGameServices;
    InstallAirStartServices();
    const int type = w.AddAircraft({.name = "A", .cruSpeed = 200, .endurance = 180, .range = 30});
    GameSvcRecomputeAircraftLoadValue(type);
    EXPECT_EQ(gAircraft[type].range, 600);
    gGameServices = saved;
}

} // namespace
