#pragma once
// Terrain costs, river crossings and rail links between neighbouring hexes.
// Directions are those of state/queries/hex_access.h; a hexside carries bit 1 << d in
// the hex on one side and the opposite bit in the other.

constexpr int kMoveCostClosed = 999;
constexpr int kScratchUnit = 8190; // the notional unit of path and supply searches

// Base movement cost of a terrain for movement class 1 (motorized) or 2
// (foot); 0 for another class. Mountain infantry (and a foot search) pay 3
// in mountains and, motorized, in rough ground. An unknown terrain code is
// closed.
int GetTerrainMoveCost(int terrain, int moveClass, int unit);
// Crossing class from hex 1 toward its neighbour hex 2 in direction d:
// 0 none (or Water, or frozen above ice level 4), 1 minor river, 2 major
// river, 3 impassable. The adjacency queries treat class 3 as a barrier.
int GetRiverCrossing(int d, int x1, int y1, int x2, int y2);
// Hex 2 neighbours hex 1 and a rail line of the side to move joins them.
bool HasRailLinkBetween(int x1, int y1, int x2, int y2);
bool AreHexesAdjacent(int x1, int y1, int x2, int y2);
// A river on a hexside of the fan of directions c - 1 .. c + 1 (seen from the
// hex) or of the opposite fan (seen from the neighbour).
bool HasRiverInDirectionPattern(int x, int y, int c);
// The computer opponent's river score of a hex toward the enemy.
int CountRiverCrossingsAround(int x, int y);
