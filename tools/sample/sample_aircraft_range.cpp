/*
 * Sets each named, cruising type's endurance to the whole minutes that best reproduce its designed
 * range, less its drop tanks' minutes, then has its range recomputed.
 */
#include "tools/sample/sample_aircraft_range.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "air/groups/aircraft_range.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"

namespace {

int DropTankMinutes(const Aircraft_s& a) {
    int64_t minutes = 0;
    for (int slot = 0; slot < kEquipWeaponSlots; ++slot)
        if (a.wpnNum[slot] > 0 && IsDeviceId(a.wpn[slot]) &&
            gDevices[a.wpn[slot]].type == kDeviceKindDropTank)
            minutes += int64_t(gDevices[a.wpn[slot]].effect) * a.wpnNum[slot];
    // Summed in 64 bits and capped; one tank of effect 30 adds 30 minutes.
    return int(std::min<int64_t>(minutes, INT16_MAX));
}

} // namespace

void ShapeSampleAircraftRanges() {
    for (int id = 1; id < kMaxAircraft; ++id) {
        Aircraft_s& a = gAircraft[id];
        if (a.name[0] == 0 || a.cruSpeed <= 0) continue;
        const int designed = a.range;
        const int tanks = DropTankMinutes(a);
        // The whole minutes nearest the designed range, the tanks' included.
        const int64_t below = int64_t(designed) * 60 / a.cruSpeed;
        // Range 400 at cruise 350 gives 68 minutes (396) or 69 (402), so 69 wins; a tie keeps the
        // lower.
        int64_t best = below;
        if (std::llabs((below + 1) * a.cruSpeed / 60 - designed) <
            std::llabs(below * a.cruSpeed / 60 - designed))
            best = below + 1;
        // Tanks outlasting the flight still leave 1 minute.
        a.endurance = int16_t(std::clamp<int64_t>(best - tanks, 1, INT16_MAX));
        RecomputeAircraftRange(id);
    }
}
