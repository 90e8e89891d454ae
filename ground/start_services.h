#pragma once
// What the ground war keeps between moves, battles and games in memory only.
// Its services are installed by InstallMoveServices (move/move_execution.h),
// InstallBattleEntryServices (battle/entry_effects.h) and
// InstallCombatValueServices (battle/combat_value.h).

// Clears the battle in hand, the battle and loss marks, the cached combat
// values, the move's step state and the interdiction count, as before any
// game: a game or test that follows starts from nothing.
void ResetGroundState();
