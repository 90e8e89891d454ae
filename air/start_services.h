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
// Turns the side's ground-support and recon-escort switches on and clears
// the bombing-mission flag. Least layer: the doctrine values stay as the
// scenario holds them. A side other than 1 or 2 changes nothing.
void SetDefaultAirDoctrine(int side);
// Least layer: the mission list stays as it was saved.
void FindMissionAirGroups();
void InstallAirStartServices();
