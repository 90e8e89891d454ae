/*
 * Holds the two work grids and reads them through WorkGridIndex, turning its negative answer for
 * an off-grid hex into 0.
 */
#include "ai/values/work_grids.h"

#include "state/queries/hex_access.h"

int16_t gAiHexMarks[kWorkGridCells];
int16_t gFrontLineIndex[kWorkGridCells];

int AiHexMarkAt(int x, int y) {
    const int i = WorkGridIndex(x, y);
    return i < 0 ? 0 : gAiHexMarks[i];
}

int FrontLineIndexAt(int x, int y) {
    const int i = WorkGridIndex(x, y);
    return i < 0 ? 0 : gFrontLineIndex[i];
}
