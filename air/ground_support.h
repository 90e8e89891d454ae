#pragma once
// The air war's part in a land battle: ground support flown over the battle
// hex, the check of the groups' planes afterwards, the report of the planes
// lost and the reset of the per-mission tables.
//
// STAND-INs until the air missions are built (ground_support_standin.cpp):
// no group flies and no plane is lost; ResetMissionTables clears the
// mission tallies (air/mission_tallies.h).
void RunGroundSupport();
// Resets the ground-support bookkeeping once the support phase is over.
void ResetGroundSupport();
void ValidateAirGroupPlanes();
void ReportBattleLosses(int flag);
void ResetMissionTables();

// Aimed anti-armour fire of one aircraft (plane, its weapon slot) at an
// armoured element (unit, slot), through the land hit routines.
//
// STAND-IN until the air missions are built (ground_support_standin.cpp):
// the aimed fire misses; nothing changes.
void ResolveAircraftArmourAttack(int unit, int slot, int plane, int weaponSlot);
