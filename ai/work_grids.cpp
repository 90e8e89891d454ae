/*
 * Sets aside two grids of kWorkGridCells cells each, all zero at program start.
 */
#include "ai/work_grids.h"

int16_t gAiHexMarks[kWorkGridCells];
int16_t gHexLineIndex[kWorkGridCells];
