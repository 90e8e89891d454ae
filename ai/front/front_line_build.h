#pragma once
// The side's front line: an ordered chain of points from the north edge of
// the play area to the south edge where its land meets the enemy's, with the
// fixed extra stretches, rebuilt from the hex ownership whenever a driver or a
// pass asks; and the focal point the Soviet drivers aim their reserves at.
//
// The build traces the line on the other side's supply map, leaves hex marks
// (1 own land next to enemy control, 2 line hex, 4 a point the side holds
// or Water or among line hexes, 7 an enemy-held point in the first pass),
// indexes its points in gFrontLineIndex and stores them through
// AppendFrontPoint (ai/values/ai_tables.h), so that both counters end at the
// last point number + 1.
#include <cstdint>

// Rebuilds gFrontPoints, gFrontLineIndex and the hex marks for side (the side
// on move). Sets gAiTurnCounters.frontPoints[side] to the points stored and
// counts the build.
void BuildFrontLine(int side);
// Picks the focal point of side, stores it in the side's focal fields and
// returns its hex: x in the low 32 bits, y in the high 32 bits; 0 when none.
// The weakest point by ratio (a tenth where no unit stands on it and its
// neighbours) on a defensive posture; the strongest on an offensive one
// on turns 1, 5, 9, ...; none on the other offensive turns.
uint64_t ChooseFocalFrontPoint(int side);

// The fixed stretches the build adds (each traced strictly from a fixed
// origin and stored, land hexes in the play area only): the Finnish front,
// first; then, after the main line, the south-eastern, southern and far
// northern ones.
void AddFinnishFrontSegment(int side);
void AddFarNorthFrontSegment(int side);
void AddSouthEasternFrontSegment(int side);
void AddSouthernFrontSegment(int side);

// The Soviet hold on the four hexes before Leningrad: the first Soviet
// combat unit of each is frozen, a hex with only a fort is left alone, and
// an empty one gets a garrison. False when the play area starts below row
// 10, Finland is out, or a garrison cannot be raised.
bool HoldLeningradHexes();
