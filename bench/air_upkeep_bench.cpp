// The air groups' steps between turns on the full-size generated scenario
// (4,095 groups, 32,000 planes and pilots): the aviation support of each
// side, the aircraft upgrade and swap steps of each side, and the partisans'
// night supply with 200 partisan units. Beside them the plain computation
// they must beat: the same steps with every pilot pick scanning the pilot
// table (the per-group pilot lists off), every refill round asking for
// a plane record after the table ran out and the search for a plane to
// reclaim walking the table once per age and pass. The tables and random streams are
// restored before each iteration; the checksum counter shows both leave the
// same tables.
#include <benchmark/benchmark.h>

#include "air/groups/aircraft_upgrade.h"
#include "air/groups/aviation_support.h"
#include "air/groups/pilot_lists.h"
#include "air/groups/plane_records.h"
#include "air/missions/carry_missions.h"
#include "state/messages/event_messages.h"
#include "state/queries/hex_queries.h"
#include "state/records/game_tables.h"
#include "state/settings/game_options.h"
#include "turn/services/rule_services.h"

#include "bench/big_scenario_game.h"
#include "bench/table_snapshot.h"

namespace {

struct Upkeep_s {
    TableSnapshot_c tables;
    int32_t highWater = 0, pilotCount = 0;
    int partisans = 0;
};

uint64_t Fnv(uint64_t h, const void* p, size_t n) {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    for (size_t i = 0; i < n; ++i)
        h = (h ^ b[i]) * 1099511628211ull;
    return h;
}

double Checksum() {
    uint64_t h = 1469598103934665603ull;
    h = Fnv(h, gPlanes, sizeof gPlanes);
    h = Fnv(h, gPilots, sizeof gPilots);
    h = Fnv(h, gAirGroups, sizeof gAirGroups);
    h = Fnv(h, gUnits, sizeof gUnits);
    return double(h % 1000000007ull);
}

// 200 Soviet combat units behind the Axis lines become partisan units.
int MakePartisans() {
    int partisanOb = 0;
    for (int t = 1; t < kMaxObTypes && partisanOb == 0; ++t)
        if (gObTypes[t].obClass == kObClassPartisan && gObTypes[t].nat == kNationSoviet) partisanOb = t;
    if (partisanOb == 0) return 0;
    int made = 0;
    for (int u = 1; u < kMaxUnits && made < 200; ++u) {
        Unit_s& unit = gUnits[u];
        if (unit.player != kSideSoviet || !IsUnitOnMap(u) || !IsCombatUnit(u) || unit.x < 51 || unit.x > 150)
            continue;
        unit.type = int16_t(partisanOb);
        unit.sNeed = 4000;
        unit.sup = 0;
        ++made;
    }
    return made;
}

const Upkeep_s& Start() {
    static Upkeep_s m;
    static bool taken = false;
    if (StartBigScenarioGame()) InstallGameRuleServices();
    if (taken) return m;
    taken = true;
    GameState_s& gs = gGameState;
    gs.turn = 5;
    gs.lastTurn = 200;
    for (int side : {1, 2})
        gs.options.words[side][kOptComputerControlled] = 1;
    // Every group may change its aircraft; the pools hold enough to do it.
    for (int g = 1; g < kMaxAirGroups; ++g)
        gAirGroups[g].upgradeAllow = 1;
    for (int n = 0; n < kPoolNationCount; ++n)
        for (int t = 1; t < kMaxAircraft; ++t)
            if (gAircraft[t].nat == n && gAircraftPool[n][t] < 400) gAircraftPool[n][t] = 400;
    for (int u = 1; u < kMaxUnits; ++u)
        if (gUnits[u].hq == kHqAirBase) gUnits[u].ammo = gUnits[u].fuel = gUnits[u].sup = 10000000;
    m.partisans = MakePartisans();
    UpdatePlaneHighWater();
    m.highWater = gPlaneHighWater;
    m.pilotCount = gPilotCount;
    m.tables.Add(gPlanes)
        .Add(gPilots)
        .Add(gAirGroups)
        .Add(gUnits)
        .Add(gUnitAux)
        .Add(gGameState)
        .Add(gAircraftPool)
        .Add(gBattles)
        .Add(gMissionFlights);
    m.tables.Take();
    return m;
}

template <class Run> void Measure(benchmark::State& state, bool plain, Run run) {
    const Upkeep_s& m = Start();
    SetPlainPilotScans(plain);
    gPlainAviationSupport = gPlainPlaneReclaim = plain;
    for (auto _ : state) {
        state.PauseTiming();
        m.tables.Put();
        gPlaneHighWater = m.highWater;
        gPilotCount = m.pilotCount;
        ClearEventMessages(true);
        state.ResumeTiming();
        run();
    }
    SetPlainPilotScans(false);
    gPlainAviationSupport = gPlainPlaneReclaim = false;
    state.counters["checksum"] = Checksum();
    state.counters["partisans"] = m.partisans;
}

void BM_AviationSupport(benchmark::State& s) {
    const int side = int(s.range(0));
    Measure(s, s.range(1) != 0, [side] { AddAviationSupport(side); });
}
void BM_UpgradeAircraft(benchmark::State& s) {
    const int side = int(s.range(0)), swap = int(s.range(2));
    Measure(s, s.range(1) != 0, [side, swap] { UpgradeAircraft(side, swap); });
}
void BM_SupplyPartisansByAir(benchmark::State& s) {
    Measure(s, s.range(1) != 0, [] {
        gGameState.playerSide = kSideSoviet;
        SupplyPartisansByAir();
    });
}

// Arguments: side, plain (1) or as built (0)[, swap].
BENCHMARK(BM_AviationSupport)
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({2, 0})
    ->Args({2, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpgradeAircraft)
    ->Args({1, 0, 0})
    ->Args({1, 1, 0})
    ->Args({1, 0, 1})
    ->Args({2, 0, 0})
    ->Args({2, 0, 1})
    ->Args({2, 1, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SupplyPartisansByAir)->Args({2, 0})->Args({2, 1})->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
