#pragma once
// The vehicle steps of the supply phases: the needs refresh and movement
// wear of a side's units, the resupply losses, the repair of damaged pool
// vehicles and the pool adjustment.

// Every unit of the side gets its needs recomputed (a unit without a
// formation type has its stocks and needs zeroed).
//
// STAND-IN until the vehicle accounts are built: no vehicle losses from
// movement are booked and no vehicle messages are added.
void ApplyUnitTruckAttrition(int side, int mode);
// STAND-IN until the vehicle accounts are built: the vehicles used by the
// resupply are not counted, so no resupply losses are booked.
void TruckAttrition(int side);
// Damaged vehicles of the side's nations come back to their Vehicle pools:
// 15 percent (rounded down) per nation 1 to 11 for side 1, 20 percent of
// nation 12's for side 2.
void RepairTrucksInPool(int side);
// STAND-IN until the vehicle accounts are built: only holds the side's
// Vehicle pools at 0 or more; no vehicles move between units and the pool.
void AdjustTruckPools(int side);
