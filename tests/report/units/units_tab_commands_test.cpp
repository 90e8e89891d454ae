// The commands of the Units tab on a small front: the order-status toggle
// of a row, the support level and MAX TOE of a row, the three mass commands
// over the listed rows, and the reset of the report at the end of a turn
// and after a load.
#include <gtest/gtest.h>

#include "report/frame/report_frame.h"
#include "report/units/units_tab_screen.h"
#include "shell/map/panel_flags.h"
#include "shell/screen_registry.h"
#include "state/game/new_game.h"
#include "state/hooks/report_hooks.h"
#include "state/hooks/ui_hooks.h"
#include "tests/report/prompt_answers.h"
#include "tests/report/report_world.h"
#include "turn/flow/turn_flow.h"

namespace {

int32_t& gAnswer = PromptAnswers_s::answer;
bool& gCancel = PromptAnswers_s::cancel;
int& gYes = PromptAnswers_s::yes;
int& gPrompts = PromptAnswers_s::prompts;

class UnitCommands : public ::testing::Test {
  protected:
    ReportWorld_s s;
    PromptAnswers_s answers;
    void SetUp() override {
        s.Build();
        answers.Install();
    }
    void TearDown() override {
        answers.Restore();
        ResetUnitReportFilters();
    }
    static uint8_t& Status(int unit) { return gGameState.unitStatus[unit]; }
};

TEST_F(UnitCommands, TheRowModeCycles) {
    const int row = ReportWorld_s::RowOf(s.isolated);
    const auto click = [&] { OnUnitRowMode(20000 + row); };
    // A ready unit with MP: none, refit, reserve, none.
    gUnits[s.isolated].cur = 10;
    click();
    EXPECT_EQ(Status(s.isolated), kUnitStatusRefit);
    click();
    EXPECT_EQ(Status(s.isolated), kUnitStatusReserve);
    click();
    EXPECT_EQ(Status(s.isolated), kUnitStatusReady);
    // With 2 MP left refit goes back to none.
    gUnits[s.isolated].cur = 2;
    click();
    click();
    EXPECT_EQ(Status(s.isolated), kUnitStatusReady);
    // An unready unit: none, refit, none; a reserve it holds becomes none.
    const int unreadyRow = ReportWorld_s::RowOf(s.unready);
    OnUnitRowMode(20000 + unreadyRow);
    EXPECT_EQ(Status(s.unready), kUnitStatusRefit);
    OnUnitRowMode(20000 + unreadyRow);
    EXPECT_EQ(Status(s.unready), kUnitStatusReady);
    Status(s.unready) = kUnitStatusReserve;
    OnUnitRowMode(20000 + unreadyRow);
    EXPECT_EQ(Status(s.unready), kUnitStatusReady);
    // HQs and static units keep theirs.
    OnUnitRowMode(20000 + ReportWorld_s::RowOf(s.hq));
    EXPECT_EQ(Status(s.hq), kUnitStatusReady);
    OnUnitRowMode(20000 + ReportWorld_s::RowOf(s.isStatic));
    EXPECT_EQ(Status(s.isStatic), kUnitStatusStatic);
    OnUnitRowMode(20000 + kUnitReportRows + 5); // a row outside the table: nothing
}

TEST_F(UnitCommands, TheModeLabels) {
    struct Case {
        int unit;
        uint8_t status;
        const char* label;
        bool clickable;
    };
    const Case cases[] = {
        {s.isolated, 0, "Rdy", true},        {s.isolated, 5, "Rft", true}, {s.isolated, 6, "Rsrv", true},
        {s.unready, 5, "Rft*", true},        {s.weak, 6, "Rsrv**", true},  {s.weak, 0, "Dplt", true},
        {s.withdrawing, 5, "Rft(w)", false}, {s.hq, 0, "", false},         {s.offMap, 5, "Rdy", false},
        {s.isStatic, 7, "Static", true},
    };
    for (const Case& c : cases) {
        Status(c.unit) = c.status;
        bool clickable = false;
        const char16_t* label = UnitModeLabel(ReportWorld_s::RowOf(c.unit), &clickable);
        EXPECT_EQ(std::string(label, label + std::char_traits<char16_t>::length(label)), c.label) << c.unit;
        EXPECT_EQ(clickable, c.clickable) << c.unit;
        Status(c.unit) = 0;
    }
}

TEST_F(UnitCommands, RowSupportLevelAndMaxToe) {
    const int hqRow = ReportWorld_s::RowOf(s.hq);
    gAnswer = 3;
    OnUnitRowSupportLevel(110000 + hqRow);
    EXPECT_EQ(gUnits[s.hq].combatSupport, 3);
    EXPECT_EQ(gReportListDirty[kDirtyUnits], 1);
    for (int32_t bad : {10, -2}) {
        gAnswer = bad;
        OnUnitRowSupportLevel(110000 + hqRow);
        EXPECT_EQ(gUnits[s.hq].combatSupport, 3) << bad;
    }
    gAnswer = -1;
    gCancel = true; // a cancelled prompt changes nothing
    OnUnitRowSupportLevel(110000 + hqRow);
    EXPECT_EQ(gUnits[s.hq].combatSupport, 3);
    gCancel = false;

    const int row = ReportWorld_s::RowOf(s.panzer);
    struct Case {
        int32_t answer;
        int maxToe;
    } cases[] = {{75, 75}, {120, 100}, {10, 50}, {0, 50}, {-30, 50}};
    for (const Case& c : cases) {
        gAnswer = c.answer;
        OnUnitRowMaxToe(90000 + row);
        EXPECT_EQ(gUnits[s.panzer].maxTOE, c.maxToe) << c.answer;
    }
}

TEST_F(UnitCommands, MassCommandsChangeExactlyTheListedRows) {
    // Only the infantry of the Corps are listed.
    gUnitFilters.obType = s.inf;
    for (int id = 1; id < gUnitCount; ++id)
        gUnits[id].cur = 10;
    const std::vector<int> listed = ReportWorld_s::Passing();
    ASSERT_FALSE(listed.empty());
    const auto isListed = [&](int id) { return std::find(listed.begin(), listed.end(), id) != listed.end(); };

    gAnswer = 1;
    OnUnitMassMode(80002);
    for (int id = 1; id < gUnitCount; ++id) {
        const bool changes = isListed(id) && id != s.isStatic;
        EXPECT_EQ(Status(id), changes ? kUnitStatusRefit : (id == s.isStatic ? kUnitStatusStatic : 0)) << id;
    }
    gAnswer = 2; // reserve: only the ready units with MP
    OnUnitMassMode(80002);
    EXPECT_EQ(Status(s.isolated), kUnitStatusReserve);
    EXPECT_EQ(Status(s.weak), kUnitStatusRefit) << "a weak unit stays";
    EXPECT_EQ(Status(s.unready), kUnitStatusRefit);
    gAnswer = 3; // out of range: nothing
    OnUnitMassMode(80002);
    EXPECT_EQ(Status(s.isolated), kUnitStatusReserve);
    gAnswer = 0;
    gCancel = true; // a cancelled prompt reads 0 but clears nothing
    OnUnitMassMode(80002);
    EXPECT_EQ(Status(s.isolated), kUnitStatusReserve);
    gCancel = false;
    OnUnitMassMode(80002);
    EXPECT_EQ(Status(s.isolated), kUnitStatusReady);

    gAnswer = 60;
    OnUnitMassMaxToe(80003);
    for (int id = 1; id < gUnitCount; ++id) {
        const bool takes = isListed(id) && id != s.withdrawing && id != s.frozen;
        EXPECT_EQ(gUnits[id].maxTOE, takes ? 60 : 100) << id;
    }

    // Support levels go to the listed command HQs.
    gUnitFilters.obType = s.corps;
    gAnswer = 4;
    gYes = 0; // not confirmed
    OnUnitMassSupportLevel(80004);
    EXPECT_EQ(gUnits[s.hq].combatSupport, 0);
    gYes = 1;
    gUnitFilters.hqName[0] = 0;
    SetHqNameFilter("XXIV", "Panzerkorps"); // only the sub-HQ of the two
    OnUnitMassSupportLevel(80004);
    EXPECT_EQ(gUnits[s.subHq].combatSupport, 4);
    EXPECT_EQ(gUnits[s.hq].combatSupport, 0);
}

TEST_F(UnitCommands, RowLinksSelectOnTheMap) {
    // Loc of a unit on the map: its own stack and hex, no panel left open.
    gUiCityOpen = 1;
    gUiInfoScreenUp = 1;
    OnUnitRowLocation(40000 + ReportWorld_s::RowOf(s.panzer));
    EXPECT_EQ(gUiSelectedUnit, s.panzer);
    EXPECT_EQ(gUiSelHexX * 100 + gUiSelHexY, 2021);
    EXPECT_EQ(gUiCityOpen, 0);
    EXPECT_EQ(gUiInfoScreenUp, 0) << "the report leaves the full screen";

    // The OB switch of a unit off the map: its superior's stack, its own
    // details and the formation panel, no other panel.
    gUiCityOpen = 1;
    OnUnitRowUpgrade(100000 + ReportWorld_s::RowOf(s.offMap));
    EXPECT_EQ(gUiSelectedUnit, s.offMap);
    EXPECT_EQ(gUiSelHexX * 100 + gUiSelHexY, 2020);
    EXPECT_EQ(gUiToeOpen, 1);
    EXPECT_EQ(gUiCityOpen, 0) << "only the unit's details beside the formation panel";

    // A unit attached to a location: "C:" and the location as its superior,
    // sorted by the location's hex, and its Loc cell selects the location.
    const int city = s.w.AddCity("Minsk", 30, 31, 1, 1);
    gUnits[s.offMap].hhq = int16_t(kUnitRefLocation + city);
    gUnitSortState[2] = kSortAscending;
    ReportWorld_s::Rebuild();
    const int row = ReportWorld_s::RowOf(s.offMap);
    EXPECT_STREQ(gUnitReportRows[row].hhqName, "C:Minsk");
    EXPECT_STREQ(gUnitReportRows[row].hhqSuffix, "");
    ASSERT_GT(row, 0);
    EXPECT_EQ(gUnitReportRows[row - 1].unitId, s.soviet) << "(30, 31) after (30, 30)";
    EXPECT_EQ(gUnitReportRows[row + 1].unitId, s.far) << "and before (40, 40)";
    OnUnitRowLocation(40000 + row);
    EXPECT_EQ(gUiSelectedCity, city);
    EXPECT_EQ(gUiCityOpen, 1);
    EXPECT_EQ(gUiSelectedUnit, 0);
    EXPECT_EQ(gUiSelHexX * 100 + gUiSelHexY, 3031);
}

TEST_F(UnitCommands, HeaderAndCellTogglesOfTheHqNameAndEliteFilters) {
    const int row = ReportWorld_s::RowOf(s.subUnit);
    OnUnitRowHhq(30000 + row);
    EXPECT_STREQ(gUnitFilters.hqName, "LIPanzerkorps");
    EXPECT_EQ(ReportWorld_s::Passing(), (std::vector<int>{s.subUnit}));
    OnUnitHhqHeader(10004); // the header first clears the filter
    EXPECT_EQ(gUnitFilters.hqName[0], 0);
    EXPECT_EQ(gUnitSortState[4], 0);
    OnUnitHhqHeader(10004); // then sorts
    EXPECT_EQ(gUnitSortState[4], kSortAscending);

    OnUnitRowEg(70000 + 2);
    EXPECT_EQ(gUnitFilters.eliteGuards, 2);
    OnUnitEgHeader(10019);
    EXPECT_EQ(gUnitFilters.eliteGuards, 0);
    EXPECT_EQ(gUnitSortState[19], 0);
}

TEST_F(UnitCommands, TheReportOpensUnsortedAndUnfilteredAfterEndOfTurnAndLoad) {
    const ResetReportFiltersHook saved = gResetReportFiltersHook;
    gResetReportFiltersHook = ResetAllReportFilters;
    const auto dirty = [] {
        gReportLastTab = 3;
        gUnitSortState[6] = kSortDescending;
        gUnitFilters.isolated = 1;
        gUnitFilters.hqUnit = 1;
        gUnitFilters.types[4] = 0;
        gUnitReportView = kViewPhase2;
        gUnitReportAbsolute = 1;
        SetHqNameFilter("XXIV", "Panzerkorps");
        gUnitReportRows[5].inHqTree = 1;
    };
    const auto expectClean = [](const char* when) {
        EXPECT_EQ(gReportLastTab, 0) << when;
        EXPECT_EQ(ActiveSortColumn(gUnitSortState, kUnitSortColumns), -1) << when;
        const UnitFilters_s defaults;
        EXPECT_EQ(gUnitFilters.isolated, 0) << when;
        EXPECT_EQ(gUnitFilters.hqUnit, 0) << when;
        EXPECT_EQ(memcmp(gUnitFilters.types, defaults.types, sizeof defaults.types), 0) << when;
        EXPECT_EQ(gUnitFilters.hqName[0], 0) << when;
        EXPECT_EQ(gUnitReportView, 0) << when;
        EXPECT_EQ(gUnitReportAbsolute, 0) << when;
        EXPECT_EQ(gUnitReportRows[5].inHqTree, 0) << when;
        EXPECT_EQ(gReportListDirty[kDirtyUnits], 1) << when;
        EXPECT_EQ(ReportTabKey(gReportLastTab), 'Z') << when;
    };
    dirty();
    PrepareEndOfTurn();
    expectClean("after the end of the turn");
    dirty();
    PostLoadInit(false);
    expectClean("after a load");
    gResetReportFiltersHook = saved;
}

} // namespace
