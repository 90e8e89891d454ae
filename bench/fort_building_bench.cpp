// "Population Build Forts" (and "Units Build Forts") of one side on the
// full-size generated scenario, as the logistics phase of the other side
// runs them, after that phase's "Supply Cities" step has set the stores and
// the supply grids. The served form reads the nearest-enemy distances from a
// grid flooded once per step; beside it the plain computation, which scans
// the unit table for every hex asked (NearestEnemyDistanceToHex). Both leave
// the same tables. The tables are restored before each iteration, outside
// the timing.
#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "ai/values/work_grids.h"
#include "engine/core/random.h"
#include "state/records/random_streams.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/shared_grids.h"
#include "state/records/game_tables.h"
#include "turn/forts/fort_distances.h"
#include "turn/forts/population_forts.h"
#include "turn/forts/unit_fort_building.h"
#include "turn/logistics/logistics_phase.h"
#include "turn/services/rule_services.h"

#include "bench/big_scenario_game.h"
#include "bench/table_snapshot.h"

namespace {

// The tables the fort steps change or read after "Supply Cities".
struct Snapshot_s {
    std::unique_ptr<Unit_s[]> units{new Unit_s[kMaxUnits]};
    std::unique_ptr<CityTable_s> cities{new CityTable_s};
    std::unique_ptr<GameState_s> state{new GameState_s};
    std::vector<HexControl_s> control = std::vector<HexControl_s>(kMapCells);
    std::vector<int32_t> supplyGrid = std::vector<int32_t>(kWorkGridCells), railGrid = supplyGrid;
    std::map<int, RandomStreamEntry_s> streams;
    uint32_t engine = 1;

    void Take() {
        std::memcpy(units.get(), gUnits, sizeof gUnits);
        std::memcpy(cities.get(), &gCities, sizeof gCities);
        std::memcpy(state.get(), &gGameState, sizeof gGameState);
        std::memcpy(control.data(), gHexControl, sizeof gHexControl);
        std::memcpy(supplyGrid.data(), gSupplyGrid, sizeof gSupplyGrid);
        std::memcpy(railGrid.data(), gRailGrid, sizeof gRailGrid);
        streams = CopyRandomStreams(gRandomStreams);
        engine = EngRandomState();
    }
    void Put() const {
        std::memcpy(gUnits, units.get(), sizeof gUnits);
        std::memcpy(&gCities, cities.get(), sizeof gCities);
        std::memcpy(&gGameState, state.get(), sizeof gGameState);
        std::memcpy(gHexControl, control.data(), sizeof gHexControl);
        std::memcpy(gSupplyGrid, supplyGrid.data(), sizeof gSupplyGrid);
        std::memcpy(gRailGrid, railGrid.data(), sizeof gRailGrid);
        std::memset(gFrontLineIndex, 0, sizeof gFrontLineIndex);
        SetRandomStreams(CopyRandomStreams(streams));
        EngSeedRandom(engine);
    }
};

const LogisticsStep_s* Step(int number) {
    for (const LogisticsStep_s& s : LogisticsSteps())
        if (s.number == number) return &s;
    return nullptr;
}

// The tables as the phase of the other side has them when its fort steps
// run: that side to move, its "Supply Cities" done.
Snapshot_s& Prepared(int side) {
    static Snapshot_s snaps[3];
    static bool ready[3] = {false, false, false};
    if (StartBigScenarioGame()) InstallGameRuleServices();
    if (!ready[side]) {
        static Snapshot_s start;
        static bool taken = false;
        if (!taken) {
            start.Take();
            taken = true;
        }
        start.Put();
        const int mover = GetOtherSide(side);
        gGameState.playerSide = int16_t(mover);
        Step(60)->run(mover);
        snaps[side].Take();
        ready[side] = true;
    }
    return snaps[side];
}

int SumFortPoints() {
    int sum = 0;
    for (const HexControl_s& c : gHexControl)
        sum += c.fortPoints;
    return sum;
}

// The fort points of every hex and the locations' supply stores, folded: the
// served and the plain forms must leave the same.
uint32_t FortChecksum() {
    uint32_t h = 2166136261u;
    for (const HexControl_s& c : gHexControl)
        h = (h ^ c.fortPoints) * 16777619u;
    for (int i = 1; i < LocationCount(); ++i)
        h = (h ^ uint32_t(gCities.city[i].supplyStore)) * 16777619u;
    return h & 0xFFFFFF; // shown exactly as a counter
}

void Run(benchmark::State& state, void (*step)(int), bool plain) {
    const int side = int(state.range(0));
    Snapshot_s& snap = Prepared(side);
    snap.Put();
    const int before = SumFortPoints();
    SetPlainFortEnemyDistances(plain);
    int after = before;
    for (auto _ : state) {
        state.PauseTiming();
        snap.Put();
        state.ResumeTiming();
        step(side);
        state.PauseTiming();
        after = SumFortPoints();
        state.ResumeTiming();
    }
    SetPlainFortEnemyDistances(false);
    state.counters["pointsBuilt"] = double(after - before);
    state.counters["checksum"] = double(FortChecksum());
}

void BM_PopulationBuildForts(benchmark::State& state) {
    Run(state, PopulationBuildForts, false);
}
void BM_PopulationBuildFortsPlain(benchmark::State& state) {
    Run(state, PopulationBuildForts, true);
}
void BM_UnitsBuildForts(benchmark::State& state) {
    Run(state, UnitsBuildForts, false);
}
void BM_UnitsBuildFortsPlain(benchmark::State& state) {
    Run(state, UnitsBuildForts, true);
}

} // namespace

BENCHMARK(BM_PopulationBuildForts)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PopulationBuildFortsPlain)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnitsBuildForts)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnitsBuildFortsPlain)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
