// The leader panel and the leader pick panel in the started program on the
// sample scenario: shots left in shots/ (hq_leader_*.png) to be looked at,
// and a pick of the best candidate.
#include <gtest/gtest.h>

#include <string>

#include <vector>

#include "forces/leaders/leader_costs.h"
#include "panels/hq/leader_panel.h"
#include "shell/map/panel_flags.h"
#include "state/queries/unit_lists.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "tests/support/sample_game_view.h"

namespace {
namespace hq_panels_view {

class HqPanelsView : public SampleGameView_c {
  protected:
    // The first Axis corps HQ on the map with a commander.
    static int AxisCorps() {
        for (int id = 1; id < gUnitCount && id < kMaxUnits; ++id) {
            const Unit_s& u = gUnits[id];
            if (u.player == kSideAxis && u.hq == kHqCorps && u.x > 0 && u.delay <= 0 && u.leader > 0)
                return id;
        }
        return 0;
    }
};

TEST_F(HqPanelsView, LeaderPanelPickAndAssignment) {
    ASSERT_NO_FATAL_FAILURE(StartSampleGame());
    const int corps = AxisCorps();
    ASSERT_GT(corps, 0);
    const int old = gUnits[corps].leader;
    gGameState.adminPoints[kSideAxis] = 400;
    gLeaders[old].dismissDelay = 0;
    gUiSelHexX = gUnits[corps].x;
    gUiSelHexY = gUnits[corps].y;
    ListUnitsInHex(gUiSelHexX, gUiSelHexY, UnitListFilter::kSideToMove, &gGameState.selection);
    gUiSelectedUnit = corps;
    gUiSelectedLeader = old;
    gUiLeaderOpen = 1;
    RunStage("wait 5\nshot hq_leader_panel\n");
    OpenLeaderPick(11);
    ASSERT_EQ(gUiLeaderPickOpen, 1);
    RunStage("wait 5\nshot hq_leader_pick\n");
    const std::vector<int> rows = ListLeaderPickCandidates(corps, kSideAxis, corps);
    ASSERT_FALSE(rows.empty());
    const int cost = GetLeaderCandidateCost(rows[0], corps, corps);
    AssignLeader(10000 + rows[0]);
    RunStage("wait 5\nshot hq_leader_assigned\n");
    EXPECT_EQ(gUiLeaderPickOpen, 0);
    EXPECT_EQ(gUnits[corps].leader, rows[0]);
    EXPECT_EQ(gUiSelectedLeader, rows[0]);
    EXPECT_EQ(gGameState.adminPoints[kSideAxis], 400 - cost);
}

} // namespace hq_panels_view
} // namespace
