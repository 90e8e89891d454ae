#pragma once
// The terrain of the map: the pre-rendered tiles of 1024 x 1024 world units
// of the current zoom, laid from the view origin. Only the tiles that meet
// the view are drawn, each once per paint.
#include <cstdint>

// One tile to draw: its image id, its top-left on the screen and the scale
// it is drawn at (1.0 the tile's own size).
struct TerrainTileDraw_s {
    int32_t id;
    int32_t x, y;
    float scale;
};

// The tile set of a zoom: first id - 1, columns, rows, the zoom at which
// one world unit is one pixel, and the scale. False for a zoom that draws no
// terrain (between 3000 and 5000 other than 4000).
struct TerrainTileSet_s {
    int32_t idBase, columns, rows, unitZoom;
    float scale;
};
bool GetTerrainTileSet(int zoom, TerrainTileSet_s* out);

// The tiles that meet a view of viewW x viewH pixels whose top-left is at
// (x, y) on the screen and at (originX, originY) in world units, in the
// order they are drawn: from the last row up and, in each row, from the
// last column leftward. Writes at most cap entries; answers the count.
int PlanTerrainTiles(int zoom, int originX, int originY, int x, int y, int viewW, int viewH,
                     TerrainTileDraw_s* out, int cap);

// Sets the grid's cell size and pitch for its zoom, then draws the tiles of
// the view with their top-left world corner at the view origin, offset by
// the map window's position (x, y), modulated by colour. measure only sets
// the sizes.
void DrawTerrainTiles(bool measure, uint32_t colour, int x, int y);
