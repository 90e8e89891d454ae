// orvane-tool newgame --data DIR SCENARIO OUT: starts a new game from
// DIR/dat/scen/SCENARIO.scn with the new-game set-up and saves it to OUT.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/utf.h"
#include "state/files/block_store.h"
#include "state/records/game_tables.h"
#include "state/game/save_load.h"
#include "state/hooks/start_hooks.h"
#include "tools/game_session.h"
#include "tools/tool_commands.h"

int ToolCmdNewGame(const std::vector<std::string>& argsIn) {
    std::vector<std::string> args = argsIn;
    std::string dir, seedText;
    const bool hasDir = ToolTakeOption(args, "--data", dir);
    const bool hasSeed = ToolTakeOption(args, "--seed", seedText);
    if (!hasDir) return ToolFail("newgame: --data DIR is required");
    if (args.size() != 2) return ToolFail("newgame takes a scenario name and an output file");
    uint32_t seed = 0;
    if (hasSeed && !ToolParseSeed(seedText, seed))
        return ToolFail("newgame: bad seed '%s'", seedText.c_str());
    std::string error;
    if (!ToolPrepareGameSession(dir, hasSeed ? &seed : nullptr, error))
        return ToolFail("newgame: %s", error.c_str());

    gActiveScreenId = kScreenScenarioList; // a scenario is loaded as a new game
    gPbemFiles = false;
    gLoadFileName = args[0];
    if (GameFilePath(GameFileKind_e::Scenario, args[0]).empty())
        return ToolFail("newgame: '%s' is not a scenario name", args[0].c_str());
    if (!LoadGame(nullptr, true, false))
        return ToolFail("newgame: cannot load scenario '%s': %s", args[0].c_str(),
                        gBlockFileError.empty() ? "unusable file or generic data" : gBlockFileError.c_str());
    const std::u16string out = EngUtf8ToUtf16(args[1]);
    if (out.empty() || !SaveGame(out.c_str())) return ToolFail("newgame: cannot write '%s'", args[1].c_str());
    std::printf("new game: turn %d, %d-%02d-%02d, side %d to move, %d units\n", int(gGameState.turn),
                int(gGameState.year), int(gGameState.month), int(gGameState.day), int(gGameState.playerSide),
                int(gUnitCount));
    return 0;
}
