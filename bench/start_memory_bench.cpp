// The program's start and its resident memory, as a player meets them: the
// start on the sample art to the main menu (no videos; the splash keeps its
// pacing), then the full-size generated scenario started as a new game, then
// the map drawn on the busiest view of the front at each zoom, then the whole
// map swept at each zoom so that every map tile has been read. After each
// step the counters give the resident memory (VmRSS, RssAnon) and what the
// image table holds; beside them the plain figure: the pixels of the pictures
// held, at four bytes each, the least any drawing form of them can take.
//
// A start happens once per process: run the program a few times for a
// median (--benchmark_repetitions does not restart the process).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/core/hex_grid.h"
#include "engine/media/image_table.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/screens.h"
#include "engine/media/window_device.h"
#include "engine/gui/windows.h"
#include "shell/art/art_loading.h"
#include "shell/headless_run.h"
#include "shell/main_loop.h"
#include "shell/map/paint/map_paint_state.h"
#include "shell/map/map_view.h"
#include "shell/startup.h"
#include "state/records/game_tables.h"
#include "tools/sample/sample_data.h"

#include "bench/busiest_front.h"
#include "bench/sample_data_folder.h"

namespace {

// Kilobytes of a /proc/self/status line ("VmRSS:", "RssAnon:").
double StatusMb(const char* key) {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (f == nullptr) return 0;
    char line[256];
    double kb = 0;
    const size_t n = std::strlen(key);
    while (std::fgets(line, sizeof line, f) != nullptr)
        if (std::strncmp(line, key, n) == 0) kb = std::atof(line + n);
    std::fclose(f);
    return kb / 1024.0;
}

void Note(benchmark::State& state, const char* step) {
    const EngArtMemory_s art = EngImageMemory();
    state.counters[std::string(step) + "_rss_MB"] = StatusMb("VmRSS:");
    state.counters[std::string(step) + "_anon_MB"] = StatusMb("RssAnon:");
    state.counters[std::string(step) + "_art_MB"] = double(art.heldBytes) / (1024.0 * 1024.0);
    state.counters[std::string(step) + "_plain_MB"] = double(art.pictureBytes) / (1024.0 * 1024.0);
}

void DrawMap() {
    gUiMapDirty = 1;
    EngRedraw(0, false, EngWindowIndex(kScreenMap), nullptr);
}

void BM_StartAndMemory(benchmark::State& state) {
    const std::string dir = SampleDataFolder();
    if (dir.empty()) {
        state.SkipWithError("the data folder could not be written");
        return;
    }
    for (auto _ : state) {
        state.counters["before_rss_MB"] = StatusMb("VmRSS:");
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        StartupOptions_s options;
        options.dataDir = dir;
        options.noVideo = true;
        const auto t0 = std::chrono::steady_clock::now();
        if (!StartUp(options)) {
            state.SkipWithError("the program did not start");
            return;
        }
        state.counters["start_to_menu_s"] =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        Note(state, "menu");

        options.scenario = kBigScenarioFile;
        std::string error;
        if (!StartCommandLineScenario(options, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        Note(state, "game");

        int x = 0, y = 0;
        BusiestFrontHex(x, y);
        for (int zoom : kMapZooms) {
            ShowMapAt(zoom, x, y);
            DrawMap();
        }
        Note(state, "front");

        for (int zoom : kMapZooms) {
            SweepMap(zoom, DrawMap);
        }
        Note(state, "whole_map");
    }
    // The data folder is some 85 MB: it goes with the run.
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}
BENCHMARK(BM_StartAndMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
