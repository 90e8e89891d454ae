#pragma once
// The map's keys: invisible buttons (x 99999) with a hot key each, made by
// the draw callback of the fixed engine window 6 on every full redraw, so
// that the set follows the moment: while the turn is processed only the zoom
// keys and space; while the computer side moves Esc, space, the message
// level digits, x and the zoom keys; otherwise the whole set. The bar's own
// actions (shell/map/command_bar_screen.h) are shared with the buttons;
// keys whose screens or rules are not built yet say so in the status box.
#include <cstdint>

extern uint8_t gUiShowMovePathLock;
extern uint8_t gUiQuietMode;
extern int32_t gUiScriptTurn;

// Key ids of the map's buttons.
inline constexpr int kHotKeyFirstLetter = 2; // 'a' .. 'z': 2 .. 27
inline constexpr int kHotKeyFirstDigit = 28; // '0' .. '9': 28 .. 37
inline constexpr int kHotKeyPrevious = 38, kHotKeyNext = 39, kHotKeyZoomIn = 40, kHotKeyZoomOut = 41;
inline constexpr int kHotKeySemicolon = 42, kHotKeySlash = 43, kHotKeyFirstArrow = 44, kHotKeyBackquote = 48;
inline constexpr int kHotKeyFirstF = 83; // F1 .. F12: 83 .. 94
inline constexpr int kHotKeyEsc = 99, kHotKeySpace = 100;

// The set of keys for the moment, as registered: which sets exist.
enum class HotKeySet_e : uint8_t { Processing, ComputerMoving, Full };
HotKeySet_e CurrentHotKeySet();

// The draw callback of engine window 6 (level 1 rebuilds the keys).
void RegisterMapHotKeys(int window, int level);
// One key's action by its id (Shift and Ctrl read as they are now).
void OnMapHotKey(int id);

// Selects the next hex (forwards or backwards in column order) holding
// units of the side to move and centres the map on it. False when no hex of
// the play area holds one (the search visits each hex once at most).
bool SelectNextUnitOnMap(bool backwards);

// The next "Unit Values Display Type": 0 -> 1 -> 2 -> 0, but 1 -> 0 while
// the zoom value is below 10000.
int NextUnitValuesDisplay(int current, int zoom);
// The message level a digit key sets (0..7), -1 for 8, 9 and other keys.
int MessageLevelOfDigit(int digit);
// The editor's claims for a side (1 Axis, 2 Soviet): a hex that is not Water
// becomes the side's (start owner and owner), its location too, and the
// other side's rail on it the side's; false for Water, no hex or no side. A
// row claims the hexes from (x, y) to the side's map edge, the Axis towards
// x 1, the Soviet side towards x 183, and answers how many it claimed.
bool ClaimHexForSide(int x, int y, int side);
int ClaimHexRowForSide(int x, int y, int side);
// The editor's fort levels (';'): 50 points a level and 5 more above level
// 0; -1 outside 0 .. kEditorFortLevelMax.
inline constexpr int kEditorFortLevelMax = 5;
int EditorFortPoints(int level);
// The highlighted unit category after Ctrl+digit: the digit's category (10
// for 0), or 0 when it is the one highlighted now.
int HighlightAfterCtrlDigit(int current, int digit);
