// The computer's support operations and the Soviet whole-army steps on the
// full-size generated scenario (turn 2): the distribution of support units
// with the assignment operations of each side, and the Soviet steps, each
// beside a plain scan of the unit table for every HQ that the distribution
// serves (what the operations would cost were each HQ to look through the
// whole table for its units). The tables are put back before each
// iteration, outside the timing.
#include <benchmark/benchmark.h>

#include "ai/orders/hq_support.h"
#include "ai/orders/soviet_forces.h"
#include "ai/values/ai_tables.h"
#include "state/queries/unit_categories.h"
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
        gAiPosture = 0;
        tables.Add(gUnits).Add(gUnitAux).Add(gGameState).Add(gObTypes);
        tables.Take();
    }
    return tables;
}

void SupportOfSide(int side) {
    gGameState.playerSide = int16_t(side);
    DistributeSupportUnitsToHqs(side);
    if (side == kSideAxis) {
        AssignGermanSupportFamily();
    } else {
        AssignSovietSupportFamily();
    }
}

void SovietWholeArmy(int) {
    gGameState.playerSide = kSideSoviet;
    BuildSovietMobileForces();
    BuildSovietRifleForces();
    AiDisbandSovietCorpsHqs();
}

// For every HQ of the side's levels 2 to 4 on the map, one pass over the
// whole unit table counting its off-map support units.
void PlainHqScans(int side) {
    int found = 0;
    for (int hq = 1; hq < gUnitCount; ++hq) {
        const Unit_s& h = gUnits[hq];
        if (h.player != side || h.hq < 2 || h.hq > 4 || h.x < 1) continue;
        found += CountHqSupportUnits(hq, true);
    }
    benchmark::DoNotOptimize(found);
}

template <void (*kStep)(int)> void Run(benchmark::State& state) {
    TableSnapshot_c& tables = Tables();
    const int side = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        tables.Put();
        state.ResumeTiming();
        kStep(side);
        benchmark::ClobberMemory();
    }
}

void BM_SupportOperations(benchmark::State& state) {
    Run<SupportOfSide>(state);
}
void BM_SovietWholeArmySteps(benchmark::State& state) {
    Run<SovietWholeArmy>(state);
}
void BM_PlainHqScans(benchmark::State& state) {
    Run<PlainHqScans>(state);
}

BENCHMARK(BM_SupportOperations)->Arg(kSideAxis)->Arg(kSideSoviet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SovietWholeArmySteps)->Arg(kSideSoviet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainHqScans)->Arg(kSideAxis)->Arg(kSideSoviet)->Unit(benchmark::kMillisecond);

} // namespace
