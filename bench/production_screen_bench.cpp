// The production screen's build on the full-size generated scenario, all
// areas with the production filter off: the tallies (every air group, unit
// and location of the side read once) and the list over the types indexed
// by nation and class or code. Beside it the same list by the plain walk,
// which reads every type for every class or code of every nation.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "panels/production/production_counts.h"
#include "panels/production/production_rows.h"
#include "state/records/game_state.h"
#include "turn/services/rule_services.h"

#include "bench/big_scenario_game.h"

namespace {

void Prepare(int side) {
    if (StartBigScenarioGame()) InstallGameRuleServices();
    gGameState.playerSide = int16_t(side);
    gUiProdFilter = 0;
    gUiPoolMode = kPoolModeAll;
}

void BM_ProductionScreenBuild(benchmark::State& state) {
    Prepare(int(state.range(0)));
    int64_t rows = 0, types = 0;
    for (auto _ : state) {
        const ProductionTallies_s t = CountProductionTallies(kProdAllAreas, false);
        const std::vector<ProductionRow_s> list = ListProductionRows(t, kProdAllAreas, false);
        rows = int64_t(list.size());
        types = 0;
        for (const ProductionRow_s& r : list)
            types += r.kind == ProductionRowKind_e::Air || r.kind == ProductionRowKind_e::Ground;
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["rows"] = double(rows);
    state.counters["types"] = double(types);
    gGameState.playerSide = 1;
}
BENCHMARK(BM_ProductionScreenBuild)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_ProductionScreenPlainWalk(benchmark::State& state) {
    Prepare(int(state.range(0)));
    int64_t rows = 0;
    for (auto _ : state) {
        const ProductionTallies_s t = CountProductionTallies(kProdAllAreas, false);
        const std::vector<ProductionRow_s> list = ListProductionRows(t, kProdAllAreas, false, true);
        rows = int64_t(list.size());
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["rows"] = double(rows);
    gGameState.playerSide = 1;
}
BENCHMARK(BM_ProductionScreenPlainWalk)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
