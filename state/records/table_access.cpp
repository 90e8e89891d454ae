/*
 * Answers lookups whose index falls outside its table, and holds the checks that keep nation
 * codes, pool indexes and location references in range. An index that fails its test gets a shared
 * static dummy, zeroed again for each caller, or a plain false or 0, so callers need no error
 * path.
 */
#include "state/records/table_access.h"

#include <cstddef>
#include <cstring>
#include <type_traits>

namespace table_access_detail {

// One per record type, out of line: the inline accessors reach it only for
// an id outside the table.
template <class T> T& ZeroedDummy() {
    // The memset below is defined only for such types; a record given a std::string member stops
    // the build here.
    static_assert(std::is_trivially_copyable_v<T>);
    static T dummy;
    std::memset(static_cast<void*>(&dummy), 0, sizeof dummy);
    return dummy;
}
// The template body is visible only here, so a record type with a new accessor needs its own line
// or the program does not link.
template Unit_s& ZeroedDummy<Unit_s>();
template City_s& ZeroedDummy<City_s>();
template Leader_s& ZeroedDummy<Leader_s>();
template AirGroup_s& ZeroedDummy<AirGroup_s>();
template Plane_s& ZeroedDummy<Plane_s>();
template Pilot_s& ZeroedDummy<Pilot_s>();
template GroundElem_s& ZeroedDummy<GroundElem_s>();
template ObType_s& ZeroedDummy<ObType_s>();
template Device_s& ZeroedDummy<Device_s>();
template Aircraft_s& ZeroedDummy<Aircraft_s>();

} // namespace table_access_detail

bool IsPoolNation(int nation) {
    return nation >= 0 && nation < kPoolNationCount;
}

bool IsNationOutOfWar(int nation) {
    // The range test comes first because it guards the index.
    return IsPoolNation(nation) && gGameState.nationStatus[nation] != 0;
}

namespace {
template <int Types> int32_t& PoolAt(int32_t (&pool)[kPoolNationCount][Types], int nation, int type) {
    if (IsPoolNation(nation) && type >= 0 && type < Types) return pool[nation][type];
    // Zeroing on each call drops what an earlier caller wrote.
    static int32_t dummy;
    dummy = 0;
    return dummy;
}
} // namespace

int32_t& ElemPoolAt(int32_t (&pool)[kPoolNationCount][kMaxGroundElems], int nation, int elemType) {
    return PoolAt(pool, nation, elemType);
}
int32_t& AircraftPoolAt(int32_t (&pool)[kPoolNationCount][kMaxAircraft], int nation, int aircraftType) {
    return PoolAt(pool, nation, aircraftType);
}

int UnitRefLocation(int ref) {
    if (ref < kUnitRefLocation) return 0;
    // 8195 gives 3; 8192 gives 0, which is no city id.
    const int location = ref - kUnitRefLocation;
    return IsCityId(location) ? location : 0;
}

void ClearWhereSet(void* table, size_t size) {
    static const uint8_t kZeros[4096] = {};
    auto* p = static_cast<uint8_t*>(table);
    while (size > 0) {
        // 10,000 bytes go as 4096, 4096 and 1808.
        const size_t n = size < sizeof kZeros ? size : sizeof kZeros;
        if (std::memcmp(p, kZeros, n) != 0) std::memset(p, 0, n);
        p += n;
        size -= n;
    }
}
