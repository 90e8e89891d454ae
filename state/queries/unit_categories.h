#pragma once
// What a unit is: its fill against its table of organisation, its kind
// (support, motorised, air HQ), its movement base and stacking weight, its
// echelon, and its relations to the HQs above it. Units carry no kind field
// beyond their formation type, so many of these answers come from the type's
// class and code, the HQ level and words in the unit's full name.
//
// Every query answers 0 or false for an id outside its table.
#include <cstdint>

#include "state/queries/unit_basics.h" // GetUnitEchelon
#include "state/records/game_codes.h"
#include "state/queries/unit_names.h"

// Unit ids 8188..8191 are the rules' scratch records.
constexpr int kFirstScratchUnit = 8188;

// The one way to read a unit's superior HQ as a unit: Unit_s::hhq when it
// names a unit (1..8191), else 0 (no superior, a location reference of 8192
// and above, or a value outside the table).
int SuperiorHqUnit(int unitId);

// Strength and fatigue.
// Fill percentage of the table of organisation, 0..999.
int GetUnitStrength(int unitId, bool withDamaged);
// Average slot fatigue weighted by ready plus damaged elements.
int GetUnitAverageFatigue(int unitId);

// Kinds.
bool IsSupportUnit(int unitId);
bool IsMotorizedUnit(int unitId);
int GetUnitBaseMovePoints(int unitId); // 50, 22 or 16
bool IsAirHq(int unitId);
bool IsAaElementType(int elemId);
int GetUnitStackWeight(int unitId, bool countForts, bool countHqs);

// HQ relations.
// The HQ (level 1..4) that supplies a unit, or the hhq value where the walk
// ends (0, or a location reference of 8192 and above).
int GetSupplyingHq(int unitId);
// Command points a unit costs for standing far from its HQ.
int GetRemoteHqCommandCost(int unitId);
int CountHqCombatUnits(int hqId);
int CountHqCombatUnitsDeep(int hqId, int depth);
// A support unit without an arrival delay (Construction only when asked):
// the units CountHqSupportUnits counts among those attached to the HQ.
bool IsReadySupportUnit(int unitId, bool withConstruction);
int CountHqSupportUnits(int hqId, bool withConstruction);
int CountHqOffMapUnits(int hqId);
int CountLocationAaElements(int locationId);
// Air groups based at a unit whose aircraft class maps to the mission class
// (1 fighters, 2 tactical, 3 bombers, 4 recon, 5 transport, 6 other); class 0
// counts every group.
int CountBaseAirGroupsOfClass(int unitId, int missionClass);
int GetAircraftMissionClass(int aircraftClass);
// After a load: clears every fortBuild and holds back (delay 998) the
// off-map units stranded with a superior that is off the map too.
void DelayStrandedUnits();
// The best leader of a side group (1 Axis, 2 Soviet) to promote; 0 when none.
int FindLeaderToPromote(int group);
