// Isolation of a unit and the Axis logistics efficiency of a hex.
#include "turn/supply/supply_status.h"

#include <gtest/gtest.h>

#include <cstring>

#include "state/queries/shared_grids.h"
#include "state/records/game_tables.h"
#include "state/settings/game_options.h"
#include "tools/fixture_builder.h"

namespace {

// A unit counts as isolated when two conditions hold together: its stored supply state is 0, and
// the grid value at its hex lies outside 1 to 100999. The cases step over both ends of that range,
// and the last shows that state 1 alone is enough, even on a grid value of 0.
TEST(SupplyStatus, IsolationNeedsNoSupplyAndNoTrace) {
    FixtureWorld_c w;
    w.Clear();
    w.PlayArea(10, 10, 60, 60);
    // The grid is a global that outlives a test, and the HQ's hex is read below before anything is
    // written there.
    std::memset(gSupplyGrid, 0, sizeof gSupplyGrid);
    const int squad = w.AddElemType({.name = "S", .type = 1, .weapons = {}});
    const int ob = w.AddObType({.suffix = "Division", .toe = {{squad, 1}}});
    const int hq = w.AddUnit({.name = "HQ", .nat = 1, .x = 30, .y = 30, .obType = ob, .hq = 4});
    const int u = w.AddUnit({.name = "1st", .nat = 1, .x = 20, .y = 20, .obType = ob});
    const int held = w.AddUnit({.name = "2nd", .nat = 1, .x = 0, .y = 0, .obType = ob, .hhq = hq});
    struct Case {
        int inSupply, grid;
        bool isolated;
    } cases[] = {{0, 0, true},       {0, -3, true},     {0, 1, false},
                 {0, 100999, false}, {0, 101000, true}, {1, 0, false}};
    for (const Case& c : cases) {
        gUnits[u].inSupply = uint8_t(c.inSupply);
        gSupplyGrid[20 * 140 + 20] = c.grid;
        EXPECT_EQ(IsUnitIsolated(u), c.isolated) << c.inSupply << " " << c.grid;
    }
    // A unit off the map is judged at its HQ's hex.
    gUnits[held].inSupply = 0;
    // The loop wrote only to the cell at (20, 20), so the HQ's cell at (30, 30) still holds 0.
    EXPECT_TRUE(IsUnitIsolated(held));
    gSupplyGrid[30 * 140 + 30] = 4000;
    EXPECT_FALSE(IsUnitIsolated(held));
    EXPECT_FALSE(IsUnitIsolated(0));
}

TEST(SupplyStatus, AxisLogisticsEfficiency) {
    FixtureWorld_c w;
    w.Clear();
    // The February 1943 rows share one sum: at level 80, 70 + 0 - 150 + 65 + 80 = 65, while mud
    // halves only the 70, giving 35 - 150 + 65 + 100 = 50.
    struct Case {
        int year, month, weather, level, x, y, percent;
    } cases[] = {
        {1941, 7, kWeatherClear, 100, 150, 11, 100},   // the northern rows
        {1941, 7, kWeatherClear, 100, 100, 69, 65},    // 0 + 0 - 100 + 65 + 100
        {1941, 7, kWeatherClear, 100, 60, 69, 100},    // held to 100
        {1941, 7, kWeatherClear, 100, 150, 69, 33},    // held to 33
        {1943, 2, kWeatherClear, 100, 150, 69, 85},    // 70 + 0 - 150 + 65 + 100
        {1943, 2, kWeatherMud, 100, 150, 69, 50},      // 70 / 2
        {1943, 2, kWeatherBlizzard, 100, 150, 69, 38}, // 70 / 3 = 23
        {1943, 2, kWeatherClear, 80, 150, 69, 65},
        {1943, 2, kWeatherClear, 100, 150, 79, 90}, // (79 - 69) / 2 = 5
        {1943, 2, kWeatherClear, 2000000000, 150, 69, 100},
    };
    for (const Case& c : cases) {
        w.Date(c.year, c.month, 1);
        // Every zone gets the same weather, so the result cannot depend on which zone the hex lies
        // in.
        for (uint8_t& zone : gGameState.weather)
            zone = uint8_t(c.weather);
        gGameState.options.words[kOptionBlockAxis][kOptLogisticsLevel] = c.level;
        EXPECT_EQ(GetHexLogisticsEfficiency(c.x, c.y), c.percent) << c.year << " " << c.weather << " " << c.x;
    }
}

} // namespace
