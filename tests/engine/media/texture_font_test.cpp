// Texture fonts over a rasteriser of fixed metrics and the recording device:
// how glyphs are placed on pages, measured and drawn, and what happens at the
// edges (missing glyphs, small devices, huge glyphs, device resets).
#include <gtest/gtest.h>

#include "engine/media/fonts.h"
#include "engine/media/texture_font.h"
#include "engine/media/window_device.h"
#include "tests/support/fake_device.h"
#include "tests/support/fake_rasteriser.h"

namespace {

class TextureFontTest : public ::testing::Test {
  protected:
    FakeDevice_c fake;
    FakeRasteriser_c raster;
    EngTextureFont_c font;

    void SetUp() override {
        EngSetDevice(&fake);
        ASSERT_TRUE(gEngDx9.Create(1024, 768, false));
        EngSetFontRasteriser(&raster);
        fake.ClearCalls();
    }
    void TearDown() override {
        font.Destroy();
        gEngFontTable.Destroy();
        gEngMaxTextureWidth = 16384;
        EngSetFontRasteriser(nullptr);
        gEngDx9.Destroy();
        EngSetDevice(nullptr);
    }
    void Make(const char16_t* face = u"Arial", int size = 10, int flags = 0) {
        ASSERT_TRUE(font.Construct(face, size, flags));
        ASSERT_EQ(font.Rasterise(&fake, 1), kEngOk) << font.error;
        ASSERT_EQ(font.RecordStates(), kEngOk);
        fake.ClearCalls();
    }
    std::vector<FakeCall_s> Quads() const {
        std::vector<FakeCall_s> q;
        for (const FakeCall_s& c : fake.calls)
            if (c.kind == FakeCall_s::Quad) q.push_back(c);
        return q;
    }
};

TEST_F(TextureFontTest, PointSizeAndStyleReachTheRasteriser) {
    Make(u"Times New Roman", 14, kEngFontBold | kEngFontItalic);
    ASSERT_EQ(raster.requests.size(), 1u);
    EXPECT_EQ(raster.requests[0].face, u"Times New Roman");
    EXPECT_EQ(raster.requests[0].pixelHeight, 19); // 14 points at 96 per inch
    EXPECT_TRUE(raster.requests[0].bold);
    EXPECT_TRUE(raster.requests[0].italic);
    EXPECT_EQ(raster.requests[0].charset, 1);
    EXPECT_EQ(EngPointsToPixels(10, 96), 13);
    EXPECT_EQ(EngPointsToPixels(9, 96), 12);

    // A face name longer than the record keeps its first 79 characters.
    std::u16string longFace(120, u'x');
    EngTextureFont_c other;
    ASSERT_TRUE(other.Construct(longFace.c_str(), 10, 0));
    EXPECT_EQ(std::u16string(other.face), longFace.substr(0, 79));
}

TEST_F(TextureFontTest, GlyphCellsCarryTheExtentAndSpacing) {
    Make();
    // Spacing is ceil(line height x 0.3) of the first glyph with a height.
    EXPECT_EQ(font.spacing, 3);
    EXPECT_EQ(font.lineHeight, raster.lineHeight);
    EXPECT_EQ(font.WidestGlyph(), raster.AdvanceOf(u'W'));
    EXPECT_EQ(font.pageWidth, 512);
    EXPECT_EQ(font.pageHeight, 512);
    for (char16_t c : {u' ', u'i', u'W', u'a', char16_t(0x416)})
        EXPECT_EQ(font.GlyphWidth(c), raster.AdvanceOf(c)) << int(c);
    // The first cell starts at the page's left edge; neighbours touch.
    const EngGlyphCell_s& blank = font.Cell(u' ');
    const EngGlyphCell_s& bang = font.Cell(u'!');
    EXPECT_FLOAT_EQ(blank.left, 0.0f);
    EXPECT_FLOAT_EQ(bang.left, blank.right);
    EXPECT_FLOAT_EQ(blank.bottom - blank.top, 10.0f / 512.0f);
    // A character the face lacks has no cell.
    const EngGlyphCell_s& none = font.Cell(char16_t(0x100));
    EXPECT_EQ(none.left + none.top + none.right + none.bottom, 0.0f);
    EXPECT_EQ(font.PageOf(char16_t(0x100)), 0);
    EXPECT_EQ(font.GlyphWidth(char16_t(0x100)), 0);
    // The glyph's coverage became white texels with alpha.
    const EngTexture_c* page = font.pages[0];
    const int u = int(bang.left * 512) + font.spacing + 1, v = int(bang.top * 512) + 1;
    EXPECT_EQ(page->Argb(u, v), 0xFFFFFFFFu);
    EXPECT_EQ(page->Argb(int(bang.left * 512), v), 0u) << "the margin stays clear";
}

TEST_F(TextureFontTest, MeasuresTheWidestLineAndLinesTimesHeight) {
    Make();
    int32_t w = -1, h = -1;
    ASSERT_EQ(font.Measure(u"Wi\nabc", &w, &h), kEngOk);
    EXPECT_EQ(w, 3 * raster.AdvanceOf(u'a'));
    EXPECT_EQ(h, 2 * raster.lineHeight);
    ASSERT_EQ(font.Measure(u"Wi", &w, &h), kEngOk);
    EXPECT_EQ(w, raster.AdvanceOf(u'W') + raster.AdvanceOf(u'i'));
    EXPECT_EQ(h, raster.lineHeight);
    // Characters without a glyph add nothing.
    ASSERT_EQ(font.Measure(u"a\x0100\x0101"
                           "a",
                           &w, &h),
              kEngOk);
    EXPECT_EQ(w, 2 * raster.AdvanceOf(u'a'));
    EXPECT_NE(font.Measure(nullptr, &w, &h), kEngOk);
    EXPECT_NE(font.Measure(u"a", nullptr, &h), kEngOk);
}

TEST_F(TextureFontTest, DrawsOneQuadPerVisibleGlyph) {
    Make();
    ASSERT_EQ(font.Draw(100, 50, 0, u"a b\x0100W\nii"), kEngOk);
    const auto q = Quads();
    ASSERT_EQ(q.size(), 5u); // a, b, W, i, i: no quad for the blank or the missing glyph
    const int s = font.spacing;
    const float a = float(raster.AdvanceOf(u'a')), sp = float(raster.AdvanceOf(u' '));
    EXPECT_FLOAT_EQ(q[0].corners[0].x, 100.0f - s);
    EXPECT_FLOAT_EQ(q[0].corners[0].y, 50.0f);
    EXPECT_FLOAT_EQ(q[0].corners[2].x - q[0].corners[0].x, a + 2 * s);
    EXPECT_FLOAT_EQ(q[0].corners[2].y - q[0].corners[0].y, float(raster.lineHeight));
    EXPECT_EQ(q[0].colour, 0xFFFFFFFFu) << "colour 0 is the font's";
    EXPECT_FLOAT_EQ(q[1].corners[0].x, 100.0f - s + a + sp);
    // The missing glyph does not move the pen.
    EXPECT_FLOAT_EQ(q[2].corners[0].x, q[1].corners[0].x + float(raster.AdvanceOf(u'b')));
    // A line feed returns to the left edge one line lower.
    EXPECT_FLOAT_EQ(q[3].corners[0].x, 100.0f - s);
    EXPECT_FLOAT_EQ(q[3].corners[0].y, 50.0f + raster.lineHeight);
    // Texels: the quad shows the glyph's own cell.
    const EngGlyphCell_s& cell = font.Cell(u'a');
    EXPECT_FLOAT_EQ(q[0].corners[0].u, cell.left * 512);
    EXPECT_FLOAT_EQ(q[0].corners[2].v, cell.bottom * 512);
    EXPECT_EQ(q[0].texture, font.pages[0]->handle);

    fake.ClearCalls();
    font.colour = 0xFF00FF00;
    font.Draw(0, 0, 0xFFFF0000, u"a");
    ASSERT_EQ(Quads().size(), 1u);
    EXPECT_EQ(Quads()[0].colour, 0xFFFF0000u);
}

TEST_F(TextureFontTest, SmallDevicesGetSmallPagesAndGlyphsSpreadOverPages) {
    gEngMaxTextureWidth = 256;
    raster.ranges = {{u' ', 0x2000}};
    Make();
    EXPECT_EQ(font.pageWidth, 256);
    EXPECT_EQ(font.pageHeight, 256);
    // Every glyph stays inside its page, as the characters are taken into
    // use one after another.
    const char16_t last = char16_t(u' ' + 0x2000 - 1);
    for (char16_t c = u' '; c <= last; ++c) {
        const EngGlyphCell_s& g = font.Cell(c);
        ASSERT_GT(g.right, g.left) << int(c);
        ASSERT_LE(g.right, 1.0f) << int(c);
        ASSERT_LE(g.bottom, 1.0f) << int(c);
        ASSERT_EQ(font.GlyphWidth(c), raster.AdvanceOf(c)) << int(c);
    }
    ASSERT_GT(font.pages.size(), 1u);
    EXPECT_EQ(font.PageOf(last), font.pages.size() - 1);
    font.Draw(0, 0, 0, std::u16string(1, last).c_str());
    ASSERT_EQ(Quads().size(), 1u);
    EXPECT_EQ(Quads()[0].texture, font.pages.back()->handle);
}

TEST_F(TextureFontTest, AGlyphLargerThanAPageFailsWithAMessage) {
    gEngMaxTextureWidth = 64;
    raster.lineHeight = 80;
    raster.ascent = 70;
    ASSERT_TRUE(font.Construct(u"Arial", 10, 0));
    EXPECT_NE(font.Rasterise(&fake, 1), kEngOk);
    EXPECT_NE(font.error.find("does not fit a glyph page"), std::string::npos) << font.error;
    EXPECT_TRUE(font.pages.empty());

    // Through the table the record stays free and the reason is kept.
    EXPECT_EQ(gEngFontTable.Create(10, 0, u"Arial", 1), -1);
    EXPECT_NE(gEngFontTable.lastError.find("does not fit"), std::string::npos);
    EXPECT_EQ(gEngFontTable.count, 0);
    EXPECT_EQ(gEngDx9.currentFont, -1);
}

TEST_F(TextureFontTest, AGlyphWiderThanAPageKeepsNoGlyph) {
    gEngMaxTextureWidth = 64;
    raster.advance = [](char16_t c) { return c == u'W' ? 70 : 6; };
    Make();
    EXPECT_EQ(font.GlyphWidth(u'W'), 0);
    EXPECT_EQ(font.GlyphWidth(u'a'), 6);
    EXPECT_EQ(font.WidestGlyph(), 6) << "the glyph without a cell is not the widest";
    ASSERT_EQ(font.Draw(0, 0, 0, u"aWa"), kEngOk);
    const auto q = Quads();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_FLOAT_EQ(q[1].corners[0].x - q[0].corners[0].x, 6.0f) << "the missing glyph does not move the pen";
}

TEST_F(TextureFontTest, RasterisingFailsWithoutFaceOrHeight) {
    ASSERT_TRUE(font.Construct(u"Arial", 10, 0));
    raster.failOpen = true;
    EXPECT_NE(font.Rasterise(&fake, 1), kEngOk);
    raster.failOpen = false;
    raster.lineHeight = 0;
    ASSERT_TRUE(font.Construct(u"Arial", 10, 0));
    EXPECT_NE(font.Rasterise(&fake, 1), kEngOk);
    EXPECT_NE(font.error.find("height"), std::string::npos);
    EngSetFontRasteriser(nullptr);
    ASSERT_TRUE(font.Construct(u"Arial", 10, 0));
    EXPECT_NE(font.Rasterise(&fake, 1), kEngOk);
}

// A font made after another was destroyed starts from empty tables: a
// character the new face lacks has no cell and no page, whatever the old
// font placed there.
TEST_F(TextureFontTest, AFontMadeAfterAnotherStartsFromEmptyTables) {
    // Small pages: the old font's glyphs spread over several.
    gEngMaxTextureWidth = 64;
    Make();
    ASSERT_GT(font.GlyphWidth(u'a'), 0);
    ASSERT_GT(font.PageOf(u'W'), 0);
    ASSERT_GT(font.Cell(char16_t(0x416)).right, 0.0f);
    font.Destroy();
    // The new face has digits only.
    raster.ranges = {{u'0', 10}};
    Make();
    for (const char16_t c : {u'a', u'W', char16_t(0x416)}) {
        const EngGlyphCell_s& g = font.Cell(c);
        EXPECT_EQ(g.left, 0.0f) << int(c);
        EXPECT_EQ(g.top, 0.0f) << int(c);
        EXPECT_EQ(g.right, 0.0f) << int(c);
        EXPECT_EQ(g.bottom, 0.0f) << int(c);
        EXPECT_EQ(font.PageOf(c), 0) << int(c);
        EXPECT_EQ(font.GlyphWidth(c), 0) << int(c);
    }
    EXPECT_GT(font.GlyphWidth(u'5'), 0);
}

TEST_F(TextureFontTest, DeviceResetKeepsThePages) {
    const int index = gEngFontTable.Create(10, 0, u"Arial", 1);
    ASSERT_GE(index, 0);
    EngTextureFont_c* f = gEngFontTable.slots[index].font;
    const uint32_t handle = f->pages[0]->handle;
    ASSERT_EQ(f->Draw(0, 0, 0, u"a"), kEngOk); // the glyph is on its page
    const int uploads = fake.uploads;

    f->ReleaseDevice();
    fake.ClearCalls();
    EXPECT_NE(f->Draw(0, 0, 0, u"a"), kEngOk);
    EXPECT_TRUE(Quads().empty());

    // The device's reset records the states again; nothing is rasterised anew.
    ASSERT_EQ(gEngDx9.ResetDevice(), kEngOk);
    EXPECT_TRUE(f->statesRecorded);
    EXPECT_EQ(f->pages[0]->handle, handle);
    EXPECT_EQ(raster.requests.size(), 1u);
    EXPECT_EQ(f->Draw(0, 0, 0, u"a"), kEngOk);
    EXPECT_EQ(Quads().size(), 1u);
    EXPECT_EQ(fake.uploads, uploads);
}

TEST(FontHasChar, RangesOrNone) {
    EngGlyphSet_s set;
    EXPECT_TRUE(EngFontHasChar(&set, u'x')) << "no ranges: everything";
    EXPECT_TRUE(EngFontHasChar(nullptr, u'x'));
    set.ranges = {{u'a', 3}, {char16_t(0xFFF0), 16}};
    EXPECT_TRUE(EngFontHasChar(&set, u'a'));
    EXPECT_TRUE(EngFontHasChar(&set, u'c'));
    EXPECT_FALSE(EngFontHasChar(&set, u'd'));
    EXPECT_TRUE(EngFontHasChar(&set, char16_t(0xFFFF)));
    EXPECT_FALSE(EngFontHasChar(&set, u'`'));
}

} // namespace
