/*
 * Builds, paints and answers a small pop-up box that is a plane-type filter, a unit menu or a
 * pilot roster, depending on gUiPopupMode. Build and paint both take their rectangle from
 * PopupBox, so the controls and the frame agree as long as the mode and gUiPopupRect stay
 * unchanged between them. Filter toggles and roster sorts change shared flags and then refresh the
 * window. The exits close the pop-up before they open the next screen, and in the unit menu the
 * button id itself carries the unit.
 */
#include "panels/screens/popup_menu_screen.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/media/device.h"
#include "engine/media/fonts.h"
#include "engine/gui/input.h"
#include "engine/gui/screen_api.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/screens.h"
#include "engine/media/shapes.h"
#include "engine/text/text_conv.h"
#include "engine/media/window_device.h"
#include "engine/gui/windows.h"
#include "panels/hex_list/hex_unit_list_panel.h"
#include "panels/panel_common.h"
#include "report/air_groups/air_group_report_list.h"
#include "report/frame/report_state.h"
#include "report/units/unit_filters.h"
#include "shell/main_loop.h"
#include "shell/map/panel_flags.h"
#include "shell/screen_registry.h"
#include "state/hooks/start_hooks.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "state/records/type_names.h"

namespace {

constexpr uint32_t kRedColour = 0xFFEE0000;
constexpr int kIdPopupExit = 1;
// The check images of the filter rows: 49020 / 49022 (side 1), 49070 /
// 49072 (side 2), off / on.
constexpr int kCheckImageAxis = 49020, kCheckImageSoviet = 49070;
constexpr int kIdClassBase = 100, kIdPopupSelectAll = 113, kIdPopupDeselectAll = 114;
constexpr int kIdSupplyBase = 10000, kIdObFilterBase = 20000;
// The same number as kIdSupplyBase: the two never meet, since supply buttons exist only in the
// unit menu and sort heads only in the roster, each with its own callback.
constexpr int kIdPopupSortBase = 10000;
constexpr int kFrameInset = 11;

// Indexed directly by the plane's state number, so the order of the names must stay as it is.
const char16_t* const kPlaneStates[] = {u"None",  u"Repair", u"Res",  u"Move", u"Mait", u"Fuel",
                                        u"Ready", u"Assig",  u"Take", u"Fly",  u"Land"};

int PlayerSide() {
    return gGameState.playerSide;
}

// Leaves font 2 selected as a side effect; the text added after a call is drawn with it until
// another font is chosen.
int LineHeight() {
    EngSelectFont(2, true);
    return EngTextHeight(nullptr, -1) + 1;
}

// Where the box lies on the screen: the filter's box is laid out across the
// centred area, the roster's in it both ways, the unit menu's on the
// screen itself.
EngRect_s PopupBox() {
    EngRect_s r{gUiPopupRect[0], gUiPopupRect[1], gUiPopupRect[2], gUiPopupRect[3]};
    if (gUiPopupMode == kPopupPlaneFilter || gUiPopupMode == kPopupPilotRoster) {
        r.left += gUiLayoutOffsetX;
        r.right += gUiLayoutOffsetX;
    }
    if (gUiPopupMode == kPopupPilotRoster) {
        r.top += gUiLayoutOffsetY;
        r.bottom += gUiLayoutOffsetY;
    }
    return r;
}

// The image follows the player's side, and its x is counted from the right edge so that it fits
// any box width. Code 27 makes Escape work as the exit, set only when the button was really added.
void AddExitImage(int width) {
    const int exit = EngAddImageButton(kPanelExitImageBase + kPanelExitImageSideStep * PlayerSide(),
                                       kIdPopupExit, OnPopupExit, width - 32, 3, 0, 0, false);
    if (exit >= 0 && gCurScreen != nullptr && gCurScreen->list != nullptr) gCurScreen->list->SetHotKey(27);
}

void BuildPlaneFilter(int width) {
    const int h = LineHeight();
    AddExitImage(width);
    EngAddFixedText(15, 20, u"FILTER PLANE TYPE");
    const int checkBase = PlayerSide() == kSideSoviet ? kCheckImageSoviet : kCheckImageAxis;
    int row = 0;
    // The button id carries the class, not the row: class 7 is left out, so the eighth row (row 7)
    // has id 108 for class 8. With a line height of 15, row 2 stands at y = 20 * 2 + 45 = 85. A
    // class that is on takes the image two numbers above the one for off.
    for (const int cls : kFilterClasses) {
        const int y = (h + 5) * row + 45;
        EngAddImageButton(checkBase + 2 * (gUiPlaneFilter[cls] ? 1 : 0), kIdClassBase + cls,
                          OnPlaneFilterToggle, 10, y, 0, 0, false);
        EngAddFixedText(40, y, u"%s", EngWiden(AircraftClassName(cls)).c_str());
        ++row;
    }
    EngAddFixedTextButton(kIdPopupSelectAll, OnPlaneFilterToggle, 40, (h + 5) * row + 45, u"Select All");
    EngSetListTextColour(kPanelLinkColour);
    ++row;
    EngAddFixedTextButton(kIdPopupDeselectAll, OnPlaneFilterToggle, 40, (h + 5) * row + 45, u"Deselect All");
    EngSetListTextColour(kPanelLinkColour);
}

void BuildUnitMenu() {
    const int u = gUiSelectedUnit;
    const Unit_s& unit = UnitAt(u);
    EngSelectFont(5, true);
    EngAddFixedText(10, 5, u"%s %s", EngWidenField(unit.name, sizeof unit.name).c_str(),
                    EngWidenField(ObTypeAt(unit.type).suffix, sizeof ObTypeAt(0).suffix).c_str());
    // Unit 57 gives the ids 10057 here and 20057 for the filter line below; the callbacks subtract
    // the base to get the unit back.
    EngAddFixedTextButton(u + kIdSupplyBase, OnPopupSupplyDetails, 10, 40, u"Supply Details");
    EngSetListTextColour(kPanelLinkColour);
    if (gUnitFilters.obType > 0)
        EngAddFixedTextButton(u + kIdObFilterBase, OnPopupObFilter, 10, 60, u"Clear OB Filter");
    else
        EngAddFixedTextButton(u + kIdObFilterBase, OnPopupObFilter, 10, 60, u"Set OB Filter");
    EngSetListTextColour(kPanelLinkColour);
    EngAddFixedTextButton(kIdPopupExit, OnPopupExit, 10, 80, u"Exit");
    EngSetListTextColour(kPanelLinkColour);
}

// The column is the index into gPilotSortState, not the place on the screen. The colour call has
// to come after its button, and red marks a column that takes part in the sort.
void RosterHead(int column, int x, const char16_t* label) {
    EngAddFixedTextButton(kIdPopupSortBase + column, OnPopupPilotSort, x, 50, u"%s", label);
    EngSetListTextColour(gPilotSortState[column] != kSortNone ? kRedColour : kPanelLinkColour);
}

void BuildPilotRoster(int width, int height) {
    AddExitImage(width);
    const int group = gUiSelectedAirGroup;
    // Must come before the row loop: it rebuilds gPilotReportRows, which the loop below reads.
    const PilotRoster_s sums = SumPilotRoster(group);
    const int h = LineHeight();
    const AirGroup_s& g = AirGroupAt(group);
    const int groupType = g.airType;
    int y = 70;
    for (int i = 0; i < kPilotReportRows && group > 0; ++i) {
        const Pilot_s& p = gPilotReportRows[i].pilot;
        if (p.group != group) continue;
        EngAddText(15, y, u"%s", EngWidenField(p.name, sizeof p.name).c_str());
        EngAddText(140, y, u"%d", int(p.exp));
        EngAddText(180, y, u"%d", int(p.fatigue));
        EngAddText(220, y, u"%d", int(p.killTally));
        // The kills not in killTally: 12 kills with a tally of 5 show as 5 in the column before
        // and 7 here.
        EngAddText(260, y, u"%d", int(p.kills) - int(p.killTally));
        EngAddText(300, y, u"%d", int(p.sorties));
        EngAddText(340, y, u"%s", PilotStatusName(p.status) != nullptr ? PilotStatusName(p.status) : u"");
        // PlaneAt is reached only with a valid plane id; a pilot without one keeps both plane
        // columns blank.
        if (p.plane > 0 && IsPlaneId(p.plane)) {
            const Plane_s& plane = PlaneAt(p.plane);
            const std::u16string type =
                EngWidenField(AircraftAt(plane.acType).name, sizeof AircraftAt(0).name);
            EngAddText(400, y, u"%.20s", type.c_str());
            // Red points out a pilot whose plane is of another type than the group's own.
            if (plane.acType != groupType) EngSetListTextColour(kRedColour);
            EngAddText(500, y, u"%s", PlaneStateName(plane.state));
        }
        y += h;
    }
    // With no pilots the box holds just the exit image: no heads, no list area.
    if (sums.rows == 0) return;
    EngSetListArea(kEngBarVertical, 15, 70, width - 30, height - 20, 0);
    EngSelectFont(1, true);
    EngAddFixedText(15, 20, u"Group Pilots %d (avg exp - %d)", sums.rows, sums.averageExp);
    EngSelectFont(2, true);
    RosterHead(0, 15, u"Name");
    RosterHead(4, 140, u"Exp");
    RosterHead(5, 180, u"Fat");
    RosterHead(7, 210, u"AKill");
    RosterHead(8, 250, u"GKill");
    RosterHead(6, 295, u"Mis");
    RosterHead(3, 340, u"Status");
    EngAddFixedText(400, 50, u"Plane");
    EngAddFixedText(490, 50, u"Plane Stat");
}

// The return screen is read after the pop-up is closed. An id outside 0..127 opens nothing, so the
// pop-up simply goes away.
void CloseThenReturn(bool atOldPlace) {
    EngPumpMessages();
    gInput.wheelDelta = 0;
    EngGuiCloseScreen(&gGuiData, kScreenPopupMenu);
    const int back = gReturnScreenId;
    if (back < 0 || back >= 128) return;
    if (atOldPlace)
        EngGuiOpenScreen(&gGuiData, back, nullptr, 0, -1, -1, -1, -1);
    else
        OpenScreenCentred(back);
}

} // namespace

const char16_t* PlaneStateName(int state) {
    if (state < 0 || state >= int(std::size(kPlaneStates))) return u"";
    return kPlaneStates[state];
}

PilotRoster_s SumPilotRoster(int group) {
    // Runs even when no group is selected, so the report's rows are always fresh after a call.
    BuildAirGroupReportList();
    PilotRoster_s out;
    if (group <= 0) return out;
    int okPilots = 0;
    int64_t okExp = 0;
    for (int i = 0; i < kPilotReportRows; ++i) {
        const Pilot_s& p = gPilotReportRows[i].pilot;
        if (p.group != group) continue;
        ++out.rows;
        // Each listed pilot counts as a row, but only active ones enter the average. Active pilots
        // with 61 and 64 give 125 / 2 = 62, as the division drops the fraction; without active
        // pilots the division is skipped.
        if (p.status == kPilotStatusActive) {
            okExp += p.exp;
            ++okPilots;
        }
    }
    out.averageExp = okPilots > 0 ? int(okExp / okPilots) : 0;
    return out;
}

void BuildPopupMenuScreen(int window) {
    const int mode = gUiPopupMode;
    // An unknown mode leaves the window unplaced and gActiveScreenId as it was.
    if (mode != kPopupPlaneFilter && mode != kPopupUnitMenu && mode != kPopupPilotRoster) return;
    const EngRect_s box = PopupBox();
    const int width = box.right - box.left, height = box.bottom - box.top;
    PlaceScreen(window, box.left, box.top, width, height);
    gActiveScreenId = kScreenPopupMenu;
    EngSelectFont(2, true);
    if (mode == kPopupPlaneFilter)
        BuildPlaneFilter(width);
    else if (mode == kPopupUnitMenu)
        BuildUnitMenu();
    else
        BuildPilotRoster(width, height);
}

void PaintPopupMenuScreen(int) {
    const int mode = gUiPopupMode;
    if (mode != kPopupPlaneFilter && mode != kPopupUnitMenu && mode != kPopupPilotRoster) return;
    const EngRect_s box = PopupBox();
    // The frame lies 11 pixels inside the box on each edge: a box from 100 to 400 is framed from
    // 111 to 389.
    EngRect_s frame{box.left + kFrameInset, box.top + kFrameInset, box.right - kFrameInset,
                    box.bottom - kFrameInset};
    // The filter and the roster are cut to the screen, so a right edge of 1950 on a screen 1920
    // wide becomes 1920. The unit menu's frame keeps its computed place.
    if (mode != kPopupUnitMenu) {
        frame.left = std::clamp(frame.left, 0, gScreenWidth);
        frame.right = std::clamp(frame.right, 0, gScreenWidth);
        frame.top = std::clamp(frame.top, 0, gScreenHeight);
        frame.bottom = std::clamp(frame.bottom, 0, gScreenHeight);
    }
    DrawPopupFrame(frame, false, PlayerSide());
}

void OnPopupExit(int) {
    // Taken before the close, so that both the way back and the reset below go by the mode that
    // was left, whatever the reopened screen does. The selected unit is dropped only for the unit
    // menu.
    const bool list = gUiPopupMode == kPopupPlaneFilter || gUiPopupMode == kPopupPilotRoster;
    CloseThenReturn(list);
    if (!list) gUiSelectedUnit = 0;
}

void OnPlaneFilterToggle(int id) {
    // The two fixed ids are tested before the class range, so they can never be taken for a class.
    // They fill the whole flag array, including classes that have no row, which is why Select All
    // also makes PlaneFilterHidesAny return false.
    if (id == kIdPopupSelectAll)
        std::fill(std::begin(gUiPlaneFilter), std::end(gUiPlaneFilter), uint8_t{1});
    else if (id == kIdPopupDeselectAll)
        std::fill(std::begin(gUiPlaneFilter), std::end(gUiPlaneFilter), uint8_t{0});
    else if (id >= kIdClassBase && id < kIdClassBase + kPlaneFilterFlags)
        gUiPlaneFilter[id - kIdClassBase] = gUiPlaneFilter[id - kIdClassBase] ? 0 : 1;
    EngRefreshWindow(kScreenPopupMenu, true);
}

void OnPopupObFilter(int id) {
    CloseThenReturn(false);
    // The unit comes from the button id, so it does not depend on gUiSelectedUnit, which is
    // cleared last.
    ToggleUnitReportObFilter(id - kIdObFilterBase);
    gUiSelectedUnit = 0;
}

void OnPopupSupplyDetails(int id) {
    // Unlike the menu's other two entries, this one keeps the unit selected. The selection and the
    // return screen are both set before the next screens are opened.
    gUiSelectedUnit = id - kIdSupplyBase;
    EngPumpMessages();
    gReturnScreenId = kScreenUnitsTab;
    gInput.wheelDelta = 0;
    EngGuiCloseScreen(&gGuiData, kScreenPopupMenu);
    OpenScreenCentred(kScreenUnitsTab);
    EngGuiCloseScreen(&gGuiData, kScreenUnitsTab);
    OpenScreenCentred(kScreenSupplyDetail);
}

void OnPopupPilotSort(int id) {
    const int column = id - kIdPopupSortBase;
    if (column < 0 || column >= kPilotSortColumns) return;
    // Only the sort state changes here; the rows take the new order when the roster is built again
    // and SumPilotRoster rebuilds the list.
    CycleSortState(gPilotSortState, kPilotSortColumns, column, nullptr);
    EngRefreshWindow(kScreenPopupMenu, true);
}
