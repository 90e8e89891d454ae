#pragma once
// The editor's Units tab: one unit of the unit table field by field, its
// element slots, its attached units or parent links, and the record list.

void BuildEditorUnitScreen(int window);
// Installs the map click that ends an arrival pick.
void InstallUnitsTab();
