/*
 * Measures, places and draws the text of the message pop-up. WrapMessage breaks gMessagePopupText
 * into line ranges, and GetMessagePopupRect turns the widest line and the line count into a box on
 * the screen. DrawMessagePopup asks for that box, draws the frame and prints the lines into it.
 * Wrapping and measuring depend on the font selected at the time, so both entry points select
 * kPopupFont first.
 */
#include "shell/message_popup.h"

#include <algorithm>

#include "engine/media/fonts.h"
#include "engine/media/shapes.h"
#include "engine/text/text_utils.h"
#include "engine/media/texture_font.h"
#include "engine/media/window_device.h"
#include "engine/gui/windows.h"
#include "state/messages/popups.h"

namespace {

constexpr int kPopupFont = 2;

// Positions into gMessagePopupText, not copies: they hold for as long as that text is unchanged.
struct PopupLines_s {
    int count = 0;
    int starts[kMessagePopupLines] = {};
    int lengths[kMessagePopupLines] = {};
};

PopupLines_s WrapMessage() {
    PopupLines_s l;
    if (gMessagePopupText[0] != 0)
        l.count =
            EngWrapText(gMessagePopupText, l.starts, l.lengths, kMessagePopupLines, -1, gScreenWidth / 2);
    // The callers loop up to count over arrays of kMessagePopupLines entries, so a negative or
    // larger result must not get through. An empty text leaves count at 0.
    l.count = std::clamp(l.count, 0, kMessagePopupLines);
    return l;
}

void PopupLineText(const PopupLines_s& l, int i, char16_t (&out)[kEngTextLimit]) {
    EngCleanTextInto(gMessagePopupText + l.starts[i], l.lengths[i], out, 0);
}

// The font's own width value: the widest glyph, which also covers the
// blank drawn on each side of a line.
int FontWidthValue() {
    const EngTextureFont_c* f = EngCurrentFont();
    return f != nullptr ? f->WidestGlyph() : 0;
}

} // namespace

bool GetMessagePopupRect(EngRect_s* box, int* lines, int* lineHeight) {
    EngSelectFont(kPopupFont, true);
    const PopupLines_s l = WrapMessage();
    if (l.count <= 0) return false;
    int widest = 0;
    char16_t line[kEngTextLimit];
    // Measures the cleaned text, the same that DrawMessagePopup prints, so the box fits what is
    // drawn.
    for (int i = 0; i < l.count; ++i) {
        PopupLineText(l, i, line);
        widest = std::max(widest, EngTextWidthCurrent(line));
    }
    const int h = EngTextHeight(nullptr, -1);
    int left = gScreenWidth / 5;
    // On a screen 1000 wide, left starts at 200; a widest line of 850 would end at 1057, so left
    // moves to 143.
    if (left + widest + 7 > gScreenWidth) left = gScreenWidth - widest - 7;
    int top = gScreenHeight / 5;
    // With a height of 1000, 40 lines and h = 19, the lines take 800 from top 200 and pass the
    // limit of 900, so top becomes 900 - 800 + 4 = 104.
    const double limit = gScreenHeight * 0.9;
    // As the pop-up has always placed itself: the lines' height is taken
    // off the limit and the 4-pixel margin added back.
    if (top + l.count * (h + 1) + 4 > limit) top = int(limit - l.count * (h + 1) + 4);
    if (box != nullptr)
        *box = EngRect_s{left, top, left + FontWidthValue() + widest + 1, top + l.count * (h + 1)};
    if (lines != nullptr) *lines = l.count;
    if (lineHeight != nullptr) *lineHeight = h;
    return true;
}

void DrawMessagePopup(int index, int level) {
    (void)level;
    EngSelectFont(kPopupFont, true);
    EngSetDrawTarget(index);
    EngRect_s box{};
    int lines = 0, h = 0;
    if (!GetMessagePopupRect(&box, &lines, &h)) return;
    EngSetFontColour(0xFFFFFFFF);
    DrawPopupFrame(box, false, 0);
    // The rectangle call returns just the count, so the text is wrapped again here for the line
    // ranges.
    const PopupLines_s l = WrapMessage();
    char16_t line[kEngTextLimit];
    for (int i = 0; i < l.count; ++i) {
        PopupLineText(l, i, line);
        // The step of h + 1 is the one the box height was computed with; change both together.
        EngPrintAt(box.left, box.top + i * (h + 1), u" %s ", line);
    }
}
