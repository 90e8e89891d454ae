// Movement searches on the full-size generated scenario: a stack's path
// search and the reachable flood of a motorised stack with 50 MP, each
// beside a plain Dijkstra over the same step costs (the goal: under 1 ms
// per search).
#include <benchmark/benchmark.h>

#include <cstring>
#include <functional>
#include <queue>
#include <vector>

#include "ground/move/entry_cost.h"
#include "ground/move/entry_limits.h"
#include "ground/move/path_search.h"
#include "ground/path_grid.h"
#include "state/records/random_streams.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_lists.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "state/records/unit_hex_index.h"
#include "tools/fixture_builder.h"
#include "tools/sample/sample_data.h"

#include "bench/big_scenario_game.h"

namespace {

void FillTables() {
    if (StartBigScenarioGame()) InstallMovementQueryHooks();
}

// The side to move's stack in the hex of the first unit that passes the test.
bool SelectStack(const std::function<bool(const Unit_s&)>& test) {
    for (int id = 1; id < kMaxUnits; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.type == 0 || u.x <= 0 || u.player != gGameState.playerSide || u.hq > 0 || !test(u)) continue;
        UnitList_s& sel = gGameState.selection;
        sel = UnitList_s{};
        sel.x = u.x;
        sel.y = u.y;
        sel.ids[0] = id;
        sel.flags[0] = 1;
        sel.count = 1;
        return true;
    }
    return false;
}

struct Route_s {
    int fx = 0, fy = 0, tx = 0, ty = 0;
};

// The foot stack and, as target, the farthest hex its flood reaches.
Route_s FootRoute() {
    static Route_s r;
    static bool done = false;
    if (done) return r;
    done = true;
    FillTables();
    SelectStack([](const Unit_s& u) { return u.motorized <= 0 && u.cur >= 10; });
    r.fx = gGameState.selection.x;
    r.fy = gGameState.selection.y;
    FindStackMovePath(r.fx, r.fy, -1, -1, nullptr, kMovePathMax);
    int best = 1 << 30;
    for (int x = 0; x < 184; ++x)
        for (int y = 0; y < 140; ++y) {
            const int mp = gPathGrid[x * 140 + y].mp;
            if (mp > 1 && mp < best && HexDistance(x, y, r.fx, r.fy) > 3) {
                best = mp;
                r.tx = x;
                r.ty = y;
            }
        }
    return r;
}

void SelectMotorised() {
    FillTables();
    SelectStack([](const Unit_s& u) { return u.motorized > 0; });
    Unit_s& u = gUnits[gGameState.selection.ids[0]];
    u.move = u.cur = 50;
}

// A plain Dijkstra over the stack's entry costs from the same start with
// the same budget, into a plain array: the baseline each search stands by.
int PlainDijkstra(int fx, int fy, int budget, int tx, int ty) {
    static int best[184 * 140];
    std::memset(best, -1, sizeof best);
    using Item = std::pair<int, int>; // MP left, cell
    std::priority_queue<Item> open;
    best[fx * 140 + fy] = budget;
    open.push({budget, fx * 140 + fy});
    while (!open.empty()) {
        const auto [mp, cell] = open.top();
        open.pop();
        if (mp < best[cell]) continue;
        const int x = cell / 140, y = cell % 140;
        if (x == tx && y == ty) return budget - mp;
        for (int d = 0; d < 6; ++d) {
            int nx = 0, ny = 0;
            if (!GetHexNeighbour(x, y, d, &nx, &ny) || !IsHexInPlayArea(nx, ny)) continue;
            const int c = GetStackHexEntryCost(gGameState.selection, nx, ny, false, x, y);
            if (c >= kMoveCostClosed || mp - c < 0 || mp - c <= best[nx * 140 + ny]) continue;
            best[nx * 140 + ny] = mp - c;
            open.push({mp - c, nx * 140 + ny});
        }
    }
    return -1;
}

int Budget() {
    return gUnits[gGameState.selection.ids[0]].cur + 1;
}

void BM_StackPathSearch(benchmark::State& state) {
    const Route_s r = FootRoute();
    HexXY_s path[kMovePathMax];
    int steps = 0;
    for (auto _ : state) {
        steps = FindStackMovePath(r.fx, r.fy, r.tx, r.ty, path, kMovePathMax);
        benchmark::DoNotOptimize(steps);
    }
    state.counters["steps"] = steps;
}

void BM_StackPathPlainDijkstra(benchmark::State& state) {
    const Route_s r = FootRoute();
    int cost = 0;
    for (auto _ : state) {
        cost = PlainDijkstra(r.fx, r.fy, Budget(), r.tx, r.ty);
        benchmark::DoNotOptimize(cost);
    }
    state.counters["cost"] = cost;
}

void BM_MotorisedFlood50(benchmark::State& state) {
    SelectMotorised();
    const int fx = gGameState.selection.x, fy = gGameState.selection.y;
    for (auto _ : state)
        benchmark::DoNotOptimize(FindStackMovePath(fx, fy, -1, -1, nullptr, kMovePathMax));
    int reached = 0;
    for (const PathCell_s& c : gPathGrid)
        reached += c.mp > 0;
    state.counters["hexes"] = reached;
}

void BM_MotorisedFloodPlainDijkstra(benchmark::State& state) {
    SelectMotorised();
    const int fx = gGameState.selection.x, fy = gGameState.selection.y;
    for (auto _ : state)
        benchmark::DoNotOptimize(PlainDijkstra(fx, fy, 51, -1, -1));
}

BENCHMARK(BM_StackPathSearch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StackPathPlainDijkstra)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MotorisedFlood50)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MotorisedFloodPlainDijkstra)->Unit(benchmark::kMicrosecond);

} // namespace
