#pragma once
// The report's Equipment tab ('^'): the ground element, aircraft and weapon
// lists with their filters; a name opens the compare screen, a weapon
// narrows the element or aircraft list to the types that mount it.

// Build callback of '^'.
void BuildReportEquipmentScreen(int window);

// Click callbacks; the argument is the clicked element's id.
void OnEquipmentListButton(int id);
void OnEquipAxisToggle(int id);
void OnEquipSovietToggle(int id);
void OnEquipNeutralToggle(int id);
void OnEquipNationButton(int id);
void OnElementTypeCell(int id);
void OnAircraftClassCell(int id);
void OnWeaponKindCell(int id);
void OnWeaponName(int id);
void OnClearWeaponSelection(int id);
void OnElementColumnHeader(int id);
void OnAircraftColumnHeader(int id);
void OnWeaponColumnHeader(int id);
void OnElementName(int id);
void OnAircraftName(int id);
void OnElementUpgradeCell(int id);
void OnAircraftUpgradeCell(int id);
