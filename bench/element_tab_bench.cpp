// The Ground Elem tab's two derived figures (weeks in production and factory
// sites) for every element record of the full-size generated scenario, as a
// designer stepping through the list sees them: the memoised count of
// factory sites beside the plain recursion over the upgrade chains, and the
// same on the scenario with its chains made to loop and branch, where the
// plain recursion blows up.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/big_scenario_game.h"
#include "editor/elements/element_edits.h"
#include "forces/units/equipment_rules.h"
#include "state/records/game_tables.h"

namespace {

template <int (*Sites)(int, int)> int64_t AllFigures(int step) {
    int64_t sum = 0;
    for (int e = 1; e < kMaxGroundElems; e += step)
        if (gGroundElems[e].type > 0) sum += CountElementProductionTurns(e, 0, 0) + Sites(e, 0);
    return sum;
}

template <int (*Sites)(int, int)> void Figures(benchmark::State& state) {
    StartBigScenarioGame();
    int64_t sum = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(sum = AllFigures<Sites>(1));
    state.counters["sum"] = double(sum);
}

// The scenario's elements with factory successors that branch and loop:
// element i succeeds to i / 2, so that every element has two predecessors,
// and elements 1 and 2 succeed to each other.
std::vector<GroundElem_s> gSaved;
void MakeChainsLoop() {
    gSaved.assign(std::begin(gGroundElems), std::end(gGroundElems));
    for (int e = 2; e < kMaxGroundElems; ++e)
        gGroundElems[e].factoryUpgrade = int16_t(e / 2 + 1);
    gGroundElems[1].factoryUpgrade = 3;
}
void RestoreChains() {
    std::copy(gSaved.begin(), gSaved.end(), gGroundElems);
}

template <int (*Sites)(int, int)> void LoopFigures(benchmark::State& state) {
    StartBigScenarioGame();
    MakeChainsLoop();
    int64_t sum = 0;
    // A sample of records: the plain walk takes long on each here.
    for (auto _ : state)
        benchmark::DoNotOptimize(sum = AllFigures<Sites>(64));
    state.counters["sum"] = double(sum);
    RestoreChains();
}

void BM_ElementFiguresMemoised(benchmark::State& state) {
    Figures<CountElementFactorySites>(state);
}
void BM_ElementFiguresPlain(benchmark::State& state) {
    Figures<CountElementFactorySitesPlain>(state);
}
void BM_LoopingChainsMemoised(benchmark::State& state) {
    LoopFigures<CountElementFactorySites>(state);
}
void BM_LoopingChainsPlain(benchmark::State& state) {
    LoopFigures<CountElementFactorySitesPlain>(state);
}

BENCHMARK(BM_ElementFiguresMemoised)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ElementFiguresPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoopingChainsMemoised)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoopingChainsPlain)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
