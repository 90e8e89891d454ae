#pragma once
// The engine's view of a font rasteriser: faces opened by name and pixel
// height that answer metrics, glyph presence, advances and 8-bit coverage
// pictures. The platform supplies one at start-up (like the device); the
// engine itself links no font library. Tests may set a fake with fixed
// metrics.
#include <cstdint>
#include <memory>
#include <vector>

// A run of characters that a face has: from first, count characters.
struct EngGlyphRange_s {
    char16_t first = 0;
    int32_t count = 0;
};

// The characters of a face as ranges (the face's Unicode ranges).
struct EngGlyphSet_s {
    std::vector<EngGlyphRange_s> ranges;
};

// True when the set lists no ranges at all, or when the character lies in
// one of them.
bool EngFontHasChar(const EngGlyphSet_s* set, char16_t c);

// One rendered glyph: coverage rows top to bottom (0 none, 255 full), placed
// relative to the pen: its left column is pen x + left, its top row is the
// baseline - top.
struct EngGlyphImage_s {
    int width = 0, height = 0;
    int left = 0, top = 0;
    int advance = 0; // pixels the pen moves, no kerning
    std::vector<uint8_t> coverage;
};

class EngFontFace_c {
  public:
    virtual ~EngFontFace_c() = default;
    // Pixels above the baseline, and the full line (ascent + descent).
    virtual int Ascent() const = 0;
    virtual int LineHeight() const = 0;
    virtual bool HasGlyph(char16_t c) const = 0;
    // The pen advance in pixels; 0 for a missing glyph.
    virtual int Advance(char16_t c) = 0;
    // False for a missing glyph. A blank renders with an empty picture.
    virtual bool Render(char16_t c, EngGlyphImage_s& out) = 0;
    // The characters of the basic plane that the face has.
    virtual void Ranges(EngGlyphSet_s& out) = 0;
};

class EngFontRasteriser_c {
  public:
    virtual ~EngFontRasteriser_c() = default;
    // pixelHeight is the character (em) height. charset is carried for the
    // callers' sake; faces cover what they cover. Null when no face can be
    // had.
    virtual std::unique_ptr<EngFontFace_c> OpenFace(const char16_t* face, int pixelHeight, bool bold,
                                                    bool italic, int charset) = 0;
    // Pixels per inch for turning points into pixels.
    virtual int PixelsPerInch() const { return 96; }
};

// The rasteriser in use (none until set).
void EngSetFontRasteriser(EngFontRasteriser_c* rasteriser);
EngFontRasteriser_c* EngGetFontRasteriser();
