#pragma once
// The range of an aircraft type follows from its cruising speed and
// endurance, with the minutes that its drop tanks add: it is never entered
// by hand, but recomputed after a load and whenever the type is shown in the
// editor.

// range = cruSpeed x (endurance + the sum of effect x number over the weapon
// slots holding a drop tank with a number above 0) / 60, truncated toward
// zero. An id outside the table changes nothing.
void RecomputeAircraftRange(int aircraftType);
