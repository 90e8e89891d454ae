/*
 * Draws the HQ list tab and answers its clicks. The build refills the HQ rows if they are marked
 * dirty, then draws headers, filter buttons and one line per row that passes the filters. A
 * control's id is a base plus a column, kind, row index or unit id, which the handler subtracts
 * back out. Sort, filter and support-level handlers change shared state and refresh the tab, so
 * the next build shows the result; the others leave for the map, the Units tab or the formation
 * inventory.
 */
#include "report/hq_list/hq_list_tab_screen.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/media/fonts.h"
#include "engine/gui/screen_api.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/screens.h"
#include "engine/text/text_conv.h"
#include "engine/gui/windows.h"
#include "forces/leaders/rank_titles.h"
#include "report/hq_list/formation_inventory.h"
#include "report/hq_list/hq_report_list.h"
#include "report/frame/report_cells.h"
#include "report/frame/report_frame.h"
#include "report/frame/report_state.h"
#include "report/units/unit_filters.h"
#include "report/units/unit_report_list.h"
#include "shell/main_loop.h"
#include "shell/map/map_view.h"
#include "shell/map/panel_flags.h"
#include "shell/names/name_abbreviator.h"
#include "shell/screen_registry.h"
#include "state/hooks/start_hooks.h"
#include "state/hooks/ui_hooks.h"
#include "state/queries/unit_lists.h"
#include "state/records/game_codes.h"
#include "state/records/table_access.h"

namespace {

constexpr uint32_t kShort = 0xFF00EEEE;
// Location, name and leader ids add the row index, which depends on the current sort order;
// support, HHQ and strength ids add the unit id, which does not. Strength uses four blocks of
// 10000 from 100000, one per category, so unit ids have to stay below 10000.
constexpr int kIdHqKind = 20000, kIdHqLoc = 40000, kIdHqName = 50000, kIdLeader = 60000, kIdHqSupport = 70000,
              kIdHqHhq = 80000, kIdSupportAll = 90000, kIdStrength = 100000;

int gHqListRowStep = 14;

void RefreshHqListTab() {
    EngRefreshWindow(kScreenHqListTab, true);
}

// Row ids come from clicks, so an index outside the table yields a shared empty row instead of a
// read past the array.
const HqReportRow_s& HqRowAt(int row) {
    static const HqReportRow_s kEmpty{};
    return row >= 0 && row < kHqReportRows ? gHqReportRows[row] : kEmpty;
}

void DrawHqHeaders() {
    struct Header_s {
        int column, x;
        const char16_t* label;
        const char16_t* tip;
    };
    // column is the sort column that CompareHqRows switches on, not the place on the screen:
    // Leader is column 5 yet stands after Aircraft, column 9. A new header needs a case there and
    // room in gHqSortState.
    static const Header_s kHeaders[] = {
        {0, 20, u"HQ Name", u"Name of HQ unit"},
        {1, 140, u"Nat", u"Nationality of HQ unit"},
        {2, 170, u"Loc", u"Location of HQ unit"},
        {3, 217, u"Type", u"Type of HQ unit"},
        {4, 285, u"HHQ", u"HQ of HQ unit"},
        {6, 415, u"Men", u"Total Men"},
        {7, 475, u"Guns", u"Total Guns"},
        {8, 535, u"AFV", u"Total AFV"},
        {9, 595, u"Aircraft", u"Total Aircraft"},
        {5, 655, u"Leader", u"Leader of HQ unit"},
        {10, 755, u"SupL", u"Support level"},
        {11, 805, u"CU", u"Combat units attached to HQ"},
        {12, 835, u"SU", u"Support units attached to HQ"},
        {13, 865, u"CP", u"Difference between command points and command capacity of HQ"},
        {14, 905, u"BldUp", u"Supply BuildUp used"},
        {15, 945, u"Frzn", u"Frozen HQ unit (turns)"},
    };
    EngSelectFont(8, true);
    for (const Header_s& h : kHeaders) {
        const int id = kReportHeaderIdBase + h.column;
        EngAddFixedTextButton(id, OnHqHeader, h.x, 115, u"%s", h.label);
        EngSetListTextColour(gHqSortState[h.column] != 0 ? kReportRedColour : kReportLinkColour);
        EngSetToolTip(id, u"%s", h.tip);
    }
}

void OnClearHqFilters(int) {
    ResetHqReportFilters();
    RefreshHqListTab();
}

void DrawHqFilters() {
    const HqReportFilters_s& f = gHqFilters;
    const int h = gUiLayoutHeight;
    EngSelectFont(2, true);
    const char16_t* title = u"HQ DISPLAY FILTERS";
    EngAddFixedText(530 - EngTextWidth(title, -1), h - 70, u"%s", title);
    EngSetListTextColour(kReportCaptionColour);
    EngAddFixedTextButton(kReportClearFiltersId, OnClearHqFilters, 550, h - 70, u"< Clear All Filters >");
    EngSetListTextColour(kReportLinkColour);
    EngSelectFont(6, true);
    EngAddFixedText(217, h - 50, u"HQ   Type   Filters");
    EngSetListTextColour(kReportCaptionColour);
    const bool soviet = gGameState.playerSide == kSideSoviet;
    if (!soviet) {
        EngAddFixedText(120, h - 50, u"Nation");
        EngSetListTextColour(kReportCaptionColour);
        EngAddFixedTextButton(kReportNationFilterId, OnHqFilterButton, 120, h - 40, u"%s",
                              ReportNationText(f.nation));
        EngSetListTextColour(f.nation != 0 ? kReportRedColour : kReportLinkColour);
        EngSetToolTip(kReportNationFilterId, u"Filter Nation");
    } else {
        // The Soviet side gets no nation button, so a nation filter left set would go on hiding
        // rows unseen. It is cleared here, before the build tests the rows.
        gHqFilters.nation = 0;
    }
    struct Kind_s {
        int kind, x;
        const char16_t* label;
    };
    // The number is the index into kindFlags and matches the kind stored in a row; 5 has no
    // button.
    const Kind_s kinds[] = {{0, 217, u"ALL"},   {1, 252, u"HiCom"}, {2, 302, soviet ? u"Front" : u"ArmyGrp"},
                            {3, 367, u"Army"},  {4, 417, u"Corps"}, {6, 467, u"Constr"},
                            {7, 527, u"AirCom"}};
    for (const Kind_s& k : kinds) {
        EngAddFixedTextButton(kIdHqKind + k.kind, OnHqFilterButton, k.x, h - 40, u"%s", k.label);
        EngSetListTextColour(f.kindFlags[k.kind] != 0 ? kReportRedColour : kReportLinkColour);
    }
    EngAddFixedTextButton(kIdHqKind + kHqKindNone, OnHqFilterButton, 217, h - 30, u"None");
    EngSetListTextColour(f.kindFlags[kHqKindNone] != 0 ? kReportRedColour : kReportLinkColour);
}

void LeaderCell(int row, int y) {
    const Unit_s& u = gHqReportRows[row].unit;
    if (u.leader <= 0) return;
    const Leader_s& l = LeaderAt(u.leader);
    const int id = kIdLeader + row;
    ReportLinkCell(id, OnHqRowLeader, 655, y, EngFormat(u"%.16s", ReportField(l.name, sizeof l.name)));
    EngSetToolTip(
        id,
        u"%s~%s %s~ ~Political:  %d~Morale:   %d~Initiative:   %d~Admin:    %d~ ~Mech:   %d~Infantry: "
        u"%d~Air:    %d~Naval:  %d~ ~Victories:  %d~Defeats:  %d",
        LeaderTitleText(u.leader), ReportField(l.fname, sizeof l.fname), ReportField(l.name, sizeof l.name),
        l.pol, l.morale, l.initiative, l.admin, l.armor, l.land, l.air, l.naval, l.won, l.lost);
}

void HqRowCells(int row, int y) {
    const HqReportRow_s& r = gHqReportRows[row];
    const Unit_s& u = r.unit;
    const std::u16string& name =
        AbbreviateUnitName(gNameAbbreviator, 21, {u.name, " ", ObTypeAt(u.type).suffix});
    // A leading # marks an HQ that is on the map (x of 1 or more) with inSupply at 0.
    ReportLinkCell(kIdHqName + row, OnHqRowName, 10, y,
                   EngFormat(u.x >= 1 && u.inSupply == 0 ? u"#%.21s" : u"%.21s", name));
    ReportCell(140, y, ReportNationText(u.nat));
    // Same test as in OnHqRowLocation: an HQ at x 0 is reached through its superior. Unreachable
    // ones turn white but remain links, and a click on them leaves the list open.
    const bool reachable = u.x > 0 || (u.x == 0 && UnitAt(u.hhq).x > 0);
    ReportLinkCell(kIdHqLoc + row, OnHqRowLocation, 170, y, EngFormat(u"%d,%d", u.x, u.y),
                   reachable ? kReportLinkColour : 0xFFFFFFFFu);
    ReportCell(217, y, HqKindName(r.kind));
    const std::u16string& hhq = AbbreviateUnitName(gNameAbbreviator, 21, {r.hhqName, " ", r.hhqSuffix});
    ReportLinkCell(kIdHqHhq + r.unitId, OnHqRowHhq, 285, y, EngFormat(u"%.21s", hhq),
                   gHqFilters.hhqFilter != 0 ? kReportRedColour : kReportLinkColour);
    // The index k becomes the strength category, so the order must follow kInventoryInfantry to
    // kInventoryAircraft. Planes are widened to 64 bits before they are added.
    const int64_t values[4] = {r.men, r.guns, r.afv, int64_t(r.planesA) + r.planesB + r.planesC};
    for (int k = 0; k < 4; ++k)
        ReportLinkCell(kIdStrength + 10000 * k + r.unitId, OnHqRowStrength, 415 + 60 * k, y,
                       EngFormat(u"%d", values[k]));
    LeaderCell(row, y);
    if (u.hq == kHqConstruction)
        ReportCell(755, y, u"-");
    else
        ReportLinkCell(kIdHqSupport + r.unitId, OnHqRowSupportLevel, 755, y,
                       u.combatSupport < 0 ? std::u16string(u"Lck") : EngFormat(u"%d", u.combatSupport));
    ReportCell(805, y, EngFormat(u"%d", r.combatUnits));
    ReportCell(835, y, EngFormat(u"%d", r.supportUnits));
    // A negative margin, more command points in use than the limit, gets its own colour. HQ levels
    // from kHqAirBase up and air commands show a dash.
    if (u.hq < kHqAirBase && r.kind != kHqKindAirCommand)
        ReportCell(865, y, EngFormat(u"%d", r.cpMargin), r.cpMargin < 0 ? kShort : kReportLinkColour);
    else
        ReportCell(865, y, u"-");
    ReportCell(905, y, u.buildUp != 0 ? u"Yes" : u"No");
    ReportCell(945, y, EngFormat(u"%d", u.frozen));
}

// Common way back for the location and leader clicks. Both set the map selection first, since this
// swaps the screens and selects nothing.
void BackToMapFromHqList() {
    EngGuiCloseScreen(&gGuiData, 'Z');
    EngGuiCloseScreen(&gGuiData, kScreenHqListTab);
    gUiInfoScreenUp = 0;
    EngGuiOpenScreen(&gGuiData, kScreenCommandBar, nullptr, 0, -1, -1, -1, -1);
    EngGuiOpenScreen(&gGuiData, kScreenMap, nullptr, 0, -1, -1, -1, -1);
}

} // namespace

void BuildReportHqScreen(int window) {
    // BuildHqReportList reads this flag to choose between a refill and a mere re-sort but does not
    // clear it, so it is cleared after the call. Clearing it first would leave old rows on the
    // screen.
    if (gReportListDirty[kDirtyHqs] != 0) {
        BuildHqReportList();
        gReportListDirty[kDirtyHqs] = 0;
    }
    gReportRedrawKey = kScreenHqListTab;
    gActiveScreenId = kScreenHqListTab;
    PlaceScreen(window, gUiLayoutOffsetX, gUiLayoutOffsetY, gUiLayoutWidth, gUiLayoutHeight);
    EngSelectFont(2, true);
    gHqListRowStep = EngTextHeight(nullptr, -1) + 1;
    DrawReportHead(4);
    EngSelectFont(6, true);
    EngAddFixedText(750, 70, u"_____Functions_____");
    EngAddFixedTextButton(kIdSupportAll, OnHqSupportLevelAll, 750, 90, u"Support Level");
    EngSetListTextColour(kReportLinkColour);
    DrawHqHeaders();
    DrawHqFilters();

    EngSelectFont(6, true);
    int count = 0;
    int byKind[8] = {};
    const int rows = std::clamp<int>(gUnitCount, 0, kHqReportRows);
    for (int row = 0; row < rows; ++row) {
        if (!IsHqRowListed(row)) continue;
        ++count;
        // count is raised first, so the first line lies one step below 125: with a step of 15 the
        // lines fall at 140, 155, 170. Filtered rows leave no gap.
        HqRowCells(row, 125 + count * gHqListRowStep);
        ++byKind[gHqReportRows[row].kind & 7];
    }
    EngSelectFont(1, true);
    EngAddFixedText(20, 75, u"%d HQs Selected", count);
    if (count > 0) {
        EngSelectFont(2, true);
        EngAddFixedText(
            250, 80,
            gGameState.playerSide == kSideSoviet
                ? u"High Com: %d, Front/MD: %d, Armies: %d, Corps: %d, Constr: %d, Air Com: %d"
                : u"High Com: %d, Army Groups: %d, Armies: %d, Corps: %d, Constr: %d, Air Com: %d",
            byKind[1], byKind[2], byKind[3], byKind[4], byKind[6], byKind[7]);
    }
    // The area starts at 110 + 2 * 15 = 140 for a step of 15, level with the first line, and ends
    // 85 above the bottom, clear of the filter block that starts at 70.
    EngSetListArea(kEngBarVertical, 10, 110 + 2 * gHqListRowStep, 1015, gUiLayoutHeight - 85, 0);
}

void OnHqHeader(int id) {
    CycleHqSortState(id - kReportHeaderIdBase);
    RefreshHqListTab();
}

void OnHqFilterButton(int id) {
    if (id == kReportNationFilterId)
        CycleHqNationFilter();
    else if (id >= kIdHqKind && id <= kIdHqKind + kHqKindNone)
        ToggleHqKindFilter(id - kIdHqKind);
    RefreshHqListTab();
}

void OnHqRowHhq(int id) {
    ToggleHqHhqFilter(id - kIdHqHhq);
    RefreshHqListTab();
}

void OnHqRowName(int id) {
    const int hq = HqRowAt(id - kIdHqName).unitId;
    ClearUnitSortState();
    ResetUnitReportFilters();
    // Set after the two resets so that they cannot undo it.
    gUnitFilters.hqUnit = hq;
    gReportListDirty[kDirtyUnits] = 1;
    EngGuiCloseScreen(&gGuiData, kScreenHqListTab);
    gReportLastTab = 0;
    OpenScreenCentred('Z');
}

void OnHqRowLocation(int id) {
    const HqReportRow_s& r = HqRowAt(id - kIdHqLoc);
    const Unit_s& u = UnitAt(r.unitId);
    ClearMapSelection();
    gUiInfoScreenUp = 0;
    // An HQ at x 0 has no place of its own, so its superior's stack is selected. With neither on
    // the map the list stays open.
    if (u.x > 0)
        SelectMapStackOf(r.unitId);
    else if (u.x == 0 && UnitAt(u.hhq).x > 0)
        SelectMapStackOf(u.hhq);
    else
        return;
    BackToMapFromHqList();
}

void OnHqRowLeader(int id) {
    const int hq = HqRowAt(id - kIdLeader).unitId;
    gUiSelectedUnit = hq;
    gUiSelectedLeader = UnitAt(hq).leader;
    gUiLeaderOpen = 1;
    // The leader panel takes the place of these four.
    gUiToeOpen = gUiAirUnitOpen = gUiElementOpen = gUiCityOpen = 0;
    gUiInfoScreenUp = 0;
    SelectMapStackOf(hq);
    BackToMapFromHqList();
}

void OnHqRowSupportLevel(int id) {
    const int unit = id - kIdHqSupport;
    const Unit_s& u = UnitAt(unit);
    const std::string full = std::string(u.name, strnlen(u.name, 40)) + " " +
                             std::string(ObTypeAt(u.type).suffix, strnlen(ObTypeAt(u.type).suffix, 40));
    const int32_t answer = PromptNumber(u"Enter new support level -1..9 for '%s'", EngWiden(full));
    // A cancelled prompt is passed on as -2, outside the accepted -1..9, so no level is written;
    // the refresh still refills the rows.
    SetHqSupportLevel(unit, gInputCancelled ? -2 : answer);
    RefreshHqListTab();
}

void OnHqSupportLevelAll(int) {
    const int32_t answer = PromptNumber(u"Enter new support level -1..9 for selected HQ units");
    SetListedHqsSupportLevelTo(gInputCancelled ? -2 : answer);
    RefreshHqListTab();
}

void OnHqRowStrength(int id) {
    // Undoes the id made in HqRowCells: 120345 gives offset 20345, category 2 (AFV) and unit 345.
    // The clamp puts larger ids in the aircraft category.
    const int offset = id - kIdStrength;
    if (offset < 0) return;
    const int category = std::clamp(offset / 10000, 0, 3);
    const int hq = offset % 10000;
    if (!IsUnitId(hq)) return;
    OpenHqInventory(hq, category);
}

// Prepares what the inventory screen counts: the unit rows with the HQ's tree marked, and the
// tree's totals on the HQ's own row. Rows are addressed by unit id here, so the sort state is
// cleared before the list is built. The marking in GetHqCommandTotals has to follow the build, so
// that it lands on the fresh rows.
void OpenHqInventory(int hq, int category) {
    ClearUnitSortState();
    gReportListDirty[kDirtyUnits] = 1;
    gUnitFilters.hqUnit = 0;
    BuildUnitReportList();
    gReportListDirty[kDirtyUnits] = 0;
    gUnitFilters.hqUnit = hq;
    const TreeTotals_s t = GetHqCommandTotals(hq, true);
    UnitReportRow_s& row = gUnitReportRows[hq];
    row.treeMen = t.men;
    row.treeGuns = t.guns;
    row.treeAfvs = t.afvs;
    row.treePlanesA = t.planesA;
    row.treePlanesB = t.planesB;
    row.treePlanesC = t.planesC;
    ResetInventoryState(category);
    gReturnScreenId = kScreenHqListTab;
    EngGuiCloseScreen(&gGuiData, kScreenHqListTab);
    OpenScreenCentred('j');
}
