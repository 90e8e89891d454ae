// orvane-tool resume --data DIR SAVE OUT: loads a saved game, runs the
// resume set-up and saves the result to OUT.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>
#include <string>

#include "engine/text/utf.h"
#include "state/files/block_store.h"
#include "state/game/save_load.h"
#include "state/hooks/start_hooks.h"
#include "state/records/game_tables.h"
#include "tools/commands/game_session.h"
#include "tools/commands/tool_commands.h"

namespace {
namespace resume_cmd {

// The seed counts only when seedGiven is set, which keeps a given seed of 0 apart from no seed at
// all.
struct Options_s {
    std::string dir, save, out;
    uint32_t seed = 0;
    bool seedGiven = false;
};

// Fails with a newgame command built from the user's own arguments: "--data d a.scn b" gives
// "newgame --data d a.scn b". Run uses it both for a scenario's file name and for a loaded game at
// turn 0.
int RefuseScenario(const Options_s& o) {
    return ToolFail(
        "resume: '%s' is a scenario, not a saved game; start a new game from it with: orvane-tool "
        "newgame --data %s %s %s",
        o.save.c_str(), o.dir.c_str(), o.save.c_str(), o.out.c_str());
}

// The names are checked before the session is prepared, and the loaded game before the save, so a
// refusal up to there leaves OUT unwritten.
int Run(const Options_s& o) {
    if (ToolIsScenarioFileName(o.save)) return RefuseScenario(o);
    const std::string outProblem = ToolOutputProblem(o.out);
    if (!outProblem.empty()) return ToolFail("resume: %s", outProblem.c_str());
    std::string error;
    // A null pointer tells the session that no seed was given.
    if (!ToolPrepareGameSession(o.dir, o.seedGiven ? &o.seed : nullptr, error))
        return ToolFail("resume: %s", error.c_str());

    if (!ToolLoadSavedGame(o.save, error)) return ToolFail("resume: %s", error.c_str());
    // A scenario under another name: its game has not begun.
    if (gGameState.turn == 0) return RefuseScenario(o);
    // Comes after the turn test, so that a renamed scenario gets the newgame hint and not a
    // message from this check.
    if (!ToolCheckLoadedGame(o.save, error)) return ToolFail("resume: %s", error.c_str());
    // A save is written only with units in use; say so rather than "cannot write".
    if (gUnitCount <= 0) return ToolFail("resume: '%s' holds no unit", o.save.c_str());
    // An OUT that converts to an empty path counts as a failed write, and SaveGame is then not
    // called.
    const std::u16string out = EngUtf8ToUtf16(o.out);
    if (out.empty() || !SaveGame(out.c_str())) return ToolFail("resume: %s", ToolWriteFailure(o.out).c_str());
    std::printf("resumed: turn %d, %d-%02d-%02d, side %d to move, turn state %d\n", int(gGameState.turn),
                int(gGameState.year), int(gGameState.month), int(gGameState.day), int(gGameState.playerSide),
                int(gGameState.turnState));
    return 0;
}

} // namespace resume_cmd
} // namespace

ToolRun ToolDefineResume(CLI::App& app) {
    using namespace resume_cmd;
    // The options are bound by reference and filled at parsing, so the returned callable shares
    // ownership to keep them alive until Run reads them.
    auto o = std::make_shared<Options_s>();
    ToolAddDataOption(app, o->dir, "the data folder: the folder that holds dat/");
    ToolAddSaveArgument(app, o->save);
    app.add_option("OUT", o->out, "the saved game to write (relative to the working folder)")
        ->required()
        ->type_name("");
    ToolAddSeedOption(app, o->seed, &o->seedGiven,
                      "seed every random stream with N instead of the clock, so that the same save and seed "
                      "give the same file byte for byte");
    return [o] { return Run(*o); };
}
