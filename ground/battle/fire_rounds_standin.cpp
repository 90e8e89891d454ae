// STAND-IN until the fire rounds are built: the battle passes its fire phase
// without a shot. The full rules replace this file.
#include "ground/battle/fire_rounds.h"

void RunFireRounds(int, int) {}
