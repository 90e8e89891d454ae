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
#include "state/block_store.h"
#include "state/game_tables.h"
#include "state/random_streams.h"
#include "state/unit_hex_index.h"

namespace {

std::string BenchDir() {
    static const std::string dir = [] {
        auto d = std::filesystem::temp_directory_path() / "orvane-block-bench";
        std::filesystem::create_directories(d);
        return d.string();
    }();
    return dir;
}

// Full tables with a plausible share of filled records.
void FillTables() {
    static bool done = false;
    if (done) return;
    done = true;
    EngMt_s mt;
    EngMtInit(&mt);
    EngMtSeed(&mt, 2024);
    auto scribble = [&](void* table, size_t records, size_t stride, size_t used, size_t bytes) {
        auto* p = static_cast<uint8_t*>(table);
        for (size_t r = 1; r < used && r < records; ++r)
            for (size_t b = 0; b < bytes && b < stride; ++b)
                p[r * stride + b] = uint8_t(EngMtBelow(&mt, 40));
    };
    for (int x = 1; x < kWorkGridColumns; ++x)
        for (int y = 0; y < kWorkGridRows; ++y) {
            Hex_s& h = gHexes[x * kMapDim + y];
            h.terrain = int32_t(1 + EngMtBelow(&mt, 10));
            h.mapArt = DefaultHexMapArt(h.terrain);
            h.railAxis = uint8_t(EngMtBelow(&mt, 64));
            gHexControl[x * kMapDim + y].owner = uint8_t(1 + EngMtBelow(&mt, 2));
        }
    scribble(gCities.city, kMaxCities, sizeof(City_s), 2000, 200);
    scribble(gDevices, kMaxDevices, sizeof(Device_s), 1500, 80);
    scribble(gAircraft, kMaxAircraft, sizeof(Aircraft_s), 600, 170);
    scribble(gGroundElems, kMaxGroundElems, sizeof(GroundElem_s), 1500, 200);
    scribble(gUnits, kMaxUnits, sizeof(Unit_s), 8191, 400);
    scribble(gObTypes, kMaxObTypes, sizeof(ObType_s), 800, 220);
    scribble(gAirGroups, kMaxAirGroups, sizeof(AirGroup_s), 4000, 200);
    scribble(gPlanes, kMaxPlanes, sizeof(Plane_s), 30000, 60);
    scribble(gPilots, kMaxPilots, sizeof(Pilot_s), 30000, 60);
    scribble(gLeaders, kMaxLeaders, sizeof(Leader_s), 1999, 120);
    scribble(gBattles, kMaxBattles, sizeof(Battle_s), 300, 1000);
    scribble(gBattleStats, kMaxBattles, sizeof(BattleElemStats_s), 300, 4000);
    scribble(gUnitAux, kMaxUnits, sizeof(UnitAux_s), 8191, 200);
    for (int u = 1; u < kMaxUnits; ++u) {
        gUnits[u].x = 1 + u % 183;
        gUnits[u].y = u % 140;
        gUnits[u].type = int16_t(1 + u % 800);
        gUnits[u].delay = 0;
    }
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
