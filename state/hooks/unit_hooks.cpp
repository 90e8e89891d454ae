/*
 * Passes the unit id on when a hook is installed.
 */
#include "state/hooks/unit_hooks.h"

UnitLeavesPlayHook gUnitLeavesPlayHook = nullptr;

void NoteUnitLeavesPlay(int unit) {
    if (gUnitLeavesPlayHook != nullptr) gUnitLeavesPlayHook(unit);
}
