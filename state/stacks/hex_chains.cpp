/*
 * Keeps the per-hex unit chains in step with single changes, builds the map grid at set-up, finds
 * and frees location slots and edits the link bits on hexsides. A chain starts at firstUnit of the
 * hex record and runs through each unit's next until 0. Both chain functions find the hex from the
 * unit's stored x and y, so a move must unlink, change the coordinates and then link. Linking a
 * unit and drawing lines also mark the touched cells in gMapGeometry, while unlinking and clearing
 * links do not.
 */
#include "state/stacks/hex_chains.h"

#include <cstdint>

#include <cstring>

#include "engine/core/hex_grid.h"
#include "state/records/game_tables.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/hooks/start_hooks.h"
#include "state/records/table_access.h"
#include "state/records/unit_hex_index.h"
#include "state/queries/unit_lists.h"

int32_t gMapDisplayWord = 0;
int32_t gMapCellPixels = 80;

namespace {

constexpr int kHexsideLinkBytes = 6;
constexpr int kRailDamageByte = 5;
constexpr int kMinorRiverByte = 2;

bool ChainOnWorkGrid(int x, int y) {
    return x >= 0 && x < kWorkGridColumns && y >= 0 && y < kWorkGridRows;
}

// The link bytes lie side by side in the hex record from railAxis on, so type is a plain offset
// and the field order of Hex_s must stay as it is. Null means a hex off the work grid or a type
// outside 0..5.
uint8_t* LinkByte(int x, int y, int type) {
    if (!ChainOnWorkGrid(x, y) || type < 0 || type >= kHexsideLinkBytes) return nullptr;
    Hex_s& hex = gHexes[x * kMapDim + y];
    return &hex.railAxis + type;
}

// The rules' view of the grid for directions, independent of the display grid.
const MapGeometry_s& ChainRulesGrid() {
    static const MapGeometry_s grid = [] {
        MapGeometry_s g{};
        g.kind = kEngGridHexRows;
        g.width = kWorkGridColumns;
        g.height = kWorkGridRows;
        return g;
    }();
    return grid;
}

void MarkCell(int x, int y) {
    EngGridSetCell(gMapGeometry, x, y, 3, 1);
}

} // namespace

// The unit must not be in the chain yet: linking the current head again would point its next at
// itself, and a walk along the chain would not end.
void LinkUnitIntoHex(int unit) {
    if (!IsUnitId(unit)) return;
    Unit_s& u = gUnits[unit];
    if (!ChainOnWorkGrid(u.x, u.y)) return;
    Hex_s& hex = gHexes[u.x * kMapDim + u.y];
    ++gHexChainChanges;
    u.next = int16_t(hex.firstUnit);
    hex.firstUnit = unit;
    MarkCell(u.x, u.y);
}

// Lists the units by their coordinates and links them anew, so the result does not depend on the
// old next values. Call it while the unit still has the coordinates of the hex it leaves. Taking 7
// out of 3, 7, 9 gives firstUnit 3, then 3 to 9, and 9 ends with 0.
void UnlinkUnitFromHex(int unit) {
    if (!IsUnitId(unit)) return;
    const int x = gUnits[unit].x;
    const int y = gUnits[unit].y;
    // The rules' grid bounds the chain tables even before the engine grid exists.
    if (!ChainOnWorkGrid(x, y)) return;
    if (gMapGeometry.width > 0 && !EngGridInBounds(gMapGeometry, x, y)) return;
    UnitList_s list{};
    ListUnitsAtHexByScan(x, y, UnitListFilter::kAll, &list);
    // The scan may list a unit the chain did not hold.
    ++gHexChainChanges;
    Hex_s& hex = gHexes[x * kMapDim + y];
    hex.firstUnit = 0;
    gUnits[unit].next = 0;
    int previous = 0;
    for (int i = 0; i < list.count && i < kUnitListMax; ++i) {
        const int id = list.ids[i];
        if (!IsUnitId(id)) continue;
        gUnits[id].next = 0;
        if (id == unit) continue;
        if (previous == 0)
            hex.firstUnit = id;
        else
            gUnits[previous].next = int16_t(id);
        previous = id;
    }
}

bool InitHexMap() {
    EngGridFree(gMapGeometry, true, false);
    if (!EngGridCreate(gMapGeometry, nullptr, kWorkGridColumns, kWorkGridRows, 80, 80, kEngGridHexRows)) {
        StartFatalError(kMapInitError);
        return false;
    }
    // Block 4 is laid out as the engine's record: the zoom at 48 and the view
    // origin in the view fields at 40 and 44.
    const MapGeometry_s saved = MapGeometryFromImage(gSavedMapGeometry);
    // A saved zoom of 0 is taken as no saved view: the new grid keeps its own origin and
    // gMapDisplayWord is left alone.
    if (saved.zoom != 0) {
        MapGeometryApplySaved(gMapGeometry, gSavedMapGeometry);
        EngGridSetOrigin(gMapGeometry, saved.viewX, saved.viewY);
        gMapDisplayWord = 0;
    }
    StartInstallMapCallbacks();
    gMapCellPixels = 80;
    for (int x = 0; x < kWorkGridColumns; ++x) {
        for (int y = 0; y < kWorkGridRows; ++y) {
            const Hex_s& hex = gHexes[x * kMapDim + y];
            EngGridSetCell(gMapGeometry, x, y, 0, hex.mapArt);
            int32_t words[6];
            // The first 24 bytes of the hex record are read as six signed words, and one above 0
            // is enough to mark the cell.
            std::memcpy(words, &hex, sizeof words);
            for (int32_t w : words) {
                if (w > 0) {
                    MarkCell(x, y);
                    break;
                }
            }
        }
    }
    return true;
}

// Reserves nothing: a slot counts as free until its x is set, so a second call before that gives
// the same number. With a count of 10 and slots 1 to 9 in use it answers 10.
int AllocLocationSlot() {
    const int count = LocationCount();
    for (int slot = 1; slot < count; ++slot)
        if (gCities.city[slot].x == 0) return slot;
    if (count >= 1 && count <= kMaxCities - 1) return count;
    if (count < 1) return 1; // an empty table starts at slot 1 (slot 0 stays empty)
    return 0;
}

void FreeLocationSlot(int slot) {
    if (slot < 1 || slot >= kMaxCities) return;
    gCities.city[slot].x = 0;
    gCities.city[slot].y = 0;
    // The count drops by one at most. Free slots further down stay below it, where
    // AllocLocationSlot finds them by their x of 0.
    if (slot + 1 == gCities.count) --gCities.count;
}

// Asks at each hex for the direction to the end and sets the shared side in both records: bit d
// here, the opposite bit in the neighbour. Equal ends set nothing.
void SetHexsideLinksAlongLine(int type, int ax, int ay, int bx, int by) {
    if (!ChainOnWorkGrid(ax, ay) || !ChainOnWorkGrid(bx, by)) return;
    int x = ax, y = ay;
    // A straight line never needs more steps than the grid is wide and high.
    for (int steps = 0; (x != bx || y != by) && steps < kWorkGridColumns + kWorkGridRows; ++steps) {
        const int d = EngGridDirections(ChainRulesGrid(), nullptr, x, y, bx, by);
        int nx = -1, ny = -1;
        GetHexNeighbour(x, y, d, &nx, &ny);
        if (nx < 0 || !ChainOnWorkGrid(nx, ny)) break;
        if (uint8_t* here = LinkByte(x, y, type)) *here |= uint8_t(1 << d);
        if (uint8_t* there = LinkByte(nx, ny, type)) *there |= uint8_t(1 << OppositeDirection(d));
        MarkCell(x, y);
        MarkCell(nx, ny);
        x = nx;
        y = ny;
    }
}

void ClearHexsideLinks(int type, int x, int y) {
    if (!ChainOnWorkGrid(x, y)) return;
    const int first = type == -1 ? 0 : type;
    const int last = type == -1 ? kRailDamageByte - 1 : type;
    if (first < 0 || last >= kHexsideLinkBytes || type == kRailDamageByte) return;
    for (int t = first; t <= last; ++t) {
        uint8_t* byte = LinkByte(x, y, t);
        for (int d = 0; d < 6; ++d) {
            // A side not set here is skipped, so a bit held only by the neighbour stays.
            if (!(*byte & (1 << d))) continue;
            *byte &= uint8_t(~(1 << d));
            if (t == kMinorRiverByte) continue; // minor-river bits are per hex
            int nx = -1, ny = -1;
            if (GetHexNeighbour(x, y, d, &nx, &ny))
                if (uint8_t* n = LinkByte(nx, ny, t)) *n &= uint8_t(~(1 << OppositeDirection(d)));
        }
    }
}

// Runs the river along sides of the hexes on the line. For direction d a hex gets sides d + 5 and
// d + 4 modulo 6, so d = 1 gives sides 0 and 5. Bits already present are kept, except the side the
// line came in by, which is cleared.
void DrawRiverAlongLine(int ax, int ay, int bx, int by) {
    if (!ChainOnWorkGrid(ax, ay) || !ChainOnWorkGrid(bx, by)) return;
    if (HexDistance(ax, ay, bx, by) == 0) return;
    auto edgeA = [](int d) { return (d + 5) % 6; };
    auto edgeB = [](int d) { return (d + 4) % 6; };
    int x = ax, y = ay, previous = -1;
    for (int steps = 0; steps < kWorkGridColumns + kWorkGridRows; ++steps) {
        const bool atEnd = x == bx && y == by;
        // The end hex has no onward direction and reuses that of the last step. The distance test
        // above ensures that there was one.
        const int d = atEnd ? previous : EngGridDirections(ChainRulesGrid(), nullptr, x, y, bx, by);
        if (d < 0) break;
        Hex_s& hex = gHexes[x * kMapDim + y];
        hex.minorRiver |= uint8_t((1 << edgeA(d)) | (1 << edgeB(d)));
        if (previous >= 0) hex.minorRiver &= uint8_t(~(1 << OppositeDirection(previous)));
        MarkCell(x, y);
        if (atEnd) break;
        int nx = -1, ny = -1;
        if (!GetHexNeighbour(x, y, d, &nx, &ny)) break;
        if (!(nx == bx && ny == by)) {
            gHexes[nx * kMapDim + ny].minorRiver |= uint8_t(1 << edgeB(d));
            MarkCell(nx, ny);
        }
        x = nx;
        y = ny;
        previous = d;
    }
}

// Counts num of each slot and leaves out dam: 10 elements of 12 men give 120. It also writes to
// the shared element table, where a men value below 1 becomes 1.
int RecountUnitMen(int unit) {
    if (!IsUnitId(unit)) return 0;
    Unit_s& u = gUnits[unit];
    int64_t sum = 0;
    for (const Squad_s& slot : u.sqd) {
        if (!IsGroundElemId(slot.u)) continue;
        GroundElem_s& elem = gGroundElems[slot.u];
        if (elem.men < 1) elem.men = 1;
        sum += int64_t(elem.men) * slot.num;
    }
    if (sum > INT32_MAX) sum = INT32_MAX;
    if (sum < 0) sum = 0;
    u.men = int32_t(sum);
    return u.men;
}
