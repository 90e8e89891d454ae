#pragma once
// The outcome of a game that ended, one of seven levels (1 Axis decisive ..
// 4 draw .. 7 Soviet decisive; 0 while the campaign rules find the game
// undecided). Short scenarios score points for held objectives and for the
// losses inflicted; the campaigns, and every scenario with the campaign
// flag, take the campaign rules of the turn sequence. The victory points
// screen shows the same counts with the same arithmetic.
#include <cstdint>

// The objective and loss counts behind the level are rules of their own.
#include "turn/flow/victory.h"

// The level of a and b points (Axis, Soviet), both at least 1: the first of
// 5x, 2x and 1.1x that the Axis reaches, then the same for the Soviet side,
// else a draw. Thresholds reached exactly count.
int VictoryLevelFromPoints(int64_t a, int64_t b);

// The level of the game now. With play set, the player of the side to move
// who has not seen the victory video yet sees it (levels 1 to 3 the Axis
// video, any other the Soviet one).
int ComputeVictoryLevel(bool play);
