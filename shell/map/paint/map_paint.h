#pragma once
// The paint of the map screen (screen ' '): before the engine draws the
// screen's elements it draws, in this order, the terrain tiles, the hex
// shading, the selected-hex marker, the jump map, the frames behind the open
// side panel and the icon box frame; after them the map is dimmed while an
// information screen covers it.
//
// Between the shading and the marker come the unit counters
// (shell/map/paint/counters.h) and the overlays (shell/map/paint/overlays.h): victory
// and objective locations, value labels, loaded-unit markers, the town names
// (shell/map/paint/location_names.h), forts, and one of battle sites, rail status
// markers and the move path.

// The paint callback of the map screen, with the map window's index.
void PaintMapScreen(int window);
// The after-draw callback: halves the map's brightness behind an
// information screen (gUiInfoScreenUp).
void DimMapScreen(int window);
// The marker of the selected hex, with the map window's position; nothing
// when the hex shows units of its own.
void DrawSelectedHexMarker(int x, int y);
// The selected hex is the one the locate pop-up went to and is marked as
// such: the marker is drawn there even over a stack or beside a selection.
bool IsLocatedHexMarked();
// The icon box of the hovered hex is shown, its frame with its pictures: a
// list with pictures, no air mission step, no selected stack, the
// preference with the pop-up delay passed, Tab held or the box pinned, not
// the battle sites and the counters shown.
bool IsIconBoxShown();
// Whether a paint would return at once: the map is not dirty, no panel is
// open, the map mode shows no air view, and Shift is held but not yet shown.
bool IsMapPaintSkipped(bool shiftHeld);
