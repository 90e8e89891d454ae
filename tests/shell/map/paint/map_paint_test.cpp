// The map paint's choices that need no pixels: which terrain tiles meet a
// view, the tints the shading gives a hex under each mode on a small world,
// the trace toward the selected stack, the hexside textures' lines, the
// panel and icon box frames and the weather art of a hex.
#include <gtest/gtest.h>

#include "air/missions/air_mission_map.h"
#include "shell/map/map_click.h"

#include <algorithm>
#include <cstring>
#include <tuple>
#include <vector>

#include "ai/values/work_grids.h"
#include "air/missions/air_mission_map.h"
#include "engine/media/draw.h"
#include "engine/core/hex_grid.h"
#include "engine/core/heap.h"
#include "engine/media/window_device.h"
#include "ground/path_grid.h"
#include "shell/art/art_loading.h"
#include "shell/map/map_click.h"
#include "shell/map/paint/map_paint_frames.h"
#include "shell/map/paint/map_paint_hexsides.h"
#include "shell/map/paint/map_paint_shading.h"
#include "shell/map/paint/map_paint_state.h"
#include "shell/map/paint/map_paint_terrain.h"
#include "shell/map/paint/map_paint_weather.h"
#include "shell/map/map_view.h"
#include "shell/map/panel_flags.h"
#include "shell/menus/main_menu_screen.h"
#include "state/hooks/start_hooks.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/shared_grids.h"
#include "state/queries/weather_zone.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/settings/game_options.h"
#include "state/settings/preferences.h"
#include "tests/support/fake_device.h"
#include "tools/fixture_builder.h"

namespace {

// ---- terrain tiles ----

struct TilesCase {
    // The origin counts pixels of the unscaled tile art, while the view size counts screen pixels,
    // so only the origin is multiplied by the scale below.
    int zoom, originX, originY, viewW, viewH;
};

// Each tile of the zoom's set by how much of it the view shows, by brute
// force over the whole set: 1 a pixel or more, 0 nothing, -1 a sliver under
// a pixel (rounding decides).
std::vector<std::pair<int, int>> TilesByOverlap(const TilesCase& c) {
    TerrainTileSet_s set{};
    std::vector<std::pair<int, int>> tiles;
    // A zoom without a set gives an empty list, which leaves a caller's loop over the tiles with
    // nothing to check. The count at the end of the test below guards against that.
    if (!GetTerrainTileSet(c.zoom, &set)) return tiles;
    const double k = double(c.zoom) / set.unitZoom;
    for (int row = 0; row < set.rows; ++row)
        for (int column = 0; column < set.columns; ++column) {
            // Screen place of the tile's corner, relative to the view's own corner. At zoom 4000,
            // where the scale is 1, an origin x of 700 puts column 0 at -700 and column 1 at 324.
            const double left = (1024.0 * column - c.originX) * k, top = (1024.0 * row - c.originY) * k;
            // Width of the overlap, zero or less when the tile misses the view. With the corner at
            // -700 and a view 1024 wide it is 324 - 0 = 324; at origin 1024 column 0 ends at 0 and
            // the width is 0.
            const double w = std::min(left + 1024.0 * k, double(c.viewW)) - std::max(left, 0.0);
            const double h = std::min(top + 1024.0 * k, double(c.viewH)) - std::max(top, 0.0);
            const int seen = w >= 1 && h >= 1 ? 1 : (w <= 0 || h <= 0) ? 0 : -1;
            // Ids run row by row from idBase + 1. The zoom-4000 set has four columns from 1401 on,
            // so row 2, column 3 is 1400 + 1 + 4 * 2 + 3 = 1412.
            tiles.push_back({set.idBase + 1 + set.columns * row + column, seen});
        }
    return tiles;
}

TEST(MapPaintTerrain, TheTilesDrawnAreThoseThatMeetTheViewAtEveryZoomAndOrigin) {
    // Five zooms by eight by five origins make 200 views. The origins 1023 and 1024 stand on
    // either side of a tile seam: the first leaves one art column of tile column 0, the second
    // none.
    std::vector<TilesCase> cases;
    for (int zoom : {2000, 4000, 8000, 10000, 12000})
        for (int ox : {0, 3, 700, 1023, 1024, 2500, 4000, 7900})
            for (int oy : {0, 512, 1100, 2047, 5000})
                cases.push_back({zoom, ox, oy, 1024, 633});
    // A larger window: the map view is the screen height less the 135 pixels above it, the same
    // 135 that is passed as the window's top when planning.
    cases.push_back({10000, 0, 0, 1920, 1200 - 135});
    int shown = 0;
    for (const TilesCase& c : cases) {
        TerrainTileDraw_s tiles[63];
        const int n = PlanTerrainTiles(c.zoom, c.originX, c.originY, 0, 135, c.viewW, c.viewH, tiles, 63);
        std::vector<int> planned;
        for (int i = 0; i < n; ++i)
            planned.push_back(tiles[i].id);
        // Checked in both directions: a tile that meets the view must be planned, and one that
        // misses it must not be.
        for (const auto& [id, seen] : TilesByOverlap(c)) {
            const bool drawn = std::find(planned.begin(), planned.end(), id) != planned.end();
            // Slivers are left open, since this check works in doubles and cannot tell how the
            // planner rounds a part of a pixel.
            if (seen >= 0) {
                EXPECT_EQ(drawn, seen == 1)
                    << "tile " << id << " zoom " << c.zoom << " at " << c.originX << "," << c.originY;
            }
            shown += seen == 1;
        }
        // Drawn from the last row and column back: the ids only go down.
        EXPECT_TRUE(std::is_sorted(planned.rbegin(), planned.rend()));
    }
    // Without this the test would pass with no tile compared, for instance if no zoom had a tile
    // set.
    EXPECT_GT(shown, 200);
}

TEST(MapPaintTerrain, AtOriginZeroTheFirstTileSitsAtTheWindowCornerAndALargeViewTakesAllTwelveDownward) {
    TerrainTileDraw_s tiles[63];
    // At scale 1 a 1024 x 633 view fits inside the first 1024 x 1024 tile, and the next column
    // starts exactly at the right edge, so one tile is enough.
    ASSERT_EQ(PlanTerrainTiles(4000, 0, 0, 0, 135, 1024, 633, tiles, 63), 1);
    EXPECT_EQ(tiles[0].id, 1401);
    EXPECT_EQ(tiles[0].x, 0);
    EXPECT_EQ(tiles[0].y, 135);
    EXPECT_FLOAT_EQ(tiles[0].scale, 1.0f);

    // 4096 x 3072 is exactly four columns by three rows of unscaled tiles.
    const int n = PlanTerrainTiles(4000, 0, 0, 0, 135, 4096, 3072, tiles, 63);
    ASSERT_EQ(n, 12);
    EXPECT_EQ(tiles[0].id, 1412);
    EXPECT_EQ(tiles[11].id, 1401);
    // The list starts with the bottom right tile: three tiles across, two down, with the window's
    // top of 135 added to y only.
    EXPECT_EQ(tiles[0].x, 3 * 1024);
    EXPECT_EQ(tiles[0].y, 135 + 2 * 1024);
}

TEST(MapPaintTerrain, ZoomsWithoutATileSetAndOriginsPastTheLastRowDrawNothing) {
    TerrainTileDraw_s tiles[63];
    // 7168 is 7 * 1024, the foot of the last row at this zoom. One art pixel less, in the next
    // check, still leaves a strip to draw.
    EXPECT_EQ(PlanTerrainTiles(10000, 0, 7168, 0, 135, 1024, 633, tiles, 63), 0);
    EXPECT_GT(PlanTerrainTiles(10000, 0, 7167, 0, 135, 1024, 633, tiles, 63), 0);
    EXPECT_EQ(PlanTerrainTiles(5000, 0, 0, 0, 135, 1024, 633, tiles, 63), 0);
    EXPECT_EQ(PlanTerrainTiles(3000, 0, 0, 0, 135, 1024, 633, tiles, 63), 0);
    EXPECT_EQ(PlanTerrainTiles(3500, 0, 0, 0, 135, 1024, 633, tiles, 63), 0);
    // A negative origin plans nothing either, although tile 1401 would lie only 5 pixels inside
    // the view.
    EXPECT_EQ(PlanTerrainTiles(4000, -5, 0, 0, 135, 1024, 633, tiles, 63), 0);
}

TEST(MapPaintTerrain, NeighbouringTilesOfARowLeaveNoGapAtTheScaledZooms) {
    for (int zoom : {8000, 12000})
        for (int ox = 0; ox < 3000; ox += 37) {
            TerrainTileDraw_s tiles[63];
            // The view is 4000 pixels wide so that a row holds several tiles, and the origin moves
            // in steps of 37 to meet many different roundings of the tile places.
            const int n = PlanTerrainTiles(zoom, ox, 300, 0, 135, 4000, 633, tiles, 63);
            for (int i = 1; i < n; ++i) {
                // The list runs from right to left within a row, so a change of y means that the
                // two tiles belong to different rows and share no seam. Within a row the left tile
                // may overlap its neighbour but must not end short of it.
                if (tiles[i].y != tiles[i - 1].y) continue;
                // tiles[i - 1] is the right neighbour of tiles[i].
                EXPECT_GE(tiles[i].x + int(1024.0f * tiles[i].scale), tiles[i - 1].x)
                    << "zoom " << zoom << " origin " << ox << " tile " << tiles[i].id;
            }
        }
}

// ---- hex shading on a small world ----

struct ShadeWorld : ::testing::Test {
    FixtureWorld_c w;
    // Ids handed out by the fixture in SetUp. The tests use them to build units and factories.
    int infantry = 0, squad = 0, industry = 0, manpower = 0;

    // The shading reads global grids, toggles and preferences, so they are put back here before
    // the test sets its own. What remains is a square play area, columns and rows 45 to 70, held
    // by side 1.
    void SetUp() override {
        EngInitHeap(25000000);
        gGameServices = GameServices_s{};
        gStartScreenHooks = StartScreenHooks_s{};
        w.Clear();
        w.PlayArea(45, 45, 70, 70);
        w.ControlRect(45, 45, 70, 70, 1);
        squad = w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = 1, .men = 10});
        industry = w.AddElemType({.name = "Heavy Industry", .type = kElemCodeHeavyIndustry, .nat = 12});
        manpower = w.AddElemType({.name = "Manpower", .type = kElemCodeManpower, .nat = 12});
        // The squad type must exist first, because the table of equipment refers to it by its id:
        // ten squads of ten men.
        infantry =
            w.AddObType({.suffix = "Infantry Division", .type = 4, .obClass = 1, .toe = {{squad, 10}}});
        gEditorMode = 0;
        gMapGeometry.zoom = 4000;
        std::memset(gSupplyGrid, 0, sizeof gSupplyGrid);
        std::memset(gRailGrid, 0, sizeof gRailGrid);
        std::memset(gAiHexMarks, 0, sizeof gAiHexMarks);
        std::memset(gFrontLineIndex, 0, sizeof gFrontLineIndex);
        std::memset(gStrengthMap, 0, sizeof gStrengthMap);
        // With zero movement points everywhere no hex counts as reachable until a test writes a
        // value into the path grid.
        FillPathGridZero();
        ClearToggles();
        // Without this preference the allowed-move view gives no tints. One test turns it off and
        // relies on this line to have it on again for the next.
        gPrefs.words[kPrefShowAllowedMove] = 1;
    }
    void TearDown() override { ClearToggles(); }
    static void FillPathGridZero() {
        for (PathCell_s& c : gPathGrid)
            c = PathCell_s{};
    }
    static void ClearToggles() {
        gUiMoverCode = 0;
        gUiHideUnits = gUiShowEnemyHexes = gUiShowRailInfo = gUiShowFactories = gUiShowWeatherZones = 0;
        gUiShowUnitModes = gUiShowSupplyStates = gUiShowGarrison = 0;
    }
    // Runs the chooser at a fixed screen place inside the window, away from its edges, and keeps
    // only the entries counted. Comparing the whole vector therefore checks the number and order
    // of the tints as well as their colours.
    static std::vector<uint32_t> Shades(int x, int y, int mode) {
        const HexShades_s s = ChooseHexShades(x, y, mode, 500, 400, 0, 135);
        return std::vector<uint32_t>(s.colour, s.colour + s.count);
    }
    // Makes the given units the selected stack, each flagged 1. The stack's hex is taken from the
    // first unit, so the units must already be in gUnits; an empty list leaves an empty selection.
    void Select(std::vector<int> ids) {
        UnitList_s& s = gGameState.selection;
        s = UnitList_s{};
        for (int id : ids) {
            s.ids[s.count] = id;
            s.flags[s.count] = 1;
            ++s.count;
        }
        if (!ids.empty()) {
            s.x = gUnits[ids[0]].x;
            s.y = gUnits[ids[0]].y;
        }
    }
};

using V = std::vector<uint32_t>;

TEST_F(ShadeWorld, OwnHexesInThePlayAreaAreLeftAloneAndTheOutsideIsDarkestButTheNorthWestCorner) {
    EXPECT_TRUE(Shades(50, 50, 0).empty());
    EXPECT_FALSE(IsHexShaded(50, 50, 0));
    // Column 80 lies past the play area's last column, 70, and the next check does the same for
    // the rows.
    EXPECT_EQ(Shades(80, 50, 0), V{kShadeGreyDarkest});
    EXPECT_EQ(Shades(50, 80, 0), V{kShadeGreyDarkest});
    // Outside the play area too, but x and y both below 41: never shaded.
    EXPECT_TRUE(IsHexShaded(30, 30, 0));
    // IsHexShaded only says that a hex is to be considered; ChooseHexShades may still find no tint
    // for it. Tests below rely on the same difference.
    EXPECT_TRUE(Shades(30, 30, 0).empty());
    // Row 41 is no longer below 41, so the corner's exception ends here even though column 30 is
    // still small.
    EXPECT_EQ(Shades(30, 41, 0), V{kShadeGreyDarkest});
}

TEST_F(ShadeWorld, TheEnemyHexViewTellsHeldEnemyHexesFromCapturedOnes) {
    w.Control(60, 60, 2); // the enemy's since the turn began
    w.Control(61, 60, 2);
    // Only the present owner changes. The owner at the start of the turn stays 2, and that
    // difference is what marks the hex as captured.
    HexControlAt(61, 60).owner = 1; // taken from the enemy this turn
    w.Control(62, 60, 3);           // neutral
    struct Case {
        int mode;
        bool toggle;
    };
    // The view can be reached by its toggle or by the mover code, and both must pick the same
    // hexes. The second case has the toggle off, so the code alone has to do it.
    for (const Case c : {Case{0, true}, Case{kMoverEnemyHexes, false}}) {
        gUiShowEnemyHexes = c.toggle;
        const int mode = c.mode;
        EXPECT_TRUE(IsHexShaded(60, 60, mode));
        EXPECT_TRUE(IsHexShaded(61, 60, mode));
        EXPECT_TRUE(IsHexShaded(62, 60, mode));
        EXPECT_FALSE(IsHexShaded(55, 55, mode));
    }
    gUiShowEnemyHexes = 1;
    EXPECT_EQ(Shades(60, 60, 0), V{kShadeRedLight});
    EXPECT_EQ(Shades(61, 60, 0), V{kShadeGreyLight});
    EXPECT_EQ(Shades(62, 60, 0), V{kShadeRedLight});
    EXPECT_TRUE(Shades(55, 55, 0).empty());
}

TEST_F(ShadeWorld, TheZoneOfControlViewShadesOwnHexesTheEnemyExertsControlOver) {
    // The control zone is a bit mask with one bit for each side, indexed by the side's number: 1
    // << 2 is side 2, the enemy here, and 1 << 1 our own.
    HexControlAt(52, 52).zoc = uint8_t(1 << 2);
    HexControlAt(53, 52).zoc = uint8_t(1 << 1); // only our own units next to it
    EXPECT_EQ(Shades(52, 52, kMoverZoc), V{kShadeRedLight});
    EXPECT_TRUE(Shades(53, 52, kMoverZoc).empty());
    EXPECT_TRUE(Shades(52, 52, 0).empty());
    // An enemy hex under our control zone is no own hex.
    w.Control(54, 52, 2);
    HexControlAt(54, 52).zoc = uint8_t(1 << 2);
    EXPECT_TRUE(Shades(54, 52, kMoverZoc).empty());
}

TEST_F(ShadeWorld, TheAirViewsReadTheReachOfEachRoleFromTheAirMissionMap) {
    w.Control(60, 60, 2);
    gGameState.playerSide = 1;
    // An air selection left over would hide the view, as the last check of this test shows, and
    // every row with a tint would fail.
    gGameState.airSelection = UnitList_s{};
    gUiAirTransportUnit = 0;
    struct Row {
        int mapMode;
        bool own;
        int16_t fighters, bombers, recon, transports, targets;
        V shades;
    };
    // In these rows an enemy hex without reach is light red, one reached by the mode's own role is
    // light grey, and one reached by fighters as well is clear. A target adds strong red as a
    // second tint. Transport differs: own hexes are graded by reach, and the enemy hex keeps its
    // tint despite a reach of 8.
    const Row rows[] = {
        {kMapModeReconnaissance, false, 0, 0, 0, 0, 0, V{kShadeRedLight}},
        {kMapModeReconnaissance, false, 0, 0, 4, 0, 0, V{kShadeGreyLight}},
        {kMapModeReconnaissance, false, 3, 0, 4, 0, 0, V{}},
        {kMapModeReconnaissance, true, 3, 0, 4, 0, 0, V{kShadeRedLight}},
        {kMapModeGroundAttack, false, 0, 0, 0, 0, 0, V{kShadeRedLight}},
        {kMapModeGroundAttack, false, 0, 6, 0, 0, 0, V{kShadeGreyLight}},
        {kMapModeGroundAttack, false, 0, 6, 0, 0, 2, V{kShadeGreyLight, kShadeRedStrong}},
        {kMapModeAirfieldAttack, false, 5, 6, 0, 0, 0, V{}},
        {kMapModeAirfieldAttack, true, 5, 6, 0, 0, 0, V{kShadeRedLight}},
        {kMapModeBombCity, false, 0, 0, 0, 0, 1, V{kShadeRedLight, kShadeRedStrong}},
        {kMapModeAirTransport, true, 0, 0, 0, 8, 0, V{0x22000044}},
        {kMapModeAirTransport, true, 2, 0, 0, 8, 0, V{}},
        {kMapModeAirTransport, true, 0, 0, 0, 0, 0, V{0x22330000}},
        {kMapModeAirTransport, false, 0, 3, 0, 8, 0, V{0x44660000}},
    };
    for (const Row& r : rows) {
        gGameState.mapMode = int16_t(r.mapMode);
        const int x = r.own ? 55 : 60, y = r.own ? 55 : 60;
        // The map is a flat array with 140 rows to a column, so hex (60, 60) is entry 60 * 140 +
        // 60 = 8460 and (55, 55) is entry 7755.
        gAirMissionMap[x * 140 + y] = {r.fighters, r.bombers, r.recon, r.transports, r.targets, 0};
        EXPECT_TRUE(IsHexShaded(x, y, 0));
        EXPECT_EQ(Shades(x, y, 0), r.shades)
            << "mode " << r.mapMode << " own " << r.own << " A " << r.fighters << " B " << r.bombers << " C "
            << r.recon << " D " << r.transports;
        // Cleared so that the next row, which may use the other hex, starts from a map without
        // reach.
        gAirMissionMap[x * 140 + y] = {};
    }
    gGameState.airSelection.count = 1;
    gGameState.mapMode = kMapModeGroundAttack;
    EXPECT_TRUE(Shades(60, 60, 0).empty()) << "a mission being set up hides the view";
    gGameState.airSelection = UnitList_s{};
    gGameState.mapMode = 0;
}

TEST_F(ShadeWorld, TheRailAndSupplyViewGradesOwnHexesByTheirDistances) {
    gUiShowRailInfo = 1;
    w.Control(66, 66, 2);
    gSupplyGrid[WorkGridIndex(50, 50)] = 200;    // near
    gSupplyGrid[WorkGridIndex(51, 50)] = 30000;  // far from supply
    gSupplyGrid[WorkGridIndex(52, 50)] = 150000; // beyond
    // The supply grid is still zero at this hex, so the grey tint can come only from the rail
    // distance.
    gRailGrid[WorkGridIndex(53, 50)] = 12000;    // far from rail
    gRailGrid[WorkGridIndex(54, 50)] = 1;        // a rail source hex
    EXPECT_TRUE(Shades(50, 50, 0).empty());
    EXPECT_EQ(Shades(51, 50, 0), V{kShadeGreyLight});
    EXPECT_EQ(Shades(52, 50, 0), V{kShadeGreyDark});
    EXPECT_EQ(Shades(53, 50, 0), V{kShadeGreyLight});
    EXPECT_EQ(Shades(54, 50, 0), V{0x99990000});
    EXPECT_EQ(Shades(66, 66, 0), V{kShadeRedLight});
    // Water takes no rail tint.
    w.Terrain(55, 50, kTerrainWater);
    // Held by the enemy on purpose: on land this would give light red, as at (66, 66), so an empty
    // list shows that the terrain decides first.
    HexControlAt(55, 50).owner = 2;
    EXPECT_TRUE(Shades(55, 50, 0).empty());
}

TEST_F(ShadeWorld, AllowedMovementTintsReachableHexesByOwnerAndTheUnreachableByWhyNot) {
    const int u = w.AddUnit({.name = "1st", .nat = 1, .x = 50, .y = 50, .obType = infantry, .move = 30});
    w.LinkUnitsIntoHexes();
    Select({u});
    // This repaints column 52 and beyond only. Columns 45 to 51 stay with side 1 from SetUp, which
    // is why (48, 48) below is an own hex.
    w.ControlRect(52, 45, 70, 70, 2); // the enemy from column 52
    HexControlAt(51, 50).owner = 1;
    HexControlAt(51, 50).startOwner = 2; // taken this turn
    // The cell holds the movement points left on arrival, so any value above zero means within
    // reach and zero means out of reach.
    PathCellAt(51, 50).mp = 10;          // reachable, captured
    PathCellAt(52, 50).mp = 5;           // reachable, enemy
    PathCellAt(50, 51).mp = 12;          // reachable, own since the start
    PathCellAt(50, 50).mp = 30;          // the stack's own hex
    EXPECT_EQ(Shades(51, 50, kMoverAllowedMove), V{kShadeGreyLight});
    EXPECT_EQ(Shades(52, 50, kMoverAllowedMove), V{kShadeOrangeRedLight});
    EXPECT_TRUE(Shades(50, 51, kMoverAllowedMove).empty());
    // Out of reach: own hexes strong grey, enemy hexes red.
    EXPECT_EQ(Shades(48, 48, kMoverAllowedMove), V{kShadeGreyStrong});
    EXPECT_EQ(Shades(60, 60, kMoverAllowedMove), V{kShadeRed});
    // Sea out of reach of a stack that touches no sea takes the tint of
    // whoever holds it: nobody, so red.
    w.Terrain(47, 53, kTerrainWater);
    HexControlAt(47, 53).owner = 0;
    HexControlAt(47, 53).startOwner = 0;
    EXPECT_EQ(Shades(47, 53, kMoverAllowedMove), V{kShadeRed});
    // The same with the preference off: only the toggled views remain.
    gPrefs.words[kPrefShowAllowedMove] = 0;
    EXPECT_TRUE(Shades(52, 50, kMoverAllowedMove).empty());
    EXPECT_TRUE(Shades(48, 48, kMoverAllowedMove).empty());
    // The darkening outside the play area does not depend on the preference.
    EXPECT_EQ(Shades(80, 50, kMoverAllowedMove), V{kShadeGreyDarkest});
}

TEST_F(ShadeWorld, AStackThatHasSpentItsMovementShadesNoReachableHex) {
    const int u = w.AddUnit({.name = "1st", .nat = 1, .x = 50, .y = 50, .obType = infantry, .move = 30});
    w.LinkUnitsIntoHexes();
    Select({u});
    w.Control(52, 50, 2);
    // The grid still says that the hex can be reached with 5 points left. Only the spent stack,
    // set below, may turn it into an unreachable one.
    PathCellAt(52, 50).mp = 5;
    gUnits[u].move = 0;
    gUnits[u].cur = 0;
    EXPECT_FALSE(SelectionCanStillMove());
    // Not reachable any more: the enemy hex shows as out of reach.
    EXPECT_EQ(Shades(52, 50, kMoverAllowedMove), V{kShadeRed});
}

TEST_F(ShadeWorld, TheTraceFollowsRisingMovementPointsBackToTheStack) {
    const int u = w.AddUnit({.name = "1st", .nat = 1, .x = 50, .y = 50, .obType = infantry});
    w.LinkUnitsIntoHexes();
    Select({u});
    w.ControlRect(54, 45, 70, 70, 2);
    // A corridor of rising values from (54, 50) back to the stack.
    PathCellAt(54, 50).mp = 2;
    PathCellAt(53, 50).mp = 4;
    PathCellAt(52, 50).mp = 6;
    PathCellAt(51, 50).mp = 8;
    PathCellAt(50, 50).mp = 30;
    // The trace steps to a neighbour with more points left: 2, 4, 6, 8 and then 30 on the stack's
    // own hex. It starts on an enemy hex, but the next one, (53, 50), is ours.
    EXPECT_TRUE(CanTraceToMoveTarget(54, 50));
    // An own hex with no rising neighbour stays put and runs out of steps.
    EXPECT_FALSE(CanTraceToMoveTarget(47, 60));
    // Deep in enemy land the trace stops at once: no hex of ours is near.
    PathCellAt(60, 60).mp = 1;
    EXPECT_FALSE(CanTraceToMoveTarget(60, 60));
    Select({});
    // The rising corridor is still in the grid, so it is the missing stack alone that makes the
    // trace fail.
    EXPECT_FALSE(CanTraceToMoveTarget(54, 50));
}

TEST_F(ShadeWorld, FactoriesAreMarkedUnlessTheyMakeOnlyManpower) {
    const int a = w.AddCity("Works", 56, 56, 1, 1);
    w.AddFactory(a, industry, 5);
    const int b = w.AddCity("Village", 57, 56, 1, 1);
    w.AddFactory(b, manpower, 5);
    // Must come after the cities are added: HexHasFactory is asked by hex and needs this index,
    // while HasProducingFactory is given the location itself.
    IndexLocationsInHexes();
    EXPECT_TRUE(HexHasFactory(56, 56));
    EXPECT_FALSE(HexHasFactory(57, 56));
    EXPECT_TRUE(HasProducingFactory(a));
    EXPECT_FALSE(HasProducingFactory(b));
    gUiShowFactories = 1;
    EXPECT_EQ(Shades(56, 56, 0), V{kShadeRedStrong});
    EXPECT_TRUE(Shades(57, 56, 0).empty());
}

TEST_F(ShadeWorld, TheComputerOpponentsStrengthViewGradesByTheStrengthOfTheSideToMove) {
    // 150 and 40 fall into different grades: the tints share the alpha 0x44 and the green 0x88,
    // and the stronger one adds red 0x88.
    gStrengthMap[WorkGridIndex(50, 50)].side[0] = 150;
    gStrengthMap[WorkGridIndex(51, 50)].side[0] = 40;
    gStrengthMap[WorkGridIndex(52, 50)].side[1] = 40; // the other side's only
    EXPECT_EQ(Shades(50, 50, kMoverAiStrength), V{0x44888800});
    EXPECT_EQ(Shades(51, 50, kMoverAiStrength), V{0x44008800});
    // Considered for the balance, but the side to move has nothing there.
    EXPECT_TRUE(IsHexShaded(52, 50, kMoverAiStrength));
    EXPECT_TRUE(Shades(52, 50, kMoverAiStrength).empty());
    EXPECT_FALSE(IsHexShaded(53, 50, kMoverAiStrength));
}

TEST_F(ShadeWorld, FrontLineViewsShowOnlyWhenTheComputerPlaysBothSides) {
    gFrontLineIndex[WorkGridIndex(50, 50)] = 3;
    EXPECT_TRUE(Shades(50, 50, 0).empty());
    // One side under the computer is not enough; the tint appears only once the second side's
    // option is set as well.
    gGameState.options.words[1][kOptComputerControlled] = 1;
    EXPECT_TRUE(Shades(50, 50, 0).empty());
    gGameState.options.words[2][kOptComputerControlled] = 1;
    EXPECT_EQ(Shades(50, 50, 0), V{0x44000088});
}

TEST_F(ShadeWorld, TheEditorMarksHexesWithoutAnOwnerAndStopsThere) {
    gEditorMode = 1;
    w.Control(50, 50, 0);
    w.Terrain(51, 50, kTerrainWater);
    w.Control(51, 50, 0);
    EXPECT_EQ(Shades(50, 50, 0), V{kShadeRedStrong});
    // Water without an owner gets no mark, unlike the land hex beside it.
    EXPECT_TRUE(Shades(51, 50, 0).empty());
    // Left of the window the mark is not drawn; the hex is still inside.
    const HexShades_s left = ChooseHexShades(50, 50, 0, -20, 400, 0, 135);
    EXPECT_EQ(left.count, 0);
    // ClearToggles does not touch the editor mode, so it is put back here for tests that do not go
    // through this fixture.
    gEditorMode = 0;
}

// ---- hexside textures ----

TEST(MapPaintHexsides, EveryLineLiesInsideItsTextureAndSpokesStartAtTheCentre) {
    for (int pitch : {10, 20, 30, 40, 50, 60})
        for (int colour = 0; colour < kHexsideColours; ++colour)
            for (int dir = 0; dir < 6; ++dir) {
                HexsideLines_s l{};
                ASSERT_TRUE(GetHexsideLines(pitch, colour, dir, &l));
                EXPECT_EQ(l.width, pitch);
                // The texture is taller than the hex's pitch by a tip above and below: a pitch of
                // 20 with tips of 3 gives 26 rows.
                EXPECT_EQ(l.height, pitch + 2 * EngScale0144(pitch));
                // A line is stored as x0, y0, x1, y1, so k = 0 and k = 2 pick its two ends.
                for (const auto& line : l.line)
                    for (int k = 0; k < 4; k += 2) {
                        EXPECT_GE(line[k], 0);
                        EXPECT_LT(line[k], l.width) << pitch << " " << colour << " " << dir;
                        EXPECT_GE(line[k + 1], 0);
                        EXPECT_LT(line[k + 1], l.height) << pitch << " " << colour << " " << dir;
                    }
                // Colours 0 and 1 are the spokes. Their first line starts on the middle row, (26 -
                // 1) / 2 = 12 for a pitch of 20.
                if (colour <= 1) {
                    EXPECT_EQ(l.line[0][1], (l.height - 1) / 2);
                }
            }
    HexsideLines_s l{};
    // Colour, direction and pitch are each put out of range in turn; the function must refuse them
    // rather than fill in lines.
    EXPECT_FALSE(GetHexsideLines(20, 5, 0, &l));
    EXPECT_FALSE(GetHexsideLines(20, 0, 6, &l));
    EXPECT_FALSE(GetHexsideLines(1, 0, 0, &l));
    // East edge of a 20-pixel hex: the last column from the tip's foot down.
    ASSERT_TRUE(GetHexsideLines(20, 2, 0, &l));
    // Rows 6 to 19 of 26 leave six rows free at the top and six at the bottom, so the edge stands
    // centred.
    EXPECT_EQ((std::vector<int>{l.line[0][0], l.line[0][1], l.line[0][2], l.line[0][3]}),
              (std::vector<int>{19, 6, 19, 19}));
}

// ---- frames ----

TEST(MapPaintFrames, TheIconBoxGrowsARowPerTwelveIcons) {
    // Left, top, right, bottom. Thirteen icons need a second row, so the box is 2 * 50 high; its
    // width of 420 is seven steps of 60. Five icons take one row and 5 * 60 = 300.
    EXPECT_EQ(IconBoxFrame(13, 768), (FrameRect_s{300, 768 - 120, 720, 768 - 20}));
    EXPECT_EQ(IconBoxFrame(5, 768), (FrameRect_s{300, 768 - 70, 600, 768 - 20}));
    // With no icons the width falls to zero, but the height of one row stays.
    EXPECT_EQ(IconBoxFrame(0, 768), (FrameRect_s{300, 768 - 70, 300, 768 - 20}));
}

struct FrameFlags : ::testing::Test {
    void SetUp() override {
        ClearMapPanelFlags();
        gGameState.selection = UnitList_s{};
        gGameState.airSelection = UnitList_s{};
        gGameState.mapMode = 0;
    }
    // The flags and selections are global, so the same clearing runs after the test to leave
    // nothing open for the next one.
    void TearDown() override { SetUp(); }
};

TEST_F(FrameFlags, NoStackAndNoPanelDrawNoFrameAndLeaveTheHoverAlone) {
    // 7 is neither of the values the function writes, so finding it afterwards proves that the
    // hover was not touched.
    uint8_t hover = 7;
    EXPECT_TRUE(ListSidePanelFrames(1024, 768, 0, &hover).empty());
    EXPECT_EQ(hover, 7);
}

TEST_F(FrameFlags, AUnitPanelFramesTheColumnAtTheScreenEdgeAndThePanelOnTheLayout) {
    gGameState.selection.count = 1;
    gGameState.selection.ids[0] = 5;
    gUiSelectedUnit = 5;
    uint8_t hover = 1;
    const std::vector<FrameRect_s> f = ListSidePanelFrames(1280, 768, 128, &hover);
    // The column hangs on the screen's right edge, 1280 - 220 to 1280 - 10, while the panel moves
    // with the layout offset: 90 + 128 = 218 and 710 + 128 = 838.
    const std::vector<FrameRect_s> expected = {
        {1280 - 220, 145, 1280 - 10, 758}, {218, 149, 838, 758}, {218, 149, 838, 182}, {618, 149, 838, 758}};
    EXPECT_EQ(f, expected);
    EXPECT_EQ(hover, 0);
    // A stack without any panel: the column only, and the hover may show.
    gUiSelectedUnit = 0;
    EXPECT_EQ(ListSidePanelFrames(1024, 768, 0, &hover), (std::vector<FrameRect_s>{{804, 145, 1014, 758}}));
    EXPECT_EQ(hover, 1);
}

TEST_F(FrameFlags, TheCityPanelWidensItsFramesOnlyWhileItShowsACity) {
    gGameState.selection.count = 1;
    gGameState.selection.ids[0] = 5;
    gUiCityOpen = 1;
    gUiSelectedCity = 3;
    uint8_t hover = 1;
    // Only the whole panel and its right part reach out to 740; the two strips across the top stay
    // at 710.
    const std::vector<FrameRect_s> shown = {{804, 145, 1014, 758},
                                            {90, 149, 740, 758},
                                            {90, 149, 710, 182},
                                            {90, 198, 710, 266},
                                            {490, 149, 740, 758}};
    EXPECT_EQ(ListSidePanelFrames(1024, 768, 0, &hover), shown);
    EXPECT_EQ(hover, 0);
    // Open without a city, no unit and no air unit panel: the column only,
    // and the hover may show again.
    gUiSelectedCity = 0;
    EXPECT_EQ(ListSidePanelFrames(1024, 768, 0, &hover), (std::vector<FrameRect_s>{{804, 145, 1014, 758}}));
    EXPECT_EQ(hover, 1);
    // With a unit shown the panel's frames stay at the plain width.
    gUiSelectedUnit = 5;
    // The city panel is still open, so its second strip, rows 198 to 266, remains even though the
    // unit is what is shown.
    const std::vector<FrameRect_s> plain = {{804, 145, 1014, 758},
                                            {90, 149, 710, 758},
                                            {90, 149, 710, 182},
                                            {90, 198, 710, 266},
                                            {490, 149, 710, 758}};
    EXPECT_EQ(ListSidePanelFrames(1024, 768, 0, &hover), plain);
    gUiSelectedCity = 0;
}

// The outline's right and bottom lines stand on the last pixel inside, so
// that the jump map's play-area box lies one pixel round the play area's
// dashes on every side.
TEST(MapPaintOutline, TheRightAndBottomLinesStandOnTheLastPixelInside) {
    FakeDevice_c fake;
    EngSetDevice(&fake);
    ASSERT_TRUE(gEngDx9.Create(1024, 768, false));
    // The clip rectangle is global, so it is kept and put back at the end. The test needs one that
    // covers the whole outline.
    const EngRect_s savedClip = gClipRect;
    gClipRect = {0, 0, 1024, 768};
    // Drops whatever creating the device recorded, so that only the outline's own lines are
    // compared.
    fake.ClearCalls();
    DrawRectOutline(10, 20, 30, 40, 0xFF0000FF);
    std::vector<std::tuple<float, float, float, float>> lines;
    for (const FakeCall_s& c : fake.calls)
        if (c.kind == FakeCall_s::Line) lines.emplace_back(c.x0, c.y0, c.x1, c.y1);
    using L = std::tuple<float, float, float, float>;
    // The right edge 30 and the bottom edge 40 lie just outside the box, so their lines stand at x
    // = 29 and y = 39; the left and top lines stand on 10 and 20 themselves.
    EXPECT_EQ(lines,
              (std::vector<L>{L{10, 20, 30, 20}, L{10, 39, 30, 39}, L{10, 20, 10, 40}, L{29, 20, 29, 40}}));
    gClipRect = savedClip;
    // Destroyed while the fake device is still set. The fake is local to this test, so the global
    // pointer to it must be cleared before it goes out of scope.
    gEngDx9.Destroy();
    EngSetDevice(nullptr);
}

// ---- weather art ----

TEST(MapPaintWeather, LandArtFollowsTerrainClassConditionAndZoomAndTheCornerHasNone) {
    EngInitHeap(25000000);
    FixtureWorld_c w;
    w.Clear();
    w.PlayArea(40, 30, 90, 90);
    w.Terrain(70, 50, kTerrainHeavyWoods);
    const int zone = GetWeatherZone(70, 50);
    // The zone is used as an index into the weather table on the next line, so a hex without a
    // zone has to stop the test here.
    ASSERT_GE(zone, 0);
    gGameState.weather[zone] = kWeatherSnow;
    ResetArtLoading();
    // Each entry holds its own index plus 1000, so the value returned shows directly which slot
    // was chosen.
    for (int i = 0; i < kLandWeatherEntries; ++i)
        gUiLandWeatherArt[i] = 1000 + i;
    gMapGeometry.zoom = 10000; // art size 5
    // The sum is 20 + 0 + 80 + 600 + 4 + 1 = 705, so the result is 1705. At the next zoom only the
    // size term changes, 120 * 2 in place of 120 * 5, which gives 1345.
    EXPECT_EQ(GetHexWeatherArt(70, 50), 1000 + 20 + 50 % 5 + 40 * 2 + 120 * 5 + 70 % 6 + 1);
    gMapGeometry.zoom = 4000; // art size 2
    EXPECT_EQ(GetHexWeatherArt(70, 50), 1000 + 20 + 0 + 80 + 240 + 4 + 1);
    EXPECT_EQ(GetHexWeatherArt(20, 10), 0);
    // Empties the art table for the last check and also removes the made-up ids, which later tests
    // must not find.
    ResetArtLoading();
    EXPECT_EQ(GetHexWeatherArt(70, 50), 0); // no art loaded
}

} // namespace
