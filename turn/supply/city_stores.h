#pragma once
// The stores of the side's locations before the supply phases: what the rail
// can move between locations, stocks brought onto the map from locations off
// the rail net, the requests of HQs and held units added to their locations'
// requirements, and transfers over the rail and sea network from locations
// with a surplus to those in need, filled in steps of 10 percent, factories
// first, then the most-asked locations, with emergency moves from fuller to
// much emptier locations. Cut-off locations near the enemy lose and evacuate
// population. At the end each location knows the share of its supply and
// fuel requirement it can fill, and the requests leave the requirements.
#include <cstdint>

#include "turn/supply/factory_evacuation.h" // EvacuateFactory

// Network types of SupplyCities: 0 supplies, 1 oil, 2 resources, 3 fuel; 5
// all four at once, measuring the shortfall only.
constexpr int kCityNetMeasure = 5;

// The whole "Supply Cities" step of the logistics phase, its side totals
// included.
void RunSupplyCitiesStep(int side);

// One transfer pass: flag 0 plain, 1 emergency.
void SupplyCities(int side, int netType, int flag);
void MoveSupplyToMap(int side);
void RequestUnitSupplies(int side);
int SumHqDependentsTons(int hq, int mode);
int FindSupplyCityForUnit(int unit, int mode, int minSurplus, bool enabled);
void UpdateCityStoresFromFactories(int side);
void ReportCityShortages(int side);
void PressureUnlinkedPopulation(int location);
