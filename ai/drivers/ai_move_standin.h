#pragma once
// Stand-in for the computer opponent's unit move until its order execution
// is built: the unit alone walks its own route toward the hex step by step
// while its movement points last. The caller tests the unit's hex to see
// whether it arrived.
void AiMoveUnitToHex(int unit, int x, int y);
