#pragma once
// The game options screen 'M': the rows of the game options table in two
// side columns. Opened from the main menu it edits the default options,
// from the map the running game's; the change handler of the options does
// the editing, this screen lays the rows out and passes the clicks on.
#include <string>

inline constexpr int kGameOptionsBackgroundImage = 9000;
inline constexpr int kGameOptionsRowBarImage = 9001;

// Where a row of the table lies: its bar's corner; false when the row is
// not shown (an empty row, or Movement FoW while no side has Fog of War).
bool GameOptionRowPlace(int row, bool fromMainMenu, int* x, int* y);
// The x of a side's value cell of a row (side 1 or 2).
int GameOptionCellX(int row, int side, int barX);
// The value a side's cell of a row shows ("" for a check box or a button).
std::u16string GameOptionCellText(int row, int side, bool fromMainMenu);

void BuildGameOptionsScreen(int window);
void PaintGameOptionsScreen(int window);
void CloseGameOptionsScreen(int id = 0);
