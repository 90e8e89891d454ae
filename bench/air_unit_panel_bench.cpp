// The air unit panel's and the change aircraft screen's lists on the
// full-size generated scenario: every aircraft type's pool, air group and
// factory figures for a German and a Soviet fighter group, made in one pass
// over the groups and one over the factory slots (goal: under 16 ms each),
// beside the plain count of each listed type by its own scans.
#include <benchmark/benchmark.h>

#include <vector>

#include "panels/air/aircraft_type_figures.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "turn/services/rule_services.h"

#include "bench/big_scenario_game.h"

namespace {

void Prepare() {
    if (!StartBigScenarioGame()) return;
    InstallGameRuleServices();
    // Stock in the pools, so that types are offered.
    for (int t = 1; t < kMaxAircraft; ++t)
        if (gAircraft[t].name[0] != 0) AircraftPoolAt(gAircraftPool, gAircraft[t].nat, t) = 10 + t % 50;
}

// The side's first fighter group at a base.
int FighterGroup(int side) {
    for (int g = 1; g < kMaxAirGroups; ++g) {
        const AirGroup_s& a = gAirGroups[g];
        if (a.player == side && a.airType > 0 && a.base > 0 && a.delay == 0 &&
            gAircraft[a.airType].type == kAircraftFighter)
            return g;
    }
    return 0;
}

template <std::vector<AircraftChangeRow_s> (*List)(int, GroupCount_e), GroupCount_e Kind>
void ChangeRows(benchmark::State& state) {
    Prepare();
    const int group = FighterGroup(int(state.range(0)));
    size_t rows = 0;
    for (auto _ : state) {
        const std::vector<AircraftChangeRow_s> r = List(group, Kind);
        rows = r.size();
        benchmark::DoNotOptimize(r.data());
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(ChangeRows<ListAircraftChangeRows, GroupCount_e::Panel>)
    ->Name("BM_AirUnitPanelList")
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ChangeRows<ListAircraftChangeRows, GroupCount_e::ChangeScreen>)
    ->Name("BM_ChangeAircraftScreenRows")
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ChangeRows<ListAircraftChangeRowsPlain, GroupCount_e::Panel>)
    ->Name("BM_AirUnitPanelListPlain")
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ChangeRows<ListAircraftChangeRowsPlain, GroupCount_e::ChangeScreen>)
    ->Name("BM_ChangeAircraftScreenRowsPlain")
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond);

} // namespace
