#include "state/queries/hex_queries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/hex_grid.h"
#include "state/queries/adjacency.h"
#include "state/settings/game_options.h"
#include "state/queries/hex_access.h"
#include "state/queries/location_index.h"
#include "state/queries/shared_grids.h"
#include "state/records/table_access.h"
#include "state/queries/unit_basics.h"
#include "tests/state/queries/query_world.h"

namespace {

TEST(HexDistance, CountsNeighbourStepsOnEvenAndOddRows) {
    struct Case {
        int x1, y1, x2, y2, d;
    } cases[] = {
        {10, 10, 10, 10, 0}, {10, 10, 11, 10, 1}, {10, 10, 10, 11, 1},   {10, 10, 9, 11, 1},
        {10, 10, 11, 11, 2}, {10, 11, 11, 12, 1}, {10, 11, 10, 12, 1},   {10, 11, 9, 12, 2},
        {10, 10, 10, 12, 2}, {10, 10, 15, 10, 5}, {1, 0, 183, 139, 252}, {20, 20, 10, 17, 11},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HexDistance(c.x1, c.y1, c.x2, c.y2), c.d)
            << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2;
        EXPECT_EQ(HexDistance(c.x2, c.y2, c.x1, c.y1), c.d);
    }
    // Every neighbour of an even-row and an odd-row hex is one step away.
    for (int y : {20, 21})
        for (int d = 0; d < 6; ++d) {
            int nx = 0, ny = 0;
            ASSERT_TRUE(GetHexNeighbour(20, y, d, &nx, &ny));
            EXPECT_EQ(HexDistance(20, y, nx, ny), 1) << "row " << y << " dir " << d;
            EXPECT_EQ(GetNeighbourDirection(20, y, nx, ny), d);
        }
}

// The rules' neighbour step is the engine grid's on the 184 x 140 work grid
// of shifted rows, for every cell around and beyond its edges, every
// direction and a few out of range, and at the integer limits.
TEST(GetHexNeighbour, AnswersAsTheEngineGridEverywhere) {
    MapGeometry_s grid{};
    grid.kind = kEngGridHexRows;
    grid.width = 184;
    grid.height = 140;
    grid.directionCount = 6;
    std::vector<int> xs, ys;
    for (int v = -3; v <= 190; ++v)
        xs.push_back(v);
    for (int v = -3; v <= 145; ++v)
        ys.push_back(v);
    for (int v : {INT32_MIN, INT32_MIN + 1, INT32_MAX - 1, INT32_MAX}) {
        xs.push_back(v);
        ys.push_back(v);
    }
    int inside = 0;
    for (int x : xs)
        for (int y : ys)
            for (int d = -1; d <= 6; ++d) {
                int32_t ex = x, ey = y;
                const bool expected = d >= 0 && d < 6 && EngGridNeighbour(grid, d, x, y, &ex, &ey);
                int nx = 0, ny = 0;
                const bool got = GetHexNeighbour(x, y, d, &nx, &ny);
                ASSERT_EQ(got, expected) << x << "," << y << " dir " << d;
                ASSERT_EQ(nx, ex) << x << "," << y << " dir " << d;
                ASSERT_EQ(ny, ey) << x << "," << y << " dir " << d;
                inside += got;
            }
    EXPECT_GT(inside, 184 * 140 * 5);
}

TEST(HexLinePoint, EndsAtBothHexesAndTruncatesTowardZero) {
    EXPECT_EQ(HexLinePoint(20, 20, 10, 17, 0).x, 20);
    EXPECT_EQ(HexLinePoint(20, 20, 10, 17, 0).y, 20);
    EXPECT_EQ(HexLinePoint(20, 20, 10, 17, 11).x, 10);
    EXPECT_EQ(HexLinePoint(20, 20, 10, 17, 11).y, 17);
    // d = 11: -50 / 11 and -15 / 11 truncate to -4 and -1 (flooring would give -5, -2).
    EXPECT_EQ(HexLinePoint(20, 20, 10, 17, 5).x, 16);
    EXPECT_EQ(HexLinePoint(20, 20, 10, 17, 5).y, 19);
    EXPECT_EQ(HexLinePoint(12, 12, 12, 12, 3).x, 0);
    EXPECT_EQ(HexLinePoint(12, 12, 12, 12, 3).y, 0);
}

TEST(GetStackDistanceToHex, TakesTheNearestFlaggedUnit) {
    QueryWorld_s q;
    const int a = q.Unit(1, 12, 12), b = q.Unit(1, 20, 12);
    UnitList_s list{};
    list.count = 2;
    list.ids[0] = a;
    list.ids[1] = b;
    EXPECT_EQ(GetStackDistanceToHex(list, 21, 12), 999);
    list.flags[0] = 1;
    EXPECT_EQ(GetStackDistanceToHex(list, 21, 12), 9);
    list.flags[1] = 1;
    EXPECT_EQ(GetStackDistanceToHex(list, 21, 12), 1);
}

TEST(Sides, OtherSideAndSameSide) {
    EXPECT_EQ(GetOtherSide(0), 1);
    EXPECT_EQ(GetOtherSide(1), 2);
    EXPECT_EQ(GetOtherSide(2), 1);
    EXPECT_EQ(GetOtherSide(3), 1);
    QueryWorld_s q;
    const int german = q.Unit(1, 12, 12), soviet = q.Unit(12, 14, 12);
    const int town = q.w.AddCity("Town", 15, 15, 1, 1);
    EXPECT_EQ(IsSameSide(5, 0), 2);
    EXPECT_EQ(IsSameSide(0, german), 2);
    EXPECT_EQ(IsSameSide(german, town + kUnitRefLocation), 1);
    EXPECT_EQ(IsSameSide(soviet, town + kUnitRefLocation), 0);
    EXPECT_EQ(IsSameSide(german, soviet), 0);
    EXPECT_EQ(GetRelativeSide(0, german), 1);
    EXPECT_EQ(GetRelativeSide(0, soviet), 2);
}

TEST(SetUnitSideFromNation, FollowsTheNationTableAndAnswersRelativeToTheMover) {
    const int expected[24] = {0, 1, 1, 1, 1, 1, 1, 2, 0, 2, 2, 1, 2, 2, 2, 0, 2, 2, 1, 2, 2, 0, 2, 0};
    QueryWorld_s q;
    const int u = q.Unit(1, 12, 12);
    for (int mover : {1, 2}) {
        gGameState.playerSide = int16_t(mover);
        for (int nat = -1; nat < 24; ++nat) {
            gUnits[u].nat = int16_t(nat);
            gUnits[u].player = 9;
            const int relative = SetUnitSideFromNation(u);
            const int side = nat < 0 ? 0 : expected[nat];
            EXPECT_EQ(gUnits[u].player, side) << "nation " << nat;
            EXPECT_EQ(relative, side == mover ? 0 : 1) << "nation " << nat << " mover " << mover;
        }
    }
    // A side to move other than 1 compares with side 2.
    gGameState.playerSide = 3;
    gUnits[u].nat = 12;
    EXPECT_EQ(SetUnitSideFromNation(u), 0);
}

TEST(IsHiddenByFogOfWar, ReadsTheWatchingSidesOption) {
    QueryWorld_s q;
    const int german = q.Unit(1, 12, 12), soviet = q.Unit(12, 14, 12);
    const int town = q.w.AddCity("Town", 15, 15, 2, 12);
    auto& words = gGameState.options.words;
    words[kOptionBlockAxis][kOptFogOfWar] = 0;
    words[kOptionBlockSoviet][kOptFogOfWar] = 1;
    gGameState.playerSide = 1;
    gGameState.aiMoving = 0;
    EXPECT_FALSE(IsHiddenByFogOfWar(german)); // own unit, player moving
    EXPECT_FALSE(IsHiddenByFogOfWar(soviet)); // the Axis plays without fog
    EXPECT_FALSE(IsHiddenByFogOfWar(town + kUnitRefLocation));
    gGameState.aiMoving = 1;
    EXPECT_TRUE(IsHiddenByFogOfWar(german)); // side 1's units: side 2's option
    gGameState.playerSide = 2;
    gGameState.aiMoving = 0;
    EXPECT_TRUE(IsHiddenByFogOfWar(german));
    EXPECT_FALSE(IsHiddenByFogOfWar(soviet));
    words[kOptionBlockAxis][kOptFogOfWar] = 1;
    gGameState.aiMoving = 1;
    EXPECT_TRUE(IsHiddenByFogOfWar(town + kUnitRefLocation));
}

TEST(IsUnitOnMap, EdgeCasesOfOffMapSupportAndHqs) {
    QueryWorld_s q;
    const int corpsOut = q.Unit(1, 1, 10, q.hqType, 4); // x 1, outside the play area (x 10..40)
    const int airBase = q.Unit(1, 15, 15, q.hqType, 5);
    const int carrier = q.Unit(1, 16, 16);
    const int town = q.w.AddCity("Town", 18, 18, 1, 1);
    const int farTown = q.w.AddCity("Far", 90, 90, 1, 1);
    auto support = [&](int hhq) { return q.Unit(1, 0, 0, q.support, 0, hhq); };
    EXPECT_TRUE(IsUnitOnMap(support(corpsOut))); // 3c ignores the play area
    EXPECT_FALSE(IsUnitOnMap(support(airBase))); // not 3c; own (0, 0) fails step 5
    EXPECT_TRUE(IsUnitOnMap(support(carrier)));  // 3b
    EXPECT_TRUE(IsUnitOnMap(support(town + kUnitRefLocation)));
    EXPECT_FALSE(IsUnitOnMap(support(farTown + kUnitRefLocation)));
    EXPECT_FALSE(IsUnitOnMap(support(0)));
    // A combat unit held at an HQ is not a support unit.
    EXPECT_FALSE(IsUnitOnMap(q.Unit(1, 0, 0, q.infantry, 0, corpsOut)));
    // An HQ at x 1 counts only inside the play area; at x 2.. anywhere on the grid.
    EXPECT_FALSE(IsUnitOnMap(corpsOut));
    gGameState.playMinX = 1;
    EXPECT_TRUE(IsUnitOnMap(corpsOut));
    gGameState.playMinX = 10;
    EXPECT_TRUE(IsUnitOnMap(q.Unit(1, 2, 5, q.hqType, 3)));
    EXPECT_FALSE(IsUnitOnMap(q.Unit(1, 2, 5, q.hqType, 5)));
    // Not yet arrived: never on the map; nor its support units.
    const int late = q.Unit(1, 20, 20, q.hqType, 4);
    gUnits[late].delay = 1;
    EXPECT_FALSE(IsUnitOnMap(late));
    EXPECT_FALSE(IsUnitOnMap(support(late)));
    EXPECT_FALSE(IsUnitOnMap(0));
    EXPECT_FALSE(IsUnitOnMap(kMaxUnits));
    const int freed = q.Unit(1, 20, 20);
    gUnits[freed].type = 0;
    EXPECT_FALSE(IsUnitOnMap(freed));
}

TEST(GetUnitHex, ResolvesLocationsAndOffMapUnitsOneLevel) {
    QueryWorld_s q;
    const int town = q.w.AddCity("Town", 18, 19, 1, 1);
    const int hq = q.Unit(1, 22, 23, q.hqType, 4);
    const int held = q.Unit(1, 0, 0, q.support, 0, hq);
    const int atTown = q.Unit(1, 0, 0, q.support, 0, town + kUnitRefLocation);
    const int nested = q.Unit(1, 0, 0, q.support, 0, held);
    const int lone = q.Unit(1, 0, 0, q.support);
    gUnits[lone].x = -3;
    EXPECT_EQ(GetUnitHexX(town + kUnitRefLocation), 18);
    EXPECT_EQ(GetUnitHexY(town + kUnitRefLocation), 19);
    EXPECT_EQ(GetUnitHexX(hq), 22);
    EXPECT_EQ(GetUnitHexX(held), 22);
    EXPECT_EQ(GetUnitHexY(held), 23);
    EXPECT_EQ(GetUnitHexX(atTown), 18);
    EXPECT_EQ(GetUnitHexX(nested), 0); // one level only: the holder's own x
    EXPECT_EQ(GetUnitHexX(lone), -3);
    EXPECT_EQ(UnitDistance(held, atTown), HexDistance(22, 23, 18, 19));
    EXPECT_EQ(UnitHexDistance(held, 22, 23), 0);
    EXPECT_EQ(GetUnitHexX(kUnitRefLocation + kMaxCities + 5), 0);
}

TEST(GetLocationAtHex, TrustsTheCacheOnceTheGameRuns) {
    QueryWorld_s q;
    const int town = q.w.AddCity("Town", 18, 19, 1, 1);
    HexAt(18, 19).city = 0;
    gGameState.turn = 1;
    EXPECT_EQ(GetLocationAtHex(18, 19), 0);
    gGameState.turn = 0;
    EXPECT_EQ(GetLocationAtHex(18, 19), town);
    EXPECT_EQ(HexAt(18, 19).city, town);
    gGameState.turn = 1;
    EXPECT_EQ(GetLocationAtHex(18, 19), town);
    // A record past the location count is not a location.
    gCities.city[town + 1].x = 20;
    gCities.city[town + 1].y = 20;
    gGameState.turn = 0;
    EXPECT_EQ(GetLocationAtHex(20, 20), 0);
    HexAt(18, 19).city = 0;
    IndexLocationsInHexes();
    EXPECT_EQ(HexAt(18, 19).city, town);
    EXPECT_EQ(HexAt(20, 20).city, 0);
    EXPECT_EQ(GetLocationAtHex(-1, 5), 0);
}

// Every hex's answer before the first turn, with the cache emptied first,
// then the cache that the answers left.
std::vector<int> AnswersOfEveryHex() {
    for (int x = 0; x < kMapDim; ++x)
        for (int y = 0; y < kMapDim; ++y)
            HexAt(x, y).city = 0;
    std::vector<int> out;
    for (int x = -1; x <= kMapDim; ++x)
        for (int y = -1; y <= kMapDim; ++y)
            out.push_back(GetLocationAtHex(x, y));
    for (int x = 0; x < kMapDim; ++x)
        for (int y = 0; y < kMapDim; ++y)
            out.push_back(HexAt(x, y).city);
    return out;
}

TEST(GetLocationAtHex, AnIndexScopeAnswersAsTheSearchDoes) {
    QueryWorld_s q;
    const int town = q.w.AddCity("Town", 18, 19, 1, 1);
    q.w.AddCity("Port", 30, 40, 2, 12);
    q.w.AddCity("Twin", 30, 40, 2, 12); // a second record in the port's hex: the first wins
    q.w.AddCity("Edge", 0, 7, 2, 12);
    gCities.city[gCities.count].x = 50; // past the count: not a location
    gCities.city[gCities.count].y = 50;
    gGameState.turn = 0;
    const std::vector<int> searched = AnswersOfEveryHex();
    ASSERT_EQ(std::count(searched.begin(), searched.end(), town), 2) << "answer and cache";
    {
        const LocationIndexScope_c outer;
        {
            const LocationIndexScope_c inner;
            EXPECT_EQ(AnswersOfEveryHex(), searched);
        }
        EXPECT_EQ(AnswersOfEveryHex(), searched) << "the outer scope's index serves on";
    }
    // Without a scope a moved location is found where it went.
    gCities.city[town].x = 60;
    HexAt(18, 19).city = 0;
    EXPECT_EQ(GetLocationAtHex(60, 19), town);
    EXPECT_EQ(GetLocationAtHex(18, 19), 0);
}

TEST(UnitKinds, CombatSecurityAndSmallUnits) {
    QueryWorld_s q;
    const int security =
        q.w.AddObType({.suffix = "Security Division", .type = 19, .obClass = 1, .toe = {{q.squad, 10}}});
    const int fort = q.w.AddObType({.suffix = "Fort", .type = 20, .obClass = 1, .toe = {{q.squad, 10}}});
    const int inf = q.Unit(1, 12, 12);
    EXPECT_TRUE(IsCombatUnit(inf));
    EXPECT_FALSE(IsCombatUnit(q.Unit(1, 12, 12, q.construction)));
    EXPECT_FALSE(IsCombatUnit(q.Unit(1, 12, 12, q.infantry, 4)));
    EXPECT_FALSE(IsCombatUnit(q.Unit(1, 12, 12, q.support)));
    EXPECT_TRUE(IsSecurityUnit(q.Unit(1, 12, 12, security)));
    EXPECT_TRUE(IsSmallOrSecurityUnit(q.Unit(1, 12, 12, security)));
    EXPECT_TRUE(IsFortUnit(q.Unit(1, 12, 12, fort)));
    EXPECT_TRUE(IsPartisanUnit(q.Unit(12, 12, 12, q.partisan)));
    EXPECT_EQ(GetUnitObType(inf), 4);
    EXPECT_EQ(GetUnitObType(0), 0);
    EXPECT_EQ(ClampNonNegative(-4), 0);
    EXPECT_EQ(ClampNonNegative(4), 4);
}

TEST(FindNearestEnemyUnit, NoneAndCoinFlipOnTies) {
    QueryWorld_s q;
    const int me = q.Unit(1, 20, 20);
    q.Unit(1, 21, 20); // own side: never
    EXPECT_EQ(FindNearestEnemyUnit(me), 0);
    const int far = q.Unit(12, 30, 20);
    const int tieA = q.Unit(12, 23, 20);
    const int tieB = q.Unit(12, 17, 20);
    // Predict the one draw that the tie takes from the unit's stream.
    SeedAllRandom(11);
    const int flip = GetUnitRandom(me, 2);
    const int next = GetUnitRandom(me, 1000);
    SeedAllRandom(11);
    EXPECT_EQ(FindNearestEnemyUnit(me), flip == 1 ? tieB : tieA);
    EXPECT_EQ(GetUnitRandom(me, 1000), next);
    (void)far;
}

TEST(FindNearestEnemyUnit, AirMissionModesCountOnlyEnterableAirBases) {
    QueryWorld_s q;
    const int me = q.Unit(1, 20, 20);
    q.Unit(12, 21, 20);
    const int base = q.Unit(12, 30, 20, q.hqType, 5);
    const int base2 = q.Unit(12, 35, 20, q.hqType, 5);
    gGameState.mapMode = 3;
    EXPECT_EQ(FindNearestEnemyUnit(me), base);
    static int refused;
    refused = base;
    gCanUnitEnterHexHook = [](int unit, int, int) { return unit != refused; };
    EXPECT_EQ(FindNearestEnemyUnit(me), base2);
    gGameState.mapMode = 4;
    EXPECT_EQ(FindNearestEnemyUnit(me), base - 1);
    gCanUnitEnterHexHook = nullptr;
}

TEST(CountHostileHexesOnLine, ScoresTargetAndEachStep) {
    QueryWorld_s q;
    gGameState.playerSide = 1;
    q.w.ControlRect(10, 10, 80, 80, 1);
    for (int i = 0; i < kWorkGridCells; ++i)
        gSupplyGrid[i] = 5;
    EXPECT_EQ(CountHostileHexesOnLine(52, 60, 56, 60), 0);
    q.w.Control(54, 60, 2);                 // +2 on the line
    gSupplyGrid[WorkGridIndex(55, 60)] = 0; // +1 off the supply grid
    EXPECT_EQ(CountHostileHexesOnLine(52, 60, 56, 60), 3);
    q.w.Control(56, 60, 2); // the target itself is the enemy's: start 3, and +2 as the last step
    EXPECT_EQ(CountHostileHexesOnLine(52, 60, 56, 60), 3 + 3 + 2);
    q.w.Control(56, 60, 1);
    q.w.Control(57, 60, 2); // enemy control next to the target: start 2
    EXPECT_EQ(CountHostileHexesOnLine(52, 60, 56, 60), 2 + 3);
    q.Unit(12, 57, 60); // enemy combat units next to the target: start 3
    EXPECT_EQ(CountHostileHexesOnLine(52, 60, 56, 60), 3 + 3);
    // Enemy control next to the target inside the north-west box is stray:
    // it is cleared and scores nothing.
    q.w.Control(21, 20, 2);
    EXPECT_EQ(CountHostileHexesOnLine(18, 20, 20, 20), 0);
    EXPECT_EQ(HexControlAt(21, 20).owner, 0);
}

} // namespace
