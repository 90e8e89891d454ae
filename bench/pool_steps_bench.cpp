// The equipment pool steps of the logistics phase on the full-size
// generated scenario: the Axis block (conversions, imports, scrapping,
// exports) and, for each side, the allied pools passed to Germany with the
// automatic builds. Beside them the plain computation any of these steps
// does: every element slot of the side's units read with its type, and
// every pool entry of the side's nations read once. The pools are put back
// before each iteration, outside the timing.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "forces/production/pool_steps.h"
#include "state/messages/event_messages.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "turn/services/rule_services.h"

#include "bench/big_scenario_game.h"
#include "bench/table_snapshot.h"

namespace {

TableSnapshot_c& Tables() {
    static TableSnapshot_c tables;
    static bool taken = false;
    if (StartBigScenarioGame()) InstallGameRuleServices();
    if (!taken) {
        gGameState.turn = 2;
        tables.Add(gElemPool).Add(gElemBuilt).Add(gAircraftPool).Add(gAircraftBuilt).Add(gGameState);
        tables.Take();
        taken = true;
    }
    return tables;
}

void BM_AxisPoolSteps(benchmark::State& state) {
    TableSnapshot_c& tables = Tables();
    for (auto _ : state) {
        state.PauseTiming();
        tables.Put();
        ClearEventMessages(true);
        gGameState.playerSide = kSideAxis;
        state.ResumeTiming();
        ConvertGroundEquipment(kSideAxis, true);
        ConvertAirEquipment(kSideAxis, true);
        ConvertGroundEquipment(kSideAxis, false);
        ConvertAirEquipment(kSideAxis, false);
        ScrapObsoletePools();
        ExportArmaments();
    }
}

void BM_ProductionPoolSteps(benchmark::State& state) {
    TableSnapshot_c& tables = Tables();
    const int side = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        tables.Put();
        ClearEventMessages(true);
        gGameState.playerSide = int16_t(side);
        state.ResumeTiming();
        ConvertNonGermanProduction();
        BuildInitialPools(side);
    }
}

void BM_PlainScan(benchmark::State& state) {
    Tables();
    const int side = int(state.range(0));
    for (auto _ : state) {
        int64_t sum = 0;
        for (int id = 1; id < gUnitCount && id < kMaxUnits; ++id) {
            const Unit_s& u = gUnits[id];
            if (u.player != side || u.x <= 0) continue;
            for (const Squad_s& s : u.sqd)
                if (s.u > 0) sum += gGroundElems[s.u].type + s.num + s.dam;
        }
        for (int nation = 1; nation < kPoolNationCount; ++nation)
            for (int t = 1; t < kMaxGroundElems; ++t)
                sum += gElemPool[nation][t] + gGroundElems[t].buildCost;
        benchmark::DoNotOptimize(sum);
    }
}

} // namespace

BENCHMARK(BM_AxisPoolSteps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProductionPoolSteps)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainScan)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
