#pragma once
// An air mission resolved the moment it is ordered: how many planes it
// wants, the launching base, the strike groups picked in widening passes
// until enough are up, escorts and fighter sweeps, the defender's day or
// night interceptors, and the estimate that tells whether a strike is
// possible at all. The same search in its select-only form fills the air
// selection without flying.
#include <cstdint>

// Mission types; adding kGroundSupportForm asks for the land-battle form
// (launch from the own base nearest the target, radii capped at 16).
inline constexpr int kMissionAirfieldAttack = 1;
inline constexpr int kMissionInterdiction = 2;
inline constexpr int kMissionLocationStrike = 3;
inline constexpr int kMissionGroundAttack = 4;
inline constexpr int kMissionSmallStrike = 6;
inline constexpr int kGroundSupportForm = 100;

// Air doctrine entries (GameState_s::airDoctrine[side][n]).
inline constexpr int kDoctrinePercentToFly = 1;
inline constexpr int kDoctrineGroundSupport = 2;
inline constexpr int kDoctrineGroundSupportEscort = 3;
inline constexpr int kDoctrineGroundAttack = 4;
inline constexpr int kDoctrineGroundAttackEscort = 5;
inline constexpr int kDoctrineAirfieldAttack = 6;
inline constexpr int kDoctrineAirfieldAttackEscort = 7;
inline constexpr int kDoctrineInterdiction = 8;
inline constexpr int kDoctrineInterdictionEscort = 9;
inline constexpr int kDoctrineCityAttack = 10;
inline constexpr int kDoctrineCityAttackEscort = 11;
inline constexpr int kDoctrineFighterIntercept = 12;
inline constexpr int kDoctrineNightIntercept = 13;

extern int32_t gCurrentMissionType;
// Set while automatic missions or the computer opponent weigh targets.
extern int32_t gAutoAirMission;

// Entry n of the side's air doctrine; 0 for a side outside 0..2.
int AirDoctrine(int side, int n);
// Planes above 100 become 100 - r1 + r2 (two engine randoms 0..19).
int RandomiseLargeCount(int n);
int GetMissionPlanesWanted(int target, int missionType, int missionKind, int side);
int GetEscortsWanted(int strikePlanes, int missionType, int side);
// Planes committed to the strike (0 none). target: a unit, a location +
// 8192, or 0 or less for the air selection's target hex.
int ResolveAirMission(int target, int requestingUnit, int missionType, int selectOnly);
int CountAvailableStrikePlanes(int target, int requestingUnit, int missionType);
int CountAvailableNightStrikePlanes(int target, int requestingUnit, int missionType);
// Planes scrambled. target 0: the selection's target hex defended by the
// side not moving; -1: defended by the moving side.
int ResolveDefenderInterception(int target, int raidPlanes, int maxPerGroup);
int ResolveNightInterception(int target, int raidPlanes);
