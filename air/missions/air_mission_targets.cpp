/*
 * Marks where an air mission mode has something to hit. CountTargets adds one to the map cell of
 * each enemy unit or city that suits the mode, and CityHasActiveFactory decides which cities count
 * for city bombing. The cells saturate, so stacked targets raise the same cell without overflowing
 * it.
 */
#include "air/missions/air_mission_targets.h"

#include <algorithm>

#include "air/missions/air_mission_map.h"
#include "air/missions/mission_map_build.h"
#include "state/queries/calendar.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_lists.h"
#include "state/records/game_codes.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"

namespace mission_map {

// Step 2: the targets of the mode.
void CountTargets(int mode) {
    const int other = GetOtherSide(Side());
    if (mode == kMapModeAirfieldAttack || mode == kMapModeGroundAttack) {
        const int last = UnitTableEnd();
        for (int id = 1; id < last; ++id) {
            const Unit_s& u = gUnits[id];
            if (u.type <= 0 || u.player != other || u.x <= 0 || u.hidden != 0) continue;
            // Airfield attack keeps the air bases and ground attack keeps everything else, so a
            // unit counts in one of the two modes and not in both.
            if (IsAirBase(u) != (mode == kMapModeAirfieldAttack)) continue;
            if (OnGrid(u.x, u.y)) MapAddSaturated(gAirMissionMap[Cell(u.x, u.y)].targets, 1);
        }
    } else if (mode == kMapModeBombCity) {
        const int last = std::min(LocationCount(), 2000);
        for (int loc = 1; loc < last; ++loc) {
            const City_s& c = gCities.city[loc];
            if (c.player != other || !CityHasActiveFactory(loc)) continue;
            if (OnGrid(c.x, c.y)) MapAddSaturated(gAirMissionMap[Cell(c.x, c.y)].targets, 1);
        }
    }
}

} // namespace mission_map

bool CityHasActiveFactory(int location) {
    if (location <= 0 || !IsCityId(location)) return false;
    const City_s& c = CityAt(location);
    for (int i = 0; i < 20; ++i) {
        const int kind = c.factory[i];
        if (kind == 0 || c.fNum[i] == 0 || c.damage[i] >= 100) continue;
        int year = 0, month = 0;
        // A positive kind is a ground element and a negative one an aircraft, so -12 is looked up
        // as aircraft 12.
        if (kind > 0) {
            if (!IsGroundElemId(kind)) continue;
            year = GroundElemAt(kind).year;
            month = GroundElemAt(kind).month;
        } else {
            if (!IsAircraftId(-kind)) continue;
            year = AircraftAt(-kind).year;
            month = AircraftAt(-kind).month;
        }
        // One slot whose first month has begun settles the answer.
        if (!IsDateBefore(year, month, 1)) return true;
    }
    return false;
}
