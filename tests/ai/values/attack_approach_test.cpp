// The attack approach flood against a transcription of its rule step by
// step, its open list bounded anywhere; and the order of attack candidates.
#include "ai/values/attack_approach.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ai/values/ai_tables.h"
#include "ground/move/entry_cost.h"
#include "ground/path_grid.h"
#include "state/queries/adjacency.h"
#include "state/queries/crossings.h"
#include "state/queries/hex_queries.h"
#include "state/queries/regions.h"
#include "state/queries/unit_lists.h"
#include "state/records/game_tables.h"
#include "tools/fixture_builder.h"
#include "turn/supply/scratch_unit.h"

namespace {

struct ApproachGrids_s {
    std::vector<int32_t> best = std::vector<int32_t>(kWorkGridCells, 0);
    std::vector<int32_t> approach = std::vector<int32_t>(kWorkGridCells, 0);
    bool operator==(const ApproachGrids_s&) const = default;
};

ApproachGrids_s ReadApproachGrids() {
    ApproachGrids_s g;
    for (int i = 0; i < kWorkGridCells; ++i) {
        g.best[size_t(i)] = gPathGrid[i].mp;
        g.approach[size_t(i)] = gAttackApproachMap[i];
    }
    return g;
}

// The rule as written: a list in ascending order of budget searched from
// its start, a new entry after the last one not above it (newestFirst) or,
// to show that the order matters, before the first one equal to it.
ApproachGrids_s ReferenceApproach(int tx, int ty, int lastPosition, bool newestFirst) {
    const int side = gGameState.playerSide;
    const int enemy = GetOtherSide(side);
    ApproachGrids_s g;
    SetScratchUnitProfile({.side = side});
    g.best[size_t(WorkGridIndex(tx, ty))] = 999999;
    g.approach[size_t(WorkGridIndex(tx, ty))] = 1;
    struct E {
        int x, y, r;
    };
    std::vector<E> open{{tx, ty, 999999}};
    while (!open.empty()) {
        const E e = open.back();
        open.pop_back();
        for (int dir = 0; dir < 6; ++dir) {
            int nx = 0, ny = 0;
            if (!GetHexNeighbour(e.x, e.y, dir, &nx, &ny) || WorkGridIndex(nx, ny) < 0) continue;
            int cost = GetHexEntryCost(kScratchUnit, nx, ny, false, e.x, e.y) * 1000;
            if (HexDistance(nx, ny, tx, ty) <= 1 &&
                GetRiverCrossingMoveCost(kScratchUnit, e.x, e.y, nx, ny) < 1)
                cost = 1;
            if (IsNationTerritoryClosed(side, 18, nx, ny) || IsNationTerritoryClosed(side, 7, nx, ny) ||
                IsWaterHex(e.x, e.y) || IsWaterHex(nx, ny) ||
                (HexControlAt(nx, ny).owner != side &&
                 (CountAdjacentEnemyStacks(nx, ny, side) > 3 || ListCombatUnitsInHex(nx, ny, enemy) > 0)) ||
                (IsEnemyAdjacent(e.x, e.y, side) && IsEnemyAdjacent(nx, ny, side) &&
                 !(e.x == tx && e.y == ty)))
                cost = 999999;
            const int t = e.r - cost;
            const size_t c = size_t(WorkGridIndex(nx, ny));
            if (t < 0 || nx <= 0) continue;
            if (!(g.approach[c] == 0 || g.approach[c] > 1000000 - t) || !(g.best[c] < t)) continue;
            g.best[c] = t;
            g.approach[c] = 1000000 - t;
            size_t pos = 0;
            for (size_t i = 0; i < open.size(); ++i)
                if (newestFirst ? open[i].r <= t : open[i].r < t) pos = i + 1;
            if (pos > size_t(lastPosition)) return g;
            open.insert(open.begin() + ptrdiff_t(pos), E{nx, ny, t});
        }
    }
    return g;
}

struct ApproachWorld_s {
    FixtureWorld_c w;
    int div = 0;
    ApproachWorld_s() {
        w.Clear();
        w.PlayArea(40, 40, 72, 70);
        w.Turn(3, 30);
        const int squad = w.AddElemType({.name = "Squad", .type = 1, .men = 10, .weapons = {}});
        div = w.AddObType({.suffix = "Division", .type = 4, .obClass = 1, .toe = {{squad, 10}}});
        w.ControlRect(40, 40, 71, 69, 1);
        w.ControlRect(60, 40, 71, 69, 2);
    }
    void Unit(int nat, int x, int y) {
        w.AddUnit({.name = "U", .nat = nat, .x = x, .y = y, .obType = div});
        w.LinkUnitsIntoHexes();
    }
};

// Bounded anywhere, the flood ends where the rule ends it; the ties among
// equal budgets (the newest taken first) decide which hexes it got to.
TEST(AttackApproach, TieOrderAndStopPositionsFollowTheRule) {
    ApproachWorld_s t;
    t.w.Terrain(50, 50, kTerrainWater);
    t.w.River(55, 52, 1, false);
    for (int y = 44; y < 66; y += 3)
        t.Unit(12, 60, y);
    t.Unit(1, 56, 50);
    const int tx = 60, ty = 53; // an enemy hex
    int differs = 0;
    for (int bound : {0, 1, 2, 3, 5, 6, 7, 9, 12, 16, 20, 30, 45, 70, 8994}) {
        SCOPED_TRACE(bound);
        const ApproachGrids_s rule = ReferenceApproach(tx, ty, bound, true);
        FloodAttackApproachWithin(tx, ty, bound);
        EXPECT_TRUE(ReadApproachGrids() == rule);
        differs += !(ReferenceApproach(tx, ty, bound, false) == rule);
    }
    EXPECT_GT(differs, 0); // the tie order shows in the result

    // The first stop: the target's first neighbour goes in at position 0,
    // the second would go in at 1 above a bound of 0 and ends the flood once
    // its own values are written; nothing else is reached.
    FloodAttackApproachWithin(tx, ty, 0);
    int reached = 0;
    for (int i = 0; i < kWorkGridCells; ++i)
        reached += gAttackApproachMap[i] != 0;
    EXPECT_EQ(reached, 3);
    EXPECT_EQ(AttackApproachAt(tx, ty), 1);
}

// The fast flood and the plain one leave the same grids, and a hex next to
// the target across no river costs 1.
TEST(AttackApproach, FastFloodMatchesThePlainOne) {
    ApproachWorld_s t;
    for (int x = 41; x < 71; x += 4)
        t.w.Terrain(x, 47 + x % 5, x % 3 == 0 ? kTerrainWater : kTerrainSwamp);
    t.w.River(58, 55, 0, true);
    for (int y = 42; y < 68; y += 2)
        t.Unit(12, 60 + y % 3, y);
    for (int y = 43; y < 68; y += 5)
        t.Unit(1, 57, y);
    for (const auto& [tx, ty] : std::vector<std::pair<int, int>>{{60, 50}, {61, 62}, {45, 45}, {70, 68}}) {
        SCOPED_TRACE(testing::Message() << tx << ", " << ty);
        FloodAttackApproachPlain(tx, ty);
        const ApproachGrids_s plain = ReadApproachGrids();
        FloodAttackApproach(tx, ty);
        EXPECT_TRUE(ReadApproachGrids() == plain);
        EXPECT_TRUE(ReadApproachGrids() == ReferenceApproach(tx, ty, 8994, true));
    }
    FloodAttackApproach(60, 50);
    int next = 0;
    for (int dir = 0; dir < 6; ++dir) {
        int nx = 0, ny = 0;
        ASSERT_TRUE(GetHexNeighbour(60, 50, dir, &nx, &ny));
        if (GetRiverCrossingMoveCost(kScratchUnit, 60, 50, nx, ny) < 1 && !IsWaterHex(nx, ny) &&
            ListCombatUnitsInHex(nx, ny, 2) == 0 && HexControlAt(nx, ny).owner == 1) {
            EXPECT_EQ(AttackApproachAt(nx, ny), 1000000 - (999999 - 1));
            ++next;
        }
    }
    EXPECT_GT(next, 0);
    EXPECT_GT(AttackApproachAt(45, 45), 0); // the far west is reached
}

TEST(AttackApproach, CandidatesUnderThePreviousHqComeFirst) {
    FixtureWorld_c w;
    w.Clear();
    const int squad = w.AddElemType({.name = "Squad", .type = 1, .men = 10, .weapons = {}});
    const int div = w.AddObType({.suffix = "Division", .type = 4, .obClass = 1, .toe = {{squad, 10}}});
    const int hqOb = w.AddObType({.suffix = "HQ", .type = 9, .obClass = 2, .toe = {{squad, 2}}});
    const int hqA = w.AddUnit({.name = "A", .nat = 1, .x = 50, .y = 50, .obType = hqOb, .hq = 4});
    const int hqB = w.AddUnit({.name = "B", .nat = 1, .x = 50, .y = 52, .obType = hqOb, .hq = 4});
    struct Row_s {
        int hhq, a, b, score;
    };
    // Gains (mode 1) 50, 40, 30, 30, 1; scores (mode 2) 5, 9, 9, 2, 1000.
    const Row_s rows[] = {
        {hqA, 60, 10, 5}, {hqB, 50, 10, 9}, {hqB, 40, 10, 9}, {hqA, 35, 5, 2}, {0, 2, 1, 1000}};
    std::memset(gAttackCandidates, 0, sizeof gAttackCandidates);
    for (size_t i = 0; i < std::size(rows); ++i) {
        const int u = w.AddUnit({.name = "U", .nat = 1, .x = 51, .y = 50, .obType = div, .hhq = rows[i].hhq});
        gAttackCandidates[i] = {u, rows[i].a, rows[i].b, 0, 0, rows[i].score};
    }
    struct Case_s {
        int mode;
        int order[5];
    };
    // Mode 1: the unit without HQ weighs 100 x 1 before any pick; then the
    // largest gain (A), A's other unit (30 x 100), then B's pair, first first.
    // Mode 2: 100 x 1000; then 9 (B, the first of the tie), B's other, then A's.
    const Case_s cases[] = {{1, {2, 4, 5, 3, 1}}, {2, {4, 2, 3, 5, 1}}};
    for (const Case_s& c : cases) {
        SCOPED_TRACE(c.mode);
        for (size_t i = 0; i < std::size(rows); ++i)
            gAttackCandidates[i].pickOrder = 0;
        OrderAttackCandidates(int(std::size(rows)), c.mode);
        for (size_t i = 0; i < std::size(rows); ++i)
            EXPECT_EQ(gAttackCandidates[i].pickOrder, c.order[i]) << "record " << i;
    }
    // A record already picked (order above 0) stays out; a count beyond the
    // list is held to it.
    for (size_t i = 0; i < std::size(rows); ++i)
        gAttackCandidates[i].pickOrder = i == 4 ? 9 : 0;
    OrderAttackCandidates(4, 1);
    EXPECT_EQ(gAttackCandidates[4].pickOrder, 9);
    EXPECT_EQ(gAttackCandidates[0].pickOrder, 1);
    OrderAttackCandidates(1 << 20, 1); // held to the list: no overrun
    std::memset(gAttackCandidates, 0, sizeof gAttackCandidates);
}

} // namespace
