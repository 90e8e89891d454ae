/*
 * Works out and draws the frames of the map screen that lie outside the hex map.
 * ListSidePanelFrames turns the open panel flags, the selections and the map mode into a list of
 * rectangles without drawing them, and IconBoxFrame does the same from an icon count.
 * DrawClippedFrame then puts such a rectangle on the screen. DrawJumpMap paints the small map back
 * to front: frame, picture, unit dashes, then the outlines of the play area and of the current
 * view. IsUnitOnJumpMap decides which units get a dash.
 */
#include "shell/map/paint/map_paint_frames.h"

#include <algorithm>

#include "engine/media/draw.h"
#include "engine/core/hex_grid.h"
#include "engine/media/image_table.h"
#include "engine/media/shapes.h"
#include "engine/media/window_device.h"
#include "shell/map/paint/map_paint_state.h"
#include "shell/map/map_view.h"
#include "shell/map/panel_flags.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "state/settings/game_options.h"

// Columns, rows, left margin and bottom margin. InitJumpMapObject sets the same four values again,
// so a change here has to be made there too.
JumpMap_s gJumpMap = {184, 140, 10, 10};

namespace {

constexpr uint32_t kJumpMapAxis = 0xFF303030, kJumpMapSoviet = 0xFFEE0000;
constexpr uint32_t kPlayAreaColour = 0xFF0000FF, kViewColour = 0xFFFF0000;

} // namespace

void InitJumpMapObject() {
    gJumpMap = {184, 140, 10, 10};
}

std::vector<FrameRect_s> ListSidePanelFrames(int W, int H, int offsetX, uint8_t* hoverEnabled) {
    std::vector<FrameRect_s> f;
    const bool stack = gGameState.selection.count > 0;
    const bool airStack = gGameState.airSelection.count > 0;
    const int mapMode = gGameState.mapMode;
    const bool panel = IsMapPanelOpen();
    // The column follows the screen's right edge, not the centred layout.
    if (stack || (airStack && gUiAirMissionState == 0 && (!panel || mapMode == 6)))
        f.push_back({W - 220, 145, W - 10, H - 10});
    // Frames from this index on belong to the panel, and done() moves them by offsetX. The stack
    // frame pushed above lies before it and keeps its place at the right edge.
    const size_t column = f.size();
    // Map mode 6 works with the air selection, the other modes with the selected stack.
    const bool held = mapMode == 6 ? airStack : stack;
    // Ends the list for the paths below: it stores the hover flag, if the caller wants it, and
    // shifts the panel frames in place. A path may therefore call it only once, after its last
    // push.
    auto done = [&](uint8_t hover) {
        if (hoverEnabled != nullptr) *hoverEnabled = hover;
        for (size_t i = column; i < f.size(); ++i) {
            f[i].left += offsetX;
            f[i].right += offsetX;
        }
        return f;
    };
    if (!held && !panel) return done(hoverEnabled != nullptr ? *hoverEnabled : 0);
    const bool cityShown = gUiCityOpen != 0 && gUiSelectedCity > 0; // the city panel shows a city
    if (gUiNewHqOpen && gUiSelectedUnit > 0) {
        f.insert(f.end(), {{90, 149, 524, H - 100}, {90, 249, 524, H - 100}, {310, 249, 524, H - 100}});
        return done(1);
    }
    // While a leader is being picked this branch is passed over, unless a unit is being built, so
    // that the wider picker frame further down can apply.
    if ((gUiLeaderOpen && !gUiLeaderPickOpen) || gUiBuildUnitOpen) {
        f.push_back({90, 149, 425, 618});
        if (gUiLeaderOpen)
            f.insert(f.end(), {{90, 289, 425, 518}, {270, 289, 425, 518}});
        else
            f.push_back({90, 232, 425, 618});
        return done(0);
    }
    // In map mode 7 the outer frame reaches lower to make room for a third band. With H = 768 it
    // ends at 748 instead of 688, and the band runs from 693 to 748.
    if (gUiAirMissionState == 1) {
        f.push_back({90, 149, 640, mapMode == 7 ? H - 20 : H - 80});
        f.push_back({90, 232, 640, H - 165});
        if (mapMode == 7) f.push_back({90, H - 75, 640, H - 20});
        return done(0);
    }
    // A panel with no city, unit or air unit to show gets no frame and leaves the hover text on.
    if (!cityShown && gUiSelectedUnit == 0 && !gUiAirUnitOpen) return done(1);
    // The first match wins: support units keep the right edge at 710 even with a city shown, the
    // leader picker takes 760 and a city 740.
    const int r = gUiSupportUnitsOpen ? 710 : gUiLeaderPickOpen ? 760 : cityShown ? 740 : 710;
    f.push_back({90, 149, r, H - 10});
    if (gUiReserveAirOpen) {
        f.push_back({90, 149, 710, 200});
    } else if (gUiUnitToeOpen || gUiToeOpen) {
        f.insert(f.end(), {{90, 149, 375, H - 10}, {386, 235, 710, H - 10}, {90, 235, 375, H - 10}});
    } else if (gUiSupportUnitsOpen) {
        f.insert(f.end(), {{90, 216, 710, H - 10}, {410, 216, 710, H - 10}});
    } else if (gUiLeaderPickOpen) {
        f.insert(f.end(), {{90, 249, 760, H - 10}, {328, 249, 578, H - 10}});
    } else if (gUiElementOpen) {
        f.insert(f.end(), {{90, 149, 460, 540}, {460, 149, 710, 540}});
    } else if (gUiAirUnitOpen) {
        f.insert(f.end(), {{90, 149, 310, 475}, {310, 149, 710, 475}});
    } else {
        f.push_back({90, 149, 710, 182});
        if (gUiCityOpen) f.push_back({90, 198, 710, 266});
        f.push_back({490, 149, cityShown ? 740 : 710, H - 10});
    }
    return done(0);
}

FrameRect_s IconBoxFrame(int icons, int screenH) {
    // The extra column takes the remainder of the division. 25 icons give 3 rows and 25 / 3 + 1 =
    // 9 columns, 27 places in all, and a right edge of (9 + 5) x 60 = 840. 11 icons stay in one
    // row of 11.
    const int rows = icons / 12 + 1;
    const int columns = icons / rows + (rows >= 2 ? 1 : 0);
    return {300, screenH - 50 * rows - 20, (columns + 5) * 60, screenH - 20};
}

void DrawRectOutline(int left, int top, int right, int bottom, uint32_t colour) {
    const EngRect_s* clip = &gClipRect;
    // The right and bottom lines stand on the last pixel inside.
    EngDrawLine(left, top, right, top, colour, clip, 1.0f);
    EngDrawLine(left, bottom - 1, right, bottom - 1, colour, clip, 1.0f);
    EngDrawLine(left, top, left, bottom, colour, clip, 1.0f);
    EngDrawLine(right - 1, top, right - 1, bottom, colour, clip, 1.0f);
}

void DrawClippedFrame(const FrameRect_s& rect, int dx, int dy, bool onlyLoad, int side) {
    EngRect_s r{rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, gScreenWidth);
    r.bottom = std::min(r.bottom, gScreenHeight);
    // A rectangle wholly off the screen comes out of the clipping empty or inverted and is
    // dropped.
    if (r.right <= r.left || r.bottom <= r.top) return;
    DrawPopupFrame(r, onlyLoad, side);
}

bool IsUnitOnJumpMap(int unit) {
    if (!IsUnitId(unit)) return false;
    const Unit_s& u = UnitAt(unit);
    if (u.type <= 0 || u.x <= 0 || u.delay != 0) return false;
    if (u.detect != 0) return true;
    const int side = gGameState.playerSide;
    if (u.player == side && gGameState.mapMode != kMapModeTurnProcessing) return true;
    // The fog option asked is that of the side opposing the unit. An undetected unit of player 1
    // shows here only when side 2 plays without fog, and during turn processing this also holds
    // for the side to move.
    const int watcher = u.player == 1 ? 2 : 1;
    return gGameState.options.words[watcher][kOptFogOfWar] == 0;
}

void DrawJumpMap() {
    if (gMapGeometry.zoom < 2000) return;
    const int H = gScreenHeight;
    const int top = H - kJumpMapTopFromBottom;
    DrawPopupFrame(EngRect_s{gJumpMap.left, top, 194, H - gJumpMap.bottomMargin}, false, 0);
    // The picture set in gUiJumpMapImage goes first, the one with id 1101 stands in for it, and
    // with neither the units and outlines are still drawn.
    const int slot = gUiJumpMapImage > 0 ? gUiJumpMapImage : EngImageSlot(1101);
    if (slot > 0)
        EngDrawImageEx(slot, float(gJumpMap.left), float(top), &gClipRect, 0xFFFFFFFF, 0.0f, 4000, false,
                       nullptr);
    EngRect_s clip{0, 0, gScreenWidth, gScreenHeight};
    for (int id = 1; id < gUnitCount; ++id) {
        if (!IsUnitOnJumpMap(id)) continue;
        const Unit_s& u = UnitAt(id);
        // One hex is one pixel, so the unit's coordinates serve as offsets. A unit at (50, 20)
        // gets a dash from x = 60 to 62 at top + 20.
        EngRect_s dash{gJumpMap.left + u.x, top + u.y, gJumpMap.left + u.x + 2, top + u.y + 1};
        EngFillRect(&dash, u.player == 1 ? kJumpMapAxis : kJumpMapSoviet, &clip);
    }
    const EngRect_s play = JumpMapPlayAreaBox();
    DrawRectOutline(play.left, play.top, play.right, play.bottom, kPlayAreaColour);
    const EngRect_s view = JumpMapViewBox();
    DrawRectOutline(view.left, view.top, view.right, view.bottom, kViewColour);
}
