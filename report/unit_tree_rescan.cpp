/*
 * Totals the men, guns, vehicles and planes of a unit and the units below it. Children are found
 * by scanning the whole unit table for each parent, depth first, with visited flags so that no
 * unit counts twice.
 */
#include "report/unit_tree_rescan.h"

#include "forces/element_class.h"
#include "forces/units/unit_counts.h"
#include "state/queries/unit_categories.h"
#include "state/records/game_codes.h"
#include "state/records/int_math.h"
#include "state/records/table_access.h"

// An index outside the table returns the totals as constructed. When given, marks must hold
// kMaxUnits entries; counted units are set to 1 and the others left alone.
TreeTotals_s GetUnitStrengthTotalsByRescan(int unit, std::vector<uint8_t>* marks) {
    TreeTotals_s t;
    if (unit < 0 || unit >= kMaxUnits) return t;
    std::vector<uint8_t> visited(kMaxUnits, 0);
    const auto count = [&](int id) {
        const Unit_s& u = gUnits[id];
        for (const Squad_s& q : u.sqd) {
            if (q.u <= 0) continue;
            const int n = q.num + q.dam, men = GroundElemAt(q.u).men;
            if (n <= 0 || men <= 0) continue;
            // Damaged elements count too: 8 plus 2 damaged at 12 men add 120. The product is
            // widened before the clamped add.
            AddClampedI32(t.men, int64_t(n) * men);
            const int cls = GetElementClass(q.u);
            if (cls == 2 || cls == 8) AddClampedI32(t.guns, n);
            if (cls == 9 || cls == 3 || cls == 7) AddClampedI32(t.afvs, n);
        }
        if (u.hq == kHqAirBase) {
            t.planesA += CountUnitAirGroupPlanes(id, 0);
            t.planesB += CountUnitAirGroupPlanes(id, 1);
            t.planesC += CountUnitAirGroupPlanes(id, 4) + CountUnitAirGroupPlanes(id, 3) +
                         CountUnitAirGroupPlanes(id, 2);
        }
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
            // A unit without a map position counts only as a support unit whose superior has one.
            if (!(c.x > 0 || (IsSupportUnit(i) && UnitAt(c.hhq).x > 0))) continue;
            count(i);
            // A child without stack weight is counted, but its own subordinates are not searched.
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
