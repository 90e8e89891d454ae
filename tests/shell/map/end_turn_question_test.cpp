// "End Your Turn ?" as a person answers it: yes ends the turn (and frees
// the air doctrine for the next one), no keeps it, and closing the window while the question is open never ends the turn on
// the way out of the program.
#include <gtest/gtest.h>

#include <string>

#include "shell/map/overlays.h"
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
        gGameState.bombingMissionFlown = 1;
        gUiCommandLinks = 2;
        Script(c.script);
        AskEndTurn();
        EXPECT_TRUE(script.Finished()) << c.script;
        EXPECT_EQ(gGameState.turnState, c.turnState) << c.script;
        EXPECT_EQ(gUiCommandLinks, c.commandLinks) << c.script;
        EXPECT_EQ(gGameState.bombingMissionFlown, c.bombingFlown) << c.script;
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

} // namespace
