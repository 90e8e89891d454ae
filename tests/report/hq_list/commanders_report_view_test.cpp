// The commander's report in the started program, used as a person uses it:
// a game of the sample played one seeded turn by the tool (so that the
// supply-phase views hold values) is loaded, 'c' opens the report on the
// Units tab, and clicks go through the four views and "abs", sort "Men"
// twice, set "Isolated", the type grid's "None" and then one type, an HQ
// filter from an HHQ cell, follow a Loc cell to the map and back, set refit
// from an Rf/Rs cell and support level 3 on an HQ, leave to the map and save
// with 'q'. The quick save is read back and played on by the tool. Shots of
// every step are left in shots/ of the test folder; run headless and, under
// the CTest entry xvfb.CommandersReport, in a real window.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/media/fonts.h"
#include "engine/gui/screen_keys.h"
#include "engine/text/utf.h"
#include "report/frame/report_state.h"
#include "report/units/unit_filters.h"
#include "report/units/unit_report_list.h"
#include "shell/main_loop.h"
#include "shell/map/panel_flags.h"
#include "shell/screen_registry.h"
#include "state/game/save_load.h"
#include "state/hooks/start_hooks.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "state/settings/game_options.h"
#include "tests/report/report_view.h"
#include "tools/commands/tool_commands.h"

namespace {

class CommandersReportView : public ReportView_c {
  protected:
    // The rows shown, in order: the k-th stands at y 125 + (k + 1) * step.
    static std::vector<int> ShownRows() {
        std::vector<int> rows;
        for (int row = 0; row < gUnitCount; ++row)
            if (UnitRowPassesFilters(row)) rows.push_back(row);
        return rows;
    }
};

TEST_F(CommandersReportView, TheUnitsTabAsAPersonUsesIt) {
    const int h = gUiLayoutHeight;
    RunStage("key c\nwait 8\nshot report_00_main\n");
    ASSERT_TRUE(ScreenShown('Z')) << "'c' opens the report on the Units tab";
    EXPECT_FALSE(ScreenShown(kScreenMap));
    EXPECT_GT(ShownRows().size(), 20u);
    EXPECT_GT(RedPixels("report_00_main", 740, 30, 770, 44), 5) << "the open view's button is red";
    EXPECT_EQ(RedPixels("report_00_main", 410, 115, 440, 128), 0) << "no sorted column yet";
    {
        // No name reaches the Nat column at x 140: the three columns before
        // it hold no ink of a name (a wide name of twenty letters ran into
        // the nation's code).
        int ink = 0;
        for (int y = 140; y < 685; ++y)
            for (int x = 137; x < 140; ++x) {
                const uint32_t p = LayoutPixel("report_00_main", x, y);
                ink += std::max({(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF}) > 120;
            }
        EXPECT_EQ(ink, 0) << "a unit name runs into the Nat column";
    }

    RunStage(Click(800, 35, "report_01_current"));
    EXPECT_EQ(gUnitReportView, kViewCurrent);
    RunStage(Click(805, 50, "report_02_abs"));
    EXPECT_EQ(gUnitReportAbsolute, 1);
    EXPECT_GT(RedPixels("report_02_abs", 800, 45, 825, 58), 3) << "abs is red while absolute values show";
    RunStage(Click(865, 35, "report_03_phase1"));
    EXPECT_EQ(gUnitReportView, kViewPhase1);
    RunStage(Click(930, 35, "report_04_phase2"));
    EXPECT_EQ(gUnitReportView, kViewPhase2);
    RunStage(Click(750, 35, "report_05_main_again"));
    EXPECT_EQ(gUnitReportView, kViewMain);

    RunStage(Click(415, 120, "report_06_men_up") + Click(415, 120, "report_07_men_down"));
    EXPECT_EQ(gUnitSortState[6], kSortDescending);
    EXPECT_GT(RedPixels("report_07_men_down", 408, 114, 440, 128), 5) << "the active header is red";
    {
        const std::vector<int> rows = ShownRows();
        ASSERT_GE(rows.size(), 2u);
        EXPECT_GE(gUnitReportRows[rows[0]].menCount, gUnitReportRows[rows[1]].menCount) << "strongest first";
    }

    RunStage(Click(15, h - 36, "report_08_isolated"));
    EXPECT_EQ(gUnitFilters.isolated, 1);
    RunStage(Click(15, h - 36, "report_08b_nonisolated") +
             PointAndClick(15 + gUiLayoutOffsetX, h - 36 + gUiLayoutOffsetY) + "wait 8\n");
    EXPECT_EQ(gUnitFilters.isolated, 0);

    RunStage(Click(217 + 57 * 8 + 4, h - 30 + 4, "report_09_type_none"));
    EXPECT_EQ(gUnitFilters.types[25], 1);
    EXPECT_TRUE(ShownRows().empty()) << "\"None\" empties the list";
    RunStage(Click(217 + 57 * 1 + 4, h - 30 + 4, "report_10_one_type"));
    EXPECT_EQ(gUnitFilters.types[4], 1);
    {
        const std::vector<int> rows = ShownRows();
        ASSERT_FALSE(rows.empty());
        for (int row : rows)
            EXPECT_EQ(gObTypes[gUnitReportRows[row].unit.type].type, 4);
    }
    RunStage(Click(217 + 4, h - 40 + 4, "report_11_all_types"));
    EXPECT_EQ(gUnitFilters.types[0], 1);

    RunStage(Click(275, RowY(0), "report_12_hhq_filter"));
    EXPECT_NE(gUnitFilters.hqName[0], 0) << "an HHQ cell sets the HQ-name filter";
    {
        const std::vector<int> rows = ShownRows();
        ASSERT_FALSE(rows.empty());
        for (int row : rows)
            EXPECT_EQ(std::string(gUnitReportRows[row].hhqName) + gUnitReportRows[row].hhqSuffix,
                      gUnitFilters.hqName);
    }
    RunStage(Click(275, RowY(0), "report_13_hhq_cleared"));
    EXPECT_EQ(gUnitFilters.hqName[0], 0);

    {
        const std::vector<int> rows = ShownRows();
        const int unit = gUnitReportRows[rows[0]].unitId;
        RunStage(Click(175, RowY(0), "report_14_loc_to_map"));
        EXPECT_TRUE(ScreenShown(kScreenMap)) << "a Loc cell leads to the map";
        EXPECT_FALSE(ScreenShown('Z'));
        EXPECT_EQ(gUiSelHexX, gUnits[unit].x > 0 ? gUnits[unit].x : gUiSelHexX);
        RunStage("key c\nwait 8\nshot report_15_back\n");
        ASSERT_TRUE(ScreenShown('Z'));
        EXPECT_EQ(gUnitSortState[6], kSortDescending) << "the sort is kept";
    }

    // Refit from the Rf/Rs cell of the first ready unit with no order.
    int refitUnit = 0;
    {
        const std::vector<int> rows = ShownRows();
        for (size_t k = 0; k < rows.size() && k < 30; ++k) {
            const UnitReportRow_s& r = gUnitReportRows[rows[k]];
            if (r.unit.hq == 0 && r.unit.withdraw == 0 && r.partisan == 0 && r.ready && r.unit.x > 0 &&
                gGameState.unitStatus[r.unitId] == 0 && ObTypeAt(r.unit.type).obClass != 3) {
                refitUnit = r.unitId;
                RunStage(Click(845, RowY(int(k)), "report_16_refit"));
                break;
            }
        }
    }
    ASSERT_GT(refitUnit, 0);
    EXPECT_EQ(gGameState.unitStatus[refitUnit], kUnitStatusRefit);

    // Support level 3 on a command HQ: sorted by "SupL" descending the HQs come first.
    RunStage(Click(880, 120, "report_17_supl_up") +
             PointAndClick(880 + gUiLayoutOffsetX, 120 + gUiLayoutOffsetY) + "wait 8\n");
    int hq = 0;
    {
        const std::vector<int> rows = ShownRows();
        ASSERT_FALSE(rows.empty());
        const UnitReportRow_s& r = gUnitReportRows[rows[0]];
        ASSERT_TRUE(r.unit.hq >= 1 && r.unit.hq <= 4);
        hq = r.unitId;
        RunStage(
            PointAndClick(880 + gUiLayoutOffsetX, RowY(0) + gUiLayoutOffsetY) +
            "wait 8\nshot report_18_support_prompt\ntype 3\nkey enter\nwait 8\nshot report_19_support_3\n");
    }
    EXPECT_EQ(gUnits[hq].combatSupport, 3);

    // Back to the map and a quick save.
    RunStage(Click(1000, 12, "report_20_map") + "key q\nwait 8\n");
    EXPECT_TRUE(ScreenShown(kScreenMap));
    EXPECT_FALSE(ScreenShown('Z'));
    const std::string quick = Data().Path() + "/dat/save/QuickSave.sav";
    const int status = gGameState.unitStatus[refitUnit];
    gGameState.unitStatus[refitUnit] = 0;
    gUnits[hq].combatSupport = 0;
    gActiveScreenId = kScreenLoad;
    ASSERT_TRUE(LoadGame(EngUtf8ToUtf16(quick).c_str(), true, false));
    EXPECT_EQ(gGameState.unitStatus[refitUnit], status);
    EXPECT_EQ(status, kUnitStatusRefit);
    EXPECT_EQ(gUnits[hq].combatSupport, 3);
    // The tool plays on without the program's window.
    ShutDownSampleGame();
    EXPECT_EQ(ToolMain({"orvane-tool", "play", "--data", Data().Path(), quick, "--turns", "2", "--out",
                        Data().File("report_after.sav"), "--seed", "3", "--check"}),
              0);
}

} // namespace
