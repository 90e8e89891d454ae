#pragma once
// What the player sees of the computer opponent's turn: the step it has
// reached on the command bar, and the hexes of its air missions.
#include <cstdint>

// Hundredths of a second the map rests on each action of the computer side
// (0: it does not move the map).
extern int32_t gAiDisplayDelay;

// The shell's part of showing a step: mark the map for redrawing, rebuild
// the command bar, pump the window, reset the scroll request, clamp the map
// view and redraw every window. Null (headless): the state alone.
using AiProgressShownHook = void (*)();
extern AiProgressShownHook gAiProgressShownHook;

// Records the step (GameState_s::aiProgressStep) and shows it.
void ShowAiProgress(int step);
// With a display delay: the hex becomes the defenders' hex, the map centres
// on it and waits the delay.
void FocusMapOnActionHex(int x, int y);
