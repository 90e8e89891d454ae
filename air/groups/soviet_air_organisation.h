#pragma once
// The Soviet air force's organisation: regiments (air groups of class 13,
// "Air Regiment", or 14, "Air Battalion") named by their kind, air divisions
// (air base units named "IAD", "ShAD", "BAD", "NBAD", "VVS" ...) and the air
// HQs above them. A computer-controlled Soviet side forms regiments from the
// pool and divisions where groups lack bases by itself; a Soviet player forms
// them from the build panel (FormSovietRegiment, MakeSovietAirBase). Every
// turn the regiments are renamed to their kind, mixed divisions disbanded,
// divisions filled with groups and moved to the air HQs.

// Mission class of an aircraft class: 1 fighter, 2 ground attack, 3 bomber,
// 4 reconnaissance, 5 transport, 6 none.
int MissionClassOfAircraftClass(int aircraftClass);
// "IAP", "ShAP", "BAP", "ORAP", "TAP"; empty for 6.
const char* RegimentNameOfMissionClass(int missionClass);

// A group with 100 kills or more that is not yet Guards becomes Guards and
// gains a fifth of its missing morale.
bool PromoteGroupToGuards(int group);
int FindRegimentToRecycle(int side, int nation);
int PickSovietRegimentAircraft(int kind);
// The player's regiment of a kind 0..8 (build panel); the group or 0.
int FormSovietRegiment(int kind);
// The computer's regiment flying the type, filled later by the aviation
// support step; the group or 0.
int FormSovietRegimentOfType(int type);
// kind 0 " IAD", 1 " ShAD", 2 " BAD", 3 " NBAD", 4 " VVS"; the unit or 0.
int MakeSovietAirBase(int x, int y, int kind);
void AssignGroupToAirBase(int base, int missionClass);
// kind 1 fighter divisions, 2 mixed, 3 bomber.
void MoveAirBaseToHq(int hq, int kind);

// The logistics steps "Form New Soviet Air Groups", "Add New Soviet Air
// Bases" and "Organize Soviet Air Groups".
void FormSovietAirGroups();
void AddSovietAirBases();
void OrganizeSovietAirGroups();
