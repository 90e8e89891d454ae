/*
 * Lists the reserve air groups that the selected air base can receive and acts on the clicks in
 * that list. Each draw rebuilds the report rows under the current sort states, filters them for
 * the base and gives every group that passes a button whose id carries its slot number. The click
 * handlers decode that id, change the group or a sort state, and ask for a map rebuild so that the
 * next draw starts from the new state. gUiSelectedUnit names the base for both the draw and the
 * assignment.
 */
#include "panels/air/reserve_air_panel.h"

#include <cstring>
#include <string>

#include "air/bases/air_bases.h"
#include "engine/gui/element_list.h"
#include "engine/media/fonts.h"
#include "engine/gui/screen_api.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/screens.h"
#include "engine/text/text_conv.h"
#include "engine/media/window_device.h"
#include "engine/gui/windows.h"
#include "panels/panel_common.h"
#include "panels/screens/plane_filter.h"
#include "panels/unit/unit_commands.h"
#include "report/air_groups/air_group_report_list.h"
#include "shell/main_loop.h"
#include "shell/map/command_bar_screen.h"
#include "shell/map/map_screen.h"
#include "shell/map/panel_flags.h"
#include "shell/screen_registry.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "state/records/type_names.h"

namespace {

// Ids carry their payload as an offset: group 7 gets button 107, sort column 9 gets 10009. The
// type filter's id carries the line height instead.
constexpr int kIdReserveExit = 2, kIdReserveGroupBase = 100, kIdReserveSortBase = 10000,
              kIdTypeFilterBase = 20165;
// The sorted columns: experience, morale, ready and total planes.
struct SortColumn_s {
    // The id less 10000 is the index into gAirGroupSortState, and x is repeated by the figures in
    // the rows, so moving a title means moving its column too.
    int id, x;
    const char16_t* title;
    const char16_t* tip;
};
constexpr SortColumn_s kSortColumns[] = {{10009, 270, u"EXP", u"Sort groups by experience"},
                                         {10010, 310, u"MOR", u"Sort groups by morale"},
                                         {10013, 350, u"RDY", u"Sort groups by ready aircraft."},
                                         {10016, 390, u"TOT", u"Sort groups by total aircraft."}};
// The pop-up's rectangle below the TYPE title: left, top and bottom from
// the title's id.
constexpr int kPopupLeft = 525, kPopupRight = 725, kPopupTopFromId = 19980, kPopupBottomFromId = 19680;

// gUiSelectedUnit can also hold a location, as kUnitRefLocation plus its number, so the range is
// tested before gUnits is indexed.
bool IsAirBaseUnit(int unit) {
    return unit > 0 && unit < kUnitRefLocation && IsUnitId(unit) && gUnits[unit].hq == kHqAirBase &&
           gUnits[unit].type > 0;
}

} // namespace

int CountBaseGroupsUpToFull(int base) {
    int n = 0;
    // Counting stops at the limit, so the result tells whether the base is full, not by how much
    // it is over.
    for (int g = 1; g < kMaxAirGroups && n < kReserveBaseFullGroups; ++g) {
        const AirGroup_s& a = gAirGroups[g];
        if (a.airType > 0 && a.base == base && a.delay == 0) ++n;
    }
    return n;
}

std::vector<int> ListReserveGroupsForBase(int base) {
    std::vector<int> out;
    if (!IsAirBaseUnit(base)) return out;
    const int nation = gUnits[base].nat;
    // Walking the report rows rather than gAirGroups is what gives the list its sort order.
    for (const AirGroupReportRow_s& row : gAirGroupReportRows) {
        const int g = row.slot;
        if (g <= 0 || g >= kMaxAirGroups) continue;
        const AirGroup_s& a = gAirGroups[g];
        // The live slot and the group held in the row must both have an aircraft type, so a slot
        // emptied after the rows were built is passed over.
        if (a.airType <= 0 || row.group.airType <= 0) continue;
        if (a.nat != nation || a.delay != 1 || a.traveled != 0) continue;
        if (!CanGroupUseAirBase(g, base) || !PlaneFilterShows(AircraftAt(a.airType).type)) continue;
        out.push_back(g);
    }
    return out;
}

void DrawReserveAirPanel(int window) {
    const int base = gUiSelectedUnit;
    if (!IsAirBaseUnit(base) || CountBaseGroupsUpToFull(base) >= kReserveBaseFullGroups) {
        // A full base (or no base) takes no group: the panel closes and the
        // column shows the base's own panel.
        gUiReserveAirOpen = 0;
        BuildChosenMapPanel(window);
        return;
    }
    EngAddImageButton(kPanelExitImageBase + kPanelExitImageSideStep * gGameState.playerSide, kIdReserveExit,
                      OnMapPanelClose, 685, 145, 0, 0, false);
    EngSetToolTip(kIdReserveExit, u"Exit Reserve Air Unit Selection.");
    EngSelectFont(1, true);
    EngAddFixedText(110, 150, u"Select Air Unit from National Reserve.");
    EngSelectFont(2, true);
    // Every height follows from t. With t = 15 the titles stand at 180, and both the first row and
    // the top of the scrolling area come to 210.
    const int t = EngTextHeight(nullptr) + 1;
    const int titleY = t + 165;
    for (const SortColumn_s& c : kSortColumns) {
        EngAddFixedTextButton(c.id, OnSortReserveGroups, c.x, titleY, u"%s", c.title);
        const int column = c.id - kIdReserveSortBase;
        // States 1 and 2 share the sorted colour; 0 shows the plain link colour.
        EngSetListTextColour(gAirGroupSortState[column] != 0 ? kPanelSortedColour : kPanelLinkColour);
        EngSetToolTip(c.id, u"%s", c.tip);
    }
    EngAddFixedText(450, titleY, u"AIRCRAFT");
    // The handler receives nothing but the id, so t is added to it to tell where the title stands.
    // With t = 15 the id is 20180 and the pop-up runs from 20180 - 19980 = 200 to 20180 - 19680 =
    // 500, its top 20 below the title.
    EngAddFixedTextButton(kIdTypeFilterBase + t, OnOpenTypeFilter, 575, titleY, u"TYPE");
    EngSetListTextColour(kPanelLinkColour);
    EngSetToolTip(kIdTypeFilterBase + t, u"Select plane type filter.");
    EngAddFixedText(110, titleY, u"UNIT");
    if (PlaneFilterHidesAny()) {
        EngSelectFont(1, true);
        EngAddFixedText(560, titleY, u"*");
        EngSetListTextColour(kPanelSortedColour);
        EngSelectFont(2, true);
    }
    // The report's rows, filled and sorted afresh: the groups as they are now.
    BuildAirGroupReportList();
    int y = 3 * t + 150 + t;
    for (const int g : ListReserveGroupsForBase(base)) {
        const AirGroup_s& a = gAirGroups[g];
        const Aircraft_s& plane = AircraftAt(a.airType);
        EngAddScrollingTextButton(kIdReserveGroupBase + g, OnAssignReserveGroup, 110, y, u"%s",
                                  EngWidenField(a.name, sizeof a.name));
        EngSetListTextColour(kPanelLinkColour);
        EngSetToolTip(kIdReserveGroupBase + g, u"Select this air unit");
        EngAddText(270, y, u"%d", int(a.exp));
        EngAddText(310, y, u"%d", int(a.morale));
        EngAddText(350, y, u"%d", int(a.ready));
        // The total in brackets adds the reserve and damaged aircraft to the ready ones.
        EngAddText(390, y, u"(%d)", int(a.ready) + int(a.reserve) + int(a.damaged));
        EngAddText(450, y, u"%.15s", EngWidenField(plane.name, sizeof plane.name));
        EngAddText(575, y, u"%s", EngWiden(AircraftClassName(plane.type)));
        y += t;
    }
    EngSetListArea(kEngBarVertical, 110, t + 195, 700, gScreenHeight - 10, 0);
}

void OnAssignReserveGroup(int id) {
    const int g = id - kIdReserveGroupBase;
    const int base = gUiSelectedUnit;
    if (g <= 0 || !IsAirGroupId(g) || !IsAirBaseUnit(base)) return;
    AirGroup_s& a = gAirGroups[g];
    // Tested again at the click: once a group is assigned its delay is 0, so a second click on it
    // changes nothing.
    if (a.airType <= 0 || a.delay != 1) return;
    a.prim = int16_t(base);
    a.base = int16_t(base);
    a.delay = 0;
    // Shows "( * 100%)" and cannot change aircraft this turn.
    a.traveled = kTravelledFromReserve;
    BuildAirGroupReportList();
    gUiUndoAvailable = 0;
    RebuildMapAndRedraw();
}

void OnSortReserveGroups(int id) {
    const int column = id - kIdReserveSortBase;
    if (column < 0 || column >= kAirGroupSortColumns) return;
    const uint8_t now = gAirGroupSortState[column];
    const uint8_t next = uint8_t((now + 1) % 3);
    // Raising is 0 to 1 or 1 to 2; the step from 2 to 0 leaves the other columns alone. The reset
    // may clear this column too, so the next state is worked out before it and stored after it.
    if (next > now) ResetAirGroupSortState();
    gAirGroupSortState[column] = next;
    BuildAirGroupReportList();
    RebuildMapAndRedraw();
}

void OnOpenTypeFilter(int id) {
    if (!IsScreenBuilt(kScreenPopupMenu)) {
        CommandNotBuiltYet(u"Plane type filter");
        return;
    }
    gUiPopupMode = 1;
    gUiPopupRect[0] = kPopupLeft;
    gUiPopupRect[1] = id - kPopupTopFromId;
    gUiPopupRect[2] = kPopupRight;
    gUiPopupRect[3] = id - kPopupBottomFromId;
    gUiReturnScreen = kScreenMap;
    EngGuiOpenScreen(&gGuiData, kScreenPopupMenu, nullptr, 0, -1, -1, -1, -1);
    // The pop-up starts at the top of its list; a screen that is not found or has no list is left
    // as it is.
    if (EngGuiInfo_s* screen = EngGuiFindScreen(&gGuiData, kScreenPopupMenu);
        screen != nullptr && screen->list)
        screen->list->scrollY = 0;
    EngGuiCloseScreen(&gGuiData, kScreenMap);
    EngGuiCloseScreen(&gGuiData, kScreenCommandBar);
    EngRefreshWindow(kScreenPopupMenu, true);
}

void InstallReserveAirPanel() {
    gMapPanelBuilders.reserveAir = DrawReserveAirPanel;
}
