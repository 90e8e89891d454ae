#include "air/detection.h"

#include <gtest/gtest.h>

#include "state/hooks/query_hooks.h"
#include "state/files/random_streams.h"
#include "state/queries/unit_lists.h"
#include "tests/state/queries/query_world.h"

namespace {

TEST(ChangeDetectionLevel, LocationLevelClampsAndMaximumFollows) {
    QueryWorld_s q;
    const int town = q.w.AddCity("Town", 50, 50, 2, 12);
    const int ref = town + kUnitRefLocation;
    EXPECT_EQ(ChangeDetectionLevel(ref, 4), 4);
    EXPECT_EQ(gCities.city[town].maxDetect, 4); // raised to the level
    EXPECT_EQ(ChangeDetectionLevel(ref, 20), 10);
    EXPECT_EQ(gCities.city[town].maxDetect, 10);
    // Reaching 0 takes one draw on the location's row: below the maximum it drops by one.
    SeedAllRandom(5);
    const int roll = GetUnitRandom(town, 20);
    const int after = GetUnitRandom(town, 20);
    SeedAllRandom(5);
    EXPECT_EQ(ChangeDetectionLevel(ref, -15), 0);
    EXPECT_EQ(gCities.city[town].maxDetect, roll < 10 ? 9 : 10);
    EXPECT_EQ(GetUnitRandom(town, 20), after); // exactly one draw
    // A level above 0 draws nothing.
    SeedAllRandom(5);
    ChangeDetectionLevel(ref, 2);
    EXPECT_EQ(GetUnitRandom(town, 20), roll);
    EXPECT_EQ(ChangeDetectionLevel(kUnitRefLocation + town + 1, 3), 0); // past the count
}

TEST(ChangeDetectionLevel, UnitsOnTheMapOnly) {
    QueryWorld_s q;
    const int u = q.Unit(12, 50, 50);
    gUnits[u].hidden = 1;
    EXPECT_EQ(ChangeDetectionLevel(u, 3), 3);
    EXPECT_EQ(gUnits[u].hidden, 0);
    EXPECT_EQ(gUnits[u].maxDetect, 3);
    EXPECT_EQ(ChangeDetectionLevel(u, -9), 0);
    EXPECT_EQ(gUnits[u].maxDetect, 3);
    EXPECT_EQ(ChangeDetectionLevel(u, 99), 10);
    const int late = q.Unit(12, 50, 50);
    gUnits[late].delay = 3;
    gUnits[late].detect = 2;
    EXPECT_EQ(ChangeDetectionLevel(late, 5), 2); // not on the map: unchanged
    EXPECT_EQ(gUnits[late].detect, 2);
}

TEST(ChangeDetectionLevel, InstalledForTheStackReveal) {
    QueryWorld_s q;
    const int u = q.Unit(12, 50, 50);
    gUnits[u].hidden = 1;
    InstallAirQueryHooks();
    UnitList_s list{};
    ListUnitsInHex(50, 50, 0, &list);
    RevealStackUnits(list);
    EXPECT_EQ(gUnits[u].hidden, 0);
    EXPECT_EQ(gUnits[u].detect, 1);
    gChangeDetectionLevelHook = nullptr;
}

} // namespace
