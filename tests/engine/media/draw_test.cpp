// Drawing primitives over the recording device: where image corners land,
// what the clip does, how lines and fills are cut, and the shared arithmetic.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/media/draw.h"
#include "engine/media/window_device.h"
#include "tests/support/fake_device.h"

namespace {

// The viewport in force, as a rectangle.
EngRect_s ViewportRect() {
    // Position and size become exclusive right and bottom edges, so the result compares directly
    // with a clip rectangle: x 1000 with width 24 gives a right edge of 1024.
    const EngViewport_s& v = gEngDx9.viewport;
    return {v.x, v.y, v.x + v.width, v.y + v.height};
}

// Runs the drawing calls against a recording device, so a test judges the calls that reached the
// device and not pixels. Each test starts with a newly created 1024 x 768 device state and an
// empty record.
class DrawTest : public ::testing::Test {
  protected:
    FakeDevice_c fake;
    void SetUp() override {
        // The fake is installed before Create so that creation already meets it. Clearing the
        // record afterwards makes counts start at zero. If Create fails, the ASSERT leaves SetUp,
        // and gtest skips the test body but still runs TearDown.
        EngSetDevice(&fake);
        ASSERT_TRUE(gEngDx9.Create(1024, 768, false));
        fake.ClearCalls();
    }
    void TearDown() override {
        // Destroy runs while the fake is still installed. The pointer is cleared after it because
        // the fake dies with the fixture.
        gEngDx9.Destroy();
        EngSetDevice(nullptr);
    }
    // An empty texture standing for an image of the given size.
    int Image(int w, int h) {
        const int slot = EngCreateTexture(w, h, 0, 0, 1);
        EXPECT_GT(slot, 0);
        return slot;
    }
    // Gives the latest quad, or an empty record when there is none, so a failed expectation does
    // not become a null dereference. The tests finish reading the reference before they draw
    // again, then call Quad() anew.
    const FakeCall_s& Quad() {
        const FakeCall_s* q = fake.Last(FakeCall_s::Quad);
        EXPECT_NE(q, nullptr);
        static FakeCall_s none;
        return q != nullptr ? *q : none;
    }
    // The corners run clockwise from the top left: 0 top-left, 1 top-right, 2 bottom-right, 3
    // bottom-left. The tolerance absorbs float error, since the sine and cosine of a float quarter
    // turn are not exact.
    static void ExpectCorner(const EngVertex_s& v, float x, float y, const char* what) {
        EXPECT_NEAR(v.x, x, 1e-3) << what;
        EXPECT_NEAR(v.y, y, 1e-3) << what;
    }
};

TEST_F(DrawTest, PlainImageCoversItsPictureAtScaleOne) {
    const int slot = Image(20, 10); // texture 32 x 16
    // Scale is counted in units of 4000, so 4000 is the natural size and gives an unsmoothed quad.
    // With no clip the viewport is the whole back buffer.
    ASSERT_TRUE(EngDrawImageEx(slot, 100, 50, nullptr, 0xFF808080, 0, 4000, false, nullptr));
    const FakeCall_s& q = Quad();
    ExpectCorner(q.corners[0], 100, 50, "top-left");
    ExpectCorner(q.corners[2], 120, 60, "bottom-right: the picture, not the padding");
    EXPECT_EQ(q.corners[2].u, 20);
    EXPECT_EQ(q.colour, 0xFF808080u);
    EXPECT_FALSE(q.smooth);
    EXPECT_EQ(ViewportRect(), (EngRect_s{0, 0, 1024, 768}));

    // Scale 8000 doubles; unequal x and y factors stretch.
    EngDrawImageEx(slot, 0, 0, nullptr, 0xFFFFFFFF, 0, 8000, false, nullptr);
    ExpectCorner(Quad().corners[2], 40, 20, "scale 8000");
    EXPECT_TRUE(Quad().smooth);
    // The two factors are plain multipliers, not units of 4000: 20 * 0.5 = 10 across and 10 * 3 =
    // 30 down.
    EngDrawImageSlotScaled(slot, 10, 10, nullptr, 0xFFFFFFFF, 0.5f, 3.0f);
    ExpectCorner(Quad().corners[2], 10 + 10, 10 + 30, "x 0.5, y 3");
}

TEST_F(DrawTest, OriginAndSourceRectangle) {
    const int slot = Image(20, 10);
    gImage[slot].originX = 4;
    gImage[slot].originY = 2;
    // The source measures 10 x 5 texels. At scale 8000 the origin (4, 2) becomes (8, 4) and is
    // subtracted from the position, giving (92, 46), and the quad grows to 20 x 10 from there.
    const EngRect_s source{2, 3, 12, 8};
    EngDrawImageEx(slot, 100, 50, nullptr, 0xFFFFFFFF, 0, 8000, false, &source);
    const FakeCall_s& q = Quad();
    ExpectCorner(q.corners[0], 100 - 8, 50 - 4, "origin scaled");
    ExpectCorner(q.corners[2], 92 + 20, 46 + 10, "source size scaled");
    EXPECT_EQ(q.corners[0].u, 2);
    EXPECT_EQ(q.corners[0].v, 3);
    EXPECT_EQ(q.corners[2].u, 12);
}

TEST_F(DrawTest, MirroredImageExtendsLeftOfItsReferencePoint) {
    const int slot = Image(31, 8); // texture 32 x 8
    EngDrawImageEx(slot, 100, 0, nullptr, 0xFFFFFFFF, 0, 4000, true, nullptr);
    const FakeCall_s& q = Quad();
    // Reference 101 (width odd); texel 0 at the right, the picture from 70.
    ExpectCorner(q.corners[0], 101, 0, "texel 0 side");
    // The far side is the reference less the picture's width: 101 - 31 = 70. The padding column of
    // the 32-texel texture is left out.
    ExpectCorner(q.corners[1], 70, 0, "far side");
    EXPECT_EQ(q.corners[0].u, 0);
    // Even width: the reference is x itself.
    const int even = Image(32, 8);
    EngDrawImageEx(even, 100, 0, nullptr, 0xFFFFFFFF, 0, 4000, true, nullptr);
    ExpectCorner(Quad().corners[0], 100, 0, "even width");
}

TEST_F(DrawTest, RotationIsClockwiseAboutTheCentre) {
    const int slot = Image(32, 16);
    // A quarter turn with y pointing down takes an offset (x, y) from the centre to (-y, x). So
    // (16, -8) goes to (8, 16), and (-16, 8) goes to (-8, -16).
    EngDrawImageEx(slot, 100, 100, nullptr, 0xFFFFFFFF, float(M_PI / 2), 4000, false, nullptr);
    const FakeCall_s& q = Quad();
    // Centre (16, 8): the top-left corner (-16, -8) turns to (8, -16).
    ExpectCorner(q.corners[0], 100 + 16 + 8, 100 + 8 - 16, "top-left goes to the top right");
    ExpectCorner(q.corners[1], 100 + 16 + 8, 100 + 8 + 16, "top-right goes down");
    ExpectCorner(q.corners[3], 100 + 16 - 8, 100 + 8 - 16, "bottom-left goes up");
    // Rotated, then mirrored, then scaled.
    EngDrawImageEx(slot, 0, 0, nullptr, 0xFFFFFFFF, float(M_PI), 8000, true, nullptr);
    // Local (0,0) -> rotated (32, 16) -> mirrored (-32, 16) -> scaled (-64, 32) -> + reference (0, 0).
    ExpectCorner(Quad().corners[0], -64, 32, "rotate, mirror, scale");
}

TEST_F(DrawTest, ClipBecomesTheViewportCutToTheBackBuffer) {
    const int slot = Image(8, 8);
    const EngRect_s clip{1000, 700, 1100, 800};
    // The image lies inside the clip, so only the viewport shows the cut: right 1100 becomes 1024
    // and bottom 800 becomes 768.
    EXPECT_TRUE(EngDrawImageEx(slot, 1010, 710, &clip, 0xFFFFFFFF, 0, 4000, false, nullptr));
    EXPECT_EQ(ViewportRect(), (EngRect_s{1000, 700, 1024, 768}));

    // The count is taken after the one good draw. It must be the same after all the refused ones,
    // which shows that a false answer also means no quad was sent.
    const int quads = fake.Count(FakeCall_s::Quad);
    const EngRect_s inverted{50, 50, 10, 10};
    EXPECT_FALSE(EngDrawImageEx(slot, 0, 0, &inverted, 0xFFFFFFFF, 0, 4000, false, nullptr));
    const EngRect_s offscreen{2000, 0, 2100, 50};
    EXPECT_FALSE(EngDrawImageEx(slot, 0, 0, &offscreen, 0xFFFFFFFF, 0, 4000, false, nullptr));
    // Three slots that name no image: zero, one far beyond the images made here, and a negative
    // number. Negative numbers name sub-images, and none is defined in this test.
    EXPECT_FALSE(EngDrawImageEx(0, 0, 0, nullptr, 0xFFFFFFFF, 0, 4000, false, nullptr));
    EXPECT_FALSE(EngDrawImageEx(99999, 0, 0, nullptr, 0xFFFFFFFF, 0, 4000, false, nullptr));
    EXPECT_FALSE(EngDrawImageEx(-12345, 0, 0, nullptr, 0xFFFFFFFF, 0, 4000, false, nullptr));
    EXPECT_EQ(fake.Count(FakeCall_s::Quad), quads);
    // The plain forms always answer true.
    EXPECT_TRUE(EngDrawImageSlotF(0, 0, 0, nullptr, 0, 4000));
    EXPECT_TRUE(EngDrawImageSlot(nullptr, 0, 0, nullptr, 0, 4000));
}

// A clip with nothing inside it shows nothing of the image, as it shows
// nothing of a fill, a line or a text: it does not fall back to the whole
// back buffer. Such clips come from windows that lie just off the screen or
// have no width or height.
TEST_F(DrawTest, AClipWithoutAreaDrawsNoImage) {
    const int slot = Image(8, 8);
    struct Case_s {
        EngRect_s clip;
        bool drawn;
        const char* what;
    };
    const Case_s cases[] = {
        {{10, 10, 10, 10}, false, "a point"},
        {{10, 10, 10, 50}, false, "no width"},
        {{10, 10, 50, 10}, false, "no height"},
        {{1024, 0, 1024, 768}, false, "a window just beyond the right edge"},
        {{0, 768, 1024, 768}, false, "a window just below the bottom edge"},
        {{10, 10, 11, 11}, true, "one pixel"},
    };
    for (const Case_s& c : cases) {
        // Draws pile up in the record across the cases, so each case compares with the count just
        // before it.
        const int quads = fake.Count(FakeCall_s::Quad);
        EXPECT_EQ(EngDrawImageEx(slot, 10, 10, &c.clip, 0xFFFFFFFF, 0, 4000, false, nullptr), c.drawn)
            << c.what;
        // Even the one-pixel clip yields one whole quad. The cutting is left to the viewport,
        // which must equal the clip.
        EXPECT_EQ(fake.Count(FakeCall_s::Quad), quads + (c.drawn ? 1 : 0)) << c.what;
        if (c.drawn) {
            EXPECT_EQ(ViewportRect(), c.clip) << c.what;
        }
    }
    // A window pushed off the right edge by exactly its width: its clip is
    // empty, and its pictures stay unseen.
    const EngRect_s offLeft{0, 100, 0, 200};
    // At factor 8 the picture would span x -4 to 60 and y 120 to 184. It would be plainly visible
    // if the empty clip were taken as no clip.
    EXPECT_FALSE(EngDrawImageSlotScaled(slot, -4, 120, &offLeft, 0xFFFFFFFF, 8.0f, 8.0f));
}

TEST_F(DrawTest, SubImageDrawsItsRectangleOfTheParent) {
    const int parent = Image(64, 32);
    // Defines four cells of 16 x 16 numbered from 500. The negated number selects one in a draw
    // call, so -502 is the third cell, which starts at u = 2 * 16 = 32.
    ASSERT_EQ(EngDefineSubImages(parent, 16, 16, 4, 0, 0, 0, 500, 0, 0, 0), 4);
    EngDrawImageEx(-502, 10, 20, nullptr, 0xFFFFFFFF, 0, 4000, false, nullptr);
    const FakeCall_s& q = Quad();
    // The quad uses the parent's own texture; a sub-image only narrows the texel range.
    EXPECT_EQ(q.texture, gImage[parent].texture->handle);
    EXPECT_EQ(q.corners[0].u, 32);
    EXPECT_EQ(q.corners[2].u, 48);
    EXPECT_EQ(q.corners[2].v, 16);
    ExpectCorner(q.corners[2], 26, 36, "the cell's size");
}

TEST_F(DrawTest, ClippedFrameNeedsAnActiveApplication) {
    const int slot = Image(10, 6);
    // While the application is inactive, neither the frame nor the image may reach the device.
    gAppActive = false;
    EXPECT_FALSE(EngDrawImageSlotClipped(&gImage[slot], 50, 60, nullptr, 0, 4000, 0xFF00FF00));
    EXPECT_EQ(fake.Count(FakeCall_s::Fill) + fake.Count(FakeCall_s::Quad), 0);
    // TearDown does not touch this global, so the value set here outlives the test.
    gAppActive = true;
    EXPECT_TRUE(EngDrawImageSlotClipped(&gImage[slot], 50, 60, nullptr, 0, 4000, 0xFF00FF00));
    // The frame is a fill one pixel larger than the 10 x 6 image on each side: 50 + 10 + 2 = 62
    // and 60 + 6 + 2 = 68. The image then goes over it, one pixel in.
    EXPECT_EQ(fake.Last(FakeCall_s::Fill)->rect, (EngRect_s{50, 60, 62, 68}));
    EXPECT_EQ(fake.Last(FakeCall_s::Fill)->colour, 0xFF00FF00u);
    ExpectCorner(Quad().corners[0], 51, 61, "inside the frame");
}

TEST_F(DrawTest, FillIsCutToClipAndClientInPlace) {
    EngRect_s r{-10, 700, 50, 900};
    // The caller's rectangle is overwritten with the part that was filled, so a caller that needs
    // the original must keep a copy.
    EngFillRect(&r, 0x00123456, nullptr);
    EXPECT_EQ(r, (EngRect_s{0, 700, 50, 768}));
    EXPECT_EQ(fake.Last(FakeCall_s::Fill)->rect, r);
    EXPECT_EQ(fake.Last(FakeCall_s::Fill)->colour, 0x00123456u) << "alpha passed as is: fills replace";
    EXPECT_EQ(ViewportRect(), r);

    const EngRect_s clip{20, 710, 30, 720};
    EngRect_s r2{0, 0, 1024, 768};
    EXPECT_EQ(EngFillRect(&r2, 0xFF000000, &clip), 0);
    EXPECT_EQ(r2, clip);

    const int fills = fake.Count(FakeCall_s::Fill);
    // Wholly beyond the right edge: nothing is left after the cut, so no fill is recorded.
    EngRect_s outside{2000, 0, 2100, 10};
    EngFillRect(&outside, 0xFF000000, nullptr);
    EXPECT_EQ(fake.Count(FakeCall_s::Fill), fills);
    EXPECT_EQ(EngFillRect(nullptr, 0, nullptr), 0);
    // Inside an open scene the answer is the depth left.
    gEngDx9.BeginScene();
    EngRect_s r3{0, 0, 5, 5};
    // The fill opens and closes a nested scene of its own, which leaves the depth of 1 from the
    // outer BeginScene. With no scene open the answer above was 0.
    EXPECT_EQ(EngFillRect(&r3, 0, nullptr), 1);
    gEngDx9.EndScene();
}

TEST_F(DrawTest, LinesAreCutPointByPoint) {
    const EngRect_s clip{0, 0, 5, 5};
    // The line is walked as points, and the ends become the first and last point inside the clip.
    // At x = 4 the walk has y = 4 * 3 / 10 = 1, and x = 5 is already outside the exclusive edge.
    EngDrawLine(0, 0, 10, 3, 0xFFFF0000, &clip, 0);
    const FakeCall_s* l = fake.Last(FakeCall_s::Line);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->x0, 0);
    EXPECT_EQ(l->y0, 0);
    EXPECT_EQ(l->x1, 4);
    EXPECT_EQ(l->y1, 1);
    EXPECT_EQ(l->width, 1.0f) << "width 0 means 1";
    EXPECT_EQ(ViewportRect(), clip) << "the clip is the viewport afterwards";

    fake.ClearCalls();
    EngDrawLine(-10, 20, 30, 20, 0xFFFF0000, &clip, 1); // wholly outside
    EngDrawLine(4, 4, 9, 9, 0xFFFF0000, &clip, 1);      // one point inside
    // A line whose ends coincide yields no points to test against the clip, so it vanishes here.
    // The same line without a clip is drawn further down.
    EngDrawLine(2, 2, 2, 2, 0xFFFF0000, &clip, 1);      // no length
    EXPECT_EQ(fake.Count(FakeCall_s::Line), 0);
    EngDrawLine(1, 1, 3, 3, 0xFFFF0000, &clip, 3);   // inside: as given
    EngDrawLine(2, 2, 2, 2, 0xFFFF0000, nullptr, 3); // unclipped: drawn as given
    ASSERT_EQ(fake.Count(FakeCall_s::Line), 2);
    // The first call recorded is the opening of a scene, although the test opened none itself.
    EXPECT_EQ(fake.calls[0].kind, FakeCall_s::BeginScene);
}

TEST_F(DrawTest, OutlinesDrawThicknessPlusOneNestedRectangles) {
    EngDrawRectOutline({10, 10, 20, 20}, 0xFFFFFFFF, nullptr, 0);
    EXPECT_EQ(fake.Count(FakeCall_s::Line), 4);
    EXPECT_EQ(fake.Count(FakeCall_s::BeginScene), 1) << "one scene for the whole outline";
    fake.ClearCalls();
    EngDrawRectOutline({10, 10, 20, 20}, 0xFFFFFFFF, nullptr, 2);
    // Thickness 2 gives three nested rectangles of four lines each. The last is inset by 2, which
    // puts its bottom line at 20 - 2 = 18.
    ASSERT_EQ(fake.Count(FakeCall_s::Line), 12);
    const FakeCall_s* last = fake.Last(FakeCall_s::Line);
    EXPECT_EQ(last->y0, 18); // the innermost bottom line
    // With a clip, a zero-width rectangle draws no top or bottom lines.
    fake.ClearCalls();
    const EngRect_s clip{0, 0, 100, 100};
    EngDrawRectOutline({10, 10, 10, 20}, 0xFFFFFFFF, &clip, 0);
    // The two sides, each 10 long, remain. The top and bottom have coinciding ends, and a clipped
    // line without length is dropped.
    EXPECT_EQ(fake.Count(FakeCall_s::Line), 2);
}

TEST(LinePoints, StepTheMinorAxisOnlyOnWholeSteps) {
    int n = 0;
    // The longer axis decides the count: 10 steps and the starting point make 11. The minor
    // coordinate is rounded down, so y reaches 1 at x = 4 (1.2) and 2 at x = 7 (2.1). The caller
    // owns the array and frees it with delete[].
    int32_t* p = EngLinePoints(0, 0, 10, 3, &n);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(n, 11);
    const int want[11][2] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 1}, {5, 1},
                             {6, 1}, {7, 2}, {8, 2}, {9, 2}, {10, 3}};
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(p[i * 2], want[i][0]) << i;
        EXPECT_EQ(p[i * 2 + 1], want[i][1]) << i;
    }
    delete[] p;
    p = EngLinePoints(5, 9, 4, 0, &n); // steep, going up and left
    ASSERT_EQ(n, 10);
    EXPECT_EQ(p[0], 5);
    EXPECT_EQ(p[9 * 2], 4);
    EXPECT_EQ(p[9 * 2 + 1], 0);
    delete[] p;
    n = 77;
    // Two different refusals share the null result: coinciding ends leave the count untouched,
    // while a line that is too long sets it to -1.
    EXPECT_EQ(EngLinePoints(3, 3, 3, 3, &n), nullptr);
    EXPECT_EQ(n, 77);
    EXPECT_EQ(EngLinePoints(0, 0, 2000000, 0, &n), nullptr);
    EXPECT_EQ(n, -1);
}

TEST(EllipsePoints, SpansOfACircle) {
    static EngCircleSpans_s s;
    // The last argument asks for each row only once. Without it, radius 0 gives the same row three
    // times.
    EngEllipsePoints(&s, 50, 60, 0, false);
    ASSERT_EQ(s.count, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s.leftY[i], 60);
        EXPECT_EQ(s.leftX[i], 50);
    }
    EngEllipsePoints(&s, 50, 60, 0, true);
    EXPECT_EQ(s.count, 1);

    EngEllipsePoints(&s, 0, 0, 10, true);
    ASSERT_EQ(s.count, 21) << "every row from -10 to 10 once";
    for (int i = 0; i < s.count; ++i) {
        EXPECT_EQ(s.leftY[i], -10 + i);
        EXPECT_EQ(s.leftX[i], -s.rightX[i]);
        EXPECT_EQ(s.leftY[i], s.rightY[i]);
        const int half = s.rightX[i];
        // The bound allows for whole-pixel rounding. In the middle row a half width of 9 is off by
        // 19 and passes, while 11 is off by 21 and fails.
        EXPECT_LE(std::abs(half * half + s.leftY[i] * s.leftY[i] - 100), 20) << "row " << s.leftY[i];
    }
    // 1060 is the largest radius accepted. One more gives no spans at all, not a cut-down circle.
    EngEllipsePoints(&s, 0, 0, 1061, false);
    EXPECT_EQ(s.count, 0);
    EngEllipsePoints(&s, 0, 0, 1060, false);
    EXPECT_GT(s.count, 0);
    EXPECT_LE(s.count, 3000);
}

TEST(DrawArithmetic, ScaleUnscaleAndRectangles) {
    // Halves round away from zero: 3 * 2000 / 4000 = 1.5 gives 2, and -1.5 gives -2. A quarter
    // rounds to 0.
    struct {
        int value, scale, scaled;
    } scales[] = {{3, 2000, 2}, {-3, 2000, -2}, {7, 4000, 7},  {10, 6000, 15},
                  {1, 1000, 0}, {2, 1000, 1},   {-2, 1000, -1}};
    for (auto c : scales)
        EXPECT_EQ(EngScale(c.value, c.scale), c.scaled) << c.value << " at " << c.scale;
    // The product would overflow 32 bits, yet the natural scale must return the value unchanged.
    EXPECT_EQ(EngScale(2000000000, 4000), 2000000000);
    EXPECT_EQ(EngUnscale(10, 8000), 5);
    // Unscaling drops the fraction instead of rounding: -3.5 gives -3. Scale 0 returns the value
    // as it is, which avoids a division by zero.
    EXPECT_EQ(EngUnscale(-7, 8000), -3);
    EXPECT_EQ(EngUnscale(10, 0), 10);

    const EngRect_s r{0, 0, 10, 10};
    // Left and top belong to the rectangle, right and bottom do not.
    EXPECT_TRUE(EngPointInRect(0, 9, r));
    EXPECT_FALSE(EngPointInRect(10, 0, r));

    EngRect_s source{0, 0, 40, 30};
    EngRect_s rect{-5, 10, 35, 40};
    const EngRect_s clip{0, 15, 30, 35};
    // Each side of the source moves by as much as the same side of the rectangle was cut, here 5
    // on all four, so the remaining texels stay in place on the screen.
    EngClipRect(&source, &clip, &rect);
    EXPECT_EQ(rect, clip);
    EXPECT_EQ(source, (EngRect_s{5, 5, 35, 25}));
    EXPECT_EQ(EngClipRect(nullptr, nullptr, &rect), &rect);

    // A left of -1 with the rest zero counts as empty, so the first union copies the other
    // rectangle. An ordinary union would have kept -1 as the left edge.
    EngRect_s u{-1, 0, 0, 0};
    EngUnionRect(&u, {5, 5, 10, 10});
    EXPECT_EQ(u, (EngRect_s{5, 5, 10, 10}));
    EngUnionRect(&u, {0, 7, 8, 20});
    EXPECT_EQ(u, (EngRect_s{0, 5, 10, 20}));
}

TEST(DrawText, AppendStopsAtTheLimit) {
    static char16_t line[kEngTextLimit];
    line[0] = 0;
    EngAppendLine(line, u", ", u"%d", 12);
    EngAppendLine(line, u", ", u"%s", u"ab");
    EXPECT_EQ(std::u16string(line), u"12, ab");
    std::u16string big(1529, u'x');
    static char16_t full[kEngTextLimit];
    std::copy(big.begin(), big.end(), full);
    // std::copy brings no terminator, and the append has to find the end of the text.
    full[big.size()] = 0;
    EngAppendLine(full, u"-", u"abcd"); // 1529 + 1 + 4 = 1534: fits
    EXPECT_EQ(std::char_traits<char16_t>::length(full), 1534u);
    EngAppendLine(full, nullptr, u"z"); // 1535: refused
    EXPECT_EQ(std::char_traits<char16_t>::length(full), 1534u);
    char16_t small[8] = u"abc";
    EngAppendText(8, small, u"+", u"def"); // 3 + 1 + 3 = 7 < 8
    EXPECT_EQ(std::u16string(small), u"abc+def");
    // 4 more than 3 fitted, but 7 + 1 = 8 leaves no room for the terminator. An append that does
    // not fit changes nothing; it is not cut short.
    EngAppendText(8, small, nullptr, u"g");
    EXPECT_EQ(std::u16string(small), u"abc+def");
    EXPECT_TRUE(EngReturnTrue());
    EXPECT_FALSE(EngReturnFalse());
    EXPECT_EQ(EngSwapTextStyle(nullptr), nullptr);
}

} // namespace
