/*
 * Defines the shared search grid and its generation counter, both zero-initialised.
 */
#include "ground/path_grid.h"

PathCell_s gPathGrid[kWorkGridCells];
int32_t gPathGeneration = 0;
