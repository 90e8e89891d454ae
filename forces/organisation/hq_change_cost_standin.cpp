// STAND-IN until the HQ change rules land in forces/command: the cost of
// attaching a unit to another HQ, free from under a high command, else one
// point for every 10,000 men of the unit (at least 1). Deleted with the real
// one.
#include <algorithm>

#include "forces/organisation/unit_merges.h"
#include "state/queries/unit_categories.h"
#include "state/queries/unit_names.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"

int GetHqChangeAdminCost(int unit, int newHq) {
    (void)newHq;
    if (!IsUnitId(unit)) return 999999;
    const int current = SuperiorHqUnit(unit);
    if (current > 0 && (gUnits[current].hq == 1 || UnitNameContains(current, "O.K.H.") ||
                        UnitNameContains(current, "STAVKA")))
        return 0;
    return std::max(1, gUnits[unit].men / 10000);
}
