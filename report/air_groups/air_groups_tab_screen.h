#pragma once
// The Air Groups tab of the commander's report (screen ']'): the side's air
// groups (or, in debug runs, its pilots) with their filters, sorting, the
// links to the map and the air group editor, and the group commands.

void BuildReportAirGroupsScreen(int window);

// Column headers (10000 + column) of either view.
void OnAirGroupHeader(int id);
// Filter clicks: nation/guards (22), ready (24) and total (25) ranges,
// frozen (26), class buttons (50000 + class), row cells (20000 size,
// 40000 aircraft, 30000 base, 100000 command, 300000 pilot group).
void OnAirGroupFilterButton(int id);
void OnAirGroupClassButton(int id);
void OnAirGroupRowFilter(int id);
// 100 / 101: the view of a debug run.
void OnAirGroupViewButton(int id);
// The name (70000 + row) and location (60000 + row) cells. In the scenario
// editor the name cell leads to the air group editor instead of the map.
void OnAirGroupRowName(int id);
// The report's way into the air group editor: the group becomes the editor
// tab's record and the tab opens in place of the report, which it returns to.
void EditAirGroupFromReport(int group);
void OnAirGroupRowLocation(int id);

// The map's choice of an air group for its air unit panel; installed by the
// panels, which own the selection.
extern void (*gSelectMapAirGroupHook)(int group);
