// The targets each mode counts on the map, and the air bases a hex shows.
#include <gtest/gtest.h>

#include "air/missions/air_mission_reach.h"
#include "air/missions/air_mission_targets.h"
#include "tests/air/missions/mission_map_world.h"

namespace {

using MissionTargets = MissionMapWorld;

// Lays out an enemy air base, two rifle units and two factory cities once, then rebuilds the map
// under three modes and checks which of them count as targets.
TEST_F(MissionTargets, TargetsOfTheMode) {
    const int sovBase = w.AddUnit({.name = "VVS", .nat = 12, .x = 80, .y = 60, .obType = baseType, .hq = 5});
    gUnits[sovBase].detect = 0;
    const int rifleType = w.AddObType({.suffix = "Rifle Division", .type = 4, .obClass = 1, .nat = 12});
    w.AddUnit({.name = "1st", .nat = 12, .x = 81, .y = 60, .obType = rifleType});
    const int hidden = w.AddUnit({.name = "2nd", .nat = 12, .x = 82, .y = 60, .obType = rifleType});
    gUnits[hidden].hidden = 1;
    const int tank = w.AddElemType({.name = "T-26", .type = 20, .nat = 12, .year = 1941, .month = 5});
    const int later = w.AddElemType({.name = "T-34/85", .type = 20, .nat = 12, .year = 1944, .month = 1});
    const int city = w.AddCity("Minsk", 85, 65, kSideSoviet, 12);
    const int idle = w.AddCity("Orsha", 86, 65, kSideSoviet, 12);
    w.AddFactory(city, tank, 5);
    w.AddFactory(idle, later, 5);
    EXPECT_TRUE(CityHasActiveFactory(city));
    EXPECT_FALSE(CityHasActiveFactory(idle)) << "its type is not built before 1944";
    // Damage of 100 stops the factory and 99 leaves it working. The 99 stays set because the city
    // must still count as a target in the kMapModeBombCity build below.
    gCities.city[city].damage[0] = 100;
    EXPECT_FALSE(CityHasActiveFactory(city)) << "wrecked";
    gCities.city[city].damage[0] = 99;

    // The base still has detect 0 here and counts as a target all the same, while FindAirBaseInHex
    // below returns 0 for it until detect is raised to 2.
    Build(kMapModeAirfieldAttack);
    EXPECT_EQ(At(80, 60).targets, 1);
    EXPECT_EQ(At(81, 60).targets, 0);
    Build(kMapModeGroundAttack);
    EXPECT_EQ(At(80, 60).targets, 0);
    EXPECT_EQ(At(81, 60).targets, 1);
    EXPECT_EQ(At(82, 60).targets, 0) << "hidden";
    Build(kMapModeBombCity);
    EXPECT_EQ(At(85, 65).targets, 1);
    EXPECT_EQ(At(86, 65).targets, 0);
    EXPECT_EQ(FindAirBaseInHex(80, 60, 0), 0) << "an undetected enemy base";
    gUnits[sovBase].detect = 2;
    EXPECT_EQ(FindAirBaseInHex(80, 60, 0), sovBase);
    // The last argument filters by nation: 0 finds this base of nation 12, 1 does not.
    EXPECT_EQ(FindAirBaseInHex(80, 60, 1), 0) << "of another nation";
}

} // namespace
