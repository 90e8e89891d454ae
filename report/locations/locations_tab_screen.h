#pragma once
// The report's Locations tab ('_'): the side's locations with their stores,
// needs and factories in two views; a hex leads to the map's location
// panel, a name (while the editor runs) to the editor's Locations tab.

// Build callback of '_'.
void BuildReportLocationsScreen(int window);

// Click callbacks; the argument is the clicked element's id.
void OnLocationViewButton(int id);   // 100 Storage, 101 Industry
void OnLocationColumnHeader(int id); // 10000 + column
void OnLocationCapturedButton(int id);
void OnLocationOnMapButton(int id);
void OnLocationDamagedButton(int id);
void OnLocationNationCell(int id); // 20000 + nation
void OnLocationHexCell(int id);    // 30000 + slot
void OnLocationNameCell(int id);   // 40000 + slot
