#include "state/stacks/unit_hex_index.h"

#include "engine/hex_grid.h"
#include "state/records/game_tables.h"
#include "state/stacks/hex_chains.h"

void ClearAllHexChainHeads() {
    for (Hex_s& hex : gHexes)
        hex.firstUnit = 0;
}

uint32_t gHexIndexRebuiltAt = 0;

void RebuildUnitHexIndex() {
    ++gHexChainChanges;
    for (int x = 0; x < kWorkGridColumns; ++x)
        for (int y = 0; y < kWorkGridRows; ++y)
            gHexes[x * kMapDim + y].firstUnit = 0;
    // Recomputed from the table: a count left from a larger game would outlive it.
    gUnitCount = 0;

    // One pass over the table: a unit's link is cleared as it is reached (the
    // insertions read only the chain heads, never another unit's link).
    for (int id = 1; id < kMaxUnits; ++id) {
        Unit_s& unit = gUnits[id];
        unit.next = 0;
        unit.sym = 0;
        if (unit.delay > 0) {
            // Not yet arrived: not on the map.
            unit.x = 0;
            unit.y = 0;
            continue;
        }
        if (unit.type <= 0) continue;
        gUnitCount = id + 1;
        if (unit.x > 0 && unit.x < kWorkGridColumns && unit.y >= 0 && unit.y < kWorkGridRows) {
            Hex_s& hex = gHexes[unit.x * kMapDim + unit.y];
            unit.next = int16_t(hex.firstUnit);
            hex.firstUnit = id;
            // Mark the cell for the unit layer; a grid not yet made ignores it.
            EngGridSetCell(gMapGeometry, unit.x, unit.y, 3, 1);
        }
    }
    gHexIndexRebuiltAt = gHexChainChanges;
}
