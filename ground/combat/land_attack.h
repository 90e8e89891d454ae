#pragma once
// The land attack on a hex: the battle between the attacker list and the
// defender list of the game state.

// STAND-IN until land combat is built (land_attack_standin.cpp): no battle
// is fought; the attacker and defender lists are cleared.
void ResolveLandAttack(int attackerSide, int defenderSide, int x, int y);
