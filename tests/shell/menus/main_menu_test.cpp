// The main menu's state: the side toggles, play by e-mail and the
// difficulty level with the percentages it sets, and what the buttons show.
#include <gtest/gtest.h>

#include <string>

#include "shell/menus/main_menu_screen.h"
#include "state/hooks/start_hooks.h"
#include "state/records/game_tables.h"
#include "state/settings/game_options.h"

namespace {

// Runs the menu's toggle functions against the program's global options and game state, then
// checks both the stored words and the buttons built from them. gDefaultOptions has a block for
// each side (1 Axis, 2 Soviet) and a global block that holds the difficulty level; gGameState
// keeps its own copy of the options plus computerSide. Because this state is shared by the whole
// process, SetUp brings it to one known start and TearDown clears it again. The setters here write
// the default words directly and refill no percentages, so a test that needs matching percentages
// must call a menu function first.
class MainMenuState : public ::testing::Test {
  protected:
    void SetUp() override {
        gDefaultOptions = {};
        SetDefaultGameOptions();
        // The copy comes after the defaults are filled in, so both sets of options agree when a
        // test begins.
        gGameState.options = gDefaultOptions;
        gGameState.computerSide[1] = 0;
        gGameState.computerSide[2] = 1;
        gUiPlayByEmail = 0;
        gPbemFiles = false;
    }
    void TearDown() override {
        gDefaultOptions = {};
        gGameState = {};
        gUiPlayByEmail = 0;
        gPbemFiles = false;
    }
    // Leaves gGameState alone: its options copy and computerSide keep what SetUp gave them until a
    // toggle writes them.
    static void SetSides(int axis, int soviet) {
        gDefaultOptions.words[1][kOptComputerControlled] = axis;
        gDefaultOptions.words[2][kOptComputerControlled] = soviet;
    }
    static void SetLevel(int level) { gDefaultOptions.words[kOptionBlockGlobal][kOptDifficulty] = level; }
    static int Level() { return gDefaultOptions.words[kOptionBlockGlobal][kOptDifficulty]; }
    // The five percentages of a side, which the level sets alike.
    static void ExpectPercent(int side, int percent) {
        for (int index : kDifficultyWords)
            EXPECT_EQ(gDefaultOptions.words[side][index], percent) << "side " << side << " word " << index;
    }
    // The list is static so that the returned reference outlives the call. The next call replaces
    // the list, so use the result at once and don't hold it across another call.
    static const MenuButton_s& Button(int id) {
        static std::vector<MenuButton_s> buttons;
        buttons = MainMenuButtons();
        for (const MenuButton_s& b : buttons)
            if (b.id == id) return b;
        // A fatal assertion can't be used in a function that returns a value, so the failure is
        // recorded and the first button stands in to let the test go on.
        ADD_FAILURE() << "no button " << id;
        return buttons.front();
    }
};

TEST_F(MainMenuState, TheSideToggleFlipsTheDefaultsTheGameCopyAndTheComputerSideAndRefillsThePercentages) {
    SetSides(0, 0);
    SetLevel(3); // HARD
    // A step of 0 keeps the level at HARD but fills in the percentages, here 80 for each of two
    // human sides.
    CycleDifficultyLevel(0);
    ExpectPercent(1, 80);
    ExpectPercent(2, 80);
    EXPECT_EQ(Button(kMenuIdAxis).caption, u"Axis: Human");
    EXPECT_EQ(Button(kMenuIdAxis).toolTip, u"Set to computer controlled Axis player.");

    ToggleAxisComputer();
    EXPECT_EQ(gDefaultOptions.words[1][kOptComputerControlled], 1);
    EXPECT_EQ(gGameState.options.words[1][kOptComputerControlled], 1);
    EXPECT_EQ(gGameState.computerSide[1], 1);
    ExpectPercent(1, 125);
    ExpectPercent(2, 80); // only the Axis five change
    EXPECT_EQ(Button(kMenuIdAxis).caption, u"Axis: Computer");
    EXPECT_EQ(Button(kMenuIdAxis).toolTip, u"Set to human controlled Axis player.");

    ToggleSovietComputer();
    EXPECT_EQ(gGameState.computerSide[2], 1);
    ExpectPercent(2, 125);
    EXPECT_EQ(Button(kMenuIdSoviet).caption, u"Soviet: Computer");
    ToggleSovietComputer();
    EXPECT_EQ(gDefaultOptions.words[2][kOptComputerControlled], 0);
    EXPECT_EQ(gGameState.computerSide[2], 0);
    ExpectPercent(2, 80);
    EXPECT_EQ(Button(kMenuIdSoviet).caption, u"Soviet: Human");
}

// 333 belongs to none of the levels, so any refill by the toggle would show.
TEST_F(MainMenuState, ASideToggleAtCustomKeepsTheHandSetPercentages) {
    SetLevel(kDifficultyCustom);
    gDefaultOptions.words[1][kOptMoraleLevel] = 333;
    ToggleAxisComputer();
    EXPECT_EQ(gDefaultOptions.words[1][kOptComputerControlled], 1);
    EXPECT_EQ(gDefaultOptions.words[1][kOptMoraleLevel], 333);
    EXPECT_EQ(Level(), kDifficultyCustom);
}

TEST_F(MainMenuState, TheDifficultyCyclesThroughTheLevelsAndWrapsToEasy) {
    SetSides(0, 1);
    // One press of the difficulty button: the stored level before and after, the name in the
    // caption, and the percentages a human and a computer side then get.
    struct Step_s {
        int from, to;
        const char16_t* name;
        int human, computer;
    };
    const Step_s steps[] = {
        {kDifficultyCustom, 0, u"EASY", 120, 80},
        {0, 1, u"NORMAL", 100, 100},
        {1, 2, u"CHALLENGING", 90, 110},
        {2, 3, u"HARD", 80, 125},
        {3, 4, u"IMPOSSIBLE", 70, 150},
        {4, 0, u"EASY", 120, 80},
        {9, 0, u"EASY", 120, 80}, // a stored level out of range reads as CUSTOM
    };
    for (const Step_s& s : steps) {
        SetLevel(s.from);
        // No level gives 1, so percentages left from the previous pass can't satisfy the checks
        // below.
        for (int index : kDifficultyWords)
            gDefaultOptions.words[1][index] = gDefaultOptions.words[2][index] = 1;
        CycleDifficulty();
        EXPECT_EQ(Level(), s.to) << "from " << s.from;
        ExpectPercent(1, s.human);
        ExpectPercent(2, s.computer);
        EXPECT_EQ(Button(kMenuIdDifficulty).caption, std::u16string(u"Difficulty: ") + s.name);
        // The mark images follow each other in level order: EASY (0) has the first one, IMPOSSIBLE
        // (4) the fifth.
        EXPECT_EQ(MainMenuLevelMark(), kMenuLevelMarkImage + s.to);
    }
}

TEST_F(MainMenuState, TheLevelMarkIsAbsentAtCustomAndTheButtonSaysCustom) {
    SetLevel(kDifficultyCustom);
    EXPECT_EQ(MainMenuLevelMark(), 0);
    EXPECT_EQ(Button(kMenuIdDifficulty).caption, u"Difficulty: CUSTOM");
    SetLevel(17);
    EXPECT_EQ(MainMenuLevelMark(), 0);
    EXPECT_EQ(Button(kMenuIdDifficulty).caption, u"Difficulty: CUSTOM");
}

TEST_F(MainMenuState, PlayByEmailOnMakesBothSidesHumanAndOffLeavesThem) {
    SetSides(1, 1);
    SetLevel(4);
    // SetSides doesn't reach computerSide, so it is set to 1 by hand; a write by the toggle would
    // then be visible.
    gGameState.computerSide[1] = gGameState.computerSide[2] = 1;
    TogglePlayByEmail();
    EXPECT_EQ(gUiPlayByEmail, 1);
    EXPECT_TRUE(gPbemFiles);
    EXPECT_EQ(gDefaultOptions.words[1][kOptComputerControlled], 0);
    EXPECT_EQ(gDefaultOptions.words[2][kOptComputerControlled], 0);
    // The game state is not touched; the percentages are a human side's.
    EXPECT_EQ(gGameState.computerSide[1], 1);
    ExpectPercent(1, 70);
    ExpectPercent(2, 70);

    // Makes the sides differ before switching off: 0 and 1 must stay, where a return to the
    // earlier setting would give 1 and 1.
    ToggleSovietComputer();
    TogglePlayByEmail();
    EXPECT_EQ(gUiPlayByEmail, 0);
    EXPECT_FALSE(gPbemFiles);
    EXPECT_EQ(gDefaultOptions.words[1][kOptComputerControlled], 0);
    EXPECT_EQ(gDefaultOptions.words[2][kOptComputerControlled], 1);
}

TEST_F(MainMenuState, TheTenButtonsCarryTheirCaptionsTipsAndPlaces) {
    struct Expect_s {
        int id, x, y;
        const char16_t* caption;
        const char16_t* tip;
    };
    // The first three captions depend on the state SetUp leaves: Axis human, Soviet computer,
    // level NORMAL. The order counts too, as the buttons are compared by position.
    const Expect_s expected[] = {
        {kMenuIdAxis, 125, 200, u"Axis: Human", u"Set to computer controlled Axis player."},
        {kMenuIdSoviet, 125, 280, u"Soviet: Computer", u"Set to human controlled Soviet player."},
        {kMenuIdDifficulty, 125, 360, u"Difficulty: NORMAL", u"Set the level of difficulty."},
        {kMenuIdGameOptions, 125, 520, u"Game Options", u"Set the game options."},
        {kMenuIdPreferences, 125, 600, u"Preferences", u"Set player preferences."},
        {kMenuIdPickScenario, 650, 200, u"Pick Scenario", u"Select a scenario"},
        {kMenuIdLoad, 650, 280, u"Load Saved Game", u"Go to the saved game list."},
        {kMenuIdMultiplayer, 650, 360, u"Multiplayer", u"Server based games"},
        {kMenuIdCredits, 650, 520, u"Credits", u"Show Game Credits"},
        {kMenuIdEditor, 650, 600, u"Editor", u"Go to the game data editor."},
    };
    const std::vector<MenuButton_s> buttons = MainMenuButtons();
    // Must stop the test on a mismatch, since the loop uses the button count to index the expected
    // table.
    ASSERT_EQ(buttons.size(), std::size(expected));
    for (size_t i = 0; i < buttons.size(); ++i) {
        EXPECT_EQ(buttons[i].id, expected[i].id);
        EXPECT_EQ(buttons[i].x, expected[i].x);
        EXPECT_EQ(buttons[i].y, expected[i].y);
        EXPECT_EQ(buttons[i].caption, expected[i].caption);
        EXPECT_EQ(buttons[i].toolTip, expected[i].tip);
        EXPECT_NE(buttons[i].onClick, nullptr);
    }
}

} // namespace
