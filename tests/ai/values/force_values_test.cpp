#include "ai/values/force_values.h"

#include <gtest/gtest.h>

#include "ai/values/work_grids.h"
#include "state/queries/adjacency.h"
#include "state/settings/game_options.h"
#include "state/queries/hex_access.h"
#include "tests/state/queries/query_world.h"

namespace {

TEST(GetHexDefenseValue, TerrainLocationsAndForts) {
    QueryWorld_s q;
    EXPECT_EQ(GetHexDefenseValue(50, 50), 1); // Clear, no fort, no location
    // Bounded by a negative x and by the play area's x bound (x 10..80 here),
    // not by its lower edge.
    EXPECT_EQ(GetHexDefenseValue(-1, 50), 0);
    EXPECT_EQ(GetHexDefenseValue(0, 50), 1);
    EXPECT_EQ(GetHexDefenseValue(80, 50), 1);
    EXPECT_EQ(GetHexDefenseValue(81, 50), 0);
    EXPECT_EQ(GetHexDefenseValue(184, 50), 0);
    gGameState.playMaxX = 0; // the whole map
    EXPECT_EQ(GetHexDefenseValue(183, 50), 1);
    EXPECT_EQ(GetHexDefenseValue(184, 50), 0);
    gGameState.playMaxX = 81;
    struct Case {
        int terrain, pop, value;
    } cases[] = {
        {kTerrainRough, 0, 4},      {kTerrainMountains, 0, 4},  {kTerrainHeavyUrban, 0, 4},
        {kTerrainSwamp, 0, 3},      {kTerrainHeavyWoods, 0, 3}, {kTerrainUrban, 0, 3},
        {kTerrainLightWoods, 0, 2}, {kTerrainCity, 0, 2},       {kTerrainClear, 3, 2},
        {kTerrainClear, 4, 2},      {kTerrainClear, 2, 1},      {kTerrainUrban, 5, 4},
        {kTerrainCity, 5, 3},       {kTerrainHeavyUrban, 5, 5}, {kTerrainClear, 5, 2},
        {kTerrainLightWoods, 6, 2},
    };
    int x = 20;
    for (const Case& c : cases) {
        ++x;
        q.w.Terrain(x, 60, c.terrain);
        if (c.pop > 0) q.w.AddCity("L", x, 60, 1, 1, 1, c.pop);
        EXPECT_EQ(GetHexDefenseValue(x, 60), c.value) << c.terrain << " pop " << c.pop;
    }
    // Heavy Urban with a large city and 100 fort points at the full fort level: (200 + 500) / 100.
    q.w.Terrain(60, 60, kTerrainHeavyUrban);
    q.w.AddCity("Big", 60, 60, 1, 1, 1, 5);
    q.w.Control(60, 60, 1);
    q.w.Fort(60, 60, 100);
    gGameState.options.words[kOptionBlockAxis][kOptFortLevel] = 150; // held to 100
    EXPECT_EQ(GetHexDefenseValue(60, 60), 7);
    gGameState.options.words[kOptionBlockAxis][kOptFortLevel] = 50; // 100 x 50 x 2 / 100 = 100
    EXPECT_EQ(GetHexDefenseValue(60, 60), 6);
    q.w.Fort(60, 60, 1); // 1 x 50 x 2 / 100 rounds up to 1: (1 + 500) / 100 rounds up to 6
    EXPECT_EQ(GetHexDefenseValue(60, 60), 6);
    // The fort level is the one of the side that settled the hex at the turn's
    // start, not of the current owner; a hex settled by no side counts no forts.
    gGameState.options.words[kOptionBlockAxis][kOptFortLevel] = 100;
    gGameState.options.words[kOptionBlockSoviet][kOptFortLevel] = 1;
    q.w.Fort(60, 60, 200);
    HexControlAt(60, 60).owner = 2;
    EXPECT_EQ(GetHexDefenseValue(60, 60), 9); // (400 + 500) / 100
    HexControlAt(60, 60).startOwner = 2;
    EXPECT_EQ(GetHexDefenseValue(60, 60), 6); // 200 x 1 x 2 / 100 = 4: (4 + 500) / 100 rounds up
    HexControlAt(60, 60).startOwner = 0;
    EXPECT_EQ(GetHexDefenseValue(60, 60), 5);
    HexControlAt(60, 60).startOwner = 3;
    gGameState.options.words[3][kOptFortLevel] = 100;
    EXPECT_EQ(GetHexDefenseValue(60, 60), 5);
}

TEST(GetUnitHexFortValue, FortPointsAtTheUnitsSideLevel) {
    QueryWorld_s q;
    const int ger = q.Unit(1, 40, 40);
    const int sov = q.Unit(12, 40, 40);
    const int hq = q.Unit(1, 45, 45, q.hqType, 4);
    const int held = q.Unit(1, 0, 0, q.support, 0, hq); // off the map with its HQ
    gGameState.options.words[kOptionBlockAxis][kOptFortLevel] = 100;
    gGameState.options.words[kOptionBlockSoviet][kOptFortLevel] = 300; // held to 100
    struct Case {
        int points, axisLevel, value, sovietValue; // the Soviet level is always 100
    } cases[] = {
        {0, 100, 0, 0},   // no forts
        {1, 100, 1, 1},   // 2 / 100 rounds up to 1, / 100 rounds up to 1
        {50, 100, 1, 1},  // 100 -> 1
        {51, 100, 2, 2},  // 102 -> 2
        {100, 100, 2, 2}, // 200 -> 2
        {150, 100, 3, 3}, // 300 -> 3
        {255, 100, 6, 6}, // 510 -> 6
        {150, 50, 2, 3},  // 150 -> 2
        {150, 150, 3, 3}, // the level is held to 100
        {100, 1, 1, 2},   // 2 -> 1
    };
    for (const Case& c : cases) {
        q.w.Fort(40, 40, c.points);
        q.w.Fort(45, 45, c.points);
        gGameState.options.words[kOptionBlockAxis][kOptFortLevel] = c.axisLevel;
        EXPECT_EQ(GetUnitHexFortValue(ger), c.value) << c.points << " at " << c.axisLevel;
        EXPECT_EQ(GetUnitHexFortValue(held), c.value) << "off the map, at its HQ's hex";
        // The Soviet unit in the same hex counts at its own side's level.
        EXPECT_EQ(GetUnitHexFortValue(sov), c.sovietValue);
    }
    EXPECT_EQ(GetUnitHexFortValue(0), 0);
    EXPECT_EQ(GetUnitHexFortValue(9000), 0);
}

TEST(GetUnitValueRating, AttackValueOverAHundredPlusOne) {
    QueryWorld_s q;
    const int u = q.Unit(1, 50, 50);
    gAiUnitValues[u].attack = 0;
    EXPECT_EQ(GetUnitValueRating(u), 1);
    gAiUnitValues[u].attack = 299;
    EXPECT_EQ(GetUnitValueRating(u), 3);
    EXPECT_EQ(GetUnitValueRating(0), 1);
    EXPECT_EQ(GetUnitValueRating(9000), 1);
    // Installed, the hex rating of the game state uses both values.
    InstallAiQueryHooks();
    gGameState.playerSide = 2;
    EXPECT_EQ(RateHexStrength(50, 50, 1, 0), (2 * 3 * 1 + 0) / 2);
    gUnitValueRatingHook = nullptr;
    gHexDefenseValueHook = nullptr;
    gAiUnitValues[u].attack = 0;
    EXPECT_EQ(WorkGridIndex(183, 139) + 1, kWorkGridCells);
    EXPECT_EQ(sizeof gAiHexMarks / sizeof gAiHexMarks[0], size_t(kWorkGridCells));
}

} // namespace
