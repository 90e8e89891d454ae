// "Convert To Guards" on the full-size generated scenario in September 1942,
// one Soviet combat unit in ten having won twelve battles, beside the plain
// per-unit count it must beat: the Guards share of every Soviet unit's kind
// counted over the whole unit table. The tables are put back before each
// iteration, outside the timing.
#include <benchmark/benchmark.h>

#include "forces/renames/guards_conversion.h"
#include "state/queries/build_limits.h"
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
        gGameState.year = 1942;
        gGameState.month = 9;
        gGameState.day = 3;
        gGameState.playerSide = kSideSoviet;
        int combat = 0;
        for (int id = 1; id < gUnitCount; ++id) {
            Unit_s& u = gUnits[id];
            if (u.type == 0 || u.nat != kNationSoviet || u.hq != 0) continue;
            if (combat++ % 10 == 0) {
                u.won = 12;
                u.lost = 2;
            }
        }
        tables.Add(gUnits).Add(gGameState);
        tables.Take();
    }
    return tables;
}

void RunConversions(benchmark::State& state, void (*step)()) {
    TableSnapshot_c& tables = Tables();
    for (auto _ : state) {
        state.PauseTiming();
        tables.Put();
        state.ResumeTiming();
        step();
        benchmark::ClobberMemory();
    }
}

void BM_ConvertToGuards(benchmark::State& state) {
    RunConversions(state, ConvertToGuards);
}

// The same step with each share counted over the whole table.
void BM_ConvertToGuardsScanningEachShare(benchmark::State& state) {
    RunConversions(state, ConvertToGuardsScanningEachShare);
}

void BM_GuardsSharePerUnitPlain(benchmark::State& state) {
    Tables().Put();
    for (auto _ : state) {
        int64_t sum = 0;
        for (int id = 1; id < gUnitCount; ++id)
            if (gUnits[id].type != 0 && gUnits[id].nat == kNationSoviet) sum += GetGuardsSharePercent(id);
        benchmark::DoNotOptimize(sum);
    }
}

BENCHMARK(BM_ConvertToGuards)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertToGuardsScanningEachShare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GuardsSharePerUnitPlain)->Unit(benchmark::kMillisecond);

} // namespace
