#pragma once
// Support units held off the map by HQs and by the high command reserve,
// and the bookkeeping of splitting and merging units.
#include <cstdint>

// The HQ unit id, or location id + 8192, for which the player is building
// support units. The support panel sets it; it is kept here, with the
// queries that read it, because the game state may not depend on the panels.
extern int32_t gSupportTarget;
// The support panel's "BUILD NEW" switch: on, a Soviet support build forms
// a new unit instead of taking one from the reserve. Off at start.
extern uint8_t gBuildNewSupport;

// The high command reserve of a side: the unit named "O.K.H." for side 1 and
// "STAVKA" for side 2; 0 when there is none.
int FindHighCommandReserve(int side);

// Reserve support units of a formation type available to gSupportTarget.
int CountReserveSupportUnits(int obTypeId);
// The reserve unit that a build for the HQ gSupportTarget takes; 0 if none.
int FindReserveSupportUnitForHq(int obTypeId);
// For a location target: the strongest fit reserve unit of the type; 0 if none.
int FindReserveSupportUnitAtLocation(int obTypeId);
// The strongest unit of the type held off the map by STAVKA; 0 if none.
int FindStavkaReserveUnit(int obTypeId);

// Splitting, merging and links.
// Shares the supply counters of source out to the two new parts (copies of
// the source made by the caller); nothing for parts below 1.
void SplitUnitSupplies(int sourceId, int partAId, int partBId, int parts);
// (a x countA + b x countB) / (countA + countB) rounded up; negative values
// and counts count as 0; 0 when the counts sum to 0.
int WeightedAverageUp(int valueA, int countA, int valueB, int countB);
void ScaleUnitExperience(int unitId, int percent);
void ClearCorpsMembership(int corpsNumber, int guardsFlag);
// Makes the first remaining part of a split unit the parent of every part.
void ReassignSubUnits(int unitId);
bool CanMergeUnits(int unitId, int otherId);
