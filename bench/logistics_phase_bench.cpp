// The whole logistics phase of each side on the full-size generated scenario
// as a player starts it: the files "orvane-tool bigscenario" writes, loaded
// as a new game (turn 1), then the phase of each side with every step of the
// driver, as the turn flow runs it. Beside it the plain computation: the same phase with every per-step
// grid, cache and shared search switched off, so that each rule asks its
// queries afresh; a check compares the game both leave, block by block.
// BM_LogisticsStepBreakdown runs the driver's rows one by one and prints the
// processor time of each (the median over the iterations) once it is done. The game is
// put back before each iteration, outside the timing.
// The same on turn 10 of a played game, as play meets the phase: the new game
// saved with both sides under the computer, loaded and played by the turn flow
// as "orvane-tool play --seed 5" plays it, and the game taken just before each
// side's phase of turn 10 (BM_LogisticsPhaseTurn10 and its plain form and
// breakdown).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/text/utf.h"
#include "state/game/save_load.h"
#include "state/hooks/start_hooks.h"
#include "state/messages/event_messages.h"
#include "state/messages/game_logs.h"
#include "state/queries/shared_grids.h"
#include "state/records/block_table.h"
#include "state/records/game_tables.h"
#include "state/settings/preferences.h"
#include "turn/logistics/logistics_phase.h"
#include "turn/logistics/plain_logistics.h"
#include "state/records/unit_hex_index.h"
#include "state/settings/game_options.h"
#include "tools/commands/game_session.h"
#include "turn/flow/headless_play.h"
#include "turn/flow/turn_screens.h"
#include "tools/sample/sample_data.h"

#include "bench/table_snapshot.h"

namespace {

[[noreturn]] void Fail(const char* what, const std::string& why) {
    std::fprintf(stderr, "%s: %s\n", what, why.c_str());
    std::exit(1);
}

// The data folder of the run, removed when the program ends (the phase may
// read and write the game's files until then).
struct DataFolder_s {
    std::filesystem::path path;
    ~DataFolder_s() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

// The full-size data set written into a folder of its own and its scenario
// loaded as a new game, as "orvane-tool newgame" does.
void LoadNewGame() {
    static DataFolder_s folder;
    folder.path =
        std::filesystem::temp_directory_path() / ("orvane-logistics-bench-" + std::to_string(::getpid()));
    const std::string dir = folder.path.string();
    std::string error;
    if (!WriteBigScenarioDataSet(dir, kDefaultSampleSeed, error)) Fail("bigscenario", error);
    const uint32_t seed = 7;
    if (!ToolPrepareGameSession(dir, &seed, error)) Fail("session", error);
    gActiveScreenId = kScreenScenarioList; // a scenario is loaded as a new game
    gPbemFiles = false;
    const std::u16string path = GameFilePath(GameFileKind_e::Scenario, kBigScenarioFile);
    if (!LoadGame(path.c_str(), true, false)) Fail("newgame", "the scenario does not load");
}

// Every save block, the unit count and the work grids the phase reads
// before it builds them, as the new game has them.
TableSnapshot_c& Game() {
    static TableSnapshot_c game;
    static bool taken = false;
    if (!taken) {
        LoadNewGame();
        for (int block = 0; block < kBlockCount; ++block)
            if (block != 1) game.AddBytes(gBlockTable[block].data, gBlockTable[block].size);
        // The battle record in hand, which is not saved: a phase's partisan
        // fights move it on and the next phase's start from it.
        game.Add(gUnitCount).Add(gSupplyGrid).Add(gRailGrid).Add(gCurrentBattle);
        game.Take();
        taken = true;
    }
    return game;
}

void PutGame(int side) {
    Game().Put();
    // What a load resets beside the tables: the surnames' use counts, which
    // decide how many draws a new pilot's name takes, and the plane hints.
    GameSvcClearAirRecordHints();
    RebuildUnitHexIndex();
    gGameState.playerSide = int16_t(side);
    // Nobody watches the step names.
    gPrefs.words[kPrefMessageDelay] = 0;
}

// FNV-1a over every save block but the map geometry (4) and the copy of
// block 0 (1).
uint64_t GameFingerprint() {
    uint64_t h = 1469598103934665603ull;
    for (int block = 0; block < kBlockCount; ++block) {
        if (block == 1 || block == 4) continue;
        const auto* p = static_cast<const uint8_t*>(gBlockTable[block].data);
        for (uint32_t i = 0; i < gBlockTable[block].size; ++i)
            h = (h ^ p[i]) * 1099511628211ull;
    }
    return h;
}

// The fingerprint of the game after one phase of side in each form.
uint64_t PhaseResult(int side, bool plain) {
    static std::map<std::pair<int, bool>, uint64_t> results;
    const auto key = std::make_pair(side, plain);
    if (auto it = results.find(key); it != results.end()) return it->second;
    PutGame(side);
    SetPlainLogistics(plain);
    RunLogisticsPhase(side);
    SetPlainLogistics(false);
    return results[key] = GameFingerprint();
}

void RunPhase(benchmark::State& state, bool plain) {
    const int side = int(state.range(0));
    const bool same = PhaseResult(side, false) == PhaseResult(side, true);
    SetPlainLogistics(plain);
    for (auto _ : state) {
        state.PauseTiming();
        PutGame(side);
        state.ResumeTiming();
        RunLogisticsPhase(side);
        benchmark::DoNotOptimize(gUnits[1].sup);
    }
    SetPlainLogistics(false);
    state.counters["same game as plain"] = same ? 1 : 0;
    if (!same) state.SkipWithError("the fast and the plain phase leave different games");
}

// ---- turn 10 of a played game ----

constexpr int kPlayedTurn = 10;
constexpr uint32_t kPlaySeed = 5;

// The game just before each side's phase of the played turn (index: side).
struct PlayedGame_s {
    TableSnapshot_c before[3];
    bool taken[3] = {false, false, false};
    std::string error;
};
PlayedGame_s* gPlayed = nullptr;
TurnScreenHook gFlowScreens = nullptr;

// The turn flow marks the end of turn as running just before it starts the
// next side's phase: the game is taken there on the played turn.
void TakeBeforePhase(TurnScreen_e action, int arg) {
    if (gFlowScreens) gFlowScreens(action, arg);
    const GameState_s& gs = gGameState;
    if (action != TurnScreen_e::SetEndOfTurnRunning || arg != 1 || gs.turn != kPlayedTurn) return;
    const int side = gs.playerSide;
    if (side < 1 || side > 2 || gPlayed->taken[side]) return;
    gPlayed->before[side].Take();
    gPlayed->taken[side] = true;
}

PlayedGame_s& PlayedGame() {
    if (gPlayed) return *gPlayed;
    gPlayed = new PlayedGame_s;
    static DataFolder_s folder;
    folder.path =
        std::filesystem::temp_directory_path() / ("orvane-logistics-played-" + std::to_string(::getpid()));
    const std::string dir = folder.path.string();
    std::string error;
    if (!WriteBigScenarioDataSet(dir, kDefaultSampleSeed, error)) Fail("bigscenario", error);
    // "orvane-tool newgame --ai both --seed 5": a new game with both sides
    // under the computer, saved.
    if (!ToolPrepareGameSession(dir, &kPlaySeed, error)) Fail("session", error);
    SetComputerSides(ComputerSides_e::Both);
    gActiveScreenId = kScreenScenarioList;
    gPbemFiles = false;
    if (!LoadGame(GameFilePath(GameFileKind_e::Scenario, kBigScenarioFile).c_str(), true, false))
        Fail("newgame", "the scenario does not load");
    const std::string save = dir + "/played-new.sav";
    if (!SaveGame(EngUtf8ToUtf16(save).c_str())) Fail("newgame", "the new game is not saved");
    // "orvane-tool play --seed 5": loaded and played by the headless driver.
    if (!ToolPrepareGameSession(dir, &kPlaySeed, error)) Fail("session", error);
    if (!ToolLoadGameToChange(save, error)) Fail("play", error);
    for (int block = 0; block < kBlockCount; ++block)
        for (TableSnapshot_c& t : gPlayed->before)
            if (block != 1) t.AddBytes(gBlockTable[block].data, gBlockTable[block].size);
    for (TableSnapshot_c& t : gPlayed->before)
        t.Add(gUnitCount).Add(gSupplyGrid).Add(gRailGrid).Add(gCurrentBattle);
    gFlowScreens = gTurnScreenHook;
    gTurnScreenHook = TakeBeforePhase;
    HeadlessPlay_s play;
    play.wantedSideTurns = 2 * kPlayedTurn;
    for (int steps = 0; steps < 1000000 && !(gPlayed->taken[1] && gPlayed->taken[2]); ++steps) {
        const HeadlessStep_e step = StepHeadlessPlay(play);
        if (step == HeadlessStep_e::Finished || step == HeadlessStep_e::LeftToMenu ||
            step == HeadlessStep_e::Stuck)
            break;
    }
    gTurnScreenHook = gFlowScreens;
    if (!gPlayed->taken[1] || !gPlayed->taken[2]) Fail("play", "turn 10 was not reached");
    return *gPlayed;
}

void PutPlayedGame(int side) {
    PlayedGame().before[side].Put();
    GameSvcClearAirRecordHints();
    RebuildUnitHexIndex();
    gGameState.playerSide = int16_t(side);
    gGameState.aiMoving = 1; // as the turn flow runs the phase
    gPrefs.words[kPrefMessageDelay] = 0;
}

uint64_t PlayedPhaseResult(int side, bool plain) {
    static std::map<std::pair<int, bool>, uint64_t> results;
    const auto key = std::make_pair(side, plain);
    if (auto it = results.find(key); it != results.end()) return it->second;
    PutPlayedGame(side);
    SetPlainLogistics(plain);
    RunLogisticsPhase(side);
    SetPlainLogistics(false);
    return results[key] = GameFingerprint();
}

void RunPlayedPhase(benchmark::State& state, bool plain) {
    const int side = int(state.range(0));
    const bool same = PlayedPhaseResult(side, false) == PlayedPhaseResult(side, true);
    SetPlainLogistics(plain);
    for (auto _ : state) {
        state.PauseTiming();
        PutPlayedGame(side);
        state.ResumeTiming();
        RunLogisticsPhase(side);
        benchmark::DoNotOptimize(gUnits[1].sup);
    }
    SetPlainLogistics(false);
    state.counters["turn"] = kPlayedTurn;
    state.counters["same game as plain"] = same ? 1 : 0;
    if (!same) state.SkipWithError("the fast and the plain phase leave different games");
}

void BM_LogisticsPhaseTurn10(benchmark::State& state) {
    RunPlayedPhase(state, false);
}
void BM_LogisticsPhaseTurn10Plain(benchmark::State& state) {
    RunPlayedPhase(state, true);
}

void BM_LogisticsPhase(benchmark::State& state) {
    RunPhase(state, false);
}

void BM_LogisticsPhasePlain(benchmark::State& state) {
    RunPhase(state, true);
}

// The processor time of this thread: on a busy machine a row's own work,
// whatever else runs beside it.
int64_t ThreadCpuMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return int64_t(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

// Each row of the driver timed on its own, in the driver's order, without
// the names shown; printed as a table after the run.
void RunBreakdown(benchmark::State& state, bool plain, bool played = false) {
    const int side = int(state.range(0));
    std::map<int, std::vector<int64_t>> times; // row number: microseconds per iteration
    SetPlainLogistics(plain);
    for (auto _ : state) {
        state.PauseTiming();
        if (played)
            PutPlayedGame(side);
        else
            PutGame(side);
        ClearEventMessages(false);
        std::fill(std::begin(gUnitAux), std::end(gUnitAux), UnitAux_s{});
        state.ResumeTiming();
        for (const LogisticsStep_s& step : LogisticsSteps()) {
            if (!LogisticsStepApplies(step, side) || !step.run) continue;
            const int64_t start = ThreadCpuMicros();
            step.run(side);
            times[step.number].push_back(ThreadCpuMicros() - start);
        }
    }
    SetPlainLogistics(false);
    std::fprintf(
        stderr,
        "\n%s logistics phase of side %d on turn %d, row by row (median processor ms over %zu runs):\n",
        plain ? "Plain" : "Fast", side, played ? kPlayedTurn : 1, size_t(state.iterations()));
    double total = 0;
    for (const LogisticsStep_s& step : LogisticsSteps()) {
        auto it = times.find(step.number);
        if (it == times.end()) continue;
        std::vector<int64_t>& t = it->second;
        std::sort(t.begin(), t.end());
        const double ms = double(t[t.size() / 2]) / 1000.0;
        total += ms;
        const std::string name = step.name ? EngUtf16ToUtf8(step.name) : "-";
        std::fprintf(stderr, "  %2d %-34s %9.2f\n", step.number, name.c_str(), ms);
    }
    std::fprintf(stderr, "  sum of the medians %35.2f\n", total);
}

void BM_LogisticsStepBreakdown(benchmark::State& state) {
    RunBreakdown(state, false);
}

void BM_LogisticsStepBreakdownPlain(benchmark::State& state) {
    RunBreakdown(state, true);
}

void BM_LogisticsStepBreakdownTurn10(benchmark::State& state) {
    RunBreakdown(state, false, true);
}

void BM_LogisticsStepBreakdownTurn10Plain(benchmark::State& state) {
    RunBreakdown(state, true, true);
}

} // namespace

BENCHMARK(BM_LogisticsPhase)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LogisticsPhasePlain)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LogisticsStepBreakdown)->Arg(1)->Arg(2)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LogisticsStepBreakdownPlain)->Arg(1)->Arg(2)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LogisticsPhaseTurn10)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LogisticsPhaseTurn10Plain)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LogisticsStepBreakdownTurn10)->Arg(1)->Arg(2)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LogisticsStepBreakdownTurn10Plain)->Arg(1)->Arg(2)->Iterations(5)->Unit(benchmark::kMillisecond);
