#pragma once
// PostLoadInit: what makes loaded tables playable. After a scenario (loaded
// from the scenario screen) it runs the new-game set-up; after a saved game
// the resume set-up.
#include <cstdint>
#include <string>

inline constexpr char16_t kMainWindowName[] = u"Orvane";

// Always true.
bool PostLoadInit(bool serverGame);
// The two branches, run by PostLoadInit after the common beginning.
void SetUpNewGame();
void ResumeSavedGame();

// The window title of the loaded game (the version is the file's, before
// the remap; shown in debug mode only).
std::u16string GameWindowTitle(uint32_t fileVersion);

// The map zoom of the Starting Zoom Level preference.
int StartingZoom();
