#include "state/records/table_access.h"

#include <cstddef>
#include <cstring>
#include <type_traits>

namespace {

template <class T, size_t N> bool InTable(const T (&)[N], int id) {
    return id >= 1 && size_t(id) < N;
}

template <class T, size_t N> T& BoundedAt(T (&table)[N], int id) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (InTable(table, id)) return table[id];
    static T dummy;
    std::memset(static_cast<void*>(&dummy), 0, sizeof dummy);
    return dummy;
}

} // namespace

bool IsUnitId(int id) {
    return InTable(gUnits, id);
}
bool IsCityId(int id) {
    return InTable(gCities.city, id);
}
bool IsLeaderId(int id) {
    return InTable(gLeaders, id);
}
bool IsAirGroupId(int id) {
    return InTable(gAirGroups, id);
}
bool IsPlaneId(int id) {
    return InTable(gPlanes, id);
}
bool IsPilotId(int id) {
    return InTable(gPilots, id);
}
bool IsGroundElemId(int id) {
    return InTable(gGroundElems, id);
}
bool IsObTypeId(int id) {
    return InTable(gObTypes, id);
}
bool IsDeviceId(int id) {
    return InTable(gDevices, id);
}
bool IsAircraftId(int id) {
    return InTable(gAircraft, id);
}
bool IsPoolNation(int nation) {
    return nation >= 0 && nation < kPoolNationCount;
}

bool IsNationOutOfWar(int nation) {
    return IsPoolNation(nation) && gGameState.nationStatus[nation] != 0;
}

Unit_s& UnitAt(int id) {
    return BoundedAt(gUnits, id);
}
City_s& CityAt(int id) {
    return BoundedAt(gCities.city, id);
}
Leader_s& LeaderAt(int id) {
    return BoundedAt(gLeaders, id);
}
AirGroup_s& AirGroupAt(int id) {
    return BoundedAt(gAirGroups, id);
}
Plane_s& PlaneAt(int id) {
    return BoundedAt(gPlanes, id);
}
Pilot_s& PilotAt(int id) {
    return BoundedAt(gPilots, id);
}
GroundElem_s& GroundElemAt(int id) {
    return BoundedAt(gGroundElems, id);
}
ObType_s& ObTypeAt(int id) {
    return BoundedAt(gObTypes, id);
}
Device_s& DeviceAt(int id) {
    return BoundedAt(gDevices, id);
}
Aircraft_s& AircraftAt(int id) {
    return BoundedAt(gAircraft, id);
}

namespace {
template <int Types> int32_t& PoolAt(int32_t (&pool)[kPoolNationCount][Types], int nation, int type) {
    if (IsPoolNation(nation) && type >= 0 && type < Types) return pool[nation][type];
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
    const int location = ref - kUnitRefLocation;
    return IsCityId(location) ? location : 0;
}

void ClearWhereSet(void* table, size_t size) {
    static const uint8_t kZeros[4096] = {};
    auto* p = static_cast<uint8_t*>(table);
    while (size > 0) {
        const size_t n = size < sizeof kZeros ? size : sizeof kZeros;
        if (std::memcmp(p, kZeros, n) != 0) std::memset(p, 0, n);
        p += n;
        size -= n;
    }
}
