#pragma once
// The computer opponent's work grids shared with the movement and fort rules:
// 184 x 140 cells indexed x * 140 + y (WorkGridIndex). The strength map,
// which the base hex queries read, is in state/queries/shared_grids.h.
#include <cstdint>

#include "state/queries/shared_grids.h"

// Hex marks of the planners; 7 marks a prepared route hex (step cost 1 in
// the computer opponent's front routes).
extern int16_t gAiHexMarks[kWorkGridCells];
constexpr int16_t kAiRouteMark = 7;
// Index of the hex in the computer opponent's front line (0 or less: none);
// the fort-building steps count the points built per hex here too.
extern int16_t gFrontLineIndex[kWorkGridCells];

// The values at a hex; 0 off the work grid.
int AiHexMarkAt(int x, int y);
int FrontLineIndexAt(int x, int y);
