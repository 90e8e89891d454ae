/*
 * Draws the Air Groups report tab and answers its clicks. BuildReportAirGroupsScreen rebuilds the
 * row list, then lays out headers, filters and the listed rows, for air groups or for pilots. A
 * click comes back as an element id, whose offset from a range base gives the row, class, column
 * or pilot group. The filter, sort and view handlers change the shared filter and sort globals and
 * end in RefreshAirGroupsTab, while the name and location cells set the map selection, close the
 * tab and open the map. Row numbers inside ids hold only for the order in which the list was last
 * built.
 */
#include "report/air_groups/air_groups_tab_screen.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/media/fonts.h"
#include "engine/gui/screen_api.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/screens.h"
#include "engine/text/text_conv.h"
#include "engine/gui/windows.h"
#include "report/air_groups/air_group_commands.h"
#include "report/air_groups/air_group_report_list.h"
#include "report/frame/report_cells.h"
#include "report/frame/report_frame.h"
#include "report/frame/report_state.h"
#include "shell/main_loop.h"
#include "shell/map/command_bar_screen.h"
#include "shell/map/map_view.h"
#include "shell/map/panel_flags.h"
#include "shell/menus/main_menu_screen.h"
#include "shell/names/name_abbreviator.h"
#include "shell/screen_registry.h"
#include "shell/shell_hooks.h"
#include "state/settings/editor_flags.h"
#include "state/hooks/start_hooks.h"
#include "state/hooks/ui_hooks.h"
#include "state/messages/game_logs.h"
#include "state/queries/unit_lists.h"
#include "state/records/game_codes.h"
#include "state/records/table_access.h"

// Null until installed. OnAirGroupRowName tests it before the call, so the name cell still leads
// to the map when nothing is installed.
void (*gSelectMapAirGroupHook)(int group) = nullptr;

namespace {

// Group row cells use base + row, so a range has room for 10000 rows before it runs into the next:
// 40012 is the aircraft cell of row 12. OnAirGroupRowFilter tells its cells apart by these bases
// from the highest down, so a new or changed base has to keep that order.
constexpr int kIdSize = 20000, kIdBase = 30000, kIdAircraft = 40000, kIdClass = 50000, kIdGroupLoc = 60000,
              kIdGroupName = 70000, kIdCommand = 100000, kIdPilotGroup = 300000;
constexpr int kIdReady = 24, kIdTotal = 25, kIdFrozen = 26, kIdViewGroups = 100, kIdViewPilots = 101;

// Distance in pixels between rows. BuildReportAirGroupsScreen replaces it from the font height
// before the row functions and the list area use it.
int gAirGroupsRowStep = 14;

// Gives a shared blank row for an index outside the table, so click handlers can pass id minus
// base without a bounds check of their own. Otherwise the reference points into the table, and a
// rebuild of the list may change what it shows.
const AirGroupReportRow_s& AirGroupRowAt(int row) {
    static const AirGroupReportRow_s kEmpty{};
    return row >= 0 && row < kAirGroupReportRows ? gAirGroupReportRows[row] : kEmpty;
}

void AirGroupNumberCell(int x, int y, int64_t value) {
    ReportCell(x, y, EngFormat(u"%d", value));
}

// The button id carries the sort column, which OnAirGroupHeader recovers by subtracting the same
// base. Red marks a column whose sort state is set. The colour call comes after the button it
// belongs to, here and in the filter bar, so the two must stay in that order.
void AirGroupHeader(int column, EngElementClickFn fn, int x, const char16_t* label, const char16_t* tip,
                    const uint8_t* states) {
    const int id = kReportHeaderIdBase + column;
    EngAddFixedTextButton(id, fn, x, 115, u"%s", label);
    EngSetListTextColour(states[column] != 0 ? kReportRedColour : kReportLinkColour);
    if (tip != nullptr) EngSetToolTip(id, u"%s", tip);
}

struct AirGroupHeaderRow_s {
    int column, x;
    const char16_t* label;
    const char16_t* tip;
};

void DrawGroupHeaders() {
    // The first number is the sort column, not the place on screen: Aircraft is drawn fourth but
    // has column 8, which indexes gAirGroupSortState. Columns 6, 7 and 19 have no header. Apart
    // from Name, the x values equal those in GroupCells, so moving a column means changing both.
    static const AirGroupHeaderRow_s kHeaders[] = {
        {0, 20, u"Name", u"Air group's name"},
        {2, 130, u"Nat", u"Air group's nationality"},
        {1, 160, u"Size", u"Size of air group"},
        {8, 200, u"Aircraft", u"Aircraft model air group is operating"},
        {3, 290, u"Loc", u"Air base location"},
        {4, 340, u"Air Base", u"Air base"},
        {5, 420, u"Air Comnand", u"Air Command HQ"},
        {20, 540, u"NM", u"Set air group to fly night missions.~Y - yes, N - no"},
        {21, 575, u"Upg", u"Aircraft upgrade.~A - auto, M - Manual"},
        {22, 610, u"Rpl", u"Aircraft replacements.~A - allowed, NA - not allowed"},
        {9, 645, u"Exp", u"Air group's experience"},
        {10, 680, u"Mrl", u"Air group's morale"},
        {11, 715, u"Fat", u"Air group's fatigue"},
        {12, 750, u"Max", u"Maximum aircraft in the group"},
        {16, 785, u"Tot", u"Total aircraft in the group"},
        {13, 820, u"Rdy", u"Ready aircraft in the group"},
        {14, 855, u"Res", u"Reserve aircraft in the group"},
        {15, 890, u"Dmg", u"Damaged aircraft in the group"},
        {17, 925, u"Kill", u"Air to air kills"},
        {18, 965, u"Trvl", u"Percent of miles traveled by air group planes this turn"},
    };
    EngSelectFont(8, true);
    for (const AirGroupHeaderRow_s& h : kHeaders)
        AirGroupHeader(h.column, OnAirGroupHeader, h.x, h.label, h.tip, gAirGroupSortState);
}

void DrawPilotHeaders() {
    // The columns index gPilotSortState, so Mis is column 6 though it is drawn fifth. The x values
    // match the cells in DrawPilotRows, and the null tips make AirGroupHeader skip the tooltip.
    static const AirGroupHeaderRow_s kHeaders[] = {
        {0, 10, u"Name", nullptr},    {1, 140, u"Nat", nullptr},   {2, 170, u"Group", nullptr},
        {3, 300, u"Status", nullptr}, {6, 350, u"Mis", nullptr},   {4, 400, u"Exp", nullptr},
        {5, 450, u"Fat", nullptr},    {7, 500, u"AKill", nullptr}, {8, 550, u"Kill", nullptr},
        {9, 600, u"Plane", nullptr},
    };
    EngSelectFont(8, true);
    for (const AirGroupHeaderRow_s& h : kHeaders)
        AirGroupHeader(h.column, OnAirGroupHeader, h.x, h.label, h.tip, gPilotSortState);
}

void DrawFunctions() {
    struct Command_s {
        int id, x;
        const char16_t* label;
        EngElementClickFn fn;
    };
    // These buttons call the group commands directly, with no handler of this tab in between.
    static const Command_s kCommands[] = {
        {110001, 670, u"Night Missions", SetListedAirGroupsNightMissions},
        {110002, 760, u"Change Mode", SetListedAirGroupsChangeMode},
        {110003, 845, u"Replace", SetListedAirGroupsReplacements},
        {110004, 905, u"Reserve", PlaceListedAirGroupsInReserve},
        {110005, 965, u"Disband", DisbandListedAirGroups},
    };
    EngSelectFont(6, true);
    EngAddFixedText(670, 70, u"______________________Functions______________________");
    EngSetListTextColour(kReportLinkColour);
    for (const Command_s& c : kCommands) {
        EngAddFixedTextButton(c.id, c.fn, c.x, 90, u"%s", c.label);
        EngSetListTextColour(kReportLinkColour);
    }
}

// Both lines are placed from the bottom edge, so the filter bar follows the layout height. The
// first colour belongs to the caption and the second to the button, which turns red while the
// filter is active.
void FilterControl(int x, const char16_t* caption, int id, const std::u16string& text, bool active) {
    const int h = gUiLayoutHeight;
    EngAddFixedText(x, h - 50, u"%s", caption);
    EngSetListTextColour(kReportCaptionColour);
    EngAddFixedTextButton(id, OnAirGroupFilterButton, x, h - 40, u"%s", text);
    EngSetListTextColour(active ? kReportRedColour : kReportLinkColour);
}

void OnClearAirGroupFilters(int) {
    ResetAirGroupFilters();
    RefreshAirGroupsTab();
}

void DrawAirGroupFilters(bool groups) {
    AirGroupReportFilters_s& f = gAirGroupFilters;
    const int h = gUiLayoutHeight;
    EngSelectFont(2, true);
    const char16_t* title = u"AIR GROUP DISPLAY FILTERS";
    // Subtracting the width makes the title end at x 530 whatever its length: a title 200 pixels
    // wide starts at 330, leaving 20 pixels before the clear button at 550.
    EngAddFixedText(530 - EngTextWidth(title, -1), h - 70, u"%s", title);
    EngSetListTextColour(kReportCaptionColour);
    EngAddFixedTextButton(kReportClearFiltersId, OnClearAirGroupFilters, 550, h - 70,
                          u"< Clear All Filters >");
    EngSetListTextColour(kReportLinkColour);
    EngSelectFont(6, true);
    if (groups) {
        EngAddFixedText(217, h - 50, u"Aicraft   Type   Filters");
        EngSetListTextColour(kReportCaptionColour);
        // One button place and id serve two filters, chosen by the player's side, and
        // OnAirGroupFilterButton makes the same test. The filter that gets no button is zeroed
        // here, since a value left in it could be neither seen nor changed through a button of its
        // own. Drawing the bar therefore also changes state, before DrawGroupRows asks which rows
        // are listed.
        if (gGameState.playerSide != kSideSoviet) {
            f.guards = 0;
            FilterControl(100, u"Nation", kReportNationFilterId,
                          ReportCodeText(ReportNationCode(f.nation), f.nation), f.nation != 0);
        } else {
            f.nation = 0;
            static const char16_t* const kGuards[3] = {u"All", u"Guards", u"Non-Guards"};
            // The remainder keeps the index inside the three names even for a larger stored value:
            // 4 shows as 1, Guards.
            FilterControl(100, u"Guards", kReportNationFilterId, kGuards[f.guards % 3], f.guards != 0);
        }
        // Classes EW, PA, FP, FF and TB have no button of their own.
        static const int kButtons[][3] = {{0, 1, 2}, {3, 4, 5}, {6, 8, -1}, {kClassAll, kClassNone, -1}};
        for (int col = 0; col < 4; ++col)
            for (int k = 0; k < 3; ++k) {
                const int cls = kButtons[col][k];
                // A -1 marks an empty place; without the skip it would index classFlags before its
                // start.
                if (cls < 0) continue;
                EngAddFixedTextButton(kIdClass + cls, OnAirGroupClassButton, 217 + 57 * col, h - 40 + 10 * k,
                                      u"%s", AircraftClassCode(cls));
                EngSetListTextColour(f.classFlags[cls] != 0 ? kReportRedColour : kReportLinkColour);
            }
    }
    // A negative 'from' means the range is off, which leaves 0 percent usable as a lower bound.
    // This control and the two after it appear in the pilot view as well.
    FilterControl(500, u"Pct Ready", kIdReady, AirGroupRangeText(f.readyFrom, f.readyTo), f.readyFrom >= 0);
    FilterControl(600, u"Pct Total", kIdTotal, AirGroupRangeText(f.totalFrom, f.totalTo), f.totalFrom >= 0);
    static const char16_t* const kFrozen[3] = {u"ALL", u"Not frozen", u"Frozen"};
    FilterControl(700, u"Base Frozen", kIdFrozen, kFrozen[f.frozen % 3], f.frozen != 0);
}

// Filter and link cells put the row index i in their ids, which the handlers look up again with
// AirGroupRowAt. The night, upgrade and replacement toggles carry r.slot instead, which names the
// group itself rather than its place in the list. A filter in use paints its whole column red, and
// a click on any cell there clears it.
void GroupCells(int i, int y) {
    const AirGroupReportRow_s& r = gAirGroupReportRows[i];
    const AirGroup_s& g = r.group;
    const AirGroupReportFilters_s& f = gAirGroupFilters;
    // A delay of exactly 1 means the reserve: location, base and command then show fixed text
    // instead of anything from the base record.
    const bool reserve = g.delay == 1;
    const Unit_s& base = UnitAt(g.base);
    const std::u16string& name = AbbreviateUnitName(gNameAbbreviator, 20, {g.name});
    ReportLinkCell(kIdGroupName + i, OnAirGroupRowName, 10, y, EngFormat(u"%.20s", name));
    ReportCell(130, y, ReportCodeText(ReportNationCode(g.nat), g.nat));
    ReportLinkCell(kIdSize + i, OnAirGroupRowFilter, 160, y, ReportCodeText(AirGroupSizeName(g.type), g.type),
                   f.size != 0 ? kReportRedColour : kReportLinkColour);
    ReportLinkCell(kIdAircraft + i, OnAirGroupRowFilter, 200, y,
                   EngFormat(u"%.13s", ReportField(AircraftAt(g.airType).name, 40)),
                   f.aircraft != 0 ? kReportRedColour : kReportLinkColour);
    ReportLinkCell(kIdGroupLoc + i, OnAirGroupRowLocation, 290, y,
                   reserve ? std::u16string(u"reserve") : EngFormat(u"%d,%d", base.x, base.y));
    ReportLinkCell(kIdBase + i, OnAirGroupRowFilter, 340, y,
                   reserve ? std::u16string(u"-")
                           : EngFormat(u"%.12s", AbbreviateUnitName(gNameAbbreviator, 12, {base.name})),
                   f.base != 0 ? kReportRedColour : kReportLinkColour);
    std::u16string command = u"Nat. Reserve";
    if (!reserve) {
        const Unit_s& hq = UnitAt(base.hhq);
        command = EngFormat(
            u"%.19s", AbbreviateUnitName(gNameAbbreviator, 19, {hq.name, " ", ObTypeAt(hq.type).suffix}));
    }
    ReportLinkCell(kIdCommand + i, OnAirGroupRowFilter, 420, y, command,
                   f.command != 0 ? kReportRedColour : kReportLinkColour);
    ReportLinkCell(kAirGroupNightIdBase + r.slot, ToggleAirGroupNightFlag, 540, y,
                   g.nightFly != 0 ? u"Y" : u"N");
    // This flag and noReplace below run in opposite directions: upgradeAllow 1 shows A, but
    // noReplace 0 shows A. Values other than 0 and 1 give an empty cell.
    const char16_t* upgrade = g.upgradeAllow == 0 ? u"M" : (g.upgradeAllow == 1 ? u"A" : u"");
    ReportLinkCell(kAirGroupUpgradeIdBase + r.slot, ToggleAirGroupUpgradeMode, 575, y, upgrade);
    const char16_t* replace = g.noReplace == 0 ? u"A" : (g.noReplace == 1 ? u"NA" : u"");
    ReportLinkCell(kAirGroupReplaceIdBase + r.slot, ToggleAirGroupReplacements, 610, y, replace);
    AirGroupNumberCell(645, y, g.exp);
    AirGroupNumberCell(680, y, g.morale);
    AirGroupNumberCell(715, y, g.fatigue);
    AirGroupNumberCell(750, y, r.maxPlanes);
    // Planes on hand, such as 20 ready + 3 reserve + 5 damaged = 28. The maximum is a separate
    // figure from the row.
    AirGroupNumberCell(785, y, g.ready + g.reserve + g.damaged);
    AirGroupNumberCell(820, y, g.ready);
    AirGroupNumberCell(855, y, g.reserve);
    AirGroupNumberCell(890, y, g.damaged);
    AirGroupNumberCell(925, y, g.kills);
    if (g.delay > 0)
        ReportCell(965, y, u"-");
    else
        AirGroupNumberCell(965, y, r.travelPct);
}

void DrawGroupRows() {
    EngSelectFont(6, true);
    int count = 0;
    int64_t total = 0, ready = 0, reserve = 0, damaged = 0, air = 0, ground = 0;
    for (int i = 0; i < kAirGroupReportRows; ++i) {
        if (!IsAirGroupRowListed(i)) continue;
        ++count;
        // The count goes up before the row is placed, so the first row is one step below 125 and
        // unlisted rows leave no gap. With a step of 14 the first is at 139 and the third at 167,
        // whatever their index.
        GroupCells(i, 125 + count * gAirGroupsRowStep);
        const AirGroup_s& g = gAirGroupReportRows[i].group;
        total += g.ready + g.reserve + g.damaged;
        ready += g.ready;
        reserve += g.reserve;
        damaged += g.damaged;
        air += g.aKills;
        // The kills figure includes air kills, so the ground share is the rest: 12 kills with 9 in
        // the air leave 3. The clamp stops a group with more air kills than kills from lowering
        // the sum.
        ground += std::max(0, g.kills - g.aKills);
    }
    EngSelectFont(1, true);
    // The count and totals are known only after the loop, so these lines are added last although
    // they stand above the rows.
    EngAddFixedText(20, 75, u"%d Air Groups Selected", count);
    EngSelectFont(2, true);
    EngAddFixedText(250, 80, u"Aircraft Total: %d, Ready: %d, Reserve: %d, Damaged: %d", total, ready,
                    reserve, damaged);
    EngAddFixedText(250, 95, u"Kills: %d air + %d ground", air, ground);
}

void DrawPilotRows() {
    EngSelectFont(6, true);
    int count = 0;
    const bool filtered = gAirGroupFilters.pilotGroup != 0;
    for (int i = 0; i < kPilotReportRows; ++i) {
        if (!IsPilotRowListed(i)) continue;
        ++count;
        const int y = 125 + count * gAirGroupsRowStep;
        const Pilot_s& p = gPilotReportRows[i].pilot;
        ReportCell(10, y, ReportField(p.name, sizeof p.name));
        ReportCell(140, y, ReportCodeText(ReportNationCode(p.nat), p.nat));
        // The id holds the pilot's group rather than the row, so pilots of one group share an id
        // and the handler gets the filter value by plain subtraction.
        ReportLinkCell(kIdPilotGroup + p.group, OnAirGroupRowFilter, 170, y,
                       ReportField(AirGroupAt(p.group).name, sizeof(AirGroup_s::name)),
                       filtered ? kReportRedColour : kReportLinkColour);
        ReportCell(300, y, ReportCodeText(PilotStatusName(p.status), p.status));
        AirGroupNumberCell(350, y, p.sorties);
        AirGroupNumberCell(400, y, p.exp);
        AirGroupNumberCell(450, y, p.fatigue);
        AirGroupNumberCell(500, y, p.killTally);
        AirGroupNumberCell(550, y, p.kills);
        AirGroupNumberCell(600, y, p.plane);
    }
    EngSelectFont(1, true);
    EngAddFixedText(20, 75, u"%d Pilots Selected", count);
}

// Callers set the selection and the map centre first, because the map is opened here as the last
// step.
void BackToMapFromAirGroups() {
    EngGuiCloseScreen(&gGuiData, kScreenAirGroupsTab);
    gUiInfoScreenUp = 0;
    EngGuiOpenScreen(&gGuiData, kScreenCommandBar, nullptr, 0, -1, -1, -1, -1);
    EngGuiOpenScreen(&gGuiData, kScreenMap, nullptr, 0, -1, -1, -1, -1);
}

// Centres the map on the group: on the side's top HQ for a group not at a
// base yet, else on its base with the base's stack selected.
void ShowAirGroupOnMap(const AirGroup_s& g) {
    if (g.delay >= 1) {
        CenterOnTopHq(gGameState.playerSide);
        // The selected hex is copied from the view centre, so this has to follow CenterOnTopHq.
        gUiSelHexX = gUiViewCentreX;
        gUiSelHexY = gUiViewCentreY;
        return;
    }
    const Unit_s& base = UnitAt(g.base);
    gUiSelectedUnit = g.base;
    gUiSelHexX = base.x;
    gUiSelHexY = base.y;
    // The old stack is emptied before the units in the base's hex are listed into it.
    gGameState.selection = UnitList_s{};
    ListUnitsInHex(base.x, base.y, UnitListFilter::kSideToMove, &gGameState.selection);
    CenterMapOnHex(base.x, base.y);
}

} // namespace

void BuildReportAirGroupsScreen(int window) {
    // Only debug runs get the view buttons, so other runs are put back to the groups view; left at
    // 1, the tab would show pilots with no button to return.
    if (!gDebugMode) gAirGroupFilters.view = 0;
    // Built before anything is drawn, so the cells and the row numbers in their ids rest on the
    // same order.
    BuildAirGroupReportList();
    gReportRedrawKey = kScreenAirGroupsTab;
    // The yes/no box hides and reopens the screen in front.
    gActiveScreenId = kScreenAirGroupsTab;
    PlaceScreen(window, gUiLayoutOffsetX, gUiLayoutOffsetY, gUiLayoutWidth, gUiLayoutHeight);
    EngSelectFont(2, true);
    // Measured with font 2 before anything uses the step: a text height of 13 gives 14.
    gAirGroupsRowStep = EngTextHeight(nullptr, -1) + 1;
    DrawReportHead(3);
    const bool groups = gAirGroupFilters.view == 0;
    if (gDebugMode) {
        EngSelectFont(2, true);
        EngAddFixedTextButton(kIdViewGroups, OnAirGroupViewButton, 740, 30, u"Air Groups");
        EngSetListTextColour(groups ? kReportRedColour : kReportLinkColour);
        EngAddFixedTextButton(kIdViewPilots, OnAirGroupViewButton, 820, 30, u"Pilots");
        EngSetListTextColour(groups ? kReportLinkColour : kReportRedColour);
    }
    if (groups) {
        DrawFunctions();
        DrawGroupHeaders();
    } else {
        DrawPilotHeaders();
    }
    DrawAirGroupFilters(groups);
    if (groups)
        DrawGroupRows();
    else
        DrawPilotRows();
    // With a step of 14 the list area starts at 110 + 28 = 138, just above the first row at 139.
    // It stops 85 pixels from the bottom, clear of the filter bar that begins at 70.
    EngSetListArea(kEngBarVertical, 10, 110 + 2 * gAirGroupsRowStep, 1015, gUiLayoutHeight - 85, 0);
}

void OnAirGroupHeader(int id) {
    const int column = id - kReportHeaderIdBase;
    if (gAirGroupFilters.view == 0) {
        // Checked here because gAirGroupSortState[column] is read again after the cycle.
        if (column < 0 || column >= kAirGroupSortColumns) return;
        CycleSortState(gAirGroupSortState, kAirGroupSortColumns, column, nullptr);
        // Turning on a group sort clears the pilot sorts, while a click that brings the column
        // back to unsorted leaves them. A pilot sort does not clear the group states.
        if (gAirGroupSortState[column] != kSortNone) memset(gPilotSortState, 0, sizeof gPilotSortState);
    } else {
        CycleSortState(gPilotSortState, kPilotSortColumns, column, nullptr);
    }
    BuildAirGroupReportList();
    RefreshAirGroupsTab();
}

void OnAirGroupViewButton(int id) {
    // 100 gives view 0, the groups, and 101 gives view 1, the pilots.
    if (id == kIdViewGroups || id == kIdViewPilots) gAirGroupFilters.view = id - kIdViewGroups;
    RefreshAirGroupsTab();
}

void OnAirGroupClassButton(int id) {
    ToggleAirGroupClassFilter(id - kIdClass);
    RefreshAirGroupsTab();
}

void OnAirGroupFilterButton(int id) {
    AirGroupReportFilters_s& f = gAirGroupFilters;
    switch (id) {
    case kReportNationFilterId:
        // Guards step through 0, 1, 2 and back to 0; nation runs from 0 to 6 before it wraps. In
        // both, 0 means no filter.
        if (gGameState.playerSide == kSideSoviet)
            f.guards = uint8_t((f.guards + 1) % 3);
        else
            f.nation = (f.nation + 1) % 7;
        break;
    case kIdReady:
    case kIdTotal: {
        const bool ready = id == kIdReady;
        const int32_t from = PromptNumber(ready ? u"Enter ready percent filter 'from' value"
                                                : u"Enter total percent filter 'from' value");
        // Nothing has been stored yet, so cancelling either prompt keeps the old range.
        if (gInputCancelled) return;
        int32_t to = 0;
        // A negative 'from' turns the range off, so no upper value is asked for and 'to' stays 0.
        if (from >= 0) {
            to = PromptNumber(ready ? u"Enter ready percent filter 'to' value"
                                    : u"Enter total percent filter 'to' value");
            if (gInputCancelled) return;
        }
        SetAirGroupPercentRange(ready, from, to);
        break;
    }
    case kIdFrozen:
        f.frozen = uint8_t((f.frozen + 1) % 3);
        break;
    default:
        // An unknown id has changed nothing, so the refresh is skipped.
        return;
    }
    RefreshAirGroupsTab();
}

void OnAirGroupRowFilter(int id) {
    AirGroupReportFilters_s& f = gAirGroupFilters;
    // A click while the filter is on clears it, whichever row was clicked; it does not switch to
    // that row's value.
    const auto toggle = [](int32_t& filter, int32_t value) { filter = filter != 0 ? 0 : value; };
    // The pilot view's only filter cell is the group; a pilot without a
    // group (-1) has an id below the base of these cells.
    if (f.view != 0) {
        // This view is handled before the id ranges because pilot ids would also pass the
        // kIdCommand test. A pilot without a group has id 299999, which gives the value -1, and
        // that still counts as a filter in use.
        toggle(f.pilotGroup, id - kIdPilotGroup);
    } else if (id >= kIdCommand) {
        // Bases are tested from the highest down, so the first match names the cell: 30007 fails
        // 100000 and 40000, passes 30000 and is the base cell of row 7.
        const AirGroup_s& g = AirGroupRowAt(id - kIdCommand).group;
        toggle(f.command, g.delay > 0 ? kReserveFilter : UnitAt(g.base).hhq);
    } else if (id >= kIdAircraft) {
        toggle(f.aircraft, AirGroupRowAt(id - kIdAircraft).group.airType);
    } else if (id >= kIdBase) {
        // The base filter looks the group up by slot in the air group table, where the other cells
        // read the row itself.
        const AirGroup_s& live = AirGroupAt(AirGroupRowAt(id - kIdBase).slot);
        toggle(f.base, live.delay == 1 ? kReserveFilter : live.base);
    } else if (id >= kIdSize) {
        toggle(f.size, AirGroupRowAt(id - kIdSize).group.type);
    }
    RefreshAirGroupsTab();
}

void EditAirGroupFromReport(int group) {
    // Tested before anything is closed, so without an editor hook the report stays open.
    if (gOpenEditorRecordHook == nullptr) return CommandNotBuiltYet(u"Air group editor");
    gReturnScreenId = kScreenAirGroupsTab;
    gUiInfoScreenUp = 0;
    EngGuiCloseScreen(&gGuiData, kScreenAirGroupsTab);
    // The editor's tab takes the group as its record and opens on it.
    gOpenEditorRecordHook(kTabAirGroups, group);
}

void OnAirGroupRowName(int id) {
    const AirGroupReportRow_s& r = AirGroupRowAt(id - kIdGroupName);
    if (r.group.name[0] == 0) return;
    // Tested before ClearMapSelection, so the way to the editor does not clear the map selection
    // here.
    if (gEditorMode != 0) return EditAirGroupFromReport(r.slot);
    ClearMapSelection();
    // The old selection is cleared before the hook makes its choice; the other way round, the
    // clear could wipe it.
    if (gSelectMapAirGroupHook != nullptr) gSelectMapAirGroupHook(r.slot);
    gUiAirUnitOpen = 1;
    ShowAirGroupOnMap(r.group);
    BackToMapFromAirGroups();
}

// Makes the same trip to the map as the name cell, but without the group hook or gUiAirUnitOpen,
// and with no branch to the editor.
void OnAirGroupRowLocation(int id) {
    const AirGroupReportRow_s& r = AirGroupRowAt(id - kIdGroupLoc);
    if (r.group.name[0] == 0) return;
    ClearMapSelection();
    ShowAirGroupOnMap(r.group);
    BackToMapFromAirGroups();
}
