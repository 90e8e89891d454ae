#pragma once
// Searches around a hex for the computer opponent and the placement rules:
// neighbour tests against the front line and the supply net, and the ring
// searches for a hex to set a unit down, a rail hex and a line hex of a
// sector. A found hex is answered as PackHex (ground/routes/hex_searches.h),
// 0 (that is (0, 0)) when none qualifies.
//
// Ring r around (x, y) is scanned over the square x - r .. x + r, y - r ..
// y + r, columns ascending and rows ascending within a column, taking the
// hexes at exactly distance r; the first that qualifies is the answer, so
// ties within a ring go to the smallest x, then the smallest y.
#include <cstdint>

// Some neighbour in the play area, not Water, that the side held at the
// start of its turn and that the supply grid reached (value above 0).
bool IsNextToSupplyLinkedHex(int x, int y, int side);
// Some neighbour is a main-line hex of the front line.
bool IsNextToLineHex(int x, int y);
// Some neighbour is a main-line hex holding no combat unit of the side to
// move (ListCombatUnitsInHex).
bool IsNextToUnmannedLineHex(int x, int y);

// Rings 1 .. 10: a land hex of the side (owner) in the play area with fewer
// than maxUnits units of the side; one holding a Fort unit is taken at once,
// any other only when no enemy control is adjacent and no neighbour is an
// unmanned main-line hex.
uint64_t FindPlacementHexNear(int x, int y, int side, int maxUnits);
// Rings 3 .. 6: a hex of the side in the play area with fewer than maxUnits
// units and fewer than maxUnits combat units of the side, rail usable by the
// side, no enemy control adjacent and no unmanned main-line neighbour.
uint64_t FindRailHexNear(int x, int y, int side, int maxUnits);
// Rings 1 .. 5: a main-line or rear-zone hex of the side in the play area
// whose line point belongs to the given sector HQ, with fewer than maxUnits
// units of the side; with a Fort unit there, or else with no enemy control
// adjacent and no unmanned main-line neighbour.
uint64_t FindSectorLineHexNear(int x, int y, int side, int maxUnits, int hq);

// A combat unit of the side not to move in reserve (unitStatus 6) at a
// distance d below 7 from (x, y) whose movement points left / 2 reach d.
bool IsEnemyReserveNear(int x, int y);
// Formation type 15.
bool IsEngineerUnit(int unit);
