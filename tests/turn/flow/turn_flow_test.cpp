// The turn-flow state machine on a fixture game: the states, the side
// change and the weekly date, computer sides and continuous play, the last
// turn, the hand-over of play-by-e-mail, server and autosaved games, the
// debug saves and leaving the game.
#include "turn/flow/turn_flow.h"

#include <filesystem>

#include "ai/drivers/phase_recorder.h"
#include "ai/drivers/ai_turns.h"
#include "ai/front/ai_progress.h"
#include "engine/files/data_path.h"
#include "state/files/block_store.h"
#include "state/game/save_load.h"
#include "state/messages/popups.h"
#include "state/records/table_access.h"
#include "state/stacks/hex_chains.h"
#include "tests/turn/turn_world.h"
#include "turn/flow/victory.h"

namespace {

// Progress steps a computer turn shows (the side is moving, outside the
// phase).
int gAiSteps = 0;
void CountAiSteps() {
    if (gGameState.aiMoving && !gGameState.turnProcessing) ++gAiSteps;
}

class TurnFlow : public TurnWorld {
  protected:
    void TearDown() override {
        gAiProgressShownHook = nullptr;
        TurnWorld::TearDown();
    }
    // Steps the flow until the side to move gives orders again (or the
    // limit of passes), answering the states seen after each pass.
    std::vector<int> EndTurn(int limit = 8) {
        std::vector<int> states;
        gGameState.turnState = kTurnStateEndRequested;
        for (int i = 0; i < limit; ++i) {
            RunTurnFlow();
            states.push_back(gGameState.turnState);
            if (gGameState.turnState == kTurnStateOrders || gGameState.turnState == kTurnStateAwaitPbemSave)
                break;
        }
        return states;
    }
    static std::string Date() {
        char text[24]; // room for any three shorts
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", int(gGameState.year), int(gGameState.month),
                      int(gGameState.day));
        return text;
    }
};

TEST_F(TurnFlow, StatesSidesAndTheWeeklyDate) {
    struct Case {
        int side, turn, year, month, day;
        int wantSide, wantTurn;
        const char* wantDate;
    };
    const Case cases[] = {
        {1, 1, 1941, 6, 22, 2, 1, "1941-06-22"}, // side 1 to side 2: no date change
        {2, 1, 1941, 6, 22, 1, 2, "1941-06-26"}, // 4 days before 25 June 1941
        {2, 2, 1941, 6, 26, 1, 3, "1941-07-03"},    {2, 5, 1941, 7, 17, 1, 6, "1941-07-24"},
        {2, 27, 1941, 12, 28, 1, 28, "1942-01-04"},
    };
    for (const Case& c : cases) {
        w.SideToMove(c.side);
        w.Turn(c.turn, 30);
        w.Date(c.year, c.month, c.day);
        EXPECT_EQ(EndTurn(), (std::vector<int>{2, 4, 0})) << c.side << " " << c.turn;
        EXPECT_EQ(gGameState.playerSide, c.wantSide);
        EXPECT_EQ(gGameState.turn, c.wantTurn);
        EXPECT_EQ(Date(), c.wantDate);
        EXPECT_EQ(gGameState.turnProcessing, 0);
        EXPECT_EQ(gGameState.aiMoving, 0);
        EXPECT_EQ(gGameState.mapMode, kMapModeNormal);
    }
    // A human side's turn starts on the loss display.
    EXPECT_TRUE(Has(TurnScreen_e::OpenLossScreen));
    EXPECT_EQ(gReturnScreenId, kScreenMap);
}

TEST_F(TurnFlow, ATurnStartsWithTheShownValuesInTheirRanges) {
    const int squad = w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = 1, .men = 10});
    const int inf =
        w.AddObType({.suffix = "Infantry Division", .type = 4, .obClass = 1, .toe = {{squad, 10}}});
    const int u = w.AddUnit({.name = "Fast", .nat = 12, .x = 20, .y = 20, .obType = inf});
    w.SideToMove(2);
    w.Turn(3, 30);
    gGameState.turnState = kTurnStateTurnStart;
    gUnits[u].move = 20;
    gUnits[u].cur = 35;
    gBattles[9] = Battle_s{};
    gBattles[9].x = 20;
    gBattles[9].result = -1;
    RunTurnFlow();
    EXPECT_EQ(gUnits[u].cur, 20);
    EXPECT_EQ(gBattles[9].result, 0);
    gBattles[9] = Battle_s{};
}

TEST_F(TurnFlow, EndingTheTurnClearsTheListsAndTheTurnLosses) {
    GameState_s& gs = gGameState;
    gs.selection.count = 3;
    gs.attackers.count = 2;
    gs.airSelection.count = 1;
    gs.destroyedElems[kLossSetTurn][1][4] = 9;
    gs.destroyedElems[kLossSetGame][1][4] = 9;
    gs.turnMenLost[2][1] = 40;
    gs.mapMode = kMapModeGroundAttack;
    gs.mapDisplay_341472 = 4; // a highlighted unit category (cavalry)
    gs.lossResetPending = 0;
    gs.continuousPlay = 0;
    EndTurn();
    // Saved with the game: the highlight is gone, and the next look at the
    // losses clears the per-turn counters once more.
    EXPECT_EQ(gs.mapDisplay_341472, 0);
    EXPECT_EQ(gs.lossResetPending, 1);
    EXPECT_EQ(gs.continuousPlay, 1);
    EXPECT_EQ(gs.selection.count, 0);
    EXPECT_EQ(gs.attackers.count, 0);
    EXPECT_EQ(gs.airSelection.count, 0);
    EXPECT_EQ(gs.destroyedElems[kLossSetTurn][1][4], 0);
    EXPECT_EQ(gs.destroyedElems[kLossSetGame][1][4], 9); // the game's totals stay
    EXPECT_EQ(gs.turnMenLost[2][1], 0);
    EXPECT_EQ(gs.aiProgressStep, 1);
    EXPECT_EQ(gs.aiPassCount, 1);
}

TEST_F(TurnFlow, AComputerSideMovesAtOnceWhileContinuousPlayIsOn) {
    Computer(2, true);
    gAiSteps = 0;
    gAiProgressShownHook = CountAiSteps;
    // Side 1 (human) ends: side 2's phase, then its computer turn runs at once.
    w.SideToMove(1);
    gGameState.turnState = kTurnStateEndRequested;
    RunTurnFlow(); // 1 -> 2
    RunTurnFlow(); // side 1's end, side 2's phase -> 4
    EXPECT_EQ(gGameState.playerSide, 2);
    RunTurnFlow(); // side 2 is computer-controlled: straight back to 2
    EXPECT_EQ(gGameState.turnState, kTurnStateEndProcessing);
    EXPECT_FALSE(Has(TurnScreen_e::OpenLossScreen));
    EXPECT_EQ(gAiSteps, 0);
    RunTurnFlow(); // side 2's computer turn and side 1's phase
    EXPECT_GT(gAiSteps, 0);
    EXPECT_EQ(gGameState.playerSide, 1);
    EXPECT_EQ(gGameState.turn, 4);
    EXPECT_EQ(gGameState.aiMoving, 0);
    RunTurnFlow();
    EXPECT_EQ(gGameState.turnState, kTurnStateOrders);
    EXPECT_TRUE(Has(TurnScreen_e::OpenLossScreen));

    // With continuous play switched off, the computer side's map is shown.
    gGameState.turnState = kTurnStateEndRequested;
    RunTurnFlow();
    RunTurnFlow();
    gGameState.continuousPlay = 0;
    RunTurnFlow();
    EXPECT_EQ(gGameState.playerSide, 2);
    EXPECT_EQ(gGameState.turnState, kTurnStateOrders);
}

// Each computer turn told to the check, as its driver left the game: the
// logistics phase that follows moves a unit off a hex of the other side,
// and the check must have seen it there first.
std::vector<std::pair<int, std::vector<std::string>>> gCheckedTurns;
void RecordCheckedTurn(int side, const std::vector<std::string>& problems) {
    gCheckedTurns.emplace_back(side, problems);
}

// The fault is planted after every phase of the computer's turn, as if the
// phase had left it: the Soviet driver displaces misplaced units and settles
// the control of contested hexes itself early in its turn, so a fault
// planted before the driver would be gone when it returns.
FixtureWorld_c* gPlantWorld = nullptr;
int gMisplacedUnit = 0;
void PlantMisplacedUnit(const char*) {
    gPlantWorld->Control(31, 31, 2);
    Unit_s& u = gUnits[gMisplacedUnit];
    if (u.x == 31 && u.y == 31) return;
    UnlinkUnitFromHex(gMisplacedUnit);
    u.x = u.y = 31;
    LinkUnitIntoHex(gMisplacedUnit);
}

TEST_F(TurnFlow, EachComputerTurnIsCheckedBeforeTheNextSidesPhase) {
    const int squad = w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = 1, .men = 10});
    const int inf =
        w.AddObType({.suffix = "Infantry Division", .type = 4, .obClass = 1, .toe = {{squad, 10}}});
    w.ControlRect(10, 10, 60, 60, 1);
    const int lost = w.AddUnit({.name = "Lost", .nat = 1, .x = 30, .y = 30, .obType = inf});
    ASSERT_GT(lost, 0);
    Computer(2, true);
    gCheckedTurns.clear();
    gAiTurnCheckReport = RecordCheckedTurn;
    w.SideToMove(1);
    gGameState.turnState = kTurnStateEndRequested;
    RunTurnFlow(); // 1 -> 2
    RunTurnFlow(); // side 1 (a person) ends, side 2's phase -> 4
    RunTurnFlow(); // side 2 is the computer's: back to 2
    ASSERT_EQ(gGameState.turnState, kTurnStateEndProcessing);
    // The hex turns Soviet as if the computer's turn took it, and the
    // turn's phases leave the unit there.
    w.Control(31, 31, 2);
    gPlantWorld = &w;
    gMisplacedUnit = lost;
    gAiPhaseDoneHook = PlantMisplacedUnit;
    RunTurnFlow(); // side 2's computer turn, then side 1's phase
    gAiPhaseDoneHook = nullptr;
    gAiTurnCheckReport = nullptr;
    ASSERT_EQ(gCheckedTurns.size(), 1u); // the side played by a person is not checked
    EXPECT_EQ(gCheckedTurns[0].first, 2);
    ASSERT_EQ(gCheckedTurns[0].second.size(), 1u);
    EXPECT_NE(gCheckedTurns[0].second[0].find("stands at 31,31, a hex of side 2"), std::string::npos)
        << gCheckedTurns[0].second[0];
    // The phase after the check moved it.
    EXPECT_FALSE(gUnits[lost].x == 31 && gUnits[lost].y == 31);
}

TEST_F(TurnFlow, BothSidesComputerRunToTheLastTurnWithoutStopping) {
    Computer(1, true);
    Computer(2, true);
    w.Turn(27, 30);
    gGameState.turnState = kTurnStateEndProcessing;
    gGameState.continuousPlay = 1;
    int passes = 0;
    while (gGameState.turnState != kTurnStateOrders && passes < 100) {
        RunTurnFlow();
        ++passes;
    }
    EXPECT_EQ(gGameState.turn, 30);
    EXPECT_TRUE(Has(TurnScreen_e::OpenFinalResultScreen));
    EXPECT_FALSE(Has(TurnScreen_e::OpenLossScreen));
}

TEST_F(TurnFlow, TheLastTurnAddsControlPointsAndAsksForTheFinalScreen) {
    Computer(1, true);
    gAiSteps = 0;
    gAiProgressShownHook = CountAiSteps;
    const int city = w.AddCity("Prize", 20, 20, 1, 1);
    GameState_s& gs = gGameState;
    gs.vpLocations[0] = int16_t(city);
    gs.vpPerTurn[0] = 3;
    w.Turn(30, 30);
    gs.continuousPlay = 1;
    gs.turnState = kTurnStateEndProcessing;
    RunTurnFlow();
    // Once, instead of the computer turn; the phase itself does nothing now.
    EXPECT_EQ(gs.vpScore[0], 3);
    EXPECT_EQ(gAiSteps, 0);
    EXPECT_EQ(gs.turn, 30);
    EXPECT_EQ(gs.turnState, kTurnStateTurnStart);
    RunTurnFlow();
    EXPECT_TRUE(Has(TurnScreen_e::SetCommandBarPage, 2));
    EXPECT_TRUE(Has(TurnScreen_e::OpenFinalResultScreen));
    EXPECT_EQ(gs.turnState, kTurnStateOrders);
}

TEST_F(TurnFlow, PlayByEmailWaitsForTheSaveScreen) {
    gGameState.isPbem = 1;
    gPrefs.words[kPrefAutoSave] = 1;
    const std::vector<int> states = EndTurn();
    EXPECT_EQ(states.back(), kTurnStateAwaitPbemSave);
    EXPECT_EQ(gReturnScreenId, kScreenMap);
    ASSERT_FALSE(record.opened.empty());
    EXPECT_EQ(record.opened.back(), kScreenSave);
    // No autosave and no event log in the sender's phase.
    EXPECT_TRUE(std::filesystem::is_empty(dir.File("dat/save")));
    // State 3 waits: nothing happens until the save screen sets state 5.
    RunTurnFlow();
    EXPECT_EQ(gGameState.turnState, kTurnStateAwaitPbemSave);
}

TEST_F(TurnFlow, ServerGamesHandTheTurnToTheServerClient) {
    static int calls = 0;
    static bool ended = true;
    calls = 0;
    gSaveAndUploadTurnHook = [](int mode, bool gameEnded) {
        ++calls;
        ended = gameEnded;
        EXPECT_EQ(mode, 1);
    };
    gGameState.isServerGame = 1;
    gGameState.turnState = kTurnStateEndRequested;
    RunTurnFlow();
    RunTurnFlow();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(ended);
    EXPECT_EQ(gGameState.turnState, kTurnStateEndProcessing); // the client sets the next state
    // Without a server client the game goes on as on one machine.
    gSaveAndUploadTurnHook = nullptr;
    RunTurnFlow();
    EXPECT_EQ(gGameState.turnState, kTurnStateTurnStart);
}

TEST_F(TurnFlow, TheAutosaveIsWrittenAndAFailedOneLetsTheGameGoOn) {
    gPrefs.words[kPrefAutoSave] = 1;
    w.SideToMove(2);
    w.Turn(3, 30);
    w.Date(1941, 7, 3);
    EndTurn();
    const std::string written = SaveFile("Save turn 004 1941-07-10 Ax.sav");
    ASSERT_TRUE(std::filesystem::exists(written));
    GameState_s saved{};
    uint32_t version = 0;
    ReadSaveHeader(EngUtf8ToUtf16(written).c_str(), kGameFileList, &saved, &version);
    EXPECT_EQ(saved.turn, 4);
    EXPECT_EQ(saved.aiMoving, 0);

    // The next autosave's name is taken by a folder: the write fails, the
    // failure is shown, and the turn starts all the same.
    const std::string blocked = SaveFile("Save turn 004 1941-07-10 So.sav");
    std::filesystem::create_directories(blocked + "/keep");
    gMessagePopupText[0] = 0;
    EXPECT_EQ(EndTurn(), (std::vector<int>{2, 4, 0}));
    EXPECT_EQ(std::u16string(gMessagePopupText), kSaveFailedMessage);
    EXPECT_TRUE(std::filesystem::is_directory(blocked + "/keep"));
    EXPECT_EQ(gGameState.playerSide, 2);
}

TEST_F(TurnFlow, DebugModeSavesEachSidesTurnForInspection) {
    gDebugMode = true;
    Computer(2, true);
    EndTurn(2); // side 1's end and side 2's phase
    EXPECT_TRUE(std::filesystem::exists(SaveFile("debugAXIS.sav")));
    EXPECT_FALSE(std::filesystem::exists(SaveFile("debugSoviet.sav")));
    // Debug mode writes the event and debug logs even for the computer side.
    EXPECT_TRUE(std::filesystem::exists(SaveFile("EventLog(Turn 003 1941-07-03 So).txt")));
    EXPECT_TRUE(std::filesystem::exists(SaveFile("DebugLog(Turn 003 1941-07-03 So).txt")));
    RunTurnFlow(); // the computer side's turn starts at once
    RunTurnFlow(); // and ends
    GameState_s saved{};
    uint32_t version = 0;
    ReadSaveHeader(EngUtf8ToUtf16(SaveFile("debugSoviet.sav")).c_str(), kGameFileList, &saved, &version);
    EXPECT_EQ(saved.turn, 3);
    EXPECT_EQ(saved.playerSide, 2); // saved before the side changed
    EXPECT_EQ(saved.aiMoving, 0);   // and not while the computer side was moving
}

TEST_F(TurnFlow, LeavingTheGameReturnsToTheMenuOrTheEditor) {
    static std::vector<char> closed;
    closed.clear();
    gStartScreenHooks.closeScreen = [](char id) { closed.push_back(id); };
    gGameState.turnState = kTurnStateLeaveToMenu;
    RunTurnFlow();
    EXPECT_EQ(gGameState.turnState, kTurnStateOrders);
    EXPECT_EQ(gReturnScreenId, kScreenMainMenu);
    EXPECT_EQ(record.opened, (std::vector<char>{kScreenLossDisplay, kScreenMainMenu}));
    EXPECT_EQ(closed, (std::vector<char>{kScreenMap, kScreenCommandBar, kScreenLossDisplay}));

    // From the editor the map goes back to the tab that opened it.
    gEditorMode = true;
    for (auto [tab, key] :
         {std::pair{0, kScreenEditor}, {1, '\''}, {3, '8'}, {9, '`'}, {42, kScreenEditor}}) {
        gEditorTab = tab;
        gGameState.turnState = kTurnStateLeaveToMenu;
        RunTurnFlow();
        EXPECT_EQ(gReturnScreenId, key) << tab;
    }
    gEditorTab = 0;
    gEditorMode = false;
}

TEST_F(TurnFlow, OrdersAndTheSaveScreenWaitAndTheMusicGoesOn) {
    for (int state : {kTurnStateOrders, kTurnStateAwaitPbemSave}) {
        gGameState.turnState = int16_t(state);
        record.actions.clear();
        RunTurnFlow();
        EXPECT_EQ(gGameState.turnState, state);
        EXPECT_EQ(gGameState.playerSide, 1);
        ASSERT_EQ(record.actions.size(), 1u);
        EXPECT_EQ(record.actions[0].first, TurnScreen_e::UpdateMusic);
    }
    // In the background the flow sleeps before its step.
    gWindowInFrontHook = [] { return false; };
    const int64_t t0 = SysNowMs();
    RunTurnFlow();
    EXPECT_EQ(SysNowMs() - t0, 50);
}

} // namespace
