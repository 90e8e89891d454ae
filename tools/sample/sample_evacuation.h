#pragma once
// Where the Soviet factory evacuation finds work in the border scenario:
// factory cities a few columns behind the Soviet front on its rail, with
// heavy industry, armaments, vehicle and element plants beside their
// manpower and railyard; and cities at the eastern edge, on the rail next
// to the supply sources, whose labour (manpower, railyard, a port) can take
// the plants in.
#include "tools/fixture_builder.h"
#include "tools/sample/sample_data.h"

// Adds them inside the scenario's box (x0..x1, y0..y1), on free land hexes
// of the Soviet rail; the derived values come from the scenario's finish.
void ShapeSampleEvacuation(FixtureWorld_c& w, const SampleCatalog_s& catalog, int x0, int y0, int x1, int y1);

// The names the tests find them by.
inline constexpr const char* kSampleFactoryCityNames[] = {"Zavodsk", "Stalegorsk", "Motorovo"};
inline constexpr const char* kSampleEasternCityNames[] = {"Vostochny", "Zarechensk", "Dalnegorsk"};
