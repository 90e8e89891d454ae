#pragma once
// The frames the map paint draws around the open side panel and the icon
// box, the jump map in the lower left corner, and the small outline and
// frame helpers they share.
#include <cstdint>
#include <vector>

#include "engine/media/device.h"

// {left, top, right, bottom} as the frame rows give them (right and bottom
// are the last pixels inside).
struct FrameRect_s {
    int32_t left, top, right, bottom;
    bool operator==(const FrameRect_s&) const = default;
};

// The frames behind the open side panel on a W x H screen, in drawing
// order, already moved right by the layout offset. hoverEnabled gets 1
// when the frames let the hover text show, 0 when they hide it, and stays
// as it is when no panel frame applies.
std::vector<FrameRect_s> ListSidePanelFrames(int screenW, int screenH, int layoutOffsetX,
                                             uint8_t* hoverEnabled);

// The icon box frame for n icons: rows n / 12 + 1, columns n / rows (plus 1
// from two rows on); {300, H - 50 x rows - 20, (columns + 5) x 60, H - 20}.
FrameRect_s IconBoxFrame(int icons, int screenH);

// Four one-pixel lines: top, bottom, left, right; the right and bottom
// lines on the last pixel inside (one before right and bottom).
void DrawRectOutline(int left, int top, int right, int bottom, uint32_t colour);
// Moves the rectangle by (dx, dy), clips it to the screen and draws the
// pop-up frame of the side around it (0 the side to move).
void DrawClippedFrame(const FrameRect_s& rect, int dx, int dy, bool onlyLoad, int side);

// The jump map object: 184 x 140 hexes, one pixel each, 10 pixels from the
// left and the bottom of the screen.
struct JumpMap_s {
    int32_t columns, rows, left, bottomMargin;
};
extern JumpMap_s gJumpMap;
void InitJumpMapObject();
// The jump map with its units, the play area and the view (nothing below
// zoom 2000).
void DrawJumpMap();
// Whether the jump map shows a unit: on the map, arrived, and detected, or
// of the side to move outside the end of turn, or not hidden by fog.
bool IsUnitOnJumpMap(int unit);
