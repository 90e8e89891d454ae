#pragma once
// Upkeep of locations and the transport capacities of a side: the owner
// snapshot the supply floods read, factory repair, the port, rail and factory
// values with the side's rail capacity for its turn, sea and amphibious
// shipping per sea zone, the vehicle pools, and what an HQ loses of its
// dumps when it is forced out of its hex.
#include <cstdint>

// Every hex of the work grid: the settled owner becomes the current owner;
// Water hexes then hold no owner and no zone of control.
void ResetHexOwnership();
// Repairs the factory slots of the side's locations that are off the map or
// at its edge, linked to the network, or ports.
void RepairFactories(int side);
// Port values of the side's locations, then rail and factory values of its
// linked (or off-map) locations and GameState_s::railCapacity; answers it.
int32_t SetRailPortValues(int side);
// Takes the rail cost of the side's units loaded on rail from railCapacity.
void SubtractLoadedRailUnits(int side);
// Sea and amphibious capacity of every zone grows toward ten times the
// zone's port total, within the fixed caps.
void AddSeaShipping(int side);
void AddZoneShipping(int zone, int side);
// The Vehicle Repair pool (damaged vehicles) of a nation (below 1: the side's
// main nation) changed by delta, not below 0; answers the count. Nation -1
// answers the side's total and changes nothing.
int AddDamagedVehicles(int side, int delta, int nation);
// The Vehicle pool of the side's main nation changed by delta, not below 0;
// answers the count (0 when no element type is a Vehicle).
int AddPoolVehicles(int side, int delta);
// A neighbour inside the work grid is Water.
bool IsHexCoastal(int x, int y);
// Kind 1 supplies, 2 fuel: the dump loss of an HQ forced out of its hex (two
// draws on its stream); answers the tons the enemy captures.
int SeizeHqStores(int unit, int kind);
