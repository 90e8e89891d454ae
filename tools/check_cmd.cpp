// orvane-tool check --data DIR SAVE: loads a saved game and prints each broken
// invariant of its tables, one per line; exits 0 when all hold, 1 otherwise.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>
#include <string>

#include "tools/game_session.h"
#include "tools/tool_commands.h"
#include "turn/checks/game_invariants.h"

namespace {

struct Options_s {
    std::string dir, save;
};

int Run(const Options_s& o) {
    std::string error;
    if (!ToolPrepareGameSession(o.dir, nullptr, error)) return ToolFail("check: %s", error.c_str());
    if (!ToolLoadSavedGame(o.save, error)) return ToolFail("check: %s", error.c_str());
    const std::vector<std::string> problems = CheckGameInvariants();
    for (const std::string& line : problems)
        std::printf("%s\n", line.c_str());
    if (std::fflush(stdout) != 0) return ToolFail("check: cannot write");
    if (!problems.empty()) return ToolFail("check: '%s' breaks the game's invariants", o.save.c_str());
    std::printf("%s: all invariants hold\n", o.save.c_str());
    return 0;
}

} // namespace

ToolRun ToolDefineCheck(CLI::App& app) {
    auto o = std::make_shared<Options_s>();
    ToolAddDataOption(app, o->dir, "the data folder: the folder that holds dat/");
    ToolAddSaveArgument(app, o->save);
    return [o] { return Run(*o); };
}
