// The supply network on the sample scenario: both sides flood from their
// sources, the damaged rail stretch is gone around overland, the port
// serves the lake, and the salient can be cut off at its neck.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/heap.h"
#include "state/hooks/start_hooks.h"
#include "state/queries/hex_access.h"
#include "state/queries/shared_grids.h"
#include "state/records/game_tables.h"
#include "tools/fixture_builder.h"
#include "tools/sample/sample_data.h"
#include "turn/supply/supply_network.h"
#include "turn/supply/supply_status.h"

namespace {

struct SampleNetwork : ::testing::Test {
    FixtureWorld_c w;
    void SetUp() override {
        EngInitHeap(25000000);
        gGameServices = GameServices_s{};
        BuildSampleScenario(w, kDefaultSampleSeed);
        w.Turn(1);
    }
    static int Find(const char* name) {
        for (int id = 1; id < gUnitCount; ++id)
            if (std::strcmp(gUnits[id].name, name) == 0) return id;
        return 0;
    }
};

TEST_F(SampleNetwork, BothSidesAreSuppliedFromTheirSources) {
    for (int side : {1, 2}) {
        w.SideToMove(side);
        SupplySource_s s[8];
        const int n = GetSupplySources(side, s, 8);
        int held = 0;
        for (int i = 0; i < n; ++i)
            if (IsHexOnRulesMap(s[i].x, s[i].y) && HexControlAt(s[i].x, s[i].y).startOwner == side) ++held;
        EXPECT_GE(held, 2) << side;
        SetUnitOffRailValues(side, 1);
        int onMap = 0, supplied = 0;
        for (int id = 1; id < gUnitCount; ++id) {
            const Unit_s& u = gUnits[id];
            if (u.player != side || u.x <= 0 || u.delay > 0) continue;
            ++onMap;
            if (u.inSupply >= 1 && u.inSupply <= 101) ++supplied;
        }
        EXPECT_GT(onMap, 20) << side;
        EXPECT_EQ(supplied, onMap) << side;
    }
}

TEST_F(SampleNetwork, TheDamagedStretchIsGoneAroundAndThePortServesTheLake) {
    int damaged = 0, port = 0;
    for (int x = 1; x < 184; ++x)
        for (int y = 0; y < 140; ++y)
            if (HexAt(x, y).railDamage > 0 && HexAt(x, y).railAxis) ++damaged;
    // Three hexes of the middle line and two each of two lighter stretches.
    EXPECT_EQ(damaged, 7);
    for (int loc = 1; loc < gCities.count; ++loc)
        if (gCities.city[loc].portValue >= 100) port = loc;
    ASSERT_GT(port, 0);
    w.SideToMove(1);
    BuildSupplyGrids();
    for (int x = 1; x < 184; ++x)
        for (int y = 0; y < 140; ++y)
            if (HexAt(x, y).railDamage > 0 && HexAt(x, y).railAxis && HexControlAt(x, y).owner == 1) {
                EXPECT_GE(SupplyGridAt(x, y), 1000) << x << "," << y; // overland, never by rail
            }
    // The lake next to the port is reached across the port by its side.
    const City_s& p = gCities.city[port];
    w.SideToMove(p.player);
    BuildSupplyGrids();
    int water = 0;
    for (int d = 0; d < 6; ++d) {
        int nx = 0, ny = 0;
        if (GetHexNeighbour(p.x, p.y, d, &nx, &ny) && HexAt(nx, ny).terrain == kTerrainWater) {
            ++water;
            EXPECT_GT(SupplyGridAt(nx, ny), 0);
        }
    }
    EXPECT_GT(water, 0);
}

TEST_F(SampleNetwork, TheSalientIsCutOffWhenItsNeckIsTaken) {
    const int pocket = Find("Pocket Rifle");
    ASSERT_GT(pocket, 0);
    const int px = gUnits[pocket].x, py = gUnits[pocket].y;
    w.SideToMove(2);
    SetUnitOffRailValues(2, 1);
    EXPECT_GE(gUnits[pocket].inSupply, 1);
    EXPECT_FALSE(IsUnitIsolated(pocket));
    // The strip behind the pocket, up to its neck on the Soviet front (the
    // salient reaches 4 hexes west of the front line), falls to the Axis.
    for (int x = px + 1; x <= px + 5; ++x)
        w.Control(x, py, 1);
    SetUnitOffRailValues(2, 1);
    EXPECT_EQ(gUnits[pocket].inSupply, 0);
    EXPECT_TRUE(IsUnitIsolated(pocket));
    EXPECT_TRUE(IsHexCutOff(px, py));
}

} // namespace
