#pragma once
// Local upkeep of the hex unit chains, the map grid set-up, location slots
// and the map editor's hexside tools. The whole index is rebuilt by
// RebuildUnitHexIndex (state/records/unit_hex_index.h); these change it locally.
#include <cstdint>

#include "state/records/unit_hex_index.h"

// The map geometry's display word and the map's cell size value: the map
// screen reads them; stack placement, the map set-up and the loads set them.
extern int32_t gMapDisplayWord;
extern int32_t gMapCellPixels;

inline constexpr char16_t kMapInitError[] = u"Error: Can't init new map";

// Pushes the unit onto the front of the chain of its stored hex and marks
// the hex's grid cell for redraw. Callers pass a unit standing on the map;
// a hex outside the work grid is left alone.
void LinkUnitIntoHex(int unit);
// Rebuilds the chain of the unit's hex without the unit, the others in
// ascending id order. The unit keeps its coordinates and a next of 0.
void UnlinkUnitFromHex(int unit);

// (Re)creates the map grid: 184 x 140 cells of 80 x 80 pixels in shifted
// rows, the saved zoom and view origin of block 4, the cell images and the
// redraw marks. False (after the fatal-error hook) when the grid cannot be
// made.
bool InitHexMap();

// First free location slot (x 0) below the count; else the count itself
// while it is at most 4999 (the caller raises the count); else 0.
int AllocLocationSlot();
// Slot 1..4999: x, y := 0; the count drops when it was the last slot.
void FreeLocationSlot(int slot);

// Map editor link tools. Type t is the hexside byte from railAxis on:
// 0 railAxis, 1 railSoviet, 2 minorRiver, 3 majorRiver, 4 impassable,
// 5 railDamage.
void SetHexsideLinksAlongLine(int type, int ax, int ay, int bx, int by);
// Type -1 clears the five link bytes 0..4; the rail damage byte (5) holds a
// percentage, not a mask, so it is never cleared here.
void ClearHexsideLinks(int type, int x, int y);
void DrawRiverAlongLine(int ax, int ay, int bx, int by);

// Unit_s::men := the men of its ready elements; answers the sum.
int RecountUnitMen(int unit);
