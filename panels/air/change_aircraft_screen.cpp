/*
 * Shows the aircraft types an air group may change to, lets the player pick one, and offers to
 * change to it or compare it with the present type. The pick lives in gUiChangeAircraftPick: a
 * click on a row stores it and refreshes the window, and the build function reads it to choose the
 * buttons and the highlighted row. The change itself is left to the air unit panel's
 * OnSwapPlaneType. Opening replaces the map and command bar, closing brings them back, and the
 * figures in the list link to other screens that take this one's place.
 */
#include "panels/air/change_aircraft_screen.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "air/groups/plane_records.h"
#include "engine/gui/element_list.h"
#include "engine/media/fonts.h"
#include "engine/gui/screen_api.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/screens.h"
#include "engine/media/shapes.h"
#include "engine/text/text_conv.h"
#include "engine/gui/windows.h"
#include "panels/air/air_unit_panel.h"
#include "panels/air/aircraft_type_figures.h"
#include "panels/hex_list/hex_unit_list_panel.h"
#include "panels/panel_common.h"
#include "panels/production/city_production_screen.h"
#include "panels/screens/info_screen_exit.h"
#include "panels/unit/unit_detail_panel.h"
#include "report/air_groups/air_group_report_list.h"
#include "report/equipment/compare_screen.h"
#include "report/frame/report_state.h"
#include "shell/main_loop.h"
#include "shell/map/command_bar_screen.h"
#include "shell/map/panel_flags.h"
#include "shell/screen_registry.h"
#include "state/hooks/start_hooks.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "state/records/type_names.h"

// The picked aircraft type, 0 for none. Opening the screen from the map clears it; following a
// link to another screen leaves it as it is.
int32_t gUiChangeAircraftPick = 0;

namespace {

constexpr uint32_t kChosenColour = 0xFFEE0000;
constexpr int kPanelX = 112, kPanelY = 200, kPanelW = 700, kPanelH = 500;
constexpr int kRowStep = 20;
constexpr int kFrameTops[] = {211, 291, 376, 379};

std::u16string UnitAndSuffix(int unit) {
    const Unit_s& u = UnitAt(unit);
    return EngWidenField(u.name, sizeof u.name) + u" " +
           EngWidenField(ObTypeAt(u.type).suffix, sizeof ObTypeAt(0).suffix);
}

// A figure of a row: a link when above 0.
void FigureCell(int id, EngElementClickFn fn, int x, int y, int value, const char16_t* tip) {
    // A figure of 0 stays plain text, as there would be nothing to show behind the link. The
    // colour call takes no id, so it has to follow directly after the button it belongs to.
    if (value > 0) {
        EngAddScrollingTextButton(id, fn, x, y, u"%d", value);
        EngSetListTextColour(kPanelLinkColour);
        EngSetToolTip(id, u"%s", tip);
    } else {
        EngAddText(x, y, u"%d", value);
    }
}

// A screen the links lead to: 'm' gives way to it, or it is not there yet.
bool OpenLinkedScreen(int key, const char16_t* what) {
    // Tested before anything is closed, so a screen that is not there leaves this one open with
    // only a message.
    if (!IsScreenBuilt(key)) {
        CommandNotBuiltYet(what);
        return false;
    }
    // Names this screen as the one to return to, in place of the map that OpenChangeAircraftScreen
    // had set.
    gReturnScreenId = kScreenChangeAircraft;
    EngGuiCloseScreen(&gGuiData, kScreenChangeAircraft);
    OpenScreenCentred(key);
    return true;
}

} // namespace

void BuildChangeAircraftScreen(int window) {
    gActiveScreenId = kScreenChangeAircraft;
    PlaceScreen(window, gUiLayoutOffsetX + kPanelX, gUiLayoutOffsetY + kPanelY, kPanelW, kPanelH);
    const AirGroup_s* shown = ShownAirGroup();
    EngAddImageButton(kPanelExitImageBase + kPanelExitImageSideStep * gGameState.playerSide, kChangeIdExit,
                      OnExitChangeAircraft, 668, 3, 0, 0, false);
    // The exit button is added before this return, so the screen can still be left when there is
    // no group to show.
    if (shown == nullptr) return;
    const int group = gUiSelectedAirGroup;
    const AirGroup_s& g = *shown;
    const Aircraft_s& own = AircraftAt(g.airType);
    // Counts by the ChangeScreen rule, so the planes in groups can be fewer here than by the Panel
    // rule, which does not ask for a base.
    const std::vector<AircraftChangeRow_s> rows = ListAircraftChangeRows(group, GroupCount_e::ChangeScreen);

    EngSelectFont(1, true);
    EngAddFixedText(30, 10, u"%s", EngWidenField(g.name, sizeof g.name));
    EngAddFixedText(105, 100, u"%s", EngWidenField(own.name, sizeof own.name));
    EngSelectFont(2, true);
    // The base and its headquarters are shown only for a group without delay; one in the reserve
    // has a delay above 0 and gets no such line.
    if (g.delay < 1) {
        const int base = g.base;
        EngAddFixedText(35, 35, u"%s - %s", UnitAndSuffix(base), UnitAndSuffix(UnitAt(base).hhq));
    }
    EngAddFixedText(35, 55, u"Max Aircraft: %d", GetAirGroupMaxPlanes(group));
    EngAddFixedText(105, 124, u"%s", EngWiden(AircraftClassName(own.type)));

    const int k = gUiChangeAircraftPick;
    if (k > 0 && IsAircraftId(k)) {
        const Aircraft_s& pick = gAircraft[k];
        // The pick is looked up in the rows just made, because the list may not hold it. CHANGE
        // needs a row of another type with enough pool: for a maximum of 40 planes, 21 in the pool
        // bring up the button and 20 do not. COMPARE needs only a valid pick.
        const auto picked =
            std::find_if(rows.begin(), rows.end(), [k](const AircraftChangeRow_s& r) { return r.type == k; });
        if (picked != rows.end() && !picked->own && picked->affordable) {
            // The id carries the type, 10037 for type 37, and OnSwapPlaneType takes the 10000 off
            // again.
            EngAddFixedTextButton(kSwapPlaneTypeIdBase + k, OnSwapPlaneType, 280, 104, u"<<    CHANGE    >>");
            EngSetListTextColour(kPanelLinkColour);
            EngSetToolTip(kSwapPlaneTypeIdBase + k, u"Change aircraft for the air group");
        }
        EngAddFixedTextButton(kChangeIdCompare, OnCompareAircraft, 280, 134, u"<<   COMPARE   >>");
        EngSetListTextColour(kPanelLinkColour);
        EngSetToolTip(kChangeIdCompare, u"Click to compare aircraft");
        EngSelectFont(1, true);
        EngAddFixedText(495, 100, u"%s", EngWidenField(pick.name, sizeof pick.name));
        EngSelectFont(2, true);
        EngAddFixedText(495, 124, u"%s", EngWiden(AircraftClassName(pick.type)));
    } else {
        EngAddFixedText(280, 104, u"<Select aircraft from the list>");
    }

    EngSelectFont(5, true);
    EngAddFixedText(30, 190, u"AICRAFT");
    EngAddFixedText(190, 190, u"TYPE");
    EngAddFixedText(330, 190, u"IN POOL");
    EngAddFixedText(430, 190, u"IN AIR GROUPS");
    EngAddFixedText(560, 190, u"# OF FACTORIES");
    EngSelectFont(2, true);
    // Measured after font 2 is selected, the font the rows are written in. A height of 14 would
    // put the first row at 215 and the third at 255.
    const int t = EngTextHeight(nullptr) + 1;
    const int top = 200 + t;
    int y = top;
    for (const AircraftChangeRow_s& row : rows) {
        const int type = row.type;
        const AircraftTypeFigures_s& f = row.figures;
        const Aircraft_s& a = gAircraft[type];
        const std::u16string name = EngWidenField(a.name, sizeof a.name);
        if (row.own) {
            EngAddText(30, y, u"%s", name);
        } else {
            // Each link in a row adds the type to a base of its own, and the handler subtracts the
            // same base, so the bases must lie far enough apart for the type ids not to overlap.
            // The own type has no such link and cannot be picked.
            EngAddScrollingTextButton(kChangeIdPickBase + type, OnPickChangeAircraft, 30, y, u"%s", name);
            EngSetListTextColour(type == k ? kChosenColour : kPanelLinkColour);
        }
        EngAddText(190, y, u"%s", EngWiden(AircraftClassName(a.type)));
        FigureCell(kChangeIdPoolBase + type, OnShowAircraftProduction, 340, y, f.pool, u"Show Production");
        FigureCell(kChangeIdGroupsBase + type, OnShowAircraftGroups, 460, y, f.inGroups,
                   u"Show air groups in Commander's Report");
        FigureCell(kChangeIdFactoriesBase + type, OnShowAircraftFactories, 595, y, f.factories,
                   u"Show production sites");
        y += kRowStep;
    }
    // Rows that run past 480 are reached by the scroll bar. The area starts at the first row, so
    // the column headings above it stay in place.
    EngSetListArea(kEngBarVertical, 30, top, 690, 480, 0);
}

// The frames use layout coordinates, while the build function counts from the window's corner.
// They lie 11 inside the panel: 123 is 112 + 11, and 801 is 112 + 700 - 11. All four share the
// sides and the bottom and differ only in their top.
void PaintChangeAircraftScreen(int) {
    for (int top : kFrameTops)
        DrawLayoutFrame(123, top, 801, 689);
}

// The pick and the map's tooltip text are cleared first, so nothing from earlier carries over. The
// map and command bar are closed only after the full redraw, and this screen opens last.
void OpenChangeAircraftScreen() {
    gUiChangeAircraftPick = 0;
    gReturnScreenId = kScreenMap;
    gUiInfoScreenUp = 1;
    gUiMouseoverDue = 0;
    gUiTipText1.clear();
    EngGuiOpenScreen(&gGuiData, kScreenCommandBar, nullptr, 0, -1, -1, -1, -1);
    EngRedrawAll(1, true);
    EngGuiCloseScreen(&gGuiData, kScreenMap);
    EngGuiCloseScreen(&gGuiData, kScreenCommandBar);
    OpenScreenCentred(kScreenChangeAircraft);
}

// Undoes the opening: the flag is cleared, the command bar and then the map are opened again, and
// the map is marked for redrawing.
void CloseChangeAircraftScreen() {
    gUiInfoScreenUp = 0;
    EngGuiCloseScreen(&gGuiData, kScreenChangeAircraft);
    EngGuiOpenScreen(&gGuiData, kScreenCommandBar, nullptr, 0, -1, -1, -1, -1);
    EngGuiOpenScreen(&gGuiData, kScreenMap, nullptr, 0, -1, -1, -1, -1);
    gUiMapDirty = 1;
}

void OnExitChangeAircraft(int) {
    CloseChangeAircraftScreen();
}

// Accepts any valid type above 0 without asking whether the group may fly it; the build function
// decides that when it looks for the pick among the rows.
void OnPickChangeAircraft(int id) {
    const int type = id - kChangeIdPickBase;
    if (!IsAircraftId(type) || type <= 0) return;
    gUiChangeAircraftPick = type;
    EngRefreshWindow(kScreenChangeAircraft, true);
}

void OnCompareAircraft(int) {
    const AirGroup_s* g = ShownAirGroup();
    if (g == nullptr || gUiChangeAircraftPick <= 0) return;
    if (!IsScreenBuilt(kScreenCompare)) return CommandNotBuiltYet(u"Equipment comparison");
    // Does not go through OpenLinkedScreen; the compare screen's own function gets both types, the
    // group's first, and handles the switch.
    OpenCompareFromChangeAircraft(g->airType, gUiChangeAircraftPick);
}

void OnShowAircraftProduction(int) {
    OpenLinkedScreen(kScreenProduction, u"Production screen");
}

void OnShowAircraftGroups(int id) {
    const int type = id - kChangeIdGroupsBase;
    if (!IsAircraftId(type) || type <= 0) return;
    // Tested here as well as in OpenLinkedScreen, so that the report's filters and tab stay
    // untouched when the screen cannot open.
    if (!IsScreenBuilt(']')) return CommandNotBuiltYet(u"Commander's Report");
    // The filters are reset before the type is set, otherwise older ones would narrow the list
    // further. The list is built last, once the filter is in place.
    ResetAirGroupFilters();
    gAirGroupFilters.aircraft = type;
    gReportLastTab = 3;
    BuildAirGroupReportList();
    OpenLinkedScreen(']', u"Commander's Report");
}

void OnShowAircraftFactories(int id) {
    const int type = id - kChangeIdFactoriesBase;
    if (!IsAircraftId(type) || type <= 0) return;
    if (!IsScreenBuilt(kScreenCityProduction)) return CommandNotBuiltYet(u"City production screen");
    // The element selection uses the sign of the factory slots, where aircraft are negative: type
    // 37 is stored as -37 here and as 37 in the aircraft selection.
    gUiSelectedElementType = -type;
    gUiSelectedAircraftType = type;
    OpenLinkedScreen(kScreenCityProduction, u"City production screen");
}

void InstallChangeAircraftScreen() {
    InstallScreenCallbacks(kScreenChangeAircraft, BuildChangeAircraftScreen, PaintChangeAircraftScreen);
}
