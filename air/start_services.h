#pragma once
// The air war's services that loading and starting a game call, installed
// into the game state's hooks (state/hooks/start_hooks.h) by
// InstallAirStartServices.
//
// Each is the least layer for now: what the set-up and the stack placement
// need, without the air war's own rules, which replace them as they come.

// Gives every plane of the group (-1: of every group) that has no pilot a
// free pilot of the group's nation. Least layer: only pilots already in the
// table are used; none are created.
void AssignPilotsToPlanes(int group);
// Stores the average experience of the group's active pilots in the group.
// Least layer: the group's morale, kept on another scale than the pilots',
// is left alone.
void UpdateGroupPilotAverages(int group);
// The same for every air group whose entry of eligible (kMaxAirGroups
// flags) is set, in one pass over the pilots.
void UpdateAllGroupPilotAverages(const bool* eligible);
// The planes of a full group by nation (1: 40; 2 to 4 and 6: 24; 5: 48;
// 12: 20; others 12). Least layer: without the group-size table and the
// Soviet date factors.
int GetAirGroupMaxPlanes(int group);
// Readiness 1..100: ready planes against the group's planes. Least layer.
int GetAirGroupReadyPercent(int group);
// Least layer: the transfer flight with its losses is not flown; nothing changes.
void FlyGroupTransfer(int group, int mode, int flag);
// Turns the side's ground-support and recon-escort switches on and clears
// the bombing-mission flag. Least layer: the doctrine values stay as the
// scenario holds them. A side other than 1 or 2 changes nothing.
void SetDefaultAirDoctrine(int side);
// Least layer: the mission list stays as it was saved.
void FindMissionAirGroups();
// The support need of an air base (HQ level 5) from the aircraft of the
// groups based at it, which the unit needs add to the base's own. Least
// layer: 0 until the air war's ground-crew rules exist.
int GetAirBaseSupportNeed(int unit);

void InstallAirStartServices();
