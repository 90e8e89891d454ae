#pragma once
// The order of battle over time, arrivals: reinforcements counting down and
// arriving, frozen units thawing, air groups and leaders becoming available,
// the superior HQ of an arriving unit, and the per-phase reset of temporary
// motorisation.

// Logistics step "Reduce Unit Delays" for the side about to move, in four
// passes: units (thaw, erase, leave play with their nation, count down and
// arrive), leaders (availability by date), air groups (count down to the
// National Reserve) and the factory slot delays of the side's locations.
void ReduceUnitDelays(int side);

// The top-most HQ of the unit's side and nation on the map (an air HQ for
// an air base, a ground HQ otherwise), the first found at the highest level
// below the unit's own; with rumanianPreference a Soviet "Rum." unit takes
// the "Rum." HQ with the fewest units. 0 when none.
int FindArrivalHq(int unit, bool rumanianPreference);

// A non-support unit whose full name contains "Regiment", "Brigade",
// "Division" or "Corps".
bool IsFormationSizedUnit(int unit);

// Logistics step "Remove Temporary Motorization": every unit loses its
// static mark, its temporary motorisation and any negative vehicle count.
void RemoveTemporaryMotorization();

// Vehicles held by the side's units that are on the map.
int SumSideUnitVehicles(int side);
