#include "ai/drivers/ai_turns.h"

#include "state/hooks/ui_hooks.h"
#include "state/records/game_tables.h"

namespace {

void RunLeastAiTurn() {
    // The end of turn clears the flag once the computer side has finished.
    gGameState.aiMoving = 1;
    PumpWhileProcessing();
}

} // namespace

void RunAxisAiTurn() {
    RunLeastAiTurn();
}

void RunSovietAiTurn() {
    RunLeastAiTurn();
}
