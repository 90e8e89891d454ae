// The information screens' heaviest builds on the full-size generated
// scenario: the loss screen's ground view (every element type that either
// side lost, bucketed by nation pass, class and type code, with the side
// sums) and the reinforcement schedule of each side (every turn to the last
// with its arrivals, hexes and withdrawals). Beside them the plain passes
// they cannot beat: every element type's loss counts of both sides read
// once, and every unit read once per listed turn.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "panels/screens/loss_screen.h"
#include "panels/screens/reinforcement_screen.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "turn/services/rule_services.h"

#include "bench/big_scenario_game.h"

namespace {

// Every element type in use lost by both sides, some only damaged.
void Prepare() {
    if (!StartBigScenarioGame()) return;
    InstallGameRuleServices();
    GameState_s& gs = gGameState;
    for (int side = 1; side <= 2; ++side)
        for (int t = 1; t < kMaxGroundElems; ++t) {
            if (gGroundElems[t].type <= 0) continue;
            gs.destroyedElems[kLossSetGame][side][t] = t % 3 == 0 ? 0 : 10 + t % 7;
            gs.destroyedElems[kLossSetTurn][side][t] = t % 5;
            gs.damagedElems[side][t] = t % 4;
        }
}

void BM_LossGroundView(benchmark::State& state) {
    Prepare();
    int64_t rows = 0;
    for (auto _ : state) {
        const std::vector<GroundLossRow_s> list = GroundLossRows();
        const GroundSideSums_s a = GroundLossSums(1, list), b = GroundLossSums(2, list);
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        rows = int64_t(list.size());
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_LossGroundView)->Unit(benchmark::kMillisecond);

void BM_PlainElementLossScan(benchmark::State& state) {
    Prepare();
    const GameState_s& gs = gGameState;
    for (auto _ : state) {
        int64_t sum = 0;
        for (int side = 1; side <= 2; ++side)
            for (int t = 1; t < kMaxGroundElems; ++t)
                sum += gs.destroyedElems[kLossSetGame][side][t] + gs.damagedElems[side][t] / 2 +
                       gGroundElems[t].type;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_PlainElementLossScan)->Unit(benchmark::kMillisecond);

void BM_ReinforcementSchedule(benchmark::State& state) {
    Prepare();
    GameState_s& gs = gGameState;
    gs.playerSide = int16_t(state.range(0));
    int64_t lines = 0;
    for (auto _ : state) {
        const std::vector<ScheduleLine_s> list = BuildReinforcementSchedule(false);
        lines = int64_t(list.size());
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["lines"] = double(lines);
    gs.playerSide = 1;
}
BENCHMARK(BM_ReinforcementSchedule)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_PlainUnitPassPerTurn(benchmark::State& state) {
    Prepare();
    const GameState_s& gs = gGameState;
    for (auto _ : state) {
        int64_t n = 0;
        for (int i = 1; i < int(gs.lastTurn) - gs.turn; ++i)
            for (int id = 1; id < kMaxUnits; ++id)
                n += gUnits[id].delay == i;
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_PlainUnitPassPerTurn)->Unit(benchmark::kMillisecond);

} // namespace
