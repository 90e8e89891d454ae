// Numbering 200 new Soviet rifle divisions in a row on the full-size
// generated scenario, each taking the first free number from 1. The served
// form gathers the rivals' names and corps places in one scan per unit;
// beside it the plain computation, a full clash scan of the unit table for
// every number tried. Both give the same names (unit_numbers_test). The
// unit table is restored before each iteration, outside the timing.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "forces/units/unit_numbers.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"

#include "bench/big_scenario_game.h"

namespace {

constexpr int kNewDivisions = 200;

struct World_s {
    std::unique_ptr<Unit_s[]> units{new Unit_s[kMaxUnits]};
    std::vector<int> fresh;
};

// The scenario fills every unit slot it may: the last 200 of its Soviet
// rifle divisions lose their numbers and stand for the new ones.
const World_s& NewDivisions() {
    static World_s world;
    if (StartBigScenarioGame()) {
        const int type = FindObTypeByName(kNationSoviet, "Rifle Division");
        for (int id = kMaxUnits - 1; id >= 1 && int(world.fresh.size()) < kNewDivisions; --id) {
            if (type == 0 || gUnits[id].type != type || gUnits[id].nat != kNationSoviet) continue;
            std::strcpy(gUnits[id].name, "new");
            world.fresh.insert(world.fresh.begin(), id);
        }
        std::memcpy(world.units.get(), gUnits, sizeof gUnits);
    }
    return world;
}

void NumberDivisions(benchmark::State& state, bool plainScan) {
    const World_s& world = NewDivisions();
    int64_t last = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(gUnits, world.units.get(), sizeof gUnits);
        state.ResumeTiming();
        for (int id : world.fresh)
            last = AssignFirstFreeUnitNumber(id, 1, plainScan);
        benchmark::DoNotOptimize(last);
    }
    state.counters["divisions"] = double(world.fresh.size());
    state.counters["last number"] = double(last);
}

void BM_NumberRifleDivisions(benchmark::State& state) {
    NumberDivisions(state, false);
}
void BM_NumberRifleDivisionsPlainScan(benchmark::State& state) {
    NumberDivisions(state, true);
}

} // namespace

BENCHMARK(BM_NumberRifleDivisions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NumberRifleDivisionsPlainScan)->Unit(benchmark::kMillisecond)->Iterations(1);
