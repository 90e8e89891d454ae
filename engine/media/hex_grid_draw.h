#pragma once
// The drawing of a map grid on the device: the visible cells' pictures and
// centre dots, the per-cell callbacks, and the six hexsides of one cell.
#include <cstdint>

#include "engine/media/device.h"
#include "engine/core/hex_grid.h"

// Draws the visible cells and runs the per-cell callbacks (all of the first
// kind before the second; the last cell drawn first). origin may be null
// (0, 0); clip null means the screen. There are no drawing targets other
// than the back buffer, so target must be 0. Presents when asked.
void EngGridDraw(MapGeometry_s& grid, const int32_t* origin, const EngRect_s* clip, int target, bool present);

// Draws the sides of one cell, side i in colours[i]; a colour of 0 skips
// that side. Offsets as EngGridCellToPixel's; clip null means the screen.
void EngGridDrawHexsides(const MapGeometry_s& grid, int32_t column, int32_t row, const uint32_t colours[6],
                         const EngRect_s* clip, int target, int32_t offsetX, int32_t offsetY);

// Renders every cell into images of its own. The engine cannot make images
// to draw into, so it always stops at the first cell: every cell's image
// slot is freed and cleared, bias and zoom are restored, and the answer is
// false.
bool EngGridRenderToImage(MapGeometry_s& grid, int32_t sourceImage, int32_t x, int32_t y, uint32_t fillColour,
                          int32_t firstImageId);
