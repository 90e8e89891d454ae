#include "air/combat/strike_state.h"

#include <cstring>

#include "air/groups/plane_records.h"
#include "state/files/random_streams.h"
#include "state/queries/hex_access.h"
#include "state/records/table_access.h"

int32_t gAirMissionKind = kAirMissionKindGeneral;
int32_t gFlakPasses = 0;
int32_t gFactorySlotHits[kFactorySlots] = {};
uint8_t gFlakFired[kMaxUnits] = {};
int32_t gChosenFactorySlot = kNoFactorySlot;
int32_t gStrikeGroup = 0;
bool gPlainFlightScans = false;

void ClearStrikeState() {
    gFlakPasses = 0;
    memset(gFactorySlotHits, 0, sizeof gFactorySlotHits);
    memset(gFlakFired, 0, sizeof gFlakFired);
    gStrikeGroup = 0;
}

int ListFlightPlanes(int flight, int16_t* out) {
    if (flight < 1 || flight >= kMaxMissionFlights) return 0;
    int n = 0;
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

bool GetTargetHex(int target, int* x, int* y) {
    *x = GetUnitHexX(target);
    *y = GetUnitHexY(target);
    return *x > 0 && *y > 0;
}
