// orvane-tool newgame --data DIR SCENARIO OUT: starts a new game from
// DIR/dat/scen/SCENARIO.scn with the new-game set-up and saves it to OUT.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>
#include <string>

#include "engine/utf.h"
#include "state/files/block_store.h"
#include "state/game/save_load.h"
#include "state/hooks/start_hooks.h"
#include "state/records/game_tables.h"
#include "tools/game_session.h"
#include "tools/tool_commands.h"

namespace {

struct Options_s {
    std::string dir, scenario, out;
    uint32_t seed = 0;
    // Kept apart from seed because 0 is a seed like any other: Run passes a null pointer, meaning
    // the clock, when this stays false, whatever seed holds.
    bool seedGiven = false;
};

int Run(const Options_s& o) {
    std::string error;
    // Comes before the load, since it sets up the data folder, heap, streams and tables that
    // LoadGame and SaveGame work with.
    if (!ToolPrepareGameSession(o.dir, o.seedGiven ? &o.seed : nullptr, error))
        return ToolFail("newgame: %s", error.c_str());

    gActiveScreenId = kScreenScenarioList; // a scenario is loaded as a new game
    gPbemFiles = false;
    gLoadFileName = o.scenario;
    // Checked ahead of LoadGame so that a name that gives no path gets its own message instead of
    // the general load error.
    if (GameFilePath(GameFileKind_e::Scenario, o.scenario).empty())
        return ToolFail("newgame: '%s' is not a scenario name", o.scenario.c_str());
    // No path is passed: the scenario travels in gLoadFileName, set above. gBlockFileError may
    // still be empty after a failed load, hence the fallback text.
    if (!LoadGame(nullptr, true, false))
        return ToolFail("newgame: cannot load scenario '%s': %s", o.scenario.c_str(),
                        gBlockFileError.empty() ? "unusable file or generic data" : gBlockFileError.c_str());
    const std::u16string out = EngUtf8ToUtf16(o.out);
    // An empty converted name counts as a write failure and SaveGame is not called.
    if (out.empty() || !SaveGame(out.c_str())) return ToolFail("newgame: cannot write '%s'", o.out.c_str());
    std::printf("new game: turn %d, %d-%02d-%02d, side %d to move, %d units\n", int(gGameState.turn),
                int(gGameState.year), int(gGameState.month), int(gGameState.day), int(gGameState.playerSide),
                int(gUnitCount));
    return 0;
}

} // namespace

ToolRun ToolDefineNewGame(CLI::App& app) {
    auto o = std::make_shared<Options_s>();
    ToolAddDataOption(app, o->dir, "the data folder: the folder that holds dat/");
    app.add_option("SCENARIO", o->scenario, "the scenario's name in DIR/dat/scen (without .scn)")
        ->required()
        ->type_name("");
    app.add_option("OUT", o->out, "the saved game to write (relative to the working folder)")
        ->required()
        ->type_name("");
    ToolAddSeedOption(app, o->seed, &o->seedGiven,
                      "seed every random stream with N instead of the clock, so that the same scenario and "
                      "seed give the same file byte for byte");
    // The lambda holds its own share of the options. The option definitions above write into that
    // object when the command line is parsed, after this function has returned, so a plain local
    // would be gone by then.
    return [o] { return Run(*o); };
}
