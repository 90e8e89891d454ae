#include "shell/map/map_view.h"

#include <algorithm>

#include "engine/media/draw.h"
#include "engine/gui/screen_keys.h"
#include "engine/media/window_device.h"
#include "engine/gui/windows.h"
#include "shell/map/panel_flags.h"
#include "shell/screen_registry.h"
#include "state/queries/hex_queries.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "state/settings/game_options.h"

uint8_t gUiCenterOnClick = 0;

namespace {

// Integer division rounding toward minus infinity, so that points left of
// or above the map land in the hex they lie in.
int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

int ClampToInt(int64_t v) {
    return int(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// The art of every zoom stands a little right of the hex grid's world
// position: -10 per zoom index below index 3, -12 from there on.
int ZoomCorrection(int zi) {
    return zi < 3 ? -10 * zi : -12 * zi;
}

// The side panel's margin in world units at a zoom index.
int SidePanelMargin(int zi) {
    return zi == 6 ? 190 : zi == 4 ? 280 : kSidePanelWidth;
}

void MapWindowPosition(int* x, int* y) {
    *x = 0;
    *y = kMapBandHeight;
    const int index = EngWindowIndex(kScreenMap);
    if (index > 0) {
        int w = 0, h = 0;
        EngGetWindowRect(index, x, y, &w, &h);
    }
}

void SetOrigin(MapGeometry_s& g, int x, int y) {
    EngGridSetOrigin(g, x, y);
    // The grid recomputes its pitch from the cell size; the map's pitch is
    // the zoom's own.
    SetMapScaleForZoom(g);
}

} // namespace

int MapZoomIndex(int zoom) {
    return zoom / 2000;
}

int MapCellForZoom(int zoom) {
    return zoom < 3000 ? 10 : zoom <= 5000 ? 20 : 50;
}

int MapPitchForZoom(int zoom) {
    return zoom < 3000 ? 10 : zoom <= 5000 ? 20 : zoom / 200;
}

void SetMapScaleForZoom(MapGeometry_s& g) {
    if (!IsMapZoomStep(g.zoom)) return;
    const int cell = MapCellForZoom(g.zoom), pitch = MapPitchForZoom(g.zoom);
    g.cellWidth = cell;
    g.cellHeight = cell;
    g.rowShift = cell / 2;
    g.zoomedCellWidth = pitch;
    g.zoomedCellHeight = pitch;
}

int NextZoomIn(int zoom) {
    for (int step : kZoomSteps)
        if (step > zoom) return step;
    return kZoomSteps[std::size(kZoomSteps) - 1];
}

int NextZoomOut(int zoom) {
    for (size_t i = std::size(kZoomSteps); i-- > 0;)
        if (kZoomSteps[i] < zoom) return kZoomSteps[i];
    return kZoomSteps[0];
}

int MapMarkerZoomDivisor(int zoom) {
    return std::max(1, zoom / 4000);
}

bool UnitHexToScreen(int unit, int* outX, int* outY, int x, int y) {
    const MapGeometry_s& g = gMapGeometry;
    if (g.cellWidth < 1 || g.cellHeight < 1) return false;
    if (unit > 0) {
        x = 0;
        y = 0;
        if (IsUnitId(unit)) {
            x = gUnits[unit].x;
            y = gUnits[unit].y;
        }
    }
    const int zi = MapZoomIndex(g.zoom);
    const int64_t worldX = int64_t(x) * g.cellWidth + ((y & 1) ? g.cellWidth / 2 : 0);
    const int64_t worldY = int64_t(y) * g.cellHeight;
    int64_t sx = (worldX - g.viewX) * g.zoomedCellWidth / g.cellWidth + ZoomCorrection(zi);
    int64_t sy = (worldY - g.viewY) * g.zoomedCellHeight / g.cellHeight;
    if (unit > 0) {
        sx += 3 * zi - 2;
        sy += 3 * zi - 3;
    } else if (unit < 0) {
        sx += 2 * zi - 1;
        sy += zi;
    }
    if (outX) *outX = ClampToInt(sx);
    if (outY) *outY = ClampToInt(sy);
    return unit < 1 || IsUnitOnMap(unit);
}

void ScreenToHex(int px, int py, int* outX, int* outY) {
    const MapGeometry_s& g = gMapGeometry;
    int hx = 1, hy = 1;
    if (g.cellWidth >= 1 && g.cellHeight >= 1 && g.zoomedCellWidth >= 1 && g.zoomedCellHeight >= 1) {
        const int64_t worldY = g.viewY + FloorDiv(int64_t(py) * g.cellHeight, g.zoomedCellHeight);
        const int64_t row = FloorDiv(worldY, g.cellHeight);
        int64_t worldX = g.viewX + FloorDiv(int64_t(px) * g.cellWidth, g.zoomedCellWidth);
        if (row & 1) worldX -= g.cellWidth / 2;
        // The terrain art draws hex x in the cell one column left of
        // x * cell. The zoom corrections of hex-to-screen reach that cell's
        // corner at the two lowest zooms but stop 8 to 12 pixels left of it
        // at the others: their inverse would give a hex's right side there
        // to its neighbour.
        hx = ClampToInt(FloorDiv(worldX, g.cellWidth) + 1);
        hy = ClampToInt(row);
    }
    if (outX) *outX = hx;
    if (outY) *outY = hy;
}

void CenterMapWindowOnHex(int screenKey, int x, int y) {
    const int index = EngWindowIndex(screenKey);
    if (index > 0) EngSetDrawTarget(index);
    gUiViewCentreX = x;
    gUiViewCentreY = y;
    MapGeometry_s& g = gMapGeometry;
    SetMapScaleForZoom(g);
    if (g.zoomedCellWidth < 1 || g.zoomedCellHeight < 1 || g.cellWidth < 1 || g.cellHeight < 1) return;
    const int64_t cw2 = int64_t(g.cellWidth) * g.cellWidth, ch2 = int64_t(g.cellHeight) * g.cellHeight;
    const int pw = g.zoomedCellWidth, ph = g.zoomedCellHeight;
    const int W = gScreenWidth, H = gScreenHeight;
    // The hex's corner at the middle of the screen, the map window's band
    // left out.
    int64_t ox = cw2 * x / pw - W / 2;
    int64_t oy = ch2 * y / ph - H / 2 + kMapBandHeight;
    // The two zooms whose world-to-screen scale is not 1.0 place the view
    // by their own measure, tuned on the map's middle (92, 70) and on the
    // screen's growth past 1024 x 768. The bracketed steps count whole
    // groups of hexes (integer division); the rest is fractional and cut
    // at the end.
    const int zi = MapZoomIndex(g.zoom);
    if (zi == 4) {
        ox = int64_t(double(cw2 * ((x - 92) / 16)) / pw + 0.75 * double(ox) -
                     double(cw2 * (W - 1024)) / 330.0 / pw);
        oy = int64_t(double(ch2 * ((y - 70) / 30)) / ph + 0.77 * double(oy) -
                     double(ch2 * (H - 768)) / 220.0 / ph);
    } else if (zi == 6) {
        ox = int64_t(1.25 * double(ox) - double(cw2 * ((x - 92) / 18)) / pw +
                     double(cw2 * (W - 1024)) / 160.0 / pw);
        oy = int64_t(1.23 * double(oy) - double(ch2 * ((y - 70) / 30)) / ph +
                     double(cw2 * (H - 768)) / 230.0 / pw);
    }
    // With a stack selected the hex is centred in the part of the map that
    // the side panel leaves free.
    if (gGameState.selection.count >= 1) ox += kSidePanelWidth / 2;
    SetOrigin(g, ClampToInt(ox), ClampToInt(oy));
    ClampMapView(0, 0);
    EngRefreshWindow(kScreenMap, true);
    EngRedrawAll(1, true);
}

void CenterMapOnHex(int x, int y) {
    if (x >= 1 && y >= 0) CenterMapWindowOnHex(kScreenMap, x, y);
}

int ClampMapView(int dx, int dy) {
    gUiCenterOnClick = 0;
    MapGeometry_s& g = gMapGeometry;
    SetMapScaleForZoom(g);
    const int zi = MapZoomIndex(g.zoom);
    if (zi < 1 || g.zoomedCellWidth < 1 || g.zoomedCellHeight < 1 || g.cellWidth < 1 || g.cellHeight < 1)
        return 0;
    // The last origin that still shows the map's right and bottom edges.
    const int W = gScreenWidth, H = gScreenHeight;
    int64_t maxX = 183 * int64_t(g.cellWidth) + g.cellWidth / 2 - W;
    int64_t maxY = 140 * int64_t(g.cellHeight) + 2 * zi - H + kMapBandHeight;
    // The zooms whose scale is not 1.0 correct it by their own measure,
    // growing with the screen past 1024 x 768.
    const double wideShare = W > 0 ? double(W - 1024) / W : 0.0;
    const double tallShare = H > 0 ? double(H - 768) / H : 0.0;
    if (zi == 6) {
        maxX = int64_t(double(maxX + 28 * zi) + wideShare * 60 * (W > 1024 ? 5.0 : 1.6));
        maxY = int64_t(double(maxY + 17 * zi) + tallShare * 60 * (H > 768 ? 3.0 : 1.3));
    } else if (zi == 4) {
        maxX = int64_t(double(maxX - 65 * zi) - wideShare * 40 * (W > 1024 ? 10.0 : 3.5));
        maxY = int64_t(double(maxY - 40 * zi) - tallShare * 40 * (H > 768 ? 6.0 : 3.0));
    }
    int64_t ox = g.viewX, oy = g.viewY;
    const UnitList_s& sel = gGameState.selection;
    if (sel.count >= 1 && (dx > 0 || (dx == 0 && dy == 0))) {
        const int m = SidePanelMargin(zi);
        maxX += m;
        if (sel.x >= kMapViewColumns - 66 / zi) {
            ox += m;
            gUiCenterOnClick = 1;
        }
    }
    if (ox < 0) ox = 0;
    if (oy < 0) oy = 0;
    if (ox > maxX) ox = maxX;
    if (oy > maxY) oy = maxY;
    // A screen larger than the map leaves a negative maximum.
    SetOrigin(g, ClampToInt(std::max<int64_t>(ox, 0)), ClampToInt(std::max<int64_t>(oy, 0)));
    return 0;
}

bool ScrollMapBy(int dx, int dy) {
    if (dx == 0 && dy == 0) return false;
    gUiViewCentreX += dx < 0 ? -2 : dx > 0 ? 2 : 0;
    gUiViewCentreY += dy < 0 ? -2 : dy > 0 ? 2 : 0;
    MapGeometry_s& g = gMapGeometry;
    const int x0 = g.viewX, y0 = g.viewY;
    SetOrigin(g, ClampToInt(int64_t(x0) + dx), ClampToInt(int64_t(y0) + dy));
    ClampMapView(dx, dy);
    return g.viewX != x0 || g.viewY != y0;
}

HexRect_s GetVisibleHexRect(HexRect_s* rect) {
    HexRect_s r{};
    ScreenToHex(0, 0, &r.x0, &r.y0);
    ScreenToHex(gScreenWidth, gScreenHeight - kMapBandHeight, &r.x1, &r.y1);
    r.x1 = std::min(r.x1, kMapViewColumns - 1);
    r.y1 = std::min(r.y1, kMapViewRows - 1);
    if (rect) *rect = r;
    return r;
}

bool IsHexInMapClip(int x, int y) {
    int wx = 0, wy = 0;
    MapWindowPosition(&wx, &wy);
    int right = gClipRect.right;
    if (gGameState.selection.ids[0] != 0) right -= kSidePanelWidth;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    ScreenToHex(gClipRect.left - wx, gClipRect.top - wy, &x0, &y0);
    ScreenToHex(right - wx, gClipRect.bottom - wy, &x1, &y1);
    return x >= x0 && x <= x1 && y >= y0 && y <= y1;
}

namespace {

void ApplyZoom(int zoom) {
    gUiTipText1.clear();
    gUiTipText2.clear();
    MapGeometry_s& g = gMapGeometry;
    EngGridSetZoom(g, zoom);
    SetMapScaleForZoom(g);
    gGameState.savedZoom = zoom;
    if (gUiSelHexX != 0 && gUiSelHexY != 0)
        CenterMapWindowOnHex(kScreenMap, gUiSelHexX, gUiSelHexY);
    else
        CenterMapWindowOnHex(kScreenMap, gUiViewCentreX, gUiViewCentreY);
    EngRefreshWindow(kScreenCommandBar, false);
}

} // namespace

void ZoomIn() {
    ApplyZoom(NextZoomIn(gMapGeometry.zoom));
}

void ZoomOut() {
    ApplyZoom(NextZoomOut(gMapGeometry.zoom));
}

void SetMapZoom(int zoom) {
    ApplyZoom(zoom);
}

EngRect_s JumpMapPlayAreaBox() {
    const GameState_s& gs = gGameState;
    const int h = gScreenHeight;
    const int maxX = gs.playMaxX != 0 ? gs.playMaxX : kMapViewColumns;
    const int maxY = gs.playMaxY != 0 ? gs.playMaxY : kMapViewRows;
    return {gs.playMinX + 9, h - 151 + gs.playMinY, maxX + 12, h - 148 + maxY};
}

EngRect_s JumpMapViewBox() {
    const MapGeometry_s& g = gMapGeometry;
    const int w = gScreenWidth, h = gScreenHeight;
    if (g.cellWidth < 1 || g.cellHeight < 1 || g.zoomedCellWidth < 1 || g.zoomedCellHeight < 1) return {};
    const int left = kJumpMapLeft + g.viewX / g.cellWidth - 1;
    const int top = h - kJumpMapTopFromBottom + g.viewY / g.cellHeight - 1;
    return {left, top, left + w / g.zoomedCellWidth + 3,
            top + (h - kJumpMapTopFromBottom) / g.zoomedCellHeight + 3};
}

bool JumpMapHexAt(int px, int py, int* outX, int* outY) {
    const int hx = px - kJumpMapLeft, hy = py - (gScreenHeight - kJumpMapTopFromBottom);
    if (hx < 0 || hx >= kMapViewColumns || hy < 0 || hy >= kMapViewRows) return false;
    if (outX) *outX = hx;
    if (outY) *outY = hy;
    return true;
}
