#pragma once
// The path grid in which the movement searches, the supply floods and the
// nearest-location search run, one at a time: 184 x 140 cells indexed
// x * 140 + y (WorkGridIndex). A cell belongs to the current search only when
// its generation equals gPathGeneration; searches that clear the grid first
// test the movement points alone.
#include <cstdint>

#include "state/queries/shared_grids.h"

struct PathCell_s {
    int32_t mp; // movement points (or budget) left
    uint16_t generation;
};

extern PathCell_s gPathGrid[kWorkGridCells];
extern int32_t gPathGeneration;
