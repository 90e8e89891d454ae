#pragma once
// Vehicles lost or damaged by a unit (or by its side's pool) in combat or
// captured.

// Causes of a vehicle loss (the supply phases and other callers use 2 for
// supplying, 3 moving, 4 other).
inline constexpr int kTruckLossCombat = 0;
inline constexpr int kTruckLossCaptured = 1;

// Up to `lost` vehicles leave the unit's Unit_s::truck (the side's pool when
// the unit id is below 1) and are booked destroyed as the Vehicle element
// type; up to `damaged` more leave it for repair and are booked damaged. The
// side's vehicle counters of the cause are updated and, with the vehicle log
// on, a line with the label is written. Never more than the unit holds;
// answers the number of vehicles booked.
//
// STAND-IN until the vehicle accounts are built (truck_loss_standin.cpp):
// the side's counters go by the first cause alone (0 combat, 1 captured,
// 2 supplying, 3 moving, 4 other), and damaged vehicles are not kept for
// repair.
int TruckLoss(int side, int nation, int unit, int cause, int context, int lost, int damaged,
              const char* label);

// Produced and repaired vehicles into the side's pool (repaired ones come
// out of the nation's damaged vehicles); the built counters grow unless
// noBuiltCount is set. Answers the vehicles booked.
//
// STAND-IN until the vehicle accounts are built (truck_loss_standin.cpp):
// produced vehicles go into the pool and the vehicle log; repairs, the built
// counters and the status line are not kept.
int TruckGain(int side, int nation, int produced, int repaired, const char* label, bool noBuiltCount);

// Vehicles between a unit and its side's pool: a positive amount takes up to
// that many from the pool (into the unit with toUnit and a unit given,
// otherwise used up); a negative amount returns up to that many of the
// unit's vehicles to the pool (only with a unit and toUnit). Answers the
// vehicles moved.
//
// STAND-IN until the vehicle accounts are built (truck_loss_standin.cpp):
// the pool and the unit change and the vehicle log gets a line; the status
// line is not written.
int TruckUse(int side, int nation, int unit, int amount, bool toUnit, const char* label);
// Vehicles leaving the map with withdrawn units, by side (a negative count
// arrives instead).
//
// STAND-IN until the vehicle accounts are built (truck_loss_standin.cpp):
// only the vehicle log line; the arrival and withdrawal counters are not
// kept yet.
void TruckWithdrawal(int axis, int soviet, const char* label);
// Vehicles arriving with reinforcements, by side (a negative count leaves
// instead).
//
// STAND-IN until the vehicle accounts are built (truck_loss_standin.cpp):
// only the vehicle log line; the arrival counters are not kept yet.
void TruckArrival(int axis, int soviet, const char* label);
