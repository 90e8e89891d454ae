#pragma once
// The air tables of the full-size scenario at their limits: every air group
// id and every plane and pilot record in use, in the states the rules leave
// them between phases.
#include <cstdint>

#include "tools/fixture_builder.h"

// Adds groups at the German and Soviet air bases until every group id is
// taken and every plane and pilot record holds one, then gives each group
// its size class and its planes their states: most ready with a pilot, some
// damaged or in reserve with their pilots spare in the group. The counts by
// state and the pilot links agree with the records.
void FillBigScenarioAir(FixtureWorld_c& world, uint32_t seed);
