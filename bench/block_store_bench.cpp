// Writing and reading a full-size game file, each beside zlib alone on the
// same content (the goal: within 1.2 of zlib each way).
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/random.h"
#include "engine/utf.h"
#include "state/files/block_store.h"
#include "state/records/game_tables.h"
#include "state/files/random_streams.h"
#include "state/stacks/unit_hex_index.h"
#include "tools/fixture_builder.h"
#include "tools/sample_data.h"

namespace {

std::string BenchDir() {
    static const std::string dir = [] {
        auto d = std::filesystem::temp_directory_path() / "orvane-block-bench";
        std::filesystem::create_directories(d);
        return d.string();
    }();
    return dir;
}

// The full-size generated scenario, as the benchmarks of the project use.
void FillTables() {
    static bool done = false;
    if (done) return;
    done = true;
    FixtureWorld_c world;
    BuildBigScenario(world, 1);
    gSaveVersion = 8;
    SeedAllRandom(7);
    RebuildUnitHexIndex();
}

const std::vector<uint8_t>& Payload() {
    static std::vector<uint8_t> payload;
    if (payload.empty()) {
        FillTables();
        BuildBlockPayload(kGameFileList, gBlockTable, payload);
    }
    return payload;
}

void BM_WriteGameFile(benchmark::State& state) {
    FillTables();
    const std::u16string path = EngUtf8ToUtf16(BenchDir() + "/store.sav");
    for (auto _ : state)
        if (!WriteBlockFileDefault(path.c_str(), kGameFileList)) state.SkipWithError("write failed");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Payload().size()));
}

void BM_WriteZlibAlone(benchmark::State& state) {
    const std::vector<uint8_t>& payload = Payload();
    const std::string path = BenchDir() + "/zlib.gz";
    for (auto _ : state) {
        gzFile gz = gzopen(path.c_str(), "wb9");
        gzwrite(gz, payload.data(), unsigned(payload.size()));
        gzclose(gz);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(payload.size()));
}

void BM_ReadGameFile(benchmark::State& state) {
    FillTables();
    const std::u16string path = EngUtf8ToUtf16(BenchDir() + "/read.sav");
    WriteBlockFileDefault(path.c_str(), kGameFileList);
    for (auto _ : state)
        if (!LoadBlocks(path.c_str(), kGameFileList)) state.SkipWithError("read failed");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Payload().size()));
}

void BM_ReadZlibAlone(benchmark::State& state) {
    FillTables();
    const std::string path = BenchDir() + "/read.sav";
    WriteBlockFileDefault(EngUtf8ToUtf16(path).c_str(), kGameFileList);
    std::vector<uint8_t> buffer(Payload().size());
    for (auto _ : state) {
        gzFile gz = gzopen(path.c_str(), "rb");
        const int n = gzread(gz, buffer.data(), unsigned(buffer.size()));
        gzclose(gz);
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(buffer.size()));
}

} // namespace

BENCHMARK(BM_WriteGameFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WriteZlibAlone)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadGameFile)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ReadZlibAlone)->Unit(benchmark::kMillisecond)->Iterations(10);
