// The city production screen's sheet on the full-size generated scenario,
// for the type the side to move has the most factory slots of: its factory
// rows under all areas (sorted), its upgrade paths and the side's capacity
// of every type on them. Beside it the plain pass it cannot beat: every
// factory slot of the locations read once.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>

#include "panels/production/city_factories.h"
#include "shell/map/command_bar_screen.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "turn/services/rule_services.h"

#include "bench/big_scenario_game.h"

namespace {

constexpr int kSlots = 20;
int gBusiestKind = 0;

void Prepare() {
    if (!StartBigScenarioGame()) return;
    InstallGameRuleServices();
    gGameState.playerSide = 1;
    std::map<int, int> slots;
    for (int loc = 1; loc <= kFactoryLocationLast && loc < gCities.count; ++loc) {
        const City_s& c = gCities.city[loc];
        if (c.player != 1) continue;
        for (int s = 0; s < kSlots; ++s)
            if (c.factory[s] != 0) ++slots[c.factory[s]];
    }
    int best = 0;
    for (const auto& [kind, n] : slots)
        if (n > best) {
            best = n;
            gBusiestKind = kind;
        }
}

void BM_CityProductionSheet(benchmark::State& state) {
    Prepare();
    const int kind = gBusiestKind;
    int64_t rows = 0, paths = 0;
    for (auto _ : state) {
        const std::vector<FactoryRow_s> list = ListCityFactoryRows(kind, kProdAllAreas);
        const UpgradePaths_s p = kind < 0 ? ListAircraftUpgradePaths(-kind) : ListElementUpgradePaths(kind);
        int capacity = 0, damaged = 0, total = 0;
        const auto count = [&](int type) {
            CountSideFactories(kind < 0 ? -type : type, &capacity, &damaged);
            total += capacity + damaged;
        };
        for (int t : p.from)
            count(t);
        count(kind < 0 ? -kind : kind);
        if (p.to > 0) count(p.to);
        benchmark::DoNotOptimize(total);
        rows = int64_t(list.size());
        paths = int64_t(p.from.size()) + 1 + (p.to > 0);
    }
    state.counters["rows"] = double(rows);
    state.counters["paths"] = double(paths);
    state.counters["kind"] = double(kind);
}
BENCHMARK(BM_CityProductionSheet)->Unit(benchmark::kMillisecond);

void BM_PlainFactorySlotPass(benchmark::State& state) {
    Prepare();
    for (auto _ : state) {
        int64_t sum = 0;
        for (int loc = 1; loc <= kFactoryLocationLast && loc < gCities.count; ++loc) {
            const City_s& c = gCities.city[loc];
            for (int s = 0; s < kSlots; ++s)
                sum += c.factory[s] == gBusiestKind ? c.fNum[s] + c.damage[s] : c.player;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_PlainFactorySlotPass)->Unit(benchmark::kMillisecond);

} // namespace
