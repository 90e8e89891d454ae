// The supply and rail floods, the supply state of units, isolation and the
// cut-off test.
#include "turn/supply/supply_network.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ground/move/entry_cost.h"
#include "ground/move/path_search.h"
#include "state/queries/hex_queries.h"
#include "state/records/unit_hex_index.h"
#include "tests/turn/supply/supply_world.h"
#include "tools/sample/sample_data.h"
#include "turn/supply/scratch_unit.h"
#include "turn/supply/supply_status.h"

namespace {

// The overland price the flood pays for a step, from the movement costs.
int32_t Overland(Hex from, Hex to) {
    ScratchProfile_s p;
    p.side = gGameState.playerSide;
    SetScratchUnitProfile(p);
    return GetHexEntryCost(kScratchUnit, to.x, to.y, false, from.x, from.y) * 1000;
}

TEST_F(SupplyWorld, RailStepsFromTheSourceCostOneOnBothGrids) {
    BuildSupplyGrids();
    EXPECT_EQ(SupplyAt(kSource), 1);
    EXPECT_EQ(RailAt(kSource), 1);
    // Two rail hexsides east: value 3 on both grids; the line runs on cheaply
    // to the front.
    EXPECT_EQ(SupplyAt({64, 70}), 3);
    EXPECT_EQ(RailAt({64, 70}), 3);
    EXPECT_EQ(SupplyAt({70, 70}), 9);
    // Off the rail the supply grid counts movement points, the rail grid
    // hexes: one step from the nearer of its two rail neighbours.
    const Hex off = Step({66, 70}, 5);
    int32_t supply = 1 << 30, rail = 1 << 30;
    for (int d = 0; d < 6; ++d) {
        const Hex n = Step(off, d);
        if (n.y != 70) continue;
        supply = std::min(supply, SupplyAt(n) + Overland(n, off));
        rail = std::min(rail, RailAt(n) + 1000);
    }
    EXPECT_EQ(SupplyAt(off), supply);
    EXPECT_EQ(RailAt(off), rail);
    EXPECT_GE(SupplyAt(off), 1000);
    // The other side's hexes are never entered by this side's floods.
    EXPECT_EQ(SupplyAt({71, 70}), 0);
    EXPECT_EQ(RailAt({71, 70}), 0);
}

TEST_F(SupplyWorld, ARailHexNextToTheEnemyCostsAThousand) {
    const Hex r{66, 70};
    const Hex enemy = Step(r, 5); // north-east of the rail hex, held by side 2
    w.Control(enemy.x, enemy.y, 2);
    Soviet(enemy);
    BuildSupplyGrids();
    const Hex before{65, 70};
    ASSERT_EQ(SupplyAt(before), 4);
    EXPECT_EQ(SupplyAt(r), 1004);
    // The rail grid will not step onto rail next to the enemy: a plain hex.
    EXPECT_EQ(RailAt(before), 4);
    EXPECT_GE(RailAt(r), 1000);
}

TEST_F(SupplyWorld, DamagedRailIsCrossedOverlandAndTheRailBeyondIsDear) {
    const Hex damaged{65, 70};
    w.RailDamage(damaged.x, damaged.y, 40);
    BuildSupplyGrids();
    const int32_t a = SupplyAt({64, 70});
    ASSERT_EQ(a, 3);
    // Not by rail: the damaged hex is priced as overland movement.
    EXPECT_EQ(SupplyAt(damaged), a + Overland({64, 70}, damaged));
    EXPECT_GE(SupplyAt(damaged), 1000);
    // Rail beyond it is reached from a value of 1000 or more: 1000 a step.
    const int32_t c = SupplyAt({66, 70});
    EXPECT_LE(c, SupplyAt(damaged) + 1000);
    EXPECT_EQ(SupplyAt({67, 70}), c + 1000);
    EXPECT_EQ(SupplyAt({68, 70}), c + 2000);
    // The rail grid counts the damaged hex as off the network.
    EXPECT_GE(RailAt(damaged), 1000);
}

TEST_F(SupplyWorld, SeaLegsThroughPortsAcrossALake) {
    // A north-south lake at x 67 between rows 62 and 68, a port at each end.
    for (int y = 62; y <= 68; ++y)
        w.Terrain(67, y, kTerrainWater);
    const Hex southPort{67, 69};
    const Hex northPort{67, 61};
    w.RailLine(67, 70, 67, 69);
    Port("South Port", southPort, 1, 100);
    Port("North Port", northPort, 1, 100);
    BuildSupplyGrids();
    const int32_t p = SupplyAt(southPort);
    ASSERT_LT(p, 500);
    // From a port on the rail net onto the sea: 5000 / 1000.
    const Hex w1{67, 68};
    EXPECT_EQ(SupplyAt(w1), p + 5);
    // Water to Water from a value below 500: 1 + 500; then 1 a step.
    EXPECT_EQ(SupplyAt({67, 67}), p + 5 + 501);
    EXPECT_EQ(SupplyAt({67, 66}), p + 5 + 502);
    // Back onto land at the far port: 5000 / 1000 again.
    EXPECT_EQ(SupplyAt(northPort), SupplyAt({67, 62}) + 5);
    // The rail grid: every port and sea step within the network costs 1.
    EXPECT_EQ(RailAt(w1), RailAt(southPort) + 1);
    EXPECT_EQ(RailAt(northPort), RailAt(southPort) + 8);
    // A Water hex the other side's ports control is closed to the sea legs.
    const int enemyPort = Port("Enemy Port", {68, 65}, 2, 300);
    w.AddFactory(enemyPort, portElem, 3);
    gCities.city[enemyPort].nat = 12;
    w.Control(68, 65, 2);
    BuildSupplyGrids();
    EXPECT_EQ(HexControlAt(67, 65).owner, 2);
    EXPECT_EQ(SupplyAt({67, 65}), 0);
}

TEST(SeaLegCost, IceZonesAndPorts) {
    FixtureWorld_c w;
    w.Clear();
    const Hex black{100, 120}, black2{101, 120}, baltic{50, 40}, baltic2{51, 40}, land{50, 41};
    for (Hex h : {black, black2, baltic, baltic2})
        w.Terrain(h.x, h.y, kTerrainWater);
    w.Terrain(land.x, land.y, kTerrainClear);
    struct Case {
        int ice;
        Hex a, b;
        int port;
        int cost;
    } cases[] = {
        {3, black, black2, 0, 1000},   {5, black, black2, 0, 1000},   {0, baltic, baltic2, 0, 1000},
        {1, baltic, baltic2, 0, 2000}, {3, baltic, baltic2, 0, 6000}, {4, baltic, baltic2, 0, 6000},
        {5, baltic, baltic2, 0, 4000}, {0, land, baltic, 100, 5000},  {0, land, baltic, 700, 4000},
        {0, land, baltic, 1300, 2000}, {0, land, baltic, 5000, 2000}, {0, land, baltic, 99, 999999},
        {0, land, baltic, 0, 999999},  {5, land, baltic, 100, 4000},
    };
    const int city = w.AddCity("Quay", land.x, land.y, 1, 1);
    for (const Case& c : cases) {
        for (int zone = 0; zone < kWeatherZones; ++zone)
            w.Weather(zone, kWeatherClear, c.ice);
        gCities.city[city].portValue = uint16_t(c.port);
        EXPECT_EQ(GetSeaLegCost(c.a.x, c.a.y, c.b.x, c.b.y), c.cost)
            << "ice " << c.ice << " port " << c.port << " from " << c.a.x << "," << c.a.y;
    }
}

TEST(SupplyState, FromTheGridValue) {
    struct Case {
        int32_t g;
        int current;
        bool givenSide;
        int state;
    } cases[] = {
        {1, 0, true, 1},       {999, 7, true, 1},        {1000, 0, true, 2},      {100999, 0, true, 101},
        {101000, 40, true, 0}, {101000, 151, true, 151}, {101000, 40, false, 40}, {0, 12, true, 0},
        {-5, 151, false, 151}, {0, 151, true, 151},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SupplyStateFromGrid(c.g, c.current, c.givenSide), c.state) << c.g << " " << c.current;
}

TEST_F(SupplyWorld, UnitsTakeTheirStateAndAPocketIsIsolated) {
    const int onRail = Unit({66, 70}, foot);
    const int offRail = Unit(Step({66, 70}, 5), foot);
    // A Soviet pocket at (64, 64) in Axis ground with a unit in it.
    w.Control(64, 64, 2);
    const int pocket = Soviet({64, 64});
    const int mainSoviet = Soviet({75, 70});
    // The Soviet source location at the east edge, on its own rail.
    w.SourceCity(2, 0, "East", 79, 70);
    w.RailLine(79, 70, 71, 70);
    w.RailMasksByOwner();
    gUnits[pocket].inSupply = 30;
    SetUnitOffRailValues(1, 0);
    EXPECT_EQ(gUnits[onRail].inSupply, 1);
    EXPECT_EQ(gUnits[offRail].inSupply, SupplyGridAt(gUnits[offRail].x, gUnits[offRail].y) / 1000 + 1);
    EXPECT_GE(gUnits[offRail].inSupply, 2);
    EXPECT_GE(gUnits[mainSoviet].inSupply, 1);
    // Both sides' networks are in the grids; the pocket is reached by neither.
    EXPECT_GT(SupplyGridAt(75, 70), 0);
    EXPECT_EQ(SupplyGridAt(64, 64), 0);
    // The Axis was the given side: a Soviet unit out of range keeps its state.
    EXPECT_EQ(gUnits[pocket].inSupply, 30);
    EXPECT_FALSE(IsUnitIsolated(pocket));
    SetUnitOffRailValues(2, 1);
    EXPECT_EQ(gUnits[pocket].inSupply, 0);
    EXPECT_TRUE(IsUnitIsolated(pocket));
    EXPECT_FALSE(IsUnitIsolated(mainSoviet));
    // 151 survives for the given side.
    gUnits[pocket].inSupply = 151;
    SetUnitOffRailValues(2, 1);
    EXPECT_EQ(gUnits[pocket].inSupply, 151);
}

TEST_F(SupplyWorld, MountainUnitsTraceToTheirHqAndNeverBeyond101) {
    // Mountains around (66, 66), off the rail.
    for (int x = 64; x <= 68; ++x)
        for (int y = 64; y <= 68; ++y)
            w.Terrain(x, y, kTerrainMountains);
    const int hq = w.AddUnit({.name = "HQ", .nat = 1, .x = 66, .y = 70, .obType = corpsHq, .hq = kHqCorps});
    const int m = Unit({66, 66}, mountain, 1, hq);
    SetUnitOffRailValues(1, 1);
    const int32_t g = SupplyGridAt(66, 66);
    ASSERT_GE(g / 1000, 1);
    // The HQ stands on the rail (h / 1000 = 0): the state is the foot path
    // cost to it plus 1 when that beats the grid.
    ScratchProfile_s p;
    p.side = 1;
    p.hq = kHqCorps;
    p.motorized = 0;
    p.x = 66;
    p.y = 66;
    SetScratchUnitProfile(p);
    const int r = FindUnitPath(kScratchUnit, 300, 66, 70, 66, 66, nullptr, kPathCostMode);
    ASSERT_GE(r, 0);
    const int expected = r < g / 1000 ? r + 1 : g / 1000 + 1;
    EXPECT_EQ(gUnits[m].inSupply, expected);
}

TEST(SupplyState, MountainRule) {
    struct Case {
        int32_t g, h;
        int r, state;
    } cases[] = {
        {9000, 5, 3, 4},         // path 3 MP from an HQ on the rail beats 9
        {9000, 5, 9, 10},        // no better: the grid's 9 + 1
        {9000, 5, -1, 10},       // no path
        {9000, 2000, 7, 10},     // 2 + 7 is not below 9
        {150000, 95000, 20, 0},  // 115 + 1 would pass 101: out of supply
        {150000, 95000, 5, 101}, // 95 + 5 + 1
        {150000, 95000, 6, 0},   // 102
        {101000, 5, 200, 0},     // the grid out of range and no better path
        {100999, 5, 200, 101},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MountainSupplyState(c.g, c.h, c.r), c.state) << c.g << " " << c.h << " " << c.r;
}

TEST_F(SupplyWorld, ClosedTerritoryStopsTheFloods) {
    // Yugoslav ground: row 110 from x 5 to 32.
    w.PlayArea(25, 105, 40, 115);
    w.ControlRect(25, 105, 40, 115, 1);
    w.SupplyHex(1, 36, 110);
    BuildSupplyGrids();
    EXPECT_GT(SupplyAt({32, 110}), 0); // side 1 enters while the nation is in the war
    gGameState.nationStatus[18] = 1;
    BuildSupplyGrids();
    EXPECT_EQ(SupplyAt({32, 110}), 0);
    EXPECT_GT(SupplyAt({33, 110}), 0);
    gGameState.nationStatus[18] = 0;
    w.ControlRect(25, 105, 40, 115, 2);
    w.SideToMove(2);
    w.SupplyHex(2, 36, 110);
    BuildSupplyGrids();
    EXPECT_EQ(SupplyAt({32, 110}), 0); // side 2 never
    EXPECT_GT(SupplyAt({33, 110}), 0);
}

TEST_F(SupplyWorld, SourcesInOrderWithTheExtraHexAndMissingLocationsSkipped) {
    SupplySource_s s[8];
    // Location 2 is a free slot (x 0, off the rules map) and 355 lies beyond
    // the location count; both are listed only when they exist.
    int n = GetSupplySources(1, s, 8);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(s[0].x, kSource.x);
    EXPECT_EQ(s[1].x, 0);
    EXPECT_EQ(s[2].x, 41);
    EXPECT_EQ(s[2].y, 48);
    w.SupplyHex(1, 68, 62);
    n = GetSupplySources(1, s, 8);
    ASSERT_EQ(n, 4);
    EXPECT_EQ(s[3].x, 68);
    BuildSupplyGrids();
    EXPECT_EQ(SupplyAt({68, 62}), 1);
    w.SupplyHex(1, 0, 62);
    EXPECT_EQ(GetSupplySources(1, s, 8), 3);
    BuildSupplyGrids();
    EXPECT_GT(SupplyAt({68, 62}), 1);
    // A source hex the side did not hold at the start of its turn floods
    // nothing into the supply grid.
    w.Control(kSource.x, kSource.y, 2);
    BuildSupplyGrids();
    EXPECT_EQ(SupplyAt(kSource), 0);
}

// Both sides' networks on one pair of grids, from either side to move,
// which is left as it was.
TEST_F(SupplyWorld, SourceMapsOfBothSidesLeaveTheSideToMove) {
    const int soviet = w.SourceCity(2, 0, "Soviet Source", 78, 70);
    ASSERT_GT(soviet, 0);
    w.SupplyHex(2, 76, 64);
    for (int mover : {1, 2}) {
        SCOPED_TRACE(mover);
        w.SideToMove(mover);
        BuildSupplySourceMaps();
        EXPECT_EQ(gGameState.playerSide, mover);
        EXPECT_EQ(SupplyAt(kSource), 1);
        EXPECT_EQ(SupplyAt({78, 70}), 1);
        EXPECT_EQ(SupplyAt({76, 64}), 1); // the Soviet extra source hex
        EXPECT_GT(SupplyAt({66, 70}), 0);
        EXPECT_GT(SupplyAt({75, 70}), 0);
    }
}

TEST_F(SupplyWorld, CutOffHexes) {
    // A Soviet strip (x 62..64, row 64) in Axis ground.
    for (int x = 62; x <= 64; ++x)
        w.Control(x, 64, 2);
    w.SideToMove(2);
    BuildSupplyGrids();
    // The side to move with no grid value there: cut off at once.
    EXPECT_TRUE(IsHexCutOff(63, 64));
    // Seen by the other side: a search for a linked location of the owner.
    w.SideToMove(1);
    EXPECT_TRUE(IsHexCutOff(63, 64));
    const int town = City("Town", {62, 64}, 2);
    w.CityLinked(town, true);
    EXPECT_FALSE(IsHexCutOff(64, 64));
    w.CityLinked(town, false);
    EXPECT_TRUE(IsHexCutOff(64, 64));
    // A supplied unit of the owner lets the search leave the owner's hexes.
    w.Control(60, 64, 2);
    const int town2 = City("Town2", {60, 64}, 2);
    w.CityLinked(town2, true);
    EXPECT_TRUE(IsHexCutOff(64, 64)); // (61, 64) between is Axis ground
    const int u = Soviet({62, 64});
    gUnits[u].inSupply = 5;
    EXPECT_FALSE(IsHexCutOff(64, 64));
    // An Axis hex on the Axis grid, for the Axis to move: not cut off.
    BuildSupplyGrids();
    EXPECT_FALSE(IsHexCutOff(66, 70));
}

// The fast floods (one entry per cell in the open list, the facts of a side
// gathered once per build, only improving steps priced) give the same grids
// as the plain computation: on the sample ground, and on the full-size
// scenario for each side's own build and for both sides' grids with the
// supply state of every unit that follows from them.
std::vector<int32_t> Grids() {
    std::vector<int32_t> v(gSupplyGrid, gSupplyGrid + kWorkGridCells);
    v.insert(v.end(), gRailGrid, gRailGrid + kWorkGridCells);
    return v;
}

void ExpectFastAsPlain(const char* ground, int minReached) {
    for (int side : {1, 2}) {
        gGameState.playerSide = int16_t(side);
        SetPlainSupplyFloods(true);
        BuildSupplyGrids();
        const std::vector<int32_t> plain = Grids();
        SetPlainSupplyFloods(false);
        BuildSupplyGrids();
        const std::vector<int32_t> fast = Grids();
        int reached = 0;
        for (int i = 0; i < kWorkGridCells; ++i)
            if (fast[size_t(i)] > 0) ++reached;
        EXPECT_GT(reached, minReached) << ground << " side " << side;
        const auto diff = std::mismatch(fast.begin(), fast.end(), plain.begin());
        EXPECT_TRUE(diff.first == fast.end())
            << ground << " side " << side << ": first difference at " << (diff.first - fast.begin())
            << " (rail grid from " << kWorkGridCells << ")";
    }
    gGameState.playerSide = 1;
    std::vector<uint8_t> states[2];
    std::vector<int32_t> grids[2];
    for (int plain : {1, 0}) {
        for (int id = 1; id < kMaxUnits; ++id)
            gUnits[id].inSupply = uint8_t(id % 3 == 0 ? kInSupplySpecial : 0);
        SetPlainSupplyFloods(plain != 0);
        SetUnitOffRailValues(1, 0);
        grids[plain] = Grids();
        for (int id = 1; id < kMaxUnits; ++id)
            states[plain].push_back(gUnits[id].inSupply);
    }
    SetPlainSupplyFloods(false);
    EXPECT_TRUE(grids[0] == grids[1]) << ground;
    EXPECT_TRUE(states[0] == states[1]) << ground;
    // Right after a build of the side to move's grids, adding the other
    // side's floods leaves what rebuilding both does (the plain form).
    for (int side : {1, 2})
        for (int onlySide : {0, 1}) {
            gGameState.playerSide = int16_t(side);
            std::vector<uint8_t> after[2];
            std::vector<int32_t> built[2];
            for (int plain : {1, 0}) {
                for (int id = 1; id < kMaxUnits; ++id)
                    gUnits[id].inSupply = uint8_t(id % 3 == 0 ? kInSupplySpecial : 0);
                SetPlainSupplyFloods(plain != 0);
                BuildSupplyGrids();
                SetUnitOffRailValuesOnBuiltGrids(side, onlySide);
                built[plain] = Grids();
                for (int id = 1; id < kMaxUnits; ++id)
                    after[plain].push_back(gUnits[id].inSupply);
            }
            SetPlainSupplyFloods(false);
            EXPECT_TRUE(built[0] == built[1]) << ground << " side " << side << " only " << onlySide;
            EXPECT_TRUE(after[0] == after[1]) << ground << " side " << side << " only " << onlySide;
        }
    gGameState.playerSide = 1;
    EXPECT_GT(std::count_if(states[0].begin(), states[0].end(), [](uint8_t v) { return v >= 1 && v <= 101; }),
              100)
        << ground;
}

TEST(SupplyFloods, FastGridsAreThoseOfThePlainComputation) {
    FixtureWorld_c w;
    EngInitHeap(25000000);
    gGameServices = GameServices_s{};
    BuildSampleScenario(w, kDefaultSampleSeed);
    w.Turn(1);
    ExpectFastAsPlain("sample", 300);
    BuildBigScenario(w, 1);
    w.Turn(1);
    IndexLocationsInHexes();
    RebuildUnitHexIndex();
    ExpectFastAsPlain("full size", 5000);
}

} // namespace
