#pragma once
// The headless set-up shared by the commands that load and save games: the
// data folder, the engine heap, the random streams, the settings files and
// the rules' services.
#include <cstdint>
#include <string>

// False with a one-line reason in error. With a seed, the saved random
// streams and the engine generator are seeded from it instead of the clock.
bool ToolPrepareGameSession(const std::string& dataDir, const uint32_t* seed, std::string& error);

// Loads SAVE (a path relative to the working folder) as a saved game to play
// on, as the load screen does; false with "cannot load 'SAVE': why" in error.
bool ToolLoadSavedGame(const std::string& save, std::string& error);

// The selected stack of the game state: the unit first, then up to two more
// units of its side in its hex, all flagged; the target hex is left at 0.
void ToolSelectStackOf(int unit);

// The attackers of the side to move on hex (x, y), as a stack selected on the
// map and sent against it: its units next to the hex (artillery two hexes off
// too in a deliberate attack), HQs left out, at most a full list. The list's
// hex is where its first unit stands (the hex its side's reserves march to),
// its target the attacked hex.
void ToolListAttackers(int x, int y, bool deliberate);
