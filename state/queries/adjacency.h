#pragma once
// Neighbours controlled or occupied by the enemy, and the computer opponent's
// strength values of hexes. s is the side asking and o its other side; a
// neighbour counts only inside the play area, "controlled by o" means
// HexControl_s::owner is o, and "crossable" means the river crossing toward
// it is below 3. Neighbours are visited in direction order 0..5.

// o's combat units in the hex itself or in a crossable neighbour o controls.
bool IsEnemyAdjacent(int x, int y, int s);
// The same with the test for o's combat units in a hex given, for a caller
// that keeps those answers for many hexes: it is asked first, so it must be
// cheap and change nothing.
bool IsEnemyAdjacentBy(int x, int y, int s, bool (*hasCombatUnits)(int x, int y, int side));
// The first crossable neighbour controlled by o decides: true, unless it is
// Water or stray control in the north-west box, which is then cleared
// (owner and startOwner 0) and the answer is false.
bool IsEnemyControlAdjacent(int x, int y, int s);
// The same, counting only neighbours that the supply grid reached.
bool IsEnemyControlAdjacentOnGrid(int x, int y, int s);
// Any unit of o in a neighbour o controls (rivers are no barrier).
bool IsEnemyUnitAdjacent(int x, int y, int s);
// Combat units of the side in a neighbour the side controls.
bool HasAdjacentSideStack(int x, int y, int side);
// A neighbour whose owner or settled owner is the side.
bool IsAdjacentToSideHex(int x, int y, int side);
int CountAdjacentEnemyHexes(int x, int y, int s);
// Crossable enemy neighbours with combat units; 9 at once when two of them
// face each other across the hex.
int CountAdjacentEnemyStacks(int x, int y, int s);
// Units of o in crossable neighbours that hold none of o's combat units.
int CountAdjacentEnemyUnits(int x, int y, int s);
// Some crossable enemy neighbour holds only non-combat units of o, and none
// holds combat units.
bool HasEmptyEnemyHexAdjacent(int x, int y, int s);
int CountNearbyEnemyStacks(int x, int y, int s);
bool IsEnemyHexWithinTwo(int x, int y, int s);

// ---- The computer opponent's values ------------------------------------------------

// The strength-map value of side 1 or 2 at the hex (0 for another side).
int GetHexSideStrength(int x, int y, int side);
// Strength of the side not moving minus that of the side to move.
int GetHexStrengthBalance(int x, int y);
int RateHexStrength(int x, int y, int side, int threshold);
// Danger score of a straight flight line for the side to move.
int CountHostileHexesOnLine(int x1, int y1, int x2, int y2);
