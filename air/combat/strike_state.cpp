/*
 * Holds the globals that one strike works on and answers which planes are flying in a flight.
 * IndexFlightPlanes groups the flying planes by flight in two passes over the plane table,
 * counting first and placing ids second. ListFlightPlanes reads that index while it is active and
 * scans the table otherwise. ClearStrikeState also switches the index off, so the index has to be
 * built after the clear.
 */
#include "air/combat/strike_state.h"

#include <algorithm>
#include <cstring>

#include "air/groups/plane_records.h"
#include "state/records/random_streams.h"
#include "state/queries/hex_access.h"
#include "state/records/table_access.h"

int32_t gAirMissionKind = kAirMissionKindGeneral;
int32_t gFlakPasses = 0;
int32_t gFactorySlotHits[kFactorySlots] = {};
uint8_t gFlakFired[kMaxUnits] = {};
int32_t gChosenFactorySlot = kNoFactorySlot;
int32_t gStrikeGroup = 0;
bool gPlainFlightScans = false;

namespace {

// Planes by flight: gIndexStart[f] .. gIndexStart[f + 1] in gIndexPlanes,
// ascending plane ids within each flight, as a scan finds them.
bool gIndexActive = false;
int32_t gIndexStart[kMaxMissionFlights + 1] = {};
int16_t gIndexPlanes[kMaxPlanes] = {};

bool IsFlyingIn(const Plane_s& p, int flight) {
    return p.flight == flight && p.acType > 0 && p.state == kPlaneStateFlying;
}

} // namespace

// The mission kind and the chosen factory slot keep their values through a clear.
void ClearStrikeState() {
    gIndexActive = false;
    gFlakPasses = 0;
    memset(gFactorySlotHits, 0, sizeof gFactorySlotHits);
    memset(gFlakFired, 0, sizeof gFlakFired);
    gStrikeGroup = 0;
}

void IndexFlightPlanes() {
    const int end = gPlaneHighWater < kMaxPlanes ? std::max<int>(gPlaneHighWater, 0) : kMaxPlanes;
    int32_t count[kMaxMissionFlights] = {};
    for (int i = 1; i < end; ++i) {
        const Plane_s& p = gPlanes[i];
        if (p.flight > 0 && p.flight < kMaxMissionFlights && IsFlyingIn(p, p.flight)) ++count[p.flight];
    }
    gIndexStart[0] = 0;
    // Running sums turn counts into start positions: 3 planes in flight 1 and 2 in flight 2 give
    // starts 0, 0, 3, 5.
    for (int f = 0; f < kMaxMissionFlights; ++f)
        gIndexStart[f + 1] = gIndexStart[f] + count[f];
    // A separate write position per flight, so that filling the lists leaves gIndexStart intact
    // for the readers.
    int32_t next[kMaxMissionFlights];
    std::memcpy(next, gIndexStart, sizeof next);
    for (int i = 1; i < end; ++i) {
        const Plane_s& p = gPlanes[i];
        if (p.flight > 0 && p.flight < kMaxMissionFlights && IsFlyingIn(p, p.flight))
            gIndexPlanes[next[p.flight]++] = int16_t(i);
    }
    gIndexActive = true;
}

void DropFlightPlaneIndex() {
    gIndexActive = false;
}

int ListFlightPlanes(int flight, int16_t* out) {
    if (flight < 1 || flight >= kMaxMissionFlights) return 0;
    int n = 0;
    if (gIndexActive && !gPlainFlightScans) {
        for (int k = gIndexStart[flight]; k < gIndexStart[flight + 1] && n < kMaxFlightPlanes; ++k)
            if (IsFlyingIn(gPlanes[gIndexPlanes[k]], flight)) out[n++] = gIndexPlanes[k];
        return n;
    }
    const int end = gPlaneHighWater < kMaxPlanes ? gPlaneHighWater : kMaxPlanes;
    for (int i = 1; i < end && n < kMaxFlightPlanes; ++i) {
        const Plane_s& p = gPlanes[i];
        if (p.flight == flight && p.acType > 0 && p.state == kPlaneStateFlying) out[n++] = int16_t(i);
    }
    return n;
}

int GetTargetRandom(int target, int n) {
    return GetUnitRandom(target >= kUnitRefLocation ? UnitRefLocation(target) : target, n);
}

// Both coordinates are written even when the answer is false.
bool GetTargetHex(int target, int* x, int* y) {
    *x = GetUnitHexX(target);
    *y = GetUnitHexY(target);
    return *x > 0 && *y > 0;
}
