#pragma once
// The single aircraft of the air war: how many planes a group may hold,
// which plane record is free, how planes join a group, change state, go back
// to the aircraft pool or are lost, and the per-group counts that follow the
// plane states. Every other air rule makes, moves and destroys planes through
// these.

#include <cstdint>

#include "state/records/air_records.h"
#include "state/records/game_codes.h"

// AirGroup_s::type, the group's size class; the names in order of code.
constexpr int kAirGroupClassCount = 15;
constexpr int kAirGroupClassGruppe = 1;
constexpr int kAirGroupClassStaffel = 2;
constexpr int kAirGroupClassSquadron = 6;
constexpr int kAirGroupClassRegiment = 13;
constexpr int kAirGroupClassBattalion = 14;
extern const char kAirGroupClassNames[kAirGroupClassCount][20];

// AirGroup_s::delay: a group above this is never filled.
constexpr int kAirGroupNeverFilled = 999;

extern int16_t gPlaneHint; // next plane record to try
// Test and benchmark seam: the search for a plane to reclaim walks the table
// once per age and pass instead of once.
extern bool gPlainPlaneReclaim;
extern int32_t gPlaneHighWater; // one past the highest plane record in use

// The size class a group of class 0 takes from its nation.
int GetAirGroupClass(int group);
// The group's count that holds its planes of the state (ready, damaged,
// reserve or flying); null for a state that no count holds.
uint8_t* PlaneStateCount(AirGroup_s& g, int state);
// 0 for the unused classes 4 and 9: such a group cannot fly.
int GetAirGroupMaxPlanes(int group);
bool IsFighterOrAttackGroup(int group);
void UpdatePlaneHighWater();
// What loading a game calls. None of this is saved, and none of it may come
// from a game the process held before: the plane search hint and the
// surnames' use counts start as at program start; the pilot count and the
// plane high-water mark are taken from the tables just read; no battle's air
// HQs are held.
void ClearAirRecordHints();
// A free plane record, or one reclaimed from a group that can spare it; -1.
// Never a plane of the requesting group.
int AllocatePlaneRecord(int group);
// Sets neither group nor pilot: the caller does, and raises the counts.
int AddPlaneToGroup(int aircraftType, int state, int group);
int FindUnassignedPlane(int aircraftType);
// Between Begin and End FindUnassignedPlane goes on from where it last found
// a type's plane: for steps that only take unassigned planes and make none
// (the refills of the aviation support), so no earlier record can qualify.
void BeginUnassignedPlaneSearch();
void EndUnassignedPlaneSearch();
// Between Begin and End AllocatePlaneRecord's three walks of a full table
// go on from what the walks before them found: the records below the last
// free one found are in use, a table found without a plane to spare keeps
// none, and the search for a plane to reclaim for the same group resumes
// where it found the last, unless another group was handed a record since.
// For the refills of the aviation support, where planes join groups only
// through AddPlaneToGroup and no group changes its side, base or delay but
// by being disbanded for want of planes. Off in the plain form
// (gPlainPlaneReclaim).
void BeginPlaneRecordSearch();
void EndPlaneRecordSearch();
void DetachPlaneToPool(int group, int plane);
void ReturnAirGroupPlanesToPool(int group);
void ReleaseGroupPlanes(int group);
void CopyAircraftWeaponsToGroup(int group);
int FindFreeAirGroupSlot();
int FindFreeMissionFlight();
void SetPlaneState(int plane, int state);
int GetPlaneStateForTargets(int plane);
// Recounts the plane counts of the group (negative: of every group) and
// gives every ready plane without a pilot one.
void AssignPilotsToPlanes(int group);
void ComputePlaneBombLoad(int plane);
// One aircraft lost by the side, in the battle, turn and campaign books, at
// the type and at the side's total (type 0).
void AddAircraftLoss(int aircraftType, int side);
// killer: the enemy plane that shot it down (above 0), -2 flak, else any
// other cause.
void LosePlane(int plane, int killer);
constexpr int kKillerFlak = -2;
// Planes and pilots for the group's counts as loaded or edited.
void FillNewAirGroup(int group);
// The plane records' repair at the start of the logistics phase.
void CheckPlaneRecords();
int GetAircraftFailureRate(int aircraftType);
void LowerGroupMorale(int group, int n);
void RaiseGroupMorale(int group, int n);
// Groups of the nation flying the type at a base or in the reserve.
int CountAircraftTypeGroups(int aircraftType, int nation, int* planes, int* shortfall);
int CountAircraftFactories(int aircraftType, int nation);
