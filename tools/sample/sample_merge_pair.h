#pragma once
// Two worn German infantry divisions of one corps share a hex behind the
// Axis lines, alone in it: together they fill no more than one division's
// table, so the one may merge into the other from the unit panel on the
// first turn.
#include "tools/fixture_builder.h"
#include "tools/sample/sample_data.h"

void ShapeSampleMergePair(FixtureWorld_c& w, const SampleCatalog_s& catalog);

// The names of the two divisions, for the tests that find them.
inline constexpr const char* kSampleMergePairNames[2] = {"401st", "402nd"};
// The share of its table each of them holds.
inline constexpr int kSampleMergePairToePct = 40;
