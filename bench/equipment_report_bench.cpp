// The Equipment tab's build on the full-size generated scenario: every click
// on the tab rebuilds the list shown (goal: under 20 ms): the ground element
// rows copied, sorted by Men through a stable index and walked class by
// class, and the aircraft rows the same; beside the plain copy of the
// records into the rows that any build must make.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "report/equipment/equipment_report_list.h"
#include "report/frame/report_state.h"
#include "state/records/game_tables.h"
#include "turn/services/rule_services.h"

#include "bench/big_scenario_game.h"

namespace {

void FillTables() {
    if (StartBigScenarioGame()) InstallGameRuleServices();
}

void BM_EquipmentGroundListBuild(benchmark::State& state) {
    FillTables();
    ResetEquipmentReportFilters();
    gElementSortState[6] = kSortDescending;
    size_t shown = 0;
    for (auto _ : state) {
        BuildElementReportList();
        shown = ShownElementRows().size();
        benchmark::DoNotOptimize(shown);
    }
    state.counters["shown"] = double(shown);
    ResetEquipmentReportFilters();
}
BENCHMARK(BM_EquipmentGroundListBuild)->Unit(benchmark::kMillisecond);

void BM_EquipmentAircraftListBuild(benchmark::State& state) {
    FillTables();
    ResetEquipmentReportFilters();
    gAircraftSortState[0] = kSortAscending;
    for (auto _ : state) {
        BuildAircraftReportList();
        benchmark::DoNotOptimize(ShownAircraftRows().size());
    }
    ResetEquipmentReportFilters();
}
BENCHMARK(BM_EquipmentAircraftListBuild)->Unit(benchmark::kMillisecond);

// The plain form: the element records copied into rows, nothing derived,
// nothing sorted.
void BM_PlainCopyOfElementRecords(benchmark::State& state) {
    FillTables();
    std::vector<ElementReportRow_s> rows(kMaxGroundElems);
    for (auto _ : state) {
        for (int i = 0; i < kMaxGroundElems; ++i) {
            std::memcpy(&rows[size_t(i)].elem, &gGroundElems[i], sizeof(GroundElem_s));
            rows[size_t(i)].id = i;
        }
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_PlainCopyOfElementRecords)->Unit(benchmark::kMillisecond);

} // namespace
