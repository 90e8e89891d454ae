#include "air/detection.h"

#include <gtest/gtest.h>

#include "state/records/random_streams.h"
#include "state/hooks/query_hooks.h"
#include "state/queries/unit_lists.h"
#include "tests/state/queries/query_world.h"

namespace {

TEST(AdjustDetectionLevel, LocationLevelClampsAndMaximumFollows) {
    QueryWorld_s q;
    const int town = q.w.AddCity("Town", 50, 50, 2, 12);
    const int ref = town + kUnitRefLocation;
    EXPECT_EQ(AdjustDetectionLevel(ref, 4), 4);
    EXPECT_EQ(gCities.city[town].maxDetect, 4); // raised to the level
    EXPECT_EQ(AdjustDetectionLevel(ref, 20), 10);
    EXPECT_EQ(gCities.city[town].maxDetect, 10);
    // Reaching 0 takes one draw on the location's row: below the maximum it drops by one.
    SeedAllRandom(5);
    const int roll = GetUnitRandom(town, 20);
    const int after = GetUnitRandom(town, 20);
    SeedAllRandom(5);
    EXPECT_EQ(AdjustDetectionLevel(ref, -15), 0);
    EXPECT_EQ(gCities.city[town].maxDetect, roll < 10 ? 9 : 10);
    EXPECT_EQ(GetUnitRandom(town, 20), after); // exactly one draw
    // A level above 0 draws nothing.
    SeedAllRandom(5);
    AdjustDetectionLevel(ref, 2);
    EXPECT_EQ(GetUnitRandom(town, 20), roll);
    EXPECT_EQ(AdjustDetectionLevel(kUnitRefLocation + town + 1, 3), 0); // past the count
}

// One unit at (50, 50) of side 1 on the given terrain, an optional Soviet
// combat unit at a distance east of it, and the map mode.
struct DetectCase_s {
    const char* what;
    int terrain;
    bool airBase;
    int mode;
    int enemyDistance; // 0: none
    bool enemyControlsNeighbour;
    int before;
    int delta;
    int expected;
};

TEST(AdjustDetectionLevel, CapsByCoverEnemyAirBaseAndMode) {
    const DetectCase_s cases[] = {
        {"recon mode, Clear, level 7: left alone", 1, false, 5, 0, false, 7, 2, 7},
        {"recon mode, Clear, level 7 lowered: left alone", 1, false, 5, 0, false, 7, -3, 7},
        {"woods, nobody near: at most 1", 7, false, 0, 0, false, 0, 5, 1},
        {"woods, enemy 3 hexes off: at most 2", 7, false, 0, 3, false, 0, 5, 2},
        {"woods, enemy control next to it: at most 4", 7, false, 0, 3, true, 0, 6, 4},
        {"woods, enemy 2 hexes off: passes to 6", 7, false, 0, 2, false, 0, 6, 6},
        {"woods, enemy 2 hexes off in recon mode: at most 2", 7, false, 5, 2, false, 0, 4, 2},
        {"Clear, nobody near: at most 4", 1, false, 0, 0, false, 0, 6, 4},
        {"Clear, enemy 2 hexes off: up to 10", 1, false, 0, 2, false, 3, 20, 10},
        {"air base in woods, ground attack mode: at most 5", 7, true, 3, 0, false, 2, 6, 5},
        {"air base at 6 in airfield attack mode: left alone", 1, true, 1, 0, false, 6, 2, 6},
        {"air base in normal mode: up to 10", 7, true, 0, 0, false, 6, 9, 10},
        {"air base at 6 in recon mode: left alone", 1, true, 5, 0, false, 6, -4, 6},
        {"recon mode never lowers", 1, false, 5, 0, false, 2, -2, 2},
        {"normal mode lowers to 0", 7, false, 0, 0, false, 3, -5, 0},
    };
    for (const DetectCase_s& c : cases) {
        SCOPED_TRACE(c.what);
        QueryWorld_s q;
        for (int x = 45; x <= 56; ++x)
            for (int y = 45; y <= 56; ++y)
                q.w.Terrain(x, y, 1);
        q.w.Terrain(50, 50, c.terrain);
        const int u = q.Unit(1, 50, 50, 0, c.airBase ? 5 : 0);
        if (c.enemyDistance) q.Unit(12, 50 + c.enemyDistance, 50);
        if (c.enemyControlsNeighbour) q.w.Control(51, 50, 2);
        gGameState.mapMode = int16_t(c.mode);
        gUnits[u].detect = uint8_t(c.before);
        gUnits[u].maxDetect = uint8_t(c.before);
        EXPECT_EQ(AdjustDetectionLevel(u, c.delta), c.expected);
        EXPECT_EQ(gUnits[u].detect, c.expected);
        // The highest level seen climbs by one at a time; a fall to 0 may take one off it.
        const int maxSeen = gUnits[u].maxDetect;
        if (c.expected > c.before) {
            EXPECT_EQ(maxSeen, c.before + 1);
        } else if (c.expected > 0) {
            EXPECT_EQ(maxSeen, c.before);
        } else {
            EXPECT_TRUE(maxSeen == c.before || maxSeen == c.before - 1) << maxSeen;
        }
    }
}

TEST(AdjustDetectionLevel, SeenUnitsUnhideAndLoneUnitsHideAtZero) {
    QueryWorld_s q;
    const int u = q.Unit(1, 50, 50);
    gUnits[u].hidden = 1;
    EXPECT_EQ(AdjustDetectionLevel(u, 2), 2);
    EXPECT_EQ(gUnits[u].hidden, 0);
    // Back to 0 with nobody next to it: hidden again.
    EXPECT_EQ(AdjustDetectionLevel(u, -5), 0);
    EXPECT_EQ(gUnits[u].hidden, 1);

    // An enemy unit next to it and a remembered level keep it in view.
    QueryWorld_s r;
    const int v = r.Unit(1, 50, 50);
    r.Unit(12, 51, 50);
    r.w.Control(51, 50, 2);
    gUnits[v].detect = 1;
    gUnits[v].maxDetect = 10;
    EXPECT_EQ(AdjustDetectionLevel(v, -1), 0);
    EXPECT_GE(gUnits[v].maxDetect, 9); // one roll may take one off
    EXPECT_EQ(gUnits[v].hidden, 0);
}

TEST(AdjustDetectionLevel, UnitsOffTheMapKeepTheirLevel) {
    QueryWorld_s q;
    const int late = q.Unit(12, 50, 50);
    gUnits[late].delay = 3;
    gUnits[late].detect = 2;
    EXPECT_EQ(AdjustDetectionLevel(late, 5), 2);
    EXPECT_EQ(gUnits[late].detect, 2);
}

TEST(AdjustDetectionLevel, InstalledForTheStackReveal) {
    QueryWorld_s q;
    const int u = q.Unit(12, 50, 50);
    gUnits[u].hidden = 1;
    InstallAirQueryHooks();
    UnitList_s list{};
    ListUnitsInHex(50, 50, UnitListFilter::kAll, &list);
    RevealStackUnits(list);
    EXPECT_EQ(gUnits[u].hidden, 0);
    EXPECT_EQ(gUnits[u].detect, 1);
    gChangeDetectionLevelHook = nullptr;
}

} // namespace
