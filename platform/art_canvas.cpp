/*
 * Draws shapes and captions into a 32-bit ARGB surface through SDL's software renderer and encodes
 * the result as BMP, TGA, JPEG or PNG. Circles become polygons, thick lines become quads, and
 * captions are blended glyph by glyph from faces in a cache shared by all canvases. The renderer
 * may queue its work, so code that touches the surface directly flushes it first. Blending is the
 * resting draw mode, and a fill that changes it puts it back. A canvas that could not be set up
 * draws nothing, and its saves fail with a reason.
 */
#include "platform/art_canvas.h"

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>

#include "engine/text/utf.h"
#include "platform/ft_rasteriser.h"
#include "platform/png_file.h"
#include "platform/sys/files.h"

namespace {

std::string gFontDir;

SDL_Color ColourOf(uint32_t argb) {
    return SDL_Color{uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb), uint8_t(argb >> 24)};
}

// The faces are opened once per size and style for the whole run: the
// generator writes thousands of captions.
struct FaceCache_s {
    // Declared before the faces so that it is destroyed after them, the same order SetFontDir
    // keeps.
    std::unique_ptr<FtRasteriser_c> rasteriser;
    std::map<std::pair<int, bool>, std::unique_ptr<EngFontFace_c>> faces;
};
FaceCache_s& Faces() {
    static FaceCache_s cache;
    return cache;
}

// Creates the rasteriser on first use and a face on its first request; a face that failed to open
// is tried again next time. The cache owns the face, so the pointer is good only until the next
// SetFontDir. While the rasteriser is not Ok() the answer is null, and a new one is made only
// after SetFontDir.
EngFontFace_c* FaceOf(int pixelHeight, bool bold) {
    FaceCache_s& c = Faces();
    if (!c.rasteriser)
        c.rasteriser = gFontDir.empty() ? std::make_unique<FtRasteriser_c>()
                                        : std::make_unique<FtRasteriser_c>(gFontDir);
    if (!c.rasteriser->Ok()) return nullptr;
    auto& slot = c.faces[{pixelHeight, bold}];
    if (!slot) slot = c.rasteriser->OpenFace(u"Arial", pixelHeight, bold, false, 0);
    return slot.get();
}

void PutLe16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void PutLe32(std::vector<uint8_t>& b, uint32_t v) {
    PutLe16(b, v & 0xFFFF);
    PutLe16(b, v >> 16);
}

} // namespace

struct ArtCanvas_c::Impl_s {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
};

void ArtCanvas_c::SetFontDir(const std::string& dir) {
    gFontDir = dir;
    // Faces go before the rasteriser that opened them. Pointers FaceOf gave out earlier are dead
    // after this.
    Faces().faces.clear();
    Faces().rasteriser.reset();
}

// A failure leaves width_ and height_ at 0 and the renderer null, which Ok() reports. A surface
// whose renderer failed stays in impl_ for the destructor to free.
ArtCanvas_c::ArtCanvas_c(int w, int h, uint32_t background) : impl_(std::make_unique<Impl_s>()) {
    if (w <= 0 || h <= 0) return;
    impl_->surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (impl_->surface == nullptr) return;
    impl_->renderer = SDL_CreateSoftwareRenderer(impl_->surface);
    if (impl_->renderer == nullptr) return;
    width_ = w;
    height_ = h;
    SDL_SetRenderDrawBlendMode(impl_->renderer, SDL_BLENDMODE_NONE);
    FillRect(0, 0, w, h, background);
    SDL_SetRenderDrawBlendMode(impl_->renderer, SDL_BLENDMODE_BLEND);
}

ArtCanvas_c::~ArtCanvas_c() {
    if (impl_->renderer != nullptr) SDL_DestroyRenderer(impl_->renderer);
    if (impl_->surface != nullptr) SDL_FreeSurface(impl_->surface);
}

// The renderer is made last, so having one also means a valid surface and size.
bool ArtCanvas_c::Ok() const {
    return impl_->renderer != nullptr;
}

void ArtCanvas_c::Clip(int x, int y, int w, int h) {
    if (!Ok()) return;
    if (w <= 0 || h <= 0) {
        SDL_RenderSetClipRect(impl_->renderer, nullptr);
        return;
    }
    const SDL_Rect r{x, y, w, h};
    SDL_RenderSetClipRect(impl_->renderer, &r);
}

void ArtCanvas_c::FillRect(int x, int y, int w, int h, uint32_t argb) {
    if (!Ok() || w <= 0 || h <= 0) return;
    const SDL_Color c = ColourOf(argb);
    // Opaque fills replace (the colour key must come out exact).
    SDL_SetRenderDrawBlendMode(impl_->renderer, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(impl_->renderer, c.r, c.g, c.b, c.a);
    const SDL_Rect r{x, y, w, h};
    SDL_RenderFillRect(impl_->renderer, &r);
    // The thin branch of Line sets no blend mode of its own and relies on this being restored.
    SDL_SetRenderDrawBlendMode(impl_->renderer, SDL_BLENDMODE_BLEND);
}

// Draws one ring per step, each one pixel further in, and stops once nothing is left inside: a 5 x
// 5 rectangle takes rings of 5, 3 and 1, so a thickness above 3 adds nothing.
void ArtCanvas_c::FrameRect(int x, int y, int w, int h, uint32_t argb, int thickness) {
    for (int i = 0; i < thickness; ++i) {
        const int xi = x + i, yi = y + i, wi = w - 2 * i, hi = h - 2 * i;
        if (wi <= 0 || hi <= 0) break;
        FillRect(xi, yi, wi, 1, argb);
        FillRect(xi, yi + hi - 1, wi, 1, argb);
        FillRect(xi, yi, 1, hi, argb);
        FillRect(xi + wi - 1, yi, 1, hi, argb);
    }
}

void ArtCanvas_c::Line(float x0, float y0, float x1, float y1, uint32_t argb, float width) {
    if (!Ok()) return;
    if (width <= 1.0f) {
        const SDL_Color c = ColourOf(argb);
        SDL_SetRenderDrawColor(impl_->renderer, c.r, c.g, c.b, c.a);
        SDL_RenderDrawLineF(impl_->renderer, x0, y0, x1, y1);
        return;
    }
    // A thick line is a quad across the segment.
    const float dx = x1 - x0, dy = y1 - y0;
    const float len = std::sqrt(dx * dx + dy * dy);
    // There is no direction to build a quad from, and len is a divisor below, so a dot of the
    // line's width is drawn.
    if (len <= 0.0f) {
        FillCircle(x0, y0, width / 2, argb);
        return;
    }
    // The segment's normal scaled to half the width. From (0, 0) to (10, 0) with width 4 it is (0,
    // 2), giving a quad from y = 2 to y = -2.
    const float nx = -dy / len * width / 2, ny = dx / len * width / 2;
    FillPolygon({{x0 + nx, y0 + ny}, {x1 + nx, y1 + ny}, {x1 - nx, y1 - ny}, {x0 - nx, y0 - ny}}, argb);
}

// A fan of p.size() - 2 triangles, each with its own three vertices: five points give (0,1,2),
// (0,2,3) and (0,3,4), nine vertices. Fewer than three points draw nothing.
void ArtCanvas_c::FillPolygon(const std::vector<ArtPoint_s>& p, uint32_t argb) {
    if (!Ok() || p.size() < 3) return;
    const SDL_Color c = ColourOf(argb);
    std::vector<SDL_Vertex> v;
    v.reserve((p.size() - 2) * 3);
    for (size_t i = 1; i + 1 < p.size(); ++i) {
        for (const ArtPoint_s& q : {p[0], p[i], p[i + 1]})
            v.push_back(SDL_Vertex{SDL_FPoint{q.x, q.y}, c, SDL_FPoint{0, 0}});
    }
    SDL_SetRenderDrawBlendMode(impl_->renderer, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(impl_->renderer, nullptr, v.data(), int(v.size()), nullptr, 0);
    SDL_SetRenderDrawBlendMode(impl_->renderer, SDL_BLENDMODE_BLEND);
}

void ArtCanvas_c::OutlinePolygon(const std::vector<ArtPoint_s>& p, uint32_t argb, float width) {
    for (size_t i = 0; i < p.size(); ++i) {
        const ArtPoint_s& a = p[i];
        const ArtPoint_s& b = p[(i + 1) % p.size()];
        Line(a.x, a.y, b.x, b.y, argb, width);
    }
}

namespace {
std::vector<ArtPoint_s> CirclePoints(float cx, float cy, float r) {
    // More segments for larger circles, never fewer than 12: radius 2 gives 5, raised to 12, and
    // radius 40 gives 100.
    const int n = std::max(12, int(r * 2.5f));
    std::vector<ArtPoint_s> p;
    p.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        const float a = 6.2831853f * float(i) / float(n);
        p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return p;
}
} // namespace

void ArtCanvas_c::FillCircle(float cx, float cy, float r, uint32_t argb) {
    FillPolygon(CirclePoints(cx, cy, r), argb);
}

void ArtCanvas_c::OutlineCircle(float cx, float cy, float r, uint32_t argb, float width) {
    OutlinePolygon(CirclePoints(cx, cy, r), argb, width);
}

// Adds up the same advances as Text() moves its pen by, so the measured and drawn widths agree.
// Without a face it is 0.
int ArtCanvas_c::TextWidth(const std::string& utf8, int pixelHeight, bool bold) {
    EngFontFace_c* face = FaceOf(pixelHeight, bold);
    if (face == nullptr) return 0;
    bool ok = false;
    const std::u16string text = EngUtf8ToUtf16(utf8, &ok);
    int w = 0;
    for (char16_t ch : text)
        w += face->Advance(ch);
    return w;
}

int ArtCanvas_c::Text(int x, int y, const std::string& utf8, int pixelHeight, uint32_t argb, bool bold) {
    EngFontFace_c* face = FaceOf(pixelHeight, bold);
    if (!Ok() || face == nullptr) return 0;
    bool ok = false;
    const std::u16string text = EngUtf8ToUtf16(utf8, &ok);
    const SDL_Color c = ColourOf(argb);
    int pen = x;
    const int baseline = y + face->Ascent();
    for (char16_t ch : text) {
        EngGlyphImage_s g;
        // A character without an image draws nothing but still moves the pen below, so spaces keep
        // their width.
        if (face->Render(ch, g) && g.width > 0 && g.height > 0) {
            // The glyph's coverage becomes the alpha of a surface of the
            // caption's colour, blended on by SDL's blitter.
            SDL_Surface* gs =
                SDL_CreateRGBSurfaceWithFormat(0, g.width, g.height, 32, SDL_PIXELFORMAT_ARGB8888);
            if (gs != nullptr) {
                SDL_LockSurface(gs);
                for (int row = 0; row < g.height; ++row) {
                    auto* line =
                        reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(gs->pixels) + row * gs->pitch);
                    for (int col = 0; col < g.width; ++col) {
                        uint32_t cover = g.coverage[size_t(row) * size_t(g.width) + size_t(col)];
                        // Coverage 127 becomes 0 and 128 becomes 255, so with an opaque colour
                        // each pixel is either fully painted or left alone.
                        if (hardText_) cover = cover >= 128 ? 255 : 0;
                        // The colour's own alpha scales the coverage: 128 of 255 in both gives 64.
                        // The colour stays unmultiplied because SDL's blend mode multiplies by
                        // alpha itself.
                        const uint32_t a = cover * c.a / 255;
                        line[col] = (a << 24) | (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b;
                    }
                }
                SDL_UnlockSurface(gs);
                SDL_SetSurfaceBlendMode(gs, SDL_BLENDMODE_BLEND);
                SDL_Texture* t = SDL_CreateTextureFromSurface(impl_->renderer, gs);
                if (t != nullptr) {
                    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
                    const SDL_Rect dst{pen + g.left, baseline - g.top, g.width, g.height};
                    SDL_RenderCopy(impl_->renderer, t, nullptr, &dst);
                    SDL_DestroyTexture(t);
                }
                SDL_FreeSurface(gs);
            }
        }
        pen += face->Advance(ch);
    }
    return pen - x;
}

void ArtCanvas_c::TextCentred(int x, int y, int w, int h, const std::string& utf8, int pixelHeight,
                              uint32_t argb, bool bold) {
    EngFontFace_c* face = FaceOf(pixelHeight, bold);
    if (face == nullptr) return;
    const int tw = TextWidth(utf8, pixelHeight, bold);
    const int th = face->LineHeight();
    // A caption wider than the rectangle sticks out on both sides: width 100 and text 130 start it
    // 15 pixels left of x. Nothing is clipped here.
    Text(x + (w - tw) / 2, y + (h - th) / 2, utf8, pixelHeight, argb, bold);
}

void ArtCanvas_c::Paste(const ArtCanvas_c& from, int x, int y) {
    if (!Ok() || !from.Ok()) return;
    // The blit below bypasses both renderers, so what either still has queued must reach its
    // surface first, or the paste would miss drawing in the source and later be painted over in
    // the target.
    SDL_RenderFlush(from.impl_->renderer);
    SDL_RenderFlush(impl_->renderer);
    SDL_Rect dst{x, y, from.width_, from.height_};
    SDL_SetSurfaceBlendMode(from.impl_->surface, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(from.impl_->surface, nullptr, impl_->surface, &dst);
}

// A copy with no row padding and alpha forced to 255, since blending can leave other alpha in the
// surface. Empty when the canvas is not Ok().
std::vector<uint32_t> ArtCanvas_c::Pixels() const {
    std::vector<uint32_t> out;
    if (!Ok()) return out;
    SDL_RenderFlush(impl_->renderer);
    out.resize(size_t(width_) * size_t(height_));
    SDL_Surface* s = impl_->surface;
    SDL_LockSurface(s);
    for (int y = 0; y < height_; ++y) {
        const auto* line =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < width_; ++x)
            out[size_t(y) * size_t(width_) + size_t(x)] = line[x] | 0xFF000000u;
    }
    SDL_UnlockSurface(s);
    return out;
}

// 0 stands for a point outside the canvas or for no canvas; a real pixel has alpha 255, so the two
// cannot be confused.
uint32_t ArtCanvas_c::PixelAt(int x, int y) const {
    if (!Ok() || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    SDL_RenderFlush(impl_->renderer);
    SDL_Surface* s = impl_->surface;
    SDL_LockSurface(s);
    const uint32_t v =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch)[x];
    SDL_UnlockSurface(s);
    return v | 0xFF000000u;
}

bool ArtCanvas_c::SaveBmp(const std::string& path, std::string& error) const {
    if (!Ok()) {
        error = "no picture to write for " + path;
        return false;
    }
    const std::vector<uint32_t> px = Pixels();
    // BMP rows are padded to a multiple of four bytes: width 5 needs 15, so rowBytes is 16.
    const uint32_t rowBytes = (uint32_t(width_) * 3 + 3) & ~3u;
    const uint32_t imageBytes = rowBytes * uint32_t(height_);
    std::vector<uint8_t> b;
    b.reserve(54 + imageBytes);
    b.push_back('B');
    b.push_back('M');
    // A file header of 14 bytes plus an info header of 40, then the pixels, so 54 is also their
    // offset. Each field must keep its place and size.
    PutLe32(b, 54 + imageBytes);
    PutLe32(b, 0);
    PutLe32(b, 54);
    PutLe32(b, 40);
    PutLe32(b, uint32_t(width_));
    PutLe32(b, uint32_t(height_)); // bottom-up rows
    PutLe16(b, 1);
    PutLe16(b, 24);
    PutLe32(b, 0);
    PutLe32(b, imageBytes);
    PutLe32(b, 2835);
    PutLe32(b, 2835);
    PutLe32(b, 0);
    PutLe32(b, 0);
    for (int y = height_ - 1; y >= 0; --y) {
        const size_t start = b.size();
        for (int x = 0; x < width_; ++x) {
            const uint32_t c = px[size_t(y) * size_t(width_) + size_t(x)];
            b.push_back(uint8_t(c));
            b.push_back(uint8_t(c >> 8));
            b.push_back(uint8_t(c >> 16));
        }
        while (b.size() - start < rowBytes)
            b.push_back(0);
    }
    if (!SysWriteFileAtomic(path, b.data(), b.size())) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

bool ArtCanvas_c::SaveTga(const std::string& path, bool runLength, std::string& error) const {
    if (!Ok()) {
        error = "no picture to write for " + path;
        return false;
    }
    // Encoded row by row from the surface, each row as Pixels() gives it:
    // a copy of the whole picture would cost a fresh buffer its size.
    SDL_RenderFlush(impl_->renderer);
    SDL_Surface* s = impl_->surface;
    // One row at a time with alpha forced to 255, so pixels that differ only in alpha still join a
    // run.
    std::vector<uint32_t> line(static_cast<size_t>(width_));
    std::vector<uint8_t> b;
    b.reserve(18 + size_t(width_) * size_t(height_) * (runLength ? 1 : 4));
    // clang-format off
    const uint8_t header[18] = {0, 0, uint8_t(runLength ? 10 : 2), 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                uint8_t(width_), uint8_t(width_ >> 8), uint8_t(height_), uint8_t(height_ >> 8),
                                32, 0x28}; // top-left origin, 8 alpha bits
    b.insert(b.end(), header, header + 18);
    // clang-format on
    auto putPixel = [&b](uint32_t c) {
        b.push_back(uint8_t(c));
        b.push_back(uint8_t(c >> 8));
        b.push_back(uint8_t(c >> 16));
        b.push_back(uint8_t(c >> 24));
    };
    SDL_LockSurface(s);
    for (int y = 0; y < height_; ++y) {
        const auto* pixels =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < width_; ++x)
            line[size_t(x)] = pixels[x] | 0xFF000000u;
        const uint32_t* row = line.data();
        if (!runLength) {
            for (int x = 0; x < width_; ++x)
                putPixel(row[x]);
            continue;
        }
        // Packets never cross a row: runs of equal pixels, else raw runs.
        int x = 0;
        while (x < width_) {
            // At most 128, since the packet's low seven bits hold the count less one.
            int run = 1;
            while (x + run < width_ && run < 128 && row[x + run] == row[x])
                ++run;
            if (run > 1) {
                // The high bit marks a run: five equal pixels give 0x84 and one pixel value.
                b.push_back(uint8_t(0x80 | (run - 1)));
                putPixel(row[x]);
                x += run;
                continue;
            }
            // Collects pixels up to the next equal pair, which is left for a run packet. For A B C
            // C C the raw packet takes A and B with header 1, and the next pass stores the three C
            // as 0x82. The first pixel needs no test, as run == 1 has shown it starts no pair.
            int raw = 1;
            while (x + raw < width_ && raw < 128 &&
                   !(x + raw + 1 < width_ && row[x + raw] == row[x + raw + 1]))
                ++raw;
            b.push_back(uint8_t(raw - 1));
            for (int i = 0; i < raw; ++i)
                putPixel(row[x + i]);
            x += raw;
        }
    }
    SDL_UnlockSurface(s);
    if (!SysWriteFileAtomic(path, b.data(), b.size())) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

bool ArtCanvas_c::SaveJpg(const std::string& path, int quality, std::string& error) const {
    if (!Ok()) {
        error = "no picture to write for " + path;
        return false;
    }
    SDL_RenderFlush(impl_->renderer);
    SysDurableFile_c file;
    bool saved = false;
    if (file.Open(path)) {
        // Closing the stream also closes its descriptor, so it gets a duplicate and the file keeps
        // its own for Commit().
        const int fd = ::dup(file.Fd());
        FILE* fp = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
        if (fp == nullptr && fd >= 0) ::close(fd);
        SDL_RWops* rw = fp != nullptr ? SDL_RWFromFP(fp, SDL_TRUE) : nullptr;
        if (rw == nullptr && fp != nullptr) std::fclose(fp);
        // The 0 keeps rw open after saving, so that the close below can report a failed final
        // write.
        saved = rw != nullptr && IMG_SaveJPG_RW(impl_->surface, rw, 0, quality) == 0;
        // The close stands first so that it runs even after a failed save. Buffered bytes are
        // written here, so its result counts before Commit().
        if (rw != nullptr) saved = SDL_RWclose(rw) == 0 && saved;
    }
    if (!(saved && file.Commit())) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

bool ArtCanvas_c::SavePng(const std::string& path, std::string& error) const {
    if (!Ok()) {
        error = "no picture to write for " + path;
        return false;
    }
    const std::vector<uint32_t> px = Pixels();
    if (!WritePngFile(path, px.data(), width_, height_)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}
