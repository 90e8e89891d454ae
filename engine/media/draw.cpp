/*
 * Turns image records, rectangles and lines into device calls in back-buffer pixels, and supplies
 * the clipping, scaling and circle arithmetic that goes with them. The image functions come
 * together in DrawImage, which sets the viewport, works out four corners, uploads the texture if
 * needed and queues one quad between BeginSprite and EndSprite. Fills and lines go to the device
 * between BeginScene and EndScene. The viewport is shared by all of them and stays as the last
 * draw left it, so each path sets its own before drawing.
 */
#include "engine/media/draw.h"

#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/media/window_device.h"

EngRect_s gClipRect;
// Only the pointer is held, so a style must stay alive for as long as it is the current one. Null
// until EngSwapTextStyle sets one.
const EngTextStyle_s* gEngTextStyle = nullptr;

// ---- images ----

bool EngDx9_c::DrawImage(const EngImage_s* image, float x, float y, const EngRect_s* clip, uint32_t tint,
                         float rotation, int scale, bool mirror, const EngRect_s* source, float xScale,
                         float yScale) {
    if (image == nullptr || image->texture == nullptr) return false;
    // A clip with nothing inside it (inverted, or without width or height)
    // shows nothing, as it does for fills, lines and texts; only no clip at
    // all means the whole back buffer.
    if (clip != nullptr && (clip->top >= clip->bottom || clip->left >= clip->right)) return false;

    // Scales count in 4000ths: 2000 halves the picture and 6000 gives 1.5.
    const float s = scale == kEngScaleOne ? 1.0f : float(scale) / 4000.0f;
    // A factor of 0 means "not given", and each axis falls back to the common scale by itself.
    const float fx = xScale != 0.0f ? xScale : s;
    const float fy = yScale != 0.0f ? yScale : s;

    float px, py;
    if (!mirror) {
        // Places the picture so that its origin pixel lands on (x, y). With x 100, originX 10 and
        // a factor of 2, px is 80, and the origin's texel falls at 80 + 20 = 100.
        px = x - float(image->originX) * fx;
        py = y - float(image->originY) * fy;
    } else {
        // The corners are negated in x further down, so px is the right edge here and the picture
        // extends to the left of it. An odd width moves it one more pixel: x 100, originX 10 and
        // width 33 at factor 1 give px 111, and the picture spans 78 to 111.
        px = x + float(image->originX + image->width % 2) * fx;
        py = y - float(image->originY) * fy;
    }

    // The viewport: the clip cut to the back buffer, else the whole of it.
    int vx = 0, vy = 0, vw = backBufferWidth, vh = backBufferHeight;
    if (clip != nullptr) {
        vx = clip->left < 0 ? 0 : clip->left;
        vy = clip->top < 0 ? 0 : clip->top;
        const int right = clip->right < backBufferWidth ? clip->right : backBufferWidth;
        const int bottom = clip->bottom < backBufferHeight ? clip->bottom : backBufferHeight;
        vw = right - vx;
        vh = bottom - vy;
        // A clip wholly off the back buffer leaves nothing to draw into.
        if (vw <= 0 || vh <= 0) return false;
    }
    // The quad itself is not trimmed to the clip; the viewport cuts it. That is why the texel
    // positions need no correction, even for a rotated picture.
    EngSetViewport(vx, vy, vw, vh, 0.0f, 1.0f);

    // The texels drawn.
    // Without a source rectangle the picture itself is drawn: the texture's
    // padding up to its power-of-two size is transparent anyway, and leaving
    // it out keeps a renderer's edge rounding from showing a padding texel.
    const EngTexture_c* texture = image->texture;
    EngRect_s src{0, 0, image->width < texture->width ? image->width : texture->width,
                  image->height < texture->height ? image->height : texture->height};
    // The image's own subRect wins: for an image with a parent, a source rectangle from the caller
    // is ignored.
    if (image->parent != 0)
        src = image->subRect;
    else if (source != nullptr)
        src = *source;
    const float sw = float(src.right - src.left), sh = float(src.bottom - src.top);

    // Rotation about the image's centre, mirror, scale, then translation.
    const float cx = float(image->width) / 2.0f, cy = float(image->height) / 2.0f;
    // The angle is in radians. With y pointing down, a positive angle turns the unmirrored picture
    // clockwise.
    const float c = std::cos(rotation), sn = std::sin(rotation);
    const float local[4][2] = {{0, 0}, {sw, 0}, {sw, sh}, {0, sh}};
    // Same corner order as local, and the order DrawQuad expects. Texels stay tied to their
    // corner, so rotation and mirror only move positions.
    const float uv[4][2] = {{float(src.left), float(src.top)},
                            {float(src.right), float(src.top)},
                            {float(src.right), float(src.bottom)},
                            {float(src.left), float(src.bottom)}};
    EngVertex_s corners[4];
    for (int i = 0; i < 4; ++i) {
        float qx = local[i][0], qy = local[i][1];
        if (rotation != 0.0f) {
            const float dx = qx - cx, dy = qy - cy;
            qx = dx * c - dy * sn + cx;
            qy = dx * sn + dy * c + cy;
        }
        // Mirroring comes after the rotation, so a mirrored picture turns the opposite way for the
        // same angle.
        if (mirror) qx = -qx;
        corners[i].x = qx * fx + px;
        corners[i].y = qy * fy + py;
        corners[i].u = uv[i][0];
        corners[i].v = uv[i][1];
    }

    if (!sprite) {
        spriteDepth = 0;
        deviceLost = true;
        return false;
    }
    if (BeginSprite() > 0) {
        // Changed pixels must reach the device before the quad that uses them is drawn.
        image->texture->Upload();
        // A mirror alone still maps texels to pixels one to one, so it does not ask for smoothing.
        const bool smooth = fx != 1.0f || fy != 1.0f || rotation != 0.0f;
        device->DrawQuad(image->texture->handle, corners, tint, smooth);
        EndSprite();
    }
    // True does not promise a quad: when BeginSprite gives 0 or less, the drawing is skipped and
    // the result is still true.
    return true;
}

// The zero factors passed on leave the size to `scale`.
bool EngDrawImageEx(int slotOrMinusId, float x, float y, const EngRect_s* clip, uint32_t tint, float rotation,
                    int scale, bool mirror, const EngRect_s* source) {
    const EngImage_s* image = EngImageRecord(slotOrMinusId);
    if (image == nullptr) return false;
    return gEngDx9.DrawImage(image, x, y, clip, tint, rotation, scale, mirror, source, 0.0f, 0.0f);
}

// Since kEngScaleOne is the fallback, a factor of 0 draws that axis at its natural size.
bool EngDrawImageSlotScaled(int slot, float x, float y, const EngRect_s* clip, uint32_t tint, float xScale,
                            float yScale) {
    const EngImage_s* image = EngImageRecord(slot);
    if (image == nullptr) return false;
    return gEngDx9.DrawImage(image, x, y, clip, tint, 0.0f, kEngScaleOne, false, nullptr, xScale, yScale);
}

// The result of DrawImage is dropped: callers get true even for a null image or an empty clip.
bool EngDrawImageSlot(const EngImage_s* image, int x, int y, const EngRect_s* clip, float rotation,
                      int scale) {
    gEngDx9.DrawImage(image, float(x), float(y), clip, 0xFFFFFFFFu, rotation, scale, false, nullptr, 0.0f,
                      0.0f);
    return true;
}

bool EngDrawImageSlotF(int slotOrMinusId, int x, int y, const EngRect_s* clip, float rotation, int scale) {
    const EngImage_s* image = EngImageRecord(slotOrMinusId);
    if (image != nullptr)
        gEngDx9.DrawImage(image, float(x), float(y), clip, 0xFFFFFFFFu, rotation, scale, false, nullptr, 0.0f,
                          0.0f);
    return true;
}

bool EngDrawImageSlotClipped(const EngImage_s* image, int x, int y, const EngRect_s* clip, float rotation,
                             int scale, uint32_t frameColour) {
    if (!gAppActive || image == nullptr) return false;
    // The frame is one pixel larger than the unscaled image on every side. With x 50, originX 0
    // and width 32 it spans 50 to 84, and the picture drawn at x + 1 covers 51 to 83.
    EngRect_s frame{x - image->originX, y - image->originY, 0, 0};
    frame.right = frame.left + image->width + 2;
    frame.bottom = frame.top + image->height + 2;
    // The fill replaces pixels over the whole frame, so it has to come before the picture; its
    // colour also shows through transparent texels.
    EngFillRect(&frame, frameColour, clip);
    return gEngDx9.DrawImage(image, float(x + 1), float(y + 1), clip, 0xFFFFFFFFu, rotation, scale, false,
                             nullptr, 0.0f, 0.0f);
}

// ---- rectangles and lines ----

static void CutRect(EngRect_s& r, const EngRect_s& to) {
    // Intersects in place. Rectangles that do not meet come out inverted (0..10 cut to 20..30
    // gives left 20, right 10), so callers must test the result before using it.
    if (r.left < to.left) r.left = to.left;
    if (r.top < to.top) r.top = to.top;
    if (r.right > to.right) r.right = to.right;
    if (r.bottom > to.bottom) r.bottom = to.bottom;
}

// The caller's rectangle is changed: it comes back cut to the clip and the client area. Null is
// tested before BeginScene, so the early return leaves no scene open.
int EngFillRect(EngRect_s* rect, uint32_t argb, const EngRect_s* clip) {
    if (rect == nullptr || gEngDx9.BeginScene() <= 0) return 0;
    if (clip != nullptr) CutRect(*rect, *clip);
    CutRect(*rect, gEngDx9.clientRect);
    if (rect->left < rect->right && rect->top < rect->bottom) {
        EngSetViewport(rect->left, rect->top, rect->Width(), rect->Height(), 0.0f, 1.0f);
        gEngDx9.device->FillRect(*rect, argb);
    }
    return gEngDx9.EndScene();
}

// Gives the x, y pairs of a line with both ends included, in an array the caller frees with
// delete[]. Null comes back for a single point (count untouched), for more than 999999 points
// (count -1) and when memory runs out (count -2).
int32_t* EngLinePoints(int x0, int y0, int x1, int y1, int* count) {
    // 64-bit differences keep ends that lie far apart from overflowing.
    const int64_t dx = std::llabs(int64_t(x1) - x0), dy = std::llabs(int64_t(y1) - y0);
    if (dx == 0 && dy == 0) return nullptr;
    const int64_t n = (dx > dy ? dx : dy) + 1;
    if (n > 999999) {
        if (count != nullptr) *count = -1;
        return nullptr;
    }
    auto* points = new (std::nothrow) int32_t[size_t(n) * 2];
    if (points == nullptr) {
        if (count != nullptr) *count = -2;
        return nullptr;
    }
    const int sx = x1 < x0 ? -1 : 1, sy = y1 < y0 ? -1 : 1;
    // Collects the shorter distance at every step along the longer axis and moves the short axis
    // when a full longer distance is reached. From (0,0) to (4,2) this gives (0,0), (1,0), (2,1),
    // (3,1), (4,2).
    int64_t acc = 0;
    int x = x0, y = y0;
    for (int64_t i = 0; i < n; ++i) {
        points[i * 2] = x;
        points[i * 2 + 1] = y;
        if (dx < dy) {
            acc += dx;
            while (acc >= dy) {
                acc -= dy;
                x += sx;
            }
            y += sy;
        } else {
            acc += dy;
            while (acc >= dx) {
                acc -= dx;
                y += sy;
            }
            x += sx;
        }
    }
    if (count != nullptr) *count = int(n);
    return points;
}

void EngDrawLine(int x0, int y0, int x1, int y1, uint32_t argb, const EngRect_s* clip, float width) {
    if (clip != nullptr) {
        if (x0 == x1 && y0 == y1) return;
        auto inside = [clip](int x, int y) { return EngPointInRect(x, y, *clip); };
        // A rectangle is convex, so a line with both ends inside needs no cutting. Otherwise the
        // ends move to the first and last points of the line that lie inside.
        if (!inside(x0, y0) || !inside(x1, y1)) {
            int n = 0;
            int32_t* points = EngLinePoints(x0, y0, x1, y1, &n);
            if (points == nullptr) return;
            int first = -1, last = -1;
            for (int i = 0; i < n; ++i)
                if (inside(points[i * 2], points[i * 2 + 1])) {
                    first = i;
                    break;
                }
            for (int i = n - 1; i >= 0; --i)
                if (inside(points[i * 2], points[i * 2 + 1])) {
                    last = i;
                    break;
                }
            // A line that misses the clip, or touches it in one point only, is not drawn.
            if (first < 0 || first == last) {
                delete[] points;
                return;
            }
            x0 = points[first * 2];
            y0 = points[first * 2 + 1];
            x1 = points[last * 2];
            y1 = points[last * 2 + 1];
            delete[] points;
        }
    }
    if (gEngDx9.BeginScene() <= 0) return;
    // The ends are already cut, so the line is drawn with the whole back buffer open; afterwards a
    // non-empty clip becomes the viewport.
    EngSetViewport(0, 0, gEngDx9.backBufferWidth, gEngDx9.backBufferHeight, 0.0f, 1.0f);
    if (gEngDx9.line)
        gEngDx9.device->DrawLine(float(x0), float(y0), float(x1), float(y1), argb,
                                 width == 0.0f ? 1.0f : width);
    if (clip != nullptr && clip->left < clip->right && clip->top < clip->bottom)
        EngSetViewport(clip->left, clip->top, clip->Width(), clip->Height(), 0.0f, 1.0f);
    gEngDx9.EndScene();
}

void EngDrawRectOutline(const EngRect_s& r, uint32_t argb, const EngRect_s* clip, int thickness) {
    if (gEngDx9.BeginScene() <= 0) return;
    // The bound is inclusive: thickness 0 draws one ring, and 1 draws two. For a left of 0 and a
    // right of 10, thickness 1 puts vertical lines at 0, 1, 9 and 10. Each EngDrawLine opens its
    // own scene within this one, so the pairs must nest.
    for (int i = 0; i <= thickness; ++i) {
        EngDrawLine(r.left, r.top + i, r.right, r.top + i, argb, clip, 1.0f);
        EngDrawLine(r.left + i, r.top, r.left + i, r.bottom, argb, clip, 1.0f);
        EngDrawLine(r.right - i, r.top, r.right - i, r.bottom, argb, clip, 1.0f);
        EngDrawLine(r.left, r.bottom - i, r.right, r.bottom - i, argb, clip, 1.0f);
    }
    gEngDx9.EndScene();
}

void EngSetPixel(int, int, uint32_t) {}

void EngEllipsePoints(EngCircleSpans_s* out, int cx, int cy, int radius, bool mergeRows) {
    if (out == nullptr) return;
    const double r2 = double(radius) * double(radius);
    // The offset at 45 degrees, radius / √2, where the circle changes from flat to steep.
    const double h = std::sqrt(2.0 * r2) / 2.0;
    // About four spans arise per unit of h. Radius 1060 is the largest accepted and gives 2999
    // spans, below the 3000 at which the copy loop stops.
    if (4.0 * h >= 3000.0) {
        out->count = 0;
        return;
    }
    auto round = [](double v) { return int(v + 0.5); };
    std::vector<std::pair<int, int>> pairs; // (x offset, y offset)
    // The flat part steps in x and the steep part below steps in y, so no row is skipped. Radius 5
    // gives (0,5), (1,5), (2,5), (3,4), then (4,3), (5,2), (5,1), (5,0).
    for (int t = 0; t <= h; ++t)
        pairs.emplace_back(t, round(std::sqrt(r2 - double(t) * t)));
    for (int w = int(std::floor(h)); w >= 0; --w)
        pairs.emplace_back(round(std::sqrt(r2 - double(w) * w)), w);

    std::vector<EngRect_s> spans; // left x, y, right x, y
    for (const auto& p : pairs)
        spans.push_back({cx - p.first, cy - p.second, cx + p.first, cy - p.second});
    // The lower half repeats the pairs backwards, leaving out the last one so that the centre row
    // is not doubled. The spans thus run from top to bottom.
    for (int i = int(pairs.size()) - 2; i >= 0; --i)
        spans.push_back({cx - pairs[size_t(i)].first, cy + pairs[size_t(i)].second,
                         cx + pairs[size_t(i)].first, cy + pairs[size_t(i)].second});
    if (mergeRows) {
        std::vector<EngRect_s> merged;
        for (const EngRect_s& s : spans) {
            // Comparing with the last span is enough because spans of one row are neighbours. For
            // radius 5, 15 spans become 11 rows.
            if (!merged.empty() && merged.back().top == s.top) {
                if (s.left < merged.back().left) merged.back().left = s.left;
                if (s.right > merged.back().right) merged.back().right = s.right;
            } else {
                merged.push_back(s);
            }
        }
        spans.swap(merged);
    }
    int n = 0;
    for (const EngRect_s& s : spans) {
        if (n >= 3000) break;
        out->leftX[n] = s.left;
        out->leftY[n] = s.top;
        out->rightX[n] = s.right;
        out->rightY[n] = s.bottom;
        ++n;
    }
    out->count = n;
}

// ---- arithmetic ----

int EngScale(int value, int scale) {
    if (scale == kEngScaleOne) return value;
    const int64_t p = int64_t(value) * scale;
    // Rounds to nearest, halves away from zero, by treating the signs apart: 3 at scale 2000 gives
    // 2, and -3 gives -2.
    return int(p >= 0 ? (p + 2000) / 4000 : -((-p + 2000) / 4000));
}

// Truncates towards zero, so it does not exactly undo EngScale: 3 at scale 2000 becomes 2, and 2
// comes back as 4. A zero scale returns the value rather than dividing by it.
int EngUnscale(int value, int scale) {
    if (scale == kEngScaleOne || scale == 0) return value;
    return int(int64_t(value) * 4000 / scale);
}

bool EngPointInRect(int x, int y, const EngRect_s& r) {
    return r.left <= x && x < r.right && r.top <= y && y < r.bottom;
}

// Cuts rect to the clip and takes the same amounts off source, one texel per pixel. Left and top
// of source are set, not added to, so it must start at 0 there: rect and source 0..100 with clip
// 30..80 both become 30..80.
EngRect_s* EngClipRect(EngRect_s* source, const EngRect_s* clip, EngRect_s* rect) {
    if (clip == nullptr || rect == nullptr) return rect;
    if (rect->left < clip->left) {
        // Source is adjusted first because the difference needs the old edge of rect.
        if (source != nullptr) source->left = clip->left - rect->left;
        rect->left = clip->left;
    }
    if (rect->top < clip->top) {
        if (source != nullptr) source->top = clip->top - rect->top;
        rect->top = clip->top;
    }
    if (rect->right > clip->right) {
        if (source != nullptr) source->right -= rect->right - clip->right;
        rect->right = clip->right;
    }
    if (rect->bottom > clip->bottom) {
        if (source != nullptr) source->bottom -= rect->bottom - clip->bottom;
        rect->bottom = clip->bottom;
    }
    return rect;
}

EngRect_s* EngUnionRect(EngRect_s* rect, const EngRect_s& other) {
    if (rect == nullptr) return rect;
    // A negative left marks a rectangle that holds nothing yet, so the other one replaces it.
    // Areas gathered this way must therefore start at 0 or further right.
    if (rect->left < 0) {
        *rect = other;
        return rect;
    }
    if (other.left < rect->left) rect->left = other.left;
    if (other.top < rect->top) rect->top = other.top;
    if (other.right > rect->right) rect->right = other.right;
    if (other.bottom > rect->bottom) rect->bottom = other.bottom;
    return rect;
}

// ---- text style ----

const EngTextStyle_s* EngSwapTextStyle(const EngTextStyle_s* style) {
    // Handing back the old style lets a caller restore it with a second swap.
    const EngTextStyle_s* previous = gEngTextStyle;
    gEngTextStyle = style;
    return previous;
}

bool EngReturnTrue() {
    return true;
}
bool EngReturnFalse() {
    return false;
}
