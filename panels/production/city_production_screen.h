#pragma once
// The city production screen 'F': one equipment type (a ground element type
// when gUiSelectedElementType is 1 or more, else the aircraft type
// gUiSelectedAircraftType) with its photo, counter, data sheet and weapons,
// the factory slots of the side that build it under the production screen's
// nation filter (gUiProdNation), and its upgrade paths with the side's
// capacity of each. A factory row leads to its city on the map (or to the
// editor's Locations tab while the editor runs); a type of the paths takes
// the screen's place.
#include <cstdint>

#include "panels/production/production_counts.h" // gUiSelectedAircraftType

inline constexpr int kCityProdIdExit = 1;
inline constexpr int kCityProdIdRowBase = 100;
inline constexpr int kCityProdIdAircraftBase = 10000;
inline constexpr int kCityProdIdElementBase = 20000;

void BuildCityProductionScreen(int window);
void PaintCityProductionScreen(int window);

void OnExitCityProduction(int id);
void OnCityProductionRow(int id);
void OnShowUpgradeAircraft(int id);
void OnShowUpgradeElement(int id);

void InstallCityProductionScreen();
