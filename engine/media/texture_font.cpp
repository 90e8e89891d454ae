#include "engine/media/texture_font.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "engine/media/font_rasteriser.h"
#include "engine/core/trace.h"

int gEngMaxTextureWidth = 16384;

static constexpr int kChars = 65536;

int32_t EngPointsToPixels(int32_t points, int32_t pixelsPerInch) {
    // As a 64-bit product, rounded half away from zero.
    const int64_t p = int64_t(points) * pixelsPerInch;
    return int32_t(p >= 0 ? (p + 36) / 72 : -((-p + 36) / 72));
}

namespace {

// The tables of fonts destroyed, kept for the next fonts made. A start of
// the program makes a dozen fonts, each with a megabyte of tables, and makes
// them again after every change of the device; fresh memory of that size
// comes as new pages to fault in (and under the sanitizers as a fresh
// mapping each time), while kept tables are cleared where they lie.
constexpr size_t kKeptTables = 16;

struct KeptTables_s {
    std::vector<std::unique_ptr<EngGlyphCell_s[]>> cells;
    std::vector<std::unique_ptr<uint16_t[]>> pages;
};

// Never destroyed: fonts of global tables are destroyed at exit, after a
// static of this file would be.
KeptTables_s& Kept() {
    static KeptTables_s* kept = new KeptTables_s;
    return *kept;
}

void TakeTables(std::unique_ptr<EngGlyphCell_s[]>& cells, std::unique_ptr<uint16_t[]>& pages) {
    KeptTables_s& kept = Kept();
    if (!kept.cells.empty()) {
        cells = std::move(kept.cells.back());
        kept.cells.pop_back();
    } else {
        cells.reset(new (std::nothrow) EngGlyphCell_s[kChars]);
    }
    if (!kept.pages.empty()) {
        pages = std::move(kept.pages.back());
        kept.pages.pop_back();
    } else {
        pages.reset(new (std::nothrow) uint16_t[kChars]);
    }
}

void KeepTables(std::unique_ptr<EngGlyphCell_s[]>& cells, std::unique_ptr<uint16_t[]>& pages) {
    KeptTables_s& kept = Kept();
    if (cells && kept.cells.size() < kKeptTables) kept.cells.push_back(std::move(cells));
    if (pages && kept.pages.size() < kKeptTables) kept.pages.push_back(std::move(pages));
    cells.reset();
    pages.reset();
}

} // namespace

bool EngTextureFont_c::Construct(const char16_t* faceName, int32_t pointSize, int32_t fontFlags) {
    Destroy();
    std::memset(face, 0, sizeof face);
    if (faceName != nullptr)
        for (int i = 0; i < kEngFontFaceChars - 1 && faceName[i] != 0; ++i)
            face[i] = faceName[i];
    size = pointSize;
    flags = fontFlags;
    colour = 0xFFFFFFFFu;
    TakeTables(glyphs, glyphPage);
    if (!glyphs || !glyphPage) {
        glyphs.reset();
        glyphPage.reset();
        return false;
    }
    std::memset(glyphs.get(), 0, sizeof(EngGlyphCell_s) * kChars);
    std::memset(glyphPage.get(), 0, sizeof(uint16_t) * kChars);
    return true;
}

bool EngTextureFont_c::AddPage() const {
    int side = kEngFontPageSize;
    if (gEngMaxTextureWidth > 0 && gEngMaxTextureWidth < side) side = gEngMaxTextureWidth;
    // The page table holds 16-bit page numbers.
    if (pages.size() >= 0xFFFF) return false;
    EngTexture_c* page = EngTexture_c::Create(side, side, kEngFmtA4R4G4B4);
    if (page == nullptr) return false;
    pages.push_back(page);
    return true;
}

uint32_t EngTextureFont_c::Rasterise(EngDevice_c* onDevice, int charset) {
    error.clear();
    auto fail = [this](const char* why) {
        error = why;
        EngTrace(why);
        return uint32_t(kEngFail);
    };
    if (!glyphs || !glyphPage) return fail("the font has no tables");
    // A font rasterised again starts from empty pages.
    ReleasePages();
    face_.reset();
    std::memset(blockDone_, 0, sizeof blockDone_);
    widest_ = -1;
    device = onDevice;
    EngFontRasteriser_c* rasteriser = EngGetFontRasteriser();
    if (rasteriser == nullptr) return fail("no font rasteriser");
    if (!AddPage()) return fail("the first glyph page cannot be created");
    pageWidth = pageHeight = pages.back()->width;

    const int32_t pixels = EngPointsToPixels(size, rasteriser->PixelsPerInch());
    face_ = rasteriser->OpenFace(face, pixels, (flags & kEngFontBold) != 0, (flags & kEngFontItalic) != 0,
                                 charset);
    if (!face_) return fail("the face cannot be opened");
    face_->Ranges(set_);
    ascent_ = face_->Ascent();
    extentHeight_ = face_->LineHeight();

    spacing = -1;
    for (int c = 0; c < kChars; ++c) {
        int w = 0, h = 0;
        Extent(char16_t(c), w, h);
        if (h >= 1) {
            spacing = int32_t(std::ceil(double(h) * 0.3));
            break;
        }
    }
    if (spacing < 0) {
        face_.reset();
        return fail("no character of the face has a height");
    }
    // Every glyph is as high as the line: when that does not fit a page, a
    // new page would not hold one either.
    if (extentHeight_ > pageHeight) {
        int c = 0, w = 0, h = 0;
        for (; c < kChars; ++c) {
            Extent(char16_t(c), w, h);
            if (w >= 1 && h >= 1) break;
        }
        char why[160];
        std::snprintf(why, sizeof why, "glyph U+%04X of %d x %d pixels does not fit a glyph page of %d x %d",
                      c, w + 2 * spacing, extentHeight_, pageWidth, pageHeight);
        ReleasePages();
        face_.reset();
        return fail(why);
    }
    lineHeight = extentHeight_;
    penX_ = spacing;
    penY_ = 0;
    return kEngOk;
}

void EngTextureFont_c::Extent(char16_t c, int& w, int& h) const {
    w = h = 0;
    if (c != u' ' && !(EngFontHasChar(&set_, c) && face_->HasGlyph(c))) return;
    w = face_->Advance(c);
    h = extentHeight_;
}

void EngTextureFont_c::RasteriseBlock(int block) const {
    if (blockDone_[block] || !face_ || !glyphs || !glyphPage || pages.empty()) return;
    blockDone_[block] = true;
    const size_t firstPage = pages.size() - 1;
    EngGlyphImage_s image;
    for (int c = block * 256; c < (block + 1) * 256; ++c) {
        const char16_t ch = char16_t(c);
        int w = 0, h = 0;
        Extent(ch, w, h);
        if (w < 1 || h < 1) continue; // no cell: the tables start empty
        if (w + 2 * spacing > pageWidth) {
            // No page holds it: the character keeps no glyph.
            EngTrace("glyph U+%04X of %d pixels is wider than a glyph page of %d", c, w + 2 * spacing,
                     pageWidth);
            continue;
        }
        if (penX_ + w + spacing > pageWidth) {
            penY_ += h + 1;
            penX_ = spacing;
        }
        if (penY_ + h > pageHeight) {
            // The rest of the block keeps no glyph when the device gives no
            // more pages.
            if (!AddPage()) break;
            penX_ = spacing;
            penY_ = 0;
        }
        const int x = penX_, y = penY_;
        EngTexture_c* page = pages.back();
        // The glyph's picture, cut to its cell so that no neighbour is
        // touched, as white texels carrying the coverage as 4-bit alpha.
        if (ch != u' ' && face_->Render(ch, image)) {
            page->BeginWrite();
            const int cellLeft = x - spacing, cellRight = x + w + spacing;
            for (int row = 0; row < image.height; ++row) {
                const int py = y + ascent_ - image.top + row;
                if (py < y || py >= y + h || py >= pageHeight) continue;
                for (int col = 0; col < image.width; ++col) {
                    const int px = x + image.left + col;
                    if (px < cellLeft || px >= cellRight || px < 0 || px >= pageWidth) continue;
                    const uint16_t a =
                        uint16_t(image.coverage[size_t(row) * size_t(image.width) + size_t(col)] >> 4);
                    const uint16_t texel = a != 0 ? uint16_t((a << 12) | 0x0FFF) : 0;
                    page->SetRaw(px, py, texel);
                }
            }
            page->dirty = true;
        }
        glyphs[c] =
            EngGlyphCell_s{float(x - spacing) / float(pageWidth), float(y) / float(pageHeight),
                           float(x + w + spacing) / float(pageWidth), float(y + h) / float(pageHeight)};
        glyphPage[c] = uint16_t(pages.size() - 1);
        penX_ += w + 2 * spacing;
    }
    for (size_t i = firstPage; i < pages.size(); ++i)
        pages[i]->Upload();
}

void EngTextureFont_c::RasteriseText(const char16_t* text) const {
    for (const char16_t* p = text; *p != 0; ++p)
        if (!blockDone_[*p >> 8]) RasteriseBlock(*p >> 8);
}

const EngGlyphCell_s& EngTextureFont_c::Cell(char16_t c) const {
    RasteriseBlock(c >> 8);
    return glyphs[c];
}

uint16_t EngTextureFont_c::PageOf(char16_t c) const {
    RasteriseBlock(c >> 8);
    return glyphPage[c];
}

int32_t EngTextureFont_c::WidestGlyph() const {
    if (!face_) return 0;
    if (widest_ < 0) {
        widest_ = 0;
        for (int c = 0; c < kChars; ++c) {
            int w = 0, h = 0;
            Extent(char16_t(c), w, h);
            if (h >= 1 && w + 2 * spacing <= pageWidth && w > widest_) widest_ = w;
        }
    }
    return widest_;
}

uint32_t EngTextureFont_c::RecordStates() {
    // The device draws its quads alpha blended with the states the text
    // needs; all that is kept is whether they are in force.
    if (device == nullptr) return kEngErrInvalidCall;
    statesRecorded = true;
    return kEngOk;
}

void EngTextureFont_c::ReleaseDevice() {
    statesRecorded = false;
}

void EngTextureFont_c::ReleasePages() {
    for (EngTexture_c* page : pages)
        EngReleaseTexture(page);
    pages.clear();
}

void EngTextureFont_c::Destroy() {
    ReleaseDevice();
    ReleasePages();
    face_.reset();
    std::memset(blockDone_, 0, sizeof blockDone_);
    widest_ = -1;
    KeepTables(glyphs, glyphPage);
    device = nullptr;
    lineHeight = spacing = 0;
}

int32_t EngTextureFont_c::GlyphWidth(char16_t c) const {
    if (!glyphs) return 0;
    const EngGlyphCell_s& g = Cell(c);
    const int32_t cell = int32_t(std::lround((g.right - g.left) * float(pageWidth)));
    return cell > 0 ? cell - 2 * spacing : 0;
}

uint32_t EngTextureFont_c::Measure(const char16_t* text, int32_t* width, int32_t* height) const {
    if (text == nullptr || width == nullptr || height == nullptr) return kEngInvalidArg;
    int32_t line = 0, widest = 0, lines = 1;
    for (const char16_t* p = text; *p != 0; ++p) {
        if (*p == 10) {
            if (line > widest) widest = line;
            line = 0;
            ++lines;
            continue;
        }
        line += GlyphWidth(*p);
    }
    if (line > widest) widest = line;
    *width = widest;
    *height = lines * lineHeight;
    return kEngOk;
}

uint32_t EngTextureFont_c::Draw(float x, float y, uint32_t argb, const char16_t* text) {
    if (device == nullptr || !statesRecorded || !glyphs) return kEngErrInvalidCall;
    if (text == nullptr) return kEngInvalidArg;
    // Every glyph of the text is on its page before the first quad is drawn.
    RasteriseText(text);
    if (argb == 0) argb = colour;
    float penX = x - float(spacing), penY = y;
    for (const char16_t* p = text; *p != 0; ++p) {
        const char16_t c = *p;
        if (c == 10) {
            penX = x - float(spacing);
            penY += float(lineHeight);
            continue;
        }
        const EngGlyphCell_s& g = glyphs[c];
        const float w = std::round((g.right - g.left) * float(pageWidth));
        const float h = std::round((g.bottom - g.top) * float(pageHeight));
        const size_t pageIndex = glyphPage[c];
        if (c != u' ' && w > 0 && pageIndex < pages.size()) {
            EngTexture_c* page = pages[pageIndex];
            page->Upload();
            // Texel corners map to pixel corners on this device, so the quad
            // needs no half-pixel shift.
            const float u0 = g.left * float(pageWidth), v0 = g.top * float(pageHeight);
            const EngVertex_s corners[4] = {{penX, penY, u0, v0},
                                            {penX + w, penY, u0 + w, v0},
                                            {penX + w, penY + h, u0 + w, v0 + h},
                                            {penX, penY + h, u0, v0 + h}};
            device->DrawQuad(page->handle, corners, argb, false);
        }
        if (w - float(2 * spacing) > 0) penX += w - float(2 * spacing);
    }
    return kEngOk;
}
