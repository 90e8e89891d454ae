#include "tests/support/played_sample.h"

#include <memory>
#include <vector>

#include "engine/utf.h"
#include "state/game/save_load.h"
#include "state/hooks/start_hooks.h"
#include "tests/support/temp_dir.h"
#include "tools/sample_data.h"
#include "tools/tool_commands.h"

const PlayedSample_s& PlayedSampleGame() {
    static std::unique_ptr<TempDir_c> dir;
    static PlayedSample_s played{"", -1, -1};
    if (dir) return played;
    dir = std::make_unique<TempDir_c>();
    std::string error;
    if (!WriteSampleDataSet(dir->Path(), kDefaultSampleSeed, error)) return played;
    played.dir = dir->Path();
    const std::string start = dir->File("G0.sav");
    played.newGameResult =
        ToolCmdNewGame({"--data", dir->Path(), kSampleScenarioFile, start, "--seed", "1", "--ai", "both"});
    if (played.newGameResult != 0) return played;
    played.playResult =
        ToolCmdPlay({"--data", dir->Path(), start, "--turns", std::to_string(kPlayedSampleTurns), "--out",
                     dir->File("G20.sav"), "--seed", "1", "--check", "--logs"});
    return played;
}

bool LoadPlayedSampleSave(const char* name) {
    const PlayedSample_s& played = PlayedSampleGame();
    if (played.dir.empty() || played.newGameResult != 0) return false;
    gActiveScreenId = kScreenLoad;
    return LoadGame(EngUtf8ToUtf16(played.File(name)).c_str(), true, false);
}
