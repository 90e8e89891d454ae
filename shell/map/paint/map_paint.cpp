#include "shell/map/paint/map_paint.h"

#include "engine/media/draw.h"
#include "engine/core/hex_grid.h"
#include "engine/media/image_table.h"
#include "engine/gui/input.h"
#include "engine/media/shapes.h"
#include "engine/media/window_device.h"
#include "engine/gui/windows.h"
#include "shell/art/art_loading.h"
#include "shell/main_loop.h"
#include "shell/map/paint/counters.h"
#include "shell/map/paint/location_names.h"
#include "shell/map/paint/map_paint_frames.h"
#include "shell/map/paint/map_paint_shading.h"
#include "shell/map/paint/map_paint_state.h"
#include "shell/map/paint/map_paint_terrain.h"
#include "shell/map/map_screen.h"
#include "shell/map/map_view.h"
#include "shell/map/paint/overlays.h"
#include "shell/map/panel_flags.h"
#include "shell/menus/main_menu_screen.h"
#include "shell/screen_registry.h"
#include "state/queries/unit_lists.h"
#include "state/records/game_tables.h"
#include "state/settings/game_options.h"
#include "state/settings/preferences.h"

namespace {

constexpr uint32_t kMarkerRing = 0xFF325A5A, kMarkerInner = 0x700650AA;
constexpr uint32_t kDimTint = 0x80000000;
constexpr int kTabKey = 0x09; // the virtual key of Tab

bool IsAirMapMode(int m) {
    return m == 1 || m == 2 || m == 3 || m == 5 || m == 6 || m == 7;
}

int Abs(int v) {
    return v < 0 ? -v : v;
}

// The side whose view the counters show: everything in the editor, else
// the side to move unless the computer plays it, else the other side unless
// the computer plays that too.
int ViewingSide() {
    if (gEditorMode != 0) return -1;
    const GameState_s& gs = gGameState;
    const int side = gs.playerSide, other = side == 1 ? 2 : 1;
    if (side >= 1 && side <= 2 && gs.options.words[side][kOptComputerControlled] == 0) return side;
    if (gs.options.words[other][kOptComputerControlled] == 0) return other;
    return -1;
}

// The counters and overlays between the shading and the selected-hex
// marker, in their fixed order.
void DrawMapLayers(int window) {
    const GameState_s& gs = gGameState;
    const int zoom = gMapGeometry.zoom;
    if (gUiEditorVictoryCities) DrawVictoryLocations(window);
    DrawUnitsOnMap(window, ViewingSide());
    if (gEditorMode == 0 && !gUiHideUnits) {
        DrawValueLabels(window);
        DrawLoadedMarkers(window);
    }
    // The names go over the counters: a stack never hides its town's name.
    DrawLocationNames(window);
    if (gUiShowForts && zoom >= 4000) DrawFortLevels(window);
    if ((gEditorMode != 0 && gUiEditorAiSlot > 0) || gUiObjectiveView > 0) DrawObjectiveLocations(window);
    if (gs.mapMode == 8)
        DrawBattleSites(window);
    else if (gUiShowRailInfo && zoom >= 4000)
        DrawRailStatus(window);
    else if (gPrefs.words[kPrefShowMovePath] != 0 && zoom >= 4000 && gs.selection.count > 0 &&
             gs.aiMoving == 0)
        DrawMovePath(window);
}

} // namespace

bool IsIconBoxShown() {
    // A pinned box stays while the pointer moves inside its hex, when the
    // pop-up delay starts again.
    return gUiHexIcons[0] >= 1 && gUiAirMissionState == 0 && gGameState.selection.count == 0 &&
           ((gPrefs.words[kPrefElementIcons] != 0 && gUiHexPopupDue) || gUiTabHeld || gUiHexIconsPinned) &&
           gGameState.mapMode != 8 && !gUiHideUnits;
}

bool IsMapPaintSkipped(bool shiftHeld) {
    return !gUiMapDirty && !IsMapPanelOpen() && !IsAirMapMode(gGameState.mapMode) && !gUiShiftShown &&
           shiftHeld;
}

bool IsLocatedHexMarked() {
    return gUiLocateHexShown != 0 && gUiSelHexX > 0 && gUiSelHexX == gUiLocateX && gUiSelHexY == gUiLocateY;
}

void DrawSelectedHexMarker(int x, int y) {
    // The hex the player asked the locate pop-up for is marked over whatever
    // stands there; it is the point of the search.
    if (ListDetectedUnitsInHex(gUiSelHexX, gUiSelHexY, UnitListFilter::kAll) > 0 && !gUiHideUnits &&
        !IsLocatedHexMarked())
        return;
    int sx = 0, sy = 0;
    if (!UnitHexToScreen(-1, &sx, &sy, gUiSelHexX, gUiSelHexY)) return;
    const int pitch = gMapGeometry.zoomedCellWidth;
    if (pitch == 10) sx -= 1;
    if (pitch == 20) sx -= 3;
    const EngRect_s clip = gClipRect;
    EngDrawShapeLayers(gMapHexShapes, x + sx, y + sy, pitch, pitch, kMarkerRing, kMarkerInner, &clip, false);
}

void PaintMapScreen(int window) {
    if (IsMapPaintSkipped(EngShiftDown())) return;
    int x = 0, y = 0, w = 0, h = 0;
    EngGetWindowRect(window, &x, &y, &w, &h);
    if (gUiMapTilesLoaded > 0) {
        DrawTerrainTiles(false, 0xFFFFFFFF, x, y);
        ShadeMapHexes(x, y, gUiMoverCode);
        DrawMapLayers(window);
        // Tab held shows the icon box of the hovered hex; the flag changes
        // only when the key does.
        const int32_t tab = gInput.keyDown == kTabKey ? 1 : 0;
        if (gUiTabHeld != tab) gUiTabHeld = tab;
        if (IsIconBoxShown()) AddHexIconElements();
        if (gUiSelHexX > 0 && (gUiHideUnits || IsLocatedHexMarked() ||
                               (gGameState.selection.count == 0 && gGameState.defenders.count == 0)))
            DrawSelectedHexMarker(x, y);
    }
    if (EngImageSlot(kJumpMapImageId) > 0 && gPrefs.words[kPrefShowJumpMap] != 0 && !IsMapPanelOpen())
        DrawJumpMap();
    if (!gGameState.aiMoving && !gUiMapPickActive) {
        uint8_t hover = gUiHoverEnabled;
        for (const FrameRect_s& r :
             ListSidePanelFrames(gScreenWidth, gScreenHeight, gUiLayoutOffsetX, &hover))
            DrawClippedFrame(r, 0, 0, false, 0);
        gUiHoverEnabled = hover;
    }
    // The frame goes with its pictures: an empty box (a pinned box whose
    // list the selection of a stack emptied, or one left while its pictures
    // wait for the pop-up delay) tells the player nothing.
    if (gUiMapTilesLoaded > 0 && IsIconBoxShown())
        DrawClippedFrame(IconBoxFrame(gUiHexIcons[0], gScreenHeight), 0, 0, false, Abs(gUiHexIconsSide));
    gUiHexIconsStale = 0;
    // The icons laid out above go over the frame.
    DrawHexIconElements();
}

void DimMapScreen(int) {
    if (!gUiInfoScreenUp) return;
    const EngRect_s clip{0, 0, gScreenWidth, gScreenHeight};
    gMapDimShape.Draw(0, kMapBandHeight, &clip, kDimTint, kEngScaleOne);
}
