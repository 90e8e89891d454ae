#pragma once
// Tests of the computer opponent and of the fort, arrival and supply rules
// around a hex. E is the other side of side. Where these look for units they
// count the supplied combat units of the side not moving
// (ListSuppliedCombatUnitsInHex filter 2); a neighbour is reachable when it
// lies in the play area across a crossing of class below 3.

// A neighbour in the play area owned by side holds a Fort unit.
bool IsNextToFortHexOfSide(int x, int y, int side);
// 36 when the hex itself holds units; then 6 for each reachable neighbour
// that E held at the start of the turn and that holds units, and for every
// other neighbour 1 for each such hex reachable from it.
int RateEnemyPressure(int x, int y, int side);
// RateEnemyPressure(x, y, side) > 0, stopping at the first hex that holds
// units: the same answer from fewer unit lists. The lists' filter rewrites
// units' sides from their nations, so the two write alike only when every
// unit's side already follows its nation.
bool IsUnderEnemyPressure(int x, int y, int side);
// A reachable neighbour, or a hex reachable from any neighbour, that E held
// at the start of the turn holds units.
bool IsEnemyStackNear(int x, int y, int side);
// No neighbour in the play area owned by side holds any unit.
bool HasNoAdjacentStackOfSide(int x, int y, int side);
// The fixed boxes of the map where the computer opponent keeps out or holds
// back, by side to move and date. For the Axis the north-western box holds
// from November 1943, or before then when flag is above 0; a negative flag
// answers false.
bool IsHexInFixedAiBoxes(int x, int y, int flag);
