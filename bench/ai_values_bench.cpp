// The computer opponent's force values on the full-size generated scenario:
// the value table with the side totals, the strength map of each side, and
// the review of each side's HQ attachments. The strength map is built beside
// its plain form, which passes over every unit for every movement
// allowance, and the review beside its form that counts each HQ's combat
// units afresh at every choice; each pair gives the same tables
// (strength_map_test, command_chain_test).
#include <benchmark/benchmark.h>

#include "ai/values/force_values.h"
#include "ai/orders/command_chain.h"
#include "ai/orders/strength_map.h"
#include "bench/big_scenario_game.h"
#include "bench/table_snapshot.h"
#include "state/queries/shared_grids.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "turn/services/rule_services.h"

namespace {

void Start() {
    if (StartBigScenarioGame()) InstallGameRuleServices();
    gGameState.playerSide = kSideAxis;
}

void BM_ComputeForceTotals(benchmark::State& state) {
    Start();
    for (auto _ : state) {
        ComputeForceTotals();
        benchmark::DoNotOptimize(gAiUnitValues[0].attack);
    }
    state.counters["axis"] = gAiUnitValues[0].attack;
    state.counters["soviet"] = gAiUnitValues[0].defence;
}

void RunStrengthMap(benchmark::State& state, bool plain) {
    Start();
    ComputeForceTotals();
    const int side = int(state.range(0));
    for (auto _ : state) {
        if (plain)
            BuildStrengthMapPlain(side, 0, 0);
        else
            BuildStrengthMap(side, 0, 0);
        benchmark::DoNotOptimize(gStrengthMap[0].side[0]);
    }
    int reached = 0;
    for (const StrengthCell_s& c : gStrengthMap)
        reached += c.side[0] > 0 || c.side[1] > 0;
    state.counters["hexes"] = reached;
}
void BM_BuildStrengthMap(benchmark::State& state) {
    RunStrengthMap(state, false);
}
void BM_BuildStrengthMapPlain(benchmark::State& state) {
    RunStrengthMap(state, true);
}

void RunReview(benchmark::State& state, bool plain) {
    Start();
    ComputeForceTotals();
    const int side = int(state.range(0));
    TableSnapshot_c snapshot;
    snapshot.Add(gUnits).Add(gGameState);
    snapshot.Take();
    for (auto _ : state) {
        state.PauseTiming();
        snapshot.Put();
        state.ResumeTiming();
        if (plain)
            ReviewHqAttachmentsPlain(side);
        else
            ReviewHqAttachments(side);
        benchmark::DoNotOptimize(gUnits[1].hhq);
    }
    snapshot.Put();
}

void BM_ReviewHqAttachments(benchmark::State& state) {
    RunReview(state, false);
}
void BM_ReviewHqAttachmentsPlain(benchmark::State& state) {
    RunReview(state, true);
}

BENCHMARK(BM_ComputeForceTotals)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildStrengthMap)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildStrengthMapPlain)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReviewHqAttachments)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReviewHqAttachmentsPlain)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
