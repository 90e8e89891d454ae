#pragma once
// Bounded access to the id-indexed tables. An id read from a record or a file
// is used only through these.
//
// A valid id is 1 .. table size - 1. Any other id (0 included, since record 0
// must stay zero) yields a reference to a per-type dummy record that is zeroed
// again on every such call: it reads as "none", and a write to it is dropped.
// Do not keep the reference to a dummy across another accessor call of the
// same record type; check the id with the Is...Id function when the
// difference matters.
#include <cstddef>
#include <cstdint>

#include "state/records/game_tables.h"

// Inline: the rules ask them in their innermost loops (every unit of a
// chain, every group of every pass), where a call cost more than the test.
namespace table_access_detail {
template <class T, size_t N> constexpr bool InTable(const T (&)[N], int id) {
    return id >= 1 && size_t(id) < N;
}
// The record that an id outside its table reads: zeroed on every call.
template <class T> T& ZeroedDummy();
template <class T, size_t N> T& BoundedAt(T (&table)[N], int id) {
    if (InTable(table, id)) return table[id];
    return ZeroedDummy<T>();
}
} // namespace table_access_detail

inline bool IsUnitId(int id) {
    return table_access_detail::InTable(gUnits, id);
}
inline bool IsCityId(int id) {
    return table_access_detail::InTable(gCities.city, id);
}
inline bool IsLeaderId(int id) {
    return table_access_detail::InTable(gLeaders, id);
}
inline bool IsAirGroupId(int id) {
    return table_access_detail::InTable(gAirGroups, id);
}
inline bool IsPlaneId(int id) {
    return table_access_detail::InTable(gPlanes, id);
}
inline bool IsPilotId(int id) {
    return table_access_detail::InTable(gPilots, id);
}
inline bool IsGroundElemId(int id) {
    return table_access_detail::InTable(gGroundElems, id);
}
inline bool IsObTypeId(int id) {
    return table_access_detail::InTable(gObTypes, id);
}
inline bool IsDeviceId(int id) {
    return table_access_detail::InTable(gDevices, id);
}
inline bool IsAircraftId(int id) {
    return table_access_detail::InTable(gAircraft, id);
}
// A nation code with a row in the per-nation pools (0..29).
bool IsPoolNation(int nation);
// A nation that has surrendered or left the war; codes outside 0..29 never have.
bool IsNationOutOfWar(int nation);

inline Unit_s& UnitAt(int id) {
    return table_access_detail::BoundedAt(gUnits, id);
}
inline City_s& CityAt(int id) {
    return table_access_detail::BoundedAt(gCities.city, id);
}
inline Leader_s& LeaderAt(int id) {
    return table_access_detail::BoundedAt(gLeaders, id);
}
inline AirGroup_s& AirGroupAt(int id) {
    return table_access_detail::BoundedAt(gAirGroups, id);
}
inline Plane_s& PlaneAt(int id) {
    return table_access_detail::BoundedAt(gPlanes, id);
}
inline Pilot_s& PilotAt(int id) {
    return table_access_detail::BoundedAt(gPilots, id);
}
inline GroundElem_s& GroundElemAt(int id) {
    return table_access_detail::BoundedAt(gGroundElems, id);
}
inline ObType_s& ObTypeAt(int id) {
    return table_access_detail::BoundedAt(gObTypes, id);
}
inline Device_s& DeviceAt(int id) {
    return table_access_detail::BoundedAt(gDevices, id);
}
inline Aircraft_s& AircraftAt(int id) {
    return table_access_detail::BoundedAt(gAircraft, id);
}

// An entry of a per-nation pool (gElemPool, gElemBuilt, gElemTransitPool or
// the aircraft pools). The whole array is addressable, type 0 included; an
// index outside it yields a dummy 0 whose writes are dropped.
int32_t& ElemPoolAt(int32_t (&pool)[kPoolNationCount][kMaxGroundElems], int nation, int elemType);
int32_t& AircraftPoolAt(int32_t (&pool)[kPoolNationCount][kMaxAircraft], int nation, int aircraftType);

// A unit reference of 8192 or more names location (value - 8192): the
// location number, or 0 when the reference names no valid location.
int UnitRefLocation(int ref);

// Clears size bytes at table a stretch at a time, writing only the stretches
// that hold something: most of a large table is unused, and reading its
// pages costs less than writing them (and leaves them as they were).
void ClearWhereSet(void* table, size_t size);
