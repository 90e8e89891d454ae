#pragma once
// The air mission modes: the role of each aircraft class and which groups
// take part in the map action mode now selected, by day or night.

// Aircraft roles (AircraftRoleOfClass).
constexpr int kAirRoleFighter = 0;
constexpr int kAirRoleBomber = 1;
constexpr int kAirRoleRecon = 2;
constexpr int kAirRoleTransport = 3;
constexpr int kAirRoleElectronic = 4;
constexpr int kAirRolePatrol = 5;
constexpr int kAircraftClassCount = 13;

// The fighter-bomber's ground-attack duty: on it the group counts as a bomber.
constexpr int kGroundAttackMission = 13;

int AircraftRoleOfClass(int aircraftClass);
// Whether a group flying the type takes part in the current map mode by day
// or night (GameState_s::nightMission).
bool GroupFitsMapMode(int aircraftType);
bool IsTransportCapableType(int aircraftType);
bool IsGroupInAirSelection(int group);
