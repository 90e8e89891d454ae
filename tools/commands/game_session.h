#pragma once
// The headless set-up shared by the commands that load and save games: the
// data folder, the engine heap, the random streams, the settings files and
// the rules' services.
#include <cstdint>
#include <string>
#include <vector>

// False with a one-line reason in error. With a seed, the saved random
// streams and the engine generator are seeded from it instead of the clock.
bool ToolPrepareGameSession(const std::string& dataDir, const uint32_t* seed, std::string& error);

// Loads SAVE (a path relative to the working folder) as a saved game to play
// on, as the load screen does; false with what is wrong with the file in
// error (ToolReadProblem).
bool ToolLoadSavedGame(const std::string& save, std::string& error);
// Loads SAVE for a command that changes the game and writes it (play, move,
// attack, resume): as ToolLoadSavedGame, and then the game's invariants
// must hold as "check" demands, so that what check refuses is neither
// played on nor written out again. The error then gives the count of broken
// invariants and the first of them.
bool ToolLoadGameToChange(const std::string& save, std::string& error);
// The invariants part of it, for a game loaded already.
bool ToolCheckLoadedGame(const std::string& save, std::string& error);

// A play-by-e-mail side whose password is set is locked: a command that
// plays it (ends its turn, moves or attacks with it) needs the password.
// For each locked side of sides, in the order given (the order the sides
// move in), a line of standard input is read as its password when
// fromStdin is set; a locked side without it, a missing line or a wrong
// password is refused with the reason in error. A side of a legacy
// plain-text password that matches keeps its protected form afterwards, as
// in the game. The typed text is wiped once checked.
bool ToolUnlockSides(const std::vector<int>& sides, bool fromStdin, std::string& error);

// The selected stack of the game state: the unit first, then up to two more
// units of its side in its hex, all flagged; the target hex is left at 0.
void ToolSelectStackOf(int unit);

// The attackers of the side to move on hex (x, y), as a stack selected on the
// map and sent against it: its units next to the hex (artillery two hexes off
// too in a deliberate attack), HQs left out, at most a full list. The list's
// hex is where its first unit stands (the hex its side's reserves march to),
// its target the attacked hex.
void ToolListAttackers(int x, int y, bool deliberate);
// An attack of the side to move on hex (x, y) made ready as a stack sent
// against it on the map: the map's normal mode, the attack type (hasty or
// deliberate), the side to move attacking with the defender side left for the
// battle to find, and the attackers listed (ToolListAttackers).
// ResolveLandAttack(side to move, 0, x, y) fights it.
void ToolPrepareAttack(int x, int y, bool deliberate);
