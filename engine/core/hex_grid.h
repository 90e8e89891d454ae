#pragma once
// Geometry of a map grid: square cells, hexes in shifted rows or hexes in
// shifted columns. One plain record per grid and free functions over it:
// neighbours, distances and directions, conversions between cells, map
// pixels and zoomed view pixels, per-cell images and flags, and the walk over
// the visible cells with its per-cell callbacks. The device draws through the
// seams below (EngGridWalkVisible, EngGridHexsideLines); this file draws
// nothing itself.
//
// The game keeps one grid, gMapGeometry. Its 312-byte image is save block 4;
// since pointers are 8 bytes here, the in-memory record is not the file
// layout and the image is written and read field by field.
#include <cstddef>
#include <cstdint>

struct MapGeometry_s;

// One cell: image slot (0 none), that image's id, flag bits.
struct EngGridCell_s {
    int32_t slot;
    int32_t imageId;
    int32_t flags;
};

// Cell flag bits (word 2 of a cell).
enum : int32_t { kEngGridFlagOwner = 1, kEngGridFlagCallback = 2, kEngGridFlagCallback2 = 4 };

// Overlay kinds queued by the draw walk.
enum : int32_t { kEngGridOverlayCell = 30, kEngGridOverlayCell2 = 40 };

// A queued per-cell callback: the callbacks receive one of these.
struct EngGridOverlay_s {
    int32_t column;
    int32_t row;
    int32_t cellIndex;
    int32_t pixelX; // top-left of the cell as drawn
    int32_t pixelY;
    int32_t unused;
    int32_t kind; // kEngGridOverlayCell or kEngGridOverlayCell2
};

using EngGridCellCallback = void (*)(MapGeometry_s& grid, const EngGridOverlay_s& overlay);

// Grid kinds.
enum : int32_t { kEngGridSquare = 1, kEngGridHexRows = 2, kEngGridHexColumns = 3 };

struct MapGeometry_s {
    int32_t kind;
    int32_t width;  // columns
    int32_t height; // rows
    int32_t cellWidth;
    int32_t cellHeight;  // also the row pitch of kind 2
    int32_t rowShift;    // cellWidth / 2: shift of odd rows (kind 2)
    int32_t columnShift; // cellHeight / 2: shift of odd columns (kind 3)
    int32_t biasX;       // added to a map pixel before it becomes a cell
    int32_t biasY;
    int32_t reserved36;
    int32_t viewX; // map pixel at the view's top-left (zoom 1.0)
    int32_t viewY;
    int32_t zoom; // 4000 = 1.0
    int32_t zoomedCellWidth;
    int32_t zoomedCellHeight;
    int32_t viewOffsetX; // zoomed pixel of (viewX, viewY)
    int32_t viewOffsetY;
    uint32_t dotColour;     // ARGB of the cell-centre dot, 0 none
    uint32_t outlineColour; // ARGB read by hexside callbacks, 0 none
    int32_t overlayCount;
    int32_t overlayCapacity;
    int32_t directionCount;
    int32_t firstColumn; // visible range of the last draw
    int32_t firstRow;
    int32_t lastColumn;
    int32_t lastRow;
    int32_t callAllCells;
    EngGridOverlay_s* overlays;
    EngGridCell_s* cells;
    int32_t callbackValue;
    EngGridCellCallback cellCallback;
    EngGridCellCallback cellCallback2;
    uint8_t cacheView;
    uint8_t cachePad[3];
    uint8_t cacheImage[128]; // carried only: no cached view is ever made
    int32_t cacheRect[4];
    int32_t cacheZoom; // 0 = no cached view
    int32_t activeX0;  // active sub-rectangle, unused while activeX1 is 0
    int32_t activeY0;
    int32_t activeX1;
    int32_t activeY1;
    uint8_t reserved296[16];
};

extern MapGeometry_s gMapGeometry;

// ---- Save block 4 ----------------------------------------------------------

inline constexpr size_t kMapGeometryImageSize = 312;

// The raw bytes of block 4 as they stand in a file.
struct MapGeometryImage_s {
    uint8_t bytes[kMapGeometryImageSize];
};
static_assert(sizeof(MapGeometryImage_s) == 312);

// File offsets of the fields of block 4 (little-endian words).
namespace MapGeometryOffset {
inline constexpr size_t kind = 0, width = 4, height = 8, cellWidth = 12, cellHeight = 16, rowShift = 20,
                        columnShift = 24, biasX = 28, biasY = 32, reserved36 = 36, viewX = 40, viewY = 44,
                        zoom = 48, zoomedCellWidth = 52, zoomedCellHeight = 56, viewOffsetX = 60,
                        viewOffsetY = 64, dotColour = 68, outlineColour = 72, overlayCount = 76,
                        overlayCapacity = 80, directionCount = 84, firstColumn = 88, firstRow = 92,
                        lastColumn = 96, lastRow = 100, callAllCells = 104, overlays = 108, cells = 112,
                        callbackValue = 116, cellCallback = 120, cellCallback2 = 124, cacheView = 128,
                        cacheImage = 132, cacheRect = 260, cacheZoom = 276, activeX0 = 280, activeY0 = 284,
                        activeX1 = 288, activeY1 = 292, reserved296 = 296;
} // namespace MapGeometryOffset

// Writes the record field by field. Pointer words (overlays, cells and the
// two callbacks) mean nothing in a file and are written as 0.
void MapGeometryToBlock(const MapGeometry_s& grid, uint8_t out[kMapGeometryImageSize]);
void MapGeometryToImage(const MapGeometry_s& grid, MapGeometryImage_s& image);
// Reads a record from block bytes. The result owns no storage: pointers and
// callbacks are none, whatever the file held. Never assign it over a live
// grid; use MapGeometryApplySaved for that.
MapGeometry_s MapGeometryFromBlock(const uint8_t in[kMapGeometryImageSize]);
MapGeometry_s MapGeometryFromImage(const MapGeometryImage_s& image);

// The zoom steps of the map: 2000, 4000, 8000, 10000 and 12000.
bool IsMapZoomStep(int32_t zoom);
// After a load: the live grid takes from the stored image its zoom (only a
// zoom step of the map; anything else keeps the grid's own zoom), its dot
// and outline colours, and forgets any cached view. Everything else of the
// live grid stays as its set-up made it.
void MapGeometryApplySaved(MapGeometry_s& grid, const MapGeometryImage_s& image);

// ---- Image table seam ------------------------------------------------------

// The image table fills these in; without them a cell takes no image by id
// and images are neither freed nor hit-tested.
struct EngGridImageHooks_s {
    int32_t (*slotOfId)(int32_t id);      // 0 when the id has no loaded image
    int32_t (*idOfSlot)(int32_t slot);    // the id of a slot's image
    void (*freeSlot)(int32_t slot);       // releases a slot
    bool (*slotIsTextured)(int32_t slot); // the picture sits on a texture
};
void EngGridSetImageHooks(const EngGridImageHooks_s* hooks); // null: none

// ---- Creation and cells ----------------------------------------------------

// (Re)creates the grid with zeroed cells and overlay queue from the engine
// heap. cellStorage is
// always null (the grid allocates). Refuses sizes below 1 and grids too large
// to index; on failure the grid holds no storage and the answer is false.
bool EngGridCreate(MapGeometry_s& grid, void* cellStorage, int32_t width, int32_t height, int32_t cellWidth,
                   int32_t cellHeight, int32_t kind);
// Clears every cell (freeing its image slot when asked), releases the storage
// and zeroes the record. Storage belongs to the grid and is always released
// with the record, so freeStorage only mirrors the callers' intent.
void EngGridFree(MapGeometry_s& grid, bool freeStorage, bool freeImages);
void EngGridClearCells(MapGeometry_s& grid, bool freeImages);
// what 0: value is an image id; 1, 2, 3: flag 1, 2 or 4 set or cleared by
// the low bit of value; 4: value is an image slot. True when the cell is
// inside the grid.
bool EngGridSetCell(MapGeometry_s& grid, int32_t column, int32_t row, int32_t what, int32_t value);
// The image slot of a cell, 0 for none or outside.
int32_t EngGridCellImageSlot(const MapGeometry_s& grid, int32_t column, int32_t row);
// The cell record, or null outside or without storage.
EngGridCell_s* EngGridCellAt(MapGeometry_s& grid, int32_t column, int32_t row);
void EngGridSetCallbacks(MapGeometry_s& grid, int32_t value, EngGridCellCallback cellCallback,
                         EngGridCellCallback cellCallback2);
void EngGridSetViewCache(MapGeometry_s& grid, uint8_t on);

// ---- Queries ---------------------------------------------------------------

struct EngGridDelta_s {
    int32_t absDx;
    int32_t absDy;
    int32_t dx;
    int32_t dy;
};

bool EngGridInBounds(const MapGeometry_s& grid, int32_t column, int32_t row);
// Writes the neighbour in a direction (either out may be null) and answers
// whether it is inside. A direction out of range gives the cell itself.
bool EngGridNeighbour(const MapGeometry_s& grid, int32_t direction, int32_t column, int32_t row,
                      int32_t* outColumn, int32_t* outRow);
// {abs dx, abs dy, dx, dy} in the kind's doubled coordinates; other kinds
// leave the record untouched.
void EngGridDelta(const MapGeometry_s& grid, int32_t column1, int32_t row1, int32_t column2, int32_t row2,
                  EngGridDelta_s* out);
// Steps between two cells; 0 for kinds other than 2 and 3.
int32_t EngGridDistance(const MapGeometry_s& grid, int32_t column1, int32_t row1, int32_t column2,
                        int32_t row2);
// The one or two directions from cell 1 toward cell 2 (kind 2 only; others
// answer 0 and leave the flags alone). flags may be null; the answer is the
// lowest flagged direction.
int32_t EngGridDirections(const MapGeometry_s& grid, uint16_t* flags, int32_t column1, int32_t row1,
                          int32_t column2, int32_t row2);
// Direction of a map pixel from the centre of its cell.
int32_t EngGridDirectionAt(const MapGeometry_s& grid, int32_t mapX, int32_t mapY);

// ---- Pixel conversions -----------------------------------------------------

// Zoomed view pixel of a cell's top-left corner; answers inside.
bool EngGridCellToPixel(const MapGeometry_s& grid, int32_t column, int32_t row, int32_t offsetX,
                        int32_t offsetY, int32_t* outX, int32_t* outY);
// The same at zoom 1.0 in absolute map pixels.
bool EngGridCellToPixelUnzoomed(const MapGeometry_s& grid, int32_t column, int32_t row, int32_t offsetX,
                                int32_t offsetY, int32_t* outX, int32_t* outY);
// Cell under a map pixel (floor division, so negative pixels land in the
// cell they lie in) and the pixel's distance from that cell's corner.
// Answers inside; a grid without columns writes nothing.
bool EngGridPixelToCell(const MapGeometry_s& grid, int32_t mapX, int32_t mapY, int32_t* outColumn,
                        int32_t* outRow, int32_t* outOffsetX, int32_t* outOffsetY);
// Map pixel under a zoomed view pixel; answers the map y (0 without columns).
int32_t EngGridPixelToMap(const MapGeometry_s& grid, int32_t viewX, int32_t viewY, int32_t* outMapX,
                          int32_t* outMapY);
bool EngGridViewToCell(const MapGeometry_s& grid, int32_t viewX, int32_t viewY, int32_t* outColumn,
                       int32_t* outRow, int32_t* outOffsetX, int32_t* outOffsetY, int32_t* outMapX,
                       int32_t* outMapY);
// Zoomed pixel of a map pixel, cell-aligned; answers inside.
bool EngGridMapToZoomed(const MapGeometry_s& grid, int32_t mapX, int32_t mapY, int32_t* outX, int32_t* outY);
bool EngGridMapToView(const MapGeometry_s& grid, int32_t mapX, int32_t mapY, int32_t* outX, int32_t* outY);
void EngGridSetOrigin(MapGeometry_s& grid, int32_t mapX, int32_t mapY);
void EngGridSetZoom(MapGeometry_s& grid, int32_t zoom);
// Inside and not covered by a textured cell image.
bool EngGridPickCell(const MapGeometry_s& grid, int32_t mapX, int32_t mapY, int32_t passOn);

// value x 0.144 (single precision), rounded half up: the height of a hex tip.
int32_t EngScale0144(int32_t value);

// ---- Drawing seams ---------------------------------------------------------

struct EngGridRect_s {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// One visible cell handed to the device's painter.
struct EngGridVisibleCell_s {
    int32_t column;
    int32_t row;
    int32_t cellIndex;
    int32_t x; // top-left on the target, origin included
    int32_t y;
    int32_t width; // zoomed cell size
    int32_t height;
    int32_t slot;      // the cell's picture, 0 none
    bool drawDot;      // dotColour set and the zoomed cell wider than 7
    EngGridRect_s dot; // the dot's rectangle when drawDot
};

using EngGridCellPainter = void (*)(void* context, const MapGeometry_s& grid,
                                    const EngGridVisibleCell_s& cell);

// The non-device part of a grid draw: finds the visible range for the clip
// rectangle (screen pixels), hands every inside cell to paint (may be null),
// queues the overlays of flagged cells and runs the callbacks in queue order
// (all kind 30 before kind 40; within a kind the last cell first). Nothing
// happens without columns or storage, or when cells would be narrower than
// two pixels. The zoom at entry is restored at the end. Answers whether the
// cells were walked.
bool EngGridWalkVisible(MapGeometry_s& grid, int32_t originX, int32_t originY, const EngGridRect_s& clip,
                        EngGridCellPainter paint, void* context);

// The overlay queue: kept in descending order of kind, a new record after
// those of its kind. Answers false when the queue is full or missing.
bool EngGridQueueOverlay(MapGeometry_s& grid, const EngGridOverlay_s& overlay);
// Takes records from the end until the queue is empty and runs their callback.
void EngGridRunOverlays(MapGeometry_s& grid);

struct EngGridLine_s {
    int32_t x0, y0, x1, y1;
};
// The six sides of a hex cell as lines, numbered like the directions, with
// the cell's top-left from EngGridCellToPixel (offsets included). Answers
// false for kinds without hexes.
bool EngGridHexsideLines(const MapGeometry_s& grid, int32_t column, int32_t row, int32_t offsetX,
                         int32_t offsetY, EngGridLine_s sides[6]);
