// Support unit distribution of one side on the full-size generated scenario
// (turn 2, so the step runs): the HQ lists kept by MoveSupportUnits beside the
// plain scan of the whole unit table for every HQ. The unit table is put back
// before each iteration, outside the timing.
#include <benchmark/benchmark.h>

#include "forces/organisation/support_moves.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "turn/services/rule_services.h"

#include "bench/big_scenario_game.h"
#include "bench/table_snapshot.h"

namespace {

TableSnapshot_c& Tables() {
    static TableSnapshot_c tables;
    if (StartBigScenarioGame()) {
        InstallGameRuleServices();
        gGameState.turn = 2;
        tables.Add(gUnits).Add(gGameState);
        tables.Take();
    }
    return tables;
}

template <void (*kMove)(int)> void Run(benchmark::State& state) {
    TableSnapshot_c& tables = Tables();
    const int side = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        tables.Put();
        state.ResumeTiming();
        kMove(side);
        benchmark::ClobberMemory();
    }
}

void BM_MoveSupportUnits(benchmark::State& state) {
    Run<MoveSupportUnits>(state);
}
void BM_MoveSupportUnitsPlain(benchmark::State& state) {
    Run<MoveSupportUnitsPlain>(state);
}

BENCHMARK(BM_MoveSupportUnits)->Arg(kSideAxis)->Arg(kSideSoviet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveSupportUnitsPlain)->Arg(kSideAxis)->Arg(kSideSoviet)->Unit(benchmark::kMillisecond);

} // namespace
