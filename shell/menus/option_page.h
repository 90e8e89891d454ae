#pragma once
// What the two option screens share (and, for their pages, the menu and the
// credits): the start of a page's build, its background art, their cells (a
// picture that answers a click, with a text on it), their exit and where
// they go back to.
#include <cstdint>

#include "engine/gui/element_list.h"

inline constexpr int kOptionPageExitId = 100000000;
// The pages' cells: the check box and the value box.
inline constexpr int kOptionCheckBoxImage = 9030, kOptionValueBoxImage = 9031;

// The start of a page's build: the page becomes the active screen with the
// map's keys off, takes the 1024 x 768 layout area and shows the tool tips.
void BeginOptionPage(int window, char key);
// The element list of the screen being built, or null.
EngElementList_c* PageElementList();
// Loads a picture of the page under its image id unless it is there already.
void LoadPageImageOnce(const char16_t* file, int imageId, uint32_t transparent, int format = 0);
// Draws the picture at the window's place at its natural size; nothing
// without it.
void PaintPageBackground(int window, int imageId);

// A clickable cell: the picture (or, without its art, a plain text) at
// (x, y) with the id and callback; the text centred on it and the tool tip
// (shown as it is). A cell without a callback is shown disabled. Answers the
// element's index or -1.
int AddOptionCell(int imageId, int id, EngElementClickFn fn, int x, int y, const char16_t* text,
                  const char16_t* toolTip);
// An image button; without its art a text button with the caption in its
// place, so that a screen can always be used and left. Answers the index.
int AddImageOrTextButton(int imageId, int id, EngElementClickFn fn, int x, int y, const char16_t* caption);
// The page's exit at (974, 0): the Axis exit picture, Esc presses it.
void AddOptionPageExit(EngElementClickFn fn, const char16_t* toolTip);
// Closes the screen and opens the one it came from: the main menu, or the
// map with its command bar.
void CloseOptionPage(char key);
// The page was opened from the main menu (it then edits the defaults).
bool OptionPageFromMainMenu();
