#pragma once
// The HQ list of the commander's report (screen 'c'): the side's HQs with
// the strength of their commands, leaders, support levels and command-point
// margins; it leads to the map, to the Units tab of one HQ and to the
// formation inventory of one HQ.

void BuildReportHqScreen(int window);

void OnHqHeader(int id);          // 10000 + column
void OnHqFilterButton(int id);    // 22 nation, 20000 + kind
void OnHqRowHhq(int id);          // 80000 + unit
void OnHqRowName(int id);         // 50000 + row
void OnHqRowLocation(int id);     // 40000 + row
void OnHqRowLeader(int id);       // 60000 + row
void OnHqRowSupportLevel(int id); // 70000 + unit
void OnHqSupportLevelAll(int id);
// 100000 men, 110000 guns, 120000 AFV, 130000 aircraft, + unit.
void OnHqRowStrength(int id);

// Opens the formation inventory of an HQ on a category (0..3), to come back
// to the HQ list.
void OpenHqInventory(int hq, int category);
