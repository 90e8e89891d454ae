#pragma once
// The air war's services that loading and starting a game call, installed
// into the game state's hooks (state/hooks/start_hooks.h) by
// InstallAirStartServices.
//
// The plane, pilot and base rules come from air/groups and air/bases, the
// doctrine and the mission map, and the transfer flight with its losses
// (FlyGroupTransfer), from air/missions.
// SetDefaultAirDoctrine: air/missions/air_doctrine_defaults.h; FindMissionAirGroups:
// air/missions/air_mission_map.h.
void InstallAirStartServices();

// Clears what the air war keeps between missions and games in memory only
// (the mission in hand, tallies, the strike state, record hints, the
// surnames' use), as before any game.
void ResetAirState();
