#pragma once
// The vehicle steps of the logistics phase that act on a side's pool as a
// whole: the needs refresh of the supply phases, the losses of a pool too
// short for its need, the resupply losses, the repair of damaged vehicles,
// the rebalancing between units and pool, Lend-Lease, the Soviet
// mobilisation of the first weeks and the vehicle report that closes the
// phase. Every vehicle they move is booked (truck_loss.h).
#include <cstdint>

// Every unit of the side gets its needs recomputed (a unit without a
// formation type has its stocks and needs zeroed); with mode 1 the vehicles
// its units wore out moving are booked (UnitTruckAttrition) and reported.
void ApplyUnitTruckAttrition(int side, int mode);

// "Supply Units - Phase 1": when the side's free vehicles (GameState_s::
// poolVehicles) are below a quarter of its vehicle need, the pool is
// rebalanced and then a tenth of the side's Vehicle pool is lost supplying.
// Answers the vehicles lost.
int LoseVehiclesOfShortPool(int side);
// Resupply losses of phase 2: the vehicles the resupply used (cut by the
// pool's share of the need when short), four fifths damaged, the rest lost.
void TruckAttrition(int side);
// Damaged vehicles of the side's nations come back to the pool: 15 percent
// (rounded down) per nation 1 to 11 not surrendered for side 1, 20 percent
// of nation 12's for side 2.
void RepairTrucksInPool(int side);
// Units in supply give vehicles above their share of the side's need back to
// the pool and take what they lack while the pool holds it.
void AdjustTruckPools(int side);
// "Lend Lease Delivery" (Soviet side to move, from August 1941 and turn 2).
void LendLease();
// "Mobilize Soviet Vehicles": the Soviet pool grows until late August 1941.
void MobilizeSovietTrucks();
// The side's vehicle report in the logistics log (only with that log on).
void PrintVehicleReport(int side);

// The side's vehicle total (units on the map, pool, damaged) and the change
// that the books explain (arrived + captured + built - lost - spent -
// withdrawn): between two reports the total less the change stays the same
// when every vehicle movement was booked.
struct VehicleBalance_s {
    int64_t total = 0, change = 0;
};
VehicleBalance_s GetVehicleBalance(int side);
