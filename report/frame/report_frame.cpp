/*
 * Joins the seven report tabs through kReportTabTable, which ties a tab number to its screen key,
 * slot and click handler. A tab click ends in OpenReportTab, which stores the number in
 * gReportLastTab and swaps the screens; DrawReportHead and PaintReportFrame supply the parts the
 * tabs share. OpenReportFromMap and OnReportExitToMap are the way in and out, closing and
 * reopening the map and command bar. InstallCommandersReport must run first, since it gives the
 * keys their callbacks and sets the hooks.
 */
#include "report/frame/report_frame.h"

#include "engine/media/fonts.h"
#include "engine/gui/screen_api.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/screens.h"
#include "engine/media/shapes.h"
#include "engine/gui/windows.h"
#include "report/air_groups/air_group_report_list.h"
#include "report/air_groups/air_groups_tab_screen.h"
#include "report/battles/battle_report_list.h"
#include "report/battles/battles_tab_screen.h"
#include "report/equipment/compare_screen.h"
#include "report/equipment/equipment_report_list.h"
#include "report/equipment/equipment_tab_screen.h"
#include "report/hq_list/formation_inventory.h"
#include "report/hq_list/hq_list_tab_screen.h"
#include "report/hq_list/hq_report_list.h"
#include "report/leaders/leader_report_list.h"
#include "report/leaders/leaders_tab_screen.h"
#include "report/locations/location_report_list.h"
#include "report/locations/locations_tab_screen.h"
#include "report/frame/report_state.h"
#include "report/units/unit_filters.h"
#include "report/units/units_tab_screen.h"
#include "shell/main_loop.h"
#include "shell/map/panel_flags.h"
#include "shell/map/paint/map_paint_frames.h"
#include "shell/screen_registry.h"
#include "shell/shell_hooks.h"
#include "state/hooks/report_hooks.h"
#include "state/hooks/start_hooks.h"
#include "shell/map/map_view.h"
#include "state/queries/unit_lists.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"

// The slots run from left to right in steps of 88 pixels, but the number is the gReportLastTab
// value, not the position: HQs stand second and are tab 4.
const ReportTab_s kReportTabTable[kReportTabs] = {
    {u"Units", 'Z', 0, 20, OnReportTabUnits},           {u"HQs", 'c', 4, 108, OnReportTabHqs},
    {u"Air Groups", ']', 3, 196, OnReportTabAirGroups}, {u"Leaders", '\\', 2, 284, OnReportTabLeaders},
    {u"Battles", '[', 1, 372, OnReportTabBattles},      {u"Locations", '_', 6, 460, OnReportTabLocations},
    {u"Equipment", '^', 5, 548, OnReportTabEquipment},
};

void OnReportTabUnits(int) {
    OpenReportTab(0);
}
void OnReportTabHqs(int) {
    OpenReportTab(4);
}
void OnReportTabAirGroups(int) {
    OpenReportTab(3);
}
void OnReportTabLeaders(int) {
    OpenReportTab(2);
}
void OnReportTabBattles(int) {
    OpenReportTab(1);
}
void OnReportTabLocations(int) {
    OpenReportTab(6);
}
void OnReportTabEquipment(int) {
    OpenReportTab(5);
}

namespace {

constexpr int kExitImageBase = 4970, kExitImageSideStep = 50;
constexpr int kTabSlotWidth = 88, kTabMiddlePieces = 6, kTabBarY = 45, kTabLabelY = 50;
constexpr int kActiveTabArt = 79860, kInactiveTabArt = 79810, kTabRuleArt = 79900, kSideArtStep = 200;
constexpr uint32_t kLinkColour = 0xFFBBFFFF;
constexpr int kIdExitToMap = 1, kIdTabLabel = 2000;

// Side 0 borrows the art of side 1, so both add 200; side 2 adds 400, which turns art 79860 into
// 80260.
int SideArt() {
    const int side = gGameState.playerSide == 0 ? 1 : gGameState.playerSide;
    return kSideArtStep * side;
}

// A left end, n middle pieces and a right end, each 11 pixels wide. With n = 6 the right end
// starts at x + 77 and stops at x + 88, the slot width, so neighbouring tabs meet without a gap.
void DrawTabPieces(int art, int x, int y, int n) {
    const int s = SideArt();
    EngAddImageElementById(art + s, x, y, x + 11, y + 23);
    for (int i = 1; i <= n; ++i)
        EngAddImageElementById(art + 10 + s, x + 11 * i, y, x + 11 * i + 11, y + 23);
    EngAddImageElementById(art + 20 + s, x + 11 * (n + 1), y, x + 11 * (n + 2), y + 23);
}

} // namespace

char ReportTabKey(int lastTabIndex) {
    for (const ReportTab_s& t : kReportTabTable)
        if (t.lastTabIndex == lastTabIndex) return t.key;
    return 'Z';
}

void DrawActiveTab(int x, int y, int n) {
    DrawTabPieces(kActiveTabArt, x, y, n);
}

void DrawInactiveTab(int x, int y, int n) {
    DrawTabPieces(kInactiveTabArt, x, y, n);
}

void DrawTabRule(int x, int y, int n) {
    const int s = SideArt();
    for (int i = 0; i < n; ++i)
        EngAddImageElementById(kTabRuleArt + s, x + 23 * i, y, x + 23 * i + 23, y + 1);
}

void DrawReportHead(int lastTabIndex) {
    // The side is used as it stands here, without SideArt's change of 0 to 1: sides 0, 1 and 2
    // give images 4970, 5020 and 5070.
    EngAddImageButton(kExitImageBase + kExitImageSideStep * gGameState.playerSide, kIdExitToMap,
                      OnReportExitToMap, 992, 3, 0, 0, false);
    EngSetToolTip(kIdExitToMap, u"Exit To Map.");
    EngSelectFont(1, true);
    EngAddFixedText(40, 15, u"COMMANDER'S REPORT");
    EngSelectFont(2, true);
    const int s = SideArt();
    EngAddImageElementById(kTabRuleArt + s, 3, 67, 26, 68);
    for (const ReportTab_s& t : kReportTabTable) {
        if (t.lastTabIndex == lastTabIndex)
            DrawActiveTab(t.slotX, kTabBarY, kTabMiddlePieces);
        else
            DrawInactiveTab(t.slotX, kTabBarY, kTabMiddlePieces);
    }
    // The last tab ends at 548 + 88 = 636. Sixteen pieces of 23 pixels carry the rule to 1004, and
    // the piece after them overlaps by 7 pixels to end at 1020.
    DrawTabRule(636, 67, 16);
    EngAddImageElementById(kTabRuleArt + s, 997, 67, 1020, 68);
    for (const ReportTab_s& t : kReportTabTable) {
        // Centres the label in its slot by its width in font 2: a label 40 pixels wide in the slot
        // at 108 starts at 108 + 24 = 132.
        const int x = t.slotX + (kTabSlotWidth - EngTextWidth(t.label, -1)) / 2;
        if (t.lastTabIndex == lastTabIndex) {
            // The open tab's label is plain text, so it cannot be clicked; the others become
            // buttons with id 2000 plus the tab number.
            EngAddFixedText(x, kTabLabelY, u"%s", t.label);
        } else {
            EngAddFixedTextButton(kIdTabLabel + t.lastTabIndex, t.button, x, kTabLabelY, u"%s", t.label);
            EngSetListTextColour(kLinkColour);
        }
    }
}

void PaintReportFrame(int) {
    const int ox = gUiLayoutOffsetX, oy = gUiLayoutOffsetY;
    // This rectangle has the layout offset added already, while DrawClippedFrame below takes
    // layout coordinates and the offset separately.
    DrawPopupFrame(EngRect_s{ox + 11, oy + 11, ox + gUiLayoutWidth - 11, oy + gUiLayoutHeight - 11}, false,
                   0);
    DrawClippedFrame(FrameRect_s{11, 141, 1013, gUiLayoutHeight - 90}, ox, oy, false, 0);
}

void PaintReportSplitFrame(int window) {
    PaintReportFrame(window);
}

// Tabs are closed by comparing keys, not numbers, so a number outside the table, which maps to
// 'Z', still leaves the Units screen as the one kept.
void OpenReportTab(int lastTabIndex) {
    const char key = ReportTabKey(lastTabIndex);
    gReportLastTab = lastTabIndex;
    for (const ReportTab_s& t : kReportTabTable)
        if (t.key != key) EngGuiCloseScreen(&gGuiData, t.key);
    OpenScreenCentred(key);
}

void OpenReportFromMap() {
    if (gGameState.turnProcessing) return;
    // Marked before the tab opens, so that a list that reads its flag does not show rows left from
    // an earlier visit.
    MarkAllReportListsDirty();
    gUiInfoScreenUp = 1;
    EngGuiCloseScreen(&gGuiData, kScreenMap);
    EngGuiCloseScreen(&gGuiData, kScreenCommandBar);
    OpenScreenCentred(ReportTabKey(gReportLastTab));
}

void OnReportExitToMap(int) {
    // The exit button has the same id on each tab, so the handler cannot tell which one is open
    // and closes all seven.
    for (const ReportTab_s& t : kReportTabTable)
        EngGuiCloseScreen(&gGuiData, t.key);
    MarkAllReportListsDirty();
    gUiInfoScreenUp = 0;
    EngGuiOpenScreen(&gGuiData, kScreenCommandBar, nullptr, 0, -1, -1, -1, -1);
    EngGuiOpenScreen(&gGuiData, kScreenMap, nullptr, 0, -1, -1, -1, -1);
}

void ClearMapSelection() {
    gUiToeObType = 0;
    ClearMapPanelFlags();
    gUiLeaderOpen = 0;
}

void SelectMapStackOf(int unit) {
    const Unit_s& u = UnitAt(unit);
    gUiSelectedUnit = unit;
    gUiSelHexX = u.x;
    gUiSelHexY = u.y;
    // Emptied before it is filled, so that no unit of the hex selected earlier can stay in the
    // selection.
    gGameState.selection = UnitList_s{};
    ListUnitsInHex(u.x, u.y, UnitListFilter::kSideToMove, &gGameState.selection);
    CenterMapOnHex(u.x, u.y);
}

// Sets no rebuild flag itself; the lists are marked when the report is next opened from the map.
void ResetAllReportFilters() {
    gReportLastTab = 0;
    ResetUnitReportFilters();
    ResetAirGroupFilters();
    ResetHqReportFilters();
    ResetBattleReportFilters();
    ResetLeaderReportFilters();
    ResetEquipmentReportFilters();
    ResetLocationReportFilters();
}

void InstallCommandersReport() {
    InstallScreenCallbacks('Z', BuildReportUnitsScreen, PaintReportFrame);
    InstallScreenCallbacks('c', BuildReportHqScreen, PaintReportFrame);
    // The inventory and the compare screen get callbacks here but have no row in kReportTabTable,
    // so the loops that close the tabs do not close them.
    InstallScreenCallbacks('j', BuildFormationInventoryScreen, PaintFormationInventoryScreen);
    InstallScreenCallbacks(']', BuildReportAirGroupsScreen, PaintReportFrame);
    InstallScreenCallbacks('\\', BuildReportLeadersScreen, PaintReportSplitFrame);
    InstallScreenCallbacks('[', BuildReportBattlesScreen, PaintReportSplitFrame);
    InstallScreenCallbacks('_', BuildReportLocationsScreen, PaintReportFrame);
    InstallScreenCallbacks('^', BuildReportEquipmentScreen, PaintReportFrame);
    InstallScreenCallbacks(kScreenCompare, BuildCompareScreen, PaintCompareScreen);
    gResetReportFiltersHook = ResetAllReportFilters;
    gOpenCommandersReportHook = OpenReportFromMap;
}
