#pragma once
// How far a hex may be fortified: a fort level of 0 to 5 from its terrain,
// its port, a Fort formation in it and the nearness of the enemy, returned as
// the fort points at which building stops (level x 50 + 5), so that a hex of
// limit level k can reach level k and 5 points more.
#include "state/records/map_records.h" // kFortPointsPerLevel

constexpr int kFortMaxLevel = 5;

// The build limit of a hex for side: 0, 55, 105, 155, 205 or 255. 0 for a
// Water hex and for x or y outside 0..299.
//
// With a Fort formation in the hex: level 5 at a port of 400 or more, 4 at a
// port of 100 or more or in a City, Urban or Heavy Urban hex, else 3.
// Otherwise 3 at such a port or city or next to a hex the enemy controls;
// else 2 for every hex but one on the shore of sea zone 0 (an inland hex,
// with no sea zone beside it, included), for one next to a hex of side with
// a Fort formation and for one within 3 hexes of the enemy; else (the shore
// of zone 0) 0 beyond 20 hexes of the enemy and 1 within them. A Swamp hex
// takes at most level 2.
int GetHexFortLimit(int x, int y, int side);

// The limit of a fort level (0 for level 0 or less).
constexpr int FortLimitOfLevel(int level) {
    return level <= 0 ? 0 : (level > kFortMaxLevel ? kFortMaxLevel : level) * kFortPointsPerLevel + 5;
}
