// The HQ panels on the full-size generated scenario: the new-HQ panel's rows
// for a division under a corps, and the leader pick list of an army HQ, each
// beside the plain loops that give the same rows (goal: under 16 ms each).
#include <benchmark/benchmark.h>

#include <vector>

#include "forces/leaders/leader_costs.h"
#include "panels/hq/new_hq_panel.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "turn/services/rule_services.h"

#include "bench/big_scenario_game.h"

namespace {

void FillTables() {
    if (StartBigScenarioGame()) InstallGameRuleServices();
}

// The first on-map division of the side whose HQ is a corps.
int CorpsDivision(int side) {
    for (int id = 1; id < gUnitCount && id < kMaxUnits; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.player != side || u.hq != 0 || u.x <= 0 || u.delay > 0) continue;
        if (u.hhq > 0 && u.hhq < kUnitRefLocation && gUnits[u.hhq].hq == kHqCorps) return id;
    }
    return 0;
}

int ArmyHq(int side) {
    for (int id = 1; id < gUnitCount && id < kMaxUnits; ++id)
        if (gUnits[id].player == side && gUnits[id].hq == kHqArmy && gUnits[id].x > 0 &&
            gUnits[id].leader > 0)
            return id;
    return 0;
}

template <std::vector<int> (*List)(int)> void NewHqRows(benchmark::State& state) {
    FillTables();
    gGameState.adminPoints[kSideAxis] = gGameState.adminPoints[kSideSoviet] = 500;
    const int unit = CorpsDivision(int(state.range(0)));
    size_t rows = 0;
    for (auto _ : state) {
        const std::vector<int> r = List(unit);
        rows = r.size();
        benchmark::DoNotOptimize(r.data());
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(NewHqRows<ListNewHqRows>)->Name("BM_NewHqRows")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(NewHqRows<ListNewHqRowsPlain>)
    ->Name("BM_NewHqRowsPlain")
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

template <std::vector<int> (*List)(int, int, int)> void LeaderPickRows(benchmark::State& state) {
    FillTables();
    const int side = int(state.range(0));
    gGameState.adminPoints[side] = 500;
    const int hq = ArmyHq(side);
    size_t rows = 0;
    for (auto _ : state) {
        const std::vector<int> r = List(hq, side, hq);
        rows = r.size();
        benchmark::DoNotOptimize(r.data());
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(LeaderPickRows<ListLeaderPickCandidates>)
    ->Name("BM_LeaderPickRows")
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(LeaderPickRows<ListLeaderPickCandidatesPlain>)
    ->Name("BM_LeaderPickRowsPlain")
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
