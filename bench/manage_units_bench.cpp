// "Manage Units" of a computer Soviet side on the full-size generated
// scenario: the free builds and the disbanding of kinds over their build
// limits with each formation type's count and limit read once (and again
// after each disbanding) beside the plain form that reads them for every
// unit. The tables are put back before each iteration, outside the timing.
#include <benchmark/benchmark.h>

#include "forces/builds/soviet_force_management.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "tools/fixture_builder.h"
#include "turn/services/rule_services.h"

#include "bench/big_scenario_game.h"
#include "bench/table_snapshot.h"

namespace {

TableSnapshot_c& Tables() {
    static TableSnapshot_c tables;
    if (StartBigScenarioGame()) {
        InstallGameRuleServices();
        FixtureWorld_c w;
        w.ComputerSide(kSideSoviet, true);
        w.SideToMove(kSideSoviet);
        gGameState.turn = 2;
        tables.Add(gUnits).Add(gUnitAux).Add(gGameState).Add(gElemPool).Add(gElemTransitPool).Add(gLeaders);
        tables.Take();
    }
    return tables;
}

template <void (*kStep)()> void RunStep(benchmark::State& state, bool plain) {
    TableSnapshot_c& tables = Tables();
    gPlainBuildLimitCounts = plain;
    for (auto _ : state) {
        state.PauseTiming();
        tables.Put();
        state.ResumeTiming();
        kStep();
        benchmark::ClobberMemory();
    }
    gPlainBuildLimitCounts = false;
}

void BM_ManageUnits(benchmark::State& state) {
    RunStep<ManageSovietUnits>(state, false);
}
void BM_ManageUnitsPlainCounts(benchmark::State& state) {
    RunStep<ManageSovietUnits>(state, true);
}
// The two halves alone.
void BM_BuildFreeSupportUnits(benchmark::State& state) {
    RunStep<BuildFreeSupportUnits>(state, false);
}
void BM_DisbandUnitsOverBuildLimit(benchmark::State& state) {
    RunStep<DisbandUnitsOverBuildLimit>(state, false);
}

BENCHMARK(BM_ManageUnits)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManageUnitsPlainCounts)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BuildFreeSupportUnits)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DisbandUnitsOverBuildLimit)->Unit(benchmark::kMillisecond);

} // namespace
