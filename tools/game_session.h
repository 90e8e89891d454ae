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
