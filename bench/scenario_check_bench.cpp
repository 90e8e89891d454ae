// The scenario checker over the full-size scenario, beside the plain
// pairwise loops of its duplicate, leader and arrival rules: the checker
// with its labels and indexes built once must come in well under a second,
// where the pairwise loops alone cost more than the whole check.
#include <benchmark/benchmark.h>

#include "bench/big_scenario_game.h"
#include "editor/checker/scenario_checker.h"

namespace {

void Prepare() {
    StartBigScenarioGame();
}

// The whole check: every section, every line.
void BM_ScenarioCheckAllSections(benchmark::State& state) {
    Prepare();
    size_t lines = 0;
    for (auto _ : state) {
        const ScenarioCheckLines found = RunScenarioCheckSections(false);
        lines = found.size();
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = double(lines);
}

// The three indexed rules alone.
void BM_ScenarioCheckIndexedRules(benchmark::State& state) {
    Prepare();
    for (auto _ : state) {
        ScenarioCheckLines out;
        CheckNameDuplicatesIndexed(out);
        CheckLeaderAssignmentsIndexed(out);
        CheckArrivalStacksIndexed(out);
        benchmark::DoNotOptimize(out.data());
    }
}

// The plain form: the same three rules as pairwise loops.
void BM_ScenarioCheckPairwiseRules(benchmark::State& state) {
    Prepare();
    for (auto _ : state) {
        ScenarioCheckLines out;
        CheckNameDuplicatesPairwise(out);
        CheckLeaderAssignmentsPairwise(out);
        CheckArrivalStacksPairwise(out);
        benchmark::DoNotOptimize(out.data());
    }
}

BENCHMARK(BM_ScenarioCheckAllSections)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScenarioCheckIndexedRules)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScenarioCheckPairwiseRules)->Unit(benchmark::kMillisecond);

} // namespace
