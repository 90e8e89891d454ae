#pragma once
// The game started headless on a data folder of its own, with an input
// script to drive it as a person would; shut down again at the end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/files/data_path.h"
#include "engine/gui/input.h"
#include "panels/install_panels.h"
#include "platform/script_player.h"
#include "shell/screen_registry.h"
#include "shell/startup.h"
#include "tests/support/temp_dir.h"
#include "turn/services/rule_services.h"

class GameSession_c : public ::testing::Test {
  protected:
    TempDir_c dir;
    StartupOptions_s options;
    ScriptPlayer_c script;
    bool started = false;

    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The least data folder: the marker and the save folder. No game
        // data is needed to open the window and its boxes.
        dir.Write("dat/tvfind.txt", "orvane");
        dir.Write("dat/save/.keep", "");
        options.dataDir = dir.Path();
        options.noVideo = true;
        options.fast = true; // the virtual clock: waits end at once
        // The pointer and keys of an earlier test in the same process are
        // not this one's: the first screen opened would see the pointer
        // resting where that test left it.
        gInput = EngInput_s{};
        // Nor is what the rules kept from an earlier game in the process.
        ResetRuleState();
        ASSERT_TRUE(StartUp(options));
        started = true;
    }
    void TearDown() override {
        SdlSetScriptPlayer(nullptr);
        if (started) ShutDown();
        gDataBase[0] = 0;
        // The panels this test installed are not the next one's.
        RemovePanels();
    }
    // Feeds the script's commands from the next drained message queue on.
    void Script(const char* text) {
        std::vector<ScriptCommand_s> commands;
        std::string error;
        ASSERT_TRUE(ParseInputScript(text, commands, error)) << error;
        script.SetCommands(commands);
        SdlSetScriptPlayer(&script);
    }
};
