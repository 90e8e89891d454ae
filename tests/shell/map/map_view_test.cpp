// The map view: hex to screen and back at every zoom, centring, clamping
// with and without the side panel's room, the visible hexes, the zoom steps
// and the jump map's boxes. No window is open: the view works on the grid
// record and the screen size alone.
#include <gtest/gtest.h>

#include "engine/media/draw.h"
#include "engine/core/heap.h"
#include "engine/core/hex_grid.h"
#include "engine/media/window_device.h"
#include "shell/map/map_view.h"
#include "shell/map/panel_flags.h"
#include "shell/screen_registry.h"
#include "state/records/game_tables.h"
#include "state/settings/game_options.h"
#include "tools/sample/art/art_generator.h"
#include "tools/fixture_builder.h"

namespace {

// Checks the arithmetic between hexes, the view's origin and screen pixels. Each test sets a
// screen size, zoom and origin in the global grid record, calls a view function and compares the
// globals or results with numbers worked out by hand, or maps points forth and back. The helpers
// only write those globals; Select also adds a unit, because a selected stack makes the view leave
// room for the side panel. Tests that change the screen or zoom do so before centring or clamping,
// since both results depend on them.
class MapViewTest : public ::testing::Test {
  protected:
    FixtureWorld_c w;
    int infantry = 0;
    int savedW = 0, savedH = 0;

    void SetUp() override {
        EngInitHeap(25000000);
        w.Clear();
        w.PlayArea(1, 1, 183, 139);
        const int squad = w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = 1, .men = 10});
        infantry =
            w.AddObType({.suffix = "Infantry Division", .type = 4, .obClass = 1, .toe = {{squad, 10}}});
        // The screen size is a global that Screen overwrites, so it has to be saved before the
        // first call.
        savedW = gScreenWidth;
        savedH = gScreenHeight;
        Screen(1024, 768);
        gMapGeometry = MapGeometry_s{};
        // No window fills in the grid record here, so kind, columns and rows are set by hand and
        // Zoom adds the cell sizes.
        gMapGeometry.kind = kEngGridHexRows;
        gMapGeometry.width = kMapViewColumns;
        gMapGeometry.height = kMapViewRows;
        Zoom(4000);
        // A selected hex with X 0 counts as none, so zooming falls back on the last centre until a
        // test selects one.
        gUiViewCentreX = gUiViewCentreY = 0;
        gUiSelHexX = gUiSelHexY = 0;
        gUiCenterOnClick = 0;
    }
    // These globals outlive the fixture. Without this, a later test in the same run could start
    // with a 2560 x 1440 screen or a selected stack.
    void TearDown() override {
        gScreenWidth = savedW;
        gScreenHeight = savedH;
        gMapGeometry = MapGeometry_s{};
        gGameState.selection = UnitList_s{};
        gUiSelHexX = gUiSelHexY = 0;
    }
    static void Screen(int width, int height) {
        gScreenWidth = width;
        gScreenHeight = height;
    }
    // Sets both measures of the grid: the cell, in the world units that viewX and viewY count in,
    // and the pitch, in screen pixels. At 4000 both are 20; at 8000 they are 50 and 40, so the two
    // must not be mixed up.
    static void Zoom(int zoom) {
        EngGridSetZoom(gMapGeometry, zoom);
        SetMapScaleForZoom(gMapGeometry);
    }
    static void Origin(int x, int y) {
        gMapGeometry.viewX = x;
        gMapGeometry.viewY = y;
    }
    // A selected stack of one unit standing at (x, y).
    void Select(int x, int y) {
        // Each call adds another unit to the world but replaces the selection outright, so the
        // stack holds one unit however often a loop selects.
        const int unit = w.AddUnit({.name = "u", .nat = 1, .x = x, .y = y, .obType = infantry});
        UnitList_s& sel = gGameState.selection;
        sel = UnitList_s{};
        sel.count = 1;
        sel.x = x;
        sel.y = y;
        sel.ids[0] = unit;
    }
    // The largest origin on each axis at the current zoom, found by clamping
    // a view pushed far past the map's end.
    static std::pair<int, int> Maximum(int dx, int dy) {
        // 1 << 20 is 1048576, far beyond the largest limit tested here, so what is left after
        // clamping is the limit itself. The direction matters because it decides whether the side
        // panel's margin counts.
        Origin(1 << 20, 1 << 20);
        ClampMapView(dx, dy);
        return {gMapGeometry.viewX, gMapGeometry.viewY};
    }
};

TEST_F(MapViewTest, EveryZoomHasItsCellAndPitchAndTheStepsGoBothWays) {
    // The index is the zoom over 2000. The cell stops growing at 50 from zoom 8000 on, while the
    // pitch keeps following the zoom: 40, 50, 60. At both ends of the table a further step answers
    // the same zoom again.
    const struct {
        int zoom, index, cell, pitch, in, out;
    } zooms[] = {{2000, 1, 10, 10, 4000, 2000},
                 {4000, 2, 20, 20, 8000, 2000},
                 {8000, 4, 50, 40, 10000, 4000},
                 {10000, 5, 50, 50, 12000, 8000},
                 {12000, 6, 50, 60, 12000, 10000}};
    for (const auto& z : zooms) {
        SCOPED_TRACE(z.zoom);
        Zoom(z.zoom);
        EXPECT_EQ(MapZoomIndex(z.zoom), z.index);
        EXPECT_EQ(gMapGeometry.cellWidth, z.cell);
        EXPECT_EQ(gMapGeometry.cellHeight, z.cell);
        EXPECT_EQ(gMapGeometry.zoomedCellWidth, z.pitch);
        EXPECT_EQ(gMapGeometry.zoomedCellHeight, z.pitch);
        EXPECT_EQ(NextZoomIn(z.zoom), z.in);
        EXPECT_EQ(NextZoomOut(z.zoom), z.out);
    }
    // A zoom between two steps goes to the neighbouring step on the side asked for.
    EXPECT_EQ(NextZoomIn(6000), 8000) << "6000 is never a step";
    EXPECT_EQ(NextZoomOut(6000), 4000);
    // Half of the index in whole numbers would be 0 at index 1, so the divisor is held at 1; index
    // 4 gives 2.
    EXPECT_EQ(MapMarkerZoomDivisor(2000), 1) << "the lowest zoom must not divide by 0";
    EXPECT_EQ(MapMarkerZoomDivisor(8000), 2);
}

TEST_F(MapViewTest, CentringPutsTheHexInTheMiddleAndStaysInsideTheMap) {
    // The designed case: zoom 4000, 1024 x 768, hex (92, 70), no selection.
    CenterMapOnHex(92, 70);
    // The hex's world position less the distance to the middle of the screen: 92 * 20 - 512 = 1328
    // across and 70 * 20 - 249 = 1151 down.
    EXPECT_EQ(gMapGeometry.viewX, 1328);
    EXPECT_EQ(gMapGeometry.viewY, 1151);
    EXPECT_EQ(gUiViewCentreX, 92);
    EXPECT_EQ(gUiViewCentreY, 70);
    // The horizontal limit is 183.5 columns of 20, or 3670, less the screen's 1024.
    const auto [maxX, maxY] = Maximum(0, 0);
    EXPECT_EQ(maxX, 2646);
    EXPECT_EQ(maxY, 2171);

    // Before clamping, column 3 gives 60 - 512 = -452 and row 2 gives 40 - 249 = -209, so both end
    // at 0. Column 183 gives 3660 - 512 = 3148 and is cut to 2646.
    const struct {
        int x, y, wantX, wantY;
        const char* why;
    } cases[] = {
        {3, 70, 0, 1151, "near the left edge: origin 0, never negative"},
        {92, 2, 1328, 0, "near the top edge"},
        {1, 0, 0, 0, "the top-left corner"},
        {183, 139, 2646, 2171, "the bottom-right corner holds at the maximum"},
    };
    for (const auto& c : cases) {
        CenterMapOnHex(c.x, c.y);
        EXPECT_EQ(gMapGeometry.viewX, c.wantX) << c.why;
        EXPECT_EQ(gMapGeometry.viewY, c.wantY) << c.why;
    }

    // Every zoom: a hex in the open middle of the map lands at the middle of
    // the screen, and no hex centres to a negative origin.
    for (int zoom : kZoomSteps) {
        SCOPED_TRACE(zoom);
        Zoom(zoom);
        CenterMapOnHex(92, 70);
        int cx = 0, cy = 0;
        // ScreenToHex counts rows from the top of the map window, so the band above it comes off
        // the screen's middle at 384. One hex of tolerance covers the rounding at the scaled
        // zooms.
        ScreenToHex(512, 384 - kMapBandHeight, &cx, &cy);
        EXPECT_NEAR(cx, 92, 1) << "the hex under the middle of the screen";
        EXPECT_NEAR(cy, 70, 1);
        // Column 0 is left out because centring refuses it, and the check would then see the view
        // of the pass before.
        for (int x : {1, 5, 92, 178, 183})
            for (int y : {0, 3, 70, 136, 139}) {
                CenterMapOnHex(x, y);
                EXPECT_GE(gMapGeometry.viewX, 0);
                EXPECT_GE(gMapGeometry.viewY, 0);
            }
    }
}

// Zooms 8000 and 12000 (scale 0.8 and 1.2) place the view by their own
// measure: the corner taken at the squared cell over the pitch, then scaled
// and moved by whole groups of hexes away from the map's middle (the groups
// counted toward zero) and by the screen's growth past 1024 x 768. Their
// maxima carry their own corrections too.
TEST_F(MapViewTest, TheScaledZoomsCentreAndClampByTheirOwnMeasure) {
    // One row traced: at 8000 the squared cell over the pitch is 2500 / 40 = 62.5. Column 150
    // gives 9375 - 512 = 8863, and 0.75 of it is 6647.25. The column is 58 from 92, which holds 3
    // whole groups of 16, so 3 * 62.5 = 187.5 is added and 6834.75 is cut to 6834. At 12000 the
    // measure is 2500 / 60, and the groups are subtracted on this side of the middle.
    const struct {
        int zoom, w, h, x, y, wantX, wantY;
        const char* why;
    } cases[] = {
        {8000, 1024, 768, 92, 70, 3928, 3177, "0.75 and 0.77 of the plain corner"},
        {8000, 1024, 768, 150, 110, 6834, 5164, "3 groups of 16 columns, 1 of 30 rows"},
        {8000, 1024, 768, 20, 30, 303, 1189, "-4.5 and -1.3 groups count as -4 and -1"},
        {12000, 1024, 768, 92, 70, 4151, 3280, "1.25 and 1.23 of the plain corner"},
        {12000, 1024, 768, 150, 110, 7047, 5289, "less 3 groups of 18 columns, 1 of 30 rows"},
        {12000, 1600, 1200, 92, 70, 3941, 3092, "a larger screen moves the view on"},
        {10000, 1024, 768, 92, 70, 4088, 3251, "scale 1.0: the plain corner"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.zoom << " " << c.w << "x" << c.h << " " << c.why);
        // The size has to be in place before the centring, because half of the width and height
        // goes into the corner.
        Screen(c.w, c.h);
        Zoom(c.zoom);
        CenterMapOnHex(c.x, c.y);
        EXPECT_EQ(gMapGeometry.viewX, c.wantX);
        EXPECT_EQ(gMapGeometry.viewY, c.wantY);
    }

    // Only 10000 follows the plain rule, 183.5 * 50 - 1024 = 8151. The other limits can't be had
    // by scaling that number, so each is listed with its screen size.
    const struct {
        int zoom, w, h, maxX, maxY;
    } maxima[] = {
        {8000, 1024, 768, 7891, 6215},   {12000, 1024, 768, 8319, 6481}, {8000, 1600, 1200, 7171, 5696},
        {12000, 1600, 1200, 7851, 6113}, {10000, 1024, 768, 8151, 6377},
    };
    for (const auto& m : maxima) {
        SCOPED_TRACE(testing::Message() << m.zoom << " " << m.w << "x" << m.h);
        Screen(m.w, m.h);
        Zoom(m.zoom);
        const auto [maxX, maxY] = Maximum(0, 0);
        EXPECT_EQ(maxX, m.maxX);
        EXPECT_EQ(maxY, m.maxY);
    }

    // The side panel's half is 110 on the screen's measure at every zoom,
    // and the margin at zoom 8000 is 280.
    Screen(1024, 768);
    Zoom(8000);
    // The two panel values are separate: centring moves by 110, half of the 220 used at 4000, but
    // the limit grows by 280, which is not 220 / 0.8 = 275.
    Select(92, 70);
    CenterMapOnHex(92, 70);
    EXPECT_EQ(gMapGeometry.viewX, 3928 + 110);
    EXPECT_EQ(Maximum(0, 0).first, 7891 + 280);
}

TEST_F(MapViewTest, CentringRefusesColumnZeroAndNegativeRows) {
    CenterMapOnHex(92, 70);
    // A refused pair changes nothing at all: {0, 5} has a valid row, yet centre and origin both
    // stay. Row 0 is allowed, as the corner case (1, 0) of the centring test shows.
    for (auto [x, y] : {std::pair{0, 5}, {5, -1}, {-3, 10}}) {
        CenterMapOnHex(x, y);
        EXPECT_EQ(gUiViewCentreX, 92) << x << "," << y;
        EXPECT_EQ(gUiViewCentreY, 70);
        EXPECT_EQ(gMapGeometry.viewX, 1328);
        EXPECT_EQ(gMapGeometry.viewY, 1151);
    }
}

TEST_F(MapViewTest, ASelectedStackMakesRoomForTheSidePanel) {
    // The panel takes 220 pixels on one side, so the middle of the free part lies 110 away from
    // the screen's middle and the origin moves by that much.
    Select(92, 70);
    CenterMapOnHex(92, 70);
    EXPECT_EQ(gMapGeometry.viewX, 1328 + 110) << "the hex centred in the part the panel leaves free";
    EXPECT_EQ(gMapGeometry.viewY, 1151);
    EXPECT_EQ(gUiCenterOnClick, 0);

    // Scrolling vertically clamps without the panel's margin; scrolling right
    // and re-clamping with it; scrolling left without it.
    EXPECT_EQ(Maximum(0, 5).first, 2646);
    EXPECT_EQ(Maximum(0, -5).first, 2646);
    EXPECT_EQ(Maximum(5, 0).first, 2646 + 220);
    EXPECT_EQ(Maximum(0, 0).first, 2646 + 220);
    EXPECT_EQ(Maximum(-5, 0).first, 2646);
    EXPECT_EQ(Maximum(0, 5).second, 2171) << "the panel gives no room below";
}

TEST_F(MapViewTest, AStackAtTheRightEdgeShiftsTheViewAndAsksClicksToCentre) {
    Zoom(10000);
    // At zoom index 5 the threshold is 184 - 66 / 5 = 184 - 13 = 171, with the fraction dropped,
    // so 170 is the last column that leaves the view alone.
    const struct {
        int column;
        bool shifts;
    } cases[] = {{170, false}, {171, true}, {183, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        Select(c.column, 70);
        // 3000 is far below the limit of 8151, so the 220 seen afterwards is the shift and not the
        // clamp. The origin is set again before the second call, or the first shift would still be
        // in it.
        Origin(3000, 3000);
        ClampMapView(0, 0);
        EXPECT_EQ(gMapGeometry.viewX, c.shifts ? 3220 : 3000);
        EXPECT_EQ(gUiCenterOnClick, c.shifts ? 1 : 0);
        Origin(3000, 3000);
        ClampMapView(0, 4);
        EXPECT_EQ(gMapGeometry.viewX, 3000) << "a vertical scroll never shifts";
        EXPECT_EQ(gUiCenterOnClick, 0) << "and clears the flag";
    }
    // The threshold column follows the zoom: 184 - 66 / zoom index.
    for (auto [zoom, column] : {std::pair{2000, 118}, {4000, 151}, {8000, 168}, {12000, 173}}) {
        // Both sides of each threshold are tried. The whole-number division gives 66 / 4 = 16 and
        // so 168 at 8000, and 66 / 6 = 11 and so 173 at 12000.
        Zoom(zoom);
        Select(column - 1, 70);
        ClampMapView(0, 0);
        EXPECT_EQ(gUiCenterOnClick, 0) << zoom;
        Select(column, 70);
        ClampMapView(0, 0);
        EXPECT_EQ(gUiCenterOnClick, 1) << zoom;
    }
}

TEST_F(MapViewTest, HexToScreenAddsTheZoomCorrectionAndTheAnchors) {
    Origin(1000, 600);
    int x = 0, y = 0;
    // With unit 0 the hex comes from the last two arguments. Column 60 is world 1200; less the
    // origin 1000 and the correction of 20 at this zoom that makes 180. Rows have no correction.
    ASSERT_TRUE(UnitHexToScreen(0, &x, &y, 60, 40));
    EXPECT_EQ(x, 1200 - 1000 - 20);
    EXPECT_EQ(y, 800 - 600);
    ASSERT_TRUE(UnitHexToScreen(0, &x, &y, 60, 41));
    EXPECT_EQ(x, 1200 + 10 - 1000 - 20) << "odd rows stand half a hex right";
    // -1 takes the given hex as well but adds the overlay anchor, which is (3, 2) at zoom index 2.
    ASSERT_TRUE(UnitHexToScreen(-1, &x, &y, 60, 40));
    EXPECT_EQ(x, 180 + 3);
    EXPECT_EQ(y, 200 + 2) << "the overlay anchor (2 zi - 1, zi)";

    const int onMap = w.AddUnit({.name = "a", .nat = 1, .x = 60, .y = 40, .obType = infantry});
    // For a real unit the hex comes from its record, and the 0, 0 passed here has no effect. At
    // zoom index 2 the anchor is (4, 3).
    ASSERT_TRUE(UnitHexToScreen(onMap, &x, &y, 0, 0));
    EXPECT_EQ(x, 180 + 4);
    EXPECT_EQ(y, 200 + 3) << "the counter anchor (3 zi - 2, 3 zi - 3)";
    const int late = w.AddUnit({.name = "b", .nat = 1, .x = 60, .y = 40, .obType = infantry, .delay = 3});
    // The record is moved by hand to column 61, so its result of 204 cannot be confused with the
    // 184 of unit a.
    gUnits[late].x = 61;
    gUnits[late].y = 40;
    // -7 is none of the expected results, so it tells a written value from an untouched one.
    x = y = -7;
    EXPECT_FALSE(UnitHexToScreen(late, &x, &y, 0, 0)) << "not on the map";
    EXPECT_EQ(x, 200 + 4) << "but its stored hex is still written";
    EXPECT_EQ(y, 203);

    // At 12000 world units grow by 1.2 on the screen.
    Zoom(12000);
    // World 20 * 50 = 1000 less 500 is 500, times 60 over 50 is 600; the correction of 72 at this
    // zoom leaves 528 across.
    Origin(500, 500);
    ASSERT_TRUE(UnitHexToScreen(0, &x, &y, 20, 20));
    EXPECT_EQ(x, (1000 - 500) * 60 / 50 - 72);
    EXPECT_EQ(y, (1000 - 500) * 60 / 50);

    // Without a cell size nothing is written.
    gMapGeometry.cellWidth = 0;
    x = y = -7;
    EXPECT_FALSE(UnitHexToScreen(0, &x, &y, 5, 5));
    EXPECT_EQ(x, -7);
    EXPECT_EQ(y, -7);
}

// The points of a hex as the terrain art draws it, and the middle of the
// overlays placed on it, map back to that hex, at every zoom and on odd and
// even rows.
TEST_F(MapViewTest, ScreenToHexAnswersTheHexDrawnThereAtEveryZoom) {
    for (int zoom : kZoomSteps) {
        SCOPED_TRACE(zoom);
        Zoom(zoom);
        // The 3 and 7 keep the origin off the cell borders: at 4000 it is (743, 427). An origin on
        // whole cells would hide errors in the remainder.
        Origin(MapCellForZoom(zoom) * 37 + 3, MapCellForZoom(zoom) * 21 + 7);
        const MapGeometry_s& g = gMapGeometry;
        // e ends 2 pixels short of half a pitch, 3 at pitch 10 and 28 at pitch 60, so the outer
        // points stay inside the hex despite rounding.
        const int pitch = g.zoomedCellWidth, e = pitch / 2 - 2;
        for (int hy = 22; hy < 30; ++hy)
            for (int hx = 38; hx < 46; ++hx) {
                float wx = 0, wy = 0;
                TerrainHexCentre(hx, hy, g.cellWidth, &wx, &wy);
                // World to screen: less the origin, then times pitch over cell. The fraction is
                // kept up to the final cast.
                const int cx = int((wx - float(g.viewX)) * float(pitch) / float(g.cellWidth));
                const int cy = int((wy - float(g.viewY)) * float(pitch) / float(g.cellHeight));
                // The middle and points just inside the sides (which run
                // upright) and above and below the middle.
                for (auto [ox, oy] : {std::pair{0, 0}, {e, 0}, {-e, 0}, {0, e}, {0, -e}}) {
                    int x = 0, y = 0;
                    ScreenToHex(cx + ox, cy + oy, &x, &y);
                    ASSERT_EQ(x, hx) << hx << "," << hy << " +" << ox << "," << oy;
                    ASSERT_EQ(y, hy) << hx << "," << hy << " +" << ox << "," << oy;
                }
                int sx = 0, sy = 0;
                // The overlay's position is its top left, so half a pitch is added on both axes to
                // reach its middle before mapping back.
                ASSERT_TRUE(UnitHexToScreen(-1, &sx, &sy, hx, hy));
                int x = 0, y = 0;
                ScreenToHex(sx + pitch / 2, sy + pitch / 2, &x, &y);
                EXPECT_EQ(x, hx) << "the overlays of " << hx << "," << hy;
                EXPECT_EQ(y, hy);
            }
    }
    // A pitch of 0 leaves nothing to divide by; the answer is then hex (1, 1), which must replace
    // the zeros put in first.
    gMapGeometry.zoomedCellWidth = 0;
    int cx = 0, cy = 0;
    ScreenToHex(100, 100, &cx, &cy);
    EXPECT_EQ(cx, 1);
    EXPECT_EQ(cy, 1);
}

TEST_F(MapViewTest, TheVisibleRectangleStaysOnTheMapAndHoldsEveryHexShown) {
    for (int zoom : kZoomSteps)
        for (auto [sw, sh] : {std::pair{1024, 768}, {1600, 1200}, {2560, 1440}}) {
            SCOPED_TRACE(testing::Message() << zoom << " " << sw << "x" << sh);
            Screen(sw, sh);
            Zoom(zoom);
            // The two far corners of the map and a view in between. The clamp brings each origin
            // into the range of the current zoom and screen, so the same three pairs serve every
            // pass.
            for (auto [ox, oy] : {std::pair{0, 0}, {1 << 20, 1 << 20}, {1200, 900}}) {
                Origin(ox, oy);
                ClampMapView(0, 0);
                const HexRect_s r = GetVisibleHexRect(nullptr);
                EXPECT_LE(r.x1, 183);
                EXPECT_LE(r.y1, 139);
                EXPECT_LE(r.x0, r.x1);
                EXPECT_LE(r.y0, r.y1);
                // Brute force: every hex whose middle is on the map window.
                const int half = gMapGeometry.zoomedCellWidth / 2;
                for (int y = 0; y < kMapViewRows; ++y)
                    for (int x = 0; x < kMapViewColumns; ++x) {
                        int sx = 0, sy = 0;
                        // Unit 0 gives the hex's corner without an anchor; half a pitch then leads
                        // to its middle.
                        UnitHexToScreen(0, &sx, &sy, x, y);
                        sx += half;
                        sy += half;
                        // Middles on the outermost pixel are skipped, so a hex that rounding puts
                        // just on or off the edge is not demanded.
                        if (sx < 1 || sy < 1 || sx >= sw - 1 || sy >= sh - kMapBandHeight - 1) continue;
                        // Checked one way only: the rectangle must hold every visible hex but may
                        // be larger than needed.
                        ASSERT_TRUE(x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1) << x << "," << y;
                    }
            }
        }
}

TEST_F(MapViewTest, TheClipTestLeavesOutTheSidePanelWhileAStackIsSelected) {
    Origin(1000, 600);
    gClipRect = {0, kMapBandHeight, 1024, 768};
    // This is 2020 / 20 = 101, which lies at 101 * 20 - 1000 - 20 = 1000 on the screen. Two
    // columns further is 1040, past the clip's right side at 1024.
    const int column = (1000 + 1000 + 20) / 20; // the hex under x 1000
    EXPECT_TRUE(IsHexInMapClip(column, 40));
    EXPECT_FALSE(IsHexInMapClip(column + 2, 40)) << "right of the clip";
    // Row 62 lies 62 * 20 - 600 = 640 below the top of the map window, while the clip is 768 -
    // kMapBandHeight high.
    EXPECT_FALSE(IsHexInMapClip(60, 30 + 32)) << "below the clip";
    Select(60, 40);
    EXPECT_FALSE(IsHexInMapClip(column, 40)) << "under the side panel";
    // Eleven columns are 220 pixels, the room of the panel: column 90 lies at 780 and stays clear
    // of it.
    EXPECT_TRUE(IsHexInMapClip(column - 11, 40));
}

TEST_F(MapViewTest, ZoomingStepsCentresOnTheSelectedHexAndKeepsTheZoom) {
    gUiTipText1 = u"tip";
    gUiTipText2 = u"tip";
    // SetUp left no hex selected, so this is the centre the first zoom step has to keep.
    gUiViewCentreX = 40;
    gUiViewCentreY = 50;
    ZoomIn();
    EXPECT_EQ(gMapGeometry.zoom, 8000);
    EXPECT_EQ(gGameState.savedZoom, 8000);
    EXPECT_EQ(gMapGeometry.zoomedCellWidth, 40);
    EXPECT_EQ(gMapGeometry.cellWidth, 50);
    EXPECT_TRUE(gUiTipText1.empty());
    EXPECT_TRUE(gUiTipText2.empty());
    EXPECT_EQ(gUiViewCentreX, 40) << "without a selected hex: the last centre";
    gUiSelHexX = 100;
    gUiSelHexY = 90;
    ZoomIn();
    EXPECT_EQ(gMapGeometry.zoom, 10000);
    EXPECT_EQ(gUiViewCentreX, 100);
    EXPECT_EQ(gUiViewCentreY, 90);
    // The first of these two steps reaches 12000; the second finds no further step and must stay
    // there.
    ZoomIn();
    ZoomIn();
    EXPECT_EQ(gMapGeometry.zoom, 12000);
    // Four steps lead through 10000, 8000 and 4000 to 2000; the last two must hold at the end.
    for (int i = 0; i < 6; ++i)
        ZoomOut();
    EXPECT_EQ(gMapGeometry.zoom, 2000);
    EXPECT_EQ(gGameState.savedZoom, 2000);
    EXPECT_EQ(gMapGeometry.zoomedCellWidth, 10);
}

TEST_F(MapViewTest, TheJumpMapBoxesAndItsHexes) {
    // View box: one pixel per hex from (10, H - 150).
    Origin(1328, 1151);
    const EngRect_s view = JumpMapViewBox();
    EXPECT_EQ(view.left, 10 + 1328 / 20 - 1);
    EXPECT_EQ(view.top, 768 - 150 + 1151 / 20 - 1);
    EXPECT_EQ(view.right, view.left + 1024 / 20 + 3);
    EXPECT_EQ(view.bottom, view.top + (768 - 150) / 20 + 3);

    // The box stands 1 pixel outside the first hex and 2 beyond the last: 10 + 20 - 1 = 29 on the
    // left, 10 + 120 + 2 = 132 on the right.
    gGameState.playMinX = 20;
    gGameState.playMinY = 30;
    gGameState.playMaxX = 120;
    gGameState.playMaxY = 100;
    const EngRect_s area = JumpMapPlayAreaBox();
    EXPECT_EQ(area.left, 29);
    EXPECT_EQ(area.top, 768 - 151 + 30);
    EXPECT_EQ(area.right, 132);
    EXPECT_EQ(area.bottom, 768 - 148 + 100);
    // A maximum of 0 means that no limit is set; the right side then comes from all 184 columns,
    // 10 + 184 + 2 = 196.
    gGameState.playMaxX = 0;
    gGameState.playMaxY = 0;
    EXPECT_EQ(JumpMapPlayAreaBox().right, 184 + 12) << "0: the whole map";

    int hx = -1, hy = -1;
    ASSERT_TRUE(JumpMapHexAt(10 + 92, 768 - 150 + 70, &hx, &hy));
    EXPECT_EQ(hx, 92) << "measured from where the jump map is drawn";
    EXPECT_EQ(hy, 70);
    // One pixel outside on three sides: 9 is left of the start at 10, 194 is the first pixel past
    // 184 columns, and 617 is just above the top at 618.
    EXPECT_FALSE(JumpMapHexAt(9, 700, &hx, &hy));
    EXPECT_FALSE(JumpMapHexAt(10 + 184, 700, &hx, &hy));
    EXPECT_FALSE(JumpMapHexAt(50, 768 - 151, &hx, &hy));
}

TEST_F(MapViewTest, AScrollStepMovesTheCentreHexAndSaysWhetherTheViewMoved) {
    Origin(1000, 1000);
    gUiViewCentreX = 50;
    gUiViewCentreY = 50;
    EXPECT_FALSE(ScrollMapBy(0, 0));
    EXPECT_EQ(gUiViewCentreX, 50);
    EXPECT_EQ(gMapGeometry.viewX, 1000);

    // The centre moves by 2 hexes on each axis by the sign of the step, not its size: -30 gives 48
    // and 40 gives 52. The origin takes the full step.
    EXPECT_TRUE(ScrollMapBy(-30, 40));
    EXPECT_EQ(gUiViewCentreX, 48) << "a diagonal step moves the centre both ways";
    EXPECT_EQ(gUiViewCentreY, 52);
    EXPECT_EQ(gMapGeometry.viewX, 970);
    EXPECT_EQ(gMapGeometry.viewY, 1040);

    Origin(0, 500);
    // The answer tells only whether the origin moved. -30 from 0 is clamped back to 0, so it is
    // false even though the centre went from 48 to 46; a caller must not read it as no change at
    // all.
    EXPECT_FALSE(ScrollMapBy(-30, 0)) << "against the edge the view stays";
    EXPECT_EQ(gMapGeometry.viewX, 0);
    EXPECT_EQ(gUiViewCentreX, 46) << "though the centre hex has moved";
}

TEST_F(MapViewTest, BothSidesComputerOnlyWhenBothAreSet) {
    GameOptions_s& o = gGameState.options;
    for (auto [a, b, want] : {std::tuple{0, 0, false}, {1, 0, false}, {0, 1, false}, {1, 1, true}}) {
        // The option words are indexed by side, 1 and 2, and one side alone must not be enough.
        o.words[1][kOptComputerControlled] = a;
        o.words[2][kOptComputerControlled] = b;
        EXPECT_EQ(AreBothSidesComputer(), want) << a << b;
    }
}

} // namespace
