/*
 * Adds up the combat values of one side's units in a hex, passing over those that fog of war hides
 * or that do not count as fighting strength.
 */
#include "ground/battle/hex_strength.h"

#include <algorithm>

#include "ground/battle/combat_value.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_basics.h"
#include "state/queries/unit_categories.h"
#include "state/queries/unit_lists.h"
#include "state/records/table_access.h"

int SumHexCombatStrength(int x, int y, int side, bool defending) {
    UnitList_s list{};
    const int n = ListSideUnitsInHex(x, y, side, &list);
    int sum = 0;
    bool counted = false;
    for (int i = 0; i < n; ++i) {
        const int id = list.ids[i];
        if (!IsUnitId(id)) continue;
        const Unit_s& u = UnitAt(id);
        if (IsHiddenByFogOfWar(id) && u.detect <= 4) continue;
        if (u.hq != 0 || IsSupportUnit(id) || u.routed != 0 || IsUnitWeak(id)) continue;
        // Each value is divided before it is added, so two units of 150 give 2, not 3.
        sum += GetUnitCombatValue(id, defending, true, true) / 100;
        counted = true;
    }
    return counted ? std::max(sum, 1) : sum;
}
