#pragma once
// Hex distances to the nearest enemy units, which the rules borrow from the
// computer opponent's values: fort building and attrition, rail repair,
// routes, morale recovery, surrender, arrivals and the population pressure on
// locations. Each scans the unit table; 999 when no unit qualifies.

#include <cstdint>

constexpr int kNoEnemyDistance = 999;

// From the hex of a unit, or of a location (id + 8192), to the nearest
// combat unit (no HQ) on the map of the other side.
int NearestEnemyCombatUnitDistance(int unitOrLocationRef);
// The same, counting only active combat units: those not frozen.
int NearestEnemyActiveUnitDistance(int unit);
// To the nearest unit of any kind on the map of the other side.
int NearestEnemyUnitDistance(int unit);
// From (x, y) to the nearest combat unit of the other side of side that is
// on the map, no HQ and in supply (Unit_s::inSupply 1..101).
int NearestEnemyDistanceToHex(int x, int y, int side);

// NearestEnemyDistanceToHex(x, y, side) for every cell of the 184 x 140 work
// grid at once (grid: kWorkGridCells values indexed x * 140 + y), by one
// breadth-first flood from the qualifying units' hexes. Steps that ask many
// hexes while no unit moves fill it once instead of scanning the unit table
// for every hex; the answers are the same.
void FillEnemyDistanceGrid(int side, int16_t* grid);
