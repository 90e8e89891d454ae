/*
 * Paints the map's overlay layers from the current game state. Most layers hand a callback to
 * ForVisibleHexes, while lines, circles, the move path, locations and command links walk their own
 * lists. Positions come back relative to the window, so each layer adds the window's origin before
 * it draws against the shared clip rectangle. A layer that selects a font selects font 2 again
 * before it returns. The hex icon box works in two steps: its layout must be built first, and
 * drawing it empties the layout.
 */
#include "shell/map/paint/overlays.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "engine/media/draw.h"
#include "engine/media/fonts.h"
#include "engine/media/image_table.h"
#include "engine/gui/screen_keys.h"
#include "engine/media/window_device.h"
#include "engine/gui/windows.h"
#include "ground/battle/hex_strength.h"
#include "ground/zoc/zone_control.h"
#include "shell/map/paint/counter_art.h"
#include "shell/map/paint/counters.h"
#include "shell/map/paint/map_paint_shading.h"
#include "shell/map/paint/map_paint_state.h"
#include "shell/map/map_view.h"
#include "shell/menus/main_menu_screen.h"
#include "state/messages/game_logs.h"
#include "state/queries/adjacency.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/shared_grids.h"
#include "state/queries/unit_lists.h"
#include "state/records/game_codes.h"
#include "state/records/table_access.h"
#include "state/settings/game_options.h"
#include "state/settings/preferences.h"
#include "turn/supply/location_upkeep.h"

// Zero-filled, so each slot starts out free: x1 below 1 is the free mark.
MapLine_s gMapLines[kMapLineSlots] = {};
int32_t gMapLineCount = 0;
HexMarker_s gHexMarkers[kMapLineSlots] = {};
int32_t gHexMarkerCount = 0;
int32_t gUiObjectiveView = 0, gUiObjectiveHq = 0;
uint8_t gUiCommandLinks = 0;
uint8_t gUiStackAdded = 0;
int32_t gUiValueLabelsDrawn = 0;

namespace {

// Reference images placing markers over a counter, and the victory markers.
constexpr int kReferenceAxis = 4000, kReferenceSoviet = 4001, kReferenceNeutral = 4002;
constexpr int kVictoryMarkerFirst = 25091; // Axis, Soviet, both

// Zoom-set sheets, by zoom index (6, 5, 4, 2, 1) and by art size (0, 1, 2, 4).
int ZoomSet(int zi) {
    switch (zi) {
    case 6:
        return 0;
    case 5:
        return 1;
    case 4:
        return 2;
    case 2:
        return 3;
    case 1:
        return 4;
    default:
        return -1;
    }
}
// Size 3 shares set 2, and size 4 takes set 3. The layers that use this return on -1 before they
// work out a sheet number from it.
int SizeSet(int s) {
    if (s >= 0 && s <= 2) return s;
    if (s == 3) return 2;
    if (s == 4) return 3;
    return -1;
}

struct Window_s {
    int x = 0, y = 0, w = 0, h = 0;
};
// An index of 0 or less leaves the rectangle all zero. With no width or height every hex then
// fails the bounds test, so a layer over the visible hexes draws nothing.
Window_s WindowOf(int window) {
    Window_s r;
    if (window > 0) EngGetWindowRect(window, &r.x, &r.y, &r.w, &r.h);
    return r;
}

int Zoom() {
    return gMapGeometry.zoom;
}
int Zi() {
    return MapZoomIndex(Zoom());
}
// The range test has to come first, because side indexes the options table.
bool IsComputerSide(int side) {
    return side >= 1 && side <= 2 && gGameState.options.words[side][kOptComputerControlled] != 0;
}

// Every visible hex, bottom row first, right to left, with its position
// (plain, or the overlay anchor with `anchor`) relative to the window; hexes
// whose position lies outside the window are skipped.
void ForVisibleHexes(const Window_s& win, bool anchor, const std::function<void(int, int, int, int)>& f) {
    HexRect_s r{};
    GetVisibleHexRect(&r);
    // Hexes further up and further left are painted later, so where art overlaps theirs ends up on
    // top.
    for (int y = r.y1; y >= r.y0; --y) {
        for (int x = r.x1; x >= r.x0; --x) {
            int sx = 0, sy = 0;
            if (!UnitHexToScreen(anchor ? -1 : 0, &sx, &sy, x, y)) continue;
            // Only the hex's position is tested, not the art's extent: art that starts just left
            // of or above the window is dropped whole. The callback gets window-relative values
            // and must add win.x and win.y itself.
            if (sx < 0 || sy < 0 || sx >= win.w || sy >= win.h) continue;
            f(x, y, sx, sy);
        }
    }
}

void DrawScaled(int slot, float x, float y, float k, uint32_t tint) {
    if (slot <= 0) return;
    EngDrawImageSlotScaled(slot, x, y, &gClipRect, tint, k, k);
}

bool HasCombatUnitsOfSide(int x, int y, int side) {
    return ListCombatUnitsInHex(x, y, side) > 0;
}

// Hex centre on the screen: the plain position plus zoom / 400.
bool HexCentre(const Window_s& win, int x, int y, int* cx, int* cy) {
    // Unlike ForVisibleHexes this makes no window test, so a line can run to a hex beyond the
    // window's edge and be clipped there. On failure cx and cy stay unset, so callers must check
    // the result.
    int sx = 0, sy = 0;
    if (!UnitHexToScreen(0, &sx, &sy, x, y)) return false;
    *cx = sx + Zoom() / 400 + win.x;
    *cy = sy + Zoom() / 400 + win.y;
    return true;
}

int MapWindowIndex() {
    return EngWindowIndex(kScreenMap);
}

// The victory location i of a side (0 none).
int VictoryLocation(int side, int i) {
    // Both sides share one table, ten entries each: side 2 with i = 3 reads entry 13. Anything out
    // of range answers 0, the same as an empty entry.
    if (side < 1 || side > 2 || i < 0 || i > 9) return 0;
    return gGameState.vpLocations[(side - 1) * 10 + i];
}

} // namespace

// ---- lines and markers ----

bool AddMapLine(int x1, int y1, int x2, int y2, uint32_t colour) {
    if ((x1 == x2 && y1 == y2) || x1 < 1 || x2 < 1) return false;
    for (int i = 0; i < kMapLineSlots; ++i) {
        // The first free slot is reused. After a clear that leaves the count at 5, a new line goes
        // into slot 0 and the count stays 5; the draw loop passes over the four free slots behind
        // it.
        if (gMapLines[i].x1 >= 1) continue;
        gMapLines[i] = {x1, y1, x2, y2, colour};
        gMapLineCount = std::max(gMapLineCount, i + 1);
        return true;
    }
    return false;
}

void ClearMapLines() {
    // Each slot is freed, whatever the count says, because AddMapLine searches the whole table.
    for (MapLine_s& l : gMapLines)
        l.x1 = -1;
}

void DrawMapLines(int window) {
    // An index of 0 or less stands for the map window here, where most other layers would draw
    // nothing.
    const Window_s win = WindowOf(window > 0 ? window : MapWindowIndex());
    const int zoom = Zoom();
    // The count is a global that other code can write, so it is held to the table's size before it
    // bounds the loop.
    for (int i = 0; i < std::min(gMapLineCount, kMapLineSlots); ++i) {
        const MapLine_s& l = gMapLines[i];
        if (l.x1 < 1) continue;
        int ax = 0, ay = 0, bx = 0, by = 0;
        // Both ends need a screen position; if either has none the whole line is left out.
        if (!UnitHexToScreen(0, &ax, &ay, l.x1, l.y1) || !UnitHexToScreen(0, &bx, &by, l.x2, l.y2)) continue;
        // The offsets move the ends from the hex's position into the hex. The division is whole:
        // zoom 10000 gives 28 right and 40 down.
        EngDrawLine(ax + zoom / 350 + win.x, ay + zoom / 250 + win.y, bx + zoom / 350 + win.x,
                    by + zoom / 250 + win.y, l.colour, &gClipRect, 2.0f);
    }
}

void DrawMapMarkers(int window) {
    const Window_s win = WindowOf(window > 0 ? window : MapWindowIndex());
    const int zoom = Zoom();
    for (int i = 0; i < std::min(gHexMarkerCount, kMapLineSlots); ++i) {
        const HexMarker_s& m = gHexMarkers[i];
        if (m.x < 1) continue;
        int sx = 0, sy = 0;
        if (!UnitHexToScreen(0, &sx, &sy, m.x, m.y)) continue;
        // The same offsets as for lines, less one pixel each way: 27 right and 39 down at zoom
        // 10000. The circle's size follows the zoom too.
        EngDrawCircle(sx + zoom / 350 - 1 + win.x, sy + zoom / 250 - 1 + win.y, EngScale(m.size, zoom),
                      m.colour, &gClipRect, 1.0f, false);
    }
}

void ClearMapMarkers() {
    // gHexMarkerCount keeps its value; DrawMapMarkers still visits the slots and skips them by x
    // below 1.
    for (HexMarker_s& m : gHexMarkers)
        m.x = -1;
}

// ---- stack values ----

int GetHexStackMovePoints(int x, int y) {
    // One maximum runs over the units of both sides. Own units at 12 left of 10 allowed and 7 left
    // of 16 allowed count as 10 and 7, so the stack shows 10.
    UnitList_s list{};
    const int n = ListUnitsInHex(x, y, UnitListFilter::kAll, &list);
    const bool combat = HasCombatUnitsOfSide(x, y, MapSideToMove());
    int best = 0;
    for (int i = 0; i < n; ++i) {
        const int id = list.ids[i];
        if (!IsUnitId(id)) continue;
        const Unit_s& u = UnitAt(id);
        // Points above the allowance count as the allowance; the unit keeps
        // its own (the load and the turn start put it right).
        const int cur = std::min(u.cur, u.move);
        if (IsFoggedBelow(id, 6)) continue;
        if (u.player == MapSideToMove()) {
            // While aiMoving is set, an HQ does not count if the side to move also has combat
            // units in the hex. An HQ without them still does.
            if (u.hq != 0 && gGameState.aiMoving != 0 && combat) continue;
            best = std::max(best, cur);
        } else {
            best = std::max(best, int(u.move));
        }
    }
    return best;
}

ValueLabel_s MakeValueLabel(int x, int y, int topUnit) {
    // The label starts zeroed, so each path that writes no text returns an empty string, which
    // DrawValueLabels takes as no label.
    ValueLabel_s label{};
    if (!IsUnitId(topUnit)) return label;
    const Unit_s& u = UnitAt(topUnit);
    label.colour = GetCounterTextColor(topUnit);
    const int m = GetHexStackMovePoints(x, y);
    const int a = SumHexCombatStrength(x, y, u.player, false);
    int f = SumHexCombatStrength(x, y, u.player, true);
    const bool own = u.player == MapSideToMove();
    // For the side to move the second number is the movement points; for the other side it stays
    // the strength summed with the last flag set.
    if (own) f = m;
    char text[32] = {};
    if (gPrefs.words[kPrefUnitCounterInfo] != 0 && own) {
        // A strength of 100 or more is written as X to keep the label short: 120 with 8 points
        // left reads "X-8", 45 reads "45-8". The points are written in full in this form.
        if (a >= 100)
            std::snprintf(text, sizeof text, "X-%d", m);
        else
            std::snprintf(text, sizeof text, "%d-%d", a, m);
    } else if (!(u.hidden != 0 && IsHiddenByFogOfWar(topUnit))) {
        // A top unit that is hidden and concealed by fog of war never gets here, so its text stays
        // empty and the stack has no label at all.
        const bool noneDetected = ListDetectedUnitsInHex(x, y, UnitListFilter::kAll) == 0;
        // A lone question mark replaces the numbers when the top unit is no HQ and either nothing
        // in the hex is detected or the strength is 0 although its side has combat units there.
        if (u.hq == 0 && (noneDetected || (a == 0 && HasCombatUnitsOfSide(x, y, u.player)))) {
            std::snprintf(text, sizeof text, "?");
        } else {
            bool unsure = false;
            if (!own) {
                UnitList_s list{};
                const int n = ListUnitsInHex(x, y, UnitListFilter::kAll, &list);
                // One unit fogged below 5 is enough to make the whole stack unsure, so the loop
                // stops at the first. The separator then changes: "12?8" instead of "12=8".
                for (int i = 0; i < n && !unsure; ++i)
                    unsure = IsFoggedBelow(list.ids[i], 5);
            }
            const char sep = unsure ? '?' : '=';
            if (a >= 100 && f >= 100)
                std::snprintf(text, sizeof text, "X%cX", sep);
            else if (a >= 100)
                std::snprintf(text, sizeof text, "X%c%d", sep, f);
            else if (f >= 100)
                std::snprintf(text, sizeof text, "%d%cX", a, sep);
            else
                std::snprintf(text, sizeof text, "%d%c%d", a, sep, f);
        }
    }
    // At most 15 characters are copied, so the last of the 16 stays zero and ends the string. The
    // text is plain ASCII, so widening each character is enough.
    for (int i = 0; i < 15 && text[i] != 0; ++i)
        label.text[i] = char16_t(text[i]);
    return label;
}

int ValueLabelFont(int zoom) {
    return zoom <= 11000 ? 8 : 5;
}

int ValueLabelCentreY(int counterY, int stacked, int counterWidth, int zoom) {
    // Each further unit in the stack moves the text 4 pixels down. With counterY 100, 3 units,
    // width 40 and zoom 10000 this is 100 + 8 + 20 + 14 - 3 = 139.
    return counterY + 4 * (stacked - 1) + counterWidth / 2 + 14 - (zoom == 10000 ? 3 : 0);
}

void DrawValueLabels(int window) {
    // Reset before the early return, so the count reads 0 also when the preference, the zoom or
    // the editor turns the layer off.
    gUiValueLabelsDrawn = 0;
    if (gPrefs.words[kPrefUnitValuesDisplay] != 2 || Zoom() < 10000 || gEditorMode != 0) return;
    const Window_s win = WindowOf(window);
    // It needs a name: the object then lives until the layer returns and covers the callback's
    // calls, while an unnamed temporary would end on this line.
    const DisplayValueScope_c scope;
    EngSelectFont(ValueLabelFont(Zoom()), true);
    ForVisibleHexes(win, false, [&](int x, int y, int, int) {
        const int d = ListVisibleUnitsInHex(x, y, UnitListFilter::kAll);
        if (d < 1) return;
        const UnitList_s& def = gGameState.defenders;
        // The hex of the current defenders list gets no value label.
        if (def.x > 0 && def.x == x && def.y == y) return;
        const int top = gHexTopUnit[WorkGridIndex(x, y)];
        int sx = 0, sy = 0;
        if (!IsUnitId(top)) return;
        // The position is asked for again, this time for the top unit, because the label belongs
        // to its counter and not to the plain hex position. That is why the window test is
        // repeated below.
        UnitHexToScreen(top, &sx, &sy, 0, 0);
        if (sx < 0 || sy < 0 || sx >= win.w || sy >= win.h) return;
        const ValueLabel_s label = MakeValueLabel(x, y, top);
        if (label.text[0] == 0) return;
        // The width estimate of the label as the layout has always placed it.
        const int a = SumHexCombatStrength(x, y, UnitAt(top).player, false);
        const int f = UnitAt(top).player == MapSideToMove()
                          ? GetHexStackMovePoints(x, y)
                          : SumHexCombatStrength(x, y, UnitAt(top).player, true);
        // Labels with the digit 1 count as narrower. Strength 23 and 45 give 10 + 2 = 12, while 11
        // and 11 give 10 + 2 - 2 - 2 = 8. After the division by 6 below, these shift the text 2
        // pixels and 1 pixel left.
        int w = (a >= 10 ? 10 : a == 1 ? 7 : 8) + (f >= 100 ? 4 : f >= 10 ? 2 : f == 1 ? -1 : 0);
        if (a == 11) w -= 2;
        if (f == 111)
            w -= 3;
        else if (f == 11)
            w -= 2;
        // The 4 pixels for each further unit match the step that ValueLabelCentreY takes downward,
        // so the label moves diagonally with the height of the stack.
        const int cx = sx + 4 * (d - 1) - w / 6 + gUiCounterWidth / 2 + 2 + win.x;
        const int cy = ValueLabelCentreY(sy, d, gUiCounterWidth, Zoom()) + win.y;
        EngSetFontColour(label.colour);
        EngDrawTextCentredAt(cx, cy, &gClipRect, u"%s", label.text);
        EngRestoreFontColour();
        ++gUiValueLabelsDrawn;
    });
    EngSelectFont(2, true);
}

// ---- markers of the hexes ----

void DrawLoadedMarkers(int window) {
    if (gGameState.aiMoving != 0 || IsComputerSide(MapSideToMove())) return;
    const int set = ZoomSet(Zi());
    // The tables below have four entries, so set 4, the one for zoom index 1, must be turned away
    // before it is used as an index.
    if (set < 0 || set > 3) return;
    static constexpr int kRail[4] = {20505, 20504, 20503, 20501}, kSea[4] = {20515, 20514, 20513, 20511};
    const int rail = EngImageSlot(kRail[set]), sea = EngImageSlot(kSea[set]);
    const Window_s win = WindowOf(window);
    const int zi = Zi();
    ForVisibleHexes(win, false, [&](int x, int y, int sx, int sy) {
        UnitList_s list{};
        const int n = ListUnitsInHex(x, y, UnitListFilter::kSideToMove, &list);
        bool byRail = false, bySea = false;
        for (int i = 0; i < n; ++i) {
            const int loaded = UnitAt(list.ids[i]).loaded;
            byRail |= loaded == 1;
            bySea |= loaded == 2;
        }
        // One marker per hex: rail wins where a stack holds units loaded both ways.
        const int slot = byRail ? rail : bySea ? sea : 0;
        DrawMapImage(slot, sx + 4 * zi + win.x, sy - 2 * zi + win.y);
    });
}

void DrawRailStatus(int window) {
    if (Zoom() < 4000) return;
    const int set = SizeSet(MapCounterArtSize());
    if (set < 0) return;
    const int sheet = 20000 + 20 * set;
    const Window_s win = WindowOf(window);
    const int side = MapSideToMove();
    // Only the left and top of this image's opaque box are used. They place the rail marker where
    // the side's counter art begins; the reference image itself is not drawn.
    const Opaque_s ref = OpaqueOf(EngImageSlot(side == 2 ? kReferenceSoviet : kReferenceAxis));
    const int extraX = Zoom() >= 8000 ? 2 : 0, extraY = Zoom() >= 8000 ? 5 : 0;
    const int zi = Zi();
    ForVisibleHexes(win, false, [&](int x, int y, int sx, int sy) {
        const Hex_s& h = HexAt(x, y);
        // Each side has a rail field of its own, and the layer shows only that of the side to
        // move.
        if ((side == 2 ? h.railSoviet : h.railAxis) == 0) return;
        const int d = h.railDamage;
        const int g = SupplyGridAt(x, y);
        // Undamaged rail is kind 0 where the supply grid holds 1 to 999 and kind 1 elsewhere.
        // Damage below 100 is kind 2, and from 100 it is kind 3. With set 3, damage 40 picks image
        // 20060 + 10 + 2 = 20072.
        const int kind = d == 0 ? (g >= 1 && g <= 999 ? 0 : 1) : d < 100 ? 2 : 3;
        DrawMapImage(EngImageSlot(sheet + 10 + kind), sx + ref.left + extraX + win.x,
                     sy + ref.top + extraY + win.y);
        // The damage figure is written only for partly damaged rail, and only from zoom 10000 on.
        if (kind == 2 && Zoom() >= 10000) {
            EngSelectFont(4, true);
            EngSetFontColour(0xFF000000);
            EngDrawTextCentredAt(sx + 6 * zi - 2 + win.x, sy + 6 * zi + win.y, &gClipRect, u"%d", d);
            EngRestoreFontColour();
        }
    });
    EngSelectFont(2, true);
}

void DrawFortLevels(int window) {
    if (Zoom() < 4000) return;
    const int s = MapCounterArtSize();
    const int set = SizeSet(s);
    if (set < 0) return;
    const int sheet = 22000 + 100 * set;
    const Window_s win = WindowOf(window);
    const int zi = Zi();
    ForVisibleHexes(win, false, [&](int x, int y, int sx, int sy) {
        const HexControl_s& c = HexControlAt(x, y);
        if (c.fortPoints == 0) return;
        // Fifty points make a level, rounded down: 120 points are level 2 and 49 points are level
        // 0.
        const int level = c.fortPoints / 50;
        if (IsEnemyHexHidden(x, y)) return;
        // A fort still below level 1 shows only at art sizes under 4 and while aiMoving is 0.
        if (!(level >= 1 || (s < 4 && gGameState.aiMoving == 0))) return;
        // Six levels per owner row: the Axis row first, then the Soviet one.
        const int row = c.owner == 2 ? 20 : 10;
        // Levels above 5 use the picture of level 5. With set 1, owner 2 and 120 points the image
        // is 22100 + 20 + 2 = 22122.
        const int slot = EngImageSlot(sheet + row + std::min(level, 5));
        const Opaque_s o = OpaqueOf(slot);
        DrawMapImage(slot, sx + o.left + win.x, sy + o.top - 2 * zi + win.y);
    });
}

int FindBattleAtHex(int x, int y) {
    if (x <= 0) return -1;
    const int side = MapSideToMove();
    const bool fog = side >= 1 && side <= 2 && gGameState.options.words[side][kOptFogOfWar] == 1;
    // The search runs downward so that the highest-numbered record wins where several battles
    // share the hex.
    for (int i = kMaxBattles - 1; i >= 0; --i) {
        const Battle_s& b = gBattles[i];
        if (b.x != x || b.y != y) continue;
        // A mission the other side flew hidden (its air mission flag, the
        // night drop to partisans) stays off the map of a side with fog.
        if (b.airMissionFlag != 0 && b.attackerSide % 10 != side && fog) continue;
        return i;
    }
    return -1;
}

void DrawBattleSites(int window) {
    const int set = ZoomSet(Zi());
    if (set < 0) return;
    const int sheet = 16900 + 20 * set;
    const Window_s win = WindowOf(window);
    ForVisibleHexes(win, false, [&](int x, int y, int sx, int sy) {
        const int b = FindBattleAtHex(x, y);
        if (b < 0) return;
        // An open result (below 0) shows as 0.
        const int result = std::max<int>(gBattles[b].result, 0);
        // The kinds are even numbers, which leaves the odd one after each for an attacker of side
        // 2. With set 0, result 8 and that side the image is 16900 + 1 + 2 + 1 = 16904. Results
        // not listed, 0 among them, keep kind 0.
        int kind = 0;
        if (result == 6)
            kind = 8;
        else if ((result >= 7 && result <= 9) || result == 13)
            kind = 2;
        else if (result == 10 || result == 11)
            kind = 10;
        else if (result == 12)
            kind = 12;
        if (gBattles[b].attackerSide % 10 == 2) kind += 1;
        const int slot = EngImageSlot(sheet + 1 + kind);
        const Opaque_s o = OpaqueOf(slot);
        DrawMapImage(slot, sx + o.left + win.x, sy + o.top + win.y);
    });
}

int FirstShownMovePathStep() {
    const GameState_s& gs = gGameState;
    // DrawMovePath clamps the length in the same way, so the step returned here fits its loop.
    const int len = std::clamp<int>(gs.movePathLen, 0, 300);
    const int side = MapSideToMove();
    if (side < 1 || side > 2 || gs.options.words[side][kOptFogOfWar] == 0 ||
        gs.options.words[side][kOptMovementFow] == 0)
        return 0;
    // The scan starts at the end of the path, so the first unseen step it meets is the last one.
    // With 6 steps and step 3 unseen the answer is 4, and steps 4 and 5 are shown. If the final
    // step is unseen the answer equals the length and nothing is drawn.
    for (int i = len - 1; i >= 0; --i) {
        const HexXY_s& p = gs.movePath[i];
        const bool coastal = gs.mapMode == kMapModeAmphibiousMove && IsHexCoastal(p.x, p.y);
        if (!IsAdjacentToSideHex(p.x, p.y, side) && !IsWaterHex(p.x, p.y) && !coastal) return i + 1;
    }
    return 0;
}

void DrawMovePath(int window) {
    const GameState_s& gs = gGameState;
    const int len = std::clamp<int>(gs.movePathLen, 0, 300);
    if (len < 1 || gUiMoverCode != kMoverAllowedMove || gPrefs.words[kPrefShowMovePath] == 0) return;
    const int side = MapSideToMove();
    const int set = ZoomSet(Zi());
    // There are move path dots for sets 0 to 3 only, so zoom index 1 shows no path.
    if (set < 0 || set > 3) return;
    const int dot = EngImageSlot(20100 + 20 * set + 10 + (side == 2 ? 1 : 0));
    const Window_s win = WindowOf(window);
    const int zi = Zi();
    const int first = FirstShownMovePathStep();
    for (int i = first; i < len; ++i) {
        const HexXY_s& p = gs.movePath[i];
        // An invalid step ends the path, while a step that is merely off the screen is skipped and
        // the later ones are still drawn.
        if (p.x < 1 || p.y < 0) break;
        int sx = 0, sy = 0;
        if (!UnitHexToScreen(0, &sx, &sy, p.x, p.y)) continue;
        if (sx < 0 || sy < 0 || sx >= win.w || sy >= win.h) continue;
        // The grid holds one more than the points written: a value of 1 still gets a dot and reads
        // 0, while 0 or less gets none. A hex with detected units of the other side gets no dot
        // either.
        const int mp = MoveGridValueAt(p.x, p.y);
        if (mp <= 0 || ListDetectedUnitsInHex(p.x, p.y, UnitListFilter::kOtherSide) > 0) continue;
        DrawMapImage(dot, sx + zi + win.x, sy + zi + win.y);
        if (Zoom() >= 8000) {
            EngSelectFont(4, true);
            EngSetFontColour(0xFFFFFFFF);
            EngDrawTextCentredAt(sx + 6 * zi - 1 + win.x, sy + 6 * zi + win.y, &gClipRect, u"%d", mp - 1);
            EngRestoreFontColour();
        }
    }
    EngSelectFont(2, true);
}

// ---- locations ----

bool IsVictoryCityOfOther(int location, int side) {
    // An unused entry reads as 0, so without the test for a location above 0 in the loop a missing
    // location would match it.
    const int other = GetOtherSide(side);
    for (int i = 0; i < 10; ++i)
        if (location > 0 && VictoryLocation(other, i) == location) return true;
    return false;
}

namespace {

// A reference image over a location, scaled to the hex as the editor
// shows it; at the lowest zoom the marker keeps the size of zoom 4000.
void DrawScaledReference(int slot, int sx, int sy, int dx, int dy, uint32_t tint) {
    const Opaque_s o = OpaqueOf(slot);
    if (slot <= 0 || o.width <= 0) return;
    // The opaque part of the image, not its full size, is fitted to the cell: a cell of 60 over an
    // opaque width of 40 with divisor 1 gives 1.5. The test above keeps the division from meeting
    // a zero width.
    const float k =
        float(gMapGeometry.zoomedCellWidth) / float(o.width) / float(MapMarkerZoomDivisor(Zoom()));
    DrawScaled(slot, float(sx) + k * float(o.left) + float(dx), float(sy) + k * float(o.top) + float(dy), k,
               tint);
}

bool LocationOnScreen(const Window_s& win, int loc, int* sx, int* sy) {
    // The position is relative to the window, and sx and sy may already be written when the answer
    // is false, so callers use them only on true.
    if (!IsLiveLocation(loc)) return false;
    const City_s& c = CityAt(loc);
    if (c.x <= 0 || c.y < 0) return false;
    if (!UnitHexToScreen(0, sx, sy, c.x, c.y)) return false;
    return *sx >= 0 && *sy >= 0 && *sx < win.w && *sy < win.h;
}

} // namespace

void DrawVictoryLocations(int window) {
    const Window_s win = WindowOf(window);
    const bool editor = gEditorMode != 0;
    uint32_t colour = 0xFFFFFFFF;
    // The grey for two computer sides is tested first and so wins over the editor's tint.
    if (AreBothSidesComputer())
        colour = 0xFF888888;
    else if (editor && MapSideToMove() == 2)
        colour = 0xFF880000;
    const int zoom = Zoom(), zi = Zi();
    // The editor's shift up and left grows in whole steps of 4000 zoom: -4 below 8000, -8 at 10000
    // and -12 at 12000.
    const int t = zoom < 8000 ? -4 : -4 * (zoom / 4000);
    // Used outside the editor only. It pulls the marker up and left by an amount set for each zoom
    // index; an index not listed leaves it at the hex's position.
    int offset = 0;
    switch (zi) {
    case 1:
        offset = -50;
        break;
    case 2:
        offset = -46;
        break;
    case 4:
        offset = -30;
        break;
    case 5:
        offset = -25;
        break;
    case 6:
        offset = -20;
        break;
    default:
        break;
    }
    for (int i = 0; i < 10; ++i) {
        for (int pass = 0; pass < 2; ++pass) {
            // The side to move comes first, so where the two sides' entries of the same number
            // share a hex the other side's marker lies on top.
            const int side = pass == 0 ? MapSideToMove() : GetOtherSide(MapSideToMove());
            const int loc = VictoryLocation(side, i);
            int sx = 0, sy = 0;
            if (!LocationOnScreen(win, loc, &sx, &sy)) continue;
            sx += win.x;
            sy += win.y;
            if (editor) {
                DrawScaledReference(EngImageSlot(MapSideToMove() == 2 ? kReferenceSoviet : kReferenceAxis),
                                    sx, sy, t, t, colour);
                EngSelectFont(4, true);
                EngSetFontColour(0xFFEEEEEE);
                EngPrintAtClipped(sx + t + 12, sy + t + 10, &gClipRect, u"%d", i);
                EngRestoreFontColour();
            } else {
                // A location on both lists gets the shared marker in either pass: 25091 + 2 =
                // 25093, whichever side is being drawn.
                const int which = IsVictoryCityOfOther(loc, side) ? 2 : side == 2 ? 1 : 0;
                DrawMapImage(EngImageSlot(kVictoryMarkerFirst + which), sx + offset, sy + offset, colour);
            }
        }
    }
    EngSelectFont(2, true);
}

void DrawObjectiveLocations(int window) {
    const Window_s win = WindowOf(window);
    const bool editor = gEditorMode != 0;
    const bool bothComputer = AreBothSidesComputer();
    // This runs before the view is copied below, so the forced view 3 already holds for this
    // paint.
    if (gDebugMode && bothComputer && gGameState.lastTurn > 50) gUiObjectiveView = 3;
    const int view = gUiObjectiveView;
    // Outside the editor's computer-opponent slot only views 2 and 3 show.
    if (!(editor && gUiEditorAiSlot > 0) && view != 2 && view != 3) return;
    const int marker = EngImageSlot(view == 1              ? kReferenceNeutral
                                    : MapSideToMove() == 2 ? kReferenceSoviet
                                                           : kReferenceAxis);
    const int dx = Zoom() >= 8000 ? 7 : 0, dy = Zoom() >= 8000 ? 14 : 0;
    // Views 1 and 2, and any view in the editor: the side's victory
    // locations in view 1. The computer opponent's objective lists of view
    // 2 (and of the editor's other views) are not kept by this program: they
    // show nothing.
    if (view == 1) {
        for (int i = 0; i < 10; ++i) {
            int sx = 0, sy = 0;
            if (!LocationOnScreen(win, VictoryLocation(MapSideToMove(), i), &sx, &sy)) continue;
            sx += win.x;
            sy += win.y;
            DrawScaledReference(marker, sx, sy, dx, dy, 0xFFFFFFFF);
            EngSelectFont(4, true);
            EngSetFontColour(0xFFEEEEEE);
            EngPrintAtClipped(sx + dx + 12, sy + dy + 10, &gClipRect, u"%d", i);
            EngRestoreFontColour();
        }
        EngSelectFont(2, true);
    }
    // View 3: the fixed location list of the HQ's command; without an HQ
    // that has a command the view closes. The lists themselves are not
    // kept either.
    if (view == 3 && ((gDebugMode && bothComputer) || editor)) {
        // The unit number is checked before the table is read. Closing the view changes only the
        // globals; this call goes on with its own copy, so the change shows at the next paint.
        const int hq = gUiObjectiveHq;
        const int slot = IsUnitId(hq) && hq > 0 ? UnitAt(hq).front : 0;
        if (hq <= 0 || slot <= 0) gUiObjectiveView = gUiObjectiveHq = 0;
    }
}

// ---- command links ----

void DrawCommandLinks(int window) {
    const UnitList_s& sel = gGameState.selection;
    if ((gUiCommandLinks != 1 && gUiCommandLinks != 2) || sel.count <= 0 || gUiStackAdded != 0) return;
    int anchor = 0, last = 0;
    // No more than 40 entries are read, even if the count says more. Entries whose flag is 0 are
    // not selected and are passed over.
    for (int i = 0; i < std::min(sel.count, 40); ++i) {
        if (sel.flags[i] == 0 || !IsUnitId(sel.ids[i])) continue;
        last = sel.ids[i];
        const Unit_s& u = UnitAt(last);
        // The first selected HQ that is not an air base becomes the anchor; without one it is the
        // last selected unit. Selecting 12 (no HQ), 30 (HQ) and 41 (HQ) anchors the links at 30.
        if (anchor == 0 && u.hq > 0 && u.hq != kHqAirBase) anchor = last;
    }
    if (anchor == 0) anchor = last;
    if (anchor == 0 || IsPartisanUnit(anchor)) return;
    const Window_s win = WindowOf(window);
    const Unit_s& f = UnitAt(anchor);
    const int fx = GetUnitHexX(anchor), fy = GetUnitHexY(anchor);
    int ax = 0, ay = 0;
    if (!HexCentre(win, fx, fy, &ax, &ay)) return;
    const int n = UnitTableEnd();
    // One pass over the unit table finds both directions: units whose hhq is the anchor, and the
    // one unit that is the anchor's own hhq.
    for (int id = 1; id < n; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.x <= 0 || id == anchor || IsPartisanUnit(id)) continue;
        // A link within the anchor's own hex would have no length.
        if (u.x == fx && u.y == fy) continue;
        int bx = 0, by = 0;
        if (u.hhq == anchor) {
            // An air base counts as an ordinary unit here: it gets the colour of the non-HQ links
            // and disappears in mode 2.
            const bool hq = u.hq > 0 && u.hq != kHqAirBase;
            if (gUiCommandLinks == 2 && !hq) continue;
            if (HexCentre(win, u.x, u.y, &bx, &by))
                EngDrawLine(ax, ay, bx, by, hq ? 0xFF00FFFFu : 0xFF008CFFu, &gClipRect, 2.0f);
        } else if (id == f.hhq) {
            // The far end of the upward link is moved left and up, 7 pixels at zoom 10000, so that
            // it does not meet the end of a downward link to the same hex. This link is drawn in
            // both modes.
            const int shift = 3 * Zoom() / 4000;
            if (HexCentre(win, u.x, u.y, &bx, &by))
                EngDrawLine(ax, ay, bx - shift, by - shift, 0xFFFF8700u, &gClipRect, 2.0f);
        }
    }
}

// ---- icon box ----

namespace {

// Holds the layout between AddHexIconElements and DrawHexIconElements. A second layout before the
// draw replaces the first instead of adding to it.
std::vector<HexIconElement_s> gHexIconElements;

} // namespace

// The group decides only the order in the box, lower groups first. Numbers that no code maps to
// just leave an empty list and no gap on the screen.
int HexIconGroup(int code) {
    switch (code) {
    case 7:
    case 41:
        return 1;
    case 16:
    case 48:
    case 49:
    case 76:
        return 2;
    case 1:
    case 2:
    case 4:
    case 40:
    case 50:
    case 52:
    case 53:
    case 57:
    case 74:
        return 3;
    case 26:
    case 27:
    case 38:
    case 42:
        return 4;
    case 3:
        return 5;
    case 5:
    case 9:
    case 10:
    case 31:
    case 32:
    case 45:
    case 46:
    case 58:
    case 62:
    case 75:
        return 6;
    case 6:
    case 43:
    case 44:
        return 7;
    case 21:
    case 22:
    case 23:
    case 24:
    case 25:
    case 29:
    case 39:
    case 56:
    case 59:
        return 9;
    case 19:
    case 20:
    case 28:
    case 77:
        return 10;
    case 54:
        return 11;
    case 51:
        return 12;
    case 55:
    case 71:
    case 97:
    case 98:
    case 99:
        return 15;
    case 8:
    case 30:
    case 33:
    case 34:
        return 19;
    default:
        return 0;
    }
}

void AddHexIconElements() {
    gHexIconElements.clear();
    // Cleared before the test for an empty box, so an empty box also counts as laid out.
    gUiHexIconsStale = 0;
    // Entry 0 is the number of pictures, which sizes the box; the entries after it hold the count
    // for each picture.
    const int n = gUiHexIcons[0];
    if (n < 1) return;
    // Up to 11 pictures fit one row. 30 pictures give 30 / 12 + 1 = 3 rows of 30 / 3 + 1 = 11
    // columns. The extra column takes up the remainder, and columns is never 0, which the division
    // by it below relies on.
    const int rows = n / 12 + 1;
    const int columns = n / rows + (n >= 12 ? 1 : 0);
    // The box grows upward: its bottom stays 25 pixels above the screen's lower edge and each row
    // adds 50.
    const int top = gScreenHeight - 50 * rows - 25;
    // The entries by group, each group in ascending entry order: ground
    // pictures by their element type's code, aircraft (past the side word)
    // in group 0.
    std::vector<int> byGroup[20];
    for (int e = 1; e < kHexIconWords; ++e) {
        if (e == kHexIconSideWord || gUiHexIcons[e] == 0) continue;
        // The id is checked before the element table is read. Entries past the side word are
        // aircraft and must not be looked up there.
        const int group = e < kHexIconSideWord && IsGroundElemId(e) ? HexIconGroup(GroundElemAt(e).type) : 0;
        byGroup[std::clamp(group, 0, 19)].push_back(e);
    }
    int k = 0;
    for (const std::vector<int>& group : byGroup) {
        for (int e : group) {
            // k runs on across the groups, so a new group follows without a break. With 11
            // columns, k = 13 is column 2 of row 1: x = 300 + 120 = 420 and y = top + 50.
            const int x = 300 + 60 * (k % columns), y = top + 50 * (k / columns);
            const int count = gUiHexIcons[e];
            // Shorter numbers start further right so that they sit roughly centred under the
            // picture: 7 is moved by 9 pixels, 250 by 3, and 2500 by -2.
            const int pad = count < 10 ? 9 : count < 100 ? 6 : count < 1000 ? 3 : -2;
            const int id = e < kHexIconSideWord ? 35000 + e : 40000 + (e - kHexIconSideWord);
            gHexIconElements.push_back({id, x + 1, y, count, x + 11 + pad, y + 30});
            ++k;
        }
    }
}

void DrawHexIconElements() {
    for (const HexIconElement_s& e : gHexIconElements) {
        const int slot = EngImageSlot(e.imageId);
        // A picture without an image slot is left out, but its count is still written.
        if (slot > 0) DrawMapImage(slot, e.x, e.y);
        EngPrintAtClipped(e.textX, e.textY, &gClipRect, u"%d", e.count);
    }
    // Emptied after drawing, so a paint that lays out no new box does not show the old one again.
    gHexIconElements.clear();
}

const std::vector<HexIconElement_s>& PendingHexIconElements() {
    return gHexIconElements;
}
