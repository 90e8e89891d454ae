#pragma once
// What each location needs to keep its people and factories going: the
// supply, fuel, oil and resource requirements that the supply and
// production steps compare their stores against. A loaded game computes
// them once (without touching the stores); the editor's "SET ALL CITY
// SUPPLY REQUIREMENTS" also fills every store up to its requirement.

// Locations 0 to 1999. storing: set the supply and fuel shares (0, then 100
// for a location with a nation) and raise each store to its requirement.
void RecomputeCityProduction(bool storing);
// The load-time service: mode 0 computes only, any other mode also stores.
void RecomputeCityProductionService(int mode);
