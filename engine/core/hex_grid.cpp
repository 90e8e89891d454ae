/*
 * Keeps a map of square or hexagonal cells in a MapGeometry_s record and converts between cells,
 * map pixels and zoomed view pixels. EngGridCreate takes the storage from the engine heap, so
 * EngInitHeap must have succeeded first. Zoom is a whole number with 4000 as 1.0; the zoomed cell
 * size and view offset are derived from it, and Recompute refreshes them after a change of zoom or
 * origin. EngGridWalkVisible hands the cells in view to a painter, queues overlay records and runs
 * their callbacks at the end. The record can also be written to a byte image and read back without
 * its pointers.
 */
#include "engine/core/hex_grid.h"

#include "engine/core/heap.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

// Starts as an empty grid. The functions here work on the grid they are given and do not reach for
// this one themselves.
MapGeometry_s gMapGeometry{};

namespace {

// May be null, and so may its members; both are tested before a hook is called.
const EngGridImageHooks_s* gImageHooks = nullptr;

// Largest grid we index: keeps width x height x 2 overlay records and every
// column x cell-width product well inside 32 bits.
constexpr int64_t kMaxGridCells = int64_t(4096) * 4096;
constexpr int32_t kMaxCellSize = 65536;

// Narrows a 64-bit result by clamping, so a pixel far off the map ends at the edge of the range
// instead of wrapping round to the other side.
int32_t Saturate(int64_t v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

// value * scale / 4000, rounded half away from zero; 4000 is exact.
int32_t GridScale(int32_t value, int32_t scale) {
    if (scale == 4000) return value;
    int64_t p = int64_t(value) * scale;
    // Adding half the divisor with the sign of p rounds both ways alike: 5 at zoom 2000 gives
    // 12000 / 4000 = 3, and -5 gives -3.
    int64_t q = (p >= 0 ? p + 2000 : p - 2000) / 4000;
    return Saturate(q);
}

// value * 4000 / scale, truncated; unchanged for 4000 or 0.
int32_t GridUnscale(int32_t value, int32_t scale) {
    // A zoom of 0 would divide by zero, so the value passes through unchanged.
    if (scale == 4000 || scale == 0) return value;
    return Saturate(int64_t(value) * 4000 / scale);
}

// Plain division rounds toward zero and would put pixel -1 into cell 0. Here -1 / 32 gives
// quotient 0 with a remainder and differing signs, so the answer becomes -1. The callers pass a
// divisor of at least 1.
int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// Testing the low bit works for negative rows and columns too: -1 counts as odd, whereas -1 % 2 is
// -1.
bool IsOdd(int32_t v) {
    return (v & 1) != 0;
}

// The shift of a cell's corner in map pixels (odd rows of kind 2, odd
// columns of kind 3).
void CellShift(const MapGeometry_s& g, int32_t column, int32_t row, int32_t* sx, int32_t* sy) {
    *sx = (g.kind == kEngGridHexRows && IsOdd(row)) ? g.rowShift : 0;
    *sy = (g.kind == kEngGridHexColumns && IsOdd(column)) ? g.columnShift : 0;
}

// Cell and corner offsets of a map pixel in 64 bits; false when the grid
// cannot divide (no columns or no cell size).
bool LocatePixel(const MapGeometry_s& g, int32_t mapX, int32_t mapY, int64_t* column, int64_t* row,
                 int64_t* offX, int64_t* offY) {
    // Guards the divisions below. The outputs stay untouched on false, so callers that go on
    // regardless must set them beforehand.
    if (g.width < 1 || g.cellWidth < 1 || g.cellHeight < 1) return false;
    int64_t x = int64_t(mapX) + g.biasX;
    int64_t y = int64_t(mapY) + g.biasY;
    int64_t c = 0, r = 0;
    switch (g.kind) {
    case kEngGridSquare:
        c = FloorDiv(x, g.cellWidth);
        r = FloorDiv(y, g.cellHeight);
        break;
    case kEngGridHexRows:
        r = FloorDiv(y, g.cellHeight);
        // The row has to be known before the column, because its parity decides the shift. With
        // cells 32 wide and a shift of 16, x = 40 in row 1 becomes 24, which is column 0 at offset
        // 24; in row 0 it is column 1 at offset 8.
        if (r & 1) x -= g.rowShift;
        c = FloorDiv(x, g.cellWidth);
        break;
    case kEngGridHexColumns:
        c = FloorDiv(x, g.cellWidth);
        // The same in the other direction: here the column comes first and its parity moves y.
        if (c & 1) y -= g.columnShift;
        r = FloorDiv(y, g.cellHeight);
        break;
    default:
        // No cells: column and row 0, offsets from the origin.
        break;
    }
    *column = c;
    *row = r;
    *offX = std::llabs(x - c * g.cellWidth);
    *offY = std::llabs(y - r * g.cellHeight);
    // For the three kinds with cells, floor division already leaves offsets from 0 to the cell
    // size less 1, measured from the shifted corner. The absolute value matters for an unknown
    // kind, where a pixel left of the origin would give a negative offset.
    return true;
}

// Brings the derived fields in line with cell size, zoom and view origin. The zoomed cell size
// must be set first, since EngGridMapToZoomed reads it to work out the view offset. Code that
// changes one of the sources has to call this afterwards, or cells are placed by stale values.
void Recompute(MapGeometry_s& g) {
    g.zoomedCellWidth = GridScale(g.cellWidth, g.zoom);
    g.zoomedCellHeight = GridScale(g.cellHeight, g.zoom);
    int32_t x = 0, y = 0;
    EngGridMapToZoomed(g, g.viewX, g.viewY, &x, &y);
    g.viewOffsetX = x;
    g.viewOffsetY = y;
}

// Anything that is not a hex kind gets 8, an unknown kind included.
int32_t DirectionCountOf(int32_t kind) {
    return (kind == kEngGridHexRows || kind == kEngGridHexColumns) ? 6 : 8;
}

// Cell to zoomed pixel with the zoom state given apart from the record, so
// that the unzoomed form needs not change the grid.
void CellCorner(const MapGeometry_s& g, int32_t zoom, int32_t zcw, int32_t zch, int32_t viewOffX,
                int32_t viewOffY, int32_t column, int32_t row, int32_t offsetX, int32_t offsetY,
                int32_t* outX, int32_t* outY) {
    int32_t sx, sy;
    CellShift(g, column, row, &sx, &sy);
    // The offset is in zoomed pixels and is added as it is, while the shift is in map pixels and
    // is scaled first. For column 2 of an odd hex row, with cells 32 wide at zoom 4000, x is 64 +
    // 16 less the view offset.
    int64_t x = int64_t(column) * zcw + offsetX + GridScale(sx, zoom) - viewOffX;
    int64_t y = int64_t(row) * zch + offsetY + GridScale(sy, zoom) - viewOffY;
    if (outX) *outX = Saturate(x);
    if (outY) *outY = Saturate(y);
}

// Little-endian words of the block image.
void PutWord(uint8_t* out, size_t offset, uint32_t v) {
    // Writing byte by byte fixes the order in the image whatever the byte order of the machine.
    out[offset] = uint8_t(v);
    out[offset + 1] = uint8_t(v >> 8);
    out[offset + 2] = uint8_t(v >> 16);
    out[offset + 3] = uint8_t(v >> 24);
}
uint32_t GetWord(const uint8_t* in, size_t offset) {
    // The bytes are widened to unsigned before the shift; as plain int, a top byte of 128 or more
    // would be shifted into the sign bit.
    return uint32_t(in[offset]) | uint32_t(in[offset + 1]) << 8 | uint32_t(in[offset + 2]) << 16 |
           uint32_t(in[offset + 3]) << 24;
}
// Takes the same 32 bits as a signed number, so negative fields such as a view origin left of the
// map survive the round trip.
int32_t GetInt(const uint8_t* in, size_t offset) {
    return static_cast<int32_t>(GetWord(in, offset));
}

// EngHeapFree accepts null, and the pointers are cleared afterwards, so a second call does
// nothing.
void ReleaseStorage(MapGeometry_s& g) {
    EngHeapFree(g.cells);
    EngHeapFree(g.overlays);
    g.cells = nullptr;
    g.overlays = nullptr;
}

} // namespace

// ---- Save block 4 ----------------------------------------------------------

void MapGeometryToBlock(const MapGeometry_s& g, uint8_t out[kMapGeometryImageSize]) {
    namespace O = MapGeometryOffset;
    // Zeroing first gives the pointer fields, which are not written, a fixed content; the same
    // grid then yields the same bytes.
    std::memset(out, 0, kMapGeometryImageSize);
    PutWord(out, O::kind, uint32_t(g.kind));
    PutWord(out, O::width, uint32_t(g.width));
    PutWord(out, O::height, uint32_t(g.height));
    PutWord(out, O::cellWidth, uint32_t(g.cellWidth));
    PutWord(out, O::cellHeight, uint32_t(g.cellHeight));
    PutWord(out, O::rowShift, uint32_t(g.rowShift));
    PutWord(out, O::columnShift, uint32_t(g.columnShift));
    PutWord(out, O::biasX, uint32_t(g.biasX));
    PutWord(out, O::biasY, uint32_t(g.biasY));
    PutWord(out, O::reserved36, uint32_t(g.reserved36));
    PutWord(out, O::viewX, uint32_t(g.viewX));
    PutWord(out, O::viewY, uint32_t(g.viewY));
    PutWord(out, O::zoom, uint32_t(g.zoom));
    PutWord(out, O::zoomedCellWidth, uint32_t(g.zoomedCellWidth));
    PutWord(out, O::zoomedCellHeight, uint32_t(g.zoomedCellHeight));
    PutWord(out, O::viewOffsetX, uint32_t(g.viewOffsetX));
    PutWord(out, O::viewOffsetY, uint32_t(g.viewOffsetY));
    PutWord(out, O::dotColour, g.dotColour);
    PutWord(out, O::outlineColour, g.outlineColour);
    PutWord(out, O::overlayCount, uint32_t(g.overlayCount));
    PutWord(out, O::overlayCapacity, uint32_t(g.overlayCapacity));
    PutWord(out, O::directionCount, uint32_t(g.directionCount));
    PutWord(out, O::firstColumn, uint32_t(g.firstColumn));
    PutWord(out, O::firstRow, uint32_t(g.firstRow));
    PutWord(out, O::lastColumn, uint32_t(g.lastColumn));
    PutWord(out, O::lastRow, uint32_t(g.lastRow));
    PutWord(out, O::callAllCells, uint32_t(g.callAllCells));
    // overlays, cells, cellCallback, cellCallback2: pointers, left 0.
    PutWord(out, O::callbackValue, uint32_t(g.callbackValue));
    // A single byte, with cachePad copied to the bytes right behind it.
    out[O::cacheView] = g.cacheView;
    std::memcpy(out + O::cacheView + 1, g.cachePad, sizeof g.cachePad);
    std::memcpy(out + O::cacheImage, g.cacheImage, sizeof g.cacheImage);
    for (int i = 0; i < 4; ++i)
        PutWord(out, O::cacheRect + 4 * i, uint32_t(g.cacheRect[i]));
    PutWord(out, O::cacheZoom, uint32_t(g.cacheZoom));
    PutWord(out, O::activeX0, uint32_t(g.activeX0));
    PutWord(out, O::activeY0, uint32_t(g.activeY0));
    PutWord(out, O::activeX1, uint32_t(g.activeX1));
    PutWord(out, O::activeY1, uint32_t(g.activeY1));
    std::memcpy(out + O::reserved296, g.reserved296, sizeof g.reserved296);
}

void MapGeometryToImage(const MapGeometry_s& grid, MapGeometryImage_s& image) {
    MapGeometryToBlock(grid, image.bytes);
}

MapGeometry_s MapGeometryFromBlock(const uint8_t in[kMapGeometryImageSize]) {
    namespace O = MapGeometryOffset;
    // The pointers and callbacks stay null, while the overlay count and capacity come from the
    // image. The result therefore describes a grid without storage, and functions that touch cells
    // or overlays test the pointers first.
    MapGeometry_s g{};
    g.kind = GetInt(in, O::kind);
    g.width = GetInt(in, O::width);
    g.height = GetInt(in, O::height);
    g.cellWidth = GetInt(in, O::cellWidth);
    g.cellHeight = GetInt(in, O::cellHeight);
    g.rowShift = GetInt(in, O::rowShift);
    g.columnShift = GetInt(in, O::columnShift);
    g.biasX = GetInt(in, O::biasX);
    g.biasY = GetInt(in, O::biasY);
    g.reserved36 = GetInt(in, O::reserved36);
    g.viewX = GetInt(in, O::viewX);
    g.viewY = GetInt(in, O::viewY);
    g.zoom = GetInt(in, O::zoom);
    g.zoomedCellWidth = GetInt(in, O::zoomedCellWidth);
    g.zoomedCellHeight = GetInt(in, O::zoomedCellHeight);
    g.viewOffsetX = GetInt(in, O::viewOffsetX);
    g.viewOffsetY = GetInt(in, O::viewOffsetY);
    g.dotColour = GetWord(in, O::dotColour);
    g.outlineColour = GetWord(in, O::outlineColour);
    g.overlayCount = GetInt(in, O::overlayCount);
    g.overlayCapacity = GetInt(in, O::overlayCapacity);
    g.directionCount = GetInt(in, O::directionCount);
    g.firstColumn = GetInt(in, O::firstColumn);
    g.firstRow = GetInt(in, O::firstRow);
    g.lastColumn = GetInt(in, O::lastColumn);
    g.lastRow = GetInt(in, O::lastRow);
    g.callAllCells = GetInt(in, O::callAllCells);
    g.callbackValue = GetInt(in, O::callbackValue);
    g.cacheView = in[O::cacheView];
    std::memcpy(g.cachePad, in + O::cacheView + 1, sizeof g.cachePad);
    std::memcpy(g.cacheImage, in + O::cacheImage, sizeof g.cacheImage);
    for (int i = 0; i < 4; ++i)
        g.cacheRect[i] = GetInt(in, O::cacheRect + 4 * i);
    g.cacheZoom = GetInt(in, O::cacheZoom);
    g.activeX0 = GetInt(in, O::activeX0);
    g.activeY0 = GetInt(in, O::activeY0);
    g.activeX1 = GetInt(in, O::activeX1);
    g.activeY1 = GetInt(in, O::activeY1);
    std::memcpy(g.reserved296, in + O::reserved296, sizeof g.reserved296);
    return g;
}

MapGeometry_s MapGeometryFromImage(const MapGeometryImage_s& image) {
    return MapGeometryFromBlock(image.bytes);
}

// As factors these steps are 0.5, 1, 2, 2.5 and 3.
bool IsMapZoomStep(int32_t zoom) {
    switch (zoom) {
    case 2000:
    case 4000:
    case 8000:
    case 10000:
    case 12000:
        return true;
    default:
        return false;
    }
}

// Takes just the zoom and the two colours from a saved image; sizes, storage, view origin and
// callbacks of the live grid stay. A zoom that is not one of the steps leaves the current one.
// Going through EngGridSetZoom matters, because the derived sizes must come from the live cell
// size, not from the image.
void MapGeometryApplySaved(MapGeometry_s& grid, const MapGeometryImage_s& image) {
    namespace O = MapGeometryOffset;
    int32_t zoom = GetInt(image.bytes, O::zoom);
    if (zoom > 0 && IsMapZoomStep(zoom)) EngGridSetZoom(grid, zoom);
    grid.dotColour = GetWord(image.bytes, O::dotColour);
    grid.outlineColour = GetWord(image.bytes, O::outlineColour);
    // Reset to 0 and not taken from the image.
    grid.cacheZoom = 0;
}

// ---- Creation and cells ----------------------------------------------------

void EngGridSetImageHooks(const EngGridImageHooks_s* hooks) {
    // The pointer is stored, not a copy of the record, so the record must live as long as grids
    // use it. Null switches the hooks off.
    gImageHooks = hooks;
}

// Builds a new grid in the record, replacing whatever it held. The old grid is freed before the
// arguments are tested, so after a false answer the record is empty. Callbacks, colours and the
// active rectangle are reset as well and have to be set after this call. cellStorage is ignored;
// the cells come from the engine heap.
bool EngGridCreate(MapGeometry_s& grid, void* /*cellStorage*/, int32_t width, int32_t height,
                   int32_t cellWidth, int32_t cellHeight, int32_t kind) {
    EngGridFree(grid, true, false);
    // The product is taken in 64 bits, as two large sizes would overflow 32. A grid of 4096 by
    // 4096 just fits; one more column is refused.
    if (width < 1 || height < 1 || cellWidth < 1 || cellHeight < 1 || cellWidth > kMaxCellSize ||
        cellHeight > kMaxCellSize || int64_t(width) * height > kMaxGridCells)
        return false;
    size_t cellCount = size_t(width) * size_t(height);
    auto* cells = static_cast<EngGridCell_s*>(EngHeapCalloc(cellCount, sizeof(EngGridCell_s)));
    if (!cells) return false;
    // Two records for each cell, because the walk queues at most one for cellCallback and one for
    // cellCallback2.
    auto* overlays = static_cast<EngGridOverlay_s*>(EngHeapCalloc(cellCount * 2, sizeof(EngGridOverlay_s)));
    if (!overlays) {
        // The grid has not been given the cells yet, so they must be freed here or they would be
        // lost.
        EngHeapFree(cells);
        return false;
    }
    grid.cells = cells;
    grid.overlays = overlays;
    grid.overlayCapacity = static_cast<int32_t>(cellCount * 2);
    grid.width = width;
    grid.height = height;
    grid.cellWidth = cellWidth;
    grid.cellHeight = cellHeight;
    grid.kind = kind;
    // Half a cell, rounded down: a width of 33 gives 16. Both shifts are set for any kind, and
    // CellShift picks the one that applies.
    grid.rowShift = cellWidth / 2;
    grid.columnShift = cellHeight / 2;
    grid.directionCount = DirectionCountOf(kind);
    grid.viewX = 0;
    grid.viewY = 0;
    grid.zoom = 4000;
    // Comes last, since it reads the kind, sizes, shifts, view and zoom set above.
    Recompute(grid);
    return true;
}

// The cells are cleared while the array and its size still exist, then the storage goes, then the
// whole record is zeroed. freeStorage has no effect. With freeImages false the image slots are
// left to their owner.
void EngGridFree(MapGeometry_s& grid, bool /*freeStorage*/, bool freeImages) {
    if (grid.cells) EngGridClearCells(grid, freeImages);
    ReleaseStorage(grid);
    grid = MapGeometry_s{};
}

void EngGridClearCells(MapGeometry_s& grid, bool freeImages) {
    if (!grid.cells || grid.width < 1 || grid.height < 1) return;
    size_t count = size_t(grid.width) * size_t(grid.height);
    for (size_t i = 0; i < count; ++i) {
        EngGridCell_s& cell = grid.cells[i];
        if (cell.slot == 0) continue;
        if (freeImages && gImageHooks && gImageHooks->freeSlot) gImageHooks->freeSlot(cell.slot);
        // The slot alone is reset; the image id and flags of the cell stay.
        cell.slot = 0;
    }
}

EngGridCell_s* EngGridCellAt(MapGeometry_s& grid, int32_t column, int32_t row) {
    // The storage limits are tested apart from EngGridInBounds, because an active rectangle may
    // reach past the array. Cells are stored row by row: with a width of 10, column 3 of row 2 is
    // index 23.
    if (!grid.cells || column < 0 || row < 0 || column >= grid.width || row >= grid.height) return nullptr;
    if (!EngGridInBounds(grid, column, row)) return nullptr;
    return &grid.cells[size_t(column) + size_t(row) * size_t(grid.width)];
}

bool EngGridSetCell(MapGeometry_s& grid, int32_t column, int32_t row, int32_t what, int32_t value) {
    if (!EngGridInBounds(grid, column, row)) return false;
    // An active sub-rectangle may name cells beyond the storage; those hold
    // nothing but are still inside.
    EngGridCell_s* cell = EngGridCellAt(grid, column, row);
    if (!cell) return true;
    // 0 sets the image by id, 1 to 3 switch a flag, 4 sets the image slot directly. Other values
    // change nothing but still answer true.
    switch (what) {
    case 0: {
        int32_t slot = (gImageHooks && gImageHooks->slotOfId) ? gImageHooks->slotOfId(value) : 0;
        // An id without a slot leaves the cell with the image it had.
        if (slot != 0) {
            cell->slot = slot;
            cell->imageId = value;
        }
        break;
    }
    case 1:
    case 2:
    case 3: {
        // what 1, 2 and 3 give bits 1, 2 and 4. The lowest bit of value decides, so a value of 2
        // clears the flag.
        int32_t bit = 1 << (what - 1);
        if (value & 1)
            cell->flags |= bit;
        else
            cell->flags &= ~bit;
        break;
    }
    case 4:
        cell->slot = value;
        // Keeps the id in step with the slot; without the hook it becomes 0.
        cell->imageId = (gImageHooks && gImageHooks->idOfSlot) ? gImageHooks->idOfSlot(value) : 0;
        break;
    default:
        break;
    }
    return true;
}

int32_t EngGridCellImageSlot(const MapGeometry_s& grid, int32_t column, int32_t row) {
    // The cast lets the const grid share EngGridCellAt; the cell is just read. Outside the grid
    // the answer is 0, the same as for a cell without an image.
    EngGridCell_s* cell = EngGridCellAt(const_cast<MapGeometry_s&>(grid), column, row);
    return cell ? cell->slot : 0;
}

void EngGridSetCallbacks(MapGeometry_s& grid, int32_t value, EngGridCellCallback cellCallback,
                         EngGridCellCallback cellCallback2) {
    grid.callbackValue = value;
    grid.cellCallback = cellCallback;
    grid.cellCallback2 = cellCallback2;
}

void EngGridSetViewCache(MapGeometry_s& grid, uint8_t on) {
    grid.cacheView = on;
}

// ---- Queries ---------------------------------------------------------------

bool EngGridInBounds(const MapGeometry_s& grid, int32_t column, int32_t row) {
    // A nonzero activeX1 puts the active rectangle in place of the grid size. Its right and bottom
    // edges are exclusive: 2 to 5 covers columns 2, 3 and 4.
    if (grid.activeX1 != 0)
        return column >= grid.activeX0 && column < grid.activeX1 && row >= grid.activeY0 &&
               row < grid.activeY1;
    return column >= 0 && column < grid.width && row >= 0 && row < grid.height;
}

// Steps one cell in a direction numbered clockwise: from north for squares and hex columns, from
// east for hex rows. The outputs are filled even when the neighbour lies outside and the answer is
// false.
bool EngGridNeighbour(const MapGeometry_s& grid, int32_t direction, int32_t column, int32_t row,
                      int32_t* outColumn, int32_t* outRow) {
    static constexpr int8_t kSquare[8][2] = {{0, -1}, {1, -1}, {1, 0},  {1, 1},
                                             {0, 1},  {-1, 1}, {-1, 0}, {-1, -1}};
    // These stay 0 for a direction out of range or an unknown kind; the answer is then the cell
    // itself and whether it is inside.
    int32_t dx = 0, dy = 0;
    if (direction >= 0 && direction < grid.directionCount) {
        switch (grid.kind) {
        case kEngGridSquare:
            // directionCount is a field that can also come from a saved block, so the table index
            // is bounded here as well.
            if (direction < 8) {
                dx = kSquare[direction][0];
                dy = kSquare[direction][1];
            }
            break;
        case kEngGridHexRows: {
            // Odd rows sit half a cell to the right, so their diagonal neighbours lie one column
            // further on. South-east of column 4 is column 5 when the row is 3, but column 4 when
            // the row is 2.
            int32_t p = IsOdd(row) ? 1 : 0;
            switch (direction) {
            case 0:
                dx = 1, dy = 0;
                break;
            case 1:
                dx = p, dy = 1;
                break;
            case 2:
                dx = p - 1, dy = 1;
                break;
            case 3:
                dx = -1, dy = 0;
                break;
            case 4:
                dx = p - 1, dy = -1;
                break;
            case 5:
                dx = p, dy = -1;
                break;
            }
            break;
        }
        case kEngGridHexColumns: {
            // Odd columns sit half a cell lower. North-east of column 3, row 4 is column 4, row 4;
            // north-east of column 2, row 4 is column 3, row 3.
            int32_t q = IsOdd(column) ? 1 : 0;
            switch (direction) {
            case 0:
                dx = 0, dy = -1;
                break;
            case 1:
                dx = 1, dy = q - 1;
                break;
            case 2:
                dx = 1, dy = q;
                break;
            case 3:
                dx = 0, dy = 1;
                break;
            case 4:
                dx = -1, dy = q;
                break;
            case 5:
                dx = -1, dy = q - 1;
                break;
            }
            break;
        }
        default:
            break;
        }
    }
    // Wrapping addition: a cell at the edge of the integer range has no
    // neighbour beyond it, and the wrapped one is never inside.
    int32_t nx = static_cast<int32_t>(static_cast<uint32_t>(column) + static_cast<uint32_t>(dx));
    int32_t ny = static_cast<int32_t>(static_cast<uint32_t>(row) + static_cast<uint32_t>(dy));
    if (outColumn) *outColumn = nx;
    if (outRow) *outRow = ny;
    // A step right must not end at a smaller column, nor a step left at a larger one; likewise for
    // rows. INT32_MAX plus 1 comes out as INT32_MIN and is caught here.
    bool wrapped =
        (dx > 0 && nx < column) || (dx < 0 && nx > column) || (dy > 0 && ny < row) || (dy < 0 && ny > row);
    return !wrapped && EngGridInBounds(grid, nx, ny);
}

namespace {
// Doubled-coordinate delta in 64 bits; false for kinds without one.
bool Delta64(const MapGeometry_s& g, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int64_t* dx,
             int64_t* dy) {
    switch (g.kind) {
    case kEngGridSquare:
        *dx = int64_t(x2) - x1;
        *dy = int64_t(y2) - y1;
        return true;
    // Doubling makes the half-cell shift a whole 1. From column 1, row 1 to column 3, row 2, dx is
    // 6 - 3 = 3 and dy is 2.
    case kEngGridHexRows:
        *dx = (2 * int64_t(x2) + (IsOdd(y2) ? 1 : 0)) - (2 * int64_t(x1) + (IsOdd(y1) ? 1 : 0));
        *dy = 2 * (int64_t(y2) - y1);
        return true;
    // The same with the axes exchanged: the odd column adds 1 to y.
    case kEngGridHexColumns:
        *dx = 2 * (int64_t(x2) - x1);
        *dy = (2 * int64_t(y2) + (IsOdd(x2) ? 1 : 0)) - (2 * int64_t(y1) + (IsOdd(x1) ? 1 : 0));
        return true;
    default:
        return false;
    }
}
} // namespace

void EngGridDelta(const MapGeometry_s& grid, int32_t column1, int32_t row1, int32_t column2, int32_t row2,
                  EngGridDelta_s* out) {
    int64_t dx = 0, dy = 0;
    // For a kind without a delta, out keeps what it held.
    if (!out || !Delta64(grid, column1, row1, column2, row2, &dx, &dy)) return;
    out->absDx = Saturate(dx < 0 ? -dx : dx);
    out->absDy = Saturate(dy < 0 ? -dy : dy);
    out->dx = Saturate(dx);
    out->dy = Saturate(dy);
}

// Counts the steps between two hexes, whether or not they lie inside the grid. Square grids and
// unknown kinds answer 0, which is also the distance of a hex to itself.
int32_t EngGridDistance(const MapGeometry_s& grid, int32_t column1, int32_t row1, int32_t column2,
                        int32_t row2) {
    if (grid.kind != kEngGridHexRows && grid.kind != kEngGridHexColumns) return 0;
    int64_t dx = 0, dy = 0;
    Delta64(grid, column1, row1, column2, row2, &dx, &dy);
    int64_t a = dx < 0 ? -dx : dx;
    int64_t b = dy < 0 ? -dy : dy;
    // Swapping the axes lets one formula serve both hex kinds.
    if (grid.kind == kEngGridHexColumns) {
        int64_t t = a;
        a = b;
        b = t;
    }
    int64_t r = b / 2; // steps across rows (columns for kind 3)
    // A step across rows also moves half a column sideways, so r such steps cover a sideways
    // distance of r for nothing; what remains costs 2 a step. With a = 3 and b = 2, r is 1 and the
    // distance is 1 + (3 - 1) / 2 = 2.
    return Saturate(a < r ? r : r + (a - r) / 2);
}

int32_t EngGridDirections(const MapGeometry_s& grid, uint16_t* flags, int32_t column1, int32_t row1,
                          int32_t column2, int32_t row2) {
    // Kinds other than hex rows answer 0 and leave flags untouched, so 0 does not by itself mean
    // east.
    if (grid.kind != kEngGridHexRows) return 0;
    int64_t dx = 0, dy = 0;
    Delta64(grid, column1, row1, column2, row2, &dx, &dy);
    int64_t ax = dx < 0 ? -dx : dx;
    int64_t ay = dy < 0 ? -dy : dy;
    // The diagonal of the quadrant: 1 south-east, 2 south-west, 4 north-west, 5 north-east. A
    // target straight above or below counts as lying to the right.
    int diagonal;
    if (dy >= 0)
        diagonal = dx >= 0 ? 1 : 2;
    else
        diagonal = dx >= 0 ? 5 : 4;
    bool set[6] = {};
    // Compares the slope in whole numbers. A diagonal neighbour has ax 1 and ay 2, so 2 < 6 picks
    // the diagonal. With ax 3 and ay 2 both sides are 6, and the straight and the diagonal
    // direction are both set. Two equal cells also tie, giving 0 and 1.
    if (2 * ax < 3 * ay) {
        set[diagonal] = true;
    } else {
        set[dx >= 0 ? 0 : 3] = true;
        if (2 * ax == 3 * ay) set[diagonal] = true;
    }
    int32_t lowest = 0;
    // Running downward leaves the smallest set direction: a tie of west and south-west answers 2,
    // one of west and north-west answers 3.
    for (int d = 5; d >= 0; --d)
        if (set[d]) lowest = d;
    if (flags)
        for (int d = 0; d < 6; ++d)
            flags[d] = set[d] ? 1 : 0;
    return lowest;
}

int32_t EngGridDirectionAt(const MapGeometry_s& grid, int32_t mapX, int32_t mapY) {
    int32_t column = 0, row = 0, offX = 0, offY = 0;
    // The answer is ignored, so a pixel outside the grid also gets a direction from its offset in
    // the cell. In a cell of 32 by 32, offset (30, 16) lies level with the centre and to its
    // right, which gives 0, east.
    EngGridPixelToCell(grid, mapX, mapY, &column, &row, &offX, &offY);
    // The centre and the pixel are compared as if they were cells.
    return EngGridDirections(grid, nullptr, grid.cellWidth / 2, grid.cellHeight / 2, offX, offY);
}

// ---- Pixel conversions -----------------------------------------------------

bool EngGridCellToPixel(const MapGeometry_s& grid, int32_t column, int32_t row, int32_t offsetX,
                        int32_t offsetY, int32_t* outX, int32_t* outY) {
    // The pixel is relative to the view's corner and is worked out for cells outside the grid too;
    // the answer just says whether the cell is inside.
    CellCorner(grid, grid.zoom, grid.zoomedCellWidth, grid.zoomedCellHeight, grid.viewOffsetX,
               grid.viewOffsetY, column, row, offsetX, offsetY, outX, outY);
    return EngGridInBounds(grid, column, row);
}

bool EngGridCellToPixelUnzoomed(const MapGeometry_s& grid, int32_t column, int32_t row, int32_t offsetX,
                                int32_t offsetY, int32_t* outX, int32_t* outY) {
    // As if the zoom were 1.0 for the call: the grid itself is left as it is.
    MapGeometry_s at1 = grid;
    // The zoomed sizes and view offset still belong to the old zoom and must be derived again. At
    // 4000 the view offset is the view origin plus the bias, so adding the origin to the offsets
    // below cancels it: the result is a map pixel that does not move when the view scrolls.
    at1.zoom = 4000;
    Recompute(at1);
    CellCorner(at1, at1.zoom, at1.zoomedCellWidth, at1.zoomedCellHeight, at1.viewOffsetX, at1.viewOffsetY,
               column, row, Saturate(int64_t(offsetX) + grid.viewX), Saturate(int64_t(offsetY) + grid.viewY),
               outX, outY);
    return EngGridInBounds(grid, column, row);
}

// False has two causes. If the pixel lies outside the grid, the outputs are still filled and may
// be negative; if the grid has no columns or cell size, they are left as they were.
bool EngGridPixelToCell(const MapGeometry_s& grid, int32_t mapX, int32_t mapY, int32_t* outColumn,
                        int32_t* outRow, int32_t* outOffsetX, int32_t* outOffsetY) {
    int64_t c, r, ox, oy;
    if (!LocatePixel(grid, mapX, mapY, &c, &r, &ox, &oy)) return false;
    int32_t column = Saturate(c), row = Saturate(r);
    if (outColumn) *outColumn = column;
    if (outRow) *outRow = row;
    if (outOffsetX) *outOffsetX = Saturate(ox);
    if (outOffsetY) *outOffsetY = Saturate(oy);
    return EngGridInBounds(grid, column, row);
}

int32_t EngGridPixelToMap(const MapGeometry_s& grid, int32_t viewX, int32_t viewY, int32_t* outMapX,
                          int32_t* outMapY) {
    if (grid.width <= 0) return 0;
    // A zoom so small that cells shrink to nothing cannot be divided by;
    // then the pixel is unscaled as a whole.
    int64_t qx = grid.zoomedCellWidth > 0 ? viewX / grid.zoomedCellWidth : 0;
    int64_t qy = grid.zoomedCellHeight > 0 ? viewY / grid.zoomedCellHeight : 0;
    // Whole cells are converted by the cell size and just the rest is unscaled, so the rounding of
    // the zoomed size does not add up. Cells 33 wide at zoom 2000 are 17 wide on screen: pixel 175
    // is 10 cells and 5 over, giving 330 + 10 = 340 from the view origin, where plain unscaling
    // would give 350.
    int64_t mx = int64_t(GridUnscale(Saturate(viewX - qx * grid.zoomedCellWidth), grid.zoom)) +
                 qx * grid.cellWidth + grid.viewX;
    int64_t my = int64_t(GridUnscale(Saturate(viewY - qy * grid.zoomedCellHeight), grid.zoom)) +
                 qy * grid.cellHeight + grid.viewY;
    if (outMapX) *outMapX = Saturate(mx);
    if (outMapY) *outMapY = Saturate(my);
    return Saturate(my);
}

bool EngGridViewToCell(const MapGeometry_s& grid, int32_t viewX, int32_t viewY, int32_t* outColumn,
                       int32_t* outRow, int32_t* outOffsetX, int32_t* outOffsetY, int32_t* outMapX,
                       int32_t* outMapY) {
    // Zeroed because EngGridPixelToMap writes nothing for a grid without columns.
    int32_t mx = 0, my = 0;
    EngGridPixelToMap(grid, viewX, viewY, &mx, &my);
    if (outMapX) *outMapX = mx;
    if (outMapY) *outMapY = my;
    return EngGridPixelToCell(grid, mx, my, outColumn, outRow, outOffsetX, outOffsetY);
}

bool EngGridMapToZoomed(const MapGeometry_s& grid, int32_t mapX, int32_t mapY, int32_t* outX, int32_t* outY) {
    int64_t c = 0, r = 0, ox = 0, oy = 0;
    // The answer may be ignored because the values start at 0: a grid that cannot divide gives 0,
    // 0, and Recompute relies on that for the view offset.
    LocatePixel(grid, mapX, mapY, &c, &r, &ox, &oy);
    int32_t column = Saturate(c), row = Saturate(r);
    int32_t sx, sy;
    CellShift(grid, column, row, &sx, &sy);
    // The counterpart of EngGridPixelToMap: map x 340 with cells 33 wide at zoom 2000 is 10 cells
    // and 10 over, giving 5 + 170 = 175. Offset and shift are added before scaling, so they are
    // rounded once.
    int64_t x = int64_t(GridScale(Saturate(ox + sx), grid.zoom)) + c * grid.zoomedCellWidth;
    int64_t y = int64_t(GridScale(Saturate(oy + sy), grid.zoom)) + r * grid.zoomedCellHeight;
    if (outX) *outX = Saturate(x);
    if (outY) *outY = Saturate(y);
    return EngGridInBounds(grid, column, row);
}

bool EngGridMapToView(const MapGeometry_s& grid, int32_t mapX, int32_t mapY, int32_t* outX, int32_t* outY) {
    int32_t x = 0, y = 0;
    bool inside = EngGridMapToZoomed(grid, mapX, mapY, &x, &y);
    // The view offset is the view origin sent through the same conversion, so the origin itself
    // lands exactly on 0, 0.
    if (outX) *outX = Saturate(int64_t(x) - grid.viewOffsetX);
    if (outY) *outY = Saturate(int64_t(y) - grid.viewOffsetY);
    return inside;
}

// The origin is taken as given, without clamping to the map; a view may start left of or above it.
void EngGridSetOrigin(MapGeometry_s& grid, int32_t mapX, int32_t mapY) {
    grid.viewX = mapX;
    grid.viewY = mapY;
    Recompute(grid);
}

void EngGridSetZoom(MapGeometry_s& grid, int32_t zoom) {
    // Any number is taken here; the list of zoom steps is checked by MapGeometryApplySaved alone.
    grid.zoom = zoom;
    Recompute(grid);
}

bool EngGridPickCell(const MapGeometry_s& grid, int32_t mapX, int32_t mapY, int32_t /*passOn*/) {
    int32_t column = 0, row = 0;
    // Takes a map pixel, not a view pixel. A cell without an image can still be picked.
    if (!EngGridPixelToCell(grid, mapX, mapY, &column, &row, nullptr, nullptr)) return false;
    int32_t slot = EngGridCellImageSlot(grid, column, row);
    // The engine's pixel test of textured images always answers no.
    if (slot != 0 && gImageHooks && gImageHooks->slotIsTextured && gImageHooks->slotIsTextured(slot))
        return false;
    return true;
}

int32_t EngScale0144(int32_t value) {
    constexpr float k0144 = 0.144f;
    // Rounds to the nearest whole number: 32 gives floor(4.608 + 0.5) = 5.
    return Saturate(static_cast<int64_t>(std::floor(double(value) * double(k0144) + 0.5)));
}

// ---- Drawing seams ---------------------------------------------------------

bool EngGridQueueOverlay(MapGeometry_s& grid, const EngGridOverlay_s& overlay) {
    // A full queue refuses the record, which also leaves room for the move below to shift the tail
    // by one.
    if (!grid.overlays || grid.overlayCount < 0 || grid.overlayCount >= grid.overlayCapacity) return false;
    // Descending by kind; the new record goes after those of its own kind.
    int32_t lo = 0, hi = grid.overlayCount;
    // Finds the first record with a smaller kind. In a queue of kinds 7, 5, 5, 3, a new 5 goes to
    // index 3, just before the 3.
    while (lo < hi) {
        int32_t mid = lo + (hi - lo) / 2;
        if (grid.overlays[mid].kind >= overlay.kind)
            lo = mid + 1;
        else
            hi = mid;
    }
    std::memmove(grid.overlays + lo + 1, grid.overlays + lo,
                 size_t(grid.overlayCount - lo) * sizeof(EngGridOverlay_s));
    grid.overlays[lo] = overlay;
    ++grid.overlayCount;
    return true;
}

void EngGridRunOverlays(MapGeometry_s& grid) {
    // The count is read afresh each time: a callback may free or rebuild
    // the grid, which empties the queue.
    while (grid.overlays && grid.overlayCount > 0) {
        // Records are taken from the end, so the lowest kind runs first and, within a kind, the
        // last one queued. The copy is needed because the callback may free the array.
        EngGridOverlay_s record = grid.overlays[grid.overlayCount - 1];
        --grid.overlayCount;
        if (record.kind == kEngGridOverlayCell) {
            if (grid.cellCallback) grid.cellCallback(grid, record);
        } else if (record.kind == kEngGridOverlayCell2) {
            // A record of some other kind is taken off the queue without a call.
            if (grid.cellCallback2) grid.cellCallback2(grid, record);
        }
    }
}

bool EngGridWalkVisible(MapGeometry_s& grid, int32_t originX, int32_t originY, const EngGridRect_s& clip,
                        EngGridCellPainter paint, void* context) {
    if (grid.width < 1 || !grid.cells || grid.cellWidth < 1) return false;
    // Kept because the painter or a callback may change the zoom; it is set again at the end.
    const int32_t entryZoom = grid.zoom;
    // Refuses a zoom at which cells would be narrower than about 2 pixels: for a width of 32 the
    // limit is 250, and 32 * 250 / 4000 = 2.
    if (grid.zoom < 8000 / grid.cellWidth) return false;

    int32_t c0 = 0, r0 = 0, c1 = 0, r1 = 0;
    // The answers are ignored on purpose: a view corner outside the grid still yields a column and
    // row, which the loops below cut to size.
    EngGridPixelToCell(grid, grid.viewX, grid.viewY, &c0, &r0, nullptr, nullptr);
    EngGridPixelToCell(grid, Saturate(int64_t(grid.viewX) + GridUnscale(clip.right, grid.zoom)),
                       Saturate(int64_t(grid.viewY) + GridUnscale(clip.bottom, grid.zoom)), &c1, &r1, nullptr,
                       nullptr);
    // One cell more on each side takes in cells that reach into the view through their half-cell
    // shift. The stored range is not cut to the grid, so the first column may be -1.
    grid.firstColumn = Saturate(int64_t(c0) - 1);
    grid.firstRow = Saturate(int64_t(r0) - 1);
    grid.lastColumn = Saturate(int64_t(c1) + 1);
    grid.lastRow = Saturate(int64_t(r1) + 1);
    // Records left from an earlier walk are dropped.
    grid.overlayCount = 0;

    // Only cells inside are walked; bound the loops by the storage so that a
    // wide view over a small grid costs nothing.
    int64_t rowFrom = grid.firstRow < 0 ? 0 : grid.firstRow;
    int64_t rowTo = grid.lastRow >= grid.height ? grid.height - 1 : grid.lastRow;
    int64_t colFrom = grid.firstColumn < 0 ? 0 : grid.firstColumn;
    int64_t colTo = grid.lastColumn >= grid.width ? grid.width - 1 : grid.lastColumn;
    for (int64_t row = rowFrom; row <= rowTo; ++row) {
        for (int64_t column = colFrom; column <= colTo; ++column) {
            // A painter could rebuild the grid under us; stop if storage went.
            if (!grid.cells || row >= grid.height || column >= grid.width) break;
            int32_t c = int32_t(column), r = int32_t(row);
            if (!EngGridInBounds(grid, c, r)) continue;
            EngGridVisibleCell_s v{};
            v.column = c;
            v.row = r;
            v.cellIndex = c + r * grid.width;
            EngGridCellToPixel(grid, c, r, 0, 0, &v.x, &v.y);
            // The cell position is relative to the view; the origin moves it to where the view
            // sits on the target.
            v.x = Saturate(int64_t(v.x) + originX);
            v.y = Saturate(int64_t(v.y) + originY);
            v.width = grid.zoomedCellWidth;
            v.height = grid.zoomedCellHeight;
            const EngGridCell_s& cell = grid.cells[v.cellIndex];
            v.slot = cell.slot;
            v.drawDot = grid.dotColour != 0 && grid.zoomedCellWidth > 7;
            if (v.drawDot) {
                // One pixel at the centre: for x 10 and width 32, left is 26 and right 27.
                v.dot.left = v.x + v.width / 2;
                v.dot.top = v.y + v.height / 2;
                v.dot.right = v.dot.left + 1;
                v.dot.bottom = v.dot.top + 1;
            }
            // Copied before the painter runs, since the painter may free or rebuild the cells that
            // the reference points into.
            int32_t flags = cell.flags;
            if (paint) paint(context, grid, v);
            EngGridOverlay_s o{c, r, v.cellIndex, v.x, v.y, 0, 0};
            if (grid.cellCallback && (flags & kEngGridFlagCallback)) {
                o.kind = kEngGridOverlayCell;
                EngGridQueueOverlay(grid, o);
            }
            // callAllCells makes the second callback run for cells without the flag too; the first
            // has no such override.
            if (grid.cellCallback2 && (grid.callAllCells != 0 || (flags & kEngGridFlagCallback2))) {
                o.kind = kEngGridOverlayCell2;
                EngGridQueueOverlay(grid, o);
            }
        }
    }
    // The callbacks start after the last cell is painted, so what they draw is not covered by a
    // neighbouring cell.
    EngGridRunOverlays(grid);
    // Skipped when a painter or callback has freed the grid, so that the emptied record stays
    // empty.
    if (grid.width > 0) EngGridSetZoom(grid, entryZoom);
    return true;
}

// Gives the six outline segments of a hex in view pixels, numbered like the directions of
// EngGridNeighbour: side d faces neighbour d. For other kinds sides is left untouched. The cell
// need not lie inside the grid.
bool EngGridHexsideLines(const MapGeometry_s& grid, int32_t column, int32_t row, int32_t offsetX,
                         int32_t offsetY, EngGridLine_s sides[6]) {
    if (grid.kind != kEngGridHexRows && grid.kind != kEngGridHexColumns) return false;
    int32_t X = 0, Y = 0;
    EngGridCellToPixel(grid, column, row, offsetX, offsetY, &X, &Y);
    const int32_t w = grid.zoomedCellWidth, h = grid.zoomedCellHeight;
    if (grid.kind == kEngGridHexRows) {
        // How far the points stick out above and below the cell box, and how far the upright sides
        // are shortened. For a cell of 32 by 32, m is 5: the points are at y -5 and 36, and the
        // uprights run from 5 to 26.
        int32_t m = EngScale0144(w);
        // An even width has two middle columns, an odd one a single: 32 gives 15 and 16, 33 gives
        // 16 twice. Each half of a point ends at its own middle pixel, which keeps the outline
        // symmetric.
        int32_t a = (w & 1) ? w / 2 : (w - 1) / 2;
        int32_t b = (w & 1) ? a : a + 1;
        const int32_t topA = X + a, topB = X + b, topY = Y - m;
        const int32_t upperY = Y + m, lowerY = Y + h - m - 1, bottomY = Y + h + m - 1;
        const int32_t left = X, right = X + w - 1;
        sides[0] = {right, upperY, right, lowerY}; // east
        sides[1] = {topB, bottomY, right, lowerY}; // south-east
        sides[2] = {left, lowerY, topA, bottomY};  // south-west
        sides[3] = {left, upperY, left, lowerY};   // west
        sides[4] = {left, upperY, topA, topY};     // north-west
        sides[5] = {topB, topY, right, upperY};    // north-east
    } else {
        // The same shape turned on its side: the margin comes from the height, and the points lie
        // left and right, at x -5 and 36 for a cell of 32 by 32.
        int32_t m = EngScale0144(h);
        int32_t a = (h & 1) ? h / 2 : (h - 1) / 2;
        int32_t b = (h & 1) ? a : a + 1;
        const int32_t flatL = X + m, flatR = X + w - m - 1;
        const int32_t top = Y, bottom = Y + h - 1;
        const int32_t tipL = X - m, tipR = X + w + m - 1, tipA = Y + a, tipB = Y + b;
        sides[0] = {flatL, top, flatR, top};       // north
        sides[1] = {flatR, top, tipR, tipA};       // north-east
        sides[2] = {tipR, tipB, flatR, bottom};    // south-east
        sides[3] = {flatL, bottom, flatR, bottom}; // south
        sides[4] = {flatL, bottom, tipL, tipB};    // south-west
        sides[5] = {tipL, tipA, flatL, top};       // north-west
    }
    return true;
}
