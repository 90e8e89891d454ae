// The map paint in the started program on the software renderer: a terrain
// tile drawn for a known hex lands on that hex's place on the screen, and
// the shading darkens the hexes outside the play area. The screenshot is
// left in shots/ of the test folder for a person to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/media/device.h"
#include "engine/core/hex_grid.h"
#include "engine/media/image_table.h"
#include "engine/gui/input.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/screens.h"
#include "engine/gui/windows.h"
#include "platform/art_canvas.h"
#include "platform/sys/files.h"
#include "shell/art/art_loading.h"
#include "shell/main_loop.h"
#include "shell/map/paint/map_paint_hexsides.h"
#include "shell/map/paint/map_paint_shading.h"
#include "shell/map/paint/map_paint_state.h"
#include "shell/map/map_view.h"
#include "shell/map/panel_flags.h"
#include "shell/menus/main_menu_screen.h"
#include "state/records/game_tables.h"
#include "state/settings/preferences.h"
#include "tests/support/game_session.h"
#include "tools/fixture_builder.h"

namespace {

constexpr uint32_t kLand = 0xFFC4D08E, kSea = 0xFF5A8CC8;

class MapPaintRender : public GameSession_c {
  protected:
    FixtureWorld_c w;

    // The paint runs every window shown, the tool tip too: it must find no
    // text, selection or icon box left by an earlier test in the process.
    void SetUp() override {
        GameSession_c::SetUp();
        gUiTipText1.clear();
        gUiTipText2.clear();
        gUiHexPopupDue = 0;
        gUiMouseoverDue = 0;
        gUiTabHeld = 0;
        gUiHexIconsPinned = 0;
        gUiHexIcons[0] = 0;
        gGameState.selection = UnitList_s{};
        gGameState.mapMode = kMapModeNormal;
        // The shading follows the pointer's mover view.
        gUiMoverCode = 0;
        gEditorMode = 0;
        gUiHideUnits = 0;
    }
    void TearDown() override {
        gUiMoverCode = 0;
        GameSession_c::TearDown();
    }
    // A 1024 x 1024 tile of the zoom-4000 set, land everywhere but for a
    // patch of sea around the centre of each hex given, placed where the
    // terrain art puts a hex: one cell left of x times the cell.
    void WriteTile(int number, int column, int row, const std::vector<std::pair<int, int>>& seaHexes) {
        ArtCanvas_c c(1024, 1024, kLand);
        ASSERT_TRUE(c.Ok());
        for (const auto& [x, y] : seaHexes) {
            const int cx = (x - 1) * 20 + (y % 2 ? 10 : 0) + 10 - 1024 * column;
            const int cy = y * 20 + 10 - 1024 * row;
            c.FillRect(cx - 6, cy - 6, 12, 12, kSea);
        }
        std::string error;
        char name[64];
        std::snprintf(name, sizeof name, "/dat/art/Zoom4_nogrid/%02d.tga", number);
        SysMakeDirs(dir.Path() + "/dat/art/Zoom4_nogrid");
        ASSERT_TRUE(c.SaveTga(dir.Path() + name, false, error)) << error;
    }
    static uint32_t PixelAt(const std::vector<uint32_t>& px, int w, int x, int y) {
        return px[size_t(y) * size_t(w) + size_t(x)] & 0xFFFFFF;
    }
    // The screen centre of a hex at the current view.
    static void HexCentre(int x, int y, int* sx, int* sy) {
        ASSERT_TRUE(UnitHexToScreen(0, sx, sy, x, y));
        *sx += 10;
        *sy += 10 + kMapBandHeight;
    }
};

TEST_F(MapPaintRender, AKnownSeaHexOfTheTileShowsOnItsHexAndTheOutsideOfThePlayAreaIsDarkened) {
    w.Clear();
    w.PlayArea(45, 20, 61, 60);
    w.ControlRect(45, 20, 70, 60, 1);
    // Hex (60, 40) lies in the second tile of the top row, (55, 31) in the
    // first: a hex on either side of the tiles' seam.
    WriteTile(1, 0, 0, {{51, 31}});
    WriteTile(2, 1, 0, {{60, 40}});
    SysMakeDirs(dir.Path() + "/dat/art/Zoom5_nogrid");
    ArtCanvas_c small(8, 8, kLand);
    std::string error;
    ASSERT_TRUE(small.SaveTga(dir.Path() + "/dat/art/Zoom5_nogrid/01.tga", false, error)) << error;
    gPrefs.words[kPrefShowHexGrid] = 0;
    ResetArtLoading();
    LoadZoomTiles(nullptr);
    ASSERT_GT(gUiMapTilesLoaded, 0);

    EngGridSetZoom(gMapGeometry, 4000);
    EngGridSetOrigin(gMapGeometry, 700, 400);
    EngGuiCloseScreen(&gGuiData, kScreenMainMenu);
    EngGuiOpenScreen(&gGuiData, kScreenMap, nullptr, 0, -1, -1, -1, -1);
    gUiMapDirty = 1;
    EngRedrawAll(0, true);
    std::vector<uint32_t> px;
    int width = 0, height = 0;
    ASSERT_TRUE(EngGetDevice()->ReadBackBuffer(px, width, height));
    SysMakeDirs("shots");
    EXPECT_TRUE(EngGetDevice()->SaveBackBufferPng("shots/map_paint_tiles.png"));

    int sx = 0, sy = 0;
    HexCentre(60, 40, &sx, &sy);
    EXPECT_EQ(PixelAt(px, width, sx, sy), kSea & 0xFFFFFF) << sx << "," << sy;
    HexCentre(51, 31, &sx, &sy);
    EXPECT_EQ(PixelAt(px, width, sx, sy), kSea & 0xFFFFFF) << sx << "," << sy;
    // Its neighbours are land, inside the play area untouched.
    HexCentre(59, 40, &sx, &sy);
    EXPECT_EQ(PixelAt(px, width, sx, sy), kLand & 0xFFFFFF) << sx << "," << sy;
    HexCentre(52, 31, &sx, &sy);
    EXPECT_EQ(PixelAt(px, width, sx, sy), kLand & 0xFFFFFF) << sx << "," << sy;
    // Past column 61 the play area ends: the darkest grey (alpha 0x99) over
    // the land leaves 40 percent of each channel.
    HexCentre(63, 40, &sx, &sy);
    const uint32_t dark = PixelAt(px, width, sx, sy);
    for (int s = 0; s < 24; s += 8) {
        const int land = int((kLand >> s) & 255), seen = int((dark >> s) & 255);
        EXPECT_NEAR(seen, land * (255 - 0x99) / 255, 3) << "channel " << s;
    }
}

// Each paint of the map notes whether Tab is held (the icon box of the
// hovered hex shows while it is); without the terrain sets the map layers,
// the note among them, are left out.
TEST_F(MapPaintRender, EachPaintNotesWhetherTabIsHeld) {
    w.Clear();
    w.PlayArea(45, 20, 61, 60);
    EngGridSetZoom(gMapGeometry, 4000);
    EngGuiCloseScreen(&gGuiData, kScreenMainMenu);
    EngGuiOpenScreen(&gGuiData, kScreenMap, nullptr, 0, -1, -1, -1, -1);
    const int32_t savedTiles = gUiMapTilesLoaded;
    const struct {
        int tilesLoaded, key, before, after;
        const char* why;
    } cases[] = {
        {1, 0x09, 0, 1, "Tab held"},
        {1, 0x09, 1, 1, "still held"},
        {1, 0, 1, 0, "released"},
        {1, 'a', 1, 0, "another key"},
        {0, 0x09, 0, 0, "no terrain: the layers are left out"},
    };
    for (const auto& c : cases) {
        gUiMapTilesLoaded = c.tilesLoaded;
        gInput.keyDown = c.key;
        gUiTabHeld = c.before;
        gUiMapDirty = 1;
        EngRedrawAll(0, true);
        EXPECT_EQ(gUiTabHeld, c.after) << c.why;
    }
    gInput.keyDown = 0;
    gUiTabHeld = 0;
    gUiMapTilesLoaded = savedTiles;
    // The next program started loads its art afresh.
    ResetArtLoading();
}

TEST_F(MapPaintRender, StartUpMakesTheHexsideTexturesOfEveryZoomWithTheirLinesDrawnIn) {
    // Zoom step 4000 (index 1), east (0), the first edge colour (2): a hex of
    // 20 pixels with tips of 3, its east edge on the last two columns.
    const int slot = gUiHexsideArrowArt[1][0][2];
    ASSERT_GT(slot, 0);
    uint32_t p = 0;
    ASSERT_TRUE(EngReadImagePixel(slot, 19, 10, p));
    EXPECT_EQ(p, kHexsideColour[2]);
    ASSERT_TRUE(EngReadImagePixel(slot, 18, 10, p));
    EXPECT_EQ(p, kHexsideColour[2]);
    ASSERT_TRUE(EngReadImagePixel(slot, 10, 10, p));
    EXPECT_EQ(p >> 24, 0u); // clear inside
    // A spoke of the largest zoom (60 pixels) runs from the centre west.
    const int spoke = gUiHexsideArrowArt[5][3][0];
    ASSERT_GT(spoke, 0);
    ASSERT_TRUE(EngReadImagePixel(spoke, 5, (60 + 2 * 9 - 1) / 2, p));
    EXPECT_EQ(p, kHexsideColour[0]);
    // Every texture of every zoom, direction and colour was made.
    for (const auto& zoom : gUiHexsideArrowArt)
        for (const auto& dir : zoom)
            for (int s : dir)
                EXPECT_GT(s, 0);
}

} // namespace
