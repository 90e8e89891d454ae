// The attack approach flood on the full-size generated scenario from a far
// target (the Soviet capital's hex, the Axis to move): the flood with its
// gathered hex facts beside the plain form that asks every fact afresh at
// each step (the goal: under 50 ms).
#include <benchmark/benchmark.h>

#include "ai/values/ai_tables.h"
#include "ai/values/attack_approach.h"
#include "ground/move/entry_limits.h"
#include "ground/path_grid.h"
#include "state/records/game_tables.h"

#include "bench/big_scenario_game.h"

namespace {

struct Target_s {
    int x = 0, y = 0;
};

Target_s FarTarget() {
    if (StartBigScenarioGame()) InstallMovementQueryHooks();
    gGameState.playerSide = 1;
    const City_s& c = gCities.city[469];
    return {c.x, c.y};
}

void Report(benchmark::State& state) {
    int reached = 0;
    for (int i = 0; i < kWorkGridCells; ++i)
        reached += gAttackApproachMap[i] != 0;
    state.counters["hexes"] = reached;
}

void BM_FloodAttackApproach(benchmark::State& state) {
    const Target_s t = FarTarget();
    for (auto _ : state)
        FloodAttackApproach(t.x, t.y);
    Report(state);
}

void BM_FloodAttackApproachPlain(benchmark::State& state) {
    const Target_s t = FarTarget();
    for (auto _ : state)
        FloodAttackApproachPlain(t.x, t.y);
    Report(state);
}

BENCHMARK(BM_FloodAttackApproach)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloodAttackApproachPlain)->Unit(benchmark::kMillisecond);

} // namespace
