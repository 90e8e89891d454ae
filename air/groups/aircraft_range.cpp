/*
 * Adds drop-tank minutes to an aircraft type's endurance, turns the sum into distance at cruising
 * speed and stores it in the type's record.
 */
#include "air/groups/aircraft_range.h"

#include <algorithm>
#include <cstdint>

#include "state/records/game_codes.h"
#include "state/records/table_access.h"

void RecomputeAircraftRange(int aircraftType) {
    if (!IsAircraftId(aircraftType)) return;
    Aircraft_s& a = gAircraft[aircraftType];
    int64_t minutes = a.endurance;
    for (int slot = 0; slot < kEquipWeaponSlots; ++slot) {
        if (a.wpnNum[slot] <= 0 || !IsDeviceId(a.wpn[slot])) continue;
        const Device_s& d = gDevices[a.wpn[slot]];
        if (d.type == kDeviceKindDropTank) minutes += int64_t(d.effect) * a.wpnNum[slot];
    }
    const int64_t range = int64_t(a.cruSpeed) * minutes / 60;
    // Speed 300 for 90 minutes gives 450; the clamp fits the 16-bit field.
    a.range = int16_t(std::clamp<int64_t>(range, INT16_MIN, INT16_MAX));
}
