#pragma once
// What the sample data set holds for the upkeep of men and equipment: the
// reliability of the element types and a table slot that takes the newer
// gun by itself, the manpower of the occupied Soviet towns the Axis recruits
// auxiliaries from, German units with auxiliaries assigned, and units that
// start with damaged elements.
#include <cstdint>

#include "tools/sample/sample_data.h"

// The generic part: graded reliability by element type, and the German
// anti-tank gun whose place in the tables goes to its successor once that
// is built instead.
void ShapeSampleUpkeepTypes(const SampleCatalog_s& catalog);

// The scenario part, on the forces and towns a sample scenario has placed;
// draws from a generator of its own, seeded from the scenario's seed.
void ShapeSampleManpower(uint32_t seed);
