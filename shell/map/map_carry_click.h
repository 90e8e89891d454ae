#pragma once
// The map's carrying air modes: in air transfer mode (6) a left click picks
// the side's air groups of a hex and a right click rebases them there; in
// air transport mode (7) a right click drops supplies or fuel on the hex, a
// left click with Shift picks a unit to carry or drop by air, and the
// launched mission (state 2) flies it to the stored target.
#include <cstdint>

// The lift of an air supply mission: 1 "Supply", 2 "Fuel".
extern int32_t gUiLiftType;
// The hex last prepared for a supply mission and the lift it chose.
extern int32_t gUiLiftHexX, gUiLiftHexY, gUiLiftLastType;
// The unit of the target hex that an air supply mission serves (0 none).
extern int32_t gUiAirSupplyTarget;

// Step 18 for modes 6 and 7. True when the click was taken.
bool HandleCarryMissionClick(bool left, bool right, bool shift, int px, int hx, int hy);

// The lift for the target hex of the air selection: fuel when one of the
// moving side's units there is in supply and is a motorised combat unit or
// an HQ short of fuel (third slot below the second), else supplies; the
// same hex chosen for fuel twice in a row goes back to supplies. Answers the
// number of the side's units there.
int PrepareHexUnitSelection();
