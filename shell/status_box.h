#pragma once
// The status text box: engine window 2, above the screens, taking no input.
// It shows one short line in a pop-up frame until the next full redraw.
#include <cstdint>

inline constexpr int kStatusTextChars = 2048;
inline constexpr int kStatusWindow = 2;

extern char16_t gUiStatusText[kStatusTextChars]; // empty: nothing is drawn
// The box's top-left corner (the map tool tip keeps its place here too).
extern int32_t gUiTipX, gUiTipY;

// Puts a line into the box at (x, y), cut to fit.
void SetStatusText(const char16_t* text, int x, int y);
// The draw callback of window 2: a full redraw (level 1) empties the text.
void DrawStatusTextBox(int index, int level);
