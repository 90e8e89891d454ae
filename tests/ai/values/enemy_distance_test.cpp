// Distances to the nearest enemy units.
#include "ai/values/enemy_distance.h"

#include <gtest/gtest.h>

#include <iterator>

#include "state/queries/hex_queries.h"
#include "state/queries/shared_grids.h"
#include "state/records/game_tables.h"
#include "tools/fixture_builder.h"

namespace {

TEST(EnemyDistance, NearestByKind) {
    FixtureWorld_c w;
    w.Clear();
    w.PlayArea(40, 40, 80, 80);
    w.Turn(3, 30);
    const int squad = w.AddElemType({.name = "Squad", .type = 1, .men = 10, .weapons = {}});
    const int div = w.AddObType({.suffix = "Division", .type = 4, .obClass = 1, .toe = {{squad, 10}}});
    const int hqOb = w.AddObType({.suffix = "HQ", .type = 9, .obClass = 2, .toe = {{squad, 2}}});
    const int me = w.AddUnit({.name = "Me", .nat = 1, .x = 50, .y = 50, .obType = div});
    EXPECT_EQ(NearestEnemyCombatUnitDistance(me), kNoEnemyDistance);
    const int hq = w.AddUnit({.name = "HQ", .nat = 12, .x = 52, .y = 50, .obType = hqOb, .hq = 4});
    const int far = w.AddUnit({.name = "Far", .nat = 12, .x = 60, .y = 50, .obType = div});
    const int routed = w.AddUnit({.name = "Routed", .nat = 12, .x = 55, .y = 50, .obType = div});
    gUnits[routed].routed = 1;
    const int frozen = w.AddUnit({.name = "Frozen", .nat = 12, .x = 54, .y = 50, .obType = div});
    gUnits[frozen].frozen = 2;
    w.AddUnit({.name = "Friend", .nat = 1, .x = 51, .y = 50, .obType = div});
    EXPECT_EQ(NearestEnemyUnitDistance(me), 2);       // the HQ counts as a unit
    EXPECT_EQ(NearestEnemyCombatUnitDistance(me), 4); // the frozen unit is a combat unit
    EXPECT_EQ(NearestEnemyActiveUnitDistance(me), 5); // but not an active one; routed is
    gUnits[frozen].frozen = 0;
    EXPECT_EQ(NearestEnemyActiveUnitDistance(me), 4);
    // Out of supply (0): no longer a combat unit to the combat and active forms.
    gUnits[frozen].inSupply = 0;
    EXPECT_EQ(NearestEnemyCombatUnitDistance(me), 5);
    EXPECT_EQ(NearestEnemyActiveUnitDistance(me), 5);
    EXPECT_EQ(NearestEnemyUnitDistance(me), 2);
    gUnits[frozen].inSupply = 1;
    // Held off the map by its HQ (x 0), a unit stands at the HQ's hex: only
    // the form that counts every unit sees it there.
    const int held = w.AddUnit({.name = "Held", .nat = 12, .x = 0, .y = 0, .obType = div, .hhq = hq});
    gUnits[hq].x = 50;
    gUnits[hq].y = 51;
    EXPECT_EQ(UnitDistance(me, held), 1);
    EXPECT_EQ(NearestEnemyUnitDistance(me), 1);
    EXPECT_EQ(NearestEnemyCombatUnitDistance(me), 4);
    EXPECT_EQ(NearestEnemyDistanceToHex(50, 50, 1), 1); // in supply, measured at its HQ
    gUnits[held].inSupply = 0;
    EXPECT_EQ(NearestEnemyDistanceToHex(50, 50, 1), 4);
    gUnits[hq].x = 52;
    gUnits[hq].y = 50;
    gUnits[frozen].delay = 1300; // out of play for good
    gUnits[frozen].x = gUnits[frozen].y = 0;
    gUnits[frozen].inSupply = 0;
    EXPECT_EQ(NearestEnemyCombatUnitDistance(hq), 1); // from the Soviet HQ: "Friend"
    // From a location: its owner's enemies.
    const int town = w.AddCity("Town", 48, 50, 1, 1);
    EXPECT_EQ(NearestEnemyCombatUnitDistance(town + kUnitRefLocation), 7);
    // To a hex: only combat units in supply (1..101).
    for (int id : {hq, far, routed})
        gUnits[id].inSupply = 0;
    EXPECT_EQ(NearestEnemyDistanceToHex(50, 50, 1), kNoEnemyDistance);
    gUnits[far].inSupply = 3;
    EXPECT_EQ(NearestEnemyDistanceToHex(50, 50, 1), 10);
    gUnits[routed].inSupply = 101;
    EXPECT_EQ(NearestEnemyDistanceToHex(50, 50, 1), 5);
    gUnits[routed].inSupply = 151;
    EXPECT_EQ(NearestEnemyDistanceToHex(50, 50, 1), 10);
    gUnits[hq].inSupply = 3; // an HQ never counts there
    EXPECT_EQ(NearestEnemyDistanceToHex(50, 50, 1), 10);
    // A free slot of the unit table is no unit, whatever it still holds.
    gUnits[far].type = 0;
    EXPECT_EQ(NearestEnemyDistanceToHex(50, 50, 1), kNoEnemyDistance);
    EXPECT_EQ(NearestEnemyCombatUnitDistance(0), kNoEnemyDistance);
    EXPECT_EQ(NearestEnemyCombatUnitDistance(kUnitRefLocation + 4999), kNoEnemyDistance);
}

} // namespace

namespace {

// The flood's grid against the per-hex search, on units strewn over the
// whole work grid, its edges and corners included.
TEST(EnemyDistance, GridMatchesThePerHexSearchEverywhere) {
    FixtureWorld_c w;
    w.Clear();
    w.Turn(3, 30);
    const int squad = w.AddElemType({.name = "Squad", .type = 1, .men = 10, .weapons = {}});
    const int div = w.AddObType({.suffix = "Division", .type = 4, .obClass = 1, .toe = {{squad, 10}}});
    static int16_t grid[kWorkGridCells];
    FillEnemyDistanceGrid(1, grid);
    for (int i = 0; i < kWorkGridCells; i += 97)
        ASSERT_EQ(grid[i], kNoEnemyDistance);

    const int spots[][2] = {{1, 0}, {183, 139}, {183, 0}, {1, 139}, {90, 70}, {150, 3}, {20, 120}};
    uint32_t seed = 12345;
    auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % uint32_t(n));
    };
    for (int round = 0; round < 3; ++round) {
        for (int k = 3 * round; k < 3 * round + 3 && k < int(std::size(spots)); ++k) {
            const int id =
                w.AddUnit({.name = "E", .nat = 12, .x = spots[k][0], .y = spots[k][1], .obType = div});
            gUnits[id].inSupply = 1;
        }
        for (int k = 0; k < 4; ++k) {
            const int id =
                w.AddUnit({.name = "R", .nat = 12, .x = 1 + next(183), .y = next(140), .obType = div});
            gUnits[id].inSupply = uint8_t(next(3) == 0 ? 0 : 1); // some out of supply
        }
        const int own =
            w.AddUnit({.name = "Own", .nat = 1, .x = 1 + next(183), .y = next(140), .obType = div});
        FillEnemyDistanceGrid(1, grid);
        for (int x = 0; x < 184; ++x)
            for (int y = 0; y < 140; ++y)
                ASSERT_EQ(grid[x * 140 + y], NearestEnemyDistanceToHex(x, y, 1)) << x << "," << y;
        // Every unit of the other side counts, in supply or not: the own
        // unit, set on each cell in turn, measures to them.
        static int16_t anyGrid[kWorkGridCells];
        FillEnemyUnitDistanceGrid(1, anyGrid);
        const int homeX = gUnits[own].x, homeY = gUnits[own].y;
        for (int x = 1; x < 184; ++x)
            for (int y = 0; y < 140; ++y) {
                gUnits[own].x = x;
                gUnits[own].y = y;
                ASSERT_EQ(anyGrid[x * 140 + y], NearestEnemyUnitDistance(own)) << x << "," << y;
            }
        gUnits[own].x = homeX;
        gUnits[own].y = homeY;
    }
}

} // namespace
