// The clipboard: SDL's when video runs, the in-process one otherwise.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/media/clipboard.h"
#include "platform/sdl_clipboard.h"

namespace {

// Sends non-ASCII text through the engine's clipboard calls and back. The installed clipboard is
// shared state, so each test installs its own first, and the second puts the default back at its
// end.
TEST(Clipboard, InProcessWhenNothingIsInstalled) {
    EngSetClipboard(nullptr);
    EXPECT_EQ(EngGetClipboard(), EngLocalClipboard());
    ASSERT_TRUE(EngSetClipboardText(u"Gr\u00fc\u00dfe \u0416"));
    std::u16string out;
    ASSERT_TRUE(EngGetClipboardText(out));
    EXPECT_EQ(out, u"Gr\u00fc\u00dfe \u0416");
}

TEST(Clipboard, SdlWithAndWithoutVideo) {
    SdlInstallClipboard();
    ASSERT_NE(EngGetClipboard(), EngLocalClipboard());
    // No video: the in-process clipboard stands in.
    ASSERT_FALSE(SDL_WasInit(SDL_INIT_VIDEO));
    ASSERT_TRUE(EngSetClipboardText(u"headless"));
    std::u16string out;
    ASSERT_TRUE(EngGetClipboardText(out));
    EXPECT_EQ(out, u"headless");

    // The clipboard installed before video started must go on working now, without being installed
    // again.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    ASSERT_TRUE(EngSetClipboardText(u"through SDL \u00e9"));
    ASSERT_TRUE(EngGetClipboardText(out));
    EXPECT_EQ(out, u"through SDL \u00e9");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    EngSetClipboard(nullptr);
}

} // namespace
