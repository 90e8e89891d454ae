#include "tools/sample/sample_merge_pair.h"

#include <cstdlib>

#include "state/queries/unit_categories.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/unit_hex_index.h"
#include "tools/sample/sample_organisation.h"

namespace {

bool OnMapAxis(const Unit_s& u) {
    return u.type > 0 && u.x > 0 && u.delay <= 0 && u.player == kSideAxis;
}

// The German corps HQ nearest the middle row of the Axis forces (the first
// in id order among equals).
int MiddleGermanCorps() {
    long long rows = 0, placed = 0;
    for (int i = 1; i < kMaxUnits; ++i)
        if (OnMapAxis(gUnits[i])) {
            rows += gUnits[i].y;
            ++placed;
        }
    if (placed == 0) return 0;
    const int middle = int(rows / placed);
    int best = 0;
    for (int i = 1; i < kMaxUnits; ++i) {
        const Unit_s& u = gUnits[i];
        if (!OnMapAxis(u) || u.nat != kNationGermany || u.hq != kHqCorps || IsAirHq(i)) continue;
        if (best == 0 || std::abs(u.y - middle) < std::abs(gUnits[best].y - middle)) best = i;
    }
    return best;
}

} // namespace

void ShapeSampleMergePair(FixtureWorld_c& w, const SampleCatalog_s& catalog) {
    const int infantry = catalog.nation[kNationGermany].infantry;
    if (infantry <= 0) return;
    RebuildUnitHexIndex();
    const int corps = MiddleGermanCorps();
    if (corps == 0) return;
    int westX = 0;
    for (int i = 1; i < kMaxUnits; ++i)
        if (OnMapAxis(gUnits[i]) && (westX == 0 || gUnits[i].x < westX)) westX = gUnits[i].x;
    // East of the westernmost Axis unit: the map's next-unit key keeps
    // finding the division that stands alone there first.
    int x = 0, y = 0;
    if (!FreeHexNear(gUnits[corps].x, gUnits[corps].y, kSideAxis, x, y, westX)) return;
    for (const char* name : kSampleMergePairNames)
        w.AddUnit({.name = name,
                   .nat = kNationGermany,
                   .x = x,
                   .y = y,
                   .obType = infantry,
                   .hhq = corps,
                   .toePct = kSampleMergePairToePct});
    w.LinkUnitsIntoHexes();
}
