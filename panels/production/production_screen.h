#pragma once
// The production screen ('E'): the side's war economy for one nation, all
// its areas or its captured areas. A scrolling list of every aircraft and
// ground element type the side produces, pools or fields (capacity, damaged
// capacity, pool, built, units), the Hiwis, the captured types and the six
// production and construction levels; beside it the nation rows with their
// usage, the cities' stores and the units' stocks, and three toggles. A type
// name opens the city production screen ('F') of the type, a units number
// the commander's report filtered by it.
//
// Opened by the command bar's production button and the key p (all areas,
// back to the map) and by the change aircraft screen (its filter kept, back
// to 'm').

// Rebuilds the screen.
void RefreshProductionScreen();
void BuildProductionScreen(int window);
void PaintProductionScreen(int window);

void OnExitProduction(int id);
// Nation rows (50 + nation), "All Areas" (69) and "Captured" (70).
void OnSelectProductionNation(int id);
void OnToggleProductionFilter(int id);
void OnToggleShowTypes(int id);
void OnCyclePoolMode(int id);
// A type name: 100 + element type, 10000 + aircraft type.
void OnListTypeFactories(int id);

void InstallProductionScreen();
