#pragma once
// What the sample scenario holds for the air groups' upkeep between turns
// and the Soviet air organisation: aircraft pools above 100 of the types
// the factories build, a Soviet fighter whose successor comes within the
// game, a long-range bomber division ("DBAD") besides the other kinds,
// enough Soviet regiments for six a base, and a transport regiment at a
// "VVS" base within reach of the partisans behind the Axis lines.
#include "tools/fixture_builder.h"

// The scenario part, once the air forces are shaped.
void ShapeSampleAirOrganisation(FixtureWorld_c& w);
