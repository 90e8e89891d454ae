/*
 * Covers the map view with 1024-pixel terrain tiles chosen for the zoom. DrawTerrainTiles sets the
 * map scale and, unless only measuring, has PlanTerrainTiles list the tiles that touch the view,
 * then draws them. The plan takes its tile set from GetTerrainTileSet and draws nothing itself.
 */
#include "shell/map/paint/map_paint_terrain.h"

#include "engine/media/draw.h"
#include "engine/core/hex_grid.h"
#include "engine/media/image_table.h"
#include "engine/media/window_device.h"
#include "shell/map/map_view.h"

namespace {

constexpr int kTileSide = 1024;
// The largest set has 9 x 7 = 63 tiles, so a full plan fits.
constexpr int kMaxTiles = 63;

} // namespace

// Zooms from 3000 to 5000 other than 4000 have no tile set: the answer is false, out stays
// untouched and no terrain is planned.
bool GetTerrainTileSet(int zoom, TerrainTileSet_s* out) {
    TerrainTileSet_s set{};
    if (zoom < 3000)
        set = {1500, 2, 2, 2000, 1.0f};
    else if (zoom == 4000)
        set = {1400, 4, 3, 4000, 1.0f};
    else if (zoom > 5000)
        set = {1200, 9, 7, 10000, float(zoom) / 10000.0f};
    else
        return false;
    if (out != nullptr) *out = set;
    return true;
}

int PlanTerrainTiles(int zoom, int originX, int originY, int x, int y, int viewW, int viewH,
                     TerrainTileDraw_s* out, int cap) {
    TerrainTileSet_s set{};
    if (!GetTerrainTileSet(zoom, &set) || originX < 0 || originY < 0) return 0;
    const int firstColumn = originX / kTileSide, firstRow = originY / kTileSide;
    if (firstRow >= set.rows) return 0;
    // World units to pixels: value x zoom / unitZoom, rounded as EngScale.
    const int factor = int(int64_t(zoom) * kEngScaleOne / set.unitZoom);
    auto screenX = [&](int column) { return x - EngScale(originX - kTileSide * column, factor); };
    auto screenY = [&](int row) { return y - EngScale(originY - kTileSide * row, factor); };
    int n = 0;
    for (int row = set.rows - 1; row >= firstRow; --row) {
        const int ty = screenY(row);
        if (ty >= y + viewH) continue; // below the view
        for (int column = set.columns - 1; column >= firstColumn; --column) {
            const int tx = screenX(column);
            if (tx >= x + viewW) continue; // right of the view
            float scale = set.scale;
            // A tile whose right edge falls short of its right neighbour is
            // stretched to meet it, so that no gap shows between them.
            if (column + 1 < set.columns) {
                // At scale 0.8 a tile is 819 pixels wide; with its neighbour 820 away the scale
                // becomes 820 / 1024. The height is stretched with it.
                const int neighbour = screenX(column + 1);
                if (tx + int(float(kTileSide) * scale) < neighbour)
                    scale = float(neighbour - tx) / float(kTileSide);
            }
            const float side = float(kTileSide) * scale;
            if (float(tx) + side <= float(x) || float(ty) + side <= float(y)) continue;
            // Ids run row by row from idBase + 1: in the 9-column set, row 1, column 2 is 1200 + 1
            // + 9 + 2 = 1212.
            if (n < cap && out != nullptr)
                out[n] = {set.idBase + 1 + set.columns * row + column, tx, ty, scale};
            // Counted even when not stored; the return value is capped at cap.
            ++n;
        }
    }
    return n < cap ? n : cap;
}

void DrawTerrainTiles(bool measure, uint32_t colour, int x, int y) {
    SetMapScaleForZoom(gMapGeometry);
    if (measure) return;
    EngRect_s clip = gClipRect;
    TerrainTileDraw_s tiles[kMaxTiles];
    const int n = PlanTerrainTiles(gMapGeometry.zoom, gMapGeometry.viewX, gMapGeometry.viewY, x, y,
                                   gScreenWidth, gScreenHeight - kMapBandHeight, tiles, kMaxTiles);
    for (int i = 0; i < n; ++i) {
        const int slot = EngImageSlot(tiles[i].id);
        if (slot <= 0) continue; // a tile that did not load leaves its place empty
        EngDrawImageSlotScaled(slot, float(tiles[i].x), float(tiles[i].y), &clip, colour, tiles[i].scale,
                               tiles[i].scale);
    }
}
