#pragma once
// A texture font: a face rasterised into glyph pages (textures of white
// texels whose alpha is the glyph's coverage) and drawn as one textured quad
// per character. It covers the whole 16-bit character range that its face
// has, so any language of the translation table can be shown. The glyphs are
// rasterised by blocks of 256 characters when a character of the block is
// first measured or drawn: most texts use a few blocks of the 256, and a
// glyph's pixels do not depend on where on a page its cell lies.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/media/device.h"
#include "engine/media/font_rasteriser.h"

// The largest texture width the device takes; glyph pages are 512 texels
// square, or this when it is smaller. A seam for tests of small devices.
extern int gEngMaxTextureWidth;

inline constexpr int kEngFontFaceChars = 80;
inline constexpr int kEngFontPageSize = 512;
// Font flags.
enum : int32_t { kEngFontBold = 1, kEngFontItalic = 2, kEngFontDepthTest = 4 };

// Texture coordinates of a glyph's cell within its page (all 0: no glyph).
struct EngGlyphCell_s {
    float left, top, right, bottom;
};

class EngTextureFont_c {
  public:
    char16_t face[kEngFontFaceChars] = {};
    int32_t size = 0;  // points
    int32_t flags = 0; // kEngFont*
    EngDevice_c* device = nullptr;
    // Grows as blocks of glyphs are rasterised.
    mutable std::vector<EngTexture_c*> pages;
    int32_t pageWidth = 0, pageHeight = 0;
    // 65536 entries each, filled a block at a time: read them through Cell
    // and PageOf.
    std::unique_ptr<EngGlyphCell_s[]> glyphs;
    std::unique_ptr<uint16_t[]> glyphPage;
    int32_t spacing = 0; // margin on each side of a cell
    int32_t lineHeight = 0;
    uint32_t colour = 0xFFFFFFFFu;
    bool statesRecorded = false; // the drawing state exists on the device
    std::string error;           // why the last Rasterise failed

    EngTextureFont_c() = default;
    ~EngTextureFont_c() { Destroy(); }
    EngTextureFont_c(const EngTextureFont_c&) = delete;
    EngTextureFont_c& operator=(const EngTextureFont_c&) = delete;

    // Copies the face (at most 79 characters), size and flags; clears the
    // tables; colour white. False when the tables cannot be had.
    bool Construct(const char16_t* faceName, int32_t pointSize, int32_t fontFlags);
    // Opens the face with the rasteriser in use and makes the first glyph
    // page; the glyphs follow by blocks as they are used. 0 or a failure
    // code (error says why).
    uint32_t Rasterise(EngDevice_c* onDevice, int charset);
    // The drawing state; after Rasterise and after every device reset.
    uint32_t RecordStates();
    // Before a device reset.
    void ReleaseDevice();
    void ReleasePages();
    // Width of the widest line and lines x line height. Fails for a null
    // text or output.
    uint32_t Measure(const char16_t* text, int32_t* width, int32_t* height) const;
    // Draws with the top-left corner at (x, y); colour 0 is the font's.
    uint32_t Draw(float x, float y, uint32_t argb, const char16_t* text);
    void Destroy();

    // Pixel width of a character's glyph (0 without one).
    int32_t GlyphWidth(char16_t c) const;
    // The width of the widest glyph of the face (its advances are all taken
    // the first time this is asked).
    int32_t WidestGlyph() const;
    // A character's cell and page, its block rasterised first.
    const EngGlyphCell_s& Cell(char16_t c) const;
    uint16_t PageOf(char16_t c) const;

  private:
    static constexpr int kBlocks = 256;
    bool AddPage() const;
    // Extent of a character: its advance by the line height; 0 by 0 for a
    // character the face lacks (the blank always has one).
    void Extent(char16_t c, int& w, int& h) const;
    // Places and draws the glyphs of a block of 256 characters once.
    void RasteriseBlock(int block) const;
    void RasteriseText(const char16_t* text) const;

    // The open face and where the next cell goes; kept while the font lives.
    mutable std::unique_ptr<EngFontFace_c> face_;
    EngGlyphSet_s set_;
    int ascent_ = 0, extentHeight_ = 0;
    mutable int penX_ = 0, penY_ = 0;
    mutable bool blockDone_[kBlocks] = {};
    mutable int32_t widest_ = -1; // -1: not yet taken
};

// Pixel height for a point size: size x pixels per inch / 72, rounded half
// away from zero.
int32_t EngPointsToPixels(int32_t points, int32_t pixelsPerInch);
