#pragma once
// The fire phase of a land battle.

// STAND-IN until the fire rounds are built (fire_rounds_standin.cpp): no
// round is fired; nothing is lost.
void RunFireRounds(int attackerSide, int defenderSide);
