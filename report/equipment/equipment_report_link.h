#pragma once
// The production screen's units and air groups numbers open the report on
// the units or air groups that field one equipment type.

// Element ids: 50000 + element type (50000 + 4097: the units with Hiwis)
// opens the Units tab filtered by the type; 60000 + aircraft type the Air
// Groups tab filtered by it. The production screen closes first; the report
// covers the map as it does.
inline constexpr int kReportUnitsOfElementBase = 50000;
inline constexpr int kReportGroupsOfAircraftBase = 60000;
void OpenReportForEquipment(int id);
