#pragma once
// Preparing an attack on a hex: how far each hex is from the target for the
// side to move, and in which order the candidate attackers are taken.

// A best-first flood outward from the target as the side to move: the path
// grid (ground/path_grid.h) ends holding the best budget left per hex (of
// 999,999 at the target) and gAttackApproachMap 1,000,000 minus it (1 at the
// target, 0 where the flood did not get to). A step costs the scratch
// unit's entry cost x 1000, 1 next to the target without a river between;
// closed (999,999) into neutral territory closed to the side, from or into
// Water, into a hex the side does not hold that holds enemy combat units or
// has more than 3 enemy stacks next to it, and between two hexes next to
// the enemy away from the target. The open list keeps entries in ascending
// order of budget, a new one after the last entry not above it, and the
// largest is taken first; the flood ends at once when a new entry would go
// in above position 8994.
void FloodAttackApproach(int targetX, int targetY);
// The same computed plainly, every hex fact asked afresh at each step and
// the list searched from its start: the measure of the flood above, which
// must leave the same grids.
void FloodAttackApproachPlain(int targetX, int targetY);
// FloodAttackApproach with another last open-list position than 8994 (0 or
// more), to see what the bound cuts off.
void FloodAttackApproachWithin(int targetX, int targetY, int lastOpenPosition);

// Writes pick orders 1 .. count into the first count records of
// gAttackCandidates (count is held to the list's size): each pick takes the
// not yet picked record (pick order 0 or below) with the largest weighted
// value, the first on ties. The value is a - b in mode 1 and the score
// otherwise; the weight is 100 when the record's unit has the previous
// pick's HQ as its superior HQ (none before the first pick), else 1.
void OrderAttackCandidates(int count, int mode);
