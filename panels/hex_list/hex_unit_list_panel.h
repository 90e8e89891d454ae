#pragma once
// The hex unit list: the column at the right edge of the map that lists the
// selected stack (GameState_s::selection) with each unit's counter, name,
// superior HQ, values, status and the orders a single unit is given there;
// in the air transfer mode the air groups of the air selection. The map
// screen's build calls BuildHexUnitList; the map click handler fills the
// lists. Up to three units of one hex show a full block of 200 pixels each;
// more units, or stacks added from other hexes, compact rows of 35 pixels.
//
// Not built yet (its rules come later): the objective slot of the computer
// opponent's HQs.
#include <cstdint>

// The whole list (the hex unit list builder of the map screen).
void BuildHexUnitList(int window);
// Entry r of the selection: a full block or a compact row.
void DrawHexUnitListPanel(int r);
void DrawHexUnitRow(int r);
// Entry r of the air selection.
void DrawHexAirGroupRow(int r);

// The rows' commands (element ids carry the object, see the .cpp).
void OnToggleUnitRow(int id);
void OnToggleAirGroupRow(int id);
void OnViewAirGroupRow(int id);
void OnShowUnitFromList(int id);
void OnFindHqUnit(int id);
void OnCycleUnitStatus(int id);
void OnFormationRefitOn(int id);
void OnFormationRefitOff(int id);
void OnReturnToHq(int id);
void OnUnloadUnit(int id);
// A construction HQ repairs the rail of its hex (RRC).
void OnRepairRail(int id);

// The attack value a counter shows: the combat value / 100, at least 1; 0
// for a routed unit, an HQ or a weak unit.
int CounterAttackValue(int unit);
// The unit's counter in the box at art size s, layered as on the map.
void AddUnitCounter(int unit, int s, int x0, int y0, int x1, int y1, bool highlight);

// The air group shown by the air unit panel.
extern int32_t gUiSelectedAirGroup;

// Installs the list into the map screen.
void InstallHexUnitList();
