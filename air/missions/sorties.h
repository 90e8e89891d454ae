#pragma once
// Sorties: an air group picked for a mission opens a flight; how many of its
// planes take off is cut by leadership, fatigue, weather, the base's state
// and the crews' quality; the base pays ammunition and fuel; each plane gets
// a pilot, a loadout and its endurance, and the flight is drawn on the map.
// Interceptors scramble by their own rules; rebasing groups risk losses.
#include <cstdint>

// Why the last sortie did not fly: 0 none, 1 fuel or ordnance shortage,
// 2 severe weather.
extern int32_t gMissionCancelReason;
// The flight the next flights of the mission accompany (0 none).
extern int32_t gEscortedFlight;

inline constexpr uint32_t kFlightLineOwn = 0xffee0000u;   // the moving side's flights
inline constexpr uint32_t kFlightLineEnemy = 0xff00ff00u; // the other side's
inline constexpr uint32_t kFlightLineHome = 0xff000000u;  // home base to launch point

// Planes that took off (0: the group does not fly). target: a unit, a
// location + 8192, or 0 or less for the selection's target hex.
int FlyAirGroupMission(int group, int target);
// Planes scrambled; maxPlanes below 1 sets no limit.
int FlyInterceptorGroup(int group, int target, int maxPlanes);
// Rebasing over the distance: planes may be damaged or lost on the way.
void FlyGroupTransfer(int group, int distance, int readyOnly);

// A flight record in use that still has planes.
bool IsMissionFlightLive(int flight);

int GetFlightAltitude(int flight, int group);
// The plane's endurance left shrinks by the share of its range the line takes.
void ReducePlaneEndurance(int plane, int x1, int y1, int x2, int y2);
int GetGunAmmoPerPlane(int aircraftType);
void LightenBombLoad(int plane, int distance);
// The line, or only its last n hexes when the ends are farther apart.
void DrawFlightLineTail(int x1, int y1, int x2, int y2, int n, uint32_t colour);

// The sortie cost factor of the ground condition: clear 1, mud 2, snow 2,
// blizzard 4.
int GroundConditionCostFactor(int condition);
// The cut of the ready planes by leadership, wear, weather, the base and the
// crews (the readiness steps of a sortie), from e ready planes.
int CutSortiePlanes(int group, int e, int64_t cost, int launchDistance);
