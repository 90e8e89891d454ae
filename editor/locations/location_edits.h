#pragma once
// The edits of the editor's Locations tab apart from its screen: each
// field's limits, the move of a location to another hex with what it leaves
// behind, the factory slots and the units attached to a location. Ids go
// through the bounded accessors; a refused value changes nothing.
#include <string>
#include <vector>

// The shown owner: the side name, or the number for a code without one.
std::u16string LocationPlayerText(int player);

enum LocationStore_e : int { kStoreSupplies, kStoreFuel, kStoreOil, kStoreResources };

// Each setter answers whether the value was stored.
bool SetLocationPlayer(int location, int value); // any 16-bit value
bool SetLocationPopulation(int location, int value);
bool SetLocationStore(int location, LocationStore_e store, int value);
// The old hex forgets the location (a City or Urban hex turns Clear), the
// new one names it; hexes outside the table are left alone, the position
// is stored as typed.
void MoveLocation(int location, int x, int y);
bool SetFactorySize(int location, int slot, int value);   // 0 to 255
bool SetFactoryDamage(int location, int slot, int value); // 0 to 100

// The off-map units attached to the location that belong to its owner, in
// unit order.
std::vector<int> ListLocationAttachedUnits(int location);
