/*
 * Draws a hex grid's visible cells and coloured hexsides with the engine's image and line calls.
 * EngGridDraw opens a scene and lets EngGridWalkVisible call PaintCell for the cells, passing clip
 * and dot colour through an untyped context. Both drawing functions use the whole screen when no
 * clip is given and do nothing for a nonzero target.
 */
#include "engine/media/hex_grid_draw.h"

#include "engine/media/draw.h"
#include "engine/media/image_table.h"
#include "engine/media/window_device.h"

namespace {

// Holds a pointer to the caller's clip rectangle, so that rectangle must outlive the walk.
struct PaintContext_s {
    const EngRect_s* clip;
    uint32_t dotColour;
};

void PaintCell(void* context, const MapGeometry_s& grid, const EngGridVisibleCell_s& cell) {
    const auto* c = static_cast<const PaintContext_s*>(context);
    // The size tests below also keep the scale divisions from dividing by zero. A cell 64 wide
    // with an image 128 wide is drawn at x scale 0.5.
    const EngImage_s* image = cell.slot > 0 ? EngImageRecord(cell.slot) : nullptr;
    if (image != nullptr && image->texture != nullptr && image->width > 0 && image->height > 0)
        EngDrawImageSlotScaled(cell.slot, float(cell.x), float(cell.y), c->clip, 0xFFFFFFFFu,
                               float(cell.width) / float(image->width),
                               float(cell.height) / float(image->height));
    if (cell.drawDot)
        EngDrawRectOutline(EngRect_s{cell.dot.left, cell.dot.top, cell.dot.right, cell.dot.bottom},
                           c->dotColour, c->clip, 0);
}

EngRect_s ScreenRect() {
    return EngRect_s{0, 0, gScreenWidth, gScreenHeight};
}

} // namespace

void EngGridDraw(MapGeometry_s& grid, const int32_t* origin, const EngRect_s* clip, int target,
                 bool present) {
    if (grid.width < 1 || target != 0) return;
    const EngRect_s area = clip != nullptr ? *clip : ScreenRect();
    PaintContext_s context{&area, grid.dotColour};
    const EngGridRect_s walkClip{area.left, area.top, area.right, area.bottom};
    const int32_t ox = origin != nullptr ? origin[0] : 0, oy = origin != nullptr ? origin[1] : 0;
    if (gEngDx9.BeginScene() > 0) {
        EngGridWalkVisible(grid, ox, oy, walkClip, PaintCell, &context);
        gEngDx9.EndScene();
    }
    // Presents even when no scene could be opened, but not after the early return above.
    if (present) EngPresent();
}

void EngGridDrawHexsides(const MapGeometry_s& grid, int32_t column, int32_t row, const uint32_t colours[6],
                         const EngRect_s* clip, int target, int32_t offsetX, int32_t offsetY) {
    if (colours == nullptr || target != 0) return;
    EngGridLine_s sides[6];
    // The lines are worked out before the scene opens, so a refusal here leaves no scene to close.
    if (!EngGridHexsideLines(grid, column, row, offsetX, offsetY, sides)) return;
    const EngRect_s area = clip != nullptr ? *clip : ScreenRect();
    if (gEngDx9.BeginScene() <= 0) return;
    // Colour i belongs to side i as EngGridHexsideLines orders them; 0 leaves that side undrawn.
    for (int i = 0; i < 6; ++i)
        if (colours[i] != 0)
            EngDrawLine(sides[i].x0, sides[i].y0, sides[i].x1, sides[i].y1, colours[i], &area, 1.0f);
    gEngDx9.EndScene();
}

bool EngGridRenderToImage(MapGeometry_s& grid, int32_t, int32_t, int32_t, uint32_t, int32_t) {
    const int32_t biasX = grid.biasX, biasY = grid.biasY, zoom = grid.zoom;
    if (grid.cells != nullptr)
        for (int64_t i = 0; i < int64_t(grid.width) * grid.height; ++i) {
            EngGridCell_s& cell = grid.cells[i];
            if (cell.slot != 0) EngFreeImage(cell.slot);
            cell.slot = 0;
        }
    grid.biasX = biasX;
    grid.biasY = biasY;
    if (grid.width > 0) EngGridSetZoom(grid, zoom);
    return false;
}
