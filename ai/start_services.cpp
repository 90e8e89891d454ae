/*
 * Connects the opponent's routines to the hooks used at game start and when a unit leaves play,
 * and returns its in-memory tables to zero. The hooks reach these routines only once
 * InstallAiStartServices has run.
 */
#include "ai/start_services.h"

#include <cstring>
#include "ai/values/ai_unit_refs.h"
#include "ai/values/force_values.h"
#include "ai/front/ai_progress.h"
#include "ai/orders/ai_orders.h"
#include "ai/values/ai_tables.h"
#include "ai/values/force_estimate.h"
#include "ai/values/work_grids.h"

#include "ai/command/slot_plans.h"
#include "ai/orders/hq_support.h"
#include "state/hooks/start_hooks.h"
#include "state/hooks/unit_hooks.h"
#include "state/records/game_tables.h"

void MarkSideAirGroups(int side) {
    for (int id = 1; id < kMaxAirGroups; ++id)
        if (gAirGroups[id].player == side) gAirGroups[id].upgradeAllow = 1;
}

void UpdateSlotObjectivesAtStart(int side, int slot) {
    // The refill acts for the side on move; at the start both sides' lists
    // are brought up to date, each as if it moved.
    int16_t& onMove = gGameState.playerSide;
    const int16_t saved = onMove;
    onMove = int16_t(side);
    UpdateAiSlotObjectives(side, slot);
    // Without this restore the game would go on with the wrong side on move.
    onMove = saved;
}

void InstallAiStartServices() {
    gGameServices.markSideAirGroups = MarkSideAirGroups;
    gGameServices.updateAiSlotObjectives = UpdateSlotObjectivesAtStart;
    gGameServices.clearHqTallies = ClearHqTallies;
    gUnitLeavesPlayHook = ForgetAiUnitRefs;
}

void ResetAiState() {
    std::memset(gAiUnitValues, 0, sizeof gAiUnitValues);
    // The line's counters lie inside the table this clears, so gFrontPointsUsed becomes 0 and
    // AppendFrontPoint refuses points until it is set to at least 1.
    ClearFrontLine();
    gAiPosture = 0;
    gAiStepMode = 0;
    gLastPickHq = 0;
    gAiDisplayDelay = 0;
    std::memset(gUnitAiFlags, 0, sizeof gUnitAiFlags);
    std::memset(gAttackCandidates, 0, sizeof gAttackCandidates);
    std::memset(gAttackApproachMap, 0, sizeof gAttackApproachMap);
    std::memset(gAiHexMarks, 0, sizeof gAiHexMarks);
    std::memset(gFrontLineIndex, 0, sizeof gFrontLineIndex);
    ClearHqTallies();
    ForgetKeptForceTotals();
}
