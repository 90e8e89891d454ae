// The information screens in the started program, used as a person uses
// them: a game of the sample played six seeded turns by the tool is loaded,
// its next turn starts on the loss screen, and the hot keys open the victory
// points, loss, reinforcement and event log screens, each paged or toggled
// as it allows and left with Esc. Screenshots of every step are left in
// shots/ of the test folder; run headless and, under the CTest entry
// xvfb.InfoScreens, in a real window.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/gui/element_list.h"
#include "engine/media/fonts.h"
#include "engine/gui/screen_keys.h"
#include "engine/text/utf.h"
#include "engine/gui/windows.h"
#include "forces/units/element_combat_class.h"
#include "forces/units/unit_counts.h"
#include "panels/screens/log_viewer_screen.h"
#include "panels/screens/loss_screen.h"
#include "panels/screens/reinforcement_screen.h"
#include "panels/victory/final_result_screen.h"
#include "panels/victory/victory_points_screen.h"
#include "shell/main_loop.h"
#include "shell/map/command_bar_screen.h"
#include "shell/menus/main_menu_screen.h"
#include "shell/screen_registry.h"
#include "shell/status_box.h"
#include "state/game/save_load.h"
#include "state/hooks/start_hooks.h"
#include "state/records/game_state.h"
#include "state/settings/game_options.h"
#include "state/records/game_tables.h"
#include "tests/support/sample_turns_view.h"
#include "tests/support/sample_game_view.h"
#include "tools/commands/tool_commands.h"
#include "turn/flow/victory.h"

namespace {

class InfoScreensView : public SampleGameView_c {
  protected:
    static std::string& Played() {
        static std::string path;
        return path;
    }
    // The sample, started as a new game and played six seeded turns by the
    // tool with the computer on both sides; the loaded game is then left to
    // two people.
    static void SetUpTestSuite() {
        WriteSampleSuite(false);
        PlaySampleTurns(Data(), "info", 6, Played());
    }
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SampleGameView_c::SetUp());
        ASSERT_NO_FATAL_FAILURE(StartSampleGame());
        ASSERT_NO_FATAL_FAILURE(LoadPlayedSample(Played()));
        ASSERT_GE(gGameState.turn, 6);
        SetComputerSides(ComputerSides_e::None);
        // The screens' toggles an earlier case in the process left are not
        // this one's: the ground units listed, every turn block closed.
        gUiReinfShowAir = 0;
        std::fill(std::begin(gUiLossTurnOpen), std::end(gUiLossTurnOpen), uint8_t(0));
    }
    void TearDown() override {
        gEditorMode = 0;
        SampleGameView_c::TearDown();
    }
    void RunStage(const std::string& text) { SampleGameView_c::RunStage(text, "40"); }
    static std::string Click(int x, int y) {
        return PointAndClick(x + gUiLayoutOffsetX, y + gUiLayoutOffsetY) + "wait 8\n";
    }
    static int RowHeight() {
        EngSelectFont(2, true);
        return EngTextHeight(nullptr, -1) + 1;
    }
    // The scrolling texts of a screen as built last: where each stands and
    // the height of the font it is drawn in, top to bottom.
    struct ListRow_s {
        int y, height;
        std::u16string text;
    };
    static std::vector<ListRow_s> ScrollingRows(char key) {
        std::vector<ListRow_s> out;
        const EngGuiInfo_s* screen = gGuiData.Find(key);
        if (screen == nullptr || screen->list == nullptr) return out;
        const EngElementList_c& list = *screen->list;
        for (int i = 0; i < list.count; ++i) {
            const EngElement_s& e = list.elements[i];
            if ((e.drawFlags & kEngDrawFixed) != 0) continue;
            for (const EngElementPart_s& part : e.parts)
                if (part.HasText()) out.push_back({e.baseY, EngTextHeight(nullptr, part.font), part.Text()});
        }
        std::stable_sort(out.begin(), out.end(),
                         [](const ListRow_s& a, const ListRow_s& b) { return a.y < b.y; });
        return out;
    }
    // Each scrolling row stands at least its own font's height below the
    // one above, whichever font another window left current before the
    // build.
    static void ExpectRowsApart(char key) {
        for (const int leftCurrent : {0, 2, 6}) {
            SCOPED_TRACE(leftCurrent);
            if (leftCurrent != 0) {
                EngSelectFont(leftCurrent, true);
                EngRefreshWindow(key, true);
            }
            const std::vector<ListRow_s> rows = ScrollingRows(key);
            ASSERT_GE(rows.size(), 2u) << "the screen lists rows";
            int overlaps = 0;
            for (size_t i = 1; i < rows.size(); ++i)
                if (rows[i].y - rows[i - 1].y < rows[i - 1].height && overlaps++ == 0)
                    ADD_FAILURE() << "\"" << EngUtf16ToUtf8(rows[i].text) << "\" at " << rows[i].y
                                  << " overlaps \"" << EngUtf16ToUtf8(rows[i - 1].text) << "\" at "
                                  << rows[i - 1].y << " (height " << rows[i - 1].height << ")";
            EXPECT_EQ(overlaps, 0);
        }
    }
    // Esc leaves the screen for the map and its command bar.
    void EscapeToMap(char screen, const std::string& shot) {
        RunStage("key esc\nwait 8\nshot " + shot + "\n");
        EXPECT_FALSE(ScreenShown(screen)) << screen;
        EXPECT_TRUE(ScreenShown(kScreenMap));
        EXPECT_TRUE(ScreenShown(kScreenCommandBar));
        EXPECT_EQ(gUiInfoScreenUp, 0);
    }
};

TEST_F(InfoScreensView, EachScreenOpensPagesAndLeavesAsAPersonUsesIt) {
    // The next side's turn starts on the loss screen.
    gGameState.turnState = kTurnStateTurnStart;
    RunStage("wait 10\nshot info_0_turn_start\n");
    EXPECT_TRUE(ScreenShown(kScreenLosses)) << "a human turn starts on the loss screen";
    EscapeToMap(kScreenLosses, "info_0b_map");

    // Victory points.
    RunStage("key v\nwait 8\nshot info_1_victory\n");
    EXPECT_TRUE(ScreenShown(kScreenVictoryPoints));
    EXPECT_FALSE(ScreenShown(kScreenMap));
    EXPECT_EQ(gUiInfoScreenUp, 1);
    EXPECT_GT(DrawnPercent("info_1_victory", 15, 380, 470, 460), 0) << "the loss rows are drawn";
    EscapeToMap(kScreenVictoryPoints, "info_1b_map");

    // Losses: the three views, a turn block of the destroyed units opened.
    const int h = gUiLayoutHeight;
    RunStage("key l\nwait 8\n" + Click(555, h - 60) + "shot info_2_losses_ground\n");
    EXPECT_TRUE(ScreenShown(kScreenLosses));
    EXPECT_EQ(gUiLossView[kLossViewGround], 1);
    RunStage(Click(555, h - 40) + "shot info_2_losses_air\n");
    EXPECT_EQ(gUiLossView[kLossViewAir], 1);
    EXPECT_EQ(gUiLossView[kLossViewGround], 0);
    EXPECT_GT(ShotsDiffer("info_2_losses_ground", "info_2_losses_air", 15, 80, 500, h - 20), 0);
    RunStage(Click(555, h - 20) + "shot info_2_losses_destroyed\n");
    EXPECT_EQ(gUiLossView[kLossViewDestroyed], 1);
    const int turn = gGameState.turn, lh = RowHeight();
    ASSERT_EQ(gUiLossTurnOpen[turn], 0);
    RunStage(Click(14, 5 * lh + lh / 2) + "shot info_2_losses_turn_open\n");
    EXPECT_EQ(gUiLossTurnOpen[turn], 1) << "the current turn's block opened";
    // Marked by the turn sequence, the per-turn counters go as the screen is
    // left; unmarked they stay.
    GameState_s& gs = gGameState;
    gs.turnMenLost[1][0] = 5;
    gs.lossResetPending = 0;
    EscapeToMap(kScreenLosses, "info_2b_map");
    EXPECT_EQ(gs.turnMenLost[1][0], 5);
    RunStage("key l\nwait 8\n");
    gs.lossResetPending = 1;
    EscapeToMap(kScreenLosses, "info_2c_map");
    EXPECT_EQ(gs.turnMenLost[1][0], 0);
    EXPECT_EQ(gs.lossResetPending, 0);

    // Reinforcements, then the air groups. The sample sends some units
    // where they cannot come in: their rows say where they will.
    bool moved = false;
    for (const ScheduleLine_s& line : BuildReinforcementSchedule(false))
        moved = moved || line.text.find(u" -> ") != std::u16string::npos;
    EXPECT_TRUE(moved) << "a row with the hex the unit will really take";
    const uint8_t air = gUiReinfShowAir;
    RunStage("key i\nwait 8\nshot info_3_reinforcements\n");
    EXPECT_TRUE(ScreenShown(kScreenReinforcements));
    ExpectRowsApart(kScreenReinforcements);
    // By now the sample's air groups have all come and gone: one of the
    // side's is put back on its way and another is due to leave.
    int coming = 0, leaving = 0;
    for (int g = 1; g < kMaxAirGroups && leaving == 0; ++g) {
        const AirGroup_s& a = gAirGroups[g];
        if (a.player == gs.playerSide && a.airType >= 1) (coming == 0 ? coming : leaving) = g;
    }
    ASSERT_GT(leaving, 0) << "the side has two air groups";
    gAirGroups[coming].delay = 3;
    gAirGroups[leaving].withdraw = int16_t(gs.turn + 2);
    RunStage(Click(750, 20) + "shot info_3_reinforcements_toggled\n");
    EXPECT_NE(gUiReinfShowAir, air);
    int airRows = 0;
    for (const ListRow_s& row : ScrollingRows(kScreenReinforcements))
        airRows += row.text.find(u" (rdy ") != std::u16string::npos;
    EXPECT_EQ(airRows, 2) << "the coming and the leaving group";
    ExpectRowsApart(kScreenReinforcements);
    EscapeToMap(kScreenReinforcements, "info_3b_map");
    RunStage("key i\nwait 8\n");
    EXPECT_NE(gUiReinfShowAir, air) << "the toggle is kept";
    RunStage(Click(gUiLayoutWidth - 22, 12) + "shot info_3c_exit\n");
    EXPECT_FALSE(ScreenShown(kScreenReinforcements));
    EXPECT_TRUE(ScreenShown(kScreenMap));

    // The event log.
    RunStage("shift down\nkey e\nshift up\nwait 8\nshot info_4_event_log\n");
    EXPECT_TRUE(ScreenShown(kScreenLogViewer));
    ExpectRowsApart(kScreenLogViewer);
    EscapeToMap(kScreenLogViewer, "info_4b_map");
}

// In an editor session the objective names delete an objective after a
// yes, and the log viewer is the scenario check's, which returns to the
// editor (not there yet: it says so and the map comes back).
TEST_F(InfoScreensView, TheEditorsFacesDeleteObjectivesAndReturnFromTheCheckLog) {
    GameState_s& gs = gGameState;
    gEditorMode = 1;
    const int16_t second = gs.vpLocations[1], first = gs.vpLocations[0];
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    RunStage("key v\nwait 8\nshot info_5_editor_victory\n" + Click(20, 126) +
             "shot info_5_editor_ask\nkey n\nwait 8\n");
    EXPECT_EQ(gs.vpLocations[0], first) << "no: nothing changes";
    RunStage(Click(20, 126) + "key y\nwait 8\nshot info_5_editor_deleted\n");
    EXPECT_EQ(gs.vpLocations[0], second) << "the next objective moved up";
    EXPECT_TRUE(ScreenShown(kScreenVictoryPoints));
    RunStage("key esc\nwait 8\n");

    // The bar's Event Log button (in the editor Shift+e is the scripts').
    OpenInfoScreenFromBar(kScreenLogViewer, u"Event Log");
    RunStage("wait 8\nshot info_6_check_log\n");
    ASSERT_TRUE(ScreenShown(kScreenLogViewer));
    // The notice lasts until the next full redraw: read it at once.
    OnLogViewerExit();
    EXPECT_EQ(std::u16string(gUiStatusText), u"Scenario editor: not available yet");
    RunStage("wait 8\nshot info_6b_after\n");
    EXPECT_FALSE(ScreenShown(kScreenLogViewer));
    EXPECT_TRUE(ScreenShown(kScreenMap));
    gEditorMode = 0;
}

// On the played game the loss screen, the victory points screen and the
// save's counters tell the same losses, and the destroyed units view counts
// per turn what the save's log holds.
TEST_F(InfoScreensView, TheLossCountsAgreeWithTheSavesCountersAndLog) {
    const GameState_s& gs = gGameState;
    const std::vector<GroundLossRow_s> rows = GroundLossRows();
    for (int side = 1; side <= 2; ++side) {
        SCOPED_TRACE(side);
        const SideLosses_s l = CountSideLosses(side);
        const GroundSideSums_s s = GroundLossSums(side, rows);
        EXPECT_EQ(s.men.total, l.men);
        // The listed rows, weighed as the points weigh them, give the
        // victory points screen's guns and armour.
        int64_t guns = 0, armour = 0;
        for (const GroundLossRow_s& r : rows) {
            if (r.side != side || r.n.total <= 0) continue;
            const int c = GetElementClass(r.type);
            const int64_t n = int64_t(r.n.total) + gs.damagedElems[side][r.type] / 2;
            if (IsGunClass(c)) guns += n;
            if (IsAfvClass(c)) armour += n;
        }
        EXPECT_EQ(guns, l.guns);
        EXPECT_EQ(armour, l.armour);
        const std::vector<AirLossRow_s> air = AirLossRows(side);
        EXPECT_EQ(AirLossSummary(side, air).total.total, l.aircraft);
    }
    int64_t menLost = 0;
    for (int side = 1; side <= 2; ++side)
        menLost += CountSideLosses(side).men;
    EXPECT_GT(menLost, 0) << "six turns of war cost men";

    // The log, counted by hand, against the view's per-turn counts.
    for (int viewer = 1; viewer <= 2; ++viewer) {
        const DestroyedCounts_s c = CountDestroyedUnits(viewer, gs.turn);
        std::vector<std::array<int, 3>> byHand(size_t(gs.turn + 1), {0, 0, 0});
        for (int e = 0; e < kMaxDestroyedUnits && gDestroyedUnits[e].obType != 0; ++e) {
            const DestroyedUnit_s& d = gDestroyedUnits[e];
            if (d.cause != 0 && d.side != viewer) continue;
            if ((d.side == 1 || d.side == 2) && d.turn >= 0 && d.turn <= gs.turn)
                ++byHand[size_t(d.turn)][size_t(d.side)];
        }
        EXPECT_EQ(c.perTurn, byHand) << "viewer " << viewer;
    }
}

} // namespace
