#pragma once
// The reserves of a side that would join a battle at a hex.

// GetReserveReactionValue is also known to the turn drivers' planners as
// SumReserveValueNear. For each unit of the side in reserve: it counts when
// the battle is not hasty and it stands within 2 hexes, when hasty and within
// 1, when the hex is urban and within 3, or when its distance is below
// cur / (F x its command roll) with F the reaction factor of the hex's
// ground {Clear 4, Mud 8, Snow 6, Blizzard 8}. The sum of the counted units'
// attack values. The command roll draws only for a unit the nearer tests do
// not already count.
int GetReserveReactionValue(int x, int y, int side);
