/*
 * Holds one line of text with its corner and, on drawing, fits a pop-up frame around it.
 */
#include "shell/status_box.h"

#include "engine/media/fonts.h"
#include "engine/media/shapes.h"
#include "engine/text/text_utils.h"
#include "engine/gui/windows.h"

char16_t gUiStatusText[kStatusTextChars] = {};
int32_t gUiTipX = 0, gUiTipY = 0;

void SetStatusText(const char16_t* text, int x, int y) {
    EngWcsCopyN(gUiStatusText, text != nullptr ? text : u"", kStatusTextChars, kStatusTextChars - 1);
    gUiTipX = x;
    gUiTipY = y;
}

void DrawStatusTextBox(int index, int level) {
    EngSetDrawTarget(index);
    if (level == 1) {
        gUiStatusText[0] = 0;
        return;
    }
    if (gUiStatusText[0] == 0) return;
    const int w = EngTextWidthCurrent(gUiStatusText);
    const int h = EngTextHeight(nullptr, -1);
    // The frame is 8 pixels larger than the text both ways, with the text 4 in: a 100 x 14 line
    // gets 108 x 22.
    DrawPopupFrame(EngRect_s{gUiTipX, gUiTipY, gUiTipX + w + 8, gUiTipY + h + 8}, false, 0);
    EngPrintAt(gUiTipX + 4, gUiTipY + 4, u"%s", gUiStatusText);
}
