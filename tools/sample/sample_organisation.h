#pragma once
// What the sample data set holds for reorganising units: the Soviet corps,
// Guards and brigade types, stacks ready to combine, a corps that records
// its divisions, a German division alone to break down, the HQs' wishes for
// support units and support units in the high commands' reserves and worn
// out under armies.
#include <climits>
#include <cstdint>

#include "tools/fixture_builder.h"
#include "tools/sample/sample_data.h"

// The generic part: the Soviet types, after every other type.
void ShapeSampleOrganisationTypes(FixtureWorld_c& w, const SampleCatalog_s& catalog);

// The worn support units' type: a self-propelled gun battalion of each
// side whose guns no pool holds and no factory makes. After every other
// type, so that no id of the rest moves.
void ShapeSampleWornSupportTypes(FixtureWorld_c& w);

// The scenario part, on the forces a sample scenario has placed.
void ShapeSampleOrganisation(FixtureWorld_c& w, const SampleCatalog_s& catalog);

// An empty land hex the side holds two to six hexes from (x, y) and east of
// column eastOfX (any column by default), or false.
bool FreeHexNear(int x, int y, int side, int& outX, int& outY, int eastOfX = INT_MIN);

// Names of the shaped units, for the tests that find them.
inline constexpr const char* kSampleCorpsName = "61st";
inline constexpr const char* kSampleBrigadeName = "3rd";
inline constexpr const char* kSampleSpBattalionName = "SP Artillery Battalion";
