/*
 * Checks and stores edits to the location records of the editor's slots. Each entry point tests
 * the slot before it touches the record, and the setters also test the range where a field has
 * one. A move keeps two sides in step: the position in the location's record and the location
 * number held by the map hex. The list of attached units is worked out from the unit table at each
 * call and isn't stored.
 */
#include "editor/locations/location_edits.h"

#include <cstdint>
#include <limits>

#include "editor/edit_limits.h"
#include "engine/text/format.h"
#include "engine/text/text_conv.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/records/name_tables.h"
#include "state/records/table_access.h"

namespace {

constexpr int kFactorySlotCount = 20;
constexpr int kMaxFactoryDamage = 100;

// Only the editor's location slots are edited here.
bool Editable(int location) {
    return EditValueInRange(location, 0, kEditorLocationSlots - 1);
}

} // namespace

std::u16string LocationPlayerText(int player) {
    if (EditValueInRange(player, 0, kSideNameCount - 1)) return EngWiden(SideName(player));
    return EngFormat(u"%d", player);
}

// The range is that of the 16-bit field, so the cast below can't change the number.
bool SetLocationPlayer(int location, int value) {
    if (!Editable(location) ||
        !EditValueInRange(value, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()))
        return false;
    CityAt(location).player = int16_t(value);
    return true;
}

bool SetLocationPopulation(int location, int value) {
    if (!Editable(location)) return false;
    CityAt(location).pop = value;
    return true;
}

bool SetLocationStore(int location, LocationStore_e store, int value) {
    if (!Editable(location)) return false;
    City_s& c = CityAt(location);
    switch (store) {
    case kStoreSupplies:
        c.supplyStore = value;
        return true;
    case kStoreFuel:
        c.fuelStore = value;
        return true;
    case kStoreOil:
        c.oilStore = value;
        return true;
    case kStoreResources:
        c.resourceStore = value;
        return true;
    }
    // Reached for a store value outside the enum; nothing has been written by then.
    return false;
}

void MoveLocation(int location, int x, int y) {
    if (!Editable(location)) return;
    City_s& c = CityAt(location);
    if (IsHexInTable(c.x, c.y)) {
        // The old hex is released before the new one is set. In the other order, a move onto the
        // same hex would end with that hex naming no location.
        Hex_s& old = HexAt(c.x, c.y);
        old.city = 0;
        // A built-up hex without its location is open ground; Heavy Urban
        // stays, as the map drew it.
        if (old.terrain == kTerrainCity || old.terrain == kTerrainUrban) old.terrain = kTerrainClear;
    }
    c.x = x;
    c.y = y;
    // The position above is already stored; off the map there is just no hex to name the location.
    if (IsHexInTable(x, y)) HexAt(x, y).city = location;
}

bool SetFactorySize(int location, int slot, int value) {
    if (!Editable(location) || !EditValueInRange(slot, 0, kFactorySlotCount - 1) ||
        !EditValueInRange(value, 0, 255))
        return false;
    CityAt(location).fNum[slot] = uint8_t(value);
    return true;
}

bool SetFactoryDamage(int location, int slot, int value) {
    if (!Editable(location) || !EditValueInRange(slot, 0, kFactorySlotCount - 1) ||
        !EditValueInRange(value, 0, kMaxFactoryDamage))
        return false;
    CityAt(location).damage[slot] = uint8_t(value);
    return true;
}

std::vector<int> ListLocationAttachedUnits(int location) {
    std::vector<int> out;
    if (!Editable(location)) return out;
    // A unit refers to its headquarters or to a location through one field, hhq; the offset marks
    // the number as a location, so the comparison can't match a plain unit number.
    const int ref = kUnitRefLocation + location;
    const int owner = CityAt(location).player;
    for (int i = 1; i < kMaxUnits; ++i) {
        const Unit_s& u = gUnits[i];
        // An x below 1 marks a unit that is off the map, and a type of 0 or less an unused record.
        // Units of another player are left out even when they are attached here.
        if (u.hhq == ref && u.x < 1 && u.type > 0 && u.player == owner) out.push_back(i);
    }
    return out;
}
