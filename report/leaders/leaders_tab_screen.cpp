/*
 * Draws the Leaders tab and handles its clicks. Each draw rebuilds the rows, lays out headers and
 * filter buttons, and then adds cells for the rows that pass the filters. Element ids carry the
 * meaning of a click: a base plus a column, code or row index, which the handler subtracts again
 * before it calls the list code. The filter and sort handlers change the shared state and then
 * refresh the window. Clicking a leader's name leaves the report for the map.
 */
#include "report/leaders/leaders_tab_screen.h"

#include <string>

#include "engine/media/fonts.h"
#include "engine/text/format.h"
#include "engine/gui/screen_api.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/screens.h"
#include "engine/text/text_conv.h"
#include "engine/gui/windows.h"
#include "forces/leaders/rank_titles.h"
#include "report/leaders/leader_report_list.h"
#include "report/frame/report_cells.h"
#include "report/frame/report_frame.h"
#include "report/frame/report_state.h"
#include "shell/main_loop.h"
#include "shell/map/command_bar_screen.h"
#include "shell/map/map_view.h"
#include "shell/map/panel_flags.h"
#include "shell/screen_registry.h"
#include "state/hooks/start_hooks.h"
#include "state/queries/unit_lists.h"
#include "state/records/air_names.h"
#include "state/records/game_codes.h"
#include "state/records/table_access.h"

namespace {

// Bases for the element ids. The row-based ranges, 30000 and 40000, lie 10000 apart, so a row
// index must stay below that for a name id not to run into the rank ids.
constexpr int kIdFate = 23, kIdLeaderKind = 20000, kIdLeaderName = 30000, kIdRank = 40000,
              kIdRestriction = 100, kIdMaxCommand = 200;

// Line height of the list, measured anew at each draw; 14 only stands until the first one.
int gLeadersRowStep = 14;

void RefreshLeadersTab() {
    EngRefreshWindow(kScreenLeadersTab, true);
}

uint32_t FlagColour(bool set) {
    return set ? kReportRedColour : kReportLinkColour;
}

// The column numbers are the sort keys of CompareLeaderRows, not screen positions. The entries run
// from left to right by x, which is why 4, 5 and 14 come last, and column 16 has no header.
void DrawLeaderHeaders(bool soviet) {
    struct Header_s {
        int column, x;
        const char16_t* label;
        const char16_t* tip;
    };
    const Header_s headers[] = {
        {0, 20, u"Name", u"Leader's name"},
        {1, 170, u"Nat", u"Nationality of the leader"},
        {2, 200, u"Rank", u"Leader's rank"},
        {3, 250, u"Unit", u"HQ leader is assigned to"},
        {6, 360, u"Pol", u"Political rating of the leader"},
        {7, 405, u"Mrl", u"Morale rating of the leader"},
        {8, 450, u"Ini", u"Initiative rating of the leader"},
        {9, 495, u"Adm", u"Administrative rating of the leader"},
        {10, 540, u"Mech", u"Mechanized combat rating of the leader"},
        {11, 585, u"Inf", u"Infantry combat rating of the leader"},
        {12, 630, u"Air", u"Air combat rating of the leader"},
        {13, 675, u"Nav", u"Naval combat rating of the leader"},
        {15, 720, u"Restr",
         soviet ? u"Command restrictions.~GO - Ground Only~AO - Air Only"
                : u"Command restrictions.~GO - Ground Only~AO - Air Only~SS - SS Only"},
        {17, 765, u"MaxC",
         soviet ? u"Max command level leader can be assigned to.~C/A - Corps/Army HQs~FR - Front~HC - High "
                  u"Command"
                : u"Max command level leader can be assigned to.~C/A - Corps/Army HQs~AG - Army Group~HC - "
                  u"High Command"},
        {18, 810, u"DC", u"Dismissal cost"},
        {4, 855, u"Vic", u"Leader's victories"},
        {5, 900, u"Def", u"Leader's defeats"},
        {14, 945, u"Fate", u"Leader's fate"},
    };
    EngSelectFont(8, true);
    for (const Header_s& h : headers)
        ReportHeader(kReportHeaderIdBase + h.column, OnLeaderColumnHeader, h.x, 115, h.label, h.tip,
                     gLeaderSortState[h.column] != 0);
}

// The colour is set after the text is added, here and in Caption, so the two calls must stay
// together in this order.
void Button(int id, EngElementClickFn fn, int x, int y, const char16_t* label, bool set) {
    EngAddFixedTextButton(id, fn, x, y, u"%s", label);
    EngSetListTextColour(FlagColour(set));
}

void Caption(int x, int y, const char16_t* text) {
    EngAddFixedText(x, y, u"%s", text);
    EngSetListTextColour(kReportCaptionColour);
}

void DrawLeaderFilters(bool soviet) {
    LeaderReportFilters_s& f = gLeaderFilters;
    const int h = gUiLayoutHeight;
    EngSelectFont(2, true);
    const char16_t* title = u"LEADER DISPLAY FILTERS";
    // Right-aligns the title to end at x 530, just left of the clear button at 550. The width has
    // to be measured after the font is selected.
    EngAddFixedText(530 - EngTextWidth(title, -1), h - 70, u"%s", title);
    EngSetListTextColour(kReportCaptionColour);
    Button(kReportClearFiltersId, ClearLeaderFilters, 550, h - 70, u"< Clear All Filters >", false);
    EngSelectFont(6, true);
    // The Soviet player gets no nation button, so a nation left over from an Axis turn could not
    // be cleared by it. It would also hide every row, as his leaders have nation 12 and the filter
    // holds 1..6.
    if (soviet) {
        f.nation = 0;
    } else {
        Caption(170, h - 50, u"Nation");
        EngAddFixedTextButton(kReportNationFilterId, CycleLeaderNationFilter, 170, h - 40, u"%s",
                              LeaderNationText(f.nation));
        EngSetListTextColour(FlagColour(f.nation != 0));
    }
    Caption(220, h - 50, u"Leader HQ type filter");
    Caption(510, h - 50, u"Restriction");
    Caption(670, h - 50, u"Max Command");
    for (const LeaderFilterButton_s& b : LeaderFilterButtons(soviet ? kSideSoviet : kSideAxis)) {
        // Tested from the highest base down, like IsLeaderFilterButtonSet; in the reverse order
        // each button would end up with the restriction handler.
        const EngElementClickFn fn = b.id >= kIdLeaderKind   ? ToggleLeaderKindFilter
                                     : b.id >= kIdMaxCommand ? ToggleLeaderMaxCommandFilter
                                                             : ToggleLeaderRestrictionFilter;
        Button(b.id, fn, b.x, h - b.dy, b.label, IsLeaderFilterButtonSet(b.id));
    }
    Caption(850, h - 50, u"Fate");
    static const char16_t* const kFates[] = {u"ALL", u"Active", u"KIA/Exc"};
    // The remainder keeps the index within the three labels.
    Button(kIdFate, CycleLeaderFateFilter, 850, h - 40, kFates[f.fate % 3], f.fate != 0);
}

// Ids are built from the row index because the handlers look up gLeaderReportRows with it. They
// hold as long as the rows keep the order in which they were drawn.
void LeaderRowCells(int row, int y, int side) {
    const LeaderReportRow_s& r = gLeaderReportRows[row];
    const Leader_s& l = r.leader;
    ReportLinkCell(
        kIdLeaderName + row, ShowLeaderOnMap, 10, y,
        EngFormat(u"%.14s, %.14s", ReportField(l.name, sizeof l.name), ReportField(l.fname, sizeof l.fname)));
    ReportCell(170, y, LeaderNationText(l.nat));
    // The title is looked up by slot, because after a sort the row index no longer matches the
    // leader table.
    const int title = GetLeaderRankTitle(r.slot, 0, -1);
    const int rankId = kIdRank + row;
    // The rank cells turn red in every row while a rank filter is on, because a click on any of
    // them then clears it.
    ReportLinkCell(rankId, ToggleLeaderRankFilter, 200, y,
                   ReportField(ShortRankTitle(title), kShortRankTitleWidth),
                   FlagColour(gLeaderFilters.rank != 0));
    EngSetToolTip(rankId, u"%s", ReportField(RankTitle(title), kRankTitleWidth));
    ReportCell(250, y, LeaderUnitText(l.unit));
    // The order must follow the headers from "Pol" to "Nav", which are 45 apart: k = 0 lands at
    // 360, k = 4 at 540 under "Mech" and k = 7 at 675.
    const int ratings[] = {l.pol, l.morale, l.initiative, l.admin, l.armor, l.land, l.air, l.naval};
    for (int k = 0; k < 8; ++k)
        ReportCell(360 + 45 * k, y, EngFormat(u"%d", ratings[k]));
    ReportCell(720, y, LeaderRestrictionCode(l.special));
    ReportCell(765, y, LeaderMaxCommandCode(l.maxCmd, side));
    ReportCell(810, y, EngFormat(u"%d", r.changeCost));
    ReportCell(855, y, EngFormat(u"%d", l.won));
    ReportCell(900, y, EngFormat(u"%d", l.lost));
    ReportCell(945, y, LeaderFateText(l.delay));
}

} // namespace

// The steps depend on each other: the rows are built before they are tested, and the filters are
// drawn before the row loop because that drawing may reset the nation filter.
void BuildReportLeadersScreen(int window) {
    BuildLeaderReportList();
    gActiveScreenId = kScreenLeadersTab;
    PlaceScreen(window, gUiLayoutOffsetX, gUiLayoutOffsetY, gUiLayoutWidth, gUiLayoutHeight);
    EngSelectFont(2, true);
    // Uses the height of font 2, which must be selected first, although the cells themselves are
    // drawn in font 6.
    gLeadersRowStep = EngTextHeight(nullptr, -1) + 1;
    DrawReportHead(2);
    const int side = gGameState.playerSide;
    const bool soviet = side == kSideSoviet;
    DrawLeaderHeaders(soviet);
    DrawLeaderFilters(soviet);
    EngSelectFont(6, true);
    int count = 0;
    for (int row = 0; row < kLeaderReportRows; ++row) {
        if (!IsLeaderRowListed(row)) continue;
        // Counted before drawing, so the first listed row sits one step below 125: with a step of
        // 14 the rows fall at 139, 153 and so on. Skipped rows leave no gap.
        ++count;
        LeaderRowCells(row, 125 + count * gLeadersRowStep, side);
    }
    EngSelectFont(1, true);
    EngAddFixedText(20, 75, u"%d Leaders Selected", count);
    // The list area ends 85 above the bottom, which keeps it clear of the filter block starting at
    // 70.
    EngSetListArea(kEngBarVertical, 10, 110 + 2 * gLeadersRowStep, 1015, gUiLayoutHeight - 85, 0);
}

void OnLeaderColumnHeader(int id) {
    CycleLeaderSortState(id - kReportHeaderIdBase);
    RefreshLeadersTab();
}

void CycleLeaderNationFilter(int) {
    CycleLeaderNation();
    RefreshLeadersTab();
}

void CycleLeaderFateFilter(int) {
    CycleLeaderFate();
    RefreshLeadersTab();
}

// The id holds a row, not a rank; the list code reads the rank from that row.
void ToggleLeaderRankFilter(int id) {
    ToggleLeaderRankOfRow(id - kIdRank);
    RefreshLeadersTab();
}

void ToggleLeaderKindFilter(int id) {
    ToggleLeaderKind(id - kIdLeaderKind);
    RefreshLeadersTab();
}

void ToggleLeaderRestrictionFilter(int id) {
    ToggleLeaderRestriction(id - kIdRestriction);
    RefreshLeadersTab();
}

void ToggleLeaderMaxCommandFilter(int id) {
    ToggleLeaderMaxCommand(id - kIdMaxCommand);
    RefreshLeadersTab();
}

// No refresh is needed here, as the reset does it itself when the tab is shown.
void ClearLeaderFilters(int) {
    ResetLeaderReportFilters();
}

void ShowLeaderOnMap(int id) {
    const int row = id - kIdLeaderName;
    if (row < 0 || row >= kLeaderReportRows) return;
    const LeaderReportRow_s& r = gLeaderReportRows[row];
    gUiInfoScreenUp = 0;
    ClearMapSelection();
    gUiSelectedUnit = 0;
    // Set after ClearMapSelection so that the clearing cannot undo it. It takes the slot, since
    // the row index changes with the sort.
    gUiSelectedLeader = r.slot;
    gUiLeaderOpen = 1;
    const int unit = r.leader.unit;
    if (unit > 0 && IsUnitId(unit)) {
        SelectMapStackOf(unit);
    } else {
        // A leader without a valid unit has no stack to select, so the map goes to the side's top
        // HQ and the hex at the view centre becomes the selected one.
        CenterOnTopHq(gGameState.playerSide);
        gUiSelHexX = gUiViewCentreX;
        gUiSelHexY = gUiViewCentreY;
        CenterMapOnHex(gUiViewCentreX, gUiViewCentreY);
    }
    EngGuiCloseScreen(&gGuiData, kScreenLeadersTab);
    EngGuiOpenScreen(&gGuiData, kScreenCommandBar, nullptr, 0, -1, -1, -1, -1);
    EngGuiOpenScreen(&gGuiData, kScreenMap, nullptr, 0, -1, -1, -1, -1);
}
