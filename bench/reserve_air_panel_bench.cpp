// The reserve air panel on the full-size generated scenario: what each build
// of the panel computes (the full-base count, the report's air group rows
// filled and sorted afresh, the reserve groups the base may take in their
// order) for an air base of each side with the most such groups (every
// third group of the scenario put in the reserve), beside the
// plain scan of the group table in id order that lists the same groups while
// no sort is on (goal: under 16 ms).
#include <benchmark/benchmark.h>

#include <vector>

#include "air/bases/air_bases.h"
#include "panels/air/reserve_air_panel.h"
#include "panels/screens/plane_filter.h"
#include "report/air_groups/air_group_report_list.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "turn/services/rule_services.h"

#include "bench/big_scenario_game.h"

namespace {

// The scenario starts with its groups at their bases: every third one goes
// to the national reserve, so that the panel has rows to list.
void FillTables() {
    if (StartBigScenarioGame()) {
        InstallGameRuleServices();
        for (int g = 3; g < kMaxAirGroups; g += 3) {
            AirGroup_s& a = gAirGroups[g];
            if (a.airType <= 0 || a.delay != 0) continue;
            a.delay = 1;
            a.base = a.prim = 0;
            a.traveled = 0;
        }
    }
    ResetAirGroupSortState();
}

// The plain form: every group slot in id order through the panel's test.
std::vector<int> ListReserveGroupsPlain(int base) {
    std::vector<int> out;
    const int nation = gUnits[base].nat;
    for (int g = 1; g < kMaxAirGroups; ++g) {
        const AirGroup_s& a = gAirGroups[g];
        if (a.airType <= 0 || a.nat != nation || a.delay != 1 || a.traveled != 0) continue;
        if (!CanGroupUseAirBase(g, base) || !PlaneFilterShows(AircraftAt(a.airType).type)) continue;
        out.push_back(g);
    }
    return out;
}

// The side's on-map air base with room that the most reserve groups fit.
int BusiestBase(int side) {
    int best = 0;
    size_t most = 0;
    for (int u = 1; u < gUnitCount && u < kMaxUnits; ++u) {
        const Unit_s& b = gUnits[u];
        if (b.hq != kHqAirBase || b.player != side || b.x <= 0 || b.type <= 0) continue;
        if (CountBaseGroupsUpToFull(u) >= kReserveBaseFullGroups) continue;
        const size_t n = ListReserveGroupsPlain(u).size();
        if (best == 0 || n > most) best = u, most = n;
    }
    return best;
}

void ReservePanelBuild(benchmark::State& state) {
    FillTables();
    const int base = BusiestBase(int(state.range(0)));
    size_t rows = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(CountBaseGroupsUpToFull(base));
        BuildAirGroupReportList();
        const std::vector<int> r = ListReserveGroupsForBase(base);
        rows = r.size();
        benchmark::DoNotOptimize(r.data());
    }
    if (ListReserveGroupsForBase(base) != ListReserveGroupsPlain(base)) state.SkipWithError("rows differ");
    int groups = 0, reserve = 0;
    for (const AirGroup_s& a : gAirGroups) {
        groups += a.airType > 0;
        reserve += a.airType > 0 && a.delay == 1;
    }
    state.counters["rows"] = double(rows);
    state.counters["groups"] = double(groups);
    state.counters["reserve"] = double(reserve);
}
BENCHMARK(ReservePanelBuild)->Name("BM_ReservePanelBuild")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void ReservePanelPlain(benchmark::State& state) {
    FillTables();
    const int base = BusiestBase(int(state.range(0)));
    size_t rows = 0;
    for (auto _ : state) {
        const std::vector<int> r = ListReserveGroupsPlain(base);
        rows = r.size();
        benchmark::DoNotOptimize(r.data());
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(ReservePanelPlain)->Name("BM_ReservePanelPlain")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
