#pragma once
// The vehicle books: every change of the vehicles units hold, of a side's
// Vehicle pool (the pool of nation 1 for side 1, of nation 12 for side 2)
// and of a nation's damaged vehicles goes through these five bookings, which
// keep the side's campaign counters by cause and, with the vehicle log on,
// write one line per booking followed by the side's status line.

// Causes of a vehicle loss, the pairs of GameState_s::vehicleStats.
inline constexpr int kTruckLossCombat = 0;
inline constexpr int kTruckLossCaptured = 1;
inline constexpr int kTruckLossSupplying = 2;
inline constexpr int kTruckLossMoving = 3;
inline constexpr int kTruckLossOther = 4;
inline constexpr int kTruckLossCauses = 5;

// Up to `lost` vehicles leave the unit's Unit_s::truck (the side's pool when
// the unit id is below 1) and are booked destroyed as the Vehicle element
// type; up to `damaged` more leave it for the nation's damaged vehicles. The
// side's counter of lossCause grows by the lost, its damaged counter by the
// damaged. Never more
// than the unit or pool holds; answers the vehicles booked (lost + damaged).
int TruckLoss(int side, int nation, int unit, int destroyCause, int lossCause, int lost, int damaged,
              const char* label);

// Produced and repaired vehicles into the side's pool (repaired ones come
// out of the nation's damaged vehicles, at most what it has); the nation's
// built counters grow unless noBuiltCount is set. Answers the vehicles booked.
int TruckGain(int side, int nation, int produced, int repaired, const char* label, bool noBuiltCount);

// Vehicles between a unit and its side's pool: a positive amount takes up to
// that many from the pool (into the unit with toUnit and a unit given,
// otherwise used up and booked as spent); a negative amount returns up to
// that many of the unit's vehicles to the pool (only with a unit and toUnit).
// Answers the vehicles moved (negative for a return).
int TruckUse(int side, int nation, int unit, int amount, bool toUnit, const char* label);

// Vehicles that arrived with units (a negative count left instead) and
// vehicles that left with units (a negative count arrived instead), by side;
// the vehicles themselves travel in the units' Unit_s::truck.
void TruckArrival(int axis, int soviet, const char* label);
void TruckWithdrawal(int axis, int soviet, const char* label);

// The vehicles of the side's units on the map of one nation (nation 0: all).
int SumNationUnitVehicles(int side, int nation);
