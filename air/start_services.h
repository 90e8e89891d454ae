#pragma once
// The air war's services that loading and starting a game call, installed
// into the game state's hooks (state/hooks/start_hooks.h) by
// InstallAirStartServices.
//
// The plane, pilot and base rules come from air/groups and air/bases; the
// rest is the least layer for now: what the set-up and the stack placement
// need, without the air war's own rules, which replace them as they come.

// Least layer: the transfer flight with its losses is not flown; nothing changes.
void FlyGroupTransfer(int group, int mode, int flag);
// The side's air doctrine entries 1 to 14 take their defaults, its
// ground-support and recon-escort switches go on, and the bombing-mission
// flag is cleared. A side other than 1 or 2 changes nothing.
void SetDefaultAirDoctrine(int side);
// Least layer: the mission list stays as it was saved.
void FindMissionAirGroups();
void InstallAirStartServices();
