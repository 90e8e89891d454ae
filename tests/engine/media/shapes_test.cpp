// Shape textures and their cache, draw callbacks, and the pop-up frame with
// its art and with the plain fallback, over the recording device.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/files/data_path.h"
#include "engine/media/draw.h"
#include "engine/media/image_table.h"
#include "engine/media/shapes.h"
#include "engine/media/window_device.h"
#include "tests/support/fake_device.h"
#include "tests/support/temp_dir.h"

namespace {

class ShapesTest : public ::testing::Test {
  protected:
    FakeDevice_c fake;
    // The pop-up tests overwrite gDataBase, so the whole array is kept and TearDown copies it
    // back.
    char16_t savedBase[kEngPathChars];

    void SetUp() override {
        std::copy(std::begin(gDataBase), std::end(gDataBase), savedBase);
        // The fake has to be installed before Create, so that gEngDx9 is set up over it.
        EngSetDevice(&fake);
        ASSERT_TRUE(gEngDx9.Create(1024, 768, false));
        EngResetPopupArt();
        gClipRect = EngRect_s{0, 0, 1024, 768};
        // Drops the calls made during set-up, so that a test counts only its own.
        fake.ClearCalls();
    }
    void TearDown() override {
        // The art is given back while the device is still there. The device goes next, and the
        // fake is removed last.
        EngResetPopupArt();
        gPopupFrameSide = nullptr;
        gClipRect = EngRect_s{};
        gEngDx9.Destroy();
        EngSetDevice(nullptr);
        std::copy(std::begin(savedBase), std::end(savedBase), gDataBase);
    }
    // Returns copies in the order of drawing, so they stay valid after ClearCalls and can be
    // addressed by index.
    std::vector<FakeCall_s> Quads() const {
        std::vector<FakeCall_s> q;
        for (const FakeCall_s& c : fake.calls)
            if (c.kind == FakeCall_s::Quad) q.push_back(c);
        return q;
    }
    static uint32_t Pixel(int slot, int x, int y) {
        // The start value is neither white nor 0, so a failed read cannot pass for a real pixel.
        uint32_t c = 0xDEADBEEF;
        EXPECT_TRUE(EngReadImagePixel(slot, x, y, c));
        return c;
    }
    // Slots count from 1; 0 stands for a shape without a picture.
    static bool Live(int slot) { return slot > 0 && gImage[slot].texture != nullptr; }
};

TEST_F(ShapesTest, HexagonPictureIsTallerAndDrawnRaised) {
    EngShapeTexture_c hex;
    hex.kind = kEngShapeHex;
    ASSERT_TRUE(hex.Build(40, 36, 0xFF112233, false));
    EXPECT_EQ(gImage[hex.slot].width, 40);
    EXPECT_EQ(gImage[hex.slot].height, 48); // 36 x 1.3334 = 48.0, truncated
    // The drawn size stays the 40 x 36 that was asked for, and only the picture is taller. Draw
    // needs both to work out how far to raise it.
    EXPECT_EQ(hex.drawnWidth, 40);
    EXPECT_EQ(hex.drawnHeight, 36);
    ASSERT_EQ(hex.layers.size(), 2u);

    fake.ClearCalls();
    ASSERT_TRUE(hex.Draw(100, 200, nullptr, 0, 4000));
    auto q = Quads();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_FLOAT_EQ(q[0].corners[0].x, 100.0f);
    EXPECT_FLOAT_EQ(q[0].corners[0].y, 194.0f) << "raised by (48 - 36) / 2";
    // The quad shows the whole picture, so it ends at 194 + 48 = 242 and not at 200 + 36 = 236.
    EXPECT_FLOAT_EQ(q[0].corners[2].y, 242.0f);
    EXPECT_EQ(q[0].colour, 0xFF112233u) << "colour 0 is the shape's";

    // The picture: apexes and side middles inside, the corners outside; the
    // ring in layer 0, the inner area in layer 1.
    constexpr uint32_t kWhite = 0xFFFFFFFF;
    // The pixels are white although the shape was built with 0xFF112233. The colour comes with the
    // quad, so one picture can be drawn in any colour.
    EXPECT_EQ(Pixel(hex.slot, 20, 0), kWhite) << "top apex";
    EXPECT_EQ(Pixel(hex.slot, 20, 47), kWhite) << "bottom apex";
    EXPECT_EQ(Pixel(hex.slot, 0, 24), kWhite) << "left side";
    EXPECT_EQ(Pixel(hex.slot, 39, 24), kWhite) << "right side";
    // The corners of the rectangle lie outside the slanted sides, and even a point 3 pixels in
    // from the corner is still empty.
    for (auto [x, y] : {std::pair{0, 0}, {39, 0}, {0, 47}, {39, 47}, {3, 3}})
        EXPECT_EQ(Pixel(hex.slot, x, y), 0u) << x << "," << y;
    // The left middle belongs to the ring and is empty in the inner layer; the centre is the other
    // way round.
    EXPECT_EQ(Pixel(hex.layers[0].slot, 0, 24), kWhite);
    EXPECT_EQ(Pixel(hex.layers[1].slot, 0, 24), 0u);
    EXPECT_EQ(Pixel(hex.layers[0].slot, 20, 24), 0u);
    EXPECT_EQ(Pixel(hex.layers[1].slot, 20, 24), kWhite);
    EXPECT_EQ(Pixel(hex.layers[0].slot, 20, 2), kWhite) << "inside the 6-pixel ring";
    // Ten rows below the apex is past the 6-pixel ring, so the pixel belongs to the inner layer.
    EXPECT_EQ(Pixel(hex.layers[1].slot, 20, 10), kWhite);
    // Every ring or inner pixel is a pixel of the whole shape.
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 40; ++x) {
            // A gap between ring and inner area would show as a hole when the two are drawn in
            // place of the whole shape.
            const bool whole = Pixel(hex.slot, x, y) != 0;
            const bool parts = Pixel(hex.layers[0].slot, x, y) != 0 || Pixel(hex.layers[1].slot, x, y) != 0;
            ASSERT_EQ(whole, parts) << x << "," << y;
        }
}

// Building a shape writes each of its three textures whole before the next:
// a texture goes to the device once, not once per pixel.
TEST_F(ShapesTest, BuildingAHexagonUploadsEachTextureOnce) {
    EngShapeTexture_c hex;
    hex.kind = kEngShapeHex;
    // Only the difference counts, since setting up the device may already have sent textures.
    const int before = fake.uploads;
    ASSERT_TRUE(hex.Build(40, 36, 0xFF112233, false));
    // Three textures: each may be sent when created and once written.
    EXPECT_LE(fake.uploads - before, 6);
}

TEST_F(ShapesTest, MarginShrinksAndShifts) {
    EngShapeTexture_c hex;
    hex.kind = kEngShapeHex;
    // The margin takes 2 pixels off each size, 42 x 38 becoming 40 x 36, and moves the shape 1
    // pixel right and down to keep it centred.
    ASSERT_TRUE(hex.Build(42, 38, 0xFFFFFFFF, true));
    EXPECT_EQ(hex.fullWidth, 42);
    EXPECT_EQ(hex.drawnWidth, 40);
    EXPECT_EQ(hex.drawnHeight, 36);
    fake.ClearCalls();
    hex.Draw(100, 200, nullptr, 0xFF00FF00, 4000);
    auto q = Quads();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_FLOAT_EQ(q[0].corners[0].x, 101.0f);
    // Down 1 for the margin and up 6 for the taller picture, which is made from the reduced
    // height: 36 gives 48.
    EXPECT_FLOAT_EQ(q[0].corners[0].y, 201.0f - 6.0f);
    EXPECT_EQ(q[0].colour, 0xFF00FF00u);

    // A shape whose kind is not set is a plain rectangle. Its picture keeps the height of 6 and is
    // filled to the edges.
    EngShapeTexture_c rect;
    ASSERT_TRUE(rect.Build(10, 6, 0xFF000000, false));
    EXPECT_EQ(gImage[rect.slot].height, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(Pixel(rect.slot, x, y), 0xFFFFFFFFu);
    // A width of 1 or a height of 0 is refused before there is anything to draw.
    EXPECT_FALSE(rect.Build(1, 10, 0, false));
    EXPECT_FALSE(rect.Build(10, 0, 0, false));

    EngShapeTexture_c empty;
    EXPECT_FALSE(empty.Draw(0, 0, nullptr, 0, 4000)) << "nothing before it is built";
}

TEST_F(ShapesTest, CacheKeepsTheFirstShapeOfAWidth) {
    EngShapeCache_c cache(kEngShapeHex);
    // The first drawing of a width builds its shape. Width alone is the key, so the height given
    // here holds for later calls as well.
    EngDrawShape(cache, 10, 10, 40, 36, 0xFF0000FF, nullptr, false);
    const int slot = cache.Get(40).slot;
    ASSERT_GT(slot, 0);
    EXPECT_EQ(cache.Get(40).kind, kEngShapeHex);
    fake.ClearCalls();
    EngDrawShape(cache, 10, 10, 40, 60, 0xFF00FF00, nullptr, false);
    EXPECT_EQ(cache.Get(40).slot, slot) << "another height does not rebuild";
    auto q = Quads();
    ASSERT_EQ(q.size(), 1u);
    // A height of 60 would need a picture 80 high, as 60 x 1.3334 = 80.004. The one built for 36
    // is drawn instead, 48 high.
    EXPECT_FLOAT_EQ(q[0].corners[2].y - q[0].corners[0].y, 48.0f);
    EXPECT_EQ(q[0].colour, 0xFF00FF00u);

    fake.ClearCalls();
    // A width of 0 is skipped quietly, with no quad drawn.
    EngDrawShape(cache, 10, 10, 0, 36, 0xFF00FF00, nullptr, false);
    EXPECT_TRUE(Quads().empty());

    // Layers: each in its colour; a layer without colour is skipped.
    cache.SetBorderWidth(30, 3);
    EXPECT_EQ(cache.Get(30).borderWidth, 3);
    fake.ClearCalls();
    // Shape 30 is built here, after its border width was set, so the ring is made 3 pixels wide.
    // The ring is drawn first and the inner area after it.
    EngDrawShapeLayers(cache, 0, 0, 30, 26, 0xFFFF0000, 0xFF00FF00, nullptr, false);
    q = Quads();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0].colour, 0xFFFF0000u);
    EXPECT_EQ(q[1].colour, 0xFF00FF00u);
    EXPECT_EQ(cache.Get(30).colour, 0xFFFF0000u) << "the ring colour builds it";
    fake.ClearCalls();
    // For a layer, colour 0 means that it is not drawn. In the Draw of a whole shape, 0 stands for
    // the shape's own colour.
    EngShapeLayers_c::Draw(cache.Get(30), 0, 0, nullptr, 0xFFFF0000, 0, 4000);
    EXPECT_EQ(Quads().size(), 1u);
}

TEST_F(ShapesTest, CopiesShareTexturesUntilRebuilt) {
    // Allocated on the heap so that it can be deleted below while a copy lives on.
    auto* first = new EngShapeTexture_c;
    ASSERT_TRUE(first->Build(20, 20, 0xFFFFFFFF, false));
    const int slot = first->slot;
    {
        EngShapeTexture_c copy(*first);
        EXPECT_EQ(first->Shares(), 2);
        EXPECT_EQ(copy.slot, slot);
        // Building again parts the copy from the textures it shared. It gets its own, and each
        // shape is then the sole holder of its set.
        ASSERT_TRUE(copy.Build(30, 30, 0xFFFFFFFF, false));
        EXPECT_NE(copy.slot, slot);
        EXPECT_TRUE(Live(slot)) << "the first shape keeps its textures";
        EXPECT_EQ(first->Shares(), 1);
        EXPECT_EQ(copy.Shares(), 1);
    }
    EngShapeTexture_c second = *first;
    delete first;
    EXPECT_TRUE(Live(slot)) << "the copy still holds them";
    // Releasing gives up one share. It is the last one here, so the textures are freed while the
    // object still exists.
    second.Release();
    EXPECT_FALSE(Live(slot)) << "the last copy frees them";
}

struct Recorder_c : EngDrawCallback_c {
    // Not owned. The vector has to outlive every recorder that may still be drawn.
    std::vector<int>* log;
    int id;
    Recorder_c(std::vector<int>* l, int i) : log(l), id(i) {}
    void Draw() override { log->push_back(id); }
};

TEST_F(ShapesTest, DrawCallbacksRunInRegistrationOrder) {
    std::vector<int> log;
    Recorder_c a(&log, 1), c(&log, 3);
    // On the heap so that it can be destroyed while the others stay registered, leaving a gap in
    // the middle of the list.
    auto* b = new Recorder_c(&log, 2);
    a.Register(&gEngDrawCallbacks);
    b->Register(&gEngDrawCallbacks);
    c.Register(&gEngDrawCallbacks);
    EngRunDrawCallbacks();
    EXPECT_EQ(log, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(fake.Count(FakeCall_s::BeginScene), 1) << "one scene for all";

    delete b; // unregisters itself
    log.clear();
    EngRunDrawCallbacks();
    EXPECT_EQ(log, (std::vector<int>{1, 3}));

    // Destroying the registry makes every object forget it.
    EngDrawCallbackList_c local;
    // Declared after the registry, so it is destroyed first; Destroy is called below to test the
    // opposite order.
    Recorder_c d(&log, 4);
    d.Register(&local);
    local.Destroy();
    EXPECT_EQ(d.registry, nullptr);
    // The recorders a and c still exist, and clearing their registry keeps their destructors from
    // reaching into a list they are no longer in.
    gEngDrawCallbacks.Destroy();
    EXPECT_EQ(a.registry, nullptr);
    log.clear();
    EngRunDrawCallbacks();
    EXPECT_TRUE(log.empty());
}

// ---- the pop-up frame ----

class PopupFrameTest : public ShapesTest {
  protected:
    TempDir_c dir;

    void UseDataFolder() {
        // Each byte of the path becomes one 16-bit character, which is right for plain ASCII
        // paths.
        const std::u16string wide(dir.Path().begin(), dir.Path().end());
        // Clearing the whole array first leaves the shorter path terminated, whatever was in it
        // before. TearDown of the base fixture restores the old folder.
        std::fill(std::begin(gDataBase), std::end(gDataBase), 0);
        std::copy(wide.begin(), wide.end(), gDataBase);
    }
    // One set of art: background bg x bg, corners 8 x 8, edges 4 pixels thick.
    void WriteArt(const std::string& prefix, int bg) {
        const std::string gui = dir.Path() + "/dat/art/gui/";
        // Writing a file through dir makes the folder exist before the pictures are written to it
        // by full path.
        dir.Write("dat/art/gui/.keep", "");
        auto solid = [](int w, int h, uint32_t c) { return std::vector<uint32_t>(size_t(w) * size_t(h), c); };
        // The background is a BMP and the corners and edges are TGA files, nine pictures in all,
        // which fill the ids 3000 to 3008.
        ASSERT_TRUE(WriteTestBmp(gui + prefix + "_bg.bmp", bg, bg, solid(bg, bg, 0xFF404040)));
        for (const char* corner : {"_tl", "_tr", "_br", "_bl"})
            ASSERT_TRUE(WriteTestTga(gui + prefix + corner + ".tga", 8, 8, solid(8, 8, 0xFFC0C0C0)));
        ASSERT_TRUE(WriteTestTga(gui + prefix + "_t.tga", 16, 4, solid(16, 4, 0xFF808080)));
        ASSERT_TRUE(WriteTestTga(gui + prefix + "_b.tga", 16, 4, solid(16, 4, 0xFF808080)));
        ASSERT_TRUE(WriteTestTga(gui + prefix + "_l.tga", 4, 16, solid(4, 16, 0xFF808080)));
        ASSERT_TRUE(WriteTestTga(gui + prefix + "_r.tga", 4, 16, solid(4, 16, 0xFF808080)));
    }
};

TEST_F(PopupFrameTest, NarrowRectanglesGetNoFrame) {
    UseDataFolder();
    // The rectangle is 19 pixels wide. The frame is refused on its width alone, before anything is
    // grown or drawn, and grown gets the rectangle unchanged.
    const EngRect_s narrow{100, 100, 119, 200};
    EngRect_s grown{};
    EXPECT_EQ(DrawPopupFrame(narrow, false, 2, &grown), 0);
    EXPECT_EQ(grown, narrow);
    EXPECT_EQ(fake.calls.size(), 0u);
}

TEST_F(PopupFrameTest, ArtFramesTheGrownRectangle) {
    UseDataFolder();
    WriteArt("popup", 16);
    // The background has another size than that of the other set, so the number of tiles tells
    // which set was drawn.
    WriteArt("popup1", 24);
    const EngRect_s rect{100, 100, 140, 130};
    EngRect_s grown{};
    // The answer is 1 for a frame from the art, 2 for the plain box and 0 when nothing is drawn.
    ASSERT_EQ(DrawPopupFrame(rect, false, 2, &grown), 1);
    // Each side moves out by 10 pixels, so 40 x 30 becomes 60 x 50.
    EXPECT_EQ(grown, (EngRect_s{90, 90, 150, 140}));
    EXPECT_EQ(rect, (EngRect_s{100, 100, 140, 130})) << "the caller's rectangle stays";
    EXPECT_GT(EngImageSlot(3000), 0) << "the art goes under the ids from 3000";
    EXPECT_GT(EngImageSlot(3008), 0);

    auto q = Quads();
    // 4 x 4 background tiles, 4 tiles on each edge, 4 corners.
    ASSERT_EQ(q.size(), 16u + 16u + 4u);
    // The last background tile is cut at the right and bottom edges.
    EXPECT_FLOAT_EQ(q[15].corners[0].x, 138.0f);
    EXPECT_FLOAT_EQ(q[15].corners[0].y, 138.0f);
    // The last tile starts at 90 + 3 * 16 = 138, leaving 12 pixels across and 2 down. Its u ends
    // at 12, so texture positions are in pixels and the tile is cut, not squeezed.
    EXPECT_FLOAT_EQ(q[15].corners[2].x, 150.0f);
    EXPECT_FLOAT_EQ(q[15].corners[2].y, 140.0f);
    EXPECT_FLOAT_EQ(q[15].corners[2].u, 12.0f);
    // Top edge along the top, right edge against the right side, bottom edge
    // against the bottom, left edge at the left.
    EXPECT_FLOAT_EQ(q[16].corners[0].y, 90.0f);
    // Edges are 4 thick and lie inside the grown rectangle, so the right one starts at 150 - 4 =
    // 146 and the bottom one at 140 - 4 = 136.
    EXPECT_FLOAT_EQ(q[20].corners[0].x, 146.0f);
    EXPECT_FLOAT_EQ(q[24].corners[0].y, 136.0f);
    EXPECT_FLOAT_EQ(q[28].corners[0].x, 90.0f);
    // Corners.
    const float corners[4][2] = {{90, 90}, {142, 90}, {142, 132}, {90, 132}};
    // The corners come last, over the ends of the edges, clockwise from the top left. The right
    // ones start at 150 - 8 = 142 and the bottom ones at 140 - 8 = 132.
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(q[32 + i].corners[0].x, corners[i][0]) << i;
        EXPECT_FLOAT_EQ(q[32 + i].corners[0].y, corners[i][1]) << i;
    }
    for (const FakeCall_s& c : q)
        EXPECT_EQ(c.colour, 0xFFFFFFFFu) << "untinted";

    // Drawn again, the frame is the same: the rectangle did not grow.
    fake.ClearCalls();
    DrawPopupFrame(rect, false, 2, &grown);
    EXPECT_EQ(grown, (EngRect_s{90, 90, 150, 140}));
    EXPECT_EQ(Quads().size(), 36u);

    // Side 1 uses the "popup1_" art (24-pixel background: 3 x 3 tiles).
    fake.ClearCalls();
    DrawPopupFrame(rect, false, 1);
    EXPECT_EQ(Quads().size(), 9u + 16u + 4u);
    // The first tile ends at 90 + 24 = 114.
    EXPECT_FLOAT_EQ(Quads()[0].corners[2].x, 114.0f);
    // Side 0 is the side to move.
    gPopupFrameSide = [] { return 1; };
    fake.ClearCalls();
    DrawPopupFrame(rect, false, 0);
    // 9 + 16 + 4 quads are the count of side 1, so side 0 took its answer from gPopupFrameSide.
    EXPECT_EQ(Quads().size(), 29u);
    gPopupFrameSide = [] { return 2; };
    fake.ClearCalls();
    DrawPopupFrame(rect, false, 0);
    EXPECT_EQ(Quads().size(), 36u);

    // Load only draws nothing.
    fake.ClearCalls();
    EXPECT_EQ(DrawPopupFrame(rect, true, 2), 0);
    EXPECT_TRUE(Quads().empty());
}

TEST_F(PopupFrameTest, MissingArtGivesADarkBlueBox) {
    UseDataFolder(); // no art in it
    // The clip ends at 120, inside the grown rectangle, so the box has to be cut on the right.
    gClipRect = EngRect_s{0, 0, 120, 1000};
    const EngRect_s rect{100, 100, 140, 130};
    EXPECT_EQ(DrawPopupFrame(rect, false, 2), 2);
    const FakeCall_s* fill = fake.Last(FakeCall_s::Fill);
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->colour, 0xFF0000A0u);
    EXPECT_EQ(fill->rect, (EngRect_s{90, 90, 120, 140})) << "grown, then cut to the clip";
    EXPECT_EQ(fake.Count(FakeCall_s::Quad), 0);
    // The art is looked for once.
    const int decodes = fake.decodes;
    // Side 1 has art of its own, yet nothing more is decoded, so one failed search settles both
    // sides until EngResetPopupArt.
    DrawPopupFrame(rect, false, 1);
    EXPECT_EQ(fake.decodes, decodes);
}

} // namespace
