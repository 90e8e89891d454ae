// The editor's reset of the groups' missions and the doctrine's defaults.
#include <gtest/gtest.h>

#include <cstdio>

#include "air/missions/air_doctrine_defaults.h"
#include "tests/air/missions/mission_map_world.h"

namespace {

using AirDoctrineDefaults = MissionMapWorld;

TEST_F(AirDoctrineDefaults, TheEditorsResetGivesEachClassItsMission) {
    const int fb = AddGroup(fighterBomber, home);
    const int shap = AddGroup(fighterBomber, home);
    const int b = AddGroup(bomber, home);
    const int t = AddGroup(transport, 0);
    // Both groups fly the same fighter-bomber type; the ShAP name gives this one mission 13 and
    // training 2 where the other gets 1 and 1. It must be in place before the reset runs.
    std::snprintf(gAirGroups[shap].name, sizeof gAirGroups[shap].name, "%s", "61 ShAP");
    // Starts away from the expected 1, as the doctrine entry below starts at 3 and not 75, so a
    // reset that skipped either would fail.
    gAirGroups[fb].mission = 7;
    gAirGroups[b].prim = int16_t(home);
    // A delayed group loses its prim and keeps base 0, while the undelayed bomber's prim becomes
    // its base.
    gAirGroups[t].delay = 1;
    gAirGroups[t].prim = int16_t(home);
    gGameState.doctrineLocked = 1;
    gGameState.airDoctrine[1][4] = 3;
    ResetAirGroupMissions();
    EXPECT_EQ(gAirGroups[fb].mission, 1);
    EXPECT_EQ(gAirGroups[fb].trainedAs, 1);
    EXPECT_EQ(gAirGroups[shap].mission, 13);
    EXPECT_EQ(gAirGroups[shap].trainedAs, 2);
    EXPECT_EQ(gAirGroups[b].mission, 1);
    EXPECT_EQ(gAirGroups[b].base, home) << "prim becomes the base";
    EXPECT_EQ(gAirGroups[t].mission, 10);
    EXPECT_EQ(gAirGroups[t].base, 0);
    EXPECT_EQ(gAirGroups[t].prim, 0);
    EXPECT_EQ(gAirGroups[b].altTarget, 5000);
    EXPECT_EQ(gGameState.doctrineLocked, 0);
    EXPECT_EQ(gGameState.airDoctrine[1][4], 75);
}

} // namespace
