/*
 * Computes glyphs from the metrics and ranges set on the rasteriser instead of reading a font.
 * OpenFace logs the request and returns a face that reads those settings through a reference, so
 * later changes show in open faces and the rasteriser must outlive them.
 */
#include "tests/support/fake_rasteriser.h"

namespace {

class FakeFace_c : public EngFontFace_c {
  public:
    explicit FakeFace_c(const FakeRasteriser_c& r) : r_(r) {}
    int Ascent() const override { return r_.ascent; }
    int LineHeight() const override { return r_.lineHeight; }
    bool HasGlyph(char16_t c) const override { return r_.Has(c); }
    int Advance(char16_t c) override { return r_.Has(c) ? r_.AdvanceOf(c) : 0; }
    bool Render(char16_t c, EngGlyphImage_s& out) override {
        out = EngGlyphImage_s{};
        if (!r_.Has(c)) return false;
        out.advance = r_.AdvanceOf(c);
        // A blank keeps its advance but has no bitmap; a 'W' at the default ascent of 8 gets 9 x 8
        // = 72 bytes of full coverage.
        if (c == u' ') return true;
        out.width = out.advance;
        out.height = r_.ascent;
        out.left = 0;
        out.top = r_.ascent;
        out.coverage.assign(size_t(out.width) * size_t(out.height), 255);
        return true;
    }
    void Ranges(EngGlyphSet_s& out) override { out.ranges = r_.ranges; }

  private:
    const FakeRasteriser_c& r_;
};

} // namespace

FakeRasteriser_c::FakeRasteriser_c() {
    advance = [](char16_t c) {
        if (c == u' ') return 3;
        if (c == u'i') return 2;
        if (c == u'W') return 9;
        return 6;
    };
}

int FakeRasteriser_c::AdvanceOf(char16_t c) const {
    // An unset function would throw when called, hence the fixed 6.
    return advance ? advance(c) : 6;
}

bool FakeRasteriser_c::Has(char16_t c) const {
    EngGlyphSet_s set;
    set.ranges = ranges;
    return !ranges.empty() && EngFontHasChar(&set, c);
}

std::unique_ptr<EngFontFace_c> FakeRasteriser_c::OpenFace(const char16_t* face, int pixelHeight, bool bold,
                                                          bool italic, int charset) {
    // Logged before failOpen is looked at, so refused requests can be counted too.
    requests.push_back(
        {face != nullptr ? std::u16string(face) : std::u16string(), pixelHeight, bold, italic, charset});
    if (failOpen) return nullptr;
    return std::make_unique<FakeFace_c>(*this);
}
