#pragma once
// Small unit helpers that belong to land combat, the logistics steps and the
// report ordering but that the base queries call themselves (the stack lists,
// the attack list, the size points of a unit). The game state links no rules
// folder, so they live here under their own names, and those subsystems
// include this header.
#include "state/queries/hex_access.h" // GetUnitHexX, GetUnitHexY

// Turn 1 of June 1941 with the Axis to move.
bool IsFirstTurnRule();
// No formation type, or below 11 percent of its table of organisation.
bool IsUnitWeak(int unit);
// A formation type, not routed, and strength at least 90 - morale percent.
bool IsUnitReady(int unit);
// No formation type, or no slot holds an element type with num + dam above 0.
bool IsUnitEmpty(int unit);
// The rank of a unit for ordering report lines: 0 army groups and high
// commands .. 7 the smallest detachments.
int GetUnitEchelon(int unit);
// 15 division .. 1 battalion, by echelon; 0 for HQs and construction units.
int GetUnitSizePoints(int unitId);
// A Security or Cavalry formation, or an undivided unit of at most 8 size points.
bool IsSmallOrSecurityUnit(int unit);
// The supply range of an air base as the rules read it: 1..10 hexes, any
// other stored value 10. The load and each side's turn start store it so.
int AirSupplyRange(int unit);
