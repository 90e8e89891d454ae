#pragma once
// The headless set-up shared by the commands that load and save games: the
// data folder, the engine heap, the random streams, the settings files and
// the rules' services.
#include <cstdint>
#include <string>

// False with a one-line reason in error. With a seed, the saved random
// streams and the engine generator are seeded from it instead of the clock.
bool ToolPrepareGameSession(const std::string& dataDir, const uint32_t* seed, std::string& error);
