#pragma once
// The counter layer of the map paint: the weather art of the visible hexes,
// a counter for every unit the viewing side may see, the stacks drawn again
// as piles offset by the zoom, the target marker of a battle or air mission
// and, over all of it, the map lines. It changes no game table.
#include <cstdint>

#include "shell/map/map_view.h"

// The unit whose counter was recorded last in each hex ([x * 140 + y]), for
// the value labels; 0 none. Cleared at the start of each paint.
extern int16_t gHexTopUnit[kMapViewColumns * kMapViewRows];
// The opaque width of the counter frame drawn last.
extern int32_t gUiCounterWidth;

// What a paint recorded for a hex: up to four counters of the pile and the
// hex's symbols, bar and colour of the last unit recorded there.
inline constexpr int kStackCounters = 4;
struct HexStack_s {
    int32_t count;
    int32_t frame[kStackCounters], info[kStackCounters], move[kStackCounters], highlight[kStackCounters],
        routed[kStackCounters];
    int32_t type, size, valueBar;
    int64_t colour;
    int32_t unit;
};
// The record of a hex from the last paint (a zeroed record off the grid).
const HexStack_s& HexStackAt(int x, int y);

// The counter layer; viewingSide -1 shows hidden units in editor mode.
void DrawUnitsOnMap(int window, int viewingSide);

// The plain form of the counter drawing: every layer of every counter drawn
// one by one, as the composed counters must show them (tests, benchmarks).
extern bool gPlainCounterDrawing;
// Forgets the composed counters (their pictures go with them).
void ClearComposedCounters();
// The composed counter pictures held (those drawn layer by layer aside).
int ComposedCounterPictures();

// The colour of the counters of the selected hex: red for the Axis to
// move, pink for the Soviet side.
uint32_t SelectedHexCounterColour();
