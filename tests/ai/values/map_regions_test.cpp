// The regions the computer side keeps out of, by side, date and posture.
#include "ai/values/map_regions.h"

#include <gtest/gtest.h>

#include "ai/values/ai_tables.h"
#include "state/queries/hex_access.h"
#include "state/queries/shared_grids.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "tools/fixture_builder.h"

namespace {

struct RegionWorld_s {
    FixtureWorld_c w;
    RegionWorld_s() {
        w.Clear();
        w.PlayArea(1, 0, 183, 139);
        w.ControlRect(1, 0, 183, 139, kSideSoviet);
        w.Date(1941, 7, 6);
        w.SideToMove(kSideSoviet);
        gAiPosture = 2;
    }
};

TEST(IsAiForbiddenHex, SovietEarlyBoxesByDateNeverWaterAndNothingForANegativeFlag) {
    RegionWorld_s r;
    EXPECT_TRUE(IsAiForbiddenHex(60, 70, 0)) << "x < 64, y > 66 before November 1941";
    EXPECT_FALSE(IsAiForbiddenHex(60, 70, -1));
    EXPECT_FALSE(IsAiForbiddenHex(90, 70, 0)) << "east of every box";
    r.w.Terrain(60, 70, kTerrainWater);
    EXPECT_FALSE(IsAiForbiddenHex(60, 70, 0)) << "never Water";
    r.w.Terrain(60, 70, kTerrainClear);
    r.w.Date(1941, 11, 2);
    EXPECT_FALSE(IsAiForbiddenHex(60, 70, 0)) << "the boxes end on 1 November 1941";
    r.w.SideToMove(kSideAxis);
    r.w.Date(1941, 7, 6);
    EXPECT_FALSE(IsAiForbiddenHex(60, 70, 0)) << "Soviet boxes only";
}

// The rows of the far north close once Finland is out of the war; asking
// never takes Finland out, even where its surrender test would.
TEST(IsAiForbiddenHex, NorthernRowsOnceFinlandIsOutAndAskingChangesNothing) {
    RegionWorld_s r;
    r.w.Date(1942, 8, 2);
    // Finland's key location is Soviet and in Soviet supply: the surrender
    // test of the logistics phase would take Finland out now.
    const int key = r.w.AddCityAt(2, "Key", 120, 8, kSideSoviet, kNationSoviet);
    ASSERT_EQ(key, 2);
    gSupplyGrid[WorkGridIndex(120, 8)] = 5;
    const int nationStatus = gGameState.nationStatus[kNationFinland];
    ASSERT_EQ(nationStatus, 0);
    EXPECT_FALSE(IsAiForbiddenHex(130, 10, 0));
    EXPECT_EQ(gGameState.nationStatus[kNationFinland], 0) << "a region test changes nothing";
    gGameState.nationStatus[kNationFinland] = 1;
    for (int side : {kSideAxis, kSideSoviet}) {
        r.w.SideToMove(side);
        EXPECT_TRUE(IsAiForbiddenHex(130, 14, 0)) << side;
        EXPECT_FALSE(IsAiForbiddenHex(130, 15, 0)) << side;
    }
    gGameState.nationStatus[kNationFinland] = 0;
}

TEST(IsAiForbiddenHex, EdgeRowsHeldByTheOtherSideOnlyOnADefensivePosture) {
    RegionWorld_s r;
    r.w.Date(1942, 6, 7);
    r.w.ControlRect(100, 0, 110, 139, kSideAxis);
    gGameState.playMinY = 10;
    // Row 14 (top + 4) is Axis at x 105: rows above it are closed to the
    // Soviet side while it stands on the defensive.
    gAiPosture = 0;
    EXPECT_TRUE(IsAiForbiddenHex(105, 12, 0));
    EXPECT_FALSE(IsAiForbiddenHex(105, 15, 0));
    EXPECT_FALSE(IsAiForbiddenHex(95, 12, 0)) << "row 14 is Soviet there";
    gAiPosture = 1;
    EXPECT_FALSE(IsAiForbiddenHex(105, 12, 0));
}

// The Soviet side keeps out of the Crimea box while the Axis holds both its
// keys, and out of the lower Dnieper box likewise; neither rule holds in a
// blizzard or from April 1943.
TEST(IsAiForbiddenHex, SovietSouthernBoxesWhileTheAxisHoldsBothKeysOutsideBlizzards) {
    RegionWorld_s r;
    r.w.Date(1942, 8, 2);
    for (int id : {110, 113, 948, 435})
        r.w.AddCityAt(id, "Town", 150, 20 + id % 100, kSideAxis, kNationGermany);
    const auto allWeather = [&](int condition) {
        for (int zone = 0; zone < 4; ++zone)
            r.w.Weather(zone, condition);
    };
    allWeather(0);
    // (110, 105) lies in the first box only, (105, 115) in the second only.
    EXPECT_TRUE(IsAiForbiddenHex(110, 105, 0));
    EXPECT_TRUE(IsAiForbiddenHex(105, 115, 0));
    EXPECT_FALSE(IsAiForbiddenHex(116, 105, 0)) << "east of the first box";
    EXPECT_FALSE(IsAiForbiddenHex(109, 115, 0)) << "east of the second box";
    EXPECT_FALSE(IsAiForbiddenHex(110, 99, 0)) << "north of both";
    allWeather(2);
    EXPECT_TRUE(IsAiForbiddenHex(110, 105, 0)) << "snow is no blizzard";
    allWeather(3);
    EXPECT_FALSE(IsAiForbiddenHex(110, 105, 0));
    EXPECT_FALSE(IsAiForbiddenHex(105, 115, 0));
    allWeather(0);
    CityAt(113).player = kSideSoviet;
    CityAt(435).player = kSideSoviet;
    EXPECT_FALSE(IsAiForbiddenHex(110, 105, 0)) << "one key back in Soviet hands";
    EXPECT_FALSE(IsAiForbiddenHex(105, 115, 0));
    CityAt(113).player = kSideAxis;
    CityAt(435).player = kSideAxis;
    r.w.Date(1943, 4, 1);
    EXPECT_FALSE(IsAiForbiddenHex(110, 105, 0));
    EXPECT_FALSE(IsAiForbiddenHex(105, 115, 0));
    r.w.SideToMove(kSideAxis);
    r.w.Date(1942, 8, 2);
    gAiPosture = 3;
    EXPECT_FALSE(IsAiForbiddenHex(105, 115, 0)) << "Soviet rules only";
}

TEST(IsCaucasusLimitHex, RowsBeyondTheSouthernmostManned) {
    RegionWorld_s r;
    r.w.SideToMove(kSideAxis);
    r.w.Date(1942, 9, 6);
    r.w.ControlRect(113, 104, 171, 139, kSideAxis);
    const int inf = r.w.AddObType({.suffix = "Infantry Division", .nat = kNationGermany});
    r.w.AddUnit({.name = "1st", .nat = kNationGermany, .x = 120, .y = 112, .obType = inf});
    gSupplyGrid[WorkGridIndex(120, 112)] = 5;
    gAiPosture = 2;
    EXPECT_FALSE(IsCaucasusLimitHex(125, 107)) << "within five rows of row 112";
    EXPECT_TRUE(IsCaucasusLimitHex(125, 108));
    EXPECT_FALSE(IsCaucasusLimitHex(112, 130)) << "west of the box";
    gAiPosture = 3;
    EXPECT_FALSE(IsCaucasusLimitHex(125, 130)) << "off above posture 2";
}

TEST(IsAiDateRestrictedHex, NorthInOpenWeeksOfLongScenarios) {
    RegionWorld_s r;
    r.w.Date(1942, 7, 5);
    r.w.Turn(60, 200);
    for (int zone = 0; zone < 4; ++zone)
        r.w.Weather(zone, 0);
    EXPECT_TRUE(IsAiDateRestrictedHex(80, 62));
    EXPECT_FALSE(IsAiDateRestrictedHex(80, 63));
    r.w.Turn(20, 49);
    EXPECT_FALSE(IsAiDateRestrictedHex(80, 62)) << "short scenario";
    for (int zone = 0; zone < 4; ++zone)
        r.w.Weather(zone, 2);
    r.w.Turn(60, 200);
    EXPECT_FALSE(IsAiDateRestrictedHex(80, 62)) << "snow";
}

TEST(IsUnitNotEncircled, SixHostileNeighboursEncircleAndTheGridEdgeNever) {
    RegionWorld_s r;
    const int inf = r.w.AddObType({.suffix = "Rifle Division", .nat = kNationSoviet});
    const int unit = r.w.AddUnit({.name = "1st", .nat = kNationSoviet, .x = 50, .y = 50, .obType = inf});
    EXPECT_TRUE(IsUnitNotEncircled(unit));
    r.w.ControlRect(49, 49, 51, 51, kSideAxis);
    r.w.Control(50, 50, kSideSoviet);
    EXPECT_FALSE(IsUnitNotEncircled(unit));
    const int edge = r.w.AddUnit({.name = "2nd", .nat = kNationSoviet, .x = 183, .y = 0, .obType = inf});
    r.w.ControlRect(180, 0, 183, 2, kSideAxis);
    r.w.Control(183, 0, kSideSoviet);
    EXPECT_TRUE(IsUnitNotEncircled(edge)) << "fewer than six neighbours exist";
}

} // namespace
