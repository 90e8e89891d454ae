#pragma once
// The game started from its command line rather than from the main menu:
// --ai sets the sides the computer plays, --scenario starts a scenario once
// the art is loaded, and --turns with --save plays that many full turns,
// saves the game at a safe point and ends the program. The turns are played
// by the same driver as the tool's play command (turn/flow/headless_play.h),
// on the main loop's turn-flow step, so that the window keeps drawing and a
// person may watch; a side played by a person still ends its own turn.
#include <string>

#include "shell/startup.h"

// Applies --ai to the default options and the running game's copy; nothing
// when it was not given.
void ApplyComputerSidesOption(const StartupOptions_s& options);
// Before the settings are written at the end: --ai was for this run only,
// so the defaults' Computer Controlled words that it set go back to what
// the settings held (a word that no longer holds what --ai set stays).
void RestoreComputerSidesDefaults();

// Why --scenario NAME cannot be started from the data folder whose base
// (the folder that holds dat/) is given, or empty: the name must be a
// plain name (border41 or border41.scn) of a file in dat/scen.
std::string CommandLineScenarioProblem(const std::string& scenario, const std::string& baseFolder);

// Starts --scenario as a new game (the map and its command bar open) and, with
// --turns, installs the turn driver in place of the main loop's turn-flow
// step. False, with the reason in error, when the scenario cannot be loaded;
// the program then ends without opening the main menu.
bool StartCommandLineScenario(const StartupOptions_s& options, std::string& error);

// Once the main loop has ended (or start-up failed): the exit status of the
// run, 0, or non-zero when the --turns save failed, the turn flow stopped
// or the program ended before the turns were played; the run's state is
// then forgotten.
int FinishCommandLineRun();
