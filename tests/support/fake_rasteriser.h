#pragma once
// A font rasteriser with fixed metrics for tests of the font logic: every
// glyph is a solid box of its advance by the ascent, blanks are empty, and
// the advances, line height and character ranges can be set per test. It
// remembers what faces were asked for.
#include <functional>
#include <string>
#include <vector>

#include "engine/media/font_rasteriser.h"

struct FakeFaceRequest_s {
    std::u16string face;
    int pixelHeight = 0;
    bool bold = false, italic = false;
    int charset = 0;
};

class FakeRasteriser_c : public EngFontRasteriser_c {
  public:
    int ascent = 8;
    int lineHeight = 10;
    // Advance of a character the face has; default: blank 3, 'i' 2, 'W' 9,
    // anything else 6.
    std::function<int(char16_t)> advance;
    // Characters the face has; default: 32 to 126 and Cyrillic 0x410-0x44F.
    std::vector<EngGlyphRange_s> ranges{{u' ', 95}, {char16_t(0x410), 64}};
    bool failOpen = false;
    std::vector<FakeFaceRequest_s> requests;

    FakeRasteriser_c();
    int AdvanceOf(char16_t c) const;
    bool Has(char16_t c) const;
    std::unique_ptr<EngFontFace_c> OpenFace(const char16_t* face, int pixelHeight, bool bold, bool italic,
                                            int charset) override;
};
