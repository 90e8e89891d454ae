#pragma once
// Work grids that the rules above the game state fill and the base queries
// read: the supply grids of the supply network and the computer opponent's
// strength map. They live here, below their writers, because the hex queries
// of this folder read them and the game state links no rules folder. All are
// 184 x 140 cells indexed x * 140 + y (WorkGridIndex); nothing is saved.
#include <cstdint>

constexpr int kWorkGridCells = 184 * 140;

// Supply distance of each hex for the side whose network was flooded last:
// 0 not reached, 1 a source, 2..499 rail, 500..999 sea, 1000 and more off the
// rail net (v / 1000 movement points); in supply range while 1..100999.
extern int32_t gSupplyGrid[kWorkGridCells];
// Rail distance: 1 at a source, 1..999 on the rail and sea network, 1000 per
// hex off it; 0 not reached.
extern int32_t gRailGrid[kWorkGridCells];

// The strength map: per cell the summed attack values of the units of side 1
// ([0]) and side 2 ([1]) that can reach the hex this turn. 32 bits, because
// the sums on a full map pass 16 bits; a sum saturates at INT32_MAX, so that
// every reader takes a cell as a non-negative int.
struct StrengthCell_s {
    int32_t side[2];
};
extern StrengthCell_s gStrengthMap[kWorkGridCells];

// Bounded reads: 0 outside the work grid.
int32_t SupplyGridAt(int x, int y);
int32_t RailGridAt(int x, int y);
