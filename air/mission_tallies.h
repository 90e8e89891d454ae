#pragma once
// The working tables of the air mission being resolved that land combat and
// the combat screen read: the planes flown by side and aircraft type, the
// anti-aircraft elements that fired by side and element type, and the pilot
// whose strike on the ground is being resolved, who is credited with what it
// destroys. ResetMissionTables clears the tallies; the strike's pilot is set
// by the strike and cleared by it and by land combat before its fire rounds.
#include <cstdint>

inline constexpr int kMissionTallyTypes = 1024; // aircraft types 0..1023
inline constexpr int kFlakElementTypes = 4096;

// Planes of the current mission by side (0..2) and aircraft type.
extern int32_t gMissionTally[3][kMissionTallyTypes];
// Anti-aircraft elements that fired at the mission: side x 4096 + element type.
extern int32_t gFlakElements[3 * kFlakElementTypes];
// The pilot of the current strike on the ground (0 none) and the kills
// credited to him in it.
extern int32_t gStrikePilot;
extern int32_t gStrikeKills;

// Bounded reads: 0 outside the tables.
int GetMissionTally(int side, int aircraftType);
int GetFlakElementCount(int side, int elemType);
void ClearMissionTallies();
// No pilot is credited with what follows.
void ClearStrikePilot();
// One ground kill for the strike's pilot, his air group and the group's base
// unit (a battle won); the pilot gains (100 - experience) / 10 experience.
// Nothing without a pilot.
void CreditStrikeKill();
