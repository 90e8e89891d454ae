/*
 * Puts a Soviet air group between two Axis ones, marks each side in turn and reads upgradeAllow
 * back from the shared gAirGroups table.
 */
#include "ai/start_services.h"

#include <gtest/gtest.h>

#include "state/records/game_tables.h"
#include "tools/fixture_builder.h"

namespace {

// Marking a side's air groups leaves the other side's and free slots alone.
TEST(MarkSideAirGroups, MarksEveryGroupOfTheSideOnly) {
    FixtureWorld_c w;
    w.Clear();
    const int ac = w.AddAircraft({.name = "Bf 109", .cls = 1, .nat = 1});
    const int axis1 = w.AddAirGroup({.name = "JG 1", .nat = 1, .aircraft = ac});
    const int soviet = w.AddAirGroup({.name = "1 IAP", .nat = 12, .aircraft = ac});
    // The delay does not exempt this group: it has to be marked like the first.
    const int axis2 = w.AddAirGroup({.name = "JG 2", .nat = 1, .aircraft = ac, .delay = 5});
    ASSERT_EQ(gAirGroups[soviet].player, 2);
    MarkSideAirGroups(1);
    EXPECT_EQ(gAirGroups[axis1].upgradeAllow, 1);
    EXPECT_EQ(gAirGroups[axis2].upgradeAllow, 1);
    EXPECT_EQ(gAirGroups[soviet].upgradeAllow, 0);
    EXPECT_EQ(gAirGroups[0].upgradeAllow, 0);
    // The record just past the last group made, so marking has to skip unused records there too.
    EXPECT_EQ(gAirGroups[axis2 + 1].upgradeAllow, 0);
    MarkSideAirGroups(2);
    EXPECT_EQ(gAirGroups[soviet].upgradeAllow, 1);
}

} // namespace
