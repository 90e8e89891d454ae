/*
 * Forwards each call to a replaceable function pointer and tests it for null first, so move code
 * needs no map screen; an absent trace hook answers true.
 */
#include "ground/move/move_hooks.h"

MoveStepHook gMoveStepHook = nullptr;
MoveTraceHook gCanTraceToMoveTargetHook = nullptr;
MovePlannedHook gMovePlannedHook = nullptr;

void ShowMoveStep(int unit) {
    if (gMoveStepHook) gMoveStepHook(unit);
}

bool MoveTargetTraced(int x, int y) {
    return gCanTraceToMoveTargetHook ? gCanTraceToMoveTargetHook(x, y) : true;
}

void ShowPlannedMove() {
    if (gMovePlannedHook) gMovePlannedHook();
}

void ResetMoveHooks() {
    gMoveStepHook = nullptr;
    gCanTraceToMoveTargetHook = nullptr;
    gMovePlannedHook = nullptr;
}
