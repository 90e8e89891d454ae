#pragma once
// Where the computer opponent's plans touch the map for one unit and one
// hex: whether it may and can go there, and the move itself, which ends in a
// hasty attack when it runs into the enemy. The selection, the planned path
// and the map mode are scratch here: cleared or given back before returning.
#include <cstdint>

// The step mode of the current computer pass (0, 3, 4 or 9), set by the turn
// drivers; below 3 the units holding the line are kept in place. The
// drivers' gAiOpMode (values 0 to 9) is this global.
extern int32_t gAiStepMode;

// Plans the unit's path to (x, y) (rail or naval transport in those map
// modes) and runs the move; true when the unit stands on (x, y) afterwards.
// A hex outside the play area answers false without planning.
bool TryAiUnitMove(int unit, int x, int y);
// The unit alone walks toward (x, y) step by step while it has movement
// points, at most as many steps as the planned path holds (300 without a
// plan). An overfull or water end hex is undone to the last good hex; a
// step that met the enemy ends in one hasty attack on the defenders' hex.
void RunAiUnitMove(int unit, int x, int y);
// Whether the computer opponent may send the unit toward (x, y) this turn.
// May record the unit at its hex's line point (a unit that holds the line
// stays).
bool CanAiMoveUnitTo(int unit, int x, int y);
// Whether the unit may leave its hex at all in this pass.
bool CanAiUnitLeaveHex(int unit);
// Whether the unit reaches (x, y) with the movement points kept for a hasty
// attack still in hand.
bool CanAiReachHexWithAttackMp(int unit, int x, int y);
// Whether the unit reaches (x, y) by road, or failing that by rail into a
// hex of its side while the rail capacity is above 999.
bool CanAiReachHex(int unit, int x, int y);

// The ground-condition weight of the hex's weather zone that shortens the
// reach of a move: {Clear 1, Mud 3, Snow 2, Blizzard 3}.
int GetAiGroundWeight(int x, int y);
