/*
 * Checks the distance from a unit to the nearest unit of its own side that counts. One test
 * surrounds a unit at (40, 40) with neighbours that are disqualified in different ways, then
 * changes a field or two and asks again. The steps build on each other, so moving one changes what
 * the later ones measure.
 */
#include "turn/surrender/friendly_distance.h"

#include <gtest/gtest.h>

#include "state/queries/hex_queries.h"
#include "tests/state/queries/query_world.h"

namespace {

TEST(GetNearestFriendlyUnitDistance, NearestQualifyingUnitOfTheSide) {
    QueryWorld_s q;
    const int engineers =
        q.w.AddObType({.suffix = "Engineer Battalion", .type = 15, .obClass = 3, .toe = {{q.squad, 10}}});
    const int u = q.Unit(1, 40, 40);
    EXPECT_EQ(GetNearestFriendlyUnitDistance(u), kNoFriendlyDistance) << "alone: itself never counts";

    // Units that do not count, each nearer than the one that does.
    const int enemy = q.Unit(12, 41, 40);
    q.Unit(1, 40, 41, q.partisan);
    q.Unit(1, 42, 40, q.construction);
    q.Unit(1, 40, 42, engineers);
    const int late =
        q.w.AddUnit({.name = "Late", .nat = 1, .x = 0, .y = 0, .obType = q.infantry, .delay = 2});
    gUnits[late].x = 41, gUnits[late].y = 41; // placed but not yet arrived
    const int cut = q.Unit(1, 39, 40);
    gUnits[cut].inSupply = 0;
    const int hq = q.Unit(1, 45, 45, q.hqType, 4);
    q.Unit(1, 0, 0, q.infantry, 0, hq); // off the map, at the HQ
    const int far = q.Unit(1, 48, 40);
    EXPECT_EQ(GetNearestFriendlyUnitDistance(u), HexDistance(40, 40, 45, 45)) << "the HQ counts";
    // With the HQ out of the way, the unit at (48, 40) in the same row is the nearest that counts.
    gUnits[hq].x = 60;
    gUnits[hq].y = 60;
    EXPECT_EQ(GetNearestFriendlyUnitDistance(u), 8) << "the unit 8 hexes east";
    gUnits[cut].inSupply = 151;
    EXPECT_EQ(GetNearestFriendlyUnitDistance(u), 1) << "any supply state above 0";
    gUnits[cut].inSupply = 0;
    gUnits[late].delay = 0;
    EXPECT_EQ(GetNearestFriendlyUnitDistance(u), HexDistance(40, 40, 41, 41));
    gUnits[late].delay = 1;
    gUnits[far].x = 40; // same hex
    EXPECT_EQ(GetNearestFriendlyUnitDistance(u), 0);
    // The enemy sees the Soviet side alone.
    EXPECT_EQ(GetNearestFriendlyUnitDistance(enemy), kNoFriendlyDistance);
    // An id that names no unit gives the value for no friend at all, not 0, which would mean a
    // friend in the same hex.
    EXPECT_EQ(GetNearestFriendlyUnitDistance(0), kNoFriendlyDistance);
    EXPECT_EQ(GetNearestFriendlyUnitDistance(9000), kNoFriendlyDistance);
}

} // namespace
