// The attack approach flood on the full-size generated scenario, the Axis to
// move, from a far target (the hex of the Axis source location 49, far
// behind the front: the flood covers the Axis side of the map) and from a
// Soviet hex on the front: the flood with its
// gathered hex facts beside the plain form that asks every fact afresh at
// each step (the goal: under 50 ms).
#include <benchmark/benchmark.h>

#include "ai/values/ai_tables.h"
#include "ai/values/attack_approach.h"
#include "ground/move/entry_limits.h"
#include "ground/path_grid.h"
#include "state/queries/hex_access.h"
#include "state/records/game_tables.h"

#include "bench/big_scenario_game.h"

namespace {

struct Target_s {
    int x = 0, y = 0;
};

Target_s FarTarget() {
    if (StartBigScenarioGame()) InstallMovementQueryHooks();
    gGameState.playerSide = 1;
    const City_s& c = gCities.city[49];
    return {c.x, c.y};
}

// The hex of the first Soviet combat unit with an Axis hex beside it.
Target_s FrontTarget() {
    FarTarget();
    for (int id = 1; id < gUnitCount; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.type == 0 || u.player != 2 || u.x <= 0 || u.hq > 0) continue;
        for (int dir = 0; dir < 6; ++dir) {
            int nx = 0, ny = 0;
            if (GetHexNeighbour(u.x, u.y, dir, &nx, &ny) && HexControlAt(nx, ny).owner == 1)
                return {u.x, u.y};
        }
    }
    return {};
}

void Report(benchmark::State& state) {
    int reached = 0;
    for (int i = 0; i < kWorkGridCells; ++i)
        reached += gAttackApproachMap[i] != 0;
    state.counters["hexes"] = reached;
}

void BM_Flood(benchmark::State& state, Target_s (*where)(), void (*flood)(int, int)) {
    const Target_s t = where();
    for (auto _ : state)
        flood(t.x, t.y);
    Report(state);
}

BENCHMARK_CAPTURE(BM_Flood, FarTarget, FarTarget, FloodAttackApproach)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Flood, FarTargetPlain, FarTarget, FloodAttackApproachPlain)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Flood, FrontTarget, FrontTarget, FloodAttackApproach)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Flood, FrontTargetPlain, FrontTarget, FloodAttackApproachPlain)
    ->Unit(benchmark::kMillisecond);

} // namespace
