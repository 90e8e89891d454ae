#pragma once
// The side's front line: an ordered chain of points from the north edge of
// the play area to the south edge where its land meets the enemy's, with the
// fixed extra stretches, rebuilt from the hex ownership whenever a driver or a
// pass asks; and the focal point the Soviet drivers aim their reserves at.
#include <cstdint>

// Rebuilds gFrontPoints, gFrontLineIndex and the hex marks for side (the side
// on move).
void BuildFrontLine(int side);
// Picks the focal point of side, stores it in the side's focal fields and
// returns its hex: x in the low 32 bits, y in the high 32 bits; 0 when none.
uint64_t ChooseFocalFrontPoint(int side);
