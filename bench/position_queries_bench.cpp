// The computer opponent's choice of a location to defend on the full-size
// generated scenario, beside its plain form that asks every location's
// nearest-enemy distance by a scan of the unit table; both give the same
// location (position_queries_test, and the counter "same" here).
#include <benchmark/benchmark.h>

#include "ai/values/force_values.h"
#include "ai/values/enemy_distance.h"
#include "ai/orders/position_queries.h"
#include "bench/big_scenario_game.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "turn/services/rule_services.h"
#include "turn/supply/supply_network.h"

namespace {

void Start(int side) {
    if (StartBigScenarioGame()) InstallGameRuleServices();
    gGameState.playerSide = int16_t(side);
    BuildSupplyGrids();
    // Short of rail, so that the reference hex counts as well.
    gGameState.railCapacity = 500;
}

void RunChooseDefence(benchmark::State& state, bool plain) {
    const int side = int(state.range(0));
    Start(side);
    SetPlainEnemyDistanceGrids(plain);
    int chosen = 0;
    for (auto _ : state) {
        chosen = plain ? ChooseDefenceLocationPlain(side, 90, 60) : ChooseDefenceLocation(side, 90, 60);
        benchmark::DoNotOptimize(chosen);
    }
    SetPlainEnemyDistanceGrids(false);
    state.counters["location"] = chosen;
    state.counters["same"] = chosen == ChooseDefenceLocationPlain(side, 90, 60);
}
void BM_ChooseDefenceLocation(benchmark::State& state) {
    RunChooseDefence(state, false);
}
void BM_ChooseDefenceLocationPlain(benchmark::State& state) {
    RunChooseDefence(state, true);
}

BENCHMARK(BM_ChooseDefenceLocation)->Arg(kSideAxis)->Arg(kSideSoviet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChooseDefenceLocationPlain)->Arg(kSideAxis)->Arg(kSideSoviet)->Unit(benchmark::kMillisecond);

} // namespace
