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

bool IsUnitId(int id);
bool IsCityId(int id);
bool IsLeaderId(int id);
bool IsAirGroupId(int id);
bool IsPlaneId(int id);
bool IsPilotId(int id);
bool IsGroundElemId(int id);
bool IsObTypeId(int id);
bool IsDeviceId(int id);
bool IsAircraftId(int id);
// A nation code with a row in the per-nation pools (0..29).
bool IsPoolNation(int nation);
// A nation that has surrendered or left the war; codes outside 0..29 never have.
bool IsNationOutOfWar(int nation);

Unit_s& UnitAt(int id);
City_s& CityAt(int id);
Leader_s& LeaderAt(int id);
AirGroup_s& AirGroupAt(int id);
Plane_s& PlaneAt(int id);
Pilot_s& PilotAt(int id);
GroundElem_s& GroundElemAt(int id);
ObType_s& ObTypeAt(int id);
Device_s& DeviceAt(int id);
Aircraft_s& AircraftAt(int id);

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
