#pragma once
// The unit deliveries of the two supply phases: units held by locations draw
// from their location, every other unit of the moving side from its HQ's
// dumps when it stands near it, else (phase 2) from the ports of its sea zone
// when it holds a beachhead, or straight from the network through the pseudo
// HQ. Each delivery ends with the unit's supply state set and what it holds
// above twice its need given back.

// The location step of each phase: deliveries to the units the side's
// locations hold, and the return of their excess.
void AllotCitySupplies(int side);
// Deliveries of one mode to the units held off the map by the location
// (ref = location id + 8192).
void SupplyLocationHeldUnits(int ref, int mode);
// The unit deliveries of a phase for one mode (0 supplies and ammunition, 3
// fuel).
void DeliverSuppliesToUnits(int side, int mode);
// Builds the pseudo HQ for the unit and lets it draw from the network; true
// when it found a source.
bool DeliverToUnit(int unit, int mode);
