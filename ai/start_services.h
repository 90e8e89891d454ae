#pragma once
// The computer opponent's services that starting a game calls, installed
// into the game state's hooks (state/hooks/start_hooks.h) by
// InstallAiStartServices.

// Marks every air group of the side for the computer opponent's upgrades.
void MarkSideAirGroups(int side);
// Least layer: the objective tables stay as the scenario holds them.
void UpdateAiSlotObjectives(int side, int slot);

void InstallAiStartServices();
