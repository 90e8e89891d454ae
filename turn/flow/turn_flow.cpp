/*
 * Steps a game from one side's turn to the next by acting on gGameState.turnState once per
 * RunTurnFlow call. Each step function writes the state that the next call acts on, so control
 * returns to the main loop between steps. PrepareEndOfTurn clears the interface, ProcessEndOfTurn
 * runs the mover's computer turn and the next side's logistics, and StartSideTurn either opens the
 * orders state or sends a computer side back to end processing. gGameState.playerSide changes in
 * the middle of ProcessEndOfTurn, so code there depends on its place before or after that change.
 * Screen work goes out through TurnScreen and the start hooks.
 */
#include "turn/flow/turn_flow.h"

#include <cstring>

#include "ai/drivers/ai_turns.h"
#include "ai/values/ai_turn_counters.h"
#include "engine/files/data_path.h"
#include "platform/sys/clock.h"
#include "state/game/date_advance.h"
#include "state/game/loss_counters.h"
#include "state/game/post_load.h"
#include "state/game/save_load.h"
#include "state/hooks/query_hooks.h"
#include "state/messages/game_logs.h"
#include "state/hooks/report_hooks.h"
#include "state/hooks/start_hooks.h"
#include "state/records/game_tables.h"
#include "state/settings/game_options.h"
#include "state/settings/preferences.h"
#include "turn/checks/ai_turn_invariants.h"
#include "turn/flow/turn_screens.h"
#include "turn/flow/victory.h"
#include "turn/logistics/event_log_files.h"
#include "turn/logistics/logistics_phase.h"
#include "turn/partisans/partisans.h"
#include "turn/supply/hq_resupply.h"
#include "turn/supply/supply_amounts.h"
#include "turn/steps/small_steps.h"
#include "turn/surrender/nation_surrender.h"

bool gTurnAutoSaves = true;
AiTurnCheckReport gAiTurnCheckReport = nullptr;

namespace {

// Slept in each pass while another window is in front, so that an idle main loop leaves the
// processor to others.
constexpr int kBackgroundSleepMs = 50;
constexpr int kMusicFadeMs = 2000;

void EmptyUnitLists() {
    GameState_s& gs = gGameState;
    gs.selection = UnitList_s{};
    gs.airSelection = UnitList_s{};
    gs.attackers = UnitList_s{};
    gs.defenders = UnitList_s{};
}

// The state returns to orders first, so the next pass does not leave the game a second time.
// gReturnScreenId must be set before the open and rebuild calls that use it; in the editor it
// names the current tab instead of the main menu.
void LeaveGameForMenu() {
    gGameState.turnState = kTurnStateOrders;
    StartCloseScreen(kScreenMap);
    gReturnScreenId = gEditorMode ? EditorTabKey(gEditorTab) : kScreenMainMenu;
    // One call closes just the topmost side panel, so two calls are made for two open ones.
    TurnScreen(TurnScreen_e::CloseMapPanel);
    TurnScreen(TurnScreen_e::CloseMapPanel);
    StartCloseScreen(kScreenCommandBar);
    StartOpenScreen(kScreenLossDisplay);
    StartOpenScreen(char(gReturnScreenId));
    StartCloseScreen(kScreenLossDisplay);
    TurnScreen(TurnScreen_e::RebuildScreen, gReturnScreenId);
}

void RebuildMapAndBar() {
    StartCloseScreen(kScreenMainMenu);
    TurnScreen(TurnScreen_e::RebuildScreen, kScreenCommandBar);
    TurnScreen(TurnScreen_e::RebuildScreen, kScreenMap);
    TurnScreen(TurnScreen_e::MarkMapRepaint);
}

// The side's computer turn, checked when a check is asked for: the snapshot
// of the other side is taken just before the driver.
void RunComputerTurn(int side, void (*driver)()) {
    // The counters tell what this turn did (the driver resets them as well).
    ResetAiTurnCounters();
    // Taken between the reset and the driver; both paths below hand it to AddAiLowerCounts once
    // the driver has returned, and the checked path does so before reporting.
    const AiLowerCounts_s counts = TakeAiLowerCounts();
    if (gAiTurnCheckReport == nullptr) {
        driver();
        AddAiLowerCounts(counts);
        return;
    }
    const AiTurnSnapshot_s before = TakeAiTurnSnapshot(side);
    driver();
    AddAiLowerCounts(counts);
    gAiTurnCheckReport(side, CheckAiTurnInvariants(before));
}

} // namespace

std::u16string DebugTurnSavePath(int side) {
    // Side 1 gets the Axis name and any other value the Soviet one. The names carry no turn
    // number, so a side has the same path every turn.
    char16_t path[kEngPathChars];
    if (!EngDataPath(path, kSaveFolderKey, true, side == 1 ? u"debugAXIS.sav" : u"debugSoviet.sav"))
        return {};
    return path;
}

void RunTurnFlow() {
    TurnScreen(TurnScreen_e::UpdateMusic);
    if (!IsGameWindowInFront()) SysSleepMs(kBackgroundSleepMs);
    // Handles one state per call: a state set by a handler waits for the next call. Orders and the
    // wait for the play-by-e-mail save fall to the default and stay until code outside this switch
    // changes them.
    switch (gGameState.turnState) {
    case kTurnStateEndRequested:
        PrepareEndOfTurn();
        break;
    case kTurnStateEndProcessing:
        ProcessEndOfTurn();
        TurnScreen(TurnScreen_e::StartMusicFade, kMusicFadeMs);
        break;
    case kTurnStateTurnStart:
        StartSideTurn();
        break;
    case kTurnStateLeaveToMenu:
        LeaveGameForMenu();
        break;
    default:
        break;
    }
}

void PrepareEndOfTurn() {
    GameState_s& gs = gGameState;
    gs.mapMode = kMapModeNormal;
    TurnScreen(TurnScreen_e::ClearMapInteraction);

    ResetReportFilters();
    TurnScreen(TurnScreen_e::CloseMapPanel);
    TurnScreen(TurnScreen_e::CloseMapPanel);
    TurnScreen(TurnScreen_e::ClearHoverAndPanelData);
    EmptyUnitLists();
    TurnScreen(TurnScreen_e::RemoveHotKeyHints);
    TurnScreen(TurnScreen_e::DiscardPendingInput);

    RebuildMapAndBar();
    gs.aiMoving = 0;
    TurnScreen(TurnScreen_e::ArrowCursor);
    // Set last, so the heavy processing starts in the next pass, after the map and bar were
    // rebuilt.
    gs.turnState = kTurnStateEndProcessing;
}

// Works for two sides in turn: up to the change of playerSide it finishes the side that moved,
// after it everything concerns the side about to move. The logistics phase and the saves of the
// hand-over therefore see the new side, and after side 2 also the new date.
void ProcessEndOfTurn() {
    GameState_s& gs = gGameState;
    // The map's highlighted unit category is a saved word of the game state.
    gs.mapDisplay_341472 = 0;
    gs.aiProgressStep = 1;
    gs.aiPassCount = 1;
    // StartSideTurn reads this flag to send a computer side straight back to state 2 without
    // stopping for orders.
    gs.continuousPlay = 1;

    const int moved = gs.playerSide;
    // With lastTurn 10, a computer side still moves on turn 9; on turn 10 no driver runs and the
    // location scores are added here instead.
    if (gs.turn < gs.lastTurn) {
        if (moved == 1 && IsSideComputerControlled(1)) RunComputerTurn(1, RunAxisAiTurn);
        if (moved == 2 && IsSideComputerControlled(2)) RunComputerTurn(2, RunSovietAiTurn);
    } else {
        AddVictoryControlPoints();
    }

    // The computer side has finished before anything is saved.
    gs.aiMoving = 0;
    // Written before playerSide changes, so the save holds the position with the side that just
    // moved still on move. An empty path skips the save.
    if (gDebugMode) {
        const std::u16string path = DebugTurnSavePath(moved);
        if (!path.empty()) AutoSaveGame(false, path.c_str());
    }

    EmptyUnitLists();
    gs.mapMode = kMapModeTurnProcessing;
    // Side 1 passes to side 2 on the same date; side 2 passes back to side 1 and the date
    // advances, so one date covers both sides' turns.
    if (gs.playerSide >= 2) {
        gs.playerSide = 1;
        AdvanceTurnDate();
    } else {
        gs.playerSide = int16_t(gs.playerSide + 1);
    }

    TurnScreen(TurnScreen_e::RebuildScreenTeardown, kScreenCommandBar);
    gs.turnProcessing = 1;
    ClearStepLines();
    TurnScreen(TurnScreen_e::WaitCursor);
    TurnScreen(TurnScreen_e::SetEndOfTurnRunning, 1);
    gs.mapMode = kMapModeNormal;
    RebuildMapAndBar();
    // Raised during logistics for a person's side too, and lowered again below before any
    // hand-over or save.
    gs.aiMoving = 1;

    RunLogisticsPhase(gs.playerSide);

    ClearTurnLossCounters();
    EmptyUnitLists();
    TurnScreen(TurnScreen_e::ClearMapWorkTables);
    gs.aiMoving = 0;
    TurnScreen(TurnScreen_e::ArrowCursor);
    // The loss display is new: the next look at it (or the map of a computer
    // side) clears the per-turn loss counters once more.
    gs.lossResetPending = 1;
    gs.mapMode = kMapModeNormal;

    // Each of the three ways on must leave a next turnState: the e-mail branch waits in state 3,
    // the local branch sets state 4, and the server branch leaves it to SaveAndUploadTurn.
    if (gs.isPbem) {
        StartCloseScreen(kScreenCommandBar);
        StartCloseScreen(kScreenMap);
        gReturnScreenId = kScreenMap;
        gs.turnState = kTurnStateAwaitPbemSave;
        StartOpenScreen(kScreenSave);
        TurnScreen(TurnScreen_e::MarkMapRepaint);
    } else if (gs.isServerGame) {
        SaveAndUploadTurn(1, CheckGameEnd());
    } else {
        // A failed autosave is reported by the save itself and leaves the
        // previous file as it was; the game goes on.
        if (gTurnAutoSaves && gPrefs.words[kPrefAutoSave] != 0) AutoSaveGame(false, nullptr);
        gs.turnState = kTurnStateTurnStart;
    }

    TurnScreen(TurnScreen_e::SetEndOfTurnRunning, 0);
    gs.mapMode = kMapModeNormal;
}

// Ends in one of three ways: the final result at the game end, an immediate return to state 2 for
// a computer side, or the loss screen for a side that gives orders. The first and last both finish
// in the orders state.
void StartSideTurn() {
    GameState_s& gs = gGameState;
    NormaliseShownValues();
    gs.selection = UnitList_s{};
    gs.airSelection = UnitList_s{};
    TurnScreen(TurnScreen_e::DiscardPendingInput);
    TurnScreen(TurnScreen_e::CenterOnTopHq, gs.playerSide);
    gs.turnProcessing = 0;
    TurnScreen(TurnScreen_e::ArrowCursor);

    if (CheckGameEnd()) {
        TurnScreen(TurnScreen_e::SetCommandBarPage, 2);
        TurnScreen(TurnScreen_e::OpenFinalResultScreen);
    } else {
        RebuildMapAndBar();
        if (gs.continuousPlay && IsSideComputerControlled(gs.playerSide) && gs.turn < gs.lastTurn) {
            // This skips state 1 and so PrepareEndOfTurn, which is why the map and bar are rebuilt
            // before the test.
            gs.turnState = kTurnStateEndProcessing;
            return;
        }
        gReturnScreenId = kScreenMap;
        TurnScreen(TurnScreen_e::OpenLossScreen);
    }
    gs.turnState = kTurnStateOrders;
}

void InstallTurnServices() {
    gGameServices.checkGameEnd = CheckGameEnd;
    gGameServices.fixUnitAssignments = FixUnitAssignments;
    // The service passes its flag as an int; the lambda turns any non-zero value into true.
    gGameServices.transferNationEquipmentTypes = [](int from, int to, int flag) {
        TransferNationEquipmentTypes(from, to, flag != 0);
    };
    gGameServices.writeEventLogFile = [] { WriteEventLogFile(); };
    gGameServices.writeDebugLogFile = [] { WriteDebugLogFile(); };
}

void ResetTurnState() {
    // sizeof covers the whole table because these names are arrays here; turned into pointers,
    // they would have only their first bytes cleared.
    std::memset(gStepText, 0, sizeof gStepText);
    std::memset(gResupplyVehicles, 0, sizeof gResupplyVehicles);
    gSupplyBalance = SupplyBalance_s{};
    ClearPartisanTouched();
    // Switches autosaves back on, so a run that wants none must clear the switch after this call.
    gTurnAutoSaves = true;
}

void RunAiDebugOperations() {
    DebugRunAiOperations();
}
