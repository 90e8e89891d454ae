#include "shell/map/tooltip_window.h"

#include <algorithm>

#include "engine/media/device.h"
#include "engine/media/draw.h"
#include "engine/media/fonts.h"
#include "engine/media/image_table.h"
#include "engine/gui/input.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/screens.h"
#include "engine/media/shapes.h"
#include "engine/text/text_utils.h"
#include "engine/media/window_device.h"
#include "engine/gui/windows.h"
#include "ground/attacks/battle_predicates.h"
#include "shell/main_loop.h"
#include "shell/map/hover_text.h"
#include "shell/map/map_click.h"
#include "shell/map/paint/map_paint_state.h"
#include "shell/map/paint/overlays.h"
#include "shell/map/panel_flags.h"
#include "shell/menus/main_menu_screen.h"
#include "shell/screen_registry.h"
#include "shell/status_box.h"
#include "state/queries/unit_lists.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/settings/preferences.h"

namespace {

constexpr int kTipFont = 2;
constexpr int kFrameMargin = 10; // the pop-up frame's art lies this far outside the box
constexpr float kBottomShare = 0.9f;
constexpr char kCentredScreens[] = {'M', '%', 'L', 'J', 'I', 'P', 'O', 'i'};

bool ShiftCounts() {
    return gUiShiftShown || EngShiftDown() || gUiShiftLock;
}

// The wrapped lines of a text: start and length of each.
struct TipLines_s {
    int starts[kTipMaxLines] = {};
    int lengths[kTipMaxLines] = {};
    int count = 0;
};

TipLines_s Wrap(const std::u16string& text) {
    TipLines_s l;
    if (!text.empty())
        l.count = std::clamp(
            EngWrapText(text.c_str(), l.starts, l.lengths, kTipMaxLines, int(text.size()), gScreenWidth / 2),
            0, kTipMaxLines);
    return l;
}

// The bottom limit at nine tenths of a height, as a single-precision value.
bool MoveUpAbove(int height, int* y, int boxHeight) {
    const float limit = kBottomShare * float(height);
    if (float(*y + boxHeight + 4) <= limit) return false;
    *y = int(limit - float(boxHeight) + 4.0f);
    return true;
}

} // namespace

EngRect_s gUiTipBoxDrawn;

bool SelectionHasFlag() {
    const UnitList_s& s = gGameState.selection;
    for (int i = 0; i < s.count && i < 40; ++i)
        if (s.flags[i] != 0) return true;
    return false;
}

TipPoint_s PlaceTip(const TipPlacement_s& p) {
    const int w = p.width, boxHeight = p.lines * p.lineHeight;
    int x = p.hexText ? p.tipX + 20 : p.pointerX + 30;
    int y = p.hexText ? p.tipY + 65 : p.pointerY + 30;
    const int layoutRight = p.layoutWidth + p.layoutOffsetX;
    if (!p.mapShown && x + w + 7 > layoutRight)
        x = layoutRight - w - 20;
    else if (x + w + 7 > p.screenWidth)
        x = p.screenWidth - w - 7;
    bool moved = false;
    if (p.centredScreenShown) moved = MoveUpAbove(p.layoutOffsetY + kLayoutAreaHeight, &y, boxHeight);
    if (!moved) MoveUpAbove(p.screenHeight, &y, boxHeight);
    if (p.hexText && p.fixedPlace != -1) {
        x = int16_t(uint32_t(p.fixedPlace) & 0xFFFF) + 10;
        y = int16_t(uint32_t(p.fixedPlace) >> 16) + 10;
    }
    // The box is w + 8 wide and its frame lies 10 pixels outside it: moved
    // to the screen's width less w + 7 it lost its frame and the end of its
    // lines at the right edge, and a fixed place from the preferences file
    // may lie anywhere. The box and its frame are held on the screen, the
    // left and top first.
    x = std::max(kFrameMargin, std::min(x, p.screenWidth - (w + 8) - kFrameMargin));
    y = std::max(kFrameMargin, std::min(y, p.screenHeight - boxHeight - kFrameMargin));
    return {x, y};
}

int ChooseAttackCursor(int hx, int hy) {
    GameState_s& gs = gGameState;
    // The attack test depends on the kind (artillery reaches two hexes only
    // in a deliberate attack): it is set before each test and keeps the
    // last value set.
    gs.attackType = kAttackDeliberate;
    const bool enemy = ListDetectedUnitsInHex(hx, hy, UnitListFilter::kOtherSide) > 0;
    if (enemy && ShiftCounts() && CanSelectedStackAttackHex(hx, hy)) return kDeliberateAttackCursor;
    if (!enemy) return 0;
    gs.attackType = kAttackHasty;
    if (!gUiStackAdded && CanSelectedStackAttackHex(hx, hy)) return kHastyAttackCursor;
    return 0;
}

void PaintTooltipWindow(int index, int) {
    GameState_s& gs = gGameState;
    if (gs.aiMoving) return;
    EngSetDrawTarget(index);
    const int px = gInput.rawX, py = gInput.rawY;
    const bool mapShown = ScreenWindowShown(kScreenMap);

    // The element's tip comes from the engine's draw of the shown screens.
    if (gToolTipText[0] != 0) gUiTipText1 = gToolTipText;
    if ((py < kCommandBarHeight && mapShown) || gUiInfoScreenUp || gs.turnProcessing) gUiTipText2.clear();
    if (gs.mapMode == kMapModeBattleSites && gUiCombatReview && ScreenWindowShown(kScreenCombat) &&
        py < kCombatReviewBottom && px > gUiLayoutOffsetX && px < gUiLayoutOffsetX + kLayoutAreaWidth)
        gUiTipText2.clear();
    if (!gUiMouseoverDue) gUiTipText1.clear();
    DropStaleHoverText();

    const int hx = gUiPointerHexX, hy = gUiPointerHexY;
    if (!gEditorMode && gs.selection.count >= 1 && SelectionHasFlag() && !IsMapPanelOpen() && mapShown &&
        (gs.mapMode == kMapModeNormal || gs.mapMode == kMapModeAmphibiousMove)) {
        const int cursor = ChooseAttackCursor(hx, hy);
        if (cursor != 0)
            EngDrawImageEx(EngImageSlot(cursor), float(px - 10), float(py - 20), &gClipRect, 0xFFFFFFFFu,
                           0.0f, kEngScaleOne, false, nullptr);
    } else if (py > kCommandBarHeight) {
        gUiTabHeld = gInput.keyDown == '\t' ? 1 : 0;
        const bool boxHex = hx == gUiHexIconsX && hy == gUiHexIconsY;
        // A pinned box keeps the text away from other hexes; on its own hex
        // the box, pinned or shown by the preference or Tab, stands in for
        // the text, which would otherwise cover it.
        if (gUiHexIconsPinned && (!boxHex || gUiHexIcons[0] == 0)) return;
        if (boxHex && gUiHexIcons[0] != 0 &&
            (gUiHexIconsPinned || gPrefs.words[kPrefElementIcons] != 0 || gUiTabHeld))
            return;
    }

    EngSelectFont(kTipFont, true);
    const std::u16string* text = &gUiTipText2;
    TipLines_s lines = Wrap(gUiTipText2);
    bool mouseOver = false;
    if (lines.count == 0) {
        lines = Wrap(gUiTipText1);
        text = &gUiTipText1;
        mouseOver = true;
        gUiTipText2.clear();
        if (lines.count == 0) return;
    }

    char16_t line[kEngTextLimit];
    int widest = 0;
    for (int i = 0; i < lines.count; ++i) {
        EngCleanTextInto(text->c_str() + lines.starts[i], lines.lengths[i], line, 0);
        widest = std::max(widest, EngTextWidthCurrent(line));
    }
    const int lineHeight = EngTextHeight(nullptr, -1) + 1;
    const int32_t fixed = gPrefs.words[kPrefHexPopupLocation];
    if (fixed != -1) {
        gUiTipX = int16_t(uint32_t(fixed) & 0xFFFF);
        gUiTipY = int16_t(uint32_t(fixed) >> 16);
    }
    TipPlacement_s p;
    p.hexText = !mouseOver;
    p.pointerX = px;
    p.pointerY = py;
    p.tipX = gUiTipX;
    p.tipY = gUiTipY;
    p.fixedPlace = fixed;
    p.width = widest;
    p.lines = lines.count;
    p.lineHeight = lineHeight;
    p.mapShown = mapShown;
    for (char key : kCentredScreens)
        p.centredScreenShown |= ScreenWindowShown(key);
    p.screenWidth = gScreenWidth;
    p.screenHeight = gScreenHeight;
    p.layoutOffsetX = gUiLayoutOffsetX;
    p.layoutOffsetY = gUiLayoutOffsetY;
    p.layoutWidth = gUiLayoutWidth;
    const TipPoint_s at = PlaceTip(p);
    int x = at.x, y = at.y;

    EngSetFontColour(0xFFFFFFFFu);
    const bool visible =
        (gUiHexPopupDue && !gUiTipText2.empty()) || (gUiMouseoverDue && !gUiTipText1.empty());
    if (visible) {
        gUiTipBoxDrawn = EngRect_s{x, y, x + widest + 8, y + lines.count * lineHeight};
        DrawPopupFrame(gUiTipBoxDrawn, false, 0);
    }
    for (int i = 0; i < lines.count; ++i) {
        EngCleanTextInto(text->c_str() + lines.starts[i], lines.lengths[i], line, 0);
        if (visible) EngPrintAt(x, y, u" %s ", line);
        y += lineHeight;
    }
    if (!mapShown || mouseOver) gUiTipText2.clear();
    gUiTipText1.clear();
    gToolTipText[0] = 0;
}
