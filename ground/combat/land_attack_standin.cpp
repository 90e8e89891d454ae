// STAND-IN until land combat is built: the attack set up by a move is
// dropped without a battle. Land combat replaces this file.
#include "ground/combat/land_attack.h"

#include "state/records/game_tables.h"

void ResolveLandAttack(int, int, int, int) {
    GameState_s& gs = gGameState;
    gs.attackers = UnitList_s{};
    gs.defenders = UnitList_s{};
    gs.attackerSide = 0;
    gs.defenderSide = 0;
}
