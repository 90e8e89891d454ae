#pragma once
// The computer opponent's services that starting a game calls, installed
// into the game state's hooks (state/hooks/start_hooks.h) by
// InstallAiStartServices. Each is the least layer for now.

// Least layer: the computer-control byte of the air groups is not laid out
// in the record yet, so nothing is marked.
void MarkSideAirGroups(int side);
// Least layer: the objective tables stay as the scenario holds them.
void UpdateAiSlotObjectives(int side, int slot);

void InstallAiStartServices();
