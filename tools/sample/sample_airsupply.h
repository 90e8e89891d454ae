#pragma once
// What the sample data set holds for the air mission modes and the air
// transport: aircraft ranges that carry the groups of a base over the front
// to the enemy's air bases, units and factory towns, and an airborne brigade
// of each side that the transports can drop.
#include "tools/fixture_builder.h"

// The generic part: the ranges of the aircraft types by class, and an
// airborne brigade formation (Parachute) for Germany and the Soviet Union.
void ShapeSampleAirborneTypes(FixtureWorld_c& w);

// The scenario part, before the air forces are shaped: each side's airborne
// brigade at the side's first air base on the map, seasoned enough to drop,
// and a German reconnaissance group in place of a tactical one.
void PlaceSampleAirborneBrigades(FixtureWorld_c& w);
