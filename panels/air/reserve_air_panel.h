#pragma once
// The reserve air panel: the groups of the national reserve that the
// selected air base (gUiSelectedUnit) may receive, in the order of the
// commander's report air group list with its sort states, filtered by the
// plane-type filter. A click on a group bases it there at once.
#include <vector>

// A base holding this many arrived groups takes no more: the panel closes.
inline constexpr int kReserveBaseFullGroups = 9;

// The groups based at the unit without a delay, counted in id order up to
// kReserveBaseFullGroups.
int CountBaseGroupsUpToFull(int base);
// The reserve groups the panel lists for the base, in the report list's
// order: of the base's nation, delay exactly 1, not moved this turn, a
// class the base takes and the plane filter shows. Reads the report rows
// as they are (BuildAirGroupReportList first).
std::vector<int> ListReserveGroupsForBase(int base);

void DrawReserveAirPanel(int window);
// Group id + 100 is based at the selected air base.
void OnAssignReserveGroup(int id);
// The sort state of column id - 10000 steps 0 -> 1 -> 2 -> 0; raising it
// clears the other sort states first.
void OnSortReserveGroups(int id);
// The plane-type filter pop-up 'f' just below the TYPE title (id 20165 + t).
void OnOpenTypeFilter(int id);

void InstallReserveAirPanel();
