/*
 * Builds the small textures that mark one side of a hex, sized for the current zoom.
 * CreateHexsideArrowTexture gets a pair of neighbouring lines from GetHexsideLines, creates a
 * texture of the matching size and writes both lines into it with DrawTextureLine. The colour
 * index chooses the shape as well as the colour: 0 and 1 give a spoke from the centre, higher ones
 * the edge itself. InstallMapPaintArtHooks makes the builder reachable through a function pointer
 * and has to run before that hook is relied on.
 */
#include "shell/map/paint/map_paint_hexsides.h"

#include "engine/media/draw.h"
#include "engine/core/hex_grid.h"
#include "engine/media/image_table.h"
#include "shell/art/art_loading.h"
#include "shell/map/map_view.h"

void DrawTextureLine(const TextureLine_s& line) {
    if (line.slot <= 0 || gImage == nullptr || gImage[line.slot].texture == nullptr) return;
    int n = 0;
    int32_t* points = EngLinePoints(line.x1, line.y1, line.x2, line.y2, &n);
    if (points == nullptr) {
        // A null list with a count of zero means that both ends fall on one pixel, which is
        // written directly.
        if (n == 0) EngWriteImagePixel(line.slot, line.x1, line.y1, line.colour); // a single point
    } else {
        for (int i = 0; i < n; ++i)
            EngWriteImagePixel(line.slot, points[2 * i], points[2 * i + 1], line.colour);
        // The point list belongs to this function once EngLinePoints returns it.
        delete[] points;
    }
    // Hands the written pixels to the device.
    EngLockedPixelWrite(gImage[line.slot].texture, 0, 0, 0, false, true);
}

void DrawTextureLineWhite(int slot, int x1, int y1, int x2, int y2) {
    DrawTextureLine({slot, x1, y1, x2, y2, 0xFFFFFFFF});
}

void DrawTextureLineRed(int slot, int x1, int y1, int x2, int y2) {
    DrawTextureLine({slot, x1, y1, x2, y2, 0xFFFF2222});
}

// Directions run clockwise from 0, the right side, to 5, the upper right, with y growing
// downwards. The hex has its corners at the top and bottom, r is half the height of its slanted
// part, and so the vertical sides run from 2r to pitch - 1. On a false return out is left
// untouched.
bool GetHexsideLines(int pitch, int colourIndex, int direction, HexsideLines_s* out) {
    if (pitch < 2 || colourIndex < 0 || colourIndex >= kHexsideColours || direction < 0 || direction > 5)
        return false;
    const int r = EngScale0144(pitch);
    const int height = pitch + 2 * r;
    const int half = pitch / 2;
    // An even pitch has two middle columns, an odd one a single one. Pitch 20 gives leftHalf 9 and
    // half 10, pitch 21 gives 10 for both, so the left and right slanted sides mirror each other.
    const int leftHalf = pitch % 2 == 0 ? (pitch - 1) / 2 : half;
    const int w = pitch - 1, c = (height - 1) / 2;
    HexsideLines_s l{pitch, height, {}};
    auto set = [&](int i, int x1, int y1, int x2, int y2) {
        l.line[i][0] = x1;
        l.line[i][1] = y1;
        l.line[i][2] = x2;
        l.line[i][3] = y2;
    };
    if (colourIndex <= 1) {
        // Spokes: from the centre to the middle of the side, and the same
        // line moved by one pixel.
        const int cx = w / 2;
        switch (direction) {
        case 0:
            set(0, cx, c, w, c);
            set(1, cx, c + 1, w, c + 1);
            break;
        // The end point is the middle of the lower right side. With pitch 20 that side spans x 10
        // to 19, so the spoke ends at (19 + 10) / 2 = 14. Slanted spokes are doubled sideways,
        // level ones downwards.
        case 1:
            set(0, cx, c, (w + half) / 2, pitch + r - 1);
            set(1, cx - 1, c, (w + half) / 2 - 1, pitch + r - 1);
            break;
        case 2:
            set(0, cx, c, leftHalf / 2, pitch + r - 1);
            set(1, cx + 1, c, leftHalf / 2 + 1, pitch + r - 1);
            break;
        case 3:
            set(0, cx, c, 0, c);
            set(1, cx, c + 1, 0, c + 1);
            break;
        case 4:
            set(0, cx, c, leftHalf / 2, r);
            set(1, cx + 1, c, leftHalf / 2 + 1, r);
            break;
        default:
            set(0, cx, c, (w + half) / 2, r);
            set(1, cx - 1, c, (w + half) / 2 - 1, r);
            break;
        }
    } else {
        // Edges: the side itself and the same side one pixel inward.
        switch (direction) {
        case 0:
            set(0, w, 2 * r, w, pitch - 1);
            set(1, w - 1, 2 * r, w - 1, pitch - 1);
            break;
        case 1:
            set(0, half, pitch + 2 * r - 1, w, pitch - 1);
            set(1, half, pitch + 2 * r - 2, w, pitch - 2);
            break;
        case 2:
            set(0, 0, pitch - 1, leftHalf, pitch + 2 * r - 1);
            set(1, 0, pitch - 2, leftHalf, pitch + 2 * r - 2);
            break;
        case 3:
            set(0, 0, 2 * r, 0, pitch - 1);
            set(1, 1, 2 * r, 1, pitch - 1);
            break;
        case 4:
            set(0, 0, 2 * r, leftHalf, 0);
            set(1, 0, 2 * r + 1, leftHalf, 1);
            break;
        default:
            set(0, half, 0, w, 2 * r);
            set(1, half, 1, w, 2 * r + 1);
            break;
        }
    }
    // A null out is allowed and makes the call a plain check of the arguments.
    if (out != nullptr) *out = l;
    return true;
}

int CreateHexsideArrowTexture(int colourIndex, int direction) {
    HexsideLines_s lines{};
    // The size is fixed from the zoom at this moment, so a texture made at another zoom does not
    // fit. Invalid arguments give 0, and a failed creation passes its own slot value on.
    if (!GetHexsideLines(MapPitchForZoom(gMapGeometry.zoom), colourIndex, direction, &lines)) return 0;
    const int slot = EngCreateTexture(lines.width, lines.height, kEngFmtA8R8G8B8, 0, 0);
    if (slot <= 0) return slot;
    for (const auto& l : lines.line)
        DrawTextureLine({slot, l[0], l[1], l[2], l[3], kHexsideColour[colourIndex]});
    return slot;
}

void InstallMapPaintArtHooks() {
    gCreateHexsideArrowTextureHook = CreateHexsideArrowTexture;
}
