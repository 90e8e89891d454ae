#include "tests/support/played_sample.h"

#include <memory>
#include <vector>

#include "engine/text/utf.h"
#include "state/game/save_load.h"
#include "state/hooks/start_hooks.h"
#include "tests/support/sample_cache.h"
#include "tests/support/temp_dir.h"
#include "tools/commands/game_session.h"
#include "tools/sample/sample_data.h"
#include "tools/commands/tool_commands.h"

const PlayedSample_s& PlayedSampleGame() {
    static std::unique_ptr<TempDir_c> dir;
    static PlayedSample_s played{"", -1, -1};
    if (dir) return played;
    dir = std::make_unique<TempDir_c>();
    // The suites that look at the played game run in processes of their own:
    // the first plays it into the test binary's cache, the others copy it.
    // A game that fails to start or to play is not kept, so each suite
    // plays it again and reports the failure itself.
    int newGame = -1, play = -1;
    const SampleCacheMaker make = [&newGame, &play](const std::string& into, std::string& why) {
        if (!WriteSampleDataSet(into, kDefaultSampleSeed, why)) return false;
        const std::string start = into + "/G0.sav";
        newGame = ToolCmdNewGame({"--data", into, kSampleScenarioFile, start, "--seed", "1", "--ai", "both"});
        if (newGame != 0) return false;
        play = ToolCmdPlay({"--data", into, start, "--turns", std::to_string(kPlayedSampleTurns), "--out",
                            into + "/G20.sav", "--seed", "1", "--check", "--logs"});
        return play == 0;
    };
    std::string error;
    if (WriteCachedEntry(dir->Path(), "played-" + std::to_string(kPlayedSampleTurns), make, error)) {
        played = {dir->Path(), 0, 0};
    } else if (newGame != -1) {
        // The game was made here and failed: its folder is gone with the
        // failed entry, the results tell what failed.
        played = {dir->Path(), newGame, play};
    }
    return played;
}

bool LoadPlayedSampleSave(const char* name) {
    const PlayedSample_s& played = PlayedSampleGame();
    if (played.dir.empty() || played.newGameResult != 0) return false;
    // Loaded as the tool loads it, with the rules' services installed: a
    // run that copied the game from the cache has played nothing itself.
    std::string error;
    if (!ToolPrepareGameSession(played.dir, nullptr, error)) return false;
    gActiveScreenId = kScreenLoad;
    return LoadGame(EngUtf8ToUtf16(played.File(name)).c_str(), true, false);
}
