#pragma once
// The plane-type filter that the pop-up menu's mode 1 edits, as the air
// group lists read it (the flags: shell/map/panel_flags.h).
#include "shell/map/panel_flags.h"

// The filter shows the aircraft class (a class outside the flags: no).
bool PlaneFilterShows(int aircraftClass);
// The filter hides one of the classes 0-12.
bool PlaneFilterHidesAny();
