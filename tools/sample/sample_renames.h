#pragma once
// What the sample data set holds for the renames by date: the Soviet
// "Military District", "Front" and "Air Army" types, fronts under their 1941
// names with air commands named after them, and Soviet divisions that have
// won enough battles to turn Guards.
#include "tools/fixture_builder.h"
#include "tools/sample/sample_data.h"

// The generic part: the Soviet HQ types, before the types take their
// prefixes.
void ShapeSampleRenameTypes(FixtureWorld_c& w, const SampleCatalog_s& catalog);

// The scenario part, on the forces the border scenario has placed.
void ShapeSampleRenames(FixtureWorld_c& w, const SampleCatalog_s& catalog);

// The winter scenario's fronts under the names of late 1941: "Western"
// of the "Front" type (its full name "Western Front"), its air command named
// after it.
void ShapeSampleFrontNames();
// The full-size scenario's five fronts as the military districts of 22 June
// 1941 ("Leningrad", "Baltic", "Western", "Kiev", "Odessa"), their air
// commands named after them.
void ShapeBigScenarioFronts();

// Battles won and lost of the sample's victorious Soviet divisions.
inline constexpr int kSampleVeteranWon = 12;
inline constexpr int kSampleVeteranLost = 2;
inline constexpr int kSampleVeteranCount = 4;
