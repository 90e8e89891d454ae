// The pilots' average experience of air groups: the one-pass form over all
// groups gives what the per-group form gives, and leaves groups that are not
// asked for alone.
#include <gtest/gtest.h>

#include <vector>

#include "air/groups/pilots.h"
#include "air/missions/air_doctrine_defaults.h"
#include "air/start_services.h"
#include "state/records/game_tables.h"
#include "tools/fixture_builder.h"

namespace {

TEST(PilotAverages, OnePassMatchesTheGroupByGroupForm) {
    FixtureWorld_c w;
    w.Clear();
    w.PlayArea(10, 10, 30, 30);
    const int plane = w.AddAircraft({.name = "Fighter", .cls = 1, .nat = 1});
    const int base = w.AddUnit({.name = "Base", .nat = 1, .x = 15, .y = 15, .hq = 5});
    const int a =
        w.AddAirGroup({.name = "A", .nat = 1, .aircraft = plane, .base = base, .planes = 4, .pilotExp = 30});
    const int b =
        w.AddAirGroup({.name = "B", .nat = 1, .aircraft = plane, .base = base, .planes = 3, .pilotExp = 70});
    const int c =
        w.AddAirGroup({.name = "C", .nat = 1, .aircraft = plane, .base = base, .planes = 2, .pilotExp = 90});
    // Mixed pilots in A: one more experienced, one no longer active.
    int seen = 0;
    for (int id = 1; id < kMaxPilots; ++id) {
        if (gPilots[id].group != a) continue;
        if (seen == 0) gPilots[id].exp = 90;
        if (seen == 1) gPilots[id].status = 0;
        ++seen;
    }
    ASSERT_GE(seen, 2);
    for (int g : {a, b, c})
        gAirGroups[g].exp = 1;

    std::vector<AirGroup_s> perGroup(gAirGroups, gAirGroups + kMaxAirGroups);
    for (int g : {a, b})
        UpdateGroupPilotAverages(g);
    std::vector<AirGroup_s> expected(gAirGroups, gAirGroups + kMaxAirGroups);
    std::copy(perGroup.begin(), perGroup.end(), gAirGroups);

    static bool eligible[kMaxAirGroups] = {};
    eligible[a] = eligible[b] = true;
    UpdateAllGroupPilotAverages(eligible);
    for (int g : {a, b, c})
        EXPECT_EQ(gAirGroups[g].exp, expected[size_t(g)].exp) << g;
    EXPECT_NE(gAirGroups[a].exp, 1); // it changed at all
    EXPECT_EQ(gAirGroups[c].exp, 1); // not asked for
}

TEST(DefaultAirDoctrine, SetsTheSidesEntriesAndSwitchesAndClearsTheBombingFlag) {
    GameState_s& gs = gGameState;
    for (int s = 0; s < 3; ++s) {
        gs.groundSupportOn[s] = gs.reconEscortOn[s] = 0;
        for (int32_t& v : gs.airDoctrine[s])
            v = 7;
    }
    gs.doctrineLocked = 1;
    SetDefaultAirDoctrine(2);
    const int32_t expected[15] = {7, 50, 60, 100, 75, 100, 80, 150, 50, 60, 90, 150, 75, 75, 25};
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(gs.airDoctrine[2][i], expected[i]) << "entry " << i;
        EXPECT_EQ(gs.airDoctrine[1][i], 7) << "the other side's entry " << i;
    }
    EXPECT_EQ(gs.groundSupportOn[2], 1);
    EXPECT_EQ(gs.reconEscortOn[2], 1);
    EXPECT_EQ(gs.doctrineLocked, 0);
    EXPECT_EQ(gs.groundSupportOn[1], 0) << "the other side's switches stay";
    EXPECT_EQ(gs.reconEscortOn[1], 0);
    // No side: nothing changes.
    gs.doctrineLocked = 1;
    for (int side : {0, 3, -1})
        SetDefaultAirDoctrine(side);
    EXPECT_EQ(gs.doctrineLocked, 1);
    EXPECT_EQ(gs.groundSupportOn[0], 0);
    EXPECT_EQ(gs.airDoctrine[0][1], 7);
}

} // namespace
