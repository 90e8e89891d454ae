#pragma once
// Screen 'f': the small pop-up over the map or the commander's report, in
// the mode its opener chose (gUiPopupMode, shell/map/panel_flags.h) over the
// box it set (gUiPopupRect): the plane-type filter of the map's air group
// lists, the menu of a unit row of the report, or the pilot roster of the
// selected air group. Its exit returns to gReturnScreenId.
#include <cstdint>

// The plane state names (Plane_s::state 0-10); "" outside the table.
const char16_t* PlaneStateName(int state);
// The aircraft classes the filter offers, in their order (7 and 9-12 are
// never shown in the map's lists).
inline constexpr int kFilterClassCount = 8;
inline constexpr int kFilterClasses[kFilterClassCount] = {0, 1, 2, 3, 4, 5, 6, 8};

// The roster's figures: the rows listed for the group and the average
// experience of its pilots with status OK (0 when there is none).
struct PilotRoster_s {
    int rows = 0;
    int averageExp = 0;
};
// Rebuilds and sorts the report's pilot rows and sums the group's roster.
PilotRoster_s SumPilotRoster(int group);

void BuildPopupMenuScreen(int window);
void PaintPopupMenuScreen(int window);

// "Exit" and the exit image.
void OnPopupExit(int id);
// 100 + class inverts one class; 113 shows all, 114 none.
void OnPlaneFilterToggle(int id);
// Unit menu: 20000 + unit sets or clears the report's formation filter,
// 10000 + unit opens the unit's supply detail over the report.
void OnPopupObFilter(int id);
void OnPopupSupplyDetails(int id);
// Roster column heads (10000 + the pilot list's column) sort the roster.
void OnPopupPilotSort(int id);
