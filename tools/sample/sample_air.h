#pragma once
// The air forces of the sample scenarios as the air rules keep them: size
// classes, planes by state near each group's full size on the start date,
// pilots picked for the planes by the rules, the bases' kinds and airfield
// classes, the nations' pilot pools, and a group that arrives and one that
// withdraws during the game.
#include <cstdint>

#include "tools/fixture_builder.h"

// Remakes the planes and pilots of every air group already in the tables
// (the builder's own go) for the start date given. Draws come from an
// air-group random stream of its own, seeded from seed; the game's streams
// and the surname use are left as they were found.
void ShapeSampleAirForces(FixtureWorld_c& w, uint32_t seed, int year, int month, int day);

// Planes by state near a group's full size on the start date and their
// pilots, as the shaping above makes them, for a group added after it; the
// draws come from a stream of the generator's own seeded from seed.
void ShapeSampleAirGroup(int group, uint32_t seed);
