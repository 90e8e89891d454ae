// The grid drawn on the device: cell pictures, dots and hexsides drawn by the
// per-cell callbacks, at every map zoom; on the recording device and as
// pixels read back from the SDL device.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "engine/media/draw.h"
#include "engine/core/heap.h"
#include "engine/media/hex_grid_draw.h"
#include "engine/media/image_table.h"
#include "engine/media/window_device.h"
#include "platform/sdl_device.h"
#include "tests/support/fake_device.h"

namespace {

constexpr uint32_t kOutline = 0xFF20E020;

// The map's kind of callback: every cell's six sides in the outline colour.
void DrawSides(MapGeometry_s& grid, const EngGridOverlay_s& o) {
    const uint32_t colours[6] = {grid.outlineColour, grid.outlineColour, grid.outlineColour,
                                 grid.outlineColour, grid.outlineColour, grid.outlineColour};
    EngGridDrawHexsides(grid, o.column, o.row, colours, nullptr, 0, 0, 0);
}

class HexGridDrawTest : public ::testing::Test {
  protected:
    FakeDevice_c fake;
    MapGeometry_s grid{};

    void SetUp() override {
        ASSERT_TRUE(EngInitHeap(25'000'000));
        EngSetDevice(&fake);
        ASSERT_TRUE(gEngDx9.Create(1024, 768, false));
        ASSERT_TRUE(EngGridCreate(grid, nullptr, 12, 10, 80, 80, kEngGridHexRows));
        grid.outlineColour = kOutline;
        grid.callAllCells = 1;
        EngGridSetCallbacks(grid, 0, nullptr, DrawSides);
        fake.ClearCalls();
    }
    void TearDown() override {
        EngGridFree(grid, true, false);
        gEngDx9.Destroy();
        EngSetDevice(nullptr);
    }
    std::vector<FakeCall_s> Calls(FakeCall_s::Kind kind) const {
        std::vector<FakeCall_s> out;
        for (const FakeCall_s& c : fake.calls)
            if (c.kind == kind) out.push_back(c);
        return out;
    }
};

TEST_F(HexGridDrawTest, HexsidesDrawAtEveryZoom) {
    const EngRect_s clip{0, 0, 400, 300};
    for (int zoom : {2000, 4000, 8000, 10000, 12000}) {
        EngGridSetZoom(grid, zoom);
        fake.ClearCalls();
        EngGridDraw(grid, nullptr, &clip, 0, false);
        EXPECT_EQ(grid.zoom, zoom);
        // The walked cells: the visible range cut to the grid.
        int cells = 0;
        for (int r = std::max(0, grid.firstRow); r <= std::min(grid.height - 1, grid.lastRow); ++r)
            for (int c = std::max(0, grid.firstColumn); c <= std::min(grid.width - 1, grid.lastColumn); ++c)
                ++cells;
        ASSERT_GT(cells, 0) << zoom;
        const auto lines = Calls(FakeCall_s::Line);
        // The callback draws on the whole screen: sides of walked cells
        // that lie off it are cut away, the others drawn whole.
        const EngRect_s screen{0, 0, 1024, 768};
        EXPECT_LE(int(lines.size()), cells * 6) << zoom;
        EXPECT_GT(int(lines.size()), cells * 3) << zoom;
        for (const FakeCall_s& l : lines) {
            EXPECT_EQ(l.colour, kOutline);
            EXPECT_TRUE(EngPointInRect(int(l.x0), int(l.y0), screen)) << zoom;
            EXPECT_TRUE(EngPointInRect(int(l.x1), int(l.y1), screen)) << zoom;
        }
        // Cell (1, 1) lies inside the clip at every zoom: its six sides are
        // drawn where the geometry puts them.
        EngGridLine_s sides[6];
        ASSERT_TRUE(EngGridHexsideLines(grid, 1, 1, 0, 0, sides));
        for (const EngGridLine_s& s : sides) {
            bool found = false;
            for (const FakeCall_s& l : lines)
                found |= l.x0 == s.x0 && l.y0 == s.y0 && l.x1 == s.x1 && l.y1 == s.y1;
            EXPECT_TRUE(found) << "zoom " << zoom << " side " << s.x0 << "," << s.y0 << " " << s.x1 << ","
                               << s.y1;
        }
    }
}

TEST_F(HexGridDrawTest, PicturesDotsAndColoursPerSide) {
    const int slot = EngCreateTexture(40, 40, 0, 0, 1);
    ASSERT_GT(slot, 0);
    ASSERT_TRUE(EngGridSetCell(grid, 2, 1, 4, slot));
    EngGridSetCallbacks(grid, 0, nullptr, nullptr);
    grid.dotColour = 0xFFFFFFFF;
    EngGridSetZoom(grid, 8000);
    const int32_t origin[2] = {5, 7};
    EngGridDraw(grid, origin, nullptr, 0, true);
    // The picture is stretched over the zoomed cell at the origin's offset.
    const auto quads = Calls(FakeCall_s::Quad);
    ASSERT_EQ(quads.size(), 1u);
    int32_t x = 0, y = 0;
    EngGridCellToPixel(grid, 2, 1, 0, 0, &x, &y);
    EXPECT_FLOAT_EQ(quads[0].corners[0].x, float(x + 5));
    EXPECT_FLOAT_EQ(quads[0].corners[0].y, float(y + 7));
    EXPECT_FLOAT_EQ(quads[0].corners[2].x - quads[0].corners[0].x, float(grid.zoomedCellWidth));
    EXPECT_FLOAT_EQ(quads[0].corners[2].y - quads[0].corners[0].y, float(grid.zoomedCellHeight));
    EXPECT_GT(fake.Count(FakeCall_s::Line), 0) << "the centre dots";
    EXPECT_EQ(fake.Count(FakeCall_s::Present), 1);

    // One colour per side; 0 skips a side.
    fake.ClearCalls();
    const uint32_t colours[6] = {0xFF000001, 0, 0xFF000003, 0, 0, 0xFF000006};
    EngGridDrawHexsides(grid, 3, 3, colours, nullptr, 0, 0, 0);
    const auto lines = Calls(FakeCall_s::Line);
    ASSERT_EQ(lines.size(), 3u);
    EngGridLine_s sides[6];
    EngGridHexsideLines(grid, 3, 3, 0, 0, sides);
    EXPECT_EQ(lines[0].colour, 0xFF000001u);
    EXPECT_EQ(lines[0].x0, float(sides[0].x0));
    EXPECT_EQ(lines[1].colour, 0xFF000003u);
    EXPECT_EQ(lines[2].colour, 0xFF000006u);
    EXPECT_EQ(lines[2].y1, float(sides[5].y1));
}

TEST_F(HexGridDrawTest, TooSmallAZoomDrawsNothing) {
    EngGridSetZoom(grid, 90);
    EngGridDraw(grid, nullptr, nullptr, 0, false);
    EXPECT_EQ(fake.Count(FakeCall_s::Line), 0);
    EXPECT_EQ(grid.zoom, 90);
}

TEST_F(HexGridDrawTest, RenderToImageFailsAndClearsTheCells) {
    const int slot = EngCreateTexture(8, 8, 0, 0, 1);
    ASSERT_TRUE(EngGridSetCell(grid, 0, 0, 4, slot));
    grid.biasX = 3;
    EngGridSetZoom(grid, 8000);
    EXPECT_FALSE(EngGridRenderToImage(grid, 0, 0, 0, 0, 100));
    EXPECT_EQ(EngGridCellImageSlot(grid, 0, 0), 0);
    EXPECT_EQ(gImage[slot].texture, nullptr) << "the slot was freed";
    EXPECT_EQ(grid.biasX, 3);
    EXPECT_EQ(grid.zoom, 8000);
}

// Read back: the outline pixels sit on the geometry's side lines.
TEST(HexGridPixels, SidesShowOnTheScreen) {
    ASSERT_TRUE(EngInitHeap(25'000'000));
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    auto* device = new SdlDevice_c;
    EngSetDevice(device);
    ASSERT_TRUE(gEngDx9.Create(1024, 768, false));
    MapGeometry_s grid{};
    ASSERT_TRUE(EngGridCreate(grid, nullptr, 6, 5, 80, 80, kEngGridHexRows));
    grid.outlineColour = kOutline;
    grid.callAllCells = 1;
    EngGridSetCallbacks(grid, 0, nullptr, DrawSides);
    for (int zoom : {2000, 4000, 8000}) {
        EngRect_s all{0, 0, 1024, 768};
        EngFillRect(&all, 0xFF000000, nullptr);
        EngGridSetZoom(grid, zoom);
        EngGridDraw(grid, nullptr, nullptr, 0, false);
        std::vector<uint32_t> px;
        int w = 0, h = 0;
        ASSERT_TRUE(device->ReadBackBuffer(px, w, h));
        auto at = [&](int x, int y) { return px[size_t(y) * size_t(w) + size_t(x)] | 0xFF000000u; };
        EngGridLine_s sides[6];
        EngGridHexsideLines(grid, 2, 2, 0, 0, sides);
        // The middle of the west side and the east side, and the cell's centre stays dark.
        EXPECT_EQ(at(sides[3].x0, (sides[3].y0 + sides[3].y1) / 2), kOutline) << zoom;
        EXPECT_EQ(at(sides[0].x0, (sides[0].y0 + sides[0].y1) / 2), kOutline) << zoom;
        EXPECT_EQ(at((sides[3].x0 + sides[0].x0) / 2, (sides[3].y0 + sides[3].y1) / 2), 0xFF000000u) << zoom;
        if (const char* keep = std::getenv("ORVANE_KEEP_SHOTS"))
            device->SaveBackBufferPng(std::string(keep) + "/hex_" + std::to_string(zoom) + ".png");
    }
    EngGridFree(grid, true, false);
    gEngDx9.Destroy();
    EngSetDevice(nullptr);
    delete device;
}

} // namespace
