/*
 * Scans the unit table for the closest unit that passes the filters; the start value survives when
 * none does, so callers can compare the result without a separate test.
 */
#include "turn/surrender/friendly_distance.h"

#include <algorithm>

#include "state/queries/hex_queries.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"

int GetNearestFriendlyUnitDistance(int unit) {
    if (!IsUnitId(unit)) return kNoFriendlyDistance;
    const int side = gUnits[unit].player;
    const int last = UnitTableEnd();
    int best = kNoFriendlyDistance;
    for (int j = 1; j < last; ++j) {
        if (j == unit) continue;
        const Unit_s& o = gUnits[j];
        if (o.player != side || o.x <= 0 || o.delay >= 1 || o.inSupply == 0) continue;
        if (IsPartisanUnit(j)) continue;
        const int obType = GetUnitObType(j);
        // A unit with only these formations beside it still counts as alone.
        if (obType == kObTypeConstruction || obType == kObTypeEngineer) continue;
        best = std::min(best, UnitDistance(unit, j));
    }
    return best;
}
