#pragma once
// The computer opponent's services that starting a game calls, installed
// into the game state's hooks (state/hooks/start_hooks.h) by
// InstallAiStartServices.

// Marks every air group of the side for the computer opponent's upgrades.
void MarkSideAirGroups(int side);
// The slot's objectives brought up to date for the side, whichever side is
// on move (UpdateAiSlotObjectives, ai/command/slot_plans.h, acts for the side
// on move only).
void UpdateSlotObjectivesAtStart(int side, int slot);

void InstallAiStartServices();

// Clears what the computer opponent keeps between its turns in memory only
// (values, front line, flags, marks, tallies, kept totals), as before any
// game: a game or test that follows starts from nothing.
void ResetAiState();
