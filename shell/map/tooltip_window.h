#pragma once
// The tool-tip window (engine window 35, over every screen): one framed text
// box, either the hover text of the map hex under the pointer or the tool tip
// of the interface element under the pointer. While a stack is selected it
// also draws the attack cursor over an enemy stack the selection may attack,
// and in doing so sets the game state's attack type that the attack test and
// the click handler read.
#include <cstdint>

#include "engine/media/device.h"

inline constexpr int kTooltipWindow = 35;
inline constexpr int kTipMaxLines = 40;
// The attack cursors of the counter sheet (64 by 64 pixels).
inline constexpr int kDeliberateAttackCursor = 21110;
inline constexpr int kHastyAttackCursor = 21111;
inline constexpr int kAttackCursorSize = 64;

// Paint callback of window 35.
void PaintTooltipWindow(int index, int level);

// One of the first `count` flags of the selection is set.
bool SelectionHasFlag();

// Where the box of a tip goes. The hex text starts at the stored tip point
// + (20, 65), an element's tip at the pointer + (30, 30); the box is kept
// inside the layout (screens other than the map) or the screen on the right
// and above nine tenths of the height at the bottom. A fixed pop-up place
// ("Hex Pop-up Location" not -1) puts a hex text at that place + (10, 10).
// Wherever it starts, the box (w + 8 wide) and its frame (10 pixels outside
// it) are held inside the screen.
struct TipPlacement_s {
    bool hexText = true;
    int pointerX = 0, pointerY = 0;
    int tipX = 0, tipY = 0;  // the stored tip point
    int32_t fixedPlace = -1; // the preference: -1, or x | y << 16
    int width = 0;           // the widest line
    int lines = 0, lineHeight = 0;
    bool mapShown = false;
    bool centredScreenShown = false; // a menu, file or final result screen
    int screenWidth = 1024, screenHeight = 768;
    int layoutOffsetX = 0, layoutOffsetY = 0, layoutWidth = 1024;
};
struct TipPoint_s {
    int x = 0, y = 0;
};
// The text's top-left corner.
TipPoint_s PlaceTip(const TipPlacement_s& p);
// The box of the last tip drawn (its frame lies 10 pixels outside it).
extern EngRect_s gUiTipBoxDrawn;

// The attack cursor the paint would draw at the pointer's hex: 0 none,
// else its picture; sets GameState_s::attackType as the paint does.
int ChooseAttackCursor(int hx, int hy);
