/*
 * Turns a face name, a style and a pixel height into an open FreeType face, and that face into
 * glyph metrics and 8-bit coverage. The name is lower-cased, trimmed and looked up in a table of
 * families; family and style pick a font file, with a second family tried if it does not open. The
 * face object loads glyphs into FreeType's single glyph slot, so its calls must not overlap. It
 * shares ownership of the FreeType library, which closes after the rasteriser and its last face
 * are gone.
 */
#include "platform/ft_rasteriser.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstring>

namespace {

// The free faces that stand in for the names. Where a free face with the
// same metrics exists it is used, so that text takes the width and the line
// height that the screens were laid out for: Liberation for Arial, Arial
// Narrow, Times New Roman and Courier New; DejaVu Sans for Verdana and
// Tahoma, whose metrics it shares. The rest take DejaVu by their look.
enum Family { kLibSans, kLibSansNarrow, kLibSerif, kLibMono, kSans, kSerif, kMono, kFamilies };

// FamilyOf compares these names exactly with LowerAscii's result, so an entry with a capital or an
// outer blank would never match.
struct FaceName_s {
    const char* name; // lower case
    Family family;
};

constexpr FaceName_s kFaces[] = {
    {"arial", kLibSans},
    {"helvetica", kLibSans},
    {"arial narrow", kLibSansNarrow},
    {"times new roman", kLibSerif},
    {"times", kLibSerif},
    {"courier new", kLibMono},
    {"courier", kLibMono},
    {"arial black", kSans},
    {"arial unicode ms", kSans},
    {"tahoma", kSans},
    {"verdana", kSans},
    {"ms sans serif", kSans},
    {"microsoft sans serif", kSans},
    {"segoe ui", kSans},
    {"calibri", kSans},
    {"trebuchet ms", kSans},
    {"lucida sans unicode", kSans},
    {"system", kSans},
    {"georgia", kSerif},
    {"garamond", kSerif},
    {"book antiqua", kSerif},
    {"palatino linotype", kSerif},
    {"cambria", kSerif},
    {"century schoolbook", kSerif},
    {"lucida console", kMono},
    {"consolas", kMono},
    {"fixedsys", kMono},
};

// [family][bold * 2 + italic], relative to the font folder.
constexpr const char* kFiles[kFamilies][4] = {
    {"liberation/LiberationSans-Regular.ttf", "liberation/LiberationSans-Italic.ttf",
     "liberation/LiberationSans-Bold.ttf", "liberation/LiberationSans-BoldItalic.ttf"},
    {"liberation/LiberationSansNarrow-Regular.ttf", "liberation/LiberationSansNarrow-Italic.ttf",
     "liberation/LiberationSansNarrow-Bold.ttf", "liberation/LiberationSansNarrow-BoldItalic.ttf"},
    {"liberation/LiberationSerif-Regular.ttf", "liberation/LiberationSerif-Italic.ttf",
     "liberation/LiberationSerif-Bold.ttf", "liberation/LiberationSerif-BoldItalic.ttf"},
    {"liberation/LiberationMono-Regular.ttf", "liberation/LiberationMono-Italic.ttf",
     "liberation/LiberationMono-Bold.ttf", "liberation/LiberationMono-BoldItalic.ttf"},
    {"dejavu/DejaVuSans.ttf", "dejavu/DejaVuSans-Oblique.ttf", "dejavu/DejaVuSans-Bold.ttf",
     "dejavu/DejaVuSans-BoldOblique.ttf"},
    {"dejavu/DejaVuSerif.ttf", "dejavu/DejaVuSerif-Italic.ttf", "dejavu/DejaVuSerif-Bold.ttf",
     "dejavu/DejaVuSerif-BoldItalic.ttf"},
    {"dejavu/DejaVuSansMono.ttf", "dejavu/DejaVuSansMono-Oblique.ttf", "dejavu/DejaVuSansMono-Bold.ttf",
     "dejavu/DejaVuSansMono-BoldOblique.ttf"},
};

// A machine without the Liberation files still draws text, in the DejaVu face
// of the same look (with its own metrics).
constexpr Family kFallback[kFamilies] = {kSans, kSans, kSerif, kMono, kSans, kSerif, kMono};

// The whole name has to match: "arial black" finds its own entry and not that of "arial", whatever
// their order.
Family FamilyOf(const std::string& name) {
    for (const FaceName_s& f : kFaces)
        if (name == f.name) return f.family;
    return kSans;
}

// The column in kFiles: 0 regular, 1 italic, 2 bold, 3 bold italic. Each row there has to keep
// this order.
int StyleOf(bool bold, bool italic) {
    return (bold ? 2 : 0) + (italic ? 1 : 0);
}

std::string LowerAscii(const char16_t* face) {
    std::string out;
    if (face == nullptr) return out;
    for (const char16_t* p = face; *p != 0 && out.size() < 80; ++p) {
        char16_t c = *p;
        if (c >= u'A' && c <= u'Z') c = char16_t(c + 32);
        out += c < 128 ? char(c) : '?';
    }
    // Blanks around the name mean nothing.
    const size_t a = out.find_first_not_of(' ');
    // Without this, substr would throw for a name made of blanks only.
    if (a == std::string::npos) return {};
    const size_t b = out.find_last_not_of(' ');
    return out.substr(a, b - a + 1);
}

int RoundUp26_6(FT_Pos v) {
    return int((v + 63) >> 6);
}

class FtFace_c : public EngFontFace_c {
  public:
    // Takes over the face, which must already have its pixel size set, because the line metrics
    // are read from it here.
    FtFace_c(FT_Face face, std::shared_ptr<FT_LibraryRec_> library)
        : face_(face), library_(std::move(library)) {
        ascent_ = RoundUp26_6(face_->size->metrics.ascender);
        // FreeType counts the descender as negative below the baseline, hence the sign change:
        // -208 becomes 271 >> 6 = 4, and with an ascent of 13 the line is 17 high.
        const int descent = RoundUp26_6(-face_->size->metrics.descender);
        lineHeight_ = ascent_ + (descent > 0 ? descent : 0);
    }
    // Runs before library_ is released, as a face must be closed while its library still lives.
    ~FtFace_c() override { FT_Done_Face(face_); }

    int Ascent() const override { return ascent_; }
    int LineHeight() const override { return lineHeight_; }
    bool HasGlyph(char16_t c) const override { return FT_Get_Char_Index(face_, c) != 0; }

    int Advance(char16_t c) override {
        const FT_UInt index = FT_Get_Char_Index(face_, c);
        if (index == 0 || FT_Load_Glyph(face_, index, FT_LOAD_DEFAULT) != 0) return 0;
        // Rounds to the nearest pixel: 480 (7.5) gives 8, 464 (7.25) gives 7.
        return int((face_->glyph->advance.x + 32) >> 6);
    }

    // Copies the pixels out, since the next load overwrites the slot. A false return may leave the
    // advance set in out, but no pixels.
    bool Render(char16_t c, EngGlyphImage_s& out) override {
        out = EngGlyphImage_s{};
        const FT_UInt index = FT_Get_Char_Index(face_, c);
        if (index == 0 || FT_Load_Glyph(face_, index, FT_LOAD_DEFAULT) != 0) return false;
        FT_GlyphSlot slot = face_->glyph;
        out.advance = int((slot->advance.x + 32) >> 6);
        if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
            return false;
        const FT_Bitmap& bm = slot->bitmap;
        if (bm.pixel_mode != FT_PIXEL_MODE_GRAY && bm.pixel_mode != FT_PIXEL_MODE_MONO) return false;
        out.width = int(bm.width);
        out.height = int(bm.rows);
        out.left = slot->bitmap_left;
        out.top = slot->bitmap_top;
        // A blank such as a space has no pixels: the coverage stays empty and the call still
        // succeeds.
        out.coverage.assign(size_t(out.width) * size_t(out.height), 0);
        for (int y = 0; y < out.height; ++y) {
            const unsigned char* row = bm.buffer + ptrdiff_t(y) * bm.pitch;
            for (int x = 0; x < out.width; ++x) {
                uint8_t v;
                if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
                    // Scales the bitmap's grey levels to 0..255: with 5 levels, 2 becomes 2 * 255
                    // / 4 = 127.
                    const int grays = bm.num_grays > 1 ? bm.num_grays - 1 : 255;
                    v = uint8_t(row[x] * 255 / grays);
                } else {
                    // One bit per pixel, the leftmost in the highest bit: pixel 10 is bit 0x20 of
                    // byte 1.
                    v = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
                }
                out.coverage[size_t(y) * size_t(out.width) + size_t(x)] = v;
            }
        }
        return true;
    }

    // Walks the character map in rising order and joins neighbours: 0x41, 0x42, 0x43, 0x61 become
    // a run of 3 from 0x41 and a run of 1 from 0x61. Codes above 0xFFFF do not fit char16_t and
    // end the walk.
    void Ranges(EngGlyphSet_s& out) override {
        out.ranges.clear();
        FT_UInt index = 0;
        FT_ULong c = FT_Get_First_Char(face_, &index);
        while (index != 0 && c <= 0xFFFF) {
            if (!out.ranges.empty() &&
                int32_t(out.ranges.back().first) + out.ranges.back().count == int32_t(c))
                ++out.ranges.back().count;
            else
                out.ranges.push_back({char16_t(c), 1});
            c = FT_Get_Next_Char(face_, c, &index);
        }
    }

  private:
    FT_Face face_;
    std::shared_ptr<FT_LibraryRec_> library_; // outlives the face
    int ascent_ = 0, lineHeight_ = 0;
};

} // namespace

FtRasteriser_c::FtRasteriser_c(std::string fontDir) : fontDir_(std::move(fontDir)) {
    if (!fontDir_.empty() && fontDir_.back() != '/') fontDir_ += '/';
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) == 0) library_.reset(lib, [](FT_Library l) { FT_Done_FreeType(l); });
}

FtRasteriser_c::~FtRasteriser_c() = default;

std::string FtRasteriser_c::FaceFile(const char16_t* face, bool bold, bool italic) {
    return kFiles[FamilyOf(LowerAscii(face))][StyleOf(bold, italic)];
}

std::unique_ptr<EngFontFace_c> FtRasteriser_c::OpenFace(const char16_t* face, int pixelHeight, bool bold,
                                                        bool italic, int) {
    if (library_ == nullptr || pixelHeight < 1 || pixelHeight > 2000) return nullptr;
    const Family family = FamilyOf(LowerAscii(face));
    const int style = StyleOf(bold, italic);
    FT_Face ftFace = nullptr;
    // The fallback keeps the style and is tried after any failure to open, not just for a missing
    // file.
    if (FT_New_Face(library_.get(), (fontDir_ + kFiles[family][style]).c_str(), 0, &ftFace) != 0) {
        ftFace = nullptr;
        const Family other = kFallback[family];
        if (other == family ||
            FT_New_Face(library_.get(), (fontDir_ + kFiles[other][style]).c_str(), 0, &ftFace) != 0)
            return nullptr;
    }
    // Glyph look-ups pass Unicode codes, so a face without such a map is refused. Width 0 means
    // the same as the height.
    if (FT_Select_Charmap(ftFace, FT_ENCODING_UNICODE) != 0 ||
        FT_Set_Pixel_Sizes(ftFace, 0, FT_UInt(pixelHeight)) != 0) {
        // No FtFace_c owns the face yet, so it is closed by hand.
        FT_Done_Face(ftFace);
        return nullptr;
    }
    return std::make_unique<FtFace_c>(ftFace, library_);
}
