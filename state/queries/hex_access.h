#pragma once
// Bounded access to the hex tables and the rules' view of the hex grid.
//
// gHexes and gHexControl are 300 x 300 tables indexed x * 300 + y. A hex
// outside the table reads as a zeroed dummy whose writes are dropped, like
// the id accessors of state/records/table_access.h. Neighbours and distances are
// taken on the 184 x 140 work grid in shifted rows (directions 0 east,
// 1 south-east, 2 south-west, 3 west, 4 north-west, 5 north-east), not on the
// display grid, so that no view setting can change a rule.
#include "state/records/game_tables.h"

constexpr int kRulesMapMinX = 1; // the hexes of the rules: x 1..183, y 0..139
constexpr int kRulesMapMaxX = 183;
constexpr int kRulesMapMinY = 0;
constexpr int kRulesMapMaxY = 139;

bool IsHexInTable(int x, int y);
// x 1..183, y 0..139.
bool IsHexOnRulesMap(int x, int y);
// x 0..183, y 0..139: the cells of the 184 x 140 work grids.
bool IsHexOnWorkGrid(int x, int y);
// Index x * 140 + y of a work-grid cell; -1 outside.
int WorkGridIndex(int x, int y);

Hex_s& HexAt(int x, int y);
HexControl_s& HexControlAt(int x, int y);

// The neighbour of (x, y) in direction dir (0..5). Answers whether it exists
// on the work grid; outX/outY (either may be null) get the neighbour's
// coordinates even when it does not.
bool GetHexNeighbour(int x, int y, int dir, int* outX, int* outY);
// The direction (0..5) in which (x2, y2) neighbours (x1, y1), -1 when it is
// no neighbour.
int GetNeighbourDirection(int x1, int y1, int x2, int y2);
// The first direction (0..5) in which a step from (x1, y1) heads toward
// (x2, y2), the lowest of the one or two that do.
int GetDirectionToward(int x1, int y1, int x2, int y2);
constexpr int OppositeDirection(int dir) {
    return (dir + 3) % 6;
}

// The location count in front of gCities, held to the table: location loops
// run over 1 .. LocationCount() - 1.
int LocationCount();
// A location number in use by the count (1 .. LocationCount() - 1).
bool IsLiveLocation(int loc);

// The hex of a unit or location id (>= 8192 names location id - 8192). A unit
// off the map (x 0 or less) stands at its superior HQ, carrier or location,
// one level up whatever that holds; without one it keeps its own value.
int GetUnitHexX(int id);
int GetUnitHexY(int id);
// Both at once, the unit's record read once.
void GetUnitHex(int id, int* x, int* y);
