// The report's Battles and Leaders tabs in the started program, used as a
// person uses them: a game of the sample played two seeded turns by the
// tool (the computer flying its air missions, so that each side's list
// holds the other's) is opened from the load screen, 'c' opens the report, the tab bar
// the Battles tab; the air view and back, a result cell sets the filter and
// another clears it, a battle's hex opens it in the combat screen's review
// over the map. Then the Leaders tab: the "NotAssigned" kind off, the fate
// on "KIA/Exc" (a general dismissed), and a name leading to the
// map with the leader panel open. Then the Locations tab (views, sort,
// filters, a hex to the map). Shots of every step are left in shots/
// of the test folder; run headless and, under the CTest entry
// xvfb.BattlesLeadersReport, in a real window.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/gui/screen_keys.h"
#include "panels/screens/combat_screen.h"
#include "platform/sys/files.h"
#include "report/battles/battle_report_list.h"
#include "report/leaders/leader_report_list.h"
#include "report/locations/location_report_list.h"
#include "report/frame/report_state.h"
#include "shell/files/file_screens.h"
#include "shell/map/map_click.h"
#include "shell/map/panel_flags.h"
#include "state/messages/game_logs.h"
#include "state/queries/hex_queries.h"
#include "state/records/game_tables.h"
#include "tests/report/report_view.h"
#include "tools/sample/sample_leaders.h"
#include "state/records/game_codes.h"

namespace {

class BattlesLeadersView : public ReportView_c {
  protected:
    static std::string& TwoTurns() {
        static std::string path;
        return path;
    }
    static void SetUpTestSuite() {
        WriteSampleSuite(false);
        const std::string start = Data().File("battles_start.sav"),
                          played = Data().File("battles_played.sav");
        ASSERT_EQ(ToolMain({"orvane-tool", "newgame", "--data", Data().Path(), "border41", start, "--seed",
                            "7", "--ai", "both"}),
                  0);
        ASSERT_EQ(ToolMain({"orvane-tool", "play", "--data", Data().Path(), start, "--turns", "2", "--seed",
                            "7", "--auto-air", "--out", played}),
                  0);
        TwoTurns() = played;
    }
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SampleGameView_c::SetUp());
        ASSERT_NO_FATAL_FAILURE(StartSampleGame());
        ASSERT_FALSE(TwoTurns().empty());
        // The played game kept in the save folder with both sides played by
        // people, then opened from the map's load screen.
        for (const std::string& f : SysListFiles(Data().File("dat/save")))
            SysRemoveFile(Data().File("dat/save/" + f));
        ASSERT_TRUE(LoadGame(EngUtf8ToUtf16(TwoTurns()).c_str(), true, false));
        SetComputerSides(ComputerSides_e::None);
        gSaveFileName = "Two turns played";
        ASSERT_TRUE(SaveGame(nullptr));
        const int turn = gGameState.turn;
        gGameState.turn = 0;
        gFileListState = {};
        gPbemFiles = false;
        LoadGameScreen(kScreenMap);
        RunStage("wait 10\n" + ScriptStep("click", 60, 128) +
                 "wait 10\nmove 1000 10\nwait 3\nshot load_00_played_game\n" + ScriptStep("click", 115, 724) +
                 "wait 20\n");
        ASSERT_FALSE(ScreenShown(kScreenLoad));
        ASSERT_TRUE(ScreenShown(kScreenMap));
        ASSERT_EQ(gGameState.turn, turn) << "the game came back from its save";
        // The sample's dismissed general, kept so by the new game.
        dismissed = 0;
        for (int id = 1; id < kMaxLeaders && dismissed == 0; ++id)
            if (std::strcmp(gLeaders[id].name, kSampleDismissedLeader) == 0) dismissed = id;
        ASSERT_GT(dismissed, 0);
        ASSERT_EQ(gLeaders[dismissed].delay, kLeaderDismissed);
    }
    int dismissed = 0;
    static std::vector<int> ListedBattleRows() {
        std::vector<int> rows;
        for (int row = 0; row < kBattleReportRows; ++row)
            if (IsBattleRowListed(row)) rows.push_back(row);
        return rows;
    }
    static std::vector<int> ListedLeaderRows() {
        std::vector<int> rows;
        for (int row = 0; row < kLeaderReportRows; ++row)
            if (IsLeaderRowListed(row)) rows.push_back(row);
        return rows;
    }
};

TEST_F(BattlesLeadersView, TheBattlesAndLeadersTabsAsAPersonUsesThem) {
    // The tab bar's Battles tab.
    RunStage("key c\nwait 8\n" + Click(372 + 44, 55, "battles_00_ground"));
    ASSERT_TRUE(ScreenShown('['));
    EXPECT_EQ(gReportLastTab, 1);
    std::vector<int> rows = ListedBattleRows();
    ASSERT_GE(rows.size(), 3u) << "two turns bring battles of both sides";
    EXPECT_GT(RedPixels("battles_00_ground", 755, 30, 800, 44), 5) << "the ground view's button is red";

    RunStage(Click(830, 34, "battles_01_air"));
    EXPECT_EQ(gBattleView, kBattleViewAir);
    EXPECT_GT(RedPixels("battles_01_air", 825, 30, 850, 44), 5);
    // Sorted by attacking fighters, back in the ground view.
    RunStage(Click(335, 120, "battles_02_fighters") + Click(760, 34, "battles_03_ground_air_sorted"));
    EXPECT_EQ(gBattleView, kBattleViewGround);
    EXPECT_EQ(gBattleSortState[kBattleFirstAirColumn], kSortAscending);
    rows = ListedBattleRows();
    for (size_t k = 1; k < rows.size(); ++k)
        EXPECT_LE(BattleColumnValue(gBattleReportRows[rows[k - 1]].battle, kBattleFirstAirColumn),
                  BattleColumnValue(gBattleReportRows[rows[k]].battle, kBattleFirstAirColumn));

    // A result cell filters, a second one (another row) clears.
    const int firstResult = gBattleReportRows[rows[0]].battle.result;
    RunStage(Click(215, RowY(0), "battles_04_result_filter"));
    EXPECT_EQ(gBattleResultFilter, firstResult + 1);
    const std::vector<int> filtered = ListedBattleRows();
    ASSERT_FALSE(filtered.empty());
    for (int row : filtered)
        EXPECT_EQ(gBattleReportRows[row].battle.result, firstResult);
    EXPECT_GT(RedPixels("battles_04_result_filter", 210, RowY(0) - 5, 260, RowY(0) + 5), 3)
        << "the result cells are red while the filter is set";
    RunStage(Click(215, RowY(int(filtered.size()) - 1), "battles_05_filter_cleared"));
    EXPECT_EQ(gBattleResultFilter, 0);
    EXPECT_EQ(ListedBattleRows().size(), rows.size());

    // A battle's hex: the map with the battle in the combat screen's review.
    rows = ListedBattleRows();
    const BattleReportRow_s shown = gBattleReportRows[rows[0]];
    RunStage(Click(125, RowY(0), "battles_06_combat_review"));
    EXPECT_FALSE(ScreenShown('['));
    EXPECT_TRUE(ScreenShown(kScreenMap));
    EXPECT_TRUE(ScreenShown(kScreenCombat));
    EXPECT_EQ(gUiCombatReview, 1);
    EXPECT_EQ(gCurrentBattle, shown.slot);
    EXPECT_EQ(gGameState.mapMode, kMapModeBattleSites);
    EXPECT_EQ(gUiSelHexX, shown.battle.x);
    EXPECT_EQ(gUiSelHexY, shown.battle.y);

    // Back to the report: the Leaders tab.
    RunStage("key esc\nwait 8\nkey c\nwait 8\n" + Click(284 + 44, 55, "leaders_00_all"));
    ASSERT_TRUE(ScreenShown('\\'));
    EXPECT_EQ(gReportLastTab, 2);
    const size_t all = ListedLeaderRows().size();
    EXPECT_GT(all, 5u);
    const int h = gUiLayoutHeight;
    RunStage(Click(415, h - 36, "leaders_01_assigned_only"));
    EXPECT_EQ(gLeaderFilters.kindFlags[kLeaderKindNotAssigned], 0);
    const std::vector<int> assigned = ListedLeaderRows();
    ASSERT_FALSE(assigned.empty());
    EXPECT_LT(assigned.size(), all);
    for (int row : assigned)
        EXPECT_NE(gLeaderReportRows[row].kind, kLeaderKindNotAssigned);
    // Every kind again, the fate on "KIA/Exc": the dismissed general shows.
    RunStage(Click(415, h - 36, "leaders_02_kinds_again") + Click(855, h - 36, "leaders_03_fate_active") +
             Click(855, h - 36, "leaders_04_fate_gone"));
    EXPECT_EQ(gLeaderFilters.fate, kLeaderFateGone);
    const std::vector<int> gone = ListedLeaderRows();
    ASSERT_FALSE(gone.empty());
    bool dismissedShown = false;
    for (int row : gone) {
        EXPECT_NE(gLeaderReportRows[row].leader.delay, 0);
        dismissedShown |= gLeaderReportRows[row].slot == dismissed;
    }
    EXPECT_TRUE(dismissedShown);

    // The fate back to all; the first commander's name leads to the map
    // with the leader panel open on him.
    RunStage(Click(855, h - 36, "leaders_05_fate_all"));
    EXPECT_EQ(gLeaderFilters.fate, kLeaderFateAll);
    const std::vector<int> listed = ListedLeaderRows();
    int k = 0;
    while (k < int(listed.size()) && gLeaderReportRows[listed[size_t(k)]].leader.unit <= 0)
        ++k;
    ASSERT_LT(k, int(listed.size())) << "a commander among the leaders";
    ASSERT_LT(k, 25) << "within the first screen of rows";
    const LeaderReportRow_s leader = gLeaderReportRows[listed[size_t(k)]];
    RunStage(Click(20, RowY(k), "leaders_06_leader_panel"));
    EXPECT_FALSE(ScreenShown('\\'));
    EXPECT_TRUE(ScreenShown(kScreenMap));
    EXPECT_EQ(gUiLeaderOpen, 1);
    EXPECT_EQ(gUiSelectedLeader, leader.slot);
    EXPECT_EQ(gUiSelectedUnit, leader.leader.unit);
}

// The Locations tab on the same played game: both views, Pop sorted
// descending, the captured, damaged and on-map filters, the nation filter
// from a Nat cell, and a hex cell leading to the map with the location
// panel on that location.
TEST_F(BattlesLeadersView, TheLocationsTabAsAPersonUsesIt) {
    RunStage("key c\nwait 8\n" + Click(460 + 44, 55, "locations_00_storage"));
    ASSERT_TRUE(ScreenShown('_'));
    EXPECT_EQ(gReportLastTab, 6);
    EXPECT_EQ(gLocationView, kLocationViewStorage);
    const std::vector<int> all = ShownLocationRows();
    ASSERT_GE(all.size(), 5u) << "the side on move holds locations";
    for (int row : all)
        EXPECT_EQ(gLocationReportRows[row].city.player, gGameState.playerSide);
    EXPECT_GT(RedPixels("locations_00_storage", 755, 30, 800, 44), 5) << "the Storage button is red";

    RunStage(Click(830, 34, "locations_01_industry"));
    EXPECT_EQ(gLocationView, kLocationViewIndustry);
    EXPECT_GT(RedPixels("locations_01_industry", 825, 30, 870, 44), 5);

    // "Pop" twice: descending, and the Industry button does not take the
    // asterisk for a common column.
    RunStage(Click(233, 120, "locations_02_pop_up") + Click(233, 120, "locations_03_pop_down"));
    EXPECT_EQ(gLocationSortState[3], kSortDescending);
    std::vector<int> rows = ShownLocationRows();
    ASSERT_EQ(rows.size(), all.size());
    for (size_t k = 1; k < rows.size(); ++k)
        EXPECT_GE(gLocationReportRows[rows[k - 1]].city.pop, gLocationReportRows[rows[k]].city.pop);
    EXPECT_GT(RedPixels("locations_03_pop_down", 228, 112, 260, 124), 3) << "the sorted header is red";

    // Captured: "Not Captured", then "Captured".
    const int h = gUiLayoutHeight;
    RunStage(Click(75, h - 36, "locations_04_not_captured") + Click(75, h - 36, "locations_05_captured"));
    EXPECT_EQ(gLocationCaptured, 2);
    rows = ShownLocationRows();
    ASSERT_FALSE(rows.empty()) << "the side holds a location of the other side's nation";
    EXPECT_LT(rows.size(), all.size());
    for (int row : rows)
        EXPECT_EQ(gLocationReportRows[row].capturedFlag, 1);

    // Captured back to all; Damaged on "Damaged".
    RunStage(Click(75, h - 36, "locations_06_captured_all") + Click(275, h - 36, "locations_07_not_damaged") +
             Click(275, h - 36, "locations_08_damaged"));
    EXPECT_EQ(gLocationCaptured, 0);
    EXPECT_EQ(gLocationDamaged, 2);
    rows = ShownLocationRows();
    ASSERT_FALSE(rows.empty()) << "a location with a damaged factory slot";
    for (int row : rows)
        EXPECT_EQ(gLocationReportRows[row].damagedFlag, 1);

    // Damaged back to all, OnMap on "ONMAP": only hexes inside the play area.
    RunStage(Click(275, h - 36, "locations_09_damaged_all") + Click(175, h - 36, "locations_10_on_map"));
    EXPECT_EQ(gLocationDamaged, 0);
    EXPECT_EQ(gLocationOnMap, 1);
    rows = ShownLocationRows();
    ASSERT_FALSE(rows.empty());
    for (int row : rows)
        EXPECT_TRUE(IsHexInPlayArea(gLocationReportRows[row].city.x, gLocationReportRows[row].city.y));

    // The first row's Nat cell filters by its nation; a second click on any
    // row clears the filter.
    const int nation = gLocationReportRows[rows[0]].city.nat;
    RunStage(Click(143, RowY(0), "locations_11_nation"));
    EXPECT_EQ(gLocationNation, nation);
    for (int row : ShownLocationRows())
        EXPECT_EQ(gLocationReportRows[row].city.nat, nation);
    RunStage(Click(143, RowY(0), "locations_12_nation_cleared"));
    EXPECT_EQ(gLocationNation, 0);

    // A row's hex: the map, centred there, with the location panel on it.
    rows = ShownLocationRows();
    const LocationReportRow_s shown = gLocationReportRows[rows[0]];
    RunStage(Click(175, RowY(0), "locations_13_to_map"));
    EXPECT_FALSE(ScreenShown('_'));
    EXPECT_TRUE(ScreenShown(kScreenMap));
    EXPECT_EQ(gUiCityOpen, 1);
    EXPECT_EQ(gUiSelectedCity, shown.id);
    EXPECT_EQ(gUiSelHexX, shown.city.x);
    EXPECT_EQ(gUiSelHexY, shown.city.y);
}

} // namespace
