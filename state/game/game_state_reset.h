#pragma once
// What the game state keeps in memory only, outside the saved tables: the
// move's undo, the script's count, the cached values, the editor's flags,
// the shared work grids, the logs' switches, the battle and message in
// hand, and the random streams and generators.

// Clears it all as before any game, so that a game or test that follows
// starts from nothing. The tables themselves are cleared by closing the
// scenario (ClearScenarioData); hooks and settings stay as installed.
void ResetGameState();
