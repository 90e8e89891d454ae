// Export and import of the eight CSV files of the full-size scenario, each
// beside writing or reading the same bytes raw: the export builds the text
// and writes it durably, the import reads, checks every field into a copy
// and puts the copies into the tables.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/big_scenario_game.h"
#include "editor/csv/csv_exchange.h"
#include "platform/sys/files.h"

namespace {

std::string CsvDir() {
    static const std::string dir = [] {
        const auto d = std::filesystem::temp_directory_path() / "orvane-csv-bench";
        std::filesystem::create_directories(d);
        return d.string();
    }();
    return dir;
}

std::string FilePath(int slot) {
    return CsvDir() + "/big" + gCsvFiles[slot].suffix;
}

void Prepare() {
    if (!StartBigScenarioGame()) return;
    std::string error;
    for (int slot = 0; slot < kCsvFileCount; ++slot)
        if (!WriteCsvFile(slot, FilePath(slot), error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::abort();
        }
}

void BM_CsvExportAll(benchmark::State& state) {
    Prepare();
    int64_t bytes = 0;
    for (auto _ : state) {
        std::string error;
        for (int slot = 0; slot < kCsvFileCount; ++slot) {
            if (!WriteCsvFile(slot, FilePath(slot), error)) state.SkipWithError(error.c_str());
            bytes += SysFileSize(FilePath(slot));
        }
    }
    state.SetBytesProcessed(bytes);
}

// The plain form: the same bytes, already built, written durably.
void BM_RawWriteSameBytes(benchmark::State& state) {
    Prepare();
    std::vector<std::string> texts;
    for (int slot = 0; slot < kCsvFileCount; ++slot)
        texts.push_back(BuildCsvText(slot));
    int64_t bytes = 0;
    for (auto _ : state) {
        for (int slot = 0; slot < kCsvFileCount; ++slot) {
            if (!SysWriteFileAtomic(FilePath(slot) + ".raw", texts[size_t(slot)].data(),
                                    texts[size_t(slot)].size()))
                state.SkipWithError("raw write failed");
            bytes += int64_t(texts[size_t(slot)].size());
        }
    }
    state.SetBytesProcessed(bytes);
}

void BM_CsvImportAll(benchmark::State& state) {
    Prepare();
    int64_t bytes = 0;
    for (auto _ : state) {
        for (int slot = 0; slot < kCsvFileCount; ++slot) {
            std::vector<uint8_t> staged = CsvTableCopy(slot);
            std::string error;
            if (!ReadCsvFile(slot, FilePath(slot), "bench", staged, error))
                state.SkipWithError(error.c_str());
            ApplyCsvRows(slot, staged);
            bytes += int64_t(SysFileSize(FilePath(slot)));
        }
    }
    state.SetBytesProcessed(bytes);
}

// The plain form: reading the same files whole.
void BM_RawReadSameBytes(benchmark::State& state) {
    Prepare();
    int64_t bytes = 0;
    for (auto _ : state) {
        for (int slot = 0; slot < kCsvFileCount; ++slot) {
            std::vector<uint8_t> data;
            if (!SysReadWholeFile(FilePath(slot), data)) state.SkipWithError("raw read failed");
            benchmark::DoNotOptimize(data.data());
            bytes += int64_t(data.size());
        }
    }
    state.SetBytesProcessed(bytes);
}

BENCHMARK(BM_CsvExportAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawWriteSameBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvImportAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawReadSameBytes)->Unit(benchmark::kMillisecond);

} // namespace
