// One frame of the map on the software renderer at 1024 x 768 on the
// full-size generated scenario, on the busiest view of the front: for each
// zoom the view that shows the most counters, found by scanning the map.
// Everything the map paint draws is there: the generated art (terrain tiles,
// counter sheets, markers), the counters with their stacks, value bars and
// highlights, the overlays, and every view the map offers (the rail and
// supply view, the supply states, the other display toggles and shadings,
// the air views). The goals: under 8 ms a frame in every view at every zoom,
// under 4 ms for the plain front view.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "engine/media/device.h"
#include "engine/core/hex_grid.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/screens.h"
#include "engine/media/window_device.h"
#include "engine/gui/windows.h"
#include "platform/sdl_device.h"
#include "shell/art/art_loading.h"
#include "shell/main_loop.h"
#include "air/missions/air_mission_map.h"
#include "shell/map/paint/counter_art.h"
#include "shell/map/paint/counters.h"
#include "shell/map/paint/map_paint_state.h"
#include "shell/map/map_view.h"
#include "shell/startup.h"
#include "state/queries/hex_queries.h"
#include "state/queries/shared_grids.h"
#include "state/records/game_tables.h"
#include "state/settings/preferences.h"
#include "tools/sample/art/art_generator.h"
#include "tools/fixture_builder.h"
#include "tools/sample/sample_data.h"

#include "bench/big_scenario_game.h"

namespace {

struct View_s {
    int originX = 0, originY = 0, counters = 0;
};
View_s gViews[5];

// The program started headless on a data folder holding the art generated
// for the full-size scenario, the game loaded, the map screen open.
bool Start() {
    static int started = 0;
    if (started != 0) return started > 0;
    started = -1;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    char pattern[] = "/tmp/orvane_front_bench_XXXXXX";
    const char* base = mkdtemp(pattern);
    if (base == nullptr) return false;
    const std::string dir = base;
    std::string error;
    {
        // The art's terrain tiles are drawn from the scenario's map.
        FixtureWorld_c world;
        BuildBigScenario(world, 1);
        if (!WriteSampleArt(dir, 1, error)) {
            std::fprintf(stderr, "art: %s\n", error.c_str());
            return false;
        }
    }
    StartupOptions_s options;
    options.dataDir = dir;
    options.noVideo = true;
    options.fast = true;
    if (!StartUp(options)) return false;
    StartBigScenarioGame();
    gPrefs.words[kPrefShowHexGrid] = 0;
    ResetArtLoading();
    LoadGuiArt();
    LoadZoomTiles(nullptr);
    for (int i = 0; i < 63; ++i)
        EngImageSlot(1201 + i); // every tile read now, not in the first frames timed
    gUiMapTilesLoaded = EngImageSlot(1201);
    // The folder stays until the program ends: pictures drawn rarely (the
    // status icons) are read when first drawn.
    static std::string folder;
    folder = dir;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
    EngGuiCloseScreen(&gGuiData, kScreenMainMenu);
    EngGuiOpenScreen(&gGuiData, kScreenMap, nullptr, 0, -1, -1, -1, -1);

    // The busiest view at each zoom: the origin, on a grid of a quarter
    // window, that shows the most counters of units on the map.
    std::vector<int> onMap;
    for (int id = 1; id < gUnitCount && id < kMaxUnits; ++id)
        if (IsUnitOnMap(id)) onMap.push_back(id);
    const int window = EngWindowIndex(kScreenMap);
    int wx = 0, wy = 0, ww = 0, wh = 0;
    EngGetWindowRect(window, &wx, &wy, &ww, &wh);
    for (int z = 0; z < 5; ++z) {
        EngGridSetZoom(gMapGeometry, kZoomSteps[z]);
        SetMapScaleForZoom(gMapGeometry);
        const int cell = gMapGeometry.cellWidth, pitch = gMapGeometry.zoomedCellWidth;
        const int stepX = std::max(1, ww * cell / pitch / 4), stepY = std::max(1, wh * cell / pitch / 4);
        View_s best;
        for (int oy = 0; oy < kMapViewRows * cell; oy += stepY) {
            for (int ox = 0; ox < kMapViewColumns * cell; ox += stepX) {
                EngGridSetOrigin(gMapGeometry, ox, oy);
                ClampMapView(0, 0);
                int n = 0;
                for (const int id : onMap) {
                    int sx = 0, sy = 0;
                    if (UnitHexToScreen(id, &sx, &sy, 0, 0) && sx >= 0 && sx < ww && sy >= 0 && sy < wh) ++n;
                }
                if (n > best.counters) best = View_s{int(gMapGeometry.viewX), int(gMapGeometry.viewY), n};
            }
        }
        gViews[z] = best;
    }
    started = 1;
    return true;
}

bool ReadFrame(int window, std::vector<uint32_t>& pixels) {
    gUiMapDirty = 1;
    EngRedraw(0, false, window, nullptr);
    int w = 0, h = 0;
    return EngGetDevice()->ReadBackBuffer(pixels, w, h) && !pixels.empty();
}

// The frame drawn with the composed counters and the opaque art copied
// unblended must be the plain frame, pixel
// for pixel; answers the number of pixels that differ (-1: none read).
long DifferingPixels(int window) {
    std::vector<uint32_t> plain, composed;
    gPlainCounterDrawing = gPlainBlendedCopies = true;
    SetPlainValueBars(true);
    const bool readPlain = ReadFrame(window, plain);
    gPlainCounterDrawing = gPlainBlendedCopies = false;
    SetPlainValueBars(false);
    ClearComposedCounters();
    if (!readPlain || !ReadFrame(window, composed) || plain.size() != composed.size()) return -1;
    long n = 0;
    for (size_t i = 0; i < plain.size(); ++i)
        n += plain[i] != composed[i];
    return n;
}

// The map's views: the display toggles and shading modes of the command bar
// and the air views of the map modes, each set on the plain view and taken
// off again.
struct MapView_s {
    const char* name;
    void (*set)(bool on);
};
void SetAirView(int mode, bool on) {
    gGameState.mapMode = int16_t(on ? mode : 0);
    // The air views shade the mission map of the side to move.
    if (on) FindMissionAirGroups();
}
const MapView_s kViews[] = {
    {"front", [](bool) {}},
    {"rail_supply",
     [](bool on) {
         gUiShowRailInfo = on ? 1 : 0;
         gUiShowSupplyStates = on ? 1 : 0;
         for (int i = 0; i < kWorkGridCells; ++i)
             gSupplyGrid[i] = on ? 30000 : 0;
     }},
    {"supply_states",
     [](bool on) {
         gUiShowSupplyStates = on ? 1 : 0;
         for (int i = 0; i < kWorkGridCells; ++i)
             gSupplyGrid[i] = on ? 30000 : 0;
     }},
    {"enemy_hexes", [](bool on) { gUiShowEnemyHexes = on ? 1 : 0; }},
    {"forts", [](bool on) { gUiShowForts = on ? 1 : 0; }},
    {"factories", [](bool on) { gUiShowFactories = on ? 1 : 0; }},
    {"weather_zones", [](bool on) { gUiShowWeatherZones = on ? 1 : 0; }},
    {"unit_modes", [](bool on) { gUiShowUnitModes = on ? 1 : 0; }},
    {"garrison", [](bool on) { gUiShowGarrison = on ? 1 : 0; }},
    {"zones_of_control", [](bool on) { gUiMoverCode = on ? kMoverZoc : 0; }},
    {"airfield_attack", [](bool on) { SetAirView(kMapModeAirfieldAttack, on); }},
    {"ground_attack", [](bool on) { SetAirView(kMapModeGroundAttack, on); }},
    {"air_transport", [](bool on) { SetAirView(kMapModeAirTransport, on); }},
};
constexpr int kViewCount = int(std::size(kViews));

void Frame(benchmark::State& state, int view, int z, bool plainCounters, bool hideUnits = false) {
    if (!Start()) {
        state.SkipWithError("the program did not start");
        return;
    }
    EngGridSetZoom(gMapGeometry, kZoomSteps[z]);
    SetMapScaleForZoom(gMapGeometry);
    EngGridSetOrigin(gMapGeometry, gViews[z].originX, gViews[z].originY);
    kViews[view].set(true);
    const int window = EngWindowIndex(kScreenMap);
    const long differing = DifferingPixels(window);
    if (differing != 0) {
        std::fprintf(stderr, "%ld pixels differ from the plain frame\n", differing);
        state.SkipWithError("the composed counters do not draw the plain frame");
    }
    // ORVANE_FRONT_SHOTS=folder keeps each frame timed as a PNG, to look at.
    if (const char* shots = std::getenv("ORVANE_FRONT_SHOTS"); shots != nullptr && shots[0] != 0) {
        const std::string file = std::string(shots) + "/front_" + kViews[view].name +
                                 (plainCounters ? "_plain" : "") + (hideUnits ? "_hidden" : "") + "_zoom" +
                                 std::to_string(z) + ".png";
        if (!EngGetDevice()->SaveBackBufferPng(file))
            std::fprintf(stderr, "could not write %s\n", file.c_str());
    }
    gPlainCounterDrawing = gPlainBlendedCopies = plainCounters;
    SetPlainValueBars(plainCounters);
    gUiHideUnits = hideUnits ? 1 : 0;
    for (auto _ : state) {
        gUiMapDirty = 1;
        EngRedraw(0, false, window, nullptr);
    }
    gUiHideUnits = 0;
    gPlainCounterDrawing = gPlainBlendedCopies = false;
    SetPlainValueBars(false);
    kViews[view].set(false);
    state.counters["zoom"] = kZoomSteps[z];
    state.counters["counters"] = gViews[z].counters;
    state.SetLabel(kViews[view].name);
}

// The argument is the zoom step (0: 2000 ... 4: 12000).
void BM_FrontFrame(benchmark::State& state) {
    Frame(state, 0, int(state.range(0)), false);
}
BENCHMARK(BM_FrontFrame)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

void BM_FrontFrameRailSupplyView(benchmark::State& state) {
    Frame(state, 1, int(state.range(0)), false);
}
BENCHMARK(BM_FrontFrameRailSupplyView)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// The same view with the units hidden: what the counters cost beside the
// terrain, names and overlays.
void BM_FrontFrameUnitsHidden(benchmark::State& state) {
    Frame(state, 0, int(state.range(0)), false, true);
}
BENCHMARK(BM_FrontFrameUnitsHidden)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// The plain forms: every counter drawn layer by layer, every copy blended,
// every value bar summing its hex afresh for every counter of the map.
void BM_FrontFramePlainCounters(benchmark::State& state) {
    Frame(state, 0, int(state.range(0)), true);
}
BENCHMARK(BM_FrontFramePlainCounters)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

void BM_FrontFrameRailSupplyViewPlainCounters(benchmark::State& state) {
    Frame(state, 1, int(state.range(0)), true);
}
BENCHMARK(BM_FrontFrameRailSupplyViewPlainCounters)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// Every view at every zoom (arguments: view, zoom step), the view's name as
// the label; and the same in the plain forms.
void Views(benchmark::internal::Benchmark* b) {
    for (int v = 0; v < kViewCount; ++v)
        for (int z = 0; z < 5; ++z)
            b->Args({v, z});
    b->ArgNames({"view", "zoom"});
    b->Unit(benchmark::kMillisecond);
}
void BM_FrontEveryView(benchmark::State& state) {
    Frame(state, int(state.range(0)), int(state.range(1)), false);
}
void BM_FrontEveryViewPlain(benchmark::State& state) {
    Frame(state, int(state.range(0)), int(state.range(1)), true);
}
BENCHMARK(BM_FrontEveryView)->Apply(Views);
BENCHMARK(BM_FrontEveryViewPlain)->Apply(Views);

} // namespace
