// The supply network on the full-size generated scenario: one side's supply
// grids (a supply flood and a rail flood from each of its sources) built
// by the fast floods (one-entry-per-cell open list, the side's hex facts
// gathered once per build, overland prices asked once per step, only steps
// that can improve a hex priced), beside the plain computation (a sorted
// array with insertion by moving the tail, every insertion kept, every hex
// and step asked of the rules each time); both give the same grids. The
// goal: under 20 ms for one side. The floods of each build are counted.
#include <benchmark/benchmark.h>

#include "state/records/random_streams.h"
#include "state/queries/hex_queries.h"
#include "state/queries/shared_grids.h"
#include "state/records/game_tables.h"
#include "state/records/unit_hex_index.h"
#include "tools/fixture_builder.h"
#include "tools/sample/sample_data.h"
#include "turn/services/rule_services.h"
#include "turn/supply/supply_network.h"

#include "bench/big_scenario_game.h"

namespace {

void FillTables() {
    if (StartBigScenarioGame()) InstallGameRuleServices();
}

void Build(benchmark::State& state, bool plain, bool whole = false) {
    FillTables();
    gGameState.playerSide = int16_t(state.range(0));
    SetPlainSupplyFloods(plain);
    SetFreshStepPrices(whole);
    const int64_t before = SupplyFloodCount();
    int64_t builds = 0;
    for (auto _ : state) {
        BuildSupplyGrids();
        benchmark::DoNotOptimize(gSupplyGrid[0]);
        ++builds;
    }
    SetPlainSupplyFloods(false);
    SetFreshStepPrices(false);
    int reached = 0;
    for (int i = 0; i < kWorkGridCells; ++i)
        if (gSupplyGrid[i] > 0) ++reached;
    state.counters["floods"] = double(SupplyFloodCount() - before) / double(builds > 0 ? builds : 1);
    state.counters["hexes"] = reached;
}

void BM_SupplyGrids(benchmark::State& state) {
    Build(state, false);
}

void BM_SupplyGridsPlain(benchmark::State& state) {
    Build(state, true);
}

// Every flood of the build run whole, its open list doing all the work that
// a first build of the turn asks of it (every step priced afresh as well).
void BM_SupplyGridsWholeFloods(benchmark::State& state) {
    Build(state, false, true);
}

// Both sides' grids and the supply state of every unit, as the logistics
// step "Set Off Rail Values" runs it.
void BM_SetUnitOffRailValues(benchmark::State& state) {
    FillTables();
    gGameState.playerSide = 1;
    for (auto _ : state)
        SetUnitOffRailValues(1, 0);
}

BENCHMARK(BM_SupplyGrids)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SupplyGridsPlain)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SupplyGridsWholeFloods)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetUnitOffRailValues)->Unit(benchmark::kMillisecond);

} // namespace
