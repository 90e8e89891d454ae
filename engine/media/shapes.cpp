/*
 * Builds tinted shape textures pixel by pixel, runs the per-frame draw callbacks and draws the
 * pop-up frame. A draw call asks the cache for its width, builds the textures on first use, and
 * hands them with a tint to EngDrawImageEx. Copies of a shape share image slots through one heap
 * counter, and the last holder to let go frees them. Callbacks and their list point at each other,
 * so either side may go first. The pop-up art is loaded once into two slot sets and stays until
 * EngResetPopupArt forgets it.
 */
#include "engine/media/shapes.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/media/draw.h"
#include "engine/media/image_table.h"
#include "engine/media/window_device.h"

// ---- shape textures ----

void EngShapeTexture_c::Construct() {
    // In the constructor the field initialisers have already set the counter to null, so this only
    // acts when Construct is called again on a live shape. It must come before the slots are
    // zeroed, or a last holder's images could no longer be freed.
    if (shareCount != nullptr) Release();
    slot = 0;
    kind = kEngShapeRect;
    drawnWidth = drawnHeight = fullWidth = fullHeight = pictureHeight = 0;
    colour = 0;
    borderWidth = 6;
    layers.clear();
    margin = false;
    shareCount = new int32_t(1);
}

EngShapeTexture_c::EngShapeTexture_c(const EngShapeTexture_c& other)
    : slot(other.slot), kind(other.kind), drawnWidth(other.drawnWidth), drawnHeight(other.drawnHeight),
      colour(other.colour), shareCount(other.shareCount), fullWidth(other.fullWidth),
      fullHeight(other.fullHeight), borderWidth(other.borderWidth), layers(other.layers),
      margin(other.margin), pictureHeight(other.pictureHeight) {
    // The slots were copied as plain numbers, so this count alone keeps the images alive until the
    // last copy lets go.
    if (shareCount != nullptr) ++*shareCount;
}

EngShapeTexture_c& EngShapeTexture_c::operator=(const EngShapeTexture_c& other) {
    // Without this test, Release would wipe the very slots and counter that are about to be
    // copied.
    if (this == &other) return *this;
    // Safe to do first even when both objects share the same images: the other one still holds its
    // own share, so the count cannot reach 0 here.
    Release();
    slot = other.slot;
    kind = other.kind;
    drawnWidth = other.drawnWidth;
    drawnHeight = other.drawnHeight;
    colour = other.colour;
    shareCount = other.shareCount;
    fullWidth = other.fullWidth;
    fullHeight = other.fullHeight;
    borderWidth = other.borderWidth;
    layers = other.layers;
    margin = other.margin;
    pictureHeight = other.pictureHeight;
    if (shareCount != nullptr) ++*shareCount;
    return *this;
}

static void FreeShapeImages(EngShapeTexture_c& s) {
    EngFreeImage(s.slot);
    for (size_t i = 0; i < s.layers.size() && i < 2; ++i)
        EngFreeImage(s.layers[i].slot);
}

static void ForgetShapeImages(EngShapeTexture_c& s) {
    s.slot = 0;
    for (EngShapeLayer_s& l : s.layers)
        l.slot = 0;
}

// Gives up this object's share; only the last holder frees the images and the counter. Afterwards
// the counter is null and the slots are 0, so a second call does nothing.
void EngShapeTexture_c::Release() {
    if (shareCount == nullptr) return;
    if (--*shareCount <= 0) {
        FreeShapeImages(*this);
        delete shareCount;
    }
    shareCount = nullptr;
    ForgetShapeImages(*this);
}

void EngShapeTexture_c::Destroy() {
    // Release reads the layer slots to free them, so the layers may be cleared only afterwards.
    Release();
    layers.clear();
}

namespace {

// The hexagon of a w x n picture inset by b (0 for the outer one): is the
// pixel inside?
bool InsideHex(int x, int y, int w, int n, int b) {
    // The slanted edges run from an apex on the centre column to the side corners, 0.2344 of the
    // height from top and bottom. With w = 100 and n = 133 the upper corners lie at y = 31.2. At x
    // = 25 the edge passes y = 15.5, so pixel (25, 20) is inside and (25, 15) is not.
    const double cx = double(w) / 2.0;
    const double s = 0.2344 * n;
    const double apexTop = double(b) - 0.1, apexBottom = double(n - b);
    const double left = b, right = double(w - b);
    const double upper = s + 0.2344 * b, lower = double(n) - s - 0.2344 * b;
    const double dx = double(x) - cx;
    // For the inset hexagon this cuts off the left and right strips; an inset that takes up the
    // whole width leaves no inner area at all.
    if (b > 0 && (x < b - 1 || x > w - b || 2 * b >= w)) return false;
    // On the centre column dx is 0 and the slopes below would divide by it. An even width has such
    // a column, an odd one does not.
    if (std::fabs(dx) < 0.00001) return !(b > 0 && (y < apexTop || y > apexBottom));
    if (y < upper) {
        // The line from the apex to the pixel is compared with the line from the apex to the side
        // corner. The comparison turns round with the sign of dx, because dividing by a negative
        // dx flips the slope.
        const double slope = (double(y) - apexTop) / dx;
        if (dx < 0 && slope > (upper - apexTop) / (left - cx)) return false;
        if (dx > 0 && slope < (upper - apexTop) / (right - cx)) return false;
    }
    if (y > lower) {
        const double slope = (double(y) - apexBottom) / dx;
        if (dx < 0 && slope < (lower - apexBottom) / (left - cx)) return false;
        if (dx > 0 && slope > (lower - apexBottom) / (right - cx)) return false;
    }
    return true;
}

} // namespace

// Replaces the shape's textures with new ones of the given size; kind and borderWidth must be set
// beforehand, since only this method reads them for the picture. Sizes below 2 are refused before
// anything changes, but a later failure has already given up the old images and leaves slot at 0.
bool EngShapeTexture_c::Build(int32_t width, int32_t height, uint32_t tint, bool withMargin) {
    if (width <= 1 || height <= 1) return false;
    if (shareCount != nullptr && *shareCount > 1) {
        // The other copies keep the old textures.
        --*shareCount;
        shareCount = new int32_t(1);
        ForgetShapeImages(*this);
    } else {
        if (shareCount == nullptr) shareCount = new int32_t(1);
        FreeShapeImages(*this);
        ForgetShapeImages(*this);
    }
    fullWidth = width;
    fullHeight = height;
    margin = withMargin;
    // The margin takes two pixels off each dimension, so a size of 2 becomes 0 and is refused
    // below.
    if (withMargin) {
        width -= 2;
        height -= 2;
    }
    drawnWidth = width;
    drawnHeight = height;
    colour = tint;
    const int w = width;
    // A hexagon's picture is about a third taller than the drawn height: with a margin, height 100
    // becomes 98 and n = int(130.67) = 130.
    const int n = kind == kEngShapeHex ? int(double(height) * 1.3334) : height;
    pictureHeight = n;
    if (w < 1 || n < 1) return false;

    slot = EngCreateTexture(w, n, 0, 0, 1);
    if (slot <= 0) {
        slot = 0;
        return false;
    }
    // Existing layers are kept, so colours set on them survive a rebuild; only their slots are
    // replaced.
    while (layers.size() < 2)
        layers.push_back(EngShapeLayer_s{});
    layers[0].slot = EngCreateTexture(w, n, 0, 0, 1);
    layers[1].slot = EngCreateTexture(w, n, 0, 0, 1);

    constexpr uint32_t kWhite = 0xFFFFFFFFu;
    if (kind != kEngShapeHex) {
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < w; ++x)
                EngWriteImagePixel(slot, x, y, kWhite);
    } else {
        // One texture per pass: a write to another texture lets go of the
        // locked one, which then goes to the device.
        for (int pass = 0; pass < 3; ++pass) {
            // Pass 0 fills the whole hexagon, pass 1 the ring and pass 2 the inner area.
            const int target = pass == 0 ? slot : layers[size_t(pass - 1)].slot;
            for (int y = 0; y < n; ++y) {
                for (int x = 0; x < w; ++x) {
                    // Pixels outside the outer hexagon are not written in any pass and stay as the
                    // texture was created.
                    if (!InsideHex(x, y, w, n, 0)) continue;
                    const bool inner = pass > 0 && InsideHex(x, y, w, n, borderWidth);
                    if (pass == 0 || (pass == 1 && !inner))
                        EngWriteImagePixel(target, x, y, kWhite);
                    else if (pass == 1)
                        EngWriteImagePixel(target, x, y, 0);
                    else if (inner)
                        EngWriteImagePixel(target, x, y, kWhite);
                }
            }
        }
    }
    // Let go of the texture kept locked by the writes, so that every
    // texture of the shape can be drawn.
    EngLockedPixelWrite(nullptr, 0, 0, 0, false, true);
    return true;
}

// Centres the taller hexagon picture on the drawn height: for n = 130 and height 98 it moves up by
// 16. The margin offset shrinks as scale grows, 1 pixel at 4000 and half a pixel at 8000; scale 0
// skips it to avoid the division.
void EngShapeTexture_c::Placement(int x, int y, int scale, float& outX, float& outY) const {
    outX = float(x);
    outY = float(y);
    if (kind == kEngShapeHex) outY -= float((pictureHeight - drawnHeight) / 2);
    if (margin && scale != 0) {
        outX += 4000.0f / float(scale);
        outY += 4000.0f / float(scale);
    }
}

bool EngShapeTexture_c::Draw(int x, int y, const EngRect_s* clip, uint32_t tint, int scale) const {
    if (slot <= 0) return false;
    float px = 0, py = 0;
    Placement(x, y, scale, px, py);
    return EngDrawImageEx(slot, px, py, clip, tint != 0 ? tint : colour, 0.0f, scale, false, nullptr);
}

bool EngShapeLayers_c::Draw(const EngShapeTexture_c& shape, int x, int y, const EngRect_s* clip,
                            uint32_t ringColour, uint32_t innerColour, int scale) {
    // A shape that is not built draws nothing and answers false. Otherwise the answer is true when
    // at least one layer was drawn.
    if (shape.slot <= 0) return false;
    float px = 0, py = 0;
    shape.Placement(x, y, scale, px, py);
    bool drew = false;
    const uint32_t asked[2] = {ringColour, innerColour};
    for (size_t i = 0; i < shape.layers.size() && i < 2; ++i) {
        const uint32_t c = asked[i] != 0 ? asked[i] : shape.layers[i].colour;
        // A layer is left out when both the asked colour and its own are 0.
        if (c == 0 || shape.layers[i].slot <= 0) continue;
        drew |= EngDrawImageEx(shape.layers[i].slot, px, py, clip, c, 0.0f, scale, false, nullptr);
    }
    return drew;
}

EngShapeTexture_c& EngShapeCache_c::Get(int32_t width) {
    // Creates an unbuilt entry when the width is new. References into a std::map stay valid while
    // other widths are added.
    return shapes[width];
}

void EngShapeCache_c::SetBorderWidth(int32_t width, int32_t border) {
    // Takes effect when the shape is next built; a picture that already exists keeps its old ring.
    Get(width).borderWidth = border;
}

// Width alone is the key, so the first successful build settles the height and margin for that
// width, and later calls get the same picture. The tint can still differ at each draw. A failed
// build leaves slot at 0 and is tried again on the next call.
static EngShapeTexture_c* CachedShape(EngShapeCache_c& cache, int width, int height, uint32_t tint,
                                      bool margin) {
    if (width <= 0 || height <= 0) return nullptr;
    EngShapeTexture_c& shape = cache.Get(width);
    if (shape.slot <= 0) {
        shape.kind = cache.kind;
        if (!shape.Build(width, height, tint, margin)) return nullptr;
    }
    return &shape;
}

void EngDrawShape(EngShapeCache_c& cache, int x, int y, int width, int height, uint32_t tint,
                  const EngRect_s* clip, bool margin) {
    if (EngShapeTexture_c* shape = CachedShape(cache, width, height, tint, margin))
        shape->Draw(x, y, clip, tint, kEngScaleOne);
}

void EngDrawShapeLayers(EngShapeCache_c& cache, int x, int y, int width, int height, uint32_t ringColour,
                        uint32_t innerColour, const EngRect_s* clip, bool margin) {
    if (EngShapeTexture_c* shape = CachedShape(cache, width, height, ringColour, margin))
        EngShapeLayers_c::Draw(*shape, x, y, clip, ringColour, innerColour, kEngScaleOne);
}

// ---- draw callbacks ----

EngDrawCallbackList_c gEngDrawCallbacks;

void EngDrawCallback_c::Register(EngDrawCallbackList_c* list) {
    // Leaving the old list first keeps an object in at most one list, and in it only once.
    // Registering with null therefore just unregisters.
    Unregister();
    if (list == nullptr) return;
    registry = list;
    list->entries.push_back(this);
}

void EngDrawCallback_c::Unregister() {
    if (registry == nullptr) return;
    auto& e = registry->entries;
    e.erase(std::remove(e.begin(), e.end(), this), e.end());
    registry = nullptr;
}

void EngDrawCallbackList_c::Destroy() {
    // Clearing the back pointers keeps a callback that outlives the list from reaching into it
    // when it unregisters.
    for (EngDrawCallback_c* c : entries)
        c->registry = nullptr;
    entries.clear();
}

void EngRunDrawCallbacks() {
    if (gEngDx9.BeginScene() <= 0) return;
    // A callback may unregister itself (or another) while drawing.
    const std::vector<EngDrawCallback_c*> order = gEngDrawCallbacks.entries;
    // The check against the live list compares pointers only, so a callback destroyed during this
    // run is skipped without being touched. One registered during the run waits for the next.
    for (EngDrawCallback_c* c : order)
        if (std::find(gEngDrawCallbacks.entries.begin(), gEngDrawCallbacks.entries.end(), c) !=
            gEngDrawCallbacks.entries.end())
            c->Draw();
    gEngDx9.EndScene();
}

// ---- the pop-up frame ----

int (*gPopupFrameSide)() = nullptr;

namespace {

constexpr const char16_t* kPopupArt[2][9] = {
    {u"//gui//popup_bg.bmp", u"//gui//popup_tl.tga", u"//gui//popup_t.tga", u"//gui//popup_tr.tga",
     u"//gui//popup_r.tga", u"//gui//popup_br.tga", u"//gui//popup_b.tga", u"//gui//popup_bl.tga",
     u"//gui//popup_l.tga"},
    {u"//gui//popup1_bg.bmp", u"//gui//popup1_tl.tga", u"//gui//popup1_t.tga", u"//gui//popup1_tr.tga",
     u"//gui//popup1_r.tga", u"//gui//popup1_br.tga", u"//gui//popup1_b.tga", u"//gui//popup1_bl.tga",
     u"//gui//popup1_l.tga"},
};
// These indexes follow the column order of kPopupArt, so the two must change together.
enum { kBg, kTopLeft, kTop, kTopRight, kRight, kBottomRight, kBottom, kBottomLeft, kLeft };
constexpr int kPopupFirstId = 3000;

int gPopupSlots[2][9] = {};
bool gPopupLoaded[2] = {false, false};

void LoadPopupSet(int set) {
    if (gPopupLoaded[set]) return;
    // Set before loading, so art that fails to load is not tried again until EngResetPopupArt.
    gPopupLoaded[set] = true;
    for (int i = 0; i < 9; ++i)
        gPopupSlots[set][i] = EngLoadImage(kPopupArt[set][i], kPopupFirstId + i, 0xFFFF00FFu, 0, false);
}

bool SlotSize(int slot, int& w, int& h) {
    if (slot <= 0 || gImage == nullptr || slot >= gEngDx9.imageTable.count || gImage[slot].texture == nullptr)
        return false;
    w = gImage[slot].width;
    h = gImage[slot].height;
    // The tiling loops step by these sizes, and a size of 0 would never end them.
    return w > 0 && h > 0;
}

void Blit(int slot, int x, int y, const EngRect_s* clip, const EngRect_s* source) {
    EngDrawImageEx(slot, float(x), float(y), clip, 0xFFFFFFFFu, 0.0f, kEngScaleOne, false, source);
}

// The window's clip, or the whole screen while none is set.
EngRect_s CurrentClip() {
    if (gClipRect.right > gClipRect.left && gClipRect.bottom > gClipRect.top) return gClipRect;
    return EngRect_s{0, 0, gScreenWidth, gScreenHeight};
}

} // namespace

void EngResetPopupArt() {
    for (int s = 0; s < 2; ++s) {
        // Only forgets the slot numbers, without freeing the images; the next DrawPopupFrame loads
        // both sets again.
        gPopupLoaded[s] = false;
        for (int i = 0; i < 9; ++i)
            gPopupSlots[s][i] = 0;
    }
}

int DrawPopupFrame(const EngRect_s& rect, bool loadOnly, int side, EngRect_s* grown) {
    // The test is on the caller's width before growing; the height is not tested.
    if (rect.right - rect.left < 20) {
        if (grown != nullptr) *grown = rect;
        return 0;
    }
    const EngRect_s r{rect.left - 10, rect.top - 10, rect.right + 10, rect.bottom + 10};
    if (grown != nullptr) *grown = r;
    // Both sets are loaded whatever the side, so a loadOnly call prepares either look.
    LoadPopupSet(0);
    LoadPopupSet(1);
    if (loadOnly) return 0;

    if (side == 0) side = gPopupFrameSide != nullptr ? gPopupFrameSide() : 0;
    const int* slots = gPopupSlots[side == 1 ? 1 : 0];
    const EngRect_s clip = CurrentClip();

    int bw = 0, bh = 0;
    if (!SlotSize(slots[kBg], bw, bh)) {
        EngRect_s box = r;
        EngFillRect(&box, 0xFF0000A0u, &clip);
        return 2;
    }
    const int W = r.Width(), H = r.Height();

    // The background, tiled from the top-left corner.
    for (int y = r.top; y < r.bottom; y += bh)
        for (int x = r.left; x < r.right; x += bw) {
            // The last tile in each direction is cut to fit: a frame 220 wide with 64-pixel tiles
            // starts them at 0, 64, 128 and 192, and the last one shows 28 pixels.
            const EngRect_s src{0, 0, std::min(bw, r.right - x), std::min(bh, r.bottom - y)};
            Blit(slots[kBg], x, y, &clip, &src);
        }

    int w = 0, h = 0;
    // The edges go over the background. An edge whose art is not loaded is left out, and the
    // answer is still 1.
    if (SlotSize(slots[kTop], w, h))
        for (int x = r.left; x < r.right; x += w) {
            const EngRect_s src{0, 0, std::min(w, r.right - x), h};
            Blit(slots[kTop], x, r.top, &r, &src);
        }
    if (SlotSize(slots[kRight], w, h))
        for (int y = r.top; y < r.bottom; y += h) {
            const EngRect_s src{0, 0, w, std::min(h, r.bottom - y)};
            Blit(slots[kRight], r.left + W - w, y, &r, &src);
        }
    if (SlotSize(slots[kBottom], w, h))
        for (int x = r.left; x < r.right; x += w) {
            const EngRect_s src{0, 0, std::min(w, r.right - x), h};
            Blit(slots[kBottom], x, r.top + H - h, &r, &src);
        }
    if (SlotSize(slots[kLeft], w, h))
        for (int y = r.top; y < r.bottom; y += h) {
            const EngRect_s src{0, 0, w, std::min(h, r.bottom - y)};
            Blit(slots[kLeft], r.left, y, &r, &src);
        }

    // The corners come last because the tiled edges run the full length of the frame and would
    // otherwise cover them.
    if (SlotSize(slots[kTopLeft], w, h)) Blit(slots[kTopLeft], r.left, r.top, &clip, nullptr);
    if (SlotSize(slots[kTopRight], w, h)) Blit(slots[kTopRight], r.left + W - w, r.top, &clip, nullptr);
    if (SlotSize(slots[kBottomRight], w, h))
        Blit(slots[kBottomRight], r.left + W - w, r.top + H - h, &clip, nullptr);
    if (SlotSize(slots[kBottomLeft], w, h)) Blit(slots[kBottomLeft], r.left, r.top + H - h, &clip, nullptr);
    return 1;
}
