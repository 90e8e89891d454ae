#pragma once
// Which aircraft types an air group may fly: the role of its present type,
// its nation and a few name rules (German Bf 109 and Bf 110 wings, Soviet
// night bomber regiments). The air unit panel lists its choices by it and
// the upgrade and swap steps of the logistics phase pick by it.

#include "state/records/game_codes.h"

// AirGroup_s::trainedAs.
constexpr int kTrainedAsFighter = 1;
constexpr int kTrainedAsBomber = 2;

// The class of an aircraft type; -1 for an id outside the table.
int AircraftClassOf(int aircraftType);
// The class of the group's present aircraft type; -1 when it has none.
int GroupAircraftClass(int group);

// Whether the group may change to the aircraft type.
bool CanGroupUsePlaneType(int group, int aircraftType);
