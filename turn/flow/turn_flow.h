#pragma once
#include <string>
#include <vector>

// The turn-flow state machine (GameState_s::turnState), stepped once per
// pass of the main loop:
//
//   0 orders -> 1 end confirmed -> 2 end-of-turn processing -> 4 next side's
//   turn starts -> 0
//
// State 2 runs the computer turn of a computer-controlled side, changes the
// side (the date advances after side 2), runs the logistics phase of the side
// about to move and hands the turn over: to the save screen in a
// play-by-e-mail game (state 3, then 5 back to the main menu), to the server
// client, or by the turn autosave. A computer side goes from 4 straight back
// to 2 while continuous play is on.

// The turn autosave of the Auto Save Game preference is written. Runs that
// no player started from the window (the tool's play, the game's --turns)
// clear it unless asked for autosaves: theirs would replace the player's own
// files of the same turn, date and side in the data folder's save folder.
extern bool gTurnAutoSaves;

// Asked for by the tests and the tool's checked runs: called after every
// computer turn, right after the driver returns and before anything else of
// the end of turn runs (the logistics phase's clean-up would hide a fault),
// with the side that moved and the broken invariants of the turn
// (CheckAiTurnInvariants, empty when all hold). Null: no check is made.
using AiTurnCheckReport = void (*)(int side, const std::vector<std::string>& problems);
extern AiTurnCheckReport gAiTurnCheckReport;

// One step by the current state.
void RunTurnFlow();
// State 1: clears the map's interaction state and moves to 2.
void PrepareEndOfTurn();
// State 2: the end of the turn and the logistics phase of the next side.
void ProcessEndOfTurn();
// State 4: the start of a side's turn, or the final result at the game end.
void StartSideTurn();

// "debugAXIS.sav" / "debugSoviet.sav" in the save folder: the debug-mode
// saves written after each side's turn. Empty when the path cannot be built.
std::u16string DebugTurnSavePath(int side);

// The map's AI debug key: the computer opponent's operations of the side on
// move, alone (debug mode only; nothing otherwise).
void RunAiDebugOperations();

// Installs CheckGameEnd, WriteEventLogFile and WriteDebugLogFile into the
// game state's start services.
void InstallTurnServices();

// Clears what the turn's rules keep between turns and games in memory only
// (the logistics phase's step lines, the resupply's vehicles, the supply
// balance, the partisans' marks, the autosave switch), as before any game.
void ResetTurnState();
