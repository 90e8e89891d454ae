#include "ai/drivers/ai_turns.h"

#include "ai/values/force_values.h"
#include "ai/front/ai_progress.h"
#include "state/hooks/ui_hooks.h"
#include "state/records/game_tables.h"

namespace {

// The passes and steps the least turn shows: the opening of the front, then
// the operations pass, as the full turn reports them.
struct ShownStep_s {
    int pass, step;
};
constexpr ShownStep_s kLeastTurnSteps[] = {{1, 2}, {1, 16}, {4, 100}};

void RunLeastAiTurn() {
    GameState_s& gs = gGameState;
    gs.aiMoving = 1;
    // The bar shows both sides' totals; the side sums roll nothing, so a
    // turn that gives no orders leaves every random stream as it was.
    ComputeSideForceTotals();
    for (const ShownStep_s& s : kLeastTurnSteps) {
        gs.aiPassCount = s.pass;
        ShowAiProgress(s.step);
    }
    PumpWhileProcessing();
    // Closing: the values held between turns. The end of turn clears the
    // moving flag as well.
    gs.aiProgressStep = 1;
    gs.aiPassCount = 1;
    gs.aiMoving = 0;
}

} // namespace

void RunAxisAiTurn() {
    RunLeastAiTurn();
}

void RunSovietAiTurn() {
    RunLeastAiTurn();
}
