// Build limits of hexes.
#include "turn/forts/fort_limits.h"

#include "ground/move/sea_zones.h"
#include "tests/turn/forts/fort_world.h"

namespace {

using FortLimits = FortWorld;

struct LimitCase_s {
    const char* what;
    int terrain;
    int port;          // a location in the hex with this port value; -1 none
    bool fortUnit;     // a Fort formation of side 1 in the hex
    int enemyDistance; // a Soviet combat unit in supply this far east; 0 none
    bool enemyControlNext;
    bool fortUnitNext; // a Fort formation in an Axis neighbour
    int expected;
};

TEST_F(FortLimits, LevelByPortCityFortFormationEnemyAndSwamp) {
    // No sea zone touches the front: every hex without a port, a city, a
    // Fort formation or enemy control next to it takes level 2, however
    // near or far the enemy.
    const LimitCase_s cases[] = {
        {"open ground 10 hexes from the enemy", kTerrainClear, -1, false, 10, false, false, 105},
        {"open ground 21 hexes from the enemy", kTerrainClear, -1, false, 21, false, false, 105},
        {"open ground, no enemy at all", kTerrainClear, -1, false, 0, false, false, 105},
        {"open ground 3 hexes from the enemy", kTerrainClear, -1, false, 3, false, false, 105},
        {"next to a hex the enemy holds", kTerrainClear, -1, false, 10, true, false, 155},
        {"next to a fort formation of the side", kTerrainClear, -1, false, 10, false, true, 105},
        {"city", kTerrainCity, -1, false, 10, false, false, 155},
        {"heavy urban", kTerrainHeavyUrban, -1, false, 30, false, false, 155},
        {"small port", kTerrainClear, 99, false, 30, false, false, 105},
        {"port", kTerrainClear, 100, false, 30, false, false, 155},
        {"fort formation in the open", kTerrainClear, -1, true, 30, false, false, 155},
        {"fort formation in a city", kTerrainUrban, -1, true, 30, false, false, 205},
        {"fort formation in a port", kTerrainClear, 100, true, 30, false, false, 205},
        {"fort formation in a great port", kTerrainClear, 400, true, 30, false, false, 255},
        {"swamp great port with a fort formation", kTerrainSwamp, 400, true, 30, false, false, 105},
        {"swamp next to the enemy", kTerrainSwamp, -1, false, 10, true, false, 105},
        {"swamp in the rear", kTerrainSwamp, -1, false, 10, false, false, 105},
        {"water", kTerrainWater, 400, true, 1, false, false, 0},
    };
    const int x = 100, y = 80;
    for (const LimitCase_s& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        w.Terrain(x, y, c.terrain);
        if (c.port >= 0) w.CityPort(w.AddCity("Port", x, y, 1, 1), c.port);
        if (c.fortUnit) Builder(x, y, 1, fortRegion, rifle, 10);
        if (c.enemyDistance > 0) Enemy(x + c.enemyDistance, y, 12);
        if (c.enemyControlNext) w.Control(x, y + 1, 2);
        if (c.fortUnitNext) Builder(x - 1, y, 1, fortRegion, rifle, 10);
        EXPECT_EQ(GetHexFortLimit(x, y, 1), c.expected);
    }
}

TEST_F(FortLimits, OnlyTheShoreOfZoneZeroFallsBackOnTheEnemysDistance) {
    // Only a hex whose Water neighbour lies in sea zone 0 (Lake Ladoga) goes
    // on to the enemy's distance: level 1 within 20 hexes, none beyond,
    // level 2 within 3. Water of another zone, Water in no zone and no
    // Water at all leave level 2.
    w.PlayArea(70, 2, 150, 120);
    ASSERT_EQ(GetSeaZone(85, 10), kSeaZoneLadoga);
    w.Terrain(85, 10, kTerrainWater);
    int lx = 0, ly = 0;
    ASSERT_TRUE(FixtureNeighbour(85, 10, 3, &lx, &ly));
    ASSERT_EQ(GetAdjacentSeaZone(lx, ly), kSeaZoneLadoga);
    EXPECT_EQ(GetHexFortLimit(lx, ly, 1), 0) << "no enemy at all";
    const int near = Enemy(lx + 3, ly, 12);
    EXPECT_EQ(GetHexFortLimit(lx, ly, 1), 105) << "3 hexes";
    gUnits[near].x = int16_t(lx + 10);
    EXPECT_EQ(GetHexFortLimit(lx, ly, 1), 55) << "10 hexes";
    gUnits[near].x = int16_t(lx + 20);
    EXPECT_EQ(GetHexFortLimit(lx, ly, 1), 55) << "20 hexes";
    gUnits[near].x = int16_t(lx + 21);
    EXPECT_EQ(GetHexFortLimit(lx, ly, 1), 0) << "21 hexes";
    // Only enemies in supply count for the distance.
    gUnits[near].x = int16_t(lx + 10);
    gUnits[near].inSupply = 0;
    EXPECT_EQ(GetHexFortLimit(lx, ly, 1), 0) << "an unsupplied enemy 10 hexes off";

    ASSERT_GE(GetSeaZone(118, 110), 1);
    w.Terrain(118, 110, kTerrainWater);
    int nx = 0, ny = 0;
    ASSERT_TRUE(FixtureNeighbour(118, 110, 3, &nx, &ny));
    EXPECT_EQ(GetHexFortLimit(nx, ny, 1), 105) << "the shore of another sea";
    ASSERT_EQ(GetSeaZone(100, 70), kSeaZoneNone);
    w.Terrain(100, 70, kTerrainWater);
    EXPECT_EQ(GetHexFortLimit(101, 70, 1), 105) << "Water of no zone";
    EXPECT_EQ(GetHexFortLimit(101, 90, 1), 105) << "no Water";

    EXPECT_EQ(GetHexFortLimit(300, 10, 1), 0);
    EXPECT_EQ(GetHexFortLimit(10, -1, 1), 0);
    EXPECT_EQ(GetHexFortLimit(-5, 10, 1), 0);
}

} // namespace
