#pragma once
// Around the flights of one air mission: the per-mission tables cleared
// before it, the recon and selected groups sent up, escorts and interceptors
// paired into air battles near the target, the air HQs credited, the planes
// of each kind booked into the battle record, the aimed fire of one aircraft
// weapon at a ground element, and every plane still in the air brought home.
// Callers run them in that order: reset, flights, air battles, strike,
// tallies, landing.
#include <cstdint>

// AirGroup_s::mission codes the missions set and restore.
inline constexpr int kGroupMissionDefault = 1;
inline constexpr int kGroupMissionSweep = 6;
inline constexpr int kGroupMissionEscort = 7;

// Flight records 1..999 lose their group, type, target and side; the map's
// lines, the mission tallies, the flak table and the per-unit mission marks
// are cleared.
void ResetMissionTables();
// The recon planes that flew over (x, y); 0 when none could.
int FlyReconMission(int x, int y);
// The flagged fighter groups of the air selection fly as escorts.
int FlySelectedEscorts();
// The flagged groups of the air selection fly at the target until the
// planes wanted are up or a pass flies none.
int FlySelectedGroups(int target);
void FindMissionAirHqs();
void StoreMissionFlightCounts();
void ResolveEscortBattles(int target);
void ResolveBomberInterceptions(int target);
// One weapon slot of an attacking plane fires at slot `slot` of the unit.
void AirAttackElementWithWeapon(int unit, int slot, int plane, int weapon);
// Every plane in a flight comes home (or is lost on the way); the flight
// table is emptied.
void LandMissionPlanes();

// The flight's target hex is within reach of (x, y).
bool FlightNear(int flight, int x, int y, int reach);
// The hex of a mission target: a unit, a location + 8192, or 0 or less for
// the air selection's target hex.
void MissionTargetHex(int target, int* x, int* y);
// The launch and target hexes of the mission, in both lists the flights
// read them from.
void SetMissionHexes(int launchX, int launchY, int targetX, int targetY);
