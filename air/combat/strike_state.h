#pragma once
// The working data of one air strike: which flak has fired, how many passes
// the flak made, the hits gathered on the target location's factory slots,
// the mission kind and the attacking group. Cleared at the start of every
// mission's strike phases; nothing here is saved.
#include <cstdint>

#include "state/records/game_tables.h"

// gAirMissionKind: what the strikes of the mission hit besides units.
inline constexpr int kAirMissionKindGeneral = 0;  // ground attack, recon and the rest
inline constexpr int kAirMissionKindAirfield = 1; // airfield attack
inline constexpr int kAirMissionKindTrain = 2;    // interdiction of a train (unit 8190)
inline constexpr int kAirMissionKindFactory = 6;  // strategic bombing of a location

// AirGroup_s::mission codes the strikes read.
inline constexpr int kGroupMissionAirfieldAttack = 2;
inline constexpr int kGroupMissionCityBombing = 4;

inline constexpr int kFactorySlots = 20;
inline constexpr int kNoFactorySlot = -1;
// A walk along a flight's planes stops here, whatever the records hold.
inline constexpr int kMaxFlightPlanes = 32000;

extern int32_t gAirMissionKind;
extern int32_t gFlakPasses;
extern int32_t gFactorySlotHits[kFactorySlots];
extern uint8_t gFlakFired[kMaxUnits];
extern int32_t gChosenFactorySlot;
// The group whose strike is being resolved (0 none).
extern int32_t gStrikeGroup;

// Passes, factory hits and the flak marks back to none.
void ClearStrikeState();

// The flying planes of a flight, in ascending plane id, at most
// kMaxFlightPlanes; answers the count written to out (room for
// kMaxFlightPlanes entries).
int ListFlightPlanes(int flight, int16_t* out);

// The planes of every flight listed in one pass over the plane table, for
// the air battles and strikes of a mission once its sorties have flown:
// ListFlightPlanes then reads a flight's list instead of scanning the whole
// table. A plane that leaves its flight is passed over on reading; a plane
// that joins one would be missed, so launching planes drops the index.
void IndexFlightPlanes();
void DropFlightPlaneIndex();

// Test and benchmark seam: every walk scans the plane table, and the air
// battle lists the defending flight afresh for every attacking plane, as
// the plain computation does. Both give the same records and draws.
extern bool gPlainFlightScans;

// A unit roll of the target: a unit's stream, or the location's for
// location + 8192.
int GetTargetRandom(int target, int n);
// The hex of a target unit or location reference; false when it has none.
bool GetTargetHex(int target, int* x, int* y);
