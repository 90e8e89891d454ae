#pragma once
// The names of the locations on the map, written over the counters (as the
// value labels are) so that a stack in or next to a town never hides its
// name: each below the pile of its own hex, on a light plate. The names are
// not part of the terrain art, which lies under the counters.
#include "engine/media/device.h"

// The plate of location loc's name on the screen for the map window's
// current view, false when the location or its plate is off the map window
// or the zoom shows no names (below 4000).
bool LocationNameBox(int window, int loc, EngRect_s* box);
// The layer: every location whose plate lies on the map window.
void DrawLocationNames(int window);
