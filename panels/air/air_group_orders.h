#pragma once
// The orders of the air unit panel on the group records: the change of
// aircraft type with its refusals, the national reserve and disbanding. The
// panel asks the questions and redraws; these change the game.
#include <cstdint>

// AirGroup_s::traveled of a group that changed aircraft or left the reserve
// this turn.
inline constexpr int32_t kAirGroupMovedThisTurn = 999999;
// AirGroup_s::delay of a group placed in the reserve, and of a disbanded one.
inline constexpr int16_t kReserveDelayPlaced = 2;
inline constexpr int16_t kDisbandedDelay = 999;
// AirGroup_s::mission of fighter and of bomber missions.
inline constexpr int16_t kGroupFighterMissions = 1;
inline constexpr int16_t kGroupBomberMissions = 13;

// Why the group may not change its aircraft type now (a message of its
// own, shown as it stands), or null when it may.
const char16_t* PlaneTypeSwapRefusal(int group);
// The change to the type once asked and agreed: one admin point, the
// missions of a fighter-bomber, 2 experience off every serving pilot and
// off the group, the planes back to the pool and as many of the new type
// drawn from it as it holds up to the group's size, each damaged with a
// chance of 31 in 100 of the group's stream. False (nothing changed) when the
// type is not one the group may fly or the admin point cannot be paid.
bool ApplyPlaneTypeSwap(int group, int aircraftType);

// The morale of a group placed in the reserve: + 5 below 95, + 5 more when
// then below 50, + 5 more when then below 30.
int ReserveMorale(int morale);
// To the national reserve: no base, reserve delay 2, the morale above.
void PlaceAirGroupInReserve(int group);
// The planes to the pool, the pilots free, no base, never to arrive again.
void DisbandAirGroup(int group);
// The group may go to the reserve: it has not moved this turn and its base
// is not frozen and may still move.
bool CanPlaceAirGroupInReserve(int group);
// The group may disband: as above without the moving test, or it has no
// base and is not on its way.
bool CanDisbandAirGroup(int group);
