#pragma once
// What the opener of the pop-up menu 'f' tells it: its mode and its
// rectangle; and the plane-type filter that its mode 1 edits and the air
// group lists read (one shown flag per aircraft class).
#include <cstdint>

// 1 plane-type filter, 2 unit menu, 4 pilot roster.
extern int32_t gUiPopupMode;
// Left, top, right, bottom.
extern int32_t gUiPopupRect[4];
inline constexpr int kPlaneFilterFlags = 15;
extern uint8_t gUiPlaneFilter[kPlaneFilterFlags];

// The filter shows the aircraft class (a class outside the flags: no).
bool PlaneFilterShows(int aircraftClass);
// The filter hides one of the classes 0-12.
bool PlaneFilterHidesAny();
