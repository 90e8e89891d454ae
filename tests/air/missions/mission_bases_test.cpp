// The planes ready at a base, counted from the plane records.
#include <gtest/gtest.h>

#include "air/groups/plane_records.h"
#include "air/missions/mission_bases.h"
#include "tests/air/missions/mission_map_world.h"

namespace {

using MissionBases = MissionMapWorld;

// Two groups of 6 and 4 planes share the base, so the ready count starts at 10 and each later step
// takes planes out of it.
TEST_F(MissionBases, PlaneCountsOfABaseFollowThePlanes) {
    const int g = AddGroup(bomber, home, 6);
    AddGroup(fighter, home, 4);
    UpdatePlaneHighWater();
    EXPECT_EQ(CountReadyPlanesAtBase(home), 10);
    int changed = 0;
    for (int p = 0; p < gPlaneHighWater && changed < 2; ++p)
        if (gPlanes[p].group == g) {
            // The first match becomes damaged and the second reserve, leaving 4 of 6 bombers ready
            // beside 4 fighters.
            gPlanes[p].state = changed == 0 ? kPlaneStateDamaged : kPlaneStateReserve;
            ++changed;
        }
    EXPECT_EQ(CountReadyPlanesAtBase(home), 8);
    // Damaged and reserve planes still count here: 8 + 1 + 1.
    EXPECT_EQ(RecountBasePlanes(home), 10);
    EXPECT_EQ(gAirGroups[g].ready, 4);
    EXPECT_EQ(gAirGroups[g].damaged, 1);
    EXPECT_EQ(gAirGroups[g].reserve, 1);
    gAirGroups[g].delay = 3;
    EXPECT_EQ(CountReadyPlanesAtBase(home), 4) << "a group not arrived";
}

} // namespace
