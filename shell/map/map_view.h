#pragma once
// The map view: where a hex lies on the screen at each of the five zooms and
// back, centring the view on a hex, keeping it inside the map (with room for
// the side panel while a stack is selected), the hexes it shows, the zoom
// steps and the two boxes of the jump map.
//
// The view lives in the engine's grid gMapGeometry: cellWidth/cellHeight are
// the size of a hex in world units (the pixels of the current zoom's terrain
// art), viewX/viewY the world position of the view's top-left corner and
// zoomedCellWidth/zoomedCellHeight the size of a hex on the screen (the
// pitch, always zoom / 200). A world position becomes a screen position by
// the scale pitch / cell:
//
//   zoom   index  cell  pitch  scale
//   2000     1     10    10    1.0
//   4000     2     20    20    1.0
//   8000     4     50    40    0.8
//   10000    5     50    50    1.0
//   12000    6     50    60    1.2
//
// Screen positions here are relative to the map window, which starts
// kMapBandHeight pixels below the top of the screen (the command bar's band).
#include <cstdint>

#include "engine/media/device.h"
#include "engine/core/hex_grid.h"

inline constexpr int kMapViewColumns = 184;
inline constexpr int kMapViewRows = 140;
inline constexpr int kMapBandHeight = 135;  // the command bar above the map window
inline constexpr int kSidePanelWidth = 220; // the side panel column at the right
inline constexpr int kZoomSteps[] = {2000, 4000, 8000, 10000, 12000};

// The jump map: one pixel per hex, drawn from (kJumpMapLeft, H - 150).
inline constexpr int kJumpMapLeft = 10;
inline constexpr int kJumpMapTopFromBottom = 150;

// Set by ClampMapView when it shifted the view for the side panel: a
// selecting click then also centres the map on its hex.
extern uint8_t gUiCenterOnClick;

// zoom / 2000: the index the map layers choose their art sizes by.
int MapZoomIndex(int zoom);
// The hex size in world units and on the screen for a zoom: 10/10 below
// 3000, 20/20 up to 5000, 50 and zoom / 200 above.
int MapCellForZoom(int zoom);
int MapPitchForZoom(int zoom);
// Writes the cell size and pitch of the grid's zoom into the grid (the zoom
// commands and the terrain paint keep them so).
void SetMapScaleForZoom(MapGeometry_s& grid);
// The next zoom step up or down; the ends stay where they are, and a zoom
// between the steps goes to the nearest step in that direction.
int NextZoomIn(int zoom);
int NextZoomOut(int zoom);
// What marker art is scaled down by at a zoom: zoom / 4000, at least 1, so
// that the lowest zoom keeps its markers at their own size.
int MapMarkerZoomDivisor(int zoom);

// Screen position (relative to the map window) of a hex's top-left corner:
// unit > 0 the hex of that unit with the counter anchor added, unit 0 hex
// (x, y) as it is, unit < 0 hex (x, y) with the overlay anchor. False, with
// nothing written, while the grid has no cell size; false, with the
// position written, for a unit that is not on the map.
bool UnitHexToScreen(int unit, int* outX, int* outY, int x, int y);
// The hex under a point relative to the map window: the hex whose terrain is
// drawn there. The art of hex (x, y) fills the world cell one column left of
// x * cell (row y, odd rows half a cell on), the cell that also holds the
// hex's counters and overlays as placed above. (1, 1) while the grid has no
// sizes.
void ScreenToHex(int px, int py, int* outX, int* outY);

// Centres the view of the window with that screen key on hex (x, y),
// remembers the hex in gUiViewCentreX/Y, clamps, rebuilds the map screen
// and redraws.
void CenterMapWindowOnHex(int screenKey, int x, int y);
// CenterMapWindowOnHex on the map when x >= 1 and y >= 0; else nothing.
void CenterMapOnHex(int x, int y);
// Keeps the view origin inside the map after a scroll by (dx, dy) pixels
// (both 0 for a plain re-clamp); with a selected stack, scrolling right or
// re-clamping leaves room for the side panel. Answers 0.
int ClampMapView(int dx, int dy);

// Scrolls the view by (dx, dy) world units and the remembered centre hex by
// 2 in each direction given, then clamps. True when the view moved.
bool ScrollMapBy(int dx, int dy);

struct HexRect_s {
    int32_t x0, y0, x1, y1;
};
// The hexes at the top-left and bottom-right corners of the map window
// (the bottom-right cut to column 183 and row 139); fills *rect when given
// and answers the same rectangle.
HexRect_s GetVisibleHexRect(HexRect_s* rect);
// The hex lies in the current clip rectangle (gClipRect, screen pixels),
// less the side panel column while a stack is selected.
bool IsHexInMapClip(int x, int y);

// The zoom commands: empty the tool-tip texts, step the zoom, set cell and
// pitch, keep the zoom in the game state, centre on the selected hex (or the
// hex last centred on) and rebuild the command bar.
void ZoomIn();
void ZoomOut();
// The same for a zoom given (one of kZoomSteps).
void SetMapZoom(int zoom);

// The jump map's boxes in screen pixels (left, top, right, bottom, as
// DrawRectOutline takes them: its right and bottom lines fall one pixel
// inside): the play area, and the part of the map that the view shows.
EngRect_s JumpMapPlayAreaBox();
EngRect_s JumpMapViewBox();
// The hex under a point of the jump map (screen pixels), measured from
// where the jump map is drawn; false when the point is outside the map.
bool JumpMapHexAt(int px, int py, int* outX, int* outY);
