#pragma once
// Interaction of the element lists: the element under the pointer, hover
// looks and callbacks, clicks with the pressed flash, check-box toggles, hot
// keys, pop-up groups, dragging, and the mouse, wheel and arrow-key handling
// of the scroll bars. The input dispatch reaches them through the element
// hooks that EngInstallElementHooks sets.
#include "engine/gui/element_list.h"

// How long a clicked element shows pressed, and how often a held arrow
// (key or bar button) steps.
inline constexpr int kEngElementFlashMs = 125;
inline constexpr int kEngBarRepeatMs = 62;

// window 0: every window under the point, from the top down. With probe the
// first draggable element answers (nothing else changes).
EngClickRecord_s EngHitTestElements(int x, int y, bool updateHover, bool redraw, int window, bool probe);
int EngClickElementLists(EngElementList_c* first, EngClickRecord_s& record);
EngClickRecord_s EngFindHotKeyElement(int window, int key);
