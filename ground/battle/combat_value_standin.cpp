// STAND-IN until the unit combat values are built: the least that lets the
// leading HQs be found and the participants be valued. The full rules
// replace this file.
#include <algorithm>
#include <cstdint>

#include "ground/battle/combat_value.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"

int32_t gUnitCvCache[8192][2];

int GetUnitCombatValue(int unit, bool, bool, bool) {
    if (!IsUnitId(unit)) return 0;
    int64_t v = 0;
    for (const Squad_s& s : gUnits[unit].sqd)
        if (s.u > 0) v += 10 * std::max(0, s.num - std::max<int>(0, s.dis));
    return int(std::min<int64_t>(v, INT32_MAX));
}
