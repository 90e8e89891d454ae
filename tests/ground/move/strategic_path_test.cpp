// Rail budgets, amphibious costs by year, the sea lift test and the sea
// zones of the map.
#include <vector>

#include "ground/move/path_search.h"
#include "ground/move/sea_zones.h"
#include "ground/move/strategic_path.h"
#include "state/queries/shared_grids.h"
#include "state/records/table_access.h"
#include "tests/ground/move/move_world.h"

namespace {

// Checks strategic movement by rail and sea on small made-up maps. RailWorld and SeaWorld each lay
// out terrain, control and ample capacity, and the tests then select a stack, take away one
// condition at a time and look at the route length or the budget left in a cell. The map mode in
// gGameState decides which rules the search applies, so it must be set before the call. The sea
// zone lookup is tested by coordinates alone.
class StrategicTest : public MoveWorld {
  public:
    HexXY_s path[kMovePathMax]{};

    // Hides the base version so that stacks here are selected with 100, the figure the expected
    // budgets start from.
    void Select(std::vector<int> ids) { MoveWorld::Select(ids, 100); }
    // A rail line along row 55 from x 25 to 115, on the supply net.
    void RailWorld() {
        w.PlayArea(20, 50, 120, 60);
        w.ControlRect(20, 50, 120, 60, 1);
        w.RailLine(25, 55, 115, 55);
        // The line needs supply on each of its hexes; a single 0 breaks it, as the capacity test
        // shows.
        for (int x = 25; x <= 115; ++x)
            gSupplyGrid[x * 140 + 55] = 10;
        // Large enough never to be the limit unless a test sets it to 0.
        gGameState.railCapacity = 1000000;
        gGameState.mapMode = kMapModeRailMove;
    }
    // Land at x 80 (a port) and x 90 across the Black Sea, rows 108 to 120.
    void SeaWorld() {
        w.PlayArea(78, 108, 95, 120);
        w.ControlRect(78, 108, 95, 120, 1);
        // Nine columns of water, so x 80 to x 90 takes ten steps.
        for (int x = 81; x <= 89; ++x)
            for (int y = 108; y <= 120; ++y) {
                w.Terrain(x, y, kTerrainWater);
                // Must follow ControlRect, which has just given these hexes to side 1.
                MoveWorld::Owner({x, y}, 0);
            }
        const int port = w.AddCity("Harbour", 80, 113, 1, 1);
        gCities.city[port].portValue = 100;
        for (int s = 1; s <= 2; ++s) {
            gGameState.amphibCapacity[kSeaZoneBlackSea][s] = 1000000;
            gGameState.seaCapacity[kSeaZoneBlackSea][s] = 1000000;
        }
        gGameState.railCapacity = 1000000;
        w.Date(1942, 8, 1);
    }
};

TEST_F(StrategicTest, RailBudgetOfALoadedAndAnUnloadedStack) {
    RailWorld();
    const int a = Foot({25, 55});
    Select({a});
    FillPathGridUnreached();
    // A flood returns -1 even when it works; the cells carry the result.
    EXPECT_EQ(FindStrategicMovePath(25, 55, -1, -1, nullptr, kMovePathMax), -1);
    // 100 less 30 for loading, plus 1 in a flood: 70 hexes.
    EXPECT_EQ(GetStrategicCellBudget(95, 55), 1);
    // The start holds 71, so x 96, 71 hexes away, is reached with 0, while x 97 stays at -1.
    EXPECT_EQ(GetStrategicCellBudget(96, 55), 0); // reached with nothing left
    EXPECT_EQ(GetStrategicCellBudget(97, 55), -1);
    EXPECT_EQ(GetStrategicCellBudget(26, 54), -1); // off the line
    gUnits[a].loaded = 1;
    FindStrategicMovePath(25, 55, -1, -1, nullptr, kMovePathMax);
    // Already loaded, the stack does not pay the 30: 101 less 90 hexes is 11.
    EXPECT_EQ(GetStrategicCellBudget(115, 55), 11);

    gUnits[a].loaded = 0;
    EXPECT_EQ(FindStrategicMovePath(25, 55, 35, 55, path, kMovePathMax), 10);
    EXPECT_EQ(path[0].x, 35);
    // Destination first and without the start hex, so the tenth entry is x 26.
    EXPECT_EQ(path[9].x, 26);
    // With a target there is no extra point: 70 MP do not cover 71 hexes.
    EXPECT_EQ(FindStrategicMovePath(25, 55, 96, 55, path, kMovePathMax), -1);
}

TEST_F(StrategicTest, RailStopsAtDamageZonesAndCapacity) {
    RailWorld();
    const int a = Foot({25, 55});
    Select({a});
    // The baseline. Each obstacle below is removed before the next is set, so a failure has just
    // one cause.
    EXPECT_EQ(FindStrategicMovePath(25, 55, 40, 55, path, kMovePathMax), 15);
    HexAt(30, 55).railDamage = 50;
    EXPECT_EQ(FindStrategicMovePath(25, 55, 40, 55, path, kMovePathMax), -1);
    HexAt(30, 55).railDamage = 0;
    HexControlAt(33, 55).zoc = 1 << 2;
    EXPECT_EQ(FindStrategicMovePath(25, 55, 40, 55, path, kMovePathMax), -1);
    HexControlAt(33, 55).zoc = 0;
    gSupplyGrid[36 * 140 + 55] = 0;
    EXPECT_EQ(FindStrategicMovePath(25, 55, 40, 55, path, kMovePathMax), -1);
    gSupplyGrid[36 * 140 + 55] = 10;
    gGameState.railCapacity = 0;
    EXPECT_EQ(FindStrategicMovePath(25, 55, 40, 55, path, kMovePathMax), -1);
    gGameState.railCapacity = 1000000;
    gGameState.unitStatus[a] = kUnitStatusStatic;
    EXPECT_EQ(FindStrategicMovePath(25, 55, 40, 55, path, kMovePathMax), -1);
}

TEST_F(StrategicTest, AmphibiousCostsByYear) {
    SeaWorld();
    gGameState.mapMode = kMapModeAmphibiousMove;
    const int a = Foot({80, 113});
    Select({a});
    // Ten hexes to the far shore from 70 (100 less loading).
    EXPECT_EQ(FindStrategicMovePath(80, 113, 90, 113, path, kMovePathMax), 10);
    EXPECT_EQ(path[0].x, 90);
    // Each sea hex costs 4 in 1942, leaving 30; at 3 in 1943 the same crossing leaves 40.
    EXPECT_EQ(GetStrategicCellBudget(90, 113), 70 - 10 * 4);
    w.Date(1943, 1, 1);
    EXPECT_EQ(FindStrategicMovePath(80, 113, 90, 113, path, kMovePathMax), 10);
    EXPECT_EQ(GetStrategicCellBudget(90, 113), 70 - 10 * 3);
    // A motorized stack cannot land.
    gUnits[a].motorized = 1;
    EXPECT_EQ(FindStrategicMovePath(80, 113, 90, 113, path, kMovePathMax), -1);
}

TEST_F(StrategicTest, SeaLiftCapacity) {
    SeaWorld();
    gGameState.mapMode = kMapModeNavalTransport;
    const int a = Foot({80, 113});
    Select({a});
    // The last two digits follow the capacities: with both at 0 the answer is 100, and with sea
    // capacity back but rail still at 0 it is 110.
    EXPECT_EQ(CheckSeaLiftCapacity(true), 111);
    EXPECT_EQ(CheckSeaLiftCapacity(false), 1);
    gGameState.seaCapacity[kSeaZoneBlackSea][1] = 0;
    gGameState.railCapacity = 0;
    EXPECT_EQ(CheckSeaLiftCapacity(true), 100);
    // Naval transport refuses exactly 100.
    EXPECT_EQ(FindStrategicMovePath(80, 113, 90, 113, path, kMovePathMax), -1);
    gGameState.seaCapacity[kSeaZoneBlackSea][1] = 1000000;
    EXPECT_EQ(CheckSeaLiftCapacity(true), 110);
    // Naval transport goes from port to port.
    EXPECT_EQ(FindStrategicMovePath(80, 113, 90, 113, path, kMovePathMax), -1);
    // Only the missing port stood in the way: the route now works although rail capacity is still
    // 0.
    gCities.city[w.AddCity("Far Harbour", 90, 113, 1, 1)].portValue = 100;
    EXPECT_EQ(FindStrategicMovePath(80, 113, 90, 113, path, kMovePathMax), 10);
    gUnits[a].loaded = 1;
    EXPECT_EQ(CheckSeaLiftCapacity(true), 0); // on rail in a sea mode
    gUnits[a].loaded = 0;
    gGameState.unitStatus[a] = kUnitStatusStatic;
    EXPECT_EQ(CheckSeaLiftCapacity(true), 0);
}

// From ice level 5 the Baltic is closed to shipping east of x 66; its
// western part, like the Black and Caspian Seas, stays open.
TEST_F(StrategicTest, FrozenSeasCloseExceptTheWesternBaltic) {
    w.PlayArea(40, 10, 80, 45);
    w.ControlRect(40, 10, 80, 45, 1);
    for (int x = 67; x <= 73; ++x)
        w.Terrain(x, 17, kTerrainWater); // east of x 66
    for (int x = 56; x <= 65; ++x)
        w.Terrain(x, 19, kTerrainWater); // west of it, up to the line
    // Two separate crossings: seven water hexes between the first pair make 8 steps, ten between
    // the second make 11.
    const int ports[4][2] = {{66, 17}, {74, 17}, {55, 19}, {66, 19}};
    for (const auto& p : ports)
        gCities.city[w.AddCity("Port", p[0], p[1], 1, 1)].portValue = 100;
    gGameState.seaCapacity[kSeaZoneBaltic][1] = 1000000;
    gGameState.railCapacity = 1000000;
    gGameState.mapMode = kMapModeNavalTransport;
    // Makes sure both channels count as Baltic, so that a closed route is due to ice and not to
    // the zone.
    ASSERT_EQ(GetSeaZone(70, 17), kSeaZoneBaltic);
    ASSERT_EQ(GetSeaZone(65, 19), kSeaZoneBaltic);
    const int east = Foot({66, 17}), west = Foot({55, 19});
    struct Case {
        int ice;
        int eastSteps, westSteps;
    };
    // Levels 4 and 5 sit on either side of the limit; the western route must not change at any
    // level.
    const Case cases[] = {{0, 8, 11}, {4, 8, 11}, {5, -1, 11}, {9, -1, 11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ice);
        AllWeather(kWeatherClear, c.ice);
        Select({east});
        EXPECT_EQ(FindStrategicMovePath(66, 17, 74, 17, path, kMovePathMax), c.eastSteps);
        Select({west});
        EXPECT_EQ(FindStrategicMovePath(55, 19, 66, 19, path, kMovePathMax), c.westSteps);
    }
}

TEST_F(StrategicTest, SeaTargetsOfAlliedUnits) {
    SeaWorld();
    gGameState.mapMode = kMapModeNavalTransport;
    const int finn = w.AddUnit({.name = "Finn", .nat = 2, .x = 80, .y = 113, .obType = foot});
    Select({finn});
    EXPECT_FALSE(IsValidSeaMoveTarget(89, 113, true)); // y above 15
    // Only the nationality changes, so it alone turns the refusal into a yes.
    gUnits[finn].nat = kNationGermany;
    EXPECT_TRUE(IsValidSeaMoveTarget(89, 113, true));
    EXPECT_FALSE(IsValidSeaMoveTarget(89, 113, false));
    EXPECT_FALSE(IsValidSeaMoveTarget(80, 113, true)); // the start hex
}

TEST(SeaZones, FixedBoxes) {
    struct Case {
        int x, y, zone;
    };
    // Several points are neighbours across a border: 15,52 is in zone 1 and 15,53 in none; 112,117
    // is in zone 3 and 112,118 in zone 2.
    const Case cases[] = {
        {40, 30, 1},   {6, 51, -1},    {6, 40, 1},    {85, 10, 0},   {82, 3, 0},    {60, 5, -1},
        {70, 40, -1},  {15, 52, 1},    {15, 53, -1},  {108, 116, 2}, {108, 110, 3}, {100, 110, 3},
        {112, 117, 3}, {112, 118, 2},  {80, 112, 2},  {96, 111, -1}, {84, 107, 2},  {84, 106, -1},
        {160, 110, 4}, {158, 110, -1}, {70, 100, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetSeaZone(c.x, c.y), c.zone) << c.x << "," << c.y;
}

TEST_F(StrategicTest, AdjacentSeaZone) {
    SeaWorld();
    // The port touches the water column at x 81; x 79 is one hex too far inland.
    EXPECT_EQ(GetAdjacentSeaZone(80, 113), kSeaZoneBlackSea);
    EXPECT_EQ(GetAdjacentSeaZone(79, 113), kSeaZoneNone); // no Water next to it
}

} // namespace
