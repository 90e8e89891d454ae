// The Locations tab's list on the full-size generated scenario: every build
// of the tab and every header click rebuilds it (goal: under 5 ms): 2000
// rows copied, their factories summed, the unit counts taken in one pass
// over the units and the rows sorted by population; beside the plain walk
// of every unit slot for every location that the counts replace.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "report/locations/location_report_list.h"
#include "state/records/game_tables.h"
#include "turn/services/rule_services.h"

#include "bench/big_scenario_game.h"

namespace {

void FillTables() {
    if (StartBigScenarioGame()) InstallGameRuleServices();
}

void BM_LocationListBuild(benchmark::State& state) {
    FillTables();
    ResetLocationReportFilters();
    gLocationSortState[3] = 2;
    size_t shown = 0;
    for (auto _ : state) {
        BuildLocationReportList();
        shown = ShownLocationRows().size();
        benchmark::DoNotOptimize(shown);
    }
    state.counters["shown"] = double(shown);
    ResetLocationReportFilters();
}
BENCHMARK(BM_LocationListBuild)->Unit(benchmark::kMillisecond);

// The plain form: for each of the 2000 locations, every unit slot compared
// with it for the attached and supplied counts.
void BM_PlainLocationUnitWalk(benchmark::State& state) {
    FillTables();
    int64_t total = 0;
    for (auto _ : state) {
        total = 0;
        for (int i = 0; i < kLocationReportRows; ++i) {
            int32_t attached = 0, supplied = 0;
            CountLocationUnitsPlain(i, &attached, &supplied);
            total += attached + supplied;
        }
        benchmark::DoNotOptimize(total);
    }
    state.counters["counted"] = double(total);
}
BENCHMARK(BM_PlainLocationUnitWalk)->Unit(benchmark::kMillisecond);

} // namespace
