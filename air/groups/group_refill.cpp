/*
 * Decides whether a group is where it can be served, and gives it new planes:
 * AddReadyPlaneFromPool lets TakeNewGroupPlane set up the record, then settles the group's counts,
 * the pool and the pilot.
 */
#include "air/groups/group_refill.h"

#include <cstdint>

#include "air/groups/group_rosters.h"
#include "air/groups/pilots.h"
#include "air/groups/plane_records.h"
#include "state/queries/hex_queries.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"

bool IsGroupAtMapAirBase(int group) {
    if (!IsAirGroupId(group) || group <= 0) return false;
    const int base = gAirGroups[group].base;
    return base > 0 && IsUnitId(base) && gUnits[base].hq == kHqAirBase && IsUnitOnMap(base);
}

bool IsGroupAtBaseOrReserve(int group, int minDelay, int maxDelay) {
    if (!IsAirGroupId(group) || group <= 0) return false;
    const AirGroup_s& g = gAirGroups[group];
    // The delay limits count only without a base; a group with one needs a delay below 1.
    if (g.base > 0) return g.delay < 1 && IsGroupAtMapAirBase(group);
    return g.delay >= minDelay && g.delay <= maxDelay;
}

int TakeNewGroupPlane(int aircraftType, int group) {
    if (!IsAirGroupId(group) || group <= 0 || !IsAircraftId(aircraftType) || aircraftType <= 0) return -1;
    // An unassigned plane of the type is used before a new record is taken; the fields are set
    // below either way.
    int plane = FindUnassignedPlane(aircraftType);
    if (plane < 0) plane = AddPlaneToGroup(aircraftType, kPlaneStateReady, group);
    if (plane < 0) return -1;
    Plane_s& p = gPlanes[plane];
    p.acType = int16_t(aircraftType);
    p.pilot = kPlaneNoPilot;
    p.group = int16_t(group);
    p.state = kPlaneStateReady;
    p.flight = 0;
    NoteRosterPlane(group, plane);
    return plane;
}

int AddReadyPlaneFromPool(int aircraftType, int group) {
    const int plane = TakeNewGroupPlane(aircraftType, group);
    if (plane < 0) return -1;
    AirGroup_s& g = gAirGroups[group];
    if (g.total < UINT8_MAX) ++g.total;
    if (g.ready < UINT8_MAX) ++g.ready;
    int32_t& pool = AircraftPoolAt(gAircraftPool, g.nat, aircraftType);
    // Lowered only once a record is secured. Stock is not tested here, so the caller has to check
    // the pool first.
    if (pool > INT32_MIN) --pool;
    AssignBestPilotToPlane(group, plane);
    return plane;
}
