#pragma once
// A hex near a given one where the computer opponent or an event may set
// down a unit of a side.
#include <cstdint>

// Searches the rings 1 to 10 around (x, y), each ring in column order, for
// a hex the side controls, inside the play area, holding fewer than
// maxUnits units of the side: one with a fort unit is taken at once, any
// other only when no neighbour is enemy-controlled. Answers x | y << 32
// (as PackHex), 0 when none is found.
//
// STAND-IN until the computer opponent's front line is built
// (placement_hex_standin.cpp): the test against a neighbouring front-line
// point left without the side's combat units is not made.
uint64_t FindPlacementHexNear(int x, int y, int side, int maxUnits);
