// One frame of the map on the software renderer at 1024 x 768 on the busiest
// view of the front of the full-size generated scenario (the view holding
// the most units on the map), at each zoom, with the sample art, the unit
// counters and the overlays the game starts with; beside it the plain
// computation, the same view with the units hidden (terrain, hex shading
// and overlays alone). The goal: under 8 ms a frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/screen_keys.h"
#include "engine/screens.h"
#include "engine/windows.h"
#include "shell/headless_run.h"
#include "shell/main_loop.h"
#include "shell/map/map_paint_state.h"
#include "shell/map/map_view.h"
#include "shell/startup.h"
#include "state/queries/hex_queries.h"
#include "state/records/game_tables.h"
#include "tools/sample_data.h"

#include "bench/busiest_front.h"
#include "bench/sample_data_folder.h"

namespace {

int gFrontX = 0, gFrontY = 0;

// The program started headless on the sample art with the full-size
// scenario as a new game.
bool Start() {
    static int started = 0;
    if (started != 0) return started > 0;
    started = -1;
    const std::string dir = SampleDataFolder();
    if (dir.empty()) return false;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    StartupOptions_s options;
    options.dataDir = dir;
    options.noVideo = true;
    options.fast = true;
    options.scenario = kBigScenarioFile;
    if (!StartUp(options) || gImage == nullptr) return false;
    BusiestFrontHex(gFrontX, gFrontY);
    // Everything the frames need is read by now; the folder goes at exit.
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(SampleDataFolder(), ignored);
    });
    started = 1;
    return true;
}

// Units on the map within the view.
int UnitsInView() {
    const HexRect_s seen = GetVisibleHexRect(nullptr);
    int n = 0;
    for (int u = 1; u < kMaxUnits; ++u)
        if (IsUnitOnMap(u) && gUnits[u].x >= seen.x0 && gUnits[u].x <= seen.x1 && gUnits[u].y >= seen.y0 &&
            gUnits[u].y <= seen.y1)
            ++n;
    return n;
}

void Frame(benchmark::State& state, bool hideUnits) {
    if (!Start()) {
        state.SkipWithError("the program did not start");
        return;
    }
    const int zoom = int(state.range(0));
    ShowMapAt(zoom, gFrontX, gFrontY);
    const uint8_t hidden = gUiHideUnits;
    gUiHideUnits = hideUnits ? 1 : 0;
    const int window = EngWindowIndex(kScreenMap);
    // The first frame reads the tiles of the view.
    gUiMapDirty = 1;
    EngRedraw(0, false, window, nullptr);
    for (auto _ : state) {
        gUiMapDirty = 1;
        EngRedraw(0, false, window, nullptr);
    }
    gUiHideUnits = hidden;
    state.counters["units_in_view"] = UnitsInView();
}

void BM_FrontViewFrame(benchmark::State& state) {
    Frame(state, false);
}
BENCHMARK(BM_FrontViewFrame)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Arg(10000)
    ->Arg(12000)
    ->Unit(benchmark::kMillisecond)
    ->ArgNames({"zoom"});

void BM_FrontViewUnitsHidden(benchmark::State& state) {
    Frame(state, true);
}
BENCHMARK(BM_FrontViewUnitsHidden)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Arg(10000)
    ->Arg(12000)
    ->Unit(benchmark::kMillisecond)
    ->ArgNames({"zoom"});

} // namespace
