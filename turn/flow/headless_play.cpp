#include "turn/flow/headless_play.h"

#include "state/records/game_tables.h"
#include "state/settings/game_options.h"
#include "turn/flow/turn_flow.h"
#include "turn/steps/small_steps.h"
#include "turn/flow/victory.h"

namespace {

// Passes of the turn flow that one side turn may take before the run is
// called stuck (a side turn takes at most four: 1, 2, 3 or 4, then 0).
constexpr int kPassesPerSideTurn = 16;

// The map of a computer side clears the per-turn loss counters the first
// time it is drawn after the logistics phase; the run draws no map, so it
// clears them at the same point of the turn (nothing changes a counter in
// between), and the game's map then finds nothing pending.
void RunFlowStep() {
    RunTurnFlow();
    GameState_s& gs = gGameState;
    if (gs.lossResetPending != 0 && IsSideComputerControlled(gs.playerSide)) {
        gs.lossResetPending = 0;
        ResetLossCounters();
    }
}

} // namespace

HeadlessStep_e StepHeadlessPlay(HeadlessPlay_s& play) {
    GameState_s& gs = gGameState;
    if (play.playedSideTurns >= play.wantedSideTurns) {
        // The next side's turn starts before the game is saved, so that
        // nothing is saved while a computer side is moving; a computer side
        // under continuous play is saved with its end of turn still to run.
        if (gs.turnState != kTurnStateTurnStart)
            return gs.aiMoving ? HeadlessStep_e::Stuck : HeadlessStep_e::Finished;
        if (++play.passes > kPassesPerSideTurn * (play.playedSideTurns + 1)) return HeadlessStep_e::Stuck;
        RunFlowStep();
        return HeadlessStep_e::Going;
    }
    if (gs.turnState == kTurnStateOrders) {
        if (CheckGameEnd()) return HeadlessStep_e::Finished;
        if (!play.endHumanSides && !IsSideComputerControlled(gs.playerSide)) {
            RunTurnFlow(); // the person ends the turn
            return HeadlessStep_e::Going;
        }
        gs.turnState = kTurnStateEndRequested;
    } else if (gs.turnState == kTurnStateAwaitPbemSave) {
        // The play-by-e-mail file would be sent now; the other side's turn
        // starts as when the receiver loads it.
        gs.turnState = kTurnStateTurnStart;
    } else if (gs.turnState == kTurnStateLeaveToMenu) {
        return HeadlessStep_e::LeftToMenu;
    }
    if (++play.passes > kPassesPerSideTurn * (play.playedSideTurns + 1)) return HeadlessStep_e::Stuck;
    const int side = gs.playerSide, turn = gs.turn;
    RunFlowStep();
    if (gs.playerSide == side && gs.turn == turn) return HeadlessStep_e::Going;
    ++play.playedSideTurns;
    return HeadlessStep_e::SideTurn;
}
