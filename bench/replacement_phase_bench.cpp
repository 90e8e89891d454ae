// The three replacement passes of one side on the full-size generated
// scenario, as the logistics phase runs them ("Add Unit Replacements
// (refit)" with passes 0 and 1, then "Add Unit Replacements"), after the
// side's "Supply Cities" step has traced its supply grid. Beside it the
// plain form, which scans every element type for each slot's swap instead of
// the types indexed as related to the slot's; both leave the same tables
// (the counter sameAsPlain is 1 when the bytes of the units, pools and game
// state agree). The tables are put back before each iteration, outside the
// timing.
#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/random.h"
#include "state/records/random_streams.h"
#include "state/queries/shared_grids.h"
#include "state/records/game_tables.h"
#include "forces/replacements/element_upgrades.h"
#include "turn/logistics/logistics_phase.h"
#include "turn/services/rule_services.h"

#include "bench/big_scenario_game.h"
#include "bench/table_snapshot.h"

namespace {

struct Snapshot_s {
    std::unique_ptr<Unit_s[]> units{new Unit_s[kMaxUnits]};
    std::unique_ptr<GameState_s> state{new GameState_s};
    std::vector<int32_t> pool = std::vector<int32_t>(sizeof gElemPool / sizeof(int32_t));
    std::vector<int32_t> transit = pool, built = pool;
    std::map<int, RandomStreamEntry_s> streams;
    uint32_t engine = 1;
    std::vector<int32_t> supplyGrid = std::vector<int32_t>(kWorkGridCells);

    void Take() {
        std::memcpy(units.get(), gUnits, sizeof gUnits);
        std::memcpy(state.get(), &gGameState, sizeof gGameState);
        std::memcpy(pool.data(), gElemPool, sizeof gElemPool);
        std::memcpy(transit.data(), gElemTransitPool, sizeof gElemTransitPool);
        std::memcpy(built.data(), gElemBuilt, sizeof gElemBuilt);
        streams = CopyRandomStreams(gRandomStreams);
        engine = EngRandomState();
        std::memcpy(supplyGrid.data(), gSupplyGrid, sizeof gSupplyGrid);
    }
    void Put() const {
        std::memcpy(gUnits, units.get(), sizeof gUnits);
        std::memcpy(&gGameState, state.get(), sizeof gGameState);
        std::memcpy(gElemPool, pool.data(), sizeof gElemPool);
        std::memcpy(gElemTransitPool, transit.data(), sizeof gElemTransitPool);
        std::memcpy(gElemBuilt, built.data(), sizeof gElemBuilt);
        SetRandomStreams(CopyRandomStreams(streams));
        EngSeedRandom(engine);
        std::memcpy(gSupplyGrid, supplyGrid.data(), sizeof gSupplyGrid);
    }
};

const LogisticsStep_s* Step(int number) {
    for (const LogisticsStep_s& s : LogisticsSteps())
        if (s.number == number) return &s;
    return nullptr;
}

Snapshot_s& Prepared(int side) {
    static Snapshot_s start, snaps[3];
    static bool started = false, ready[3] = {false, false, false};
    if (StartBigScenarioGame()) InstallGameRuleServices();
    if (!started) {
        start.Take();
        started = true;
    }
    if (!ready[side]) {
        start.Put();
        gGameState.playerSide = int16_t(side);
        Step(60)->run(side);
        snaps[side].Take();
        ready[side] = true;
    }
    return snaps[side];
}

int64_t ElementsInUnits() {
    int64_t n = 0;
    for (int id = 1; id < gUnitCount; ++id)
        for (const Squad_s& s : gUnits[id].sqd)
            if (s.u > 0) n += s.num + s.dam;
    return n;
}

void RunPasses(int side) {
    Step(62)->run(side);
    Step(63)->run(side);
}

// The tables after the passes, in both forms, compared by bytes.
bool SameAsPlain(int side) {
    Snapshot_s& snap = Prepared(side);
    Snapshot_s indexed, plain;
    snap.Put();
    RunPasses(side);
    indexed.Take();
    snap.Put();
    SetPlainUpgradeSearch(true);
    RunPasses(side);
    SetPlainUpgradeSearch(false);
    plain.Take();
    return std::memcmp(indexed.units.get(), plain.units.get(), sizeof(Unit_s) * kMaxUnits) == 0 &&
           std::memcmp(indexed.state.get(), plain.state.get(), sizeof(GameState_s)) == 0 &&
           indexed.pool == plain.pool && indexed.transit == plain.transit && indexed.built == plain.built;
}

void Measure(benchmark::State& state, bool plainForm) {
    const int side = int(state.range(0));
    Snapshot_s& snap = Prepared(side);
    const bool same = SameAsPlain(side);
    SetPlainUpgradeSearch(plainForm);
    int64_t before = 0, after = 0;
    for (auto _ : state) {
        state.PauseTiming();
        snap.Put();
        before = ElementsInUnits();
        state.ResumeTiming();
        RunPasses(side);
        state.PauseTiming();
        after = ElementsInUnits();
        state.ResumeTiming();
    }
    SetPlainUpgradeSearch(false);
    state.counters["elementsBefore"] = double(before);
    state.counters["elementsAfter"] = double(after);
    state.counters["sameAsPlain"] = same ? 1 : 0;
}

void BM_ReplacementPasses(benchmark::State& state) {
    Measure(state, false);
}
void BM_ReplacementPassesPlain(benchmark::State& state) {
    Measure(state, true);
}

} // namespace

BENCHMARK(BM_ReplacementPasses)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplacementPassesPlain)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
