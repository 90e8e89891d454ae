#pragma once
// What the moving side's units want, the vehicles and vehicle fuel it takes
// to haul it from the railheads, and the HQ draws: every HQ takes supplies
// and fuel for itself and the units near it from a location of the network
// into its dumps, cut by distance, path cost, the vehicle pool, the weather,
// the Logistics Level and (side 1) the logistics efficiency of its hex; it
// keeps its own share and passes a share to its support units. The unit
// deliveries (unit_delivery.h) then empty the dumps into the units.
#include <cstdint>

// By side: the vehicles the resupply uses, counted in phase 1's demand (the
// units' own part of each haul requirement); phase 2's resupply losses go by
// it. Kept outside the saved game: the phase counts it afresh.
extern int32_t gResupplyVehicles[4];

// Vehicle fuel for the phase from the linked locations' fuel surplus.
void GatherCitySurplusSupplies(int side);
// The demand of phase 1: HQ wants, haul requirements, the "Units want ..."
// messages; answers GameState_s::supplyCoverPct[side].
int ComputeSupplyDemand(int side);
// Vehicles and fuel to haul tons (mode 0 supplies, 3 fuel) to a unit from its
// nearest railhead.
void AddHaulRequirement(int side, int unit, int tons, int mode);
// The HQ step of each supply phase.
void SupplyAllHqUnits(int side);
// One HQ (or the pseudo HQ) draws from its source into its dumps and, for a
// real HQ, keeps its own share; true when it found a source with a want.
bool ResupplyUnitFromSource(int unit, int mode, int logUnit);
// The pseudo HQ draws from the ports of the unit's sea zone; true when some
// port gave.
bool DrawBeachheadSupply(int unit, int mode);
// The location within one hex of the HQ with the largest store of the kind.
int FindSupplyCityForHq(int hq, int mode);

int ScaleByHexEfficiency(int hq, int x, int y, int tons);
int ScaleByPathRange(int hq, int range, int tons);
int ScaleByPathMp(int hq, int mp, int tons);
int ScaleDeliveryForVehiclePool(int hq, int range, int mp, int tons, int logUnit, int mode);

// Wants of the units the HQ supplies (need x needNum - held); with
// onlyDeliverable, dependents other than the HQ and its support units count
// only when a path of 20 MP within 5 hexes reaches them.
void SumHqDependentsNeeds(int hq, int64_t* s, int64_t* a, int64_t* f, int needNum, bool onlyDeliverable);

bool TraceSupplyPath(int unit, int x, int y, int* d, int* m, int maxDistance, int maxMp, int closeDistance,
                     bool skipFar);
bool GetPathMpToUnit(int unit, int x, int y, int* m, int maxMp);

// The weather factor of hauling in a hex's zone: Clear 1, Mud 3, Snow 2,
// Blizzard 4.
int HaulWeatherFactor(int x, int y);
