#pragma once
// Installs every rules folder's services into the game state's hooks, as the
// game does at start-up; the headless tool and the tests call it. It lives
// below the game and the tool, so that neither links the other.
void InstallGameRuleServices();

// Clears the state every rules folder keeps in memory between games
// (ResetGameState, ResetGroundState, ResetTurnState, ResetForcesState,
// ResetAirState, ResetAiState), as before any game. The fixture builder and
// the tests' game set-ups call it, so that each test starts from nothing
// whichever ran before it in the process.
void ResetRuleState();
