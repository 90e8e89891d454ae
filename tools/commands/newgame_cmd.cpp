// orvane-tool newgame --data DIR SCENARIO OUT: starts a new game from
// DIR/dat/scen/SCENARIO.scn with the new-game set-up and saves it to OUT.
// A scenario whose tables break the game's invariants (what check and play
// refuse) is refused with the first of them, and nothing is written.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/files/data_path.h"
#include "engine/text/utf.h"
#include "platform/sys/files.h"
#include "state/files/block_store.h"
#include "state/records/random_streams.h"
#include "state/game/save_load.h"
#include "state/hooks/start_hooks.h"
#include "state/records/game_tables.h"
#include "state/settings/game_options.h"
#include "tools/commands/game_session.h"
#include "tools/commands/tool_commands.h"

namespace {
namespace newgame_cmd {

struct Options_s {
    std::string dir, scenario, out;
    std::string ai;
    uint32_t seed = 0;
    bool seedGiven = false;
};

// The scenario names of the data folder, for a message: "a, b" or "none".
std::string ScenarioList(const std::string& scenFolder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(SysResolvePath(scenFolder), ec)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file(ec) && ToolIsScenarioFileName(name))
            names.push_back(name.substr(0, name.size() - 4));
    }
    std::sort(names.begin(), names.end());
    std::string text;
    for (const std::string& n : names)
        text += (text.empty() ? "" : ", ") + n;
    return text.empty() ? std::string("none") : text;
}

int Run(const Options_s& o) {
    const std::string outProblem = ToolOutputProblem(o.out);
    if (!outProblem.empty()) return ToolFail("newgame: %s", outProblem.c_str());
    std::string error;
    if (!ToolPrepareGameSession(o.dir, o.seedGiven ? &o.seed : nullptr, error))
        return ToolFail("newgame: %s", error.c_str());

    if (!o.ai.empty()) {
        ComputerSides_e sides{};
        if (!ParseComputerSides(o.ai.c_str(), &sides))
            return ToolFail("newgame: --ai takes both, axis, soviet or none, not '%s'", o.ai.c_str());
        SetComputerSides(sides); // the defaults that the new game copies
    }
    // A scenario is named as in the game's list ("border41"); its file name
    // ("border41.scn") or a path to a scenario file are taken as well.
    std::u16string path;
    if (o.scenario.find('/') != std::string::npos) {
        if (!SysFileExists(o.scenario)) return ToolFail("newgame: no scenario file '%s'", o.scenario.c_str());
        path = EngUtf8ToUtf16(o.scenario);
    } else {
        const std::string name =
            ToolIsScenarioFileName(o.scenario) ? o.scenario.substr(0, o.scenario.size() - 4) : o.scenario;
        path = GameFilePath(GameFileKind_e::Scenario, name);
        if (path.empty()) return ToolFail("newgame: '%s' is not a scenario name", o.scenario.c_str());
        const std::string tried = EngPathToUtf8(path.c_str());
        if (!SysFileExists(tried)) {
            const size_t slash = tried.find_last_of('/');
            const std::string folder = slash == std::string::npos ? "." : tried.substr(0, slash);
            return ToolFail("newgame: no scenario '%s' (tried '%s'); the scenarios of the data folder: %s",
                            name.c_str(), tried.c_str(), ScenarioList(folder).c_str());
        }
    }
    // What check and play refuse is not started: the scenario is first
    // loaded and checked as they load and check a game, by the same check.
    const std::string scenarioFile = EngPathToUtf8(path.c_str());
    if (!ToolLoadGameToChange(scenarioFile, error)) return ToolFail("newgame: %s", error.c_str());
    // The new game starts from the generators as the session seeded them,
    // whatever the check's load drew.
    if (o.seedGiven) SeedAllRandom(o.seed);
    gActiveScreenId = kScreenScenarioList; // a scenario is loaded as a new game
    gPbemFiles = false;
    if (!LoadGame(path.c_str(), true, false))
        return ToolFail("newgame: cannot load scenario '%s': %s", o.scenario.c_str(),
                        gBlockFileError.empty()
                            ? "unusable file or generic data"
                            : ToolReadProblem(EngPathToUtf8(path.c_str()), gBlockFileError).c_str());
    // Nor is a game written that the new-game set-up left broken.
    if (!ToolCheckLoadedGame(o.scenario, error))
        return ToolFail("newgame: the new game of %s", error.c_str());
    const std::u16string out = EngUtf8ToUtf16(o.out);
    if (out.empty() || !SaveGame(out.c_str()))
        return ToolFail("newgame: %s", ToolWriteFailure(o.out).c_str());
    std::printf("new game: turn %d, %d-%02d-%02d, side %d to move, %d units\n", int(gGameState.turn),
                int(gGameState.year), int(gGameState.month), int(gGameState.day), int(gGameState.playerSide),
                int(gUnitCount));
    return 0;
}

} // namespace newgame_cmd
} // namespace

ToolRun ToolDefineNewGame(CLI::App& app) {
    using namespace newgame_cmd;
    auto o = std::make_shared<Options_s>();
    ToolAddDataOption(app, o->dir, "the data folder: the folder that holds dat/");
    app.add_option(
           "SCENARIO", o->scenario,
           "the scenario: its name in DIR/dat/scen (border41 or border41.scn) or the path of a .scn file")
        ->required()
        ->type_name("");
    app.add_option("OUT", o->out, "the saved game to write (relative to the working folder)")
        ->required()
        ->type_name("");
    ToolAddSeedOption(app, o->seed, &o->seedGiven,
                      "seed every random stream with N instead of the clock, so that the same scenario and "
                      "seed give the same file byte for byte");
    app.add_option(
           "--ai", o->ai,
           "which sides the computer plays: both, axis, soviet or none (default: as the data folder's "
           "default game options say)")
        ->type_name("SIDES");
    return [o] { return Run(*o); };
}
