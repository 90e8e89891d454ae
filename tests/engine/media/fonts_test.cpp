// The font table, selection and colour, measuring, the text drawing calls,
// the word wrappers and the circle, over a rasteriser of fixed metrics and
// the recording device. Expected widths come from the rasteriser's advances.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/media/draw.h"
#include "engine/media/fonts.h"
#include "engine/media/window_device.h"
#include "tests/support/fake_device.h"
#include "tests/support/fake_rasteriser.h"

namespace {

// Adds a font table and a rasteriser of known metrics to the recording device. The table, colours
// and redirect are globals, so TearDown puts them back and no test inherits fonts from another.
class FontsTest : public ::testing::Test {
  protected:
    FakeDevice_c fake;
    FakeRasteriser_c raster;

    void SetUp() override {
        EngSetDevice(&fake);
        ASSERT_TRUE(gEngDx9.Create(1024, 768, false));
        EngSetFontRasteriser(&raster);
        gTextBackColour = 0;
        fake.ClearCalls();
    }
    void TearDown() override {
        // The fonts go first, while the rasteriser and device they were made with are still
        // installed. Those two are members of the fixture, so their global pointers must be
        // cleared before it ends.
        gEngFontTable.Destroy();
        gTextBackColour = 0;
        gEngPrintRedirect = nullptr;
        EngSetFontRasteriser(nullptr);
        gEngDx9.Destroy();
        EngSetDevice(nullptr);
    }
    // Creates a font and gives its record the id by hand. The two numbers differ in use:
    // EngSelectFont searches by id, while EngPushFont and the measuring calls take the returned
    // index.
    int Font(int id, int size = 10) {
        const int index = gEngFontTable.Create(size, 0, u"Arial", 1);
        EXPECT_GE(index, 0);
        if (index >= 0) gEngFontTable.slots[index].fontId = id;
        return index;
    }
    // The width of a text from the rasteriser's advances.
    int Advances(std::u16string_view text) const {
        // Characters the rasteriser lacks add nothing to the expected width.
        int w = 0;
        for (char16_t c : text)
            w += raster.Has(c) ? raster.AdvanceOf(c) : 0;
        return w;
    }
    // Returns copies in recorded order, so the result stays valid after ClearCalls.
    std::vector<FakeCall_s> Calls(FakeCall_s::Kind kind) const {
        std::vector<FakeCall_s> out;
        for (const FakeCall_s& c : fake.calls)
            if (c.kind == kind) out.push_back(c);
        return out;
    }
    EngRect_s Viewport() const {
        const EngViewport_s& v = gEngDx9.viewport;
        return {v.x, v.y, v.x + v.width, v.y + v.height};
    }
};

TEST_F(FontsTest, TableCreatesSelectsAndReusesFreeRecords) {
    EXPECT_EQ(gEngDx9.currentFont, -1);
    const int a = Font(1), b = Font(2), c = Font(3);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(c, 2);
    EXPECT_EQ(gEngDx9.currentFont, a) << "the first font becomes current";
    EXPECT_EQ(gEngFontTable.capacity, 10);

    EXPECT_EQ(EngSelectFont(3, false), c);
    EXPECT_EQ(gEngDx9.currentFont, a) << "found, not made current";
    // An unknown id answers -1 and leaves the current font alone, even when asked to select.
    EXPECT_EQ(EngSelectFont(9, true), -1);
    EXPECT_EQ(gEngDx9.currentFont, a);

    // After selecting 3 and pushing font 1, the pop returns to 3.
    ASSERT_EQ(EngSelectFont(3, true), c);
    EngPushFont(a);
    EXPECT_EQ(gEngDx9.currentFont, a);
    EngPopFont();
    EXPECT_EQ(gEngDx9.currentFont, c);
    EngPushFont(99); // beyond the table: nothing
    EXPECT_EQ(gEngDx9.currentFont, c);

    // A freed record is taken again before the table grows.
    delete gEngFontTable.slots[b].font;
    gEngFontTable.slots[b] = EngFontSlot_s{};
    EXPECT_EQ(Font(7), b);
    // The count covers records ever taken, so reusing one does not raise it.
    EXPECT_EQ(gEngFontTable.count, 3);

    // Growing moves the records in steps of 10 and keeps their fonts.
    EngTextureFont_c* first = gEngFontTable.slots[a].font;
    for (int i = 0; i < 8; ++i)
        Font(20 + i);
    // Three records and eight more make 11, one past the first capacity of 10. Ids 20 to 27 take
    // indices 3 to 10, which is why id 27 is found at 10.
    EXPECT_EQ(gEngFontTable.count, 11);
    EXPECT_EQ(gEngFontTable.capacity, 20);
    EXPECT_EQ(gEngFontTable.slots[a].font, first);
    EXPECT_EQ(EngSelectFont(27, false), 10);
}

TEST_F(FontsTest, ColourRestoreIsOneLevel) {
    Font(1);
    EXPECT_EQ(EngFontColour(), 0xFFFFFFFFu);
    EngSetFontColour(0xFFFF0000);
    EngSetFontColour(0xFF00FF00);
    EXPECT_EQ(EngFontColour(), 0xFF00FF00u);
    // Goes back to red, the colour in force before the last change, not to the initial white.
    EngRestoreFontColour();
    EXPECT_EQ(EngFontColour(), 0xFFFF0000u);
}

TEST_F(FontsTest, MeasuringFollowsTheRasteriser) {
    EXPECT_EQ(EngTextWidth(u"abc"), 0) << "no font yet";
    EXPECT_EQ(EngTextHeight(u"abc"), 0);
    const int small = Font(1, 10);
    // The metrics change between the two fonts. The small one must still report height 10
    // afterwards, and the large one 14.
    raster.lineHeight = 14;
    raster.advance = [](char16_t c) { return c == u' ' ? 4 : 5 + (c % 4); };
    const int large = Font(2, 14);

    for (const char16_t* text : {u"Wide words", u"iiii", u"\x0416\x0417 ok"})
        EXPECT_EQ(EngTextWidth(text, large), Advances(text)) << std::u16string(text).size();
    EXPECT_EQ(EngTextWidthCurrent(u"ab"), EngTextWidth(u"ab", small));
    EXPECT_EQ(EngTextHeight(u"whatever", large), 14);
    EXPECT_EQ(EngTextHeight(nullptr, small), 10);
    // The advance is 5 plus a remainder of at most 3, so no glyph is wider than 8.
    EXPECT_EQ(EngTextWidth(nullptr, large), 5 + 3) << "no text: the widest glyph";
    EXPECT_EQ(EngTextWidth(u"", large), 0);
    // Two fonts occupy indices 0 and 1, so 2 is the first index out of range.
    EXPECT_EQ(EngTextWidth(u"abc", 2), 0) << "index beyond the table";
    EXPECT_EQ(EngTextWidth(u"abc", -7), 0);
}

TEST_F(FontsTest, DrawTextAtKeepsTheCursorAndBoxesTheText) {
    Font(1);
    const int spacing = EngCurrentFont()->spacing;
    EngDrawTextAt(30, 40, u"Wait", nullptr);
    auto quads = Calls(FakeCall_s::Quad);
    ASSERT_EQ(quads.size(), 4u);
    // The glyph quad starts to the left of the pen by the font's spacing. The cursor is not
    // shifted by it and ends at the start plus the advances.
    EXPECT_FLOAT_EQ(quads[0].corners[0].x, 30.0f - spacing);
    EXPECT_EQ(gTextCursorX, 30 + Advances(u"Wait"));
    EXPECT_EQ(gTextCursorY, 40);
    EXPECT_EQ(fake.Count(FakeCall_s::Fill), 0);

    // With a back colour, a box of exactly the text's size lies under it.
    fake.ClearCalls();
    gTextBackColour = 0x01020304; // any non-zero colour, whatever its alpha
    EngDrawTextAt(30, 40, u"Wait", nullptr);
    const FakeCall_s* fill = fake.Last(FakeCall_s::Fill);
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->rect, (EngRect_s{30, 40, 30 + Advances(u"Wait"), 40 + raster.lineHeight}));
    EXPECT_EQ(fill->colour, 0x01020304u);
    // The box comes first, the text over it.
    size_t fillAt = 0, quadAt = 0;
    // Ends with the last fill and the first quad, so the comparison puts the box before the
    // glyphs.
    for (size_t i = 0; i < fake.calls.size(); ++i) {
        if (fake.calls[i].kind == FakeCall_s::Fill) fillAt = i;
        if (fake.calls[i].kind == FakeCall_s::Quad && quadAt == 0) quadAt = i;
    }
    EXPECT_LT(fillAt, quadAt);

    // A clip rectangle becomes the viewport of the text.
    gTextBackColour = 0;
    const EngRect_s clip{10, 20, 200, 300};
    EngDrawTextAt(30, 40, u"x", &clip);
    EXPECT_EQ(Viewport(), clip);
}

TEST_F(FontsTest, FormattedAndCentredDrawing) {
    // A fixed advance of 10 makes each width ten times the character count. It is set before the
    // font is created.
    raster.advance = [](char16_t) { return 10; };
    Font(1);
    const int s = EngCurrentFont()->spacing;

    EngPrintAt(5, 6, u"%d apples", 12);
    EXPECT_EQ(std::u16string(gTextBuffer), u"12 apples");
    // Nine characters of 10 pixels move the cursor from 5 to 95.
    EXPECT_EQ(gTextCursorX, 5 + 90);

    // Centred on x = 100 (left = right): a 40-pixel text starts at 80.
    fake.ClearCalls();
    EngDrawTextCentredIn(100, 0, 100, 0, u"%s", u"abcd");
    auto quads = Calls(FakeCall_s::Quad);
    ASSERT_EQ(quads.size(), 4u);
    EXPECT_FLOAT_EQ(quads[0].corners[0].x, 80.0f - s);
    EXPECT_FLOAT_EQ(quads[0].corners[0].y, -5.0f) << "(0 + 0 - 10) / 2 rounds down";
    // An odd sum rounds towards minus infinity too.
    EngDrawTextCentredIn(0, 0, 1, 0, u"%s", u"abcd");
    // (0 + 1 - 40) / 2 is -19.5, which becomes -20. Plain integer division would give -19.
    EXPECT_EQ(gTextCursorX, -20 + 40);
    // A negative left or top is the position itself.
    EngDrawTextCentredIn(-7, -9, 500, 500, u"abcd");
    // The sign is dropped: -7 and -9 mean x 7 and y 9, and the right and bottom of 500 play no
    // part. The text is not centred at all.
    EXPECT_EQ(gTextCursorX, 7 + 40);
    EXPECT_EQ(gTextCursorY, 9);
    EngDrawTextCentredAt(100, 100, nullptr, u"abc");
    // The 30-pixel text starts at 100 - 15 = 85 and ends at 115. Vertically it moves up by half
    // the line height of 10.
    EXPECT_EQ(gTextCursorX, 100 - 15 + 30);
    EXPECT_EQ(gTextCursorY, 100 - 5);

    // Outside text is an argument, never a format.
    EngPrintAt(0, 0, u"%s", u"100%d");
    EXPECT_EQ(std::u16string(gTextBuffer), u"100%d");

    // A scroll box that takes the text keeps it from the screen.
    static std::u16string taken;
    gEngPrintRedirect = [](int x, int y, const char16_t* text) {
        // Each coordinate is stored as one digit character, which works only for 0 to 9. The text
        // arrives already formatted.
        taken = std::u16string(text) + u"@" + char16_t(u'0' + x) + char16_t(u'0' + y);
        // True tells the printing call that the text has been taken, so no quads follow.
        return true;
    };
    fake.ClearCalls();
    EngPrintAt(3, 4, u"hi %d", 7);
    EXPECT_EQ(taken, u"hi 7@34");
    EXPECT_EQ(fake.Count(FakeCall_s::Quad), 0);
}

TEST_F(FontsTest, NothingIsDrawnWithoutAFont) {
    EngDrawTextAt(1, 2, u"abc", nullptr);
    EngPrintAt(1, 2, u"abc");
    EXPECT_EQ(fake.Count(FakeCall_s::Quad), 0);
    // The cursor is still set to the start position, but nothing advances it.
    EXPECT_EQ(gTextCursorX, 1);
    EngSetFontColour(0xFF000000); // harmless
    // Without a font there is no record to hold a colour, so the answer is 0 even after a set.
    EXPECT_EQ(EngFontColour(), 0u);
}

TEST_F(FontsTest, CircleDrawsItsPointRows) {
    Font(1);
    EngCircleSpans_s spans;
    // The expected rows come from the same centre, radius and flag as the circle call, so the test
    // checks how the rows are drawn and not their shape.
    EngEllipsePoints(&spans, 50, 50, 10, true);
    EngDrawCircle(50, 50, 10, 0xFFFF0000, nullptr, 1.0f, true);
    auto lines = Calls(FakeCall_s::Line);
    ASSERT_EQ(int(lines.size()), spans.count);
    EXPECT_EQ(lines[0].x0, float(spans.leftX[0]));
    EXPECT_EQ(lines[0].x1, float(spans.rightX[0]));
    EXPECT_EQ(lines[0].colour, 0xFFFF0000u);

    fake.ClearCalls();
    EngEllipsePoints(&spans, 50, 50, 10, false);
    EngDrawCircle(50, 50, 10, 0xFF00FF00, nullptr, 1.0f, false);
    lines = Calls(FakeCall_s::Line);
    // An outline draws two dots per row, one at each side, each a horizontal line one pixel long.
    // A filled circle draws one line from side to side.
    ASSERT_EQ(int(lines.size()), 2 * spans.count);
    for (const FakeCall_s& l : lines) {
        EXPECT_EQ(l.x1 - l.x0, 1.0f);
        EXPECT_EQ(l.y1, l.y0);
    }
}

// ---- wrapping ----

class WrapTest : public FontsTest {
  protected:
    char16_t lines[kEngMarkupLines][kEngTextLimit];
    void SetUp() override {
        // The base set-up must run first, because creating the font needs the device and the
        // rasteriser in place.
        FontsTest::SetUp();
        Font(1);
    }
    // Copies the lines out at once, because the next call overwrites the shared buffers.
    std::vector<std::u16string> Markup(const char16_t* text, int width) {
        const int n = EngMeasureMarkup(text, lines, width);
        std::vector<std::u16string> out;
        for (int i = 0; i < n; ++i)
            out.emplace_back(lines[i]);
        return out;
    }
    std::vector<std::u16string> Wrap(const char16_t* text, int width, const char16_t* breaks = nullptr,
                                     int maxLines = 50) {
        // The arrays hold 60 entries, so maxLines must not exceed that. The wrapper copies no
        // text; it returns a start and a length for each line within the original.
        int starts[60] = {}, lengths[60] = {};
        // The length of -1 means up to the terminator.
        const int n = EngWrapText(text, starts, lengths, maxLines, -1, width, breaks);
        std::vector<std::u16string> out;
        for (int i = 0; i < n; ++i)
            out.emplace_back(text + starts[i], size_t(lengths[i]));
        return out;
    }
    using L = std::vector<std::u16string>;
};

TEST_F(WrapTest, MarkupBreaksAtWordsAndTildes) {
    // The blank after a word counts towards the fit although it is left out of the line. The width
    // therefore includes it, and one pixel less sends beta to the next line.
    const int upToBlank = EngTextWidth(u"Alpha beta ");
    EXPECT_EQ(Markup(u"Alpha beta gamma", upToBlank), (L{u"Alpha beta", u"gamma"}));
    EXPECT_EQ(Markup(u"Alpha beta gamma", upToBlank - 1)[0], u"Alpha")
        << "the blank after beta no longer fits";
    EXPECT_EQ(Markup(u"one~two", 1000), (L{u"one", u"two"}));
    EXPECT_EQ(Markup(u"~two", 1000), (L{u"two"})) << "a leading ~ gives no empty line";
    EXPECT_EQ(Markup(u"  lead  ", 1000), (L{u"lead"}));
    EXPECT_TRUE(Markup(u"", 100).empty());
    EXPECT_EQ(EngMeasureMarkup(nullptr, lines, 100), 0);
    // Every line buffer is zeroed before it is written.
    Markup(u"a long first line", 1000);
    Markup(u"b", 1000);
    EXPECT_EQ(lines[0][1], 0);
}

TEST_F(WrapTest, MarkupBreaksAWordWiderThanTheWidth) {
    const int three = EngTextWidth(u"abc");
    EXPECT_EQ(Markup(u"abcdefgh", three), (L{u"abc", u"def", u"gh"}));
    // A word too wide for a line still starts on a new one; it does not fill up the rest of the
    // line after xy.
    EXPECT_EQ(Markup(u"xy abcdefgh", three), (L{u"xy", u"abc", u"def", u"gh"}));
    // Narrower than one character: still one character to a line.
    EXPECT_EQ(Markup(u"abc", 1), (L{u"a", u"b", u"c"}));
    // At most 50 lines.
    std::u16string many;
    for (int i = 0; i < 80; ++i)
        many += u"w ";
    // At width 1 each of the 80 words needs its own line, so the last 30 are dropped.
    EXPECT_EQ(Markup(many.c_str(), 1).size(), 50u);
}

TEST_F(WrapTest, WrapTextKeepsTheBlankForTheNextLine) {
    // Unlike the markup wrapper, this one does not count the blank after the word, so the bare
    // width of the two words is enough.
    const int upToBlank = EngTextWidth(u"Alpha beta");
    const L got = Wrap(u"Alpha beta gamma", upToBlank);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], u"Alpha beta");
    EXPECT_EQ(got[1], u" gamma") << "the next line starts with the blank";

    EXPECT_EQ(Wrap(u"one~two\nthree", 1000), (L{u"one", u"two", u"three"}));
    EXPECT_EQ(Wrap(u"one\n\rtwo", 1000), (L{u"one", u"two"})) << "the CR after a line feed belongs to it";
    EXPECT_EQ(Wrap(u"a\rb", 1000), (L{u"a\rb"})) << "a lone CR is a blank";
    EXPECT_EQ(Wrap(u"abcdefgh", EngTextWidth(u"abc")), (L{u"abc", u"def", u"gh"}));
    EXPECT_EQ(Wrap(u"abc", 1), (L{u"a", u"b", u"c"}));
    // Six letters would need more than three lines at this width; the rest of the text is left
    // out, which keeps the caller's arrays from being overrun.
    EXPECT_EQ(Wrap(u"a b c d e f", 1, nullptr, 3).size(), 3u) << "at most the lines asked";
    EXPECT_TRUE(Wrap(u"", 100).empty());

    // Only the given length is wrapped.
    int starts[4], lengths[4];
    // The length of 3 ends just before the tilde, so the break is never met.
    EXPECT_EQ(EngWrapText(u"abc~def", starts, lengths, 4, 3, 1000), 1);
    EXPECT_EQ(lengths[0], 3);
}

// In this mode the blanks around a break belong to no line, whereas wrapping to a width hands the
// blank to the next line.
TEST_F(WrapTest, WrapTextWithoutWidthOrWithBreakCharacters) {
    // Width 0: a line at every break, from its first to its last visible character.
    EXPECT_EQ(Wrap(u"ab cd", 0), (L{u"ab", u"cd"}));
    // A break character list: a list character after a visible one ends the line.
    EXPECT_EQ(Wrap(u"red,green,blue", 0, u","), (L{u"red", u"green", u"blue"}));
}

TEST(CleanText, DropsControlsAndTrims) {
    // The call is given no size for the output, so the buffer must have room for the cleaned text
    // and its terminator.
    char16_t out[32];
    // The result is the length written. The leading blanks go, and the text ends at the double
    // slash, leaving one character.
    EXPECT_EQ(EngCleanText(u"  a//b", 6, out, kEngCleanLeading | kEngCleanCutAtSlashes), 1);
    EXPECT_EQ(std::u16string(out), u"a");
    EXPECT_EQ(EngCleanText(u"ab  ", 4, out, kEngCleanTrailing), 2);
    EXPECT_EQ(std::u16string(out), u"ab");
    // Works even with no flags: the CR becomes a blank, while the tab and the 0x01 are dropped.
    // Six characters in give four out.
    EXPECT_EQ(EngCleanText(u"a\rb\tc\x01", 6, out, 0), 4);
    EXPECT_EQ(std::u16string(out), u"a bc");
    EXPECT_EQ(EngCleanText(u"\r x", 3, out, kEngCleanLeading), 1) << "a leading CR is a blank too";
    EXPECT_EQ(EngCleanText(u"abcdef", 3, out, 0), 3);
    EXPECT_EQ(std::u16string(out), u"abc");
    EXPECT_EQ(EngCleanText(u"ab", 10, out, 0), 2) << "stops at the text's end";
    // A null text still writes the terminator, so the output does not keep the previous result.
    EXPECT_EQ(EngCleanText(nullptr, 3, out, 0), 0);
    EXPECT_EQ(out[0], 0);
}

} // namespace
