#pragma once
// The drawing of the message pop-up (engine window 29): the text of the
// timed messages and of the messages that wait for a key, in lines of at
// most half the screen's width, framed, a fifth of the way into the screen
// and kept above its lowest tenth. When and how long it shows belongs to
// the game state's pop-ups (state/messages/popups.h).
#include "engine/media/device.h"

inline constexpr int kMessagePopupLines = 40;

// The box of the current text (the frame goes around it); false when the
// text yields no line, and nothing is drawn.
bool GetMessagePopupRect(EngRect_s* box, int* lines, int* lineHeight);
// The draw callback of window 29.
void DrawMessagePopup(int index, int level);
