#include "ai/front/ai_progress.h"

#include "ai/values/ai_turn_counters.h"
#include "state/hooks/start_hooks.h"
#include "state/hooks/ui_hooks.h"
#include "state/records/game_tables.h"

int32_t gAiDisplayDelay = 0;
AiProgressShownHook gAiProgressShownHook = nullptr;

void ShowAiProgress(int step) {
    gGameState.aiProgressStep = step;
    // The shell's part pumps the window (a pump of its own, not one asked
    // through PumpWhileProcessing).
    ++gAiTurnCounters.pumps;
    if (gAiProgressShownHook != nullptr) gAiProgressShownHook();
}

void FocusMapOnActionHex(int x, int y) {
    if (gAiDisplayDelay == 0) return;
    gGameState.defenders.x = x;
    gGameState.defenders.y = y;
    StartCenterMapOnHex(x, y);
    WaitHundredths(gAiDisplayDelay);
}
