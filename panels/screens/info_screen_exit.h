#pragma once
// The frames and the way out of the information screens: the exit button of
// the side to move in the top right corner, which Esc presses too, and the exit shared
// by the screens that lead back to the map alone (reinforcements, air
// doctrine, weather zones).
#include "engine/gui/screens.h"

// A pop-up frame around a box of the 1024 × 768 layout area.
void DrawLayoutFrame(int left, int top, int right, int bottom);

// The side's exit image (4970 + 50 × the side to move) at (layout width −
// 32, 3) with its id, action and tool tip; Esc presses it.
void AddInfoScreenExitButton(int id, EngElementClickFn fn, const char16_t* toolTip);

// The open information screens close and the map with its command bar
// comes back.
void OnInfoScreenExit(int id = 0);
