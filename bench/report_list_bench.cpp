// The Units tab's list on the full-size generated scenario: the whole build
// (rows, distances, trees, sort) beside the plain rescanning walk of the
// command trees that the build's index replaces (the goal: the whole build
// under 0.5 s).
#include <benchmark/benchmark.h>

#include "report/frame/report_state.h"
#include "report/units/unit_filters.h"
#include "report/units/unit_report_list.h"
#include "report/units/unit_tree_rescan.h"
#include "state/records/game_tables.h"
#include "turn/services/rule_services.h"

#include "bench/big_scenario_game.h"

namespace {

void FillTables() {
    if (StartBigScenarioGame()) InstallGameRuleServices();
}

void BM_BuildUnitReportList(benchmark::State& state) {
    FillTables();
    ResetUnitReportFilters();
    gUnitSortState[6] = kSortDescending;
    for (auto _ : state) {
        gReportListDirty[kDirtyUnits] = 1;
        BuildUnitReportList();
        benchmark::DoNotOptimize(gUnitReportRows[0].menCount);
    }
}
BENCHMARK(BM_BuildUnitReportList)->Unit(benchmark::kMillisecond);

// The trees of every row walked by rescanning, as the plain rule does.
void BM_PlainTreeRescans(benchmark::State& state) {
    FillTables();
    for (auto _ : state) {
        int64_t men = 0;
        for (int id = 0; id < gUnitCount && id < kMaxUnits; ++id)
            if (gUnits[id].type != 0 && gUnits[id].delay <= 0)
                men += GetUnitStrengthTotalsByRescan(id, nullptr).men;
        benchmark::DoNotOptimize(men);
    }
}
BENCHMARK(BM_PlainTreeRescans)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same trees through the index of children.
void BM_IndexedTrees(benchmark::State& state) {
    FillTables();
    for (auto _ : state) {
        IndexUnitChildren();
        int64_t men = 0;
        for (int id = 0; id < gUnitCount && id < kMaxUnits; ++id)
            if (gUnits[id].type != 0 && gUnits[id].delay <= 0) men += GetUnitStrengthTotals(id, false).men;
        benchmark::DoNotOptimize(men);
    }
}
BENCHMARK(BM_IndexedTrees)->Unit(benchmark::kMillisecond);

} // namespace
