#pragma once
// Small services of the front line's construction and of the passes that
// place units along it: the Leningrad and Crimea boxes, the hold value of a
// hex, the local strength test, the terrain fit of a kind or a unit next to
// a hex, and the other side's supply map that the line is traced on.
//
// Bound to existing services under other names (one function each):
// GetHexForceRatio is GetStrengthMapRatio (ai/orders/position_queries.h),
// HasForbiddenNeighbourInArea is IsNextToForbiddenHex, IsFrontierHex is
// IsNextToEnemySupplyHex, CountLineHexNeighbours is CountMarkedNeighbours,
// and the row and column scans are those of ai/orders/front_line.h
// (FindAxisLineColumn = FindAxisEdgeInRow, FindSovietLineColumn =
// FindSovietEdgeInRow, FindSovietLineRow = FindFirstHeldRowInColumn,
// FindAxisLineRow = FindFirstAxisRowInColumn, FindTopRowLineColumn =
// FindNorthernLineStart).

// Columns 84..99, rows 13..25, reached by the supply grid (value above 0)
// and started by the side on move.
bool IsInLeningradBox(int x, int y);
// Started by the side on move, in x 93..100, y 111..122 or x 90..108,
// y 112..122.
bool IsInCrimeaBox(int x, int y);
// The defensive worth of a hex: 4 for Rough, Mountains and Heavy Urban, 3
// for Swamp, Heavy Woods and Urban, 0 for Light Woods and City, else 1
// unless a location of size 3 or more stands there; plus the size of the
// location, plus the fort points x 2 x the owner's Fort Level, ceiled twice
// by 100. 0 off the work grid.
int GetHexHoldValue(int x, int y);
// factor x (half the defence value of each enemy combat unit in the hex +
// a quarter of that of each in every adjacent enemy-held hex) is below the
// strength of the side on move at the hex. Enemy: the side not on move.
bool IsLocallyStronger(int x, int y, int factor);
// The terrain fit of kind (0 .. 4: none/fort, mobile, infantry, cavalry,
// mountain) for the 3 x 3 block one column beside (x, y) toward the
// enemy's or the own side by the posture: the sum / 9 for the side on
// move, 0 when the shifted column is below 1.
int RateKindTerrainFit(int kind, int x, int y);
// The same sum, undivided, for the unit's kind and side.
int RateUnitTerrainFit(int unit, int x, int y);
// The kind RateUnitTerrainFit uses for a unit (from its OB type and name).
int GetUnitTerrainKind(int unit);
// The supply grid of the side not on move: its floods run with the side to
// move switched for the time; the rail grid is left cleared.
void BuildOtherSideSupplyMap();
