// The computer's front line on the full-size generated scenario: a whole
// BuildFrontLine of each side (the other side's supply map, the force
// totals and strength map, the marking pass, the traces and the stretches)
// in the first pass (the line's own trace) and a later one (the strict
// trace), beside the same build with the searches in their plain form (an
// open list kept by sorted insertion, the work grid cleared whole for every
// search). The set-up checks once that both forms store the same points.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "ai/front/front_line_build.h"
#include "ai/front/front_traces.h"
#include "ai/values/ai_tables.h"
#include "bench/big_scenario_game.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "turn/services/rule_services.h"

namespace {

void Start() {
    if (StartBigScenarioGame()) InstallGameRuleServices();
}

void Prepare(int side, int pass) {
    gGameState.playerSide = int16_t(side);
    gGameState.aiPassCount = pass;
    gAiPosture = 0;
}

// Both forms store the same points (checked once per side and pass).
bool SamePoints(int side, int pass) {
    Prepare(side, pass);
    SetPlainFrontTraces(false);
    BuildFrontLine(side); // stray enemy control a build clears stays cleared
    BuildFrontLine(side);
    const std::vector<FrontPoint_s> fast(gFrontPoints, gFrontPoints + gFrontPointsUsed);
    SetPlainFrontTraces(true);
    BuildFrontLine(side);
    SetPlainFrontTraces(false);
    return int(fast.size()) == gFrontPointsUsed &&
           std::memcmp(fast.data(), gFrontPoints, fast.size() * sizeof(FrontPoint_s)) == 0;
}

void RunBuild(benchmark::State& state, bool plain) {
    Start();
    const int side = int(state.range(0)), pass = int(state.range(1));
    static bool checked[3][2] = {};
    if (!checked[side][pass]) {
        if (!SamePoints(side, pass)) {
            state.SkipWithError("the plain searches stored other points");
            return;
        }
        checked[side][pass] = true;
    }
    Prepare(side, pass);
    SetPlainFrontTraces(plain);
    for (auto _ : state) {
        BuildFrontLine(side);
        benchmark::DoNotOptimize(gFrontPoints[1].x);
    }
    SetPlainFrontTraces(false);
    state.counters["points"] = gFrontPointsUsed - 1;
}

void BM_BuildFrontLine(benchmark::State& state) {
    RunBuild(state, false);
}
void BM_BuildFrontLinePlain(benchmark::State& state) {
    RunBuild(state, true);
}

void SidesAndPasses(benchmark::internal::Benchmark* b) {
    for (int side : {kSideAxis, kSideSoviet})
        for (int pass : {0, 1})
            b->Args({side, pass});
    b->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_BuildFrontLine)->Apply(SidesAndPasses);
BENCHMARK(BM_BuildFrontLinePlain)->Apply(SidesAndPasses);
