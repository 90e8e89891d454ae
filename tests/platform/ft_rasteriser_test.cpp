// The FreeType rasteriser on the Liberation and DejaVu faces, a texture font built from it,
// and text drawn on the SDL device (dummy video driver) read back as pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/media/draw.h"
#include "engine/media/fonts.h"
#include "engine/media/texture_font.h"
#include "engine/media/window_device.h"
#include "platform/ft_rasteriser.h"
#include "platform/sdl_device.h"
#include "tests/support/fake_device.h"
#include "tests/support/headless_device.h"
#include "tests/support/temp_dir.h"

namespace {

// FaceFile is called without a rasteriser object and gives a path relative to the font folder. The
// rows pin down its matching: letter case and surrounding spaces do not count, bold and italic
// pick the file within a family, and an unknown or null face falls back to DejaVu Sans.
TEST(FtRasteriser, FaceTableMapsTheProgramsFaces) {
    struct Case {
        const char16_t* face;
        bool bold, italic;
        const char* file;
    } cases[] = {
        {u"Arial", false, false, "liberation/LiberationSans-Regular.ttf"},
        {u"ARIAL", true, true, "liberation/LiberationSans-BoldItalic.ttf"},
        {u"Arial Narrow", true, false, "liberation/LiberationSansNarrow-Bold.ttf"},
        {u"Times New Roman", true, true, "liberation/LiberationSerif-BoldItalic.ttf"},
        {u"Courier New", true, false, "liberation/LiberationMono-Bold.ttf"},
        {u" Courier New ", false, false, "liberation/LiberationMono-Regular.ttf"},
        {u"VERDANA", true, false, "dejavu/DejaVuSans-Bold.ttf"},
        {u"Tahoma", false, true, "dejavu/DejaVuSans-Oblique.ttf"},
        {u"Georgia", false, true, "dejavu/DejaVuSerif-Italic.ttf"},
        {u"Lucida Console", false, false, "dejavu/DejaVuSansMono.ttf"},
        {u"No Such Face", false, false, "dejavu/DejaVuSans.ttf"},
        {nullptr, false, false, "dejavu/DejaVuSans.ttf"},
    };
    // The file name goes into the failure message because a null face could not be printed.
    for (const Case& c : cases)
        EXPECT_EQ(FtRasteriser_c::FaceFile(c.face, c.bold, c.italic), c.file) << c.file;
}

// The screens place rows by a font's line height + 1, laid out for Arial's
// metrics: Arial at 14 pixels steps 17, at 13 (10 points, the titles' font)
// 16. DejaVu Sans, which stood in before, is taller (18 at both sizes) and
// wider.
TEST(FtRasteriser, ArialHasArialsLineStepAndWidths) {
    // The rasteriser is made with its default font folder, and Ok() has to hold before a face is
    // opened, so that missing fonts show up here and not as a null face later.
    FtRasteriser_c ft;
    ASSERT_TRUE(ft.Ok());
    struct Case {
        const char16_t* face;
        int pixels;
        bool bold;
        int step;
    } cases[] = {
        {u"Arial", 14, false, 17},          {u"Arial", 13, true, 16},        {u"Arial", 13, false, 16},
        {u"Times New Roman", 16, true, 20}, {u"Courier New", 12, false, 15},
    };
    // The table holds the row step, which is one more than the line height: Arial at 14 pixels
    // must answer 16 for a step of 17.
    for (const Case& c : cases) {
        auto face = ft.OpenFace(c.face, c.pixels, c.bold, false, 1);
        ASSERT_TRUE(face);
        EXPECT_EQ(face->LineHeight() + 1, c.step) << int(c.pixels);
    }
    // Arial's advances at 13 pixels: a digit is 7, "Transport Cost:" 90
    // pixels wide (DejaVu Sans gives 8 and 99).
    auto arial = ft.OpenFace(u"Arial", 13, false, false, 1);
    ASSERT_TRUE(arial);
    EXPECT_EQ(arial->Advance(u'0'), 7);
    // The width is the plain sum of the single advances, with no kerning between pairs.
    int width = 0;
    for (char16_t c : std::u16string(u"Transport Cost:"))
        width += arial->Advance(c);
    EXPECT_EQ(width, 90);
}

// Follows one private-use character, U+E123, through the whole interface: a face without a glyph
// for it must say so in HasGlyph, give an advance of 0, refuse to render it and leave it out of
// its ranges. Code that measures a text and code that draws it then agree on what is missing.
TEST(FtRasteriser, RealFacesAnswerMetricsGlyphsAndCoverage) {
    FtRasteriser_c ft;
    ASSERT_TRUE(ft.Ok());
    auto sans = ft.OpenFace(u"Arial", 16, false, false, 1);
    auto mono = ft.OpenFace(u"Courier New", 16, false, false, 1);
    auto bold = ft.OpenFace(u"Arial", 16, true, false, 1);
    ASSERT_TRUE(sans && mono && bold);

    EXPECT_GT(sans->Ascent(), 8);
    EXPECT_GT(sans->LineHeight(), sans->Ascent());
    EXPECT_LT(sans->LineHeight(), 32);
    EXPECT_TRUE(sans->HasGlyph(u'A'));
    EXPECT_TRUE(sans->HasGlyph(char16_t(0x416))) << "Cyrillic";
    EXPECT_FALSE(sans->HasGlyph(char16_t(0xE123))) << "private use";
    EXPECT_EQ(sans->Advance(char16_t(0xE123)), 0);
    EXPECT_LT(sans->Advance(u'i'), sans->Advance(u'W'));
    // Equal advances for the narrowest and a wide letter show that a fixed-pitch face was opened
    // and not a proportional fallback.
    EXPECT_EQ(mono->Advance(u'i'), mono->Advance(u'W')) << "the mono face";
    EXPECT_GE(bold->Advance(u'W'), sans->Advance(u'W'));

    EngGlyphImage_s g;
    ASSERT_TRUE(sans->Render(u'H', g));
    // Layout uses Advance and drawing uses the rendered image, so the two must agree or the
    // letters would drift from the measured width.
    EXPECT_EQ(g.advance, sans->Advance(u'H'));
    ASSERT_GT(g.width, 0);
    ASSERT_GT(g.height, 0);
    // Coverage is one byte per pixel with no padding at the row ends, so the index of a pixel is y
    // * width + x.
    EXPECT_EQ(g.coverage.size(), size_t(g.width * g.height));
    // Counts fully covered pixels. Grey edges alone would mean that the stems are blurred or the
    // coverage is scaled wrongly.
    int full = 0;
    for (uint8_t v : g.coverage)
        full += v == 255;
    EXPECT_GT(full, 0) << "an H has solid stems";
    EXPECT_LE(g.top, sans->Ascent());
    // The same image is filled again, so the H's size must be overwritten. A space is a success
    // with an empty picture and a positive advance, unlike a missing glyph, for which Render
    // returns false.
    ASSERT_TRUE(sans->Render(u' ', g));
    EXPECT_EQ(g.width * g.height, 0);
    EXPECT_GT(g.advance, 0);
    EXPECT_FALSE(sans->Render(char16_t(0xE123), g));

    EngGlyphSet_s set;
    sans->Ranges(set);
    EXPECT_TRUE(EngFontHasChar(&set, u'A'));
    EXPECT_TRUE(EngFontHasChar(&set, char16_t(0x416)));
    EXPECT_FALSE(EngFontHasChar(&set, char16_t(0xE123)));

    // A missing font folder and a size of 0 pixels both give a null face, so a caller has to test
    // the pointer before using it.
    FtRasteriser_c nowhere("/nonexistent/fonts");
    EXPECT_EQ(nowhere.OpenFace(u"Arial", 16, false, false, 1), nullptr);
    EXPECT_EQ(ft.OpenFace(u"Arial", 0, false, false, 1), nullptr);
}

// The texture font's widths are the rasteriser's advances.
TEST(FtRasteriser, TextureFontWidthsComeFromTheFace) {
    // The device is set before gEngDx9 is created, and the end of the test undoes the set-up
    // backwards: fonts, rasteriser, window, device.
    FakeDevice_c fake;
    EngSetDevice(&fake);
    ASSERT_TRUE(gEngDx9.Create(1024, 768, false));
    FtRasteriser_c ft;
    EngSetFontRasteriser(&ft);
    const int index = gEngFontTable.Create(10, 0, u"Arial", 1);
    ASSERT_GE(index, 0) << gEngFontTable.lastError;
    // Opens the same face directly at the size the table should have chosen: 10 points at 96 dots
    // per inch are 10 * 96 / 72 = 13.3, which gives 13 pixels.
    auto face = ft.OpenFace(u"Arial", EngPointsToPixels(10, 96), false, false, 1);
    int expected = 0;
    // The escape \x0416 takes in as many hex digits as follow it, and the r ends it. A letter from
    // a to f in that place would become part of the number.
    for (char16_t c : std::u16string(u"Hello, W\x0416rld"))
        expected += face->Advance(c);
    EXPECT_EQ(EngTextWidth(u"Hello, W\x0416rld", index), expected);
    EXPECT_EQ(EngTextHeight(u"x", index), face->LineHeight());
    gEngFontTable.Destroy();
    EngSetFontRasteriser(nullptr);
    gEngDx9.Destroy();
    EngSetDevice(nullptr);
}

// The texels of a character's cell, row by row.
std::vector<uint32_t> CellTexels(const EngTextureFont_c& font, char16_t c) {
    // A cell's edges are stored as fractions of the page, so they are multiplied by the page size
    // and rounded to get whole texels back; cutting off instead could lose one when 31.9999 stands
    // for 32. Right and bottom lie just outside the cell, hence the loops stop before them.
    const EngGlyphCell_s& g = font.Cell(c);
    const EngTexture_c* page = font.pages.at(font.PageOf(c));
    const int x0 = int(std::lround(g.left * float(font.pageWidth)));
    const int x1 = int(std::lround(g.right * float(font.pageWidth)));
    const int y0 = int(std::lround(g.top * float(font.pageHeight)));
    const int y1 = int(std::lround(g.bottom * float(font.pageHeight)));
    std::vector<uint32_t> texels;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            texels.push_back(page->Argb(x, y));
    return texels;
}

TEST(FtRasteriser, GlyphsTakenIntoUseInAnyOrderHaveTheSamePixels) {
    FakeDevice_c fake;
    EngSetDevice(&fake);
    ASSERT_TRUE(gEngDx9.Create(1024, 768, false));
    FtRasteriser_c ft;
    EngSetFontRasteriser(&ft);
    // One font meets Latin first, the other Cyrillic, Greek and symbols
    // first: their cells lie in other places on the pages.
    EngTextureFont_c latinFirst, otherFirst;
    // Both fonts get the same face, size and style, so the order in which their characters are
    // first used is the one difference between them.
    for (EngTextureFont_c* f : {&latinFirst, &otherFirst}) {
        ASSERT_TRUE(f->Construct(u"Times New Roman", 11, kEngFontItalic));
        ASSERT_EQ(f->Rasterise(&fake, 1), kEngOk) << f->error;
    }
    const std::u16string text =
        u"Quartz g\u00e9n\u00e9ral \u0416\u0438\u0437\u043d\u044c \u03a9\u03bb \u2192\u20ac";
    int32_t w = 0, h = 0;
    // Measuring these three characters brings them into use before any Latin letter of this font.
    ASSERT_EQ(otherFirst.Measure(u"\u0416\u03a9\u2192", &w, &h), kEngOk);
    // Guards the comparison below: with equal cell positions it would say nothing about the order
    // of use.
    EXPECT_NE(latinFirst.Cell(u'Q').left, otherFirst.Cell(u'Q').left) << "the cells lie elsewhere";
    // Two blank cells would also compare equal, so texels that are not zero are counted to prove
    // that something was drawn.
    int inked = 0;
    for (char16_t c : text) {
        const std::vector<uint32_t> a = CellTexels(latinFirst, c), b = CellTexels(otherFirst, c);
        EXPECT_EQ(a, b) << "U+" << std::hex << int(c);
        for (uint32_t t : a)
            inked += t != 0;
    }
    EXPECT_GT(inked, 100) << "the glyphs were drawn";

    // The widest glyph is the widest advance of the whole face.
    auto face = ft.OpenFace(u"Times New Roman", EngPointsToPixels(11, 96), false, true, 1);
    ASSERT_TRUE(face);
    EngGlyphSet_s set;
    face->Ranges(set);
    int widest = 0;
    // The counter is an int because a char16_t would wrap from 65535 to 0 and the loop would never
    // end. The space is counted even if the ranges leave it out.
    for (int c = 0; c < 65536; ++c)
        if (c == u' ' || (EngFontHasChar(&set, char16_t(c)) && face->HasGlyph(char16_t(c))))
            widest = std::max(widest, face->Advance(char16_t(c)));
    EXPECT_EQ(latinFirst.WidestGlyph(), widest);
    // The widest advance must exceed that of W, so a shortcut that measures W alone would be
    // caught.
    EXPECT_GT(widest, face->Advance(u'W'));

    latinFirst.Destroy();
    otherFirst.Destroy();
    EngSetFontRasteriser(nullptr);
    gEngDx9.Destroy();
    EngSetDevice(nullptr);
}

// The font is declared outside the inner block and the rasteriser inside it, so the rasteriser is
// destroyed first. The font must therefore hold what its open face needs by itself.
TEST(FtRasteriser, AFontOutlivesTheRasteriserThatOpenedItsFace) {
    FakeDevice_c fake;
    EngSetDevice(&fake);
    ASSERT_TRUE(gEngDx9.Create(1024, 768, false));
    EngTextureFont_c font;
    {
        FtRasteriser_c ft;
        EngSetFontRasteriser(&ft);
        ASSERT_TRUE(font.Construct(u"Arial", 10, 0));
        ASSERT_EQ(font.Rasterise(&fake, 1), kEngOk) << font.error;
        // The global pointer is cleared before the block ends, as it would otherwise point at a
        // destroyed rasteriser.
        EngSetFontRasteriser(nullptr);
    }
    // Its glyphs are still rasterised as they are first used.
    EXPECT_GT(font.GlyphWidth(char16_t(0x416)), 0);
    font.Destroy();
    gEngDx9.Destroy();
    EngSetDevice(nullptr);
}

// Gives each test an open headless screen painted black and a rasteriser for real faces. A test
// draws, calls ReadBackBuffer to fill pixels, width and height, and then looks at single pixels
// through At.
class SdlTextTest : public ::testing::Test {
  protected:
    HeadlessDevice_s screen;
    SdlDevice_c* device = nullptr;
    FtRasteriser_c ft;
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;

    void SetUp() override {
        ASSERT_TRUE(screen.Open());
        // This pointer is borrowed from the screen, which opens and closes the device.
        device = screen.device;
        EngSetFontRasteriser(&ft);
        // Opaque black is the known background: whatever differs from it after the read-back was
        // drawn by the test.
        EngRect_s all{0, 0, 1024, 768};
        EngFillRect(&all, 0xFF000000, nullptr);
    }
    void TearDown() override {
        // The back colour is a global, so it is reset here or the next test's text would get a box
        // too.
        gTextBackColour = 0;
        // The fonts go while the device is still open, and the screen is closed last.
        gEngFontTable.Destroy();
        EngSetFontRasteriser(nullptr);
        screen.Close();
        device = nullptr;
    }
    // Rows lie one after another, so with a width of 1024 the pixel (100, 200) is entry 200 * 1024
    // + 100 = 204900. Alpha is forced to FF, so comparisons look at the colour alone.
    uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)] | 0xFF000000u; }
};

TEST_F(SdlTextTest, BackColourBoxIsExactlyTheTextsSize) {
    const int index = gEngFontTable.Create(12, 0, u"Arial", 1);
    ASSERT_GE(index, 0) << gEngFontTable.lastError;
    const char16_t* text = u"Hello World";
    const int w = EngTextWidth(text), h = EngTextHeight(text);
    ASSERT_GT(w, 40);
    ASSERT_GT(h, 10);

    gTextBackColour = 0xFF0000C0;
    EngSetFontColour(0xFFFFFF00);
    EngDrawTextAt(100, 200, text, nullptr);
    ASSERT_TRUE(device->ReadBackBuffer(pixels, width, height));

    // The box: not one background pixel inside, none of it outside.
    int left = width, top = height, right = -1, bottom = -1, text_pixels = 0;
    // Finds the bounding box of everything that is not black. The limits start inside out, so the
    // first such pixel sets all four; if nothing was drawn, right stays -1 and the checks fail.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t c = At(x, y);
            if (c == 0xFF000000u) continue;
            left = std::min(left, x);
            top = std::min(top, y);
            right = std::max(right, x);
            bottom = std::max(bottom, y);
            // Red tells text from box: the box colour has red 0 and the text colour FF, so a value
            // above 80 hex is a pixel mostly covered by a glyph.
            text_pixels += ((c >> 16) & 0xFF) > 0x80; // yellow over blue
        }
    EXPECT_EQ(left, 100);
    EXPECT_EQ(top, 200);
    // The last pixel found is inclusive, so one is added to compare it with start plus width.
    EXPECT_EQ(right + 1, 100 + w);
    EXPECT_EQ(bottom + 1, 200 + h);
    EXPECT_GT(text_pixels, 40) << "the glyphs show on the box";
    EXPECT_EQ(gTextCursorX, 100 + w);

    const char* keep = std::getenv("ORVANE_KEEP_SHOTS");
    if (keep != nullptr) device->SaveBackBufferPng(std::string(keep) + "/text_box.png");
}

TEST_F(SdlTextTest, ClippedTextStaysInsideTheClip) {
    ASSERT_GE(gEngFontTable.Create(14, 1, u"Times New Roman", 1), 0);
    // The text starts at x 90, ten pixels left of the clip, so its beginning must be cut off as
    // well.
    const EngRect_s clip{100, 100, 130, 300};
    EngDrawTextAt(90, 120, u"Clipped away", &clip);
    ASSERT_TRUE(device->ReadBackBuffer(pixels, width, height));
    int inside = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (At(x, y) != 0xFF000000u) {
                EXPECT_TRUE(EngPointInRect(x, y, clip)) << x << "," << y;
                ++inside;
                // Stops at the first stray pixel, as a broken clip would otherwise report
                // thousands of failures.
                if (!EngPointInRect(x, y, clip)) return;
            }
    // Without this, drawing nothing at all would pass.
    EXPECT_GT(inside, 10);
}

} // namespace
