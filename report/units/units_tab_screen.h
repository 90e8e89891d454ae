#pragma once
// The Units tab of the commander's report (screen 'Z'): the side's ground
// units and HQs in four views, with the row commands and the three mass
// commands of the Main view.
#include <cstdint>

#include "engine/gui/screen_keys.h"

void BuildReportUnitsScreen(int window);

// Column headers (10000 + column) and the two headers that clear a filter.
void OnUnitColumnHeader(int id);
void OnUnitHhqHeader(int id);
void OnUnitEgHeader(int id);
// 100..103 the view, 104 the absolute flag.
void OnUnitViewButton(int id);

// Row commands; the id carries the row index (or unit id for the name).
void OnUnitRowName(int id);         // 50000 + unit
void OnUnitRowLocation(int id);     // 40000 + row
void OnUnitRowHhq(int id);          // 30000 + row
void OnUnitRowMaxToe(int id);       // 90000 + row
void OnUnitRowUpgrade(int id);      // 100000 + row
void OnUnitRowMode(int id);         // 20000 + row
void OnUnitRowSupportLevel(int id); // 110000 + row
void OnUnitRowEg(int id);           // 70000 + guards

// The mass commands over every row that passes the filters.
void OnUnitMassMode(int id);
void OnUnitMassMaxToe(int id);
void OnUnitMassSupportLevel(int id);
// Editor mode: the button that opens the editor functions panel ('l') in
// place of the tab, which the panel's commands reopen.
void OnOpenEditorFunctions(int id);

// The texts of the cells that compress a value: "%dK+" above 999, and MP
// to HQ with "20+" for no path within 20 MP and "-" when not computed.
void FormatThousands(int32_t value, char16_t* out, int room);
// The label of the Rf/Rs cell of a row ("" for an HQ that stays).
const char16_t* UnitModeLabel(int row, bool* clickable);

// The unit panel's opener of the tab for an HQ's units.
void OpenReportForHqUnits(int hq);
