#pragma once
// The men of a unit's ready and damaged elements, for the tests that check
// that moving elements neither makes nor loses men.
#include <cstdint>

#include "state/records/game_tables.h"
#include "state/records/table_access.h"

inline int64_t MenInUnitSlots(int unit) {
    int64_t men = 0;
    for (const Squad_s& s : UnitAt(unit).sqd)
        if (s.u > 0) men += int64_t(s.num + s.dam) * GroundElemAt(s.u).men;
    return men;
}
