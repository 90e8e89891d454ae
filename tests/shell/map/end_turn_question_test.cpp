// "End Your Turn ?" as a person answers it: yes ends the turn (and frees
// the air doctrine for the next one), no keeps it, and closing the window while the question is open never
// ends the turn on the way out of the program.
#include <gtest/gtest.h>

#include <string>

#include "engine/gui/screen_keys.h"
#include "engine/gui/screens.h"
#include "engine/gui/windows.h"
#include "shell/map/paint/overlays.h"
#include "shell/map/panel_flags.h"
#include "state/hooks/start_hooks.h"
#include "state/messages/game_logs.h"
#include "shell/map/command_bar_screen.h"
#include "shell/yes_no_box.h"
#include "shell/shell_hooks.h"
#include "state/records/game_tables.h"
#include "tests/support/game_session.h"

namespace {

class EndTurnQuestionTest : public GameSession_c {
  protected:
    void SetUp() override {
        GameSession_c::SetUp();
        gGameState.turnProcessing = 0;
        gGameState.turnState = 0;
        gUiCommandLinks = 2;
    }
};

TEST_F(EndTurnQuestionTest, YesEndsTheTurnAndNoKeepsIt) {
    const struct {
        const char* script;
        int16_t turnState;
        uint8_t commandLinks, bombingFlown;
    } cases[] = {{"wait 5\nkey y\n", kTurnStateEndRequested, 0, 0}, {"wait 5\nkey n\n", 0, 2, 1}};
    for (const auto& c : cases) {
        gGameState.turnState = 0;
        gGameState.doctrineLocked = 1;
        gUiCommandLinks = 2;
        Script(c.script);
        AskEndTurn();
        EXPECT_TRUE(script.Finished()) << c.script;
        EXPECT_EQ(gGameState.turnState, c.turnState) << c.script;
        EXPECT_EQ(gUiCommandLinks, c.commandLinks) << c.script;
        EXPECT_EQ(gGameState.doctrineLocked, c.bombingFlown) << c.script;
        EXPECT_EQ(gUiYesNoDialogArt, 0) << c.script;
    }
}

TEST_F(EndTurnQuestionTest, AClosingDuringTheQuestionIsAskedAfterItAndAnExitNeverEndsTheTurn) {
    // The close waits for the answer to "End Your Turn ?"; "Exit the game ?"
    // follows. Leaving the program never ends the turn on the way out; a
    // player who stays keeps the answer given.
    const struct {
        const char* script;
        int running;
        int16_t turnState;
    } cases[] = {
        {"wait 5\nclose\nwait 10\nkey y\nwait 10\nkey y\n", 0, 0},
        {"wait 5\nclose\nwait 10\nkey n\nwait 10\nkey y\n", 0, 0},
        {"wait 5\nclose\nwait 10\nkey n\nwait 10\nkey n\n", 1, 0},
        {"wait 5\nclose\nwait 10\nkey y\nwait 10\nkey n\n", 1, kTurnStateEndRequested},
    };
    for (const auto& c : cases) {
        gGameState.turnState = 0;
        gAppRunning = 1;
        Script(c.script);
        AskEndTurn();
        EXPECT_TRUE(script.Finished()) << c.script;
        EXPECT_EQ(std::u16string(gUiYesNoText), u"Exit the game ?") << c.script;
        EXPECT_EQ(gAppRunning != 0, c.running != 0) << c.script;
        EXPECT_EQ(gGameState.turnState, c.turnState) << c.script;
    }
    gAppRunning = 1;
}

TEST_F(EndTurnQuestionTest, LeavingTheScenarioClearsTheLoadedGameUnlessInDebugMode) {
    // "Exit the Scenario ?": no keeps everything; yes closes the map and its
    // bar, drops a waiting air mission and, outside debug mode, the loaded
    // game; the turn flow then opens the main menu.
    const struct {
        const char* script;
        bool debug;
        int16_t turnState;
        bool cleared;
    } cases[] = {{"wait 5\nkey n\n", false, 0, false},
                 {"wait 5\nkey y\n", false, kTurnStateLeaveToMenu, true},
                 {"wait 5\nkey y\n", true, kTurnStateLeaveToMenu, false}};
    for (const auto& c : cases) {
        gGameState.turnState = 0;
        gGameState.turn = 7;
        gUnitCount = 12;
        gGameDataLoaded = true;
        gDebugMode = c.debug;
        gUiAirMissionState = 1;
        EngGuiOpenScreen(&gGuiData, kScreenCommandBar, nullptr, 0, -1, -1, -1, -1);
        Script(c.script);
        AskExitScenario();
        EXPECT_TRUE(script.Finished()) << c.script;
        EXPECT_EQ(gGameState.turnState, c.turnState) << c.script << c.debug;
        EXPECT_EQ(gGameState.turn, c.cleared ? 0 : 7) << c.script << c.debug;
        EXPECT_EQ(gUnitCount, c.cleared ? 0 : 12) << c.script << c.debug;
        EXPECT_EQ(gGameDataLoaded, !c.cleared) << c.script << c.debug;
        const bool left = c.turnState == kTurnStateLeaveToMenu;
        EXPECT_EQ(gUiAirMissionState, left ? 0 : 1) << c.script << c.debug;
        EXPECT_EQ(EngWindowPriorityByKey(kScreenCommandBar) > 0, !left) << c.script << c.debug;
    }
    gDebugMode = false;
    gGameDataLoaded = false;
    gUiAirMissionState = 0;
}

} // namespace
