#pragma once
// The sample game played by the tool for the screen suites that show a game
// some turns on: started as a new game with the computer on both sides and
// played seeded turns, then loaded as the load screen loads a saved game.
#include <gtest/gtest.h>

#include <string>

#include "engine/gui/screen_keys.h"
#include "engine/text/utf.h"
#include "state/game/save_load.h"
#include "state/hooks/start_hooks.h"
#include "tests/support/temp_dir.h"
#include "tools/commands/tool_commands.h"

// Writes <stem>_start.sav and <stem>_played.sav into the suite's folder;
// played receives the second one's path.
inline void PlaySampleTurns(const TempDir_c& data, const std::string& stem, int turns, std::string& played) {
    const std::string start = data.File(stem + "_start.sav"), out = data.File(stem + "_played.sav");
    ASSERT_EQ(ToolMain({"orvane-tool", "newgame", "--data", data.Path(), "border41", start, "--seed", "7",
                        "--ai", "both"}),
              0);
    ASSERT_EQ(ToolMain({"orvane-tool", "play", "--data", data.Path(), start, "--turns", std::to_string(turns),
                        "--seed", "7", "--out", out}),
              0);
    played = out;
}

inline void LoadPlayedSample(const std::string& played) {
    ASSERT_FALSE(played.empty());
    gActiveScreenId = kScreenLoad;
    ASSERT_TRUE(LoadGame(EngUtf8ToUtf16(played).c_str(), true, false));
}
