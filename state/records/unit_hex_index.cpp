#include "state/records/unit_hex_index.h"

#include "engine/core/hex_grid.h"
#include "state/records/game_tables.h"

uint32_t gHexChainChanges = 0;
uint64_t gUnitPositionChanges = 0;

namespace {

// What the last whole rebuild (or a step counted as one) left: the chain
// changes and unit position changes up to it, and the unit count.
uint32_t gRebuiltAtChains = 0;
uint64_t gRebuiltAtPositions = 0;
int32_t gRebuiltUnitCount = 0;
bool gPlainIndex = false;
int64_t gIndexMovesInPlace = 0;

int64_t gIndexRebuilds = 0;

void NoteRebuilt() {
    ++gIndexRebuilds;
    gRebuiltAtChains = gHexChainChanges;
    gRebuiltAtPositions = gUnitPositionChanges;
    gRebuiltUnitCount = gUnitCount;
}

bool OnIndexGrid(int x, int y) {
    return x > 0 && x < kWorkGridColumns && y >= 0 && y < kWorkGridRows;
}

} // namespace

void ClearAllHexChainHeads() {
    // Written only where a head is set: the pages of hexes without units
    // stay untouched (most of the 300 x 300 table).
    for (Hex_s& hex : gHexes)
        if (hex.firstUnit != 0) hex.firstUnit = 0;
    NoteUnitPositionChange();
}

void RebuildUnitHexIndex() {
    ++gHexChainChanges;
    // Heads and links are written only where set: the records of empty
    // hexes and unused units stay untouched.
    for (int x = 0; x < kWorkGridColumns; ++x)
        for (int y = 0; y < kWorkGridRows; ++y)
            if (gHexes[x * kMapDim + y].firstUnit != 0) gHexes[x * kMapDim + y].firstUnit = 0;
    // Recomputed from the table: a count left from a larger game would outlive it.
    gUnitCount = 0;

    // One pass over the table: a unit's link is cleared as it is reached (the
    // insertions read only the chain heads, never another unit's link).
    for (int id = 1; id < kMaxUnits; ++id) {
        Unit_s& unit = gUnits[id];
        if (unit.next != 0) unit.next = 0;
        if (unit.sym != 0) unit.sym = 0;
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
    NoteRebuilt();
}

bool IndexStandsAsRebuilt() {
    return !gPlainIndex && gRebuiltAtChains == gHexChainChanges &&
           gRebuiltAtPositions == gUnitPositionChanges && gRebuiltUnitCount == gUnitCount;
}

void SetPlainUnitHexIndex(bool plain) {
    gPlainIndex = plain;
}

void CountStandingIndexAsRebuilt() {
    ++gHexChainChanges;
    NoteRebuilt();
}

int64_t IndexMovesInPlace() {
    return gIndexMovesInPlace;
}

void MoveUnitInStandingIndex(int unit, int fromX, int fromY) {
    // A head outside the table is no chain a rebuild left: rebuilt whole.
    auto badHead = [](int x, int y) {
        return OnIndexGrid(x, y) &&
               (gHexes[x * kMapDim + y].firstUnit < 0 || gHexes[x * kMapDim + y].firstUnit >= kMaxUnits);
    };
    if (unit < 1 || unit >= kMaxUnits || gUnits[unit].delay > 0 || gUnits[unit].type <= 0 ||
        unit >= gUnitCount || badHead(fromX, fromY) || badHead(gUnits[unit].x, gUnits[unit].y)) {
        RebuildUnitHexIndex();
        return;
    }
    ++gHexChainChanges;
    Unit_s& u = gUnits[unit];
    // Out of the old chain: the others keep their order.
    if (OnIndexGrid(fromX, fromY)) {
        Hex_s& from = gHexes[fromX * kMapDim + fromY];
        if (from.firstUnit == unit) {
            from.firstUnit = u.next;
        } else {
            int at = from.firstUnit;
            for (int k = 0; k < kMaxUnits && at > 0 && at < kMaxUnits; ++k, at = gUnits[at].next)
                if (gUnits[at].next == unit) {
                    gUnits[at].next = u.next;
                    break;
                }
        }
    }
    u.next = 0;
    u.sym = 0;
    if (OnIndexGrid(u.x, u.y)) {
        Hex_s& hex = gHexes[u.x * kMapDim + u.y];
        if (hex.firstUnit < unit) {
            u.next = int16_t(hex.firstUnit);
            hex.firstUnit = unit;
        } else {
            // The last unit of the chain above this one.
            int at = hex.firstUnit;
            for (int k = 0; k < kMaxUnits && gUnits[at].next > unit && gUnits[at].next < kMaxUnits; ++k)
                at = gUnits[at].next;
            u.next = gUnits[at].next;
            gUnits[at].next = int16_t(unit);
        }
        EngGridSetCell(gMapGeometry, u.x, u.y, 3, 1);
    }
    ++gIndexMovesInPlace;
    NoteRebuilt();
}

int64_t UnitHexIndexRebuilds() {
    return gIndexRebuilds;
}
