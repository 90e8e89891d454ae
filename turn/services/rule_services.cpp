/*
 * Connects the rules folders to the game state's hooks and clears the state they keep. Both
 * functions are plain sequences of calls into those folders, so a new folder with services or
 * lasting state needs a line in each list it concerns.
 */
#include "turn/services/rule_services.h"

#include "ai/values/force_values.h"
#include "ai/start_services.h"
#include "air/detection.h"
#include "air/start_services.h"
#include "forces/start_services.h"
#include "ground/start_services.h"
#include "ground/battle/combat_value.h"
#include "ground/battle/entry_effects.h"
#include "ground/move/entry_limits.h"
#include "ground/move/move_execution.h"
#include "state/game/game_state_reset.h"
#include "state/hooks/start_hooks.h"
#include "turn/steps/opening_restrictions.h"
#include "turn/flow/turn_flow.h"
#include "turn/supply/supply_network.h"

void InstallGameRuleServices() {
    InstallAirQueryHooks();
    InstallAiQueryHooks();
    InstallMovementQueryHooks();
    InstallAirStartServices();
    InstallAiStartServices();
    InstallForcesStartServices();
    InstallTurnServices();
    InstallSupplyServices();
    InstallMoveServices();
    // This service is assigned directly as a function pointer, while the others come from their
    // folders' install calls.
    gGameServices.applyOpeningAxisRestrictions = ApplyOpeningAxisRestrictions;
    InstallBattleEntryServices();
    InstallCombatValueServices();
}

void ResetRuleState() {
    ResetGameState();
    ResetGroundState();
    ResetTurnState();
    ResetForcesState();
    ResetAirState();
    ResetAiState();
}
