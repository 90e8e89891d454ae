// The unit and stack searches on the full-size generated scenario against a
// plain reference: the same open list, limits and early stop written the
// simple way, every hex and step asked afresh of the public queries. Random
// starts, stacks and targets must give the same answer, the same path and
// the same grid of MP left.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "ground/move/entry_cost.h"
#include "ground/move/entry_limits.h"
#include "ground/move/path_search.h"
#include "ground/path_grid.h"
#include "state/queries/unit_basics.h"
#include "state/records/random_streams.h"
#include "state/queries/adjacency.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/regions.h"
#include "state/queries/unit_lists.h"
#include "state/records/game_codes.h"
#include "state/records/table_access.h"
#include "state/records/unit_hex_index.h"
#include "tools/fixture_builder.h"
#include "tools/sample/sample_data.h"

namespace {

// Checks the production searches against slow, plainly written copies of the same rules. Each run
// draws a mover or a stack and a target from the fixture's generator, then calls the real search
// and the plain one on the same global state, and compares return value, steps and MP grid. The
// plain searches share gRefGrid and overwrite it on each call, so a grid must be compared before
// the next search runs. Both spread out from the start with PlainOpenList_s and then trace the
// route back from the target.
struct Entry_s {
    int x, y, mp;
};

// Sorted by MP left; a new entry goes after every entry with as much or
// less, and the last one is taken first.
struct PlainOpenList_s {
    std::vector<Entry_s> e;
    void Insert(int x, int y, int mp) {
        // Ties are last in, first out: with 3, 5, 5 in the list, a new 5 goes to the back and is
        // taken next. This order decides which of several equally cheap routes is found, so it
        // must match the real search.
        auto at = std::upper_bound(e.begin(), e.end(), mp, [](int v, const Entry_s& o) { return v < o.mp; });
        e.insert(at, {x, y, mp});
    }
    // The list must not be empty, as back() on an empty vector is undefined; both loops test for
    // that first.
    Entry_s Take() {
        const Entry_s t = e.back();
        e.pop_back();
        return t;
    }
};

// Laid out as x * 140 + y like gPathGrid, so the two can be compared index by index.
std::vector<PathCell_s> gRefGrid(184 * 140);

PathCell_s& RefCell(int x, int y) {
    return gRefGrid[x * 140 + y];
}

// The stack search with the grid in gRefGrid (MP only).
int PlainStackSearch(int fromX, int fromY, int toX, int toY, HexXY_s* out, int maxLen) {
    // Here 0 means unreached. A hex is recorded only with at least 1 MP left, which is why the
    // start gets the budget plus 1: with a budget of 3, a hex costing 3 keeps 1.
    std::fill(gRefGrid.begin(), gRefGrid.end(), PathCell_s{});
    const UnitList_s sel = gGameState.selection;
    const int listed = std::clamp<int>(sel.count, 0, 40);
    // Only the first three slots set the budget, while the entry check further down asks every
    // flagged unit in the list.
    const int slots = std::min(listed, 3);
    int side = 0;
    for (int i = 0; i < listed && side == 0; ++i)
        if (sel.ids[i] > 0) side = UnitAt(sel.ids[i]).player;
    const int enemy = GetOtherSide(side);
    if (!IsHexOnWorkGrid(fromX, fromY)) return -1;
    int budget = 50;
    bool hasCombat = false, hasHq = false;
    for (int i = 0; i < slots; ++i) {
        const int id = sel.ids[i];
        if (id <= 0 || !sel.flags[i]) continue;
        const Unit_s& u = UnitAt(id);
        // One unit without an allowance stops the whole stack.
        if (u.move < 1) return -1;
        int left = u.cur;
        // A loaded unit keeps only part of its MP: 20 MP at curStrat 40 gives 20 * 25 / 40 = 12.
        // At 15 or less it gets 0, which also keeps the division away from zero.
        if (u.loaded == 1 || u.loaded == 2)
            left = u.curStrat > 15 ? u.cur * (u.curStrat - 15) / u.curStrat : 0;
        budget = std::min(budget, left);
        if (u.hq > 0)
            hasHq = true;
        else if (GetUnitObClass(id) == kObClassCombat && GetUnitObType(id) != kObTypeConstruction &&
                 !IsUnitWeak(id))
            hasCombat = true;
    }
    // Construction and weak units do not count as an escort, so an HQ moving with only those is
    // still held to the HQ rules.
    const bool hqOnly = hasHq && !hasCombat;
    if (hqOnly) {
        // An HQ alone may not end beside the enemy unless a friendly combat unit already holds
        // that hex, nor enter a hex with a detected enemy that is not hidden.
        if (IsEnemyAdjacent(toX, toY, side) && ListCombatUnitsInHex(toX, toY, side) == 0) return -1;
        UnitList_s there;
        const int n = ListSideUnitsInHex(toX, toY, enemy, &there);
        for (int i = 0; i < n; ++i)
            if (UnitAt(there.ids[i]).hidden == 0 && UnitAt(there.ids[i]).detect > 0) return -1;
    }
    const int start = gGameState.strictStacking ? maxLen : budget + 1;
    // Written before the early return, so the grids can still be compared when start and target
    // are the same.
    RefCell(fromX, fromY).mp = start;
    if (fromX == toX && fromY == toY) return 0;
    PlainOpenList_s open;
    open.Insert(fromX, fromY, start);
    bool found = false, stop = false;
    while (!open.e.empty() && !stop) {
        const Entry_s c = open.Take();
        // A hex may be listed several times as better routes to it turn up; an entry with less MP
        // than its cell now holds is out of date.
        if (c.mp < RefCell(c.x, c.y).mp) continue;
        for (int d = 0; d < 6 && !stop; ++d) {
            int nx = 0, ny = 0;
            if (!GetHexNeighbour(c.x, c.y, d, &nx, &ny)) continue;
            bool refused = false;
            // A single refusing unit closes the hex to all of them.
            for (int i = 0; i < listed; ++i)
                if (sel.flags[i] && sel.ids[i] > 0 && !CanUnitEnterHex(sel.ids[i], nx, ny)) refused = true;
            if (refused) continue;
            const int cost = GetStackHexEntryCost(sel, nx, ny, false, c.x, c.y);
            if (cost >= kMoveCostClosed) continue;
            const bool isTarget = nx == toX && ny == toY;
            // An enemy-held hex can be the end of a route but not a hex on the way.
            if (!isTarget && HexControlAt(nx, ny).owner != side && ListSideUnitsInHex(nx, ny, enemy) > 0)
                continue;
            if (!IsHexInPlayArea(nx, ny) || IsHexInBulgaria(nx, ny)) continue;
            if (hqOnly && IsEnemyAdjacent(nx, ny, side) && ListCombatUnitsInHex(nx, ny, side) == 0) continue;
            const int r = c.mp - cost;
            if (r < 0 || r <= RefCell(nx, ny).mp) continue;
            RefCell(nx, ny).mp = r;
            // Set before the size checks, so an arrival on the very insertion that fills the list
            // still counts.
            found = found || isTarget;
            open.Insert(nx, ny, r);
            const int size = int(open.e.size());
            // The order of these tests matters. A full list without an arrival gives 0, a list
            // longer than maxLen gives -1, and after an arrival a list above 72 entries merely
            // ends the search, keeping the route found so far even if a cheaper one could follow.
            if (size >= kPathOpenListMax) {
                if (!found) return 0;
                stop = true;
            } else if (size > maxLen) {
                return -1;
            } else if (found && (size > 72 || size >= maxLen)) {
                stop = true;
            }
        }
    }
    // A flood towards -1, -1 ends here as well: its result is the grid, not the return value.
    if (!found) return -1;
    int x = toX, y = toY, n = 0;
    while (x != fromX || y != fromY) {
        if (n >= maxLen || !out) return 0;
        out[n++] = {x, y};
        // A route that fills the buffer counts as failed, so four steps need a maxLen of at least
        // 5.
        if (n >= maxLen) return 0;
        const int here = RefCell(x, y).mp;
        int best = 0, bx = -1, by = -1;
        for (int d = 0; d < 6; ++d) {
            int px = 0, py = 0;
            if (!GetHexNeighbour(x, y, d, &px, &py)) continue;
            const int recorded = RefCell(px, py).mp;
            if (recorded <= 0) continue;
            const int step = GetStackPathStepCost(sel, px, py, false, x, y);
            // The hex before must have had enough MP to pay for the step. Among those, the one
            // with most left after paying wins: 15 with a step of 2 only ties with 14 and a step
            // of 1, and the lower direction stays.
            if (recorded - here < step || recorded - step <= best) continue;
            best = recorded - step;
            bx = px;
            by = py;
        }
        if (bx < 0) return -1;
        x = bx;
        y = by;
    }
    return n;
}

// The unit search (path mode); gRefGrid holds MP left, -1 unreached.
int PlainUnitSearch(int unit, int maxMP, int fromX, int fromY, int toX, int toY, HexXY_s* out, int maxLen) {
    // Unreached is -1 here because a unit may arrive with exactly 0 MP left, which must still beat
    // an untouched cell.
    std::fill(gRefGrid.begin(), gRefGrid.end(), PathCell_s{-1, 0});
    RefCell(fromX, fromY).mp = maxMP;
    if (fromX == toX && fromY == toY) return 0;
    PlainOpenList_s open;
    open.Insert(fromX, fromY, maxMP);
    bool found = false, stop = false;
    while (!open.e.empty() && !stop) {
        const Entry_s c = open.Take();
        if (c.mp < RefCell(c.x, c.y).mp) continue;
        for (int d = 0; d < 6 && !stop; ++d) {
            int nx = 0, ny = 0;
            if (!GetHexNeighbour(c.x, c.y, d, &nx, &ny)) continue;
            int cost = GetHexEntryCost(unit, nx, ny, false, c.x, c.y);
            if (!IsHexInPlayArea(nx, ny)) cost = kMoveCostClosed;
            const int r = c.mp - cost;
            if (cost >= kMoveCostClosed || r < 0 || RefCell(nx, ny).mp >= r) continue;
            RefCell(nx, ny).mp = r;
            found = found || (nx == toX && ny == toY);
            open.Insert(nx, ny, r);
            const int size = int(open.e.size());
            // Unlike the stack search, a full list is no failure in itself; the outcome depends
            // only on whether the target was reached.
            if (size >= kPathOpenListMax || (found && (size > 72 || size >= maxLen))) stop = true;
        }
    }
    if (!found) return -1;
    int x = toX, y = toY, n = 0;
    while (x != fromX || y != fromY) {
        if (n >= maxLen) return -1;
        out[n++] = {x, y};
        // The unit search reports a full buffer as -1 where the stack search gives 0.
        if (n >= maxLen) return -1;
        const int here = RefCell(x, y).mp;
        int best = 0, bx = -1, by = -1;
        for (int d = 0; d < 6; ++d) {
            int px = 0, py = 0;
            if (!GetHexNeighbour(x, y, d, &px, &py)) continue;
            const int p = RefCell(px, py).mp;
            // Compares the MP recorded in the neighbour itself, without taking off the step cost
            // as the stack trace does, so the two can choose different hexes.
            if (p < 0 || p <= best || p - here < GetPathStepCost(unit, px, py, false, x, y)) continue;
            best = p;
            bx = px;
            by = py;
        }
        if (bx < 0) return -1;
        x = bx;
        y = by;
    }
    return n;
}

class PathReferenceTest : public ::testing::Test {
  public:
    FixtureWorld_c world;
    // A fixed seed repeats the same draws, so a reported run number can be reproduced.
    std::mt19937 rng{20261214};
    std::vector<int> movers; // units of either side standing on the map

    void SetUp() override {
        BuildBigScenario(world, 1);
        SeedAllRandom(7);
        RebuildUnitHexIndex();
        gGameState.turn = 1;
        IndexLocationsInHexes();
        InstallMovementQueryHooks();
        for (int id = 1; id < kMaxUnits; ++id) {
            const Unit_s& u = gUnits[id];
            if (u.type != 0 && u.x > 0 && (u.player == kSideAxis || u.player == kSideSoviet) &&
                IsHexOnWorkGrid(u.x, u.y))
                movers.push_back(id);
        }
        // A fatal failure here keeps the test body from running on a nearly empty map.
        ASSERT_GT(movers.size(), 300u);
    }

    // Gives 0 to n - 1; n must be at least 1.
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }

    // A random unit's side to move.
    int PickMover() {
        const int id = movers[Pick(int(movers.size()))];
        // The side to move follows the unit drawn, so both searches see the same side.
        gGameState.playerSide = gUnits[id].player;
        return id;
    }

    // One to three units of a random mover's hex, some with a fresh
    // allowance of up to 50 MP.
    void SelectRandomStack() {
        const Unit_s& first = gUnits[PickMover()];
        UnitList_s mine;
        const int n = ListSideUnitsInHex(first.x, first.y, first.player, &mine);
        UnitList_s& sel = gGameState.selection;
        sel = UnitList_s{};
        sel.x = first.x;
        sel.y = first.y;
        const int take = 1 + Pick(std::min(n, 3));
        for (int i = 0; i < take; ++i) {
            sel.ids[i] = mine.ids[i];
            sel.flags[i] = 1;
            // The new allowance stays on the unit, so later runs may meet it again.
            if (Pick(3) == 0)
                gUnits[mine.ids[i]].cur = int16_t(std::min<int>(50, gUnits[mine.ids[i]].move + Pick(20)));
        }
        sel.count = take;
    }

    // A hex of the play area near (x, y), now and then one farther off.
    void RandomTarget(int x, int y, int* tx, int* ty) {
        // One draw in four reaches 40 hexes instead of 12. Offsets run from -reach to +reach and
        // are then clamped to the grid, so x 5 less 12 becomes 1.
        const int reach = Pick(4) == 0 ? 40 : 12;
        *tx = std::clamp(x - reach + Pick(2 * reach + 1), 1, 183);
        *ty = std::clamp(y - reach + Pick(2 * reach + 1), 0, 139);
    }

    void ExpectGridsEqual(const char* what, int run) {
        int differing = 0;
        // Counts first and asserts once, so a wrong grid gives one message instead of thousands.
        for (int i = 0; i < 184 * 140; ++i)
            differing += gPathGrid[i].mp != gRefGrid[i].mp;
        EXPECT_EQ(0, differing) << what << " run " << run;
    }
};

TEST_F(PathReferenceTest, StackSearchMatchesThePlainSearch) {
    int routes = 0, floods = 0, reachedTotal = 0;
    // 200 runs: under the rules' allowances (16 MP for a foot division) fewer
    // random targets lie within reach than under the builder's 30.
    for (int run = 0; run < 200; ++run) {
        SelectRandomStack();
        const UnitList_s& sel = gGameState.selection;
        int tx = 0, ty = 0;
        RandomTarget(sel.x, sel.y, &tx, &ty);
        HexXY_s got[kMovePathMax]{}, want[kMovePathMax]{};
        const int n = FindStackMovePath(sel.x, sel.y, tx, ty, got, kMovePathMax);
        const int m = PlainStackSearch(sel.x, sel.y, tx, ty, want, kMovePathMax);
        // Must be fatal: the loop below reads n steps from both arrays.
        ASSERT_EQ(m, n) << "run " << run << " from " << sel.x << "," << sel.y << " to " << tx << "," << ty;
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE(got[i].x == want[i].x && got[i].y == want[i].y) << "run " << run << " step " << i;
        ExpectGridsEqual("route", run);
        routes += n > 0;

        // No hex matches this target, so the search spreads until the list runs out and never
        // writes a path, which allows the null buffer.
        FindStackMovePath(sel.x, sel.y, -1, -1, nullptr, kMovePathMax);
        PlainStackSearch(sel.x, sel.y, -1, -1, nullptr, kMovePathMax);
        ExpectGridsEqual("flood", run);
        for (int i = 0; i < 184 * 140; ++i)
            reachedTotal += gRefGrid[i].mp > 0;
        ++floods;
    }
    // The draws must have produced real work: routes found and wide floods.
    EXPECT_GT(routes, 50);
    EXPECT_GT(reachedTotal, floods * 20);
}

TEST_F(PathReferenceTest, UnitSearchMatchesThePlainSearch) {
    int routes = 0;
    for (int run = 0; run < 150; ++run) {
        const int unit = PickMover();
        const Unit_s& u = gUnits[unit];
        int tx = 0, ty = 0;
        RandomTarget(u.x, u.y, &tx, &ty);
        const int mp = 5 + Pick(60);
        HexXY_s got[kMovePathMax]{}, want[kMovePathMax]{};
        const int n = FindUnitPath(unit, mp, u.x, u.y, tx, ty, got, kMovePathMax);
        const int m = PlainUnitSearch(unit, mp, u.x, u.y, tx, ty, want, kMovePathMax);
        ASSERT_EQ(m, n) << "run " << run << " unit " << unit << " to " << tx << "," << ty;
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE(got[i].x == want[i].x && got[i].y == want[i].y) << "run " << run << " step " << i;
        // The reached cells hold the same MP.
        int differing = 0;
        // Cells of another generation may hold values of earlier searches and are skipped. A cell
        // reached only by the real search still shows up, since the reference holds -1 there.
        for (int i = 0; i < 184 * 140; ++i)
            differing += gPathGrid[i].generation == gPathGeneration && gPathGrid[i].mp != gRefGrid[i].mp;
        EXPECT_EQ(0, differing) << "run " << run;
        routes += n > 0;
    }
    EXPECT_GT(routes, 50);
}

} // namespace
