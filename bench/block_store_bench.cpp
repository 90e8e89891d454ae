// Loading and saving the full-size game the way the game does it (LoadGame
// with its version probe and block read, SaveGame with its durable write),
// each beside zlib alone on the same file: gzread of the whole content (its
// length and trailer checked) and gzwrite at level 9.
//
// "Warm" runs repeat in this process; "Cold" runs each start this program
// again, whose first touch of the tables and buffers pays for fresh pages, as
// the game does when it has just started. Every benchmark runs with repetitions; read the medians.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/text/utf.h"
#include "state/files/block_store.h"
#include "state/files/gzip_stream.h"
#include "state/game/save_load.h"
#include "state/hooks/start_hooks.h"
#include "state/records/game_tables.h"
#include "state/records/unit_hex_index.h"
#include "tools/fixture_builder.h"
#include "tools/commands/game_session.h"
#include "tools/sample/sample_data.h"

namespace {

constexpr int kRepetitions = 7;

std::string BenchDir() {
    static const std::string dir = [] {
        auto d = std::filesystem::temp_directory_path() / "orvane-block-bench";
        // The session wants a data folder; the game itself is built in memory.
        std::filesystem::create_directories(d / "dat");
        return d.string();
    }();
    return dir;
}

std::string GamePath() {
    return BenchDir() + "/big.sav";
}

// The full-size generated scenario in a game session, saved once as the file
// every load reads.
size_t Prepare() {
    static size_t payloadBytes = 0;
    if (payloadBytes) return payloadBytes;
    std::string error;
    const uint32_t seed = 7;
    if (!ToolPrepareGameSession(BenchDir(), &seed, error)) {
        std::fprintf(stderr, "session: %s\n", error.c_str());
        std::abort();
    }
    FixtureWorld_c world;
    BuildBigScenario(world, 1);
    gSaveVersion = 8;
    RebuildUnitHexIndex();
    if (!WriteBlockFileDefault(EngUtf8ToUtf16(GamePath()).c_str(), kGameFileList)) std::abort();
    BlockPayload_s payload;
    if (!ReadBlockFilePayload(EngUtf8ToUtf16(GamePath()).c_str(), payload, nullptr)) std::abort();
    payloadBytes = payload.size;
    return payloadBytes;
}

// The game's load path: the version probe and the read of every block
// (the post-load set-up that follows is the rules' work, not the file's).
bool GameLoad() {
    gActiveScreenId = kScreenLoad; // a saved game resumes
    return LoadGame(EngUtf8ToUtf16(GamePath()).c_str(), false, false);
}

// The whole content with zlib, its length and trailer checked: a read that
// stops short or a stream that fails its CRC is a failure.
bool ZlibRead(std::vector<uint8_t>& buffer, size_t expected) {
    gzFile gz = gzopen(GamePath().c_str(), "rb");
    if (!gz) return false;
    gzbuffer(gz, 1u << 18);
    const int n = gzread(gz, buffer.data(), unsigned(expected));
    uint8_t extra;
    const int tail = gzread(gz, &extra, 1); // reaches the trailer
    const int closed = gzclose(gz);
    return n == int(expected) && tail == 0 && closed == Z_OK;
}

// The path of this program, to run it again as a fresh process.
std::string SelfPath() {
    char path[4096];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, size_t(n)) : std::string();
}

// Runs this program again with --fresh=<what> and answers the seconds it
// reports (negative on failure): a new process, whose tables and buffers
// have never been touched, as when the game has just started.
double InFreshProcess(const std::string& what) {
    const std::string command = "'" + SelfPath() + "' --fresh=" + what;
    FILE* child = ::popen(command.c_str(), "r");
    if (!child) return -1;
    double s = -1;
    if (std::fscanf(child, "%lf", &s) != 1) s = -1;
    return ::pclose(child) == 0 ? s : -1;
}

// The child's side: the session as the tool sets it up (not timed), then
// the one load, timed.
int FreshChild(const std::string& what) {
    std::string error;
    const uint32_t seed = 7;
    if (!ToolPrepareGameSession(BenchDir(), &seed, error)) return 1;
    const auto t0 = std::chrono::steady_clock::now();
    bool ok = false;
    if (what == "load") {
        ok = GameLoad();
    } else if (what == "zlib") {
        const size_t bytes = size_t(std::stoull(std::getenv("ORVANE_BENCH_BYTES")));
        std::vector<uint8_t> buffer(bytes); // zeroing it is part of a fresh start
        ok = ZlibRead(buffer, bytes);
    }
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (!ok) return 1;
    std::printf("%.9f\n", s);
    return 0;
}

void BM_LoadGameWarm(benchmark::State& state) {
    const size_t bytes = Prepare();
    GameLoad(); // the first touch is the cold run's business
    for (auto _ : state)
        if (!GameLoad()) state.SkipWithError("LoadGame failed");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

void BM_ZlibReadWarm(benchmark::State& state) {
    const size_t bytes = Prepare();
    std::vector<uint8_t> buffer(bytes);
    ZlibRead(buffer, bytes);
    for (auto _ : state)
        if (!ZlibRead(buffer, bytes)) state.SkipWithError("gzread failed");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

void BM_LoadGameCold(benchmark::State& state) {
    Prepare();
    for (auto _ : state) {
        const double s = InFreshProcess("load");
        if (s < 0) state.SkipWithError("LoadGame failed");
        state.SetIterationTime(s);
    }
}

void BM_ZlibReadCold(benchmark::State& state) {
    const size_t bytes = Prepare();
    for (auto _ : state) {
        ::setenv("ORVANE_BENCH_BYTES", std::to_string(bytes).c_str(), 1);
        const double s = InFreshProcess("zlib");
        if (s < 0) state.SkipWithError("gzread failed");
        state.SetIterationTime(s);
    }
}

void BM_SaveGame(benchmark::State& state) {
    const size_t bytes = Prepare();
    GameLoad();
    const std::u16string out = EngUtf8ToUtf16(BenchDir() + "/saved.sav");
    for (auto _ : state)
        if (!SaveGame(out.c_str())) state.SkipWithError("SaveGame failed");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

// The save's compression alone, without the file and its syncs: what the
// cores do, beside zlib's gzwrite (which syncs nothing either).
void BM_SaveCompressionOnly(benchmark::State& state) {
    const size_t bytes = Prepare();
    BlockPayload_s payload;
    ReadBlockFilePayload(EngUtf8ToUtf16(GamePath()).c_str(), payload, nullptr);
    const std::span<const uint8_t> piece = payload.Span();
    for (auto _ : state) {
        // Every block compressed, none taken from the round before.
        state.PauseTiming();
        GzipForgetKeptBlocks();
        state.ResumeTiming();
        size_t written = 0;
        if (!GzipWriteParallel(std::span<const std::span<const uint8_t>>(&piece, 1),
                               [&](const void*, size_t n) {
                                   written += n;
                                   return true;
                               }))
            state.SkipWithError("compression failed");
        benchmark::DoNotOptimize(written);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

void BM_ZlibWrite9(benchmark::State& state) {
    const size_t bytes = Prepare();
    BlockPayload_s payload;
    ReadBlockFilePayload(EngUtf8ToUtf16(GamePath()).c_str(), payload, nullptr);
    const std::string path = BenchDir() + "/zlib.gz";
    for (auto _ : state) {
        gzFile gz = gzopen(path.c_str(), "wb9");
        const int n = gz ? gzwrite(gz, payload.data.get(), unsigned(payload.size)) : 0;
        if (!gz || gzclose(gz) != Z_OK || n != int(payload.size)) state.SkipWithError("gzwrite failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

} // namespace

BENCHMARK(BM_LoadGameWarm)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(kRepetitions);
BENCHMARK(BM_ZlibReadWarm)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(kRepetitions);
BENCHMARK(BM_LoadGameCold)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(kRepetitions)
    ->UseManualTime();
BENCHMARK(BM_ZlibReadCold)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(kRepetitions)
    ->UseManualTime();
BENCHMARK(BM_SaveGame)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(kRepetitions);
BENCHMARK(BM_SaveCompressionOnly)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(kRepetitions);
BENCHMARK(BM_ZlibWrite9)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(kRepetitions);

int main(int argc, char** argv) {
    if (argc == 2 && std::strncmp(argv[1], "--fresh=", 8) == 0) return FreshChild(argv[1] + 8);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
