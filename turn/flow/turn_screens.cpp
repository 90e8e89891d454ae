/*
 * Passes the turn flow's requests to installed function pointers and supplies a fallback for each
 * null one, so the flow also runs without screens.
 */
#include "turn/flow/turn_screens.h"

#include "state/records/game_tables.h"

TurnScreenHook gTurnScreenHook = nullptr;
WindowInFrontHook gWindowInFrontHook = nullptr;
SaveAndUploadTurnHook gSaveAndUploadTurnHook = nullptr;

void TurnScreen(TurnScreen_e action, int arg) {
    if (gTurnScreenHook) gTurnScreenHook(action, arg);
}

bool IsGameWindowInFront() {
    return gWindowInFrontHook ? gWindowInFrontHook() : true;
}

void SaveAndUploadTurn(int mode, bool gameEnded) {
    if (gSaveAndUploadTurnHook) {
        gSaveAndUploadTurnHook(mode, gameEnded);
        return;
    }
    // Without this the state would stay at end processing and the next pass would process another
    // turn end.
    gGameState.turnState = kTurnStateTurnStart;
}
