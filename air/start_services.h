#pragma once
// The air war's services that loading and starting a game call, installed
// into the game state's hooks (state/hooks/start_hooks.h) by
// InstallAirStartServices.
//
// The plane, pilot and base rules come from air/groups and air/bases, the
// doctrine and the mission map from air/missions; the transfer flight is
// still the least layer: what the set-up and the stack placement need.

// Least layer: the transfer flight with its losses is not flown; nothing changes.
void FlyGroupTransfer(int group, int mode, int flag);
// SetDefaultAirDoctrine and FindMissionAirGroups: air/missions/air_mission_map.h.
void InstallAirStartServices();
