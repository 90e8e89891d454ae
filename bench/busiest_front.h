#pragma once
// The busiest view of the front on the full-size scenario: the hex whose
// neighbourhood of a view's size holds the most units on the map, and the
// map screen shown there at a zoom; and a sweep of the whole map at a zoom.
#include <algorithm>
#include <vector>

#include "engine/core/hex_grid.h"
#include "shell/map/map_view.h"
#include "state/queries/hex_queries.h"
#include "state/records/game_tables.h"
#include "state/records/map_records.h"

inline constexpr int kMapZooms[] = {2000, 4000, 8000, 10000, 12000};

// The centre of the window of 17 x 13 hexes (what the most detailed zoom
// shows at 1024 x 768) holding the most units on the map.
inline void BusiestFrontHex(int& outX, int& outY) {
    constexpr int kHalfW = 8, kHalfH = 6;
    std::vector<int> count(size_t(kMapCells), 0);
    for (int u = 1; u < kMaxUnits; ++u)
        if (IsUnitOnMap(u) && gUnits[u].x >= 0 && gUnits[u].x < kMapDim && gUnits[u].y >= 0 &&
            gUnits[u].y < kMapDim)
            ++count[size_t(gUnits[u].x) * kMapDim + size_t(gUnits[u].y)];
    int best = -1;
    outX = kMapPlayMaxX / 2;
    outY = kMapPlayMaxY / 2;
    for (int x = kMapPlayMinX + kHalfW; x <= kMapPlayMaxX - kHalfW; ++x)
        for (int y = kMapPlayMinY + kHalfH; y <= kMapPlayMaxY - kHalfH; ++y) {
            int n = 0;
            for (int i = x - kHalfW; i <= x + kHalfW; ++i)
                for (int j = y - kHalfH; j <= y + kHalfH; ++j)
                    n += count[size_t(i) * kMapDim + size_t(j)];
            if (n > best) {
                best = n;
                outX = x;
                outY = y;
            }
        }
}

inline void ShowMapAt(int zoom, int x, int y) {
    SetMapZoom(zoom);
    CenterMapOnHex(x, y);
}

// Centres the view on every few hexes of the map in turn, drawing each.
template <class Draw> void SweepMap(int zoom, Draw draw) {
    SetMapZoom(zoom);
    const HexRect_s seen = GetVisibleHexRect(nullptr);
    const int stepX = std::max(1, (seen.x1 - seen.x0) / 2), stepY = std::max(1, (seen.y1 - seen.y0) / 2);
    for (int x = kMapPlayMinX; x <= kMapPlayMaxX + stepX; x += stepX)
        for (int y = kMapPlayMinY; y <= kMapPlayMaxY + stepY; y += stepY) {
            CenterMapOnHex(std::min(x, int(kMapPlayMaxX)), std::min(y, int(kMapPlayMaxY)));
            draw();
        }
}
