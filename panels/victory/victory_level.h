#pragma once
// The outcome of a game that ended, one of seven levels (1 Axis decisive ..
// 4 draw .. 7 Soviet decisive; 0 while the campaign rules find the game
// undecided). Short scenarios score points for held objectives and for the
// losses inflicted; the campaigns, and every scenario with the campaign
// flag, take the campaign rules of the turn sequence. The victory points
// screen shows the same counts with the same arithmetic.
#include <cstdint>

// The level of a and b points (Axis, Soviet), both at least 1: the first of
// 5x, 2x and 1.1x that the Axis reaches, then the same for the Soviet side,
// else a draw. Thresholds reached exactly count.
int VictoryLevelFromPoints(int64_t a, int64_t b);

// Losses of a side over the whole game, as the victory points and loss
// screens count them: men (all causes, the Axis with its allies' and its
// Hiwis' men), aircraft, towed and self-propelled guns, armoured vehicles
// (guns and vehicles only of types with a destroyed element, each adding
// its destroyed count and half its damaged count).
struct SideLosses_s {
    int64_t men = 0, aircraft = 0, guns = 0, armour = 0;
};
SideLosses_s CountSideLosses(int side);

// The points a side scores for its objectives: the points earned so far,
// and at the last turn the points at the end of each one it holds.
int64_t CountObjectivePoints(int side);
// The points the other side scores for the losses of this one, weighted by
// this side's loss percentage.
int64_t CountLossPoints(int side);

// The level of the game now. With play set, the player of the side to move
// who has not seen the victory video yet sees it (levels 1 to 3 the Axis
// video, any other the Soviet one).
int ComputeVictoryLevel(bool play);
