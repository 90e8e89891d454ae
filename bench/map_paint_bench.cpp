// One frame of the map on the software renderer at 1024 x 768 at the most
// detailed zoom (12000), on the full-size generated scenario: the terrain
// tiles of the view and the hex shading, with no shading view and with the
// rail and supply view (every own hex far from supply tinted), beside the
// plain blit of the same tiles alone (the goal: under 8 ms a frame).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/media/device.h"
#include "engine/media/draw.h"
#include "engine/core/hex_grid.h"
#include "engine/media/image_table.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/screens.h"
#include "engine/media/window_device.h"
#include "engine/gui/windows.h"
#include "platform/art_canvas.h"
#include "platform/sys/files.h"
#include "shell/art/art_loading.h"
#include "shell/main_loop.h"
#include "shell/map/paint/map_paint.h"
#include "shell/map/paint/map_paint_state.h"
#include "shell/map/paint/map_paint_terrain.h"
#include "shell/map/map_view.h"
#include "shell/startup.h"
#include "state/queries/shared_grids.h"
#include "state/records/game_tables.h"
#include "state/settings/preferences.h"

#include "bench/big_scenario_game.h"

namespace {

constexpr int kZoom = 12000;
constexpr int kOriginX = 4000, kOriginY = 3100;

// The program started headless on a data folder holding the large tile set
// (plain tiles: what is in them does not change the cost of drawing them).
bool Start() {
    static bool started = false;
    if (started) return true;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    char pattern[] = "/tmp/orvane_map_bench_XXXXXX";
    const char* base = mkdtemp(pattern);
    if (base == nullptr) return false;
    const std::string dir = base;
    SysMakeDirs(dir + "/dat/save");
    SysMakeDirs(dir + "/dat/art/Zoom2_nogrid");
    if (FILE* f = std::fopen((dir + "/dat/tvfind.txt").c_str(), "wb")) {
        std::fputs("orvane", f);
        std::fclose(f);
    }
    for (int n = 1; n <= 63; ++n) {
        ArtCanvas_c c(1024, 1024, 0xFF000000u | uint32_t(0x406080 + n * 0x010203));
        for (int k = 0; k < 1024; k += 50)
            c.FillRect(k, 0, 2, 1024, 0xFF202020);
        char name[64];
        std::snprintf(name, sizeof name, "/dat/art/Zoom2_nogrid/%02d.tga", n);
        std::string error;
        if (!c.SaveTga(dir + name, false, error)) return false;
    }
    StartupOptions_s options;
    options.dataDir = dir;
    options.noVideo = true;
    options.fast = true;
    if (!StartUp(options)) return false;
    StartBigScenarioGame();
    gPrefs.words[kPrefShowHexGrid] = 0;
    ResetArtLoading();
    LoadZoomTiles(nullptr);
    gUiMapTilesLoaded = EngImageSlot(1201);
    // The tiles are held in memory now; their 250 MB of files go.
    std::error_code ignored;
    std::filesystem::remove_all(dir + "/dat/art", ignored);
    EngGuiCloseScreen(&gGuiData, kScreenMainMenu);
    EngGuiOpenScreen(&gGuiData, kScreenMap, nullptr, 0, -1, -1, -1, -1);
    EngGridSetZoom(gMapGeometry, kZoom);
    SetMapScaleForZoom(gMapGeometry);
    EngGridSetOrigin(gMapGeometry, kOriginX, kOriginY);
    started = true;
    return true;
}

void Frame(benchmark::State& state, bool railView) {
    if (!Start()) {
        state.SkipWithError("the program did not start");
        return;
    }
    gUiShowRailInfo = railView ? 1 : 0;
    for (int i = 0; i < kWorkGridCells; ++i)
        gSupplyGrid[i] = railView ? 30000 : 0;
    const int window = EngWindowIndex(kScreenMap);
    for (auto _ : state) {
        gUiMapDirty = 1;
        EngRedraw(0, false, window, nullptr);
    }
    gUiShowRailInfo = 0;
}

void BM_MapFrame(benchmark::State& state) {
    Frame(state, false);
}
BENCHMARK(BM_MapFrame)->Unit(benchmark::kMillisecond);

void BM_MapFrameRailSupplyView(benchmark::State& state) {
    Frame(state, true);
}
BENCHMARK(BM_MapFrameRailSupplyView)->Unit(benchmark::kMillisecond);

// The plain computation: the same tiles blitted, nothing else.
void BM_TilesBlitOnly(benchmark::State& state) {
    if (!Start()) {
        state.SkipWithError("the program did not start");
        return;
    }
    TerrainTileDraw_s tiles[63];
    const int n =
        PlanTerrainTiles(kZoom, kOriginX, kOriginY, 0, kMapBandHeight, 1024, 768 - kMapBandHeight, tiles, 63);
    const EngRect_s clip{0, kMapBandHeight, 1024, 768};
    for (auto _ : state) {
        EngGetDevice()->BeginScene();
        for (int i = 0; i < n; ++i)
            EngDrawImageSlotScaled(EngImageSlot(tiles[i].id), float(tiles[i].x), float(tiles[i].y), &clip,
                                   0xFFFFFFFF, tiles[i].scale, tiles[i].scale);
        EngGetDevice()->EndScene();
    }
    state.counters["tiles"] = n;
}
BENCHMARK(BM_TilesBlitOnly)->Unit(benchmark::kMillisecond);

} // namespace
