// Both supply phases of one side on the full-size generated scenario, as the
// logistics phase runs them: "Supply Units - Phase 1" (demand, haul
// requirements, location deliveries, HQ draws, unit deliveries), "Rail
// Repair" and "Supply Units - Phase 2", after one "Supply Cities" step that
// sets the locations' fill percents. Beside it the plain computation, which
// traces the side's network again for every HQ draw and every store transfer
// and searches every path again, instead of reusing what cannot have
// changed; both leave the same tables. "Supply Cities" is measured on its own
// and with the phases (the goal: under 1 s for one side). The tables are
// restored before each iteration, outside the timing.
#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/random.h"
#include "state/records/random_streams.h"
#include "state/queries/shared_grids.h"
#include "state/records/game_tables.h"
#include "turn/logistics/logistics_phase.h"
#include "turn/services/rule_services.h"
#include "turn/supply/hq_resupply.h"
#include "turn/supply/network_traces.h"
#include "turn/supply/supply_amounts.h"

#include "bench/big_scenario_game.h"
#include "bench/table_snapshot.h"

namespace {

// The tables the supply steps change, and the random streams they draw on.
struct Snapshot_s {
    std::unique_ptr<Unit_s[]> units{new Unit_s[kMaxUnits]};
    std::unique_ptr<UnitAux_s[]> aux{new UnitAux_s[kMaxUnits]};
    std::unique_ptr<CityTable_s> cities{new CityTable_s};
    std::unique_ptr<GameState_s> state{new GameState_s};
    std::vector<int32_t> pool = std::vector<int32_t>(sizeof gElemPool / sizeof(int32_t));
    std::map<int, RandomStreamEntry_s> streams;
    uint32_t engine = 1;
    // The grids as "Supply Cities" leaves them: phase 1 reads them before
    // it rebuilds them.
    std::vector<int32_t> supplyGrid = std::vector<int32_t>(kWorkGridCells), railGrid = supplyGrid;

    void Take() {
        std::memcpy(units.get(), gUnits, sizeof gUnits);
        std::memcpy(aux.get(), gUnitAux, sizeof gUnitAux);
        std::memcpy(cities.get(), &gCities, sizeof gCities);
        std::memcpy(state.get(), &gGameState, sizeof gGameState);
        std::memcpy(pool.data(), gElemPool, sizeof gElemPool);
        streams = CopyRandomStreams(gRandomStreams);
        engine = EngRandomState();
        std::memcpy(supplyGrid.data(), gSupplyGrid, sizeof gSupplyGrid);
        std::memcpy(railGrid.data(), gRailGrid, sizeof gRailGrid);
    }
    void Put() const {
        std::memcpy(gUnits, units.get(), sizeof gUnits);
        std::memcpy(gUnitAux, aux.get(), sizeof gUnitAux);
        std::memcpy(&gCities, cities.get(), sizeof gCities);
        std::memcpy(&gGameState, state.get(), sizeof gGameState);
        std::memcpy(gElemPool, pool.data(), sizeof gElemPool);
        SetRandomStreams(CopyRandomStreams(streams));
        EngSeedRandom(engine);
        std::memcpy(gSupplyGrid, supplyGrid.data(), sizeof gSupplyGrid);
        std::memcpy(gRailGrid, railGrid.data(), sizeof gRailGrid);
    }
};

const LogisticsStep_s* Step(int number) {
    for (const LogisticsStep_s& s : LogisticsSteps())
        if (s.number == number) return &s;
    return nullptr;
}

// The scenario as loaded.
Snapshot_s& Start() {
    static Snapshot_s start;
    static bool taken = false;
    if (StartBigScenarioGame()) InstallGameRuleServices();
    if (!taken) {
        start.Take();
        taken = true;
    }
    return start;
}

// The side's tables after its "Supply Cities" step.
Snapshot_s& Prepared(int side) {
    static Snapshot_s snaps[3];
    static bool ready[3] = {false, false, false};
    if (!ready[side]) {
        Start().Put();
        gGameState.playerSide = int16_t(side);
        Step(60)->run(side);
        snaps[side].Take();
        ready[side] = true;
    }
    return snaps[side];
}

void RunPhases(benchmark::State& state, bool plain) {
    const int side = int(state.range(0));
    Snapshot_s& snap = Prepared(side);
    SetPlainSupplySearches(plain);
    int64_t drawn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        snap.Put();
        state.ResumeTiming();
        Step(64)->run(side);
        Step(65)->run(side);
        Step(66)->run(side);
        drawn = gUnitAux[0].hqDrawn;
        benchmark::DoNotOptimize(gUnits[1].sup);
    }
    SetPlainSupplySearches(false);
    state.counters["tonsDrawn"] = double(drawn);
    state.counters["vehicleNeed"] = double(gGameState.vehicleNeed[side]);
}

void BM_SupplyPhases(benchmark::State& state) {
    RunPhases(state, false);
}

void BM_SupplyPhasesPlain(benchmark::State& state) {
    RunPhases(state, true);
}

void RunCities(benchmark::State& state, bool plain) {
    const int side = int(state.range(0));
    const Snapshot_s& start = Start();
    SetPlainSupplySearches(plain);
    for (auto _ : state) {
        state.PauseTiming();
        start.Put();
        gGameState.playerSide = int16_t(side);
        state.ResumeTiming();
        Step(60)->run(side);
        benchmark::DoNotOptimize(gCities.city[1].supplyStore);
    }
    SetPlainSupplySearches(false);
}

void BM_SupplyCities(benchmark::State& state) {
    RunCities(state, false);
}

void BM_SupplyCitiesPlain(benchmark::State& state) {
    RunCities(state, true);
}

// The goal's measure: "Supply Cities" and both supply phases of one side.
void RunAll(benchmark::State& state, bool plain) {
    const int side = int(state.range(0));
    const Snapshot_s& start = Start();
    SetPlainSupplySearches(plain);
    for (auto _ : state) {
        state.PauseTiming();
        start.Put();
        gGameState.playerSide = int16_t(side);
        state.ResumeTiming();
        for (int step : {60, 64, 65, 66})
            Step(step)->run(side);
        benchmark::DoNotOptimize(gUnits[1].sup);
    }
    SetPlainSupplySearches(false);
    state.counters["vehicleNeed"] = double(gGameState.vehicleNeed[side]);
}

void BM_SupplyStepsOfOneSide(benchmark::State& state) {
    RunAll(state, false);
}

void BM_SupplyStepsOfOneSidePlain(benchmark::State& state) {
    RunAll(state, true);
}

} // namespace

BENCHMARK(BM_SupplyPhases)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SupplyPhasesPlain)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SupplyCities)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SupplyCitiesPlain)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SupplyStepsOfOneSide)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SupplyStepsOfOneSidePlain)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
