#pragma once
// The wait box as the game shows it: an engine window above everything
// with the picture "gui/serverbg.bmp" and the blinking status text, centred
// over the program window. The modal form runs its own loop (Enter does
// nothing, Escape gives the request up); the modeless form stays up over
// long work until its owner hides it.
#include <cstdint>

class WaitDialog_c;

inline constexpr int kWaitBoxWindow = 200;
inline constexpr int kWaitBoxImage = 82090;
inline constexpr int kWaitBoxPriority = 90000;
// The box's place and size while its picture cannot be loaded: the
// template's (22, 17) and 168 x 33 dialog units of its 8-point font.
inline constexpr int kWaitBoxBareX = 33, kWaitBoxBareY = 28;
inline constexpr int kWaitBoxBareWidth = 252, kWaitBoxBareHeight = 54;

int32_t RunWaitBoxOnScreen(WaitDialog_c& dialog);
void DrawWaitBox(int index, int level);
// The modeless form's hook: shows the box (again after a blink), or hides it for null.
void ShowModelessWaitBoxOnScreen(WaitDialog_c* dialog);
// Where the box stands over a window of w x h for a picture of pw x ph.
void PlaceWaitBox(int w, int h, int pw, int ph, int* x, int* y);

// The server client's hooks into the game: the Multiplayer button, the wait
// box in both forms and input scripts that hold while a request runs.
void InstallServerClient();
