#pragma once
// The commands of the Air Groups tab: three switches per row and five
// commands over every group the tab lists under its present filters. They
// write the live air group records and refresh the tab, whose build
// rebuilds the rows.

// Redraws the Air Groups tab, which rebuilds its rows.
void RefreshAirGroupsTab();

// The functions panel (ids 110001..110005).
void SetListedAirGroupsNightMissions(int id);
void SetListedAirGroupsChangeMode(int id);
void SetListedAirGroupsReplacements(int id);
void PlaceListedAirGroupsInReserve(int id);
void DisbandListedAirGroups(int id);

// The row switches; the id carries the group's id (80000, 90000, 150000 +).
inline constexpr int kAirGroupNightIdBase = 80000, kAirGroupUpgradeIdBase = 90000,
                     kAirGroupReplaceIdBase = 150000;
void ToggleAirGroupNightFlag(int id);
void ToggleAirGroupUpgradeMode(int id);
void ToggleAirGroupReplacements(int id);
