#pragma once
// The towns the computer opponent's slot HQs march on: for every slot whose
// HQ a scenario holds (by the names a new game looks them up by), a location
// at each id of the slot's fixed objective list that is still free.
#include "tools/fixture_builder.h"

// Places the towns inside the box x0..x1, y0..y1: the ids of a list in order
// from beside the slot HQ toward the far side of the box from its own (east
// for the Axis, west for the Soviet side), each on the nearest free land
// hex, owned by the side holding that hex. Draws no random numbers.
void PlaceSlotObjectiveTowns(FixtureWorld_c& w, int x0, int y0, int x1, int y1);
