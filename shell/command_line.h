#pragma once
// The game's command line: `orvane [--data DIR] [--no-video] [switches]`. The switches
// are found as substrings anywhere in a word (see ParseCommandLine); a word
// that holds none of them and is no option is refused, so that a mistyped
// option does not start the game unnoticed.
#include <string>

#include "shell/startup.h"

enum class StartupArgs_e {
    Start,   // options filled in
    Help,    // text holds the usage
    Refused, // text holds a one-line reason
};

StartupArgs_e ParseStartupArgs(int argc, const char* const* argv, StartupOptions_s& out, std::string& text);

// Empty when the base folder the game would use holds dat/; else a line
// that says what is wrong and what DIR must hold.
std::string StartupDataFolderProblem(const StartupOptions_s& options);

// The program: the command line, the data folder, then the game. Answers
// the exit code: 0 after an ordinary end or the usage, 1 when the game
// cannot start (no data folder, no display, no window, a --scenario that
// cannot be started), 2 for a command line it cannot read (an empty
// --scenario, or one that the data folder does not hold, among them), 3 when a --save
// could not be written, 4 when the --turns run stopped or the program ended
// before its turns were played.
int GameMain(int argc, const char* const* argv);
