#include "report/units/unit_tree_rescan.h"

#include "state/queries/unit_categories.h"
#include "state/records/game_codes.h"
#include "state/records/table_access.h"

TreeTotals_s GetUnitStrengthTotalsByRescan(int unit, std::vector<uint8_t>* marks) {
    TreeTotals_s t;
    if (unit < 0 || unit >= kMaxUnits) return t;
    std::vector<uint8_t> visited(kMaxUnits, 0);
    const auto count = [&](int id) {
        AddUnitStrength(id, t);
        visited[size_t(id)] = 1;
        if (marks != nullptr) (*marks)[size_t(id)] = 1;
    };
    count(unit);
    int parent = unit;
    // Each unit becomes the parent at most once, and the walk back up ends at
    // the unit; the bound keeps a damaged chain from looping.
    for (int steps = 0; steps < 4 * kMaxUnits; ++steps) {
        bool descended = false;
        for (int i = 0; i < kMaxUnits; ++i) {
            const Unit_s& c = gUnits[i];
            if (c.hhq != parent || c.hq >= 1 || c.type == 0 || visited[size_t(i)] != 0) continue;
            if (!(c.x > 0 || (IsSupportUnit(i) && UnitAt(c.hhq).x > 0))) continue;
            count(i);
            if (GetUnitStackWeight(i, true, true) > 0) {
                parent = i;
                descended = true;
                break;
            }
        }
        if (descended) continue;
        if (parent == unit) break;
        parent = UnitAt(parent).hhq;
    }
    return t;
}
