// The map's keys in a running program: Esc leaves whatever is shown and
// nothing chosen on the map survives it; 0 and Esc close the combat screen
// by its own Exit; the editor's meanings of the keys and its map edits; the
// keys live on the hot-key window, where F1 and F11 choose the mode as the
// bar's buttons do.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "ai/drivers/ai_turns.h"
#include "ai/values/work_grids.h"
#include "engine/gui/buttons.h"
#include "engine/gui/input.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/screens.h"
#include "engine/text/text_conv.h"
#include "engine/gui/windows.h"
#include "ground/move/move_execution.h"
#include "platform/sys/clock.h"
#include "shell/map/command_bar_screen.h"
#include "shell/map/map_screen.h"
#include "shell/map/map_view.h"
#include "shell/menus/main_menu_screen.h"
#include "shell/shell_hooks.h"
#include "shell/status_box.h"
#include "state/hooks/start_hooks.h"
#include "state/hooks/ui_hooks.h"
#include "state/messages/game_logs.h"
#include "state/queries/hex_access.h"
#include "shell/map/map_click.h"
#include "shell/map/map_hot_keys.h"
#include "shell/map/paint/map_paint_state.h"
#include "shell/map/panel_flags.h"
#include "shell/screen_registry.h"
#include "state/messages/popups.h"
#include "shell/map/paint/overlays.h"
#include "state/records/game_tables.h"
#include "state/settings/preferences.h"
#include "tests/support/game_session.h"
#include "turn/flow/turn_screens.h"
#include "tools/fixture_builder.h"

namespace {

class MapHotKeysTest : public GameSession_c {
  protected:
    void SetUp() override {
        GameSession_c::SetUp();
        gCloseCombatScreenHook = [] {
            ++gCombatCloses;
            // As the screen's Exit does: it goes and the map is current.
            EngGuiCloseScreen(&gGuiData, kCombatScreenId);
            gActiveScreenId = kScreenMap;
            gUiCombatReview = 0;
        };
        gCombatCloses = 0;
        // The locate pop-up's own close is the panels'; an earlier test of
        // this program may have installed it.
        gCloseLocateScreenHook = nullptr;
        // So may the panels' new unit build be: Shift+b finds none here.
        gStartBuildNewUnitHook = nullptr;
        gInput.shiftHeld = 0;
        gInput.ctrlHeld = 0;
    }
    void TearDown() override {
        gCloseCombatScreenHook = nullptr;
        gInput.shiftHeld = 0;
        gEditorMode = 0;
        gUiEditorVictoryCities = gUiEditorAiObjectives = 0;
        gUiEditorAiSlot = gUiEditorSlotIndex = 0;
        gUiCombatReview = 0;
        gUiSelHexX = gUiSelHexY = 0;
        gPromptNumberHook = nullptr;
        // The toggles and hexes set here are no other test's.
        gUiShowEnemyHexes = gUiShowSupplyStates = gUiHideUnits = 0;
        gUiMoverCode = 0;
        gUiSelectedUnit = 0;
        gGameState.continuousPlay = 0;
        gGameState.playerSide = 0;
        for (const char screen : {kCombatScreenId, 'g', 'h'})
            EngGuiCloseScreen(&gGuiData, screen);
        for (int x = 0; x <= 183; ++x) {
            HexAt(x, 20) = Hex_s{};
            HexControlAt(x, 20) = HexControl_s{};
        }
        HexControlAt(30, 30) = HexControl_s{};
        GameSession_c::TearDown();
    }
    static void Open(char key) { EngGuiOpenScreen(&gGuiData, key, nullptr, 0, -1, -1, -1, -1); }
    static bool Shown(char key) { return EngWindowPriorityByKey(key) > 0; }
    static void Letter(char c, bool shift) {
        gInput.shiftHeld = shift ? 1 : 0;
        OnMapHotKey(kHotKeyFirstLetter + (c - 'a'));
        gInput.shiftHeld = 0;
    }
    static std::string Status() { return EngPathToUtf8(gUiStatusText); }
    static inline int gCombatCloses = 0;
};

TEST_F(MapHotKeysTest, EscClearsEveryChoiceAndEndsATimedMessage) {
    GameState_s& gs = gGameState;
    gUiMapScreenActive = 1;
    gs.mapMode = 8;
    gs.movePathLen = 5;
    gs.selection.count = 1;
    gs.selection.ids[0] = 3;
    gUiSelHexX = 40;
    gUiSelHexY = 30;
    gUiSelectedCity = 7;
    gUiAirTransportUnit = 3;
    gUiAirMissionState = 1;
    gUiEditorVictoryCities = 1;
    gMessageDeadline = SysNowMs() + 100000;
    OnMapHotKey(kHotKeyEsc);
    EXPECT_EQ(gs.mapMode, 0);
    EXPECT_EQ(gs.movePathLen, 0) << "the planned move path is gone";
    EXPECT_EQ(gs.selection.count, 0);
    EXPECT_EQ(gUiSelHexX, 0);
    EXPECT_EQ(gUiSelectedCity, 0);
    EXPECT_EQ(gUiAirTransportUnit, 0);
    EXPECT_EQ(gUiAirMissionState, 0);
    EXPECT_EQ(gUiEditorVictoryCities, 0);
    EXPECT_EQ(gMessageDeadline, 0) << "the timed message ends at once";
    EXPECT_EQ(gUiInfoScreenUp, 0);
}

// Esc in the editor's script modes goes back to the scripts screen (not
// built yet: the status box says so) with map mode 0 and the planners' marks
// cleared.
TEST_F(MapHotKeysTest, EscInTheEditorsScriptModesClearsTheModeAndTheMarks) {
    GameState_s& gs = gGameState;
    Open(kScreenMap);
    gUiMapScreenActive = 1;
    gEditorMode = 1;
    for (const int16_t mode : {kMapModeScriptTarget, kMapModeScriptEditing}) {
        SCOPED_TRACE(mode);
        gs.mapMode = mode;
        gAiHexMarks[40 * 140 + 30] = kAiRouteMark;
        gAiHexMarks[100] = 3;
        OnMapHotKey(kHotKeyEsc);
        EXPECT_EQ(gs.mapMode, kMapModeNormal);
        EXPECT_EQ(AiHexMarkAt(40, 30), 0);
        EXPECT_EQ(gAiHexMarks[100], 0);
        EXPECT_EQ(Status(), "Scripts screen: not available yet");
    }
}

// The bar's shift toggle is a held Shift for map clicks only: the keys read
// the Shift key itself.
TEST_F(MapHotKeysTest, TheShiftToggleLeavesTheKeysTheirPlainMeaning) {
    gUiShiftLock = 1;
    gUiCommandLinks = 0;
    gPrefs.words[kPrefUnitCounterInfo] = 0;
    OnMapHotKey(kHotKeyFirstLetter + ('z' - 'a'));
    EXPECT_EQ(gPrefs.words[kPrefUnitCounterInfo], 1) << "plain z flips the counter info";
    EXPECT_EQ(gUiCommandLinks, 0) << "not Shift+z's command links";
    gUiShiftLock = 0;
}

// The combat screen shown over the map (in place of the bar) goes by its
// own Exit on 0 and on Esc, the latter also when the map screen was never
// marked active.
// Each letter reaches its own key: the letters that flip a display
// preference flip theirs and leave every other preference as it was.
TEST_F(MapHotKeysTest, EachLetterFlipsItsOwnPreference) {
    const struct {
        char letter;
        bool shift;
        int pref;
    } cases[] = {{'a', true, kPrefShowMovePath},    {'d', true, kPrefShowWeather},
                 {'i', true, kPrefArmyColours},     {'j', true, kPrefShowJumpMap},
                 {'m', true, kPrefShowAllowedMove}, {'z', false, kPrefUnitCounterInfo}};
    int32_t kept[std::size(cases)];
    for (size_t i = 0; i < std::size(cases); ++i)
        kept[i] = gPrefs.words[cases[i].pref];
    const uint8_t lock = gUiShowMovePathLock;
    for (const auto& c : cases) {
        for (const auto& other : cases)
            gPrefs.words[other.pref] = 0;
        Letter(c.letter, c.shift);
        for (const auto& other : cases)
            EXPECT_EQ(gPrefs.words[other.pref], other.pref == c.pref ? 1 : 0)
                << c.letter << (c.shift ? " with Shift" : "") << ", preference " << other.pref;
    }
    for (size_t i = 0; i < std::size(cases); ++i)
        gPrefs.words[cases[i].pref] = kept[i];
    gUiShowMovePathLock = lock;
}

TEST_F(MapHotKeysTest, DigitZeroAndEscCloseTheCombatScreenByItsOwnExit) {
    const struct {
        int id;
        uint8_t mapActive;
    } cases[] = {{kHotKeyFirstDigit, 1}, {kHotKeyEsc, 1}, {kHotKeyEsc, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        Open(kScreenMap);
        Open(kCombatScreenId);
        EngPumpMessages(); // the builds pending from the last key are done
        ASSERT_TRUE(Shown(kCombatScreenId));
        gActiveScreenId = kCombatScreenId;
        gUiMapScreenActive = c.mapActive;
        gPrefs.words[kPrefMessageLevel] = 4;
        gCombatCloses = 0;
        OnMapHotKey(c.id);
        EXPECT_EQ(gCombatCloses, 1);
        EXPECT_FALSE(Shown(kCombatScreenId));
        if (c.id == kHotKeyFirstDigit) {
            EXPECT_EQ(gPrefs.words[kPrefMessageLevel], 0);
        } else {
            EXPECT_TRUE(Shown(kScreenCommandBar)) << "the bar is back";
            EXPECT_EQ(gPrefs.words[kPrefMessageLevel], 4) << "Esc keeps the preference";
        }
    }
    // Digits 1 to 7 set the level and leave the screen up.
    Open(kCombatScreenId);
    gActiveScreenId = kCombatScreenId;
    gCombatCloses = 0;
    OnMapHotKey(kHotKeyFirstDigit + 3);
    EXPECT_EQ(gCombatCloses, 0);
    EXPECT_EQ(gPrefs.words[kPrefMessageLevel], 3);
}

// Esc on the map with a battle under review: the review goes; the editor's
// table modes, the whole planned path, the combat window's flag and the
// combat message level are cleared.
TEST_F(MapHotKeysTest, EscClosesABattleReviewAndClearsTheCombatAndEditorState) {
    GameState_s& gs = gGameState;
    Open(kScreenMap);
    Open(kCombatScreenId);
    gActiveScreenId = kScreenMap;
    gUiMapScreenActive = 1;
    gUiCombatReview = 1;
    gCombatScreenOpen = 1;
    gCombatMessageLevel = 5;
    gUiEditorAiObjectives = 1;
    gUiEditorSlotIndex = 4;
    gs.movePath[7] = HexXY_s{12, 13};
    gs.movePathLen = 8;
    OnMapHotKey(kHotKeyEsc);
    EXPECT_EQ(gCombatCloses, 1);
    EXPECT_FALSE(Shown(kCombatScreenId));
    EXPECT_EQ(gCombatScreenOpen, 0);
    EXPECT_EQ(gCombatMessageLevel, 0);
    EXPECT_EQ(gUiEditorAiObjectives, 0);
    EXPECT_EQ(gUiEditorSlotIndex, 0);
    EXPECT_EQ(gs.movePath[7].x, 0) << "the path itself, not only its length";
}

// Esc over the unit supply detail closes it and drops the unit shown; over
// another screen (the locate pop-up, whose own close the panels install and
// which is not installed here) it closes that one and keeps the unit.
TEST_F(MapHotKeysTest, EscClosesTheScreenShownOverTheMap) {
    for (const char screen : {'h', 'g'}) {
        SCOPED_TRACE(screen);
        Open(kScreenMap);
        Open(screen);
        ASSERT_TRUE(Shown(screen));
        gActiveScreenId = screen;
        gUiMapScreenActive = 1;
        gUiSelectedUnit = 9;
        OnMapHotKey(kHotKeyEsc);
        EXPECT_FALSE(Shown(screen));
        EXPECT_EQ(gUiSelectedUnit, screen == 'h' ? 0 : 9);
        EXPECT_TRUE(Shown(kScreenMap));
        EXPECT_EQ(gCombatCloses, 0);
    }
}

// Shift with o, e, l, w, x, b, s in the editor: each key's editor meaning,
// never its game meaning.
TEST_F(MapHotKeysTest, TheEditorMeaningsOfTheShiftedKeys) {
    GameState_s& gs = gGameState;
    Open(kScreenMap);
    gEditorMode = 1;
    gs.playerSide = 1;
    gs.continuousPlay = 1;
    gs.groundSupportOn[1] = gs.groundSupportOn[2] = 0;
    gUiShowSupplyStates = 0;
    gUiShowEnemyHexes = 0;
    gUiHideUnits = 0;

    Letter('o', true);
    EXPECT_EQ(gUiEditorAiObjectives, 1) << "SET AI OBJECTIVES";
    EXPECT_EQ(gUiShowSupplyStates, 0);
    Letter('v', true);
    EXPECT_EQ(gUiEditorVictoryCities, 1);
    EXPECT_EQ(gUiEditorAiObjectives, 0) << "the victory-city mode ends the objectives mode";

    Letter('e', true);
    EXPECT_EQ(gUiShowEnemyHexes, 1) << "as plain e";
    Letter('w', true);
    EXPECT_EQ(gs.playerSide, 2) << "as plain w: the other side moves";
    gUiHideUnits = 1;
    Letter('w', false);
    EXPECT_EQ(gs.playerSide, 2) << "not with the counters hidden";
    gUiHideUnits = 0;

    gs.groundSupportOn[2] = 1;
    Letter('x', true);
    EXPECT_EQ(gs.continuousPlay, 1) << "continuous play is a game's";
    EXPECT_EQ(gs.groundSupportOn[2], 0) << "as plain x: the side's ground support";
    const std::string beforeB = Status();
    Letter('b', true);
    EXPECT_EQ(Status(), beforeB) << "as plain b: with nothing selected nothing is reorganised";
    Letter('l', true);
    EXPECT_EQ(Status(), "Losses screen: not available yet") << "as plain l";

    // Outside the editor the same keys keep their game meanings.
    gEditorMode = 0;
    Letter('o', true);
    EXPECT_EQ(gUiShowSupplyStates, 1);
    Letter('b', true);
    EXPECT_EQ(Status(), "Building new units: not available yet");
    Letter('x', true);
    EXPECT_EQ(gs.continuousPlay, 0);
    EXPECT_EQ(gs.groundSupportOn[2], 0);
    Letter('x', false);
    EXPECT_EQ(gs.groundSupportOn[2], 1);
    EXPECT_EQ(gs.groundSupportOn[1], 0) << "the side to move's only";
}

// The editor's claims: s takes the row to the side's edge, u the hex alone;
// Water and hexes off the map stay as they are.
TEST_F(MapHotKeysTest, TheEditorClaimsARowOrAHexForTheSideToMove) {
    GameState_s& gs = gGameState;
    const int y = 20;
    for (int x = 1; x <= 183; ++x) {
        HexAt(x, y) = Hex_s{};
        HexAt(x, y).terrain = 1;
        HexControlAt(x, y) = HexControl_s{2, 0, 2, 0};
    }
    HexAt(5, y).terrain = kTerrainWater;
    HexAt(4, y).railSoviet = 0x09;
    HexAt(4, y).railAxis = 0x02;
    Open(kScreenMap);
    gEditorMode = 1;
    gs.playerSide = 1;
    gUiSelHexX = 8;
    gUiSelHexY = y;

    Letter('s', false);
    for (int x = 1; x <= 8; ++x) {
        SCOPED_TRACE(x);
        const int side = x == 5 ? 2 : 1;
        EXPECT_EQ(HexControlAt(x, y).owner, side);
        EXPECT_EQ(HexControlAt(x, y).startOwner, side);
    }
    EXPECT_EQ(HexControlAt(9, y).owner, 2) << "the row ends at the selected hex";
    EXPECT_EQ(HexAt(4, y).railAxis, 0x0B) << "the other side's rail becomes the side's";
    EXPECT_EQ(HexAt(4, y).railSoviet, 0);

    gs.playerSide = 2;
    gUiSelHexX = 180;
    Letter('s', true);
    for (int x = 180; x <= 183; ++x)
        EXPECT_EQ(HexControlAt(x, y).owner, 2);
    EXPECT_EQ(ClaimHexRowForSide(180, y, 2), 4) << "towards x 183";

    gs.playerSide = 1;
    gUiSelHexX = 100;
    Letter('u', false);
    EXPECT_EQ(HexControlAt(100, y).owner, 1);
    EXPECT_EQ(HexControlAt(101, y).owner, 2);
    EXPECT_EQ(HexControlAt(99, y).owner, 2);
    gUiHideUnits = 1;
    gUiSelHexX = 120;
    Letter('u', false);
    EXPECT_EQ(HexControlAt(120, y).owner, 2) << "not with the counters hidden";
    gUiHideUnits = 0;
    EXPECT_FALSE(ClaimHexForSide(0, y, 1)) << "no hex";
    EXPECT_FALSE(ClaimHexForSide(100, y, 3)) << "no side";
}

// ';' in the editor: levels 0 to 5 set the fort points, anything else and a
// cancel change nothing.
TEST_F(MapHotKeysTest, TheEditorFortLevelPrompt) {
    static int32_t gAnswer = 0;
    static bool gAnswered = true;
    gPromptNumberHook = [](const char16_t*, int32_t* value) {
        if (gAnswered) *value = gAnswer;
        return gAnswered;
    };
    Open(kScreenMap);
    gEditorMode = 1;
    gUiSelHexX = 30;
    gUiSelHexY = 30;
    const struct {
        int32_t answer;
        bool answered;
        int points;
    } cases[] = {{3, true, 155}, {0, true, 0},    {5, true, 255},
                 {6, true, 255}, {-1, true, 255}, {1, false, 255}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        gAnswer = c.answer;
        gAnswered = c.answered;
        OnMapHotKey(kHotKeySemicolon);
        EXPECT_EQ(HexControlAt(30, 30).fortPoints, c.points);
    }
    gEditorMode = 0;
    gAnswer = 1;
    OnMapHotKey(kHotKeySemicolon);
    EXPECT_EQ(HexControlAt(30, 30).fortPoints, 255) << "only in the editor";
}

// In the editor's table modes the digits choose the slot and leave the
// message level alone.
TEST_F(MapHotKeysTest, EditorDigitsChooseTheSlot) {
    Open(kScreenMap);
    gEditorMode = 1;
    gPrefs.words[kPrefMessageLevel] = 2;
    OnMapHotKey(kHotKeyFirstDigit + 6);
    EXPECT_EQ(gPrefs.words[kPrefMessageLevel], 6) << "no table mode: the message level";
    gUiEditorVictoryCities = 1;
    OnMapHotKey(kHotKeyFirstDigit + 9);
    EXPECT_EQ(gUiEditorSlotIndex, 9);
    EXPECT_EQ(gPrefs.words[kPrefMessageLevel], 6);
    gUiEditorVictoryCities = 0;
    gUiEditorAiSlot = 2;
    OnMapHotKey(kHotKeyFirstDigit + 4);
    EXPECT_EQ(gUiEditorSlotIndex, 4);
}

// Every letter, u and o among them, is a key of the hot-key window; the map
// window keeps only the view keys, so that F1 and F11 reach the mode
// through the bar's path (battle index and hover summary reset with it).
TEST_F(MapHotKeysTest, TheLettersAndFunctionKeysAreTheHotKeyWindowsOnly) {
    Open(kScreenCommandBar);
    Open(kScreenMap);
    EngRefreshWindow(kScreenMap, true);
    RegisterMapHotKeys(EngWindowIndex(6), 1);
    const int keys = EngWindowIndex(6), map = EngWindowIndex(kScreenMap);
    int slot = -1;
    for (int key : {int('u'), int('o'), 0x7000, 0x7A00, int(','), int('.')}) {
        SCOPED_TRACE(key);
        EXPECT_GT(EngFindHotKeyButton(key, keys, &slot), 0);
        EXPECT_LE(EngFindHotKeyButton(key, map, &slot), 0);
    }
    GameState_s& gs = gGameState;
    gUiGameKeysEnabled = 1;
    gs.mapMode = 0;
    gUiHexBattleIndex = 3;
    gUiTipText2 = u"old summary";
    OnMapHotKey(kHotKeyFirstF + 10);
    EXPECT_EQ(gs.mapMode, kMapModeBattleSites);
    EXPECT_EQ(gUiHexBattleIndex, 0);
    EXPECT_TRUE(gUiTipText2.empty());
    gs.selection.count = 1;
    OnMapHotKey(kHotKeyFirstF);
    EXPECT_EQ(gs.mapMode, 0);
    EXPECT_EQ(gs.selection.count, 1) << "move mode keeps the selection";
}

// ',' and '.' step through the hexes holding units of the side to move, in
// column order both ways; the found stack becomes the selection and the air
// selection keeps its groups, losing only its hex.
TEST_F(MapHotKeysTest, TheUnitStepsFindTheSidesStacksAndKeepTheAirGroups) {
    FixtureWorld_c w;
    w.Clear();
    w.PlayArea(1, 1, 60, 60);
    const int squad = w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = 1, .men = 10});
    const int div =
        w.AddObType({.suffix = "Infantry Division", .type = 4, .obClass = 1, .toe = {{squad, 10}}});
    const int first = w.AddUnit({.name = "1st", .nat = 1, .x = 10, .y = 10, .obType = div});
    w.AddUnit({.name = "2nd", .nat = 12, .x = 15, .y = 15, .obType = div});
    const int third = w.AddUnit({.name = "3rd", .nat = 1, .x = 20, .y = 20, .obType = div});
    w.SideToMove(1);
    GameState_s& gs = gGameState;
    gUiGameKeysEnabled = 1;
    gs.mapMode = kMapModeNormal;
    gs.airSelection.count = 2;
    gs.airSelection.ids[0] = 7;
    gs.airSelection.x = 40;
    gs.airSelection.y = 41;
    gUiSelHexX = 10;
    gUiSelHexY = 10;

    OnMapHotKey(kHotKeyNext);
    EXPECT_EQ(gUiSelHexX, 20) << "the enemy stack at 15,15 is passed over";
    EXPECT_EQ(gUiSelHexY, 20);
    ASSERT_EQ(gs.selection.count, 1);
    EXPECT_EQ(gs.selection.ids[0], third);
    EXPECT_EQ(gs.airSelection.count, 2) << "the air groups stay chosen";
    EXPECT_EQ(gs.airSelection.x, 0);
    EXPECT_EQ(gs.airSelection.y, 0);

    OnMapHotKey(kHotKeyPrevious);
    EXPECT_EQ(gUiSelHexX, 10);
    ASSERT_EQ(gs.selection.count, 1);
    EXPECT_EQ(gs.selection.ids[0], first);
    OnMapHotKey(kHotKeyPrevious);
    EXPECT_EQ(gUiSelHexX, 20) << "backwards past the first column wraps to the last";
    gUiGameKeysEnabled = 0;
    gs.airSelection = UnitList_s{};
    gs.selection = UnitList_s{};
    w.Clear();
}

// The stacks the steps stop at are the side to move's by their units'
// nations, as the hex list has them: a unit whose side field is stale is
// judged by its nation (and its side set from it on the way).
TEST_F(MapHotKeysTest, TheUnitStepsJudgeAStacksSideByItsNations) {
    FixtureWorld_c w;
    w.Clear();
    w.PlayArea(1, 1, 60, 60);
    const int squad = w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = 1, .men = 10});
    const int div =
        w.AddObType({.suffix = "Infantry Division", .type = 4, .obClass = 1, .toe = {{squad, 10}}});
    w.AddUnit({.name = "1st", .nat = 1, .x = 10, .y = 10, .obType = div});
    // A Soviet unit marked Axis, then a German one marked Soviet.
    w.AddUnit({.name = "Guards", .nat = 12, .x = 12, .y = 12, .obType = div, .side = 1});
    const int german = w.AddUnit({.name = "2nd", .nat = 1, .x = 14, .y = 14, .obType = div, .side = 2});
    w.SideToMove(1);
    GameState_s& gs = gGameState;
    gUiGameKeysEnabled = 1;
    gs.mapMode = kMapModeNormal;
    gUiSelHexX = 10;
    gUiSelHexY = 10;
    OnMapHotKey(kHotKeyNext);
    EXPECT_EQ(gUiSelHexX, 14) << "the Soviet unit at 12,12 is passed over";
    ASSERT_EQ(gs.selection.count, 1);
    EXPECT_EQ(gs.selection.ids[0], german);
    EXPECT_EQ(gUnits[german].player, 1);
    gUiGameKeysEnabled = 0;
    gs.selection = UnitList_s{};
    w.Clear();
}

// Shift+q: the combat screen goes by its own Exit before the exit question
// is asked; a no keeps the game, a yes leaves to the menu.
TEST_F(MapHotKeysTest, ExitingTheScenarioClosesTheCombatScreenFirst) {
    static bool gCombatUpWhenAsked = true;
    static int gAnswer = 0;
    GameState_s& gs = gGameState;
    const UiYesNoHook before = gYesNoHook;
    gYesNoHook = [](bool, const char16_t*) {
        gCombatUpWhenAsked = EngWindowPriorityByKey(kCombatScreenId) > 0;
        return gAnswer;
    };
    gUiGameKeysEnabled = 1;
    for (const int answer : {0, 1}) {
        SCOPED_TRACE(answer);
        Open(kScreenMap);
        Open(kCombatScreenId);
        EngPumpMessages();
        gActiveScreenId = kCombatScreenId;
        gCombatCloses = 0;
        gs.turnState = 0;
        gCombatUpWhenAsked = true;
        gAnswer = answer;
        Letter('q', true);
        EXPECT_EQ(gCombatCloses, 1);
        EXPECT_FALSE(gCombatUpWhenAsked) << "the question comes after the combat screen has gone";
        EXPECT_FALSE(Shown(kCombatScreenId));
        EXPECT_EQ(gs.turnState, answer == 1 ? kTurnStateLeaveToMenu : 0);
    }
    gYesNoHook = before;
    gs.turnState = 0;
    gUiGameKeysEnabled = 0;
}

// The keys follow the moment: while the turn is processed only space (the
// zoom keys are the map window's); while the computer moves Esc, space, the
// digits 0 to 7 and x; otherwise every key.
TEST_F(MapHotKeysTest, TheKeySetFollowsTheMoment) {
    GameState_s& gs = gGameState;
    Open(kScreenCommandBar);
    Open(kScreenMap);
    EngRefreshWindow(kScreenMap, true);
    const int window = EngWindowIndex(6);
    const struct {
        uint8_t processing, computer;
        const char16_t* present;
        const char16_t* absent;
    } cases[] = {
        {1, 0, u" ", u"0x7a;/`,."},
        {0, 1, u" 01234567x", u"89ab;/`,.z"},
        {0, 0, u" 0123456789abmxyz,<.>;/`", u""},
    };
    int slot = -1;
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.processing) * 10 + c.computer);
        gs.turnProcessing = c.processing;
        gs.aiMoving = c.computer;
        RegisterMapHotKeys(window, 1);
        for (const char16_t* k = c.present; *k != 0; ++k)
            EXPECT_GT(EngFindHotKeyButton(*k, window, &slot), 0) << int(*k);
        for (const char16_t* k = c.absent; *k != 0; ++k)
            EXPECT_LE(EngFindHotKeyButton(*k, window, &slot), 0) << int(*k);
        EXPECT_EQ(EngFindHotKeyButton(kEngKeyEsc, window, &slot) == kHotKeyEsc, !c.processing);
        const bool full = !c.processing && !c.computer;
        for (int f = 0; f < 12; ++f)
            EXPECT_EQ(EngFindHotKeyButton(0x7000 + 0x100 * f, window, &slot) > 0, full) << "F" << f + 1;
    }
    gs.turnProcessing = 0;
    gs.aiMoving = 0;
    RegisterMapHotKeys(window, 1);
}

// m, k and j set ready, refit and reserve on the flagged units of the
// selection that are no HQ and not static; reserve also wants more than 2
// movement points left and a ready unit.
TEST_F(MapHotKeysTest, TheStatusKeysSkipHqsStaticUnitsAndUnfitReserves) {
    FixtureWorld_c w;
    w.Clear();
    w.PlayArea(1, 1, 60, 60);
    const int squad = w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = 1, .men = 10});
    const int div =
        w.AddObType({.suffix = "Infantry Division", .type = 4, .obClass = 1, .toe = {{squad, 10}}});
    const int plain = w.AddUnit({.name = "1st", .nat = 1, .x = 10, .y = 10, .obType = div, .move = 30});
    const int hq = w.AddUnit({.name = "HQ", .nat = 1, .x = 10, .y = 10, .obType = div, .hq = 4, .move = 30});
    const int fixed = w.AddUnit({.name = "Static", .nat = 1, .x = 10, .y = 10, .obType = div, .move = 30});
    const int tired = w.AddUnit({.name = "Tired", .nat = 1, .x = 10, .y = 10, .obType = div, .move = 2});
    const int routed = w.AddUnit({.name = "Routed", .nat = 1, .x = 10, .y = 10, .obType = div, .move = 30});
    const int unflagged = w.AddUnit({.name = "Other", .nat = 1, .x = 10, .y = 10, .obType = div, .move = 30});
    gUnits[routed].routed = 1;
    w.SideToMove(1);
    GameState_s& gs = gGameState;
    const int ids[] = {plain, hq, fixed, tired, routed, unflagged};
    const struct {
        char key;
        uint8_t status;
        bool tiredToo, routedToo;
    } cases[] = {{'m', kUnitStatusReady, true, true},
                 {'k', kUnitStatusRefit, true, true},
                 {'j', kUnitStatusReserve, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        gUiGameKeysEnabled = 1;
        gs.selection = UnitList_s{};
        for (const int id : ids) {
            gs.selection.ids[gs.selection.count] = id;
            gs.selection.flags[gs.selection.count] = id != unflagged ? 1 : 0;
            ++gs.selection.count;
            gs.unitStatus[id] = 3;
        }
        gs.unitStatus[fixed] = kUnitStatusStatic;
        Letter(c.key, false);
        EXPECT_EQ(gs.unitStatus[plain], c.status);
        EXPECT_EQ(gs.unitStatus[hq], 3) << "an HQ keeps its status";
        EXPECT_EQ(gs.unitStatus[fixed], kUnitStatusStatic);
        EXPECT_EQ(gs.unitStatus[tired], c.tiredToo ? c.status : 3);
        EXPECT_EQ(gs.unitStatus[routed], c.routedToo ? c.status : 3);
        EXPECT_EQ(gs.unitStatus[unflagged], 3) << "only the flagged units";
    }
    for (const int id : ids)
        gs.unitStatus[id] = 0;
    gs.selection = UnitList_s{};
    gUiGameKeysEnabled = 0;
    w.Clear();
}

// Space: quiet mode on ends a timed message at once; off gives the next one
// almost a day (59,999,999 ms).
TEST_F(MapHotKeysTest, SpaceFlipsQuietModeAndTheTimedMessagesEnd) {
    gUiGameKeysEnabled = 1;
    gUiQuietMode = 0;
    gMessageDeadline = SysNowMs() + 5000;
    OnMapHotKey(kHotKeySpace);
    EXPECT_EQ(gUiQuietMode, 1);
    EXPECT_EQ(gMessageDeadline, 0);
    const int64_t before = SysNowMs();
    OnMapHotKey(kHotKeySpace);
    EXPECT_EQ(gUiQuietMode, 0);
    EXPECT_GE(gMessageDeadline, before + 59'999'999);
    EXPECT_LE(gMessageDeadline, SysNowMs() + 59'999'999);
    gUiGameKeysEnabled = 0;
    OnMapHotKey(kHotKeySpace);
    EXPECT_EQ(gUiQuietMode, 0) << "not without a game";
    gMessageDeadline = 0;
}

// n switches the air missions between day and night in the bombing and air
// transport modes only, and never in the editor.
TEST_F(MapHotKeysTest, NightAndDayMissionsInTheirModesOnly) {
    GameState_s& gs = gGameState;
    const struct {
        int16_t mode;
        uint8_t editor;
        bool flips;
    } cases[] = {{1, 0, true},  {2, 0, true},  {3, 0, true}, {7, 0, true},
                 {0, 0, false}, {5, 0, false}, {1, 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        gs.mapMode = c.mode;
        gEditorMode = c.editor;
        gs.nightMission = 0;
        Letter('n', false);
        EXPECT_EQ(gs.nightMission, c.flips ? 1 : 0);
        if (!c.flips) continue;
        Letter('n', true);
        EXPECT_EQ(gs.nightMission, 0) << "Shift: the same";
        EXPECT_EQ(gs.airVisibility, kMissionVisibilityDay);
    }
    gs.mapMode = 0;
}

// A key that opens an information screen leaves the combat screen by its
// Exit first; one whose screen is not installed leaves it up and says so
// (the panels, the production screen's among them, are not part of this
// test; the production screen's view test opens it with the same key).
TEST_F(MapHotKeysTest, AnInformationScreenKeyLeavesTheCombatScreenFirst) {
    static int gObOpened = 0;
    gObOpened = 0;
    gOpenObDisplayHook = [] { gObOpened = gCombatCloses; };
    Open(kScreenMap);
    Open(kCombatScreenId);
    EngPumpMessages();
    gActiveScreenId = kCombatScreenId;
    Letter('o', false);
    EXPECT_EQ(gCombatCloses, 1);
    EXPECT_EQ(gObOpened, 1) << "the order of battle opens after the combat screen has gone";
    gOpenObDisplayHook = nullptr;

    Open(kCombatScreenId);
    gActiveScreenId = kCombatScreenId;
    Letter('p', false);
    EXPECT_EQ(gCombatCloses, 1);
    EXPECT_TRUE(Shown(kCombatScreenId));
    EXPECT_EQ(Status(), "Production screen: not available yet");
}

// In a server game Shift+s saves through the server client's hook: the turn
// stays with the player (no turn end); without the client it says so.
TEST_F(MapHotKeysTest, SavingAServerGameGoesThroughTheUploadHook) {
    static std::vector<std::pair<int, bool>> gUploads;
    gUploads.clear();
    gGameState.isServerGame = 1;
    gGameState.turn = 1;
    gGameState.lastTurn = 50;
    Letter('s', true);
    EXPECT_EQ(Status(), "Saving a server game: not available yet");
    gSaveAndUploadTurnHook = [](int mode, bool ended) { gUploads.push_back({mode, ended}); };
    Letter('s', true);
    gGameState.turn = 50;
    Letter('s', true);
    gSaveAndUploadTurnHook = nullptr;
    gGameState.isServerGame = 0;
    EXPECT_EQ(gUploads, (std::vector<std::pair<int, bool>>{{0, false}, {0, true}}));
    EXPECT_NE(gActiveScreenId, kScreenSave) << "no save screen in a server game";
}

// The slash key runs the computer opponent's operations of the side on move
// in debug mode, and nothing otherwise.
TEST_F(MapHotKeysTest, TheSlashKeyRunsTheComputersOperationsInDebugModeOnly) {
    gGameState.playerSide = 2;
    const int runs = gAiDebugRuns;
    OnMapHotKey(kHotKeySlash);
    EXPECT_EQ(gAiDebugRuns, runs);
    gDebugMode = true;
    OnMapHotKey(kHotKeySlash);
    gDebugMode = false;
    EXPECT_EQ(gAiDebugRuns, runs + 1);
    EXPECT_EQ(gGameState.aiMoving, 0);
}

} // namespace
