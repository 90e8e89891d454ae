#include "tools/sample/sample_rail_repair.h"

#include <vector>

#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "state/records/unit_hex_index.h"
#include "tools/fixture_builder.h"
#include "turn/rail/rail_repair.h"

namespace {

constexpr int kDamagedFrom = 2;   // rail damage (percent) that needs repair
constexpr int kValueWanted = 500; // repair value per 1000 of rail-grid reach
constexpr int kMaxHelpers = 4;
constexpr int kGridColumns = 184, kGridRows = 140;

bool OwnRail(int x, int y, int side) {
    const Hex_s& h = HexAt(x, y);
    return (side == kSideAxis ? h.railAxis : h.railSoviet) != 0 && HexControlAt(x, y).owner == side;
}

// A damaged hex of the side's rail whose neighbour toward the side's rear
// (west for the Axis, east for the Soviets) carries whole rail of the side.
bool FindDamagedRailByRailhead(int side, int* outX, int* outY) {
    // The whole work grid: the play area is set only when the scenario is
    // finished, after this step.
    const int step = side == kSideAxis ? 1 : -1;
    const int first = side == kSideAxis ? 1 : kGridColumns - 1;
    for (int x = first; x >= 1 && x < kGridColumns; x += step)
        for (int y = 1; y < kGridRows; ++y) {
            if (!OwnRail(x, y, side) || HexAt(x, y).railDamage < kDamagedFrom) continue;
            for (int d = 0; d < 6; ++d) {
                int nx = 0, ny = 0;
                if (!GetHexNeighbour(x, y, d, &nx, &ny)) continue;
                if ((nx - x) * step >= 0) continue; // only toward the rear
                if (!OwnRail(nx, ny, side) || HexAt(nx, ny).railDamage >= kDamagedFrom) continue;
                *outX = x;
                *outY = y;
                return true;
            }
        }
    return false;
}

void PlaceConstructionHq(int side) {
    int hq = 0;
    for (int id = 1; id < gUnitCount && id < kMaxUnits && hq == 0; ++id)
        if (gUnits[id].type > 0 && gUnits[id].player == side && gUnits[id].hq == kHqConstruction &&
            gUnits[id].x > 0 && gUnits[id].delay <= 0)
            hq = id;
    int x = 0, y = 0;
    if (hq == 0 || !FindDamagedRailByRailhead(side, &x, &y)) return;
    gUnits[hq].x = x;
    gUnits[hq].y = y;
    NoteUnitPositionChange();
    // Construction units of the side waiting off the map join it until its
    // work reaches a repair step.
    int helpers = 0;
    for (int id = 1; id < gUnitCount && id < kMaxUnits && helpers < kMaxHelpers; ++id) {
        if (GetHqRailRepairValue(hq) >= kValueWanted) break;
        Unit_s& u = gUnits[id];
        if (u.type <= 0 || u.player != side || u.x > 0 || u.hq > 0 || u.delay > 0 || u.hhq == hq) continue;
        if (!IsObTypeId(u.type) || gObTypes[u.type].type != kObTypeConstruction) continue;
        u.hhq = int16_t(hq);
        ++helpers;
    }
}

} // namespace

void ShapeSampleRailRepair(FixtureWorld_c&) {
    PlaceConstructionHq(kSideAxis);
    PlaceConstructionHq(kSideSoviet);
}
