#pragma once
// Moves population of a Manpower slot of a location at risk away to safe
// locations of its nation (the city stores' rules, city_stores.cpp).
void EvacuateFactory(int location, int slot);
