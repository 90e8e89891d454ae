/*
 * Puts the ground war's in-memory globals back to zero in one call, covering the caches, the
 * battle tallies, the selectors of the battle in hand and the path grid, so no result of one game
 * reaches the next.
 */
#include "ground/start_services.h"

#include <cstring>

#include "ground/battle/battle_books.h"
#include "ground/battle/battle_odds.h"
#include "ground/battle/battle_result.h"
#include "ground/battle/battle_support.h"
#include "ground/battle/combat_value.h"
#include "ground/battle/fire_rounds.h"
#include "ground/attacks/land_attack.h"
#include "ground/attacks/shots.h"
#include "ground/move/move_execution.h"
#include "ground/path_grid.h"

void ResetGroundState() {
    ClearBattleMarks();
    // Fogged estimates stay in this cache once drawn, so an entry left behind would be shown again
    // for the same unit id in the next game.
    ClearCombatValueCache();
    // The shown values belong to the game that drew them, as the kept ones do.
    std::memset(gUnitCvShown, 0, sizeof gUnitCvShown);
    std::memset(gBattleTally, 0, sizeof gBattleTally);
    std::memset(gBattleLeadHq, 0, sizeof gBattleLeadHq);
    std::memset(gBattleAirHq, 0, sizeof gBattleAirHq);
    gBattleAttackerSide = 0;
    gBattleDefenderSide = 0;
    gCombatPhase = 0;
    gOddsAttacker = 0;
    gOddsDefender = 0;
    gFiringElem = 0;
    gFiringDevice = 0;
    gShooterId = 0;
    gTargetSlot = 0;
    gAcquisitionRange = 0;
    gLastMovedUnit = 0;
    gInterdictionActive = 0;
    gCombatMessageLevel = 0;
    gInterdictionStrikes = 0;
    std::memset(gPathGrid, 0, sizeof gPathGrid);
}
