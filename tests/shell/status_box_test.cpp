// The status text box: drawn framed at its place until the next full redraw.
#include <gtest/gtest.h>

#include <vector>

#include "engine/media/window_device.h"
#include "engine/gui/windows.h"
#include "shell/status_box.h"
#include "tests/support/game_session.h"

namespace {

class StatusBoxTest : public GameSession_c {
  protected:
    // Copies the whole back buffer to read one pixel, stored row by row. A failed read or a point
    // past the right or bottom edge gives 0, which Lit counts as dark.
    static uint32_t PixelAt(int x, int y) {
        std::vector<uint32_t> px;
        int w = 0, h = 0;
        if (!EngGetDevice()->ReadBackBuffer(px, w, h) || x >= w || y >= h) return 0;
        return px[size_t(y) * size_t(w) + size_t(x)];
    }
    // The mask drops the alpha byte, so opaque black, 0xFF000000, is not lit.
    static bool Lit(uint32_t argb) { return (argb & 0xFFFFFFu) != 0; }
};

TEST_F(StatusBoxTest, AFullRedrawRemovesTheTextForGood) {
    SetStatusText(u"Setting Map Scroll speed", 300, 300);
    EngRedrawAll(0, true);
    EXPECT_TRUE(Lit(PixelAt(302, 302))) << "the frame is drawn";
    EXPECT_FALSE(Lit(PixelAt(200, 200)));
    EngRedrawAll(0, true);
    EXPECT_EQ(gUiStatusText[0], u'S') << "a redraw at level 0 keeps the text";

    // Level 1 empties the text itself, so the level 0 redraw after it has nothing to bring back.
    EngRedrawAll(1, true);
    EXPECT_EQ(gUiStatusText[0], 0);
    EngRedrawAll(0, true);
    EXPECT_FALSE(Lit(PixelAt(302, 302))) << "an empty text draws nothing, not even the frame";
}

} // namespace
