// orvane-tool resume --data DIR SAVE OUT: loads a saved game, runs the
// resume set-up and saves the result to OUT.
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

int ToolCmdResume(const std::vector<std::string>& argsIn) {
    // A copy, because taking an option out changes the list; what remains has to be exactly SAVE
    // and OUT.
    std::vector<std::string> args = argsIn;
    std::string dir, seedText;
    const bool hasDir = ToolTakeOption(args, "--data", dir);
    const bool hasSeed = ToolTakeOption(args, "--seed", seedText);
    if (!hasDir) return ToolFail("resume: --data DIR is required");
    if (args.size() != 2) return ToolFail("resume takes a saved game and an output file");
    uint32_t seed = 0;
    // The text is parsed only when --seed was given, so a missing option is no error and the null
    // pointer below selects the clock.
    if (hasSeed && !ToolParseSeed(seedText, seed)) return ToolFail("resume: bad seed '%s'", seedText.c_str());
    std::string error;
    if (!ToolPrepareGameSession(dir, hasSeed ? &seed : nullptr, error))
        return ToolFail("resume: %s", error.c_str());

    gActiveScreenId = kScreenLoad; // a saved game resumes
    const std::u16string in = EngUtf8ToUtf16(args[0]);
    // Unlike a new game, the path goes in as the argument. An empty converted name stops before
    // LoadGame, and gBlockFileError then supplies the reason if it holds one.
    if (in.empty() || !LoadGame(in.c_str(), true, false))
        return ToolFail("resume: cannot load '%s': %s", args[0].c_str(),
                        gBlockFileError.empty() ? "unusable file" : gBlockFileError.c_str());
    const std::u16string out = EngUtf8ToUtf16(args[1]);
    // Reached only after a successful load, so a SAVE that cannot be read leaves OUT untouched.
    if (out.empty() || !SaveGame(out.c_str())) return ToolFail("resume: cannot write '%s'", args[1].c_str());
    std::printf("resumed: turn %d, %d-%02d-%02d, side %d to move, turn state %d\n", int(gGameState.turn),
                int(gGameState.year), int(gGameState.month), int(gGameState.day), int(gGameState.playerSide),
                int(gGameState.turnState));
    return 0;
}
