#pragma once
// The air war's services that loading and starting a game call, installed
// into the game state's hooks (state/hooks/start_hooks.h) by
// InstallAirStartServices.
//
// The plane, pilot and base rules come from air/groups and air/bases, the
// doctrine and the mission map, and the transfer flight with its losses
// (FlyGroupTransfer), from air/missions.
// SetDefaultAirDoctrine and FindMissionAirGroups: air/missions/air_mission_map.h.
void InstallAirStartServices();
