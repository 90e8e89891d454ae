// The hex under the pointer is the hex drawn there, read off the shots the
// started program takes of the sample at every zoom (units hidden, several
// views at each): for every hex whose terrain differs from all of its
// neighbours, the patch of its colour in the shot is its hexagon as drawn;
// its middle, and points just inside its left and right sides and above and
// below its middle, must each give that hex back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "engine/core/hex_grid.h"
#include "engine/media/window_device.h"
#include "shell/map/paint/map_paint_state.h"
#include "shell/map/map_view.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/records/game_tables.h"
#include "state/settings/preferences.h"
#include "tests/support/sample_game_view.h"
#include "tools/sample/art/art_generator.h"

namespace {

bool NearColour(uint32_t a, uint32_t b, int tolerance) {
    for (int s = 0; s < 24; s += 8)
        if (std::abs(int((a >> s) & 255) - int((b >> s) & 255)) > tolerance) return false;
    return true;
}

struct Tally_s {
    int hexes = 0, points = 0, misses = 0;
    std::string first;
};

// The hexagon of one colour around the point nearest (mx, my) that has it,
// within `reach`: false when there is none. Its box in x0..x1, y0..y1.
bool ColourPatch(const std::vector<uint32_t>& px, int w, int h, uint32_t colour, int mx, int my, int reach,
                 int& x0, int& x1, int& y0, int& y1) {
    int seedX = -1, seedY = -1, best = 1 << 30;
    for (int y = std::max(0, my - reach); y <= std::min(h - 1, my + reach); ++y)
        for (int x = std::max(0, mx - reach); x <= std::min(w - 1, mx + reach); ++x)
            if (NearColour(px[size_t(y) * size_t(w) + size_t(x)], colour, 4)) {
                const int d = (x - mx) * (x - mx) + (y - my) * (y - my);
                if (d < best) best = d, seedX = x, seedY = y;
            }
    if (seedX < 0) return false;
    const int side = 4 * reach + 1;
    std::vector<bool> seen(size_t(side) * size_t(side));
    const auto at = [&](int x, int y) {
        return size_t(y - seedY + 2 * reach) * size_t(side) + size_t(x - seedX + 2 * reach);
    };
    x0 = x1 = seedX;
    y0 = y1 = seedY;
    std::vector<std::pair<int, int>> open{{seedX, seedY}};
    seen[at(seedX, seedY)] = true;
    while (!open.empty()) {
        const auto [x, y] = open.back();
        open.pop_back();
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            const int nx = x + dx, ny = y + dy;
            if (std::abs(nx - seedX) > 2 * reach || std::abs(ny - seedY) > 2 * reach || nx < 0 || ny < 0 ||
                nx >= w || ny >= h || seen[at(nx, ny)])
                continue;
            if (!NearColour(px[size_t(ny) * size_t(w) + size_t(nx)], colour, 4)) continue;
            seen[at(nx, ny)] = true;
            open.push_back({nx, ny});
        }
    }
    return true;
}

// Checks the picks of every lone hex whole in the shot; the shot's view is
// the one in force.
void CheckShot(const std::vector<uint32_t>& px, int w, int h, Tally_s& t) {
    const int pitch = gMapGeometry.zoomedCellWidth;
    for (int hy = 1; hy < 139; ++hy)
        for (int hx = 2; hx < 183; ++hx) {
            int sx = 0, sy = 0;
            UnitHexToScreen(0, &sx, &sy, hx, hy);
            sy += kMapBandHeight;
            // Well inside the map window, off the side panel and the jump map.
            if (sx < 2 * pitch || sx > w - kSidePanelWidth - 3 * pitch || sy < kMapBandHeight + 2 * pitch ||
                sy > h - 3 * pitch || (sx < 230 && sy > h - 200))
                continue;
            const uint32_t colour = TerrainColour(HexAt(hx, hy).terrain);
            bool alone = GetLocationAtHex(hx, hy) == 0;
            for (int d = 0; d < 6 && alone; ++d) {
                int nx = 0, ny = 0;
                if (GetHexNeighbour(hx, hy, d, &nx, &ny))
                    alone = TerrainColour(HexAt(nx, ny).terrain) != colour && GetLocationAtHex(nx, ny) == 0;
            }
            if (!alone) continue;
            int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
            if (!ColourPatch(px, w, h, colour, sx + pitch / 2, sy + pitch / 2, pitch, x0, x1, y0, y1))
                continue;
            // A whole hexagon: a pitch wide, a third more high.
            const int bw = x1 - x0 + 1, bh = y1 - y0 + 1;
            if (bw < pitch - 4 || bw > pitch + 2 || bh < pitch * 4 / 3 - 5 || bh > pitch * 4 / 3 + 2)
                continue;
            const int cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, e = pitch / 2 - 3;
            ++t.hexes;
            for (auto [dx, dy] : {std::pair{0, 0}, {e, 0}, {-e, 0}, {0, e}, {0, -e}}) {
                ++t.points;
                int px2 = 0, py2 = 0;
                ScreenToHex(cx + dx, cy + dy - kMapBandHeight, &px2, &py2);
                if (px2 == hx && py2 == hy) continue;
                if (t.misses++ == 0)
                    t.first = "hex " + std::to_string(hx) + "," + std::to_string(hy) + " drawn around " +
                              std::to_string(cx) + "," + std::to_string(cy) + ": the point " +
                              std::to_string(cx + dx) + "," + std::to_string(cy + dy) + " picks " +
                              std::to_string(px2) + "," + std::to_string(py2);
            }
        }
}

class HexPickView : public SampleGameView_c {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SampleGameView_c::SetUp());
        hoverDelayMs = -1;
        installPanels = false;
        ASSERT_NO_FATAL_FAILURE(StartSampleGame());
    }
    void TearDown() override {
        gUiHideUnits = 0;
        SampleGameView_c::TearDown();
    }
};

TEST_F(HexPickView, ThePointerPicksTheHexDrawnUnderItAtEveryZoom) {
    gUiHideUnits = 1;
    gPrefs.words[kPrefShowWeather] = 0;
    // Locations and their names cover the hexes around them: taken off the
    // map (the hexes keep the location they hold, drawn from there), they
    // leave the terrain's own patches to judge the picks by.
    for (City_s& c : gCities.city)
        c.x = c.y = 0;
    for (int x = 0; x < kMapDim; ++x)
        for (int y = 0; y < kMapDim; ++y)
            HexAt(x, y).city = 0;
    IndexLocationsInHexes();
    // Out to the lowest zoom, then at each zoom on the way in four views:
    // where the zoom left it, two hexes right, two down, two left, and back
    // up, so that the next zoom centres where this one did.
    std::string text = "wait 5\nkey -\nwait 2\nkey -\nwait 2\nkey -\nwait 2\nkey -\nwait 5\n";
    for (int zoom : kZoomSteps) {
        const std::string z = std::to_string(zoom);
        if (zoom != kZoomSteps[0]) text += "key =\nwait 5\n";
        const char* steps[4] = {"", "right", "down", "left"};
        for (int view = 0; view < 4; ++view) {
            for (int i = 0; i < 2 && view > 0; ++i)
                text += std::string("key ") + steps[view] + "\nwait 2\n";
            text += "wait 3\nshot pick" + z + char('a' + view) + "\n";
        }
        text += "key up\nwait 2\nkey up\nwait 2\n";
    }
    text += "close\nwait 5\nkey y\n";
    std::map<int, Tally_s> tallies;
    PointAtMapMiddle();
    RunStage(ScriptStep("move", kPointerX, kPointerY) + text, nullptr, [&](const std::string& path) {
        if (!SaveShot(path)) return false;
        int w = 0, h = 0;
        const std::vector<uint32_t> px = ReadShot(path.substr(6, path.size() - 10), w, h);
        if (w > 0) CheckShot(px, w, h, tallies[gMapGeometry.zoom]);
        return true;
    });
    ASSERT_EQ(tallies.size(), std::size(kZoomSteps));
    for (const auto& [zoom, t] : tallies) {
        EXPECT_GE(t.hexes, 5) << "zoom " << zoom << ": too few lone hexes to judge by";
        EXPECT_EQ(t.misses, 0) << "zoom " << zoom << ": " << t.misses << " of " << t.points << " points, "
                               << t.first;
    }
}

} // namespace
