// The computer opponent's attack test and attack estimate for every enemy
// hex next to the Axis units on the full-size generated scenario. The
// estimate is timed beside its plain form, which passes over the whole unit
// table for every attacker; both give the same answers, draws and
// attachments (attack_estimates_test). Each pass starts from the same units
// and seed.
#include <benchmark/benchmark.h>

#include <vector>

#include "ai/values/force_values.h"
#include "ai/attack/attack_estimates.h"
#include "ai/values/ai_tables.h"
#include "bench/big_scenario_game.h"
#include "bench/table_snapshot.h"
#include "engine/core/random.h"
#include "state/queries/hex_access.h"
#include "state/queries/unit_lists.h"
#include "state/records/game_codes.h"
#include "turn/services/rule_services.h"

namespace {

// One attack to judge: (ox, oy) is the Axis hex it starts from, (tx, ty) the Soviet hex it goes
// against.
struct AttackPair {
    int ox, oy, tx, ty;
};

// Built from the unit table on the first call and kept, so Start must have filled the tables
// before. Later calls return the same list, which gives the timed forms identical work.
const std::vector<AttackPair>& Pairs() {
    static std::vector<AttackPair> out;
    if (!out.empty()) return out;
    std::vector<uint8_t> seen(kWorkGridCells, 0);
    for (int id = 1; id < kMaxUnits; ++id) {
        const Unit_s& e = gUnits[id];
        if (e.type == 0 || e.x < 1 || e.player != kSideSoviet || !IsHexOnWorkGrid(e.x, e.y)) continue;
        // A hex is marked before its neighbours are looked at, so a stack of three units yields
        // one pair at most and a hex without Axis neighbours isn't searched again.
        if (seen[WorkGridIndex(e.x, e.y)] != 0) continue;
        seen[WorkGridIndex(e.x, e.y)] = 1;
        for (int d = 0; d < 6; ++d) {
            int nx = 0, ny = 0;
            if (GetHexNeighbour(e.x, e.y, d, &nx, &ny) && ListSideUnitsInHex(nx, ny, kSideAxis) > 0) {
                out.push_back({nx, ny, e.x, e.y});
                // The first direction with an Axis unit settles the origin; without the break a
                // hex touched from two sides would be counted twice.
                break;
            }
        }
    }
    return out;
}

// The force totals come last, once the side, turn, pass and posture are set.
void Start() {
    if (StartBigScenarioGame()) InstallGameRuleServices();
    gGameState.playerSide = kSideAxis;
    gGameState.turn = 5;
    gGameState.aiPassCount = 1;
    gAiPosture = 0;
    ComputeForceTotals();
}

void BM_CanAiAttackSucceedEveryFrontHex(benchmark::State& state) {
    Start();
    const std::vector<AttackPair>& pairs = Pairs();
    int yes = 0;
    for (auto _ : state) {
        yes = 0;
        // Reseeding inside the loop gives each pass the same draws, so the count from the last
        // pass can stand for them all.
        EngSeedRandom(5);
        for (const AttackPair& p : pairs)
            yes += CanAiAttackSucceed(p.tx, p.ty, kSideAxis);
        benchmark::DoNotOptimize(yes);
    }
    state.counters["hexes"] = double(pairs.size());
    state.counters["yes"] = yes;
}

// The estimate changes attachments in the unit table, so the units are saved after Start and put
// back before each pass. That copy and the reseeding happen with the clock stopped.
void RunEstimates(benchmark::State& state, bool plain) {
    Start();
    const std::vector<AttackPair>& pairs = Pairs();
    TableSnapshot_c snapshot;
    snapshot.Add(gUnits);
    snapshot.Take();
    int64_t sum = 0;
    for (auto _ : state) {
        state.PauseTiming();
        snapshot.Put();
        EngSeedRandom(5);
        state.ResumeTiming();
        sum = 0;
        for (const AttackPair& p : pairs)
            sum += plain ? EstimateAttackValuePlain(p.ox, p.oy, p.tx, p.ty, kSideAxis)
                         : EstimateAttackValue(p.ox, p.oy, p.tx, p.ty, kSideAxis);
        benchmark::DoNotOptimize(sum);
    }
    // The last pass leaves its changes behind; this restores the units for whichever benchmark
    // runs next.
    snapshot.Put();
    state.counters["hexes"] = double(pairs.size());
    state.counters["sum"] = double(sum);
}
void BM_EstimateAttackValueEveryFrontHex(benchmark::State& state) {
    RunEstimates(state, false);
}
void BM_EstimateAttackValuePlainEveryFrontHex(benchmark::State& state) {
    RunEstimates(state, true);
}

} // namespace

BENCHMARK(BM_CanAiAttackSucceedEveryFrontHex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EstimateAttackValueEveryFrontHex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EstimateAttackValuePlainEveryFrontHex)->Unit(benchmark::kMillisecond);
