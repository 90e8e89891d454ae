/*
 * Holds the shared work grids and bounds the single-cell reads, where a negative WorkGridIndex
 * gives 0, the value for not reached.
 */
#include "state/queries/shared_grids.h"

#include "state/queries/hex_access.h"

int32_t gSupplyGrid[kWorkGridCells];
int32_t gRailGrid[kWorkGridCells];
StrengthCell_s gStrengthMap[kWorkGridCells];

int32_t SupplyGridAt(int x, int y) {
    const int i = WorkGridIndex(x, y);
    return i < 0 ? 0 : gSupplyGrid[i];
}

int32_t RailGridAt(int x, int y) {
    const int i = WorkGridIndex(x, y);
    return i < 0 ? 0 : gRailGrid[i];
}
