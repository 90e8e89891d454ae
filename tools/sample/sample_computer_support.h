#pragma once
// What the sample data holds for the computer opponent's support and force
// building steps: the formation types they name that no other part of the
// generator makes, and in the winter scenario two rifle brigades sharing a
// hex and unready support units under an army of each side.
#include "tools/fixture_builder.h"
#include "tools/sample/sample_data.h"

// The generic part: after every other type, so that no id of the rest moves.
void ShapeSampleComputerSupportTypes(FixtureWorld_c& w, const SampleCatalog_s& catalog);

// The winter scenario's part, on the forces it has placed.
void ShapeSampleComputerSupport(FixtureWorld_c& w, const SampleCatalog_s& catalog);

// Names of the shaped units, for the tests that find them.
inline constexpr const char* kSampleWinterBrigadeName = "41st";
inline constexpr const char* kSampleUnreadySupportName = "Worn";
