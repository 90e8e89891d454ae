#pragma once
// Closing a scenario: the game tables go back to their empty state.

// Blocks zeroed by ClearScenarioData. The event list (block 22) is emptied as
// well; the recorded opening moves (27) and the transit pools (28, 29) stay.
constexpr int kScenarioClearedBlocks[] = {0,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                                          14, 15, 16, 17, 18, 19, 20, 21, 23, 24, 25, 26, 30};

// Zeroes the scenario blocks (save version 0, the whole game state), empties
// the event list, resets the unit and pilot counts and calls the hook with
// which the editor and the map reset their own flags. Used when a game is left
// for the main menu and after a wrong side password.
void ClearScenarioData();

// Set by the shell (editor and map flags); null for none, as in tests.
using ScenarioClearedHook = void (*)();
void SetScenarioClearedHook(ScenarioClearedHook hook);
