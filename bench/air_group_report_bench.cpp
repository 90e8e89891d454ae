// The report's air group rows and HQ list on the full-size generated
// scenario. The air group rows are rebuilt whenever the map's air panels
// change (goal: under 10 ms), beside the plain form that counts each group's
// pilots by its own scan of the pilot table. The HQ list's first build of a
// visit (command points counted) beside a rebuild within it (reused).
#include <benchmark/benchmark.h>

#include "report/air_groups/air_group_report_list.h"
#include "report/hq_list/hq_report_list.h"
#include "report/frame/report_state.h"
#include "state/records/game_tables.h"
#include "turn/services/rule_services.h"

#include "bench/big_scenario_game.h"

namespace {

void FillTables() {
    if (StartBigScenarioGame()) InstallGameRuleServices();
}

void BM_BuildAirGroupReportList(benchmark::State& state) {
    FillTables();
    ResetAirGroupFilters();
    gAirGroupSortState[3] = kSortAscending;
    for (auto _ : state) {
        BuildAirGroupReportList();
        benchmark::DoNotOptimize(gAirGroupReportRows[0].pilots);
    }
    state.counters["groups"] = [] {
        int n = 0;
        for (const AirGroupReportRow_s& r : gAirGroupReportRows)
            n += r.group.name[0] != 0;
        return n;
    }();
}
BENCHMARK(BM_BuildAirGroupReportList)->Unit(benchmark::kMillisecond);

// The pilots of every qualifying group counted by a scan of the whole pilot
// table per group, as the plain rule reads.
void BM_PlainPilotScans(benchmark::State& state) {
    FillTables();
    for (auto _ : state) {
        int64_t pilots = 0;
        for (int g = 0; g < kMaxAirGroups; ++g) {
            const AirGroup_s& a = gAirGroups[g];
            if (a.delay <= 3 && a.airType > 0 && a.nat > 0) pilots += CountGroupPilotsPlain(g);
        }
        benchmark::DoNotOptimize(pilots);
    }
}
BENCHMARK(BM_PlainPilotScans)->Unit(benchmark::kMillisecond);

void BM_HqListFirstBuildOfAVisit(benchmark::State& state) {
    FillTables();
    ResetHqReportFilters();
    for (auto _ : state) {
        MarkAllReportListsDirty();
        BuildHqReportList();
        benchmark::DoNotOptimize(gHqReportRows[1].cpMargin);
    }
}
BENCHMARK(BM_HqListFirstBuildOfAVisit)->Unit(benchmark::kMillisecond);

void BM_HqListRebuildWithinAVisit(benchmark::State& state) {
    FillTables();
    ResetHqReportFilters();
    MarkAllReportListsDirty();
    BuildHqReportList();
    for (auto _ : state) {
        gReportListDirty[kDirtyHqs] = 1;
        BuildHqReportList();
        benchmark::DoNotOptimize(gHqReportRows[1].cpMargin);
    }
}
BENCHMARK(BM_HqListRebuildWithinAVisit)->Unit(benchmark::kMillisecond);

} // namespace
