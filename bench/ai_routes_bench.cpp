// The computer opponent's own routes on the full-size generated scenario: a
// corner-to-corner FindAiRoute in mode 9999 and a long FindRailRoute, each
// beside a plain search over the same step costs with an open list kept as
// a sorted array by linear insertion (the goal: under 20 ms per route). The
// plain search answers the same route length, or the benchmark fails.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "ai/values/force_values.h"
#include "ai/orders/ai_routes.h"
#include "state/queries/adjacency.h"
#include "state/queries/crossings.h"
#include "state/queries/shared_grids.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/records/game_tables.h"

#include "bench/big_scenario_game.h"

namespace {

// Start (fx, fy) and target (tx, ty) of a route. LongRailRoute reads fx == 0 as no start found
// yet.
struct Ends_s {
    int fx = 0, fy = 0, tx = 0, ty = 0;
};

void FillTables() {
    if (StartBigScenarioGame()) InstallAiQueryHooks();
}

// The land hex of the side to move nearest to a corner of the play area.
HexXY_s NearCorner(int cx, int cy) {
    HexXY_s best{0, 0};
    // Larger than any distance on the map, so the first fitting hex is accepted. Ties keep the
    // earlier hex in the scan, and (0, 0) comes back when none fits.
    int bestD = 1 << 30;
    for (int x = gGameState.playMinX; x <= gGameState.playMaxX; ++x)
        for (int y = gGameState.playMinY; y <= gGameState.playMaxY; ++y) {
            if (IsWaterHex(x, y) || HexControlAt(x, y).owner != gGameState.playerSide) continue;
            const int d = HexDistance(x, y, cx, cy);
            if (d < bestD) {
                bestD = d;
                best = {x, y};
            }
        }
    return best;
}

// The tables are filled on each call, but the two corner searches run once; the fast and the plain
// benchmark therefore get the same ends.
Ends_s CornerRoute() {
    FillTables();
    static Ends_s e;
    static bool done = false;
    if (!done) {
        done = true;
        const HexXY_s a = NearCorner(gGameState.playMinX, gGameState.playMinY);
        const HexXY_s b = NearCorner(gGameState.playMaxX, gGameState.playMaxY);
        e = {a.x, a.y, b.x, b.y};
    }
    return e;
}

// A rail hex and the rail hex farthest from it along the rail net.
Ends_s LongRailRoute() {
    FillTables();
    static Ends_s e;
    static bool done = false;
    if (done) return e;
    done = true;
    std::vector<int> dist(kWorkGridCells, -1);
    // Both loops test fx, so the scan ends at the first hex with rail of either side. The target
    // starts as that same hex.
    for (int x = gGameState.playMinX; x <= gGameState.playMaxX && e.fx == 0; ++x)
        for (int y = gGameState.playMinY; y <= gGameState.playMaxY && e.fx == 0; ++y)
            if ((HexAt(x, y).railAxis | HexAt(x, y).railSoviet) != 0) e = {x, y, x, y};
    std::vector<HexXY_s> queue{{e.fx, e.fy}};
    dist[WorkGridIndex(e.fx, e.fy)] = 0;
    // The queue grows while it is read, so the loop goes by index and copies the hex; a reference
    // could dangle after push_back.
    for (size_t i = 0; i < queue.size(); ++i) {
        const HexXY_s h = queue[i];
        for (int d = 0; d < 6; ++d) {
            int nx = 0, ny = 0;
            if (!GetHexNeighbour(h.x, h.y, d, &nx, &ny) || !IsHexInPlayArea(nx, ny)) continue;
            if (RailRouteStepCost(h.x, h.y, d, nx, ny) >= kMoveCostClosed || dist[WorkGridIndex(nx, ny)] >= 0)
                continue;
            // Distance counts hexes, not move cost. Hexes join the queue in rising distance, for
            // example 1, 1, 2, 3, so the last one written to e.tx and e.ty is among the farthest.
            dist[WorkGridIndex(nx, ny)] = dist[WorkGridIndex(h.x, h.y)] + 1;
            queue.push_back({nx, ny});
            e.tx = nx;
            e.ty = ny;
        }
    }
    return e;
}

// The plain form: the same best-first search (remaining budget, the last of
// equals taken first), the open list a sorted vector filled by linear
// insertion, the trace along the highest neighbouring budget.
template <class Cost, class Link>
int PlainRoute(const Ends_s& e, int budget, int traceLimit, int openMax, Cost cost, Link link) {
    // Highest budget left on reaching each hex, with 0 for unreached. The function returns the
    // number of steps, -1 when no route is found, or 0 when the open list or the trace hits its
    // limit.
    std::vector<int> best(kWorkGridCells, 0);
    struct Entry {
        int x, y, mp;
    };
    std::vector<Entry> open;
    best[WorkGridIndex(e.fx, e.fy)] = budget;
    open.push_back({e.fx, e.fy, budget});
    bool found = false;
    while (!open.empty() && !found) {
        const Entry c = open.back();
        open.pop_back();
        for (int d = 0; d < 6 && !found; ++d) {
            int nx = 0, ny = 0;
            if (!GetHexNeighbour(c.x, c.y, d, &nx, &ny)) continue;
            const int k = cost(c.x, c.y, d, nx, ny);
            if (k >= kMoveCostClosed || !IsHexInPlayArea(nx, ny)) continue;
            const int r = c.mp - k;
            // With 10 left and a step of 4, r is 6: it replaces a stored 5 but not a stored 6. As
            // unreached hexes hold 0, a step that uses up the budget exactly is refused too.
            // Replaced entries stay in the open list.
            if (r < 0 || r <= best[WorkGridIndex(nx, ny)]) continue;
            best[WorkGridIndex(nx, ny)] = r;
            // The search stops when the target is first entered, not when it would be taken from
            // the list.
            if (nx == e.tx && ny == e.ty) {
                found = true;
                break;
            }
            if (int(open.size()) >= openMax) return 0;
            size_t at = 0;
            // Keeps the list in rising order, so pop_back takes the largest budget. Passing over
            // equals puts a new 5 in 3, 5, 8 after the old 5, and it is taken before it.
            while (at < open.size() && open[at].mp <= r)
                ++at;
            open.insert(open.begin() + long(at), Entry{nx, ny, r});
        }
    }
    if (!found) return -1;
    int x = e.tx, y = e.ty, n = 0;
    while (x != e.fx || y != e.fy) {
        // Also ends a walk that would circle among hexes. With a limit of 999 the longest length
        // returned is 998.
        if (++n >= traceLimit) return 0;
        int top = 0, bx = -1, by = -1;
        for (int d = 0; d < 6; ++d) {
            int px = 0, py = 0;
            if (!GetHexNeighbour(x, y, d, &px, &py) || !IsHexInPlayArea(px, py) || !link(px, py, x, y))
                continue;
            // Starting from 0 leaves out unreached hexes, and the strict comparison keeps the
            // lowest direction among equals. The link test runs from the earlier hex to the later
            // one, the way the route is travelled.
            if (best[WorkGridIndex(px, py)] > top) {
                top = best[WorkGridIndex(px, py)];
                bx = px;
                by = py;
            }
        }
        if (bx < 0) return -1;
        x = bx;
        y = by;
    }
    return n;
}

// The strength at the start hex is rated once and captured for each step cost. The mode value
// doubles as the budget, and the trace limit is 5 below it. Any neighbour may be traced back to,
// since the link test always agrees.
int PlainAiRoute(const Ends_s& e) {
    const int own = RateHexStrength(e.fx, e.fy, gGameState.playerSide, 0);
    return PlainRoute(
        e, kAiRouteStrengthMode, kAiRouteStrengthMode - 5, 9995,
        [own](int cx, int cy, int, int nx, int ny) {
            return AiRouteStepCost(cx, cy, nx, ny, kAiRouteStrengthMode, own);
        },
        [](int, int, int, int) { return true; });
}

int PlainRailRoute(const Ends_s& e, int maxLen) {
    return PlainRoute(
        e, maxLen, maxLen, 1000,
        [](int cx, int cy, int d, int nx, int ny) { return RailRouteStepCost(cx, cy, d, nx, ny); },
        [](int px, int py, int x, int y) {
            // Rail of either side counts, one bit per direction. A mask of 9 has bits 0 and 3 set:
            // direction 3 gives (9 >> 3) & 1 = 1, direction 1 gives 0. The d >= 0 test must come
            // first, as a negative shift is undefined.
            const int d = GetNeighbourDirection(px, py, x, y);
            return d >= 0 && (((HexAt(px, py).railAxis | HexAt(px, py).railSoviet) >> d) & 1) != 0;
        });
}

constexpr int kRailMaxLen = 999;
// Allocated once and shared by the route benchmarks, so no timed pass pays for it; its size is
// handed over with the pointer.
std::vector<HexXY_s> gPath(6000);

void BM_AiRouteCornerToCorner(benchmark::State& state) {
    const Ends_s e = CornerRoute();
    // Worked out before the loop, so the plain search adds nothing to the measured time.
    const int want = PlainAiRoute(e);
    int n = 0;
    for (auto _ : state) {
        n = FindAiRoute(e.fx, e.fy, e.tx, e.ty, gPath.data(), kAiRouteStrengthMode, int(gPath.size()));
        benchmark::DoNotOptimize(n);
    }
    // Only the lengths are compared, so two different routes of equal length pass.
    if (n != want) state.SkipWithError("the route differs from the plain search");
    state.counters["steps"] = n;
}
BENCHMARK(BM_AiRouteCornerToCorner)->Unit(benchmark::kMillisecond);

void BM_AiRouteCornerToCornerPlain(benchmark::State& state) {
    const Ends_s e = CornerRoute();
    int n = 0;
    for (auto _ : state) {
        n = PlainAiRoute(e);
        benchmark::DoNotOptimize(n);
    }
    state.counters["steps"] = n;
}
BENCHMARK(BM_AiRouteCornerToCornerPlain)->Unit(benchmark::kMillisecond);

// The length limit given to the plain search must be the one given to FindRailRoute, or the two
// could disagree on long routes.
void BM_RailRouteLong(benchmark::State& state) {
    const Ends_s e = LongRailRoute();
    const int want = PlainRailRoute(e, kRailMaxLen);
    int n = 0;
    for (auto _ : state) {
        n = FindRailRoute(e.fx, e.fy, e.tx, e.ty, gPath.data(), kRailMaxLen, int(gPath.size()));
        benchmark::DoNotOptimize(n);
    }
    if (n != want) state.SkipWithError("the route differs from the plain search");
    state.counters["steps"] = n;
}
BENCHMARK(BM_RailRouteLong)->Unit(benchmark::kMillisecond);

// Uses the same cached ends as BM_RailRouteLong, so the two times can be set side by side.
void BM_RailRouteLongPlain(benchmark::State& state) {
    const Ends_s e = LongRailRoute();
    int n = 0;
    for (auto _ : state) {
        n = PlainRailRoute(e, kRailMaxLen);
        benchmark::DoNotOptimize(n);
    }
    state.counters["steps"] = n;
}
BENCHMARK(BM_RailRouteLongPlain)->Unit(benchmark::kMillisecond);

} // namespace
