// SDL events through the platform's translation into the engine's input
// state: system keys, characters with Ctrl, double clicks, the wheel and
// window moves, on the dummy video driver.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "engine/gui/event_wait.h"
#include "engine/core/heap.h"
#include "engine/gui/input.h"
#include "engine/gui/message_queue.h"
#include "engine/media/window_device.h"
#include "engine/gui/windows.h"
#include "platform/sdl_device.h"
#include "platform/sdl_window.h"

#include "tests/support/headless_device.h"

namespace {

// Feeds hand-made SDL events straight to the window's Translate and checks the result at one of
// two points: as messages polled off the device's queue, or as the global input state after the
// engine has handled that queue. SetUp opens a headless screen, resets the input and empties the
// queue, so a test sees only the events it sends itself.
class SdlInputTest : public ::testing::Test {
  protected:
    HeadlessDevice_s screen;
    SdlDevice_c* device = nullptr;

    void SetUp() override {
        ASSERT_TRUE(screen.Open()) << SDL_GetError();
        device = screen.device;
        EngSetMessageSource(nullptr);
        EngResetInput();
        Drain();
    }
    void TearDown() override {
        // The input state is global and outlives the fixture, so a key or button left held here
        // would carry over into the next test.
        EngResetInput();
        screen.Close();
        device = nullptr;
    }
    void Drain() {
        EngMessage_s m;
        while (device->PollMessage(m)) {
        }
    }
    // The event bypasses SDL's own queue and keyboard state, so a held modifier has to be given in
    // mod with every key.
    void Key(SDL_EventType type, SDL_Keycode sym, uint16_t mod = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        device->Window().Translate(e);
    }
    // Empties the queue as it collects, so a later EngHandleMessages meets only events sent after
    // this call.
    std::vector<EngMessage_s> Messages() {
        std::vector<EngMessage_s> out;
        EngMessage_s m;
        while (device->PollMessage(m))
            out.push_back(m);
        return out;
    }
};

TEST_F(SdlInputTest, AltAndF10AreSystemKeys) {
    Key(SDL_KEYDOWN, SDLK_LALT, KMOD_LALT);
    Key(SDL_KEYDOWN, SDLK_x, KMOD_LALT);
    // The release carries no modifier, yet it must still arrive as a system key; F10 likewise
    // needs no Alt, while F11 stays an ordinary key.
    Key(SDL_KEYUP, SDLK_LALT);
    Key(SDL_KEYDOWN, SDLK_F10);
    Key(SDL_KEYDOWN, SDLK_F11);
    const std::vector<EngMessage_s> got = Messages();
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[0].message, kEngMsgSysKeyDown);
    EXPECT_EQ(got[0].wParam, uint64_t(kEngVkAlt));
    EXPECT_EQ(got[1].message, kEngMsgSysKeyDown) << "a key typed with Alt held";
    EXPECT_EQ(got[1].wParam, uint64_t('X'));
    EXPECT_EQ(got[2].message, kEngMsgSysKeyUp);
    EXPECT_EQ(got[3].message, kEngMsgSysKeyDown);
    EXPECT_EQ(got[4].message, kEngMsgKeyDown);

    // Through the engine: F10 is a key code, Alt none.
    Key(SDL_KEYDOWN, SDLK_F10);
    EngHandleMessages();
    EXPECT_EQ(gLastKey, kEngKeyF10);
    Key(SDL_KEYDOWN, SDLK_LALT, KMOD_LALT);
    EngHandleMessages();
    // gLastKey held F10's code from the step before, so 0 shows that it was cleared, not merely
    // left alone.
    EXPECT_EQ(gLastKey, 0);
    EXPECT_TRUE(gInput.altHeld);
}

TEST_F(SdlInputTest, CtrlCombinationsBecomeTheEngineCodes) {
    // V gives its control character (86 - 64 = 22), A and 5 give their ASCII codes, and C leaves
    // no code.
    struct Case {
        SDL_Keycode sym;
        int code;
    } cases[] = {{SDLK_v, 22}, {SDLK_a, 65}, {SDLK_c, 0}, {SDLK_5, 53}};
    for (const Case& c : cases) {
        EngPumpMessages();
        Key(SDL_KEYDOWN, SDLK_LCTRL, KMOD_LCTRL);
        Key(SDL_KEYDOWN, c.sym, KMOD_LCTRL);
        Key(SDL_KEYUP, c.sym, KMOD_LCTRL);
        Key(SDL_KEYUP, SDLK_LCTRL);
        // One call handles all four messages, so the code set by the press must survive the two
        // releases behind it.
        EngHandleMessages();
        EXPECT_EQ(gLastKey, c.code) << SDL_GetKeyName(c.sym);
    }
    // Esc types its character, which finds a screen's exit.
    EngPumpMessages();
    Key(SDL_KEYDOWN, SDLK_ESCAPE);
    EngHandleMessages();
    EXPECT_EQ(gLastKey, kEngKeyEsc);
}

TEST_F(SdlInputTest, PointerEventsFillTheInputState) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.clicks = 1;
    e.button.x = 120;
    e.button.y = 80;
    device->Window().Translate(e);
    e.type = SDL_MOUSEBUTTONUP;
    device->Window().Translate(e);
    e.type = SDL_MOUSEBUTTONDOWN;
    // The click count in the event marks the double click, so the test needs no timing.
    e.button.clicks = 2;
    device->Window().Translate(e);
    // The members of SDL_Event share one union, so button data left in place would be read as
    // wheel fields.
    e = SDL_Event{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = -2;
    device->Window().Translate(e);
    EngHandleMessages();
    EXPECT_EQ(gInput.clickX, 120);
    EXPECT_EQ(gInput.clickY, 80);
    EXPECT_TRUE(gInput.leftDouble);
    EXPECT_FALSE(gInput.leftHeld) << "the release came between";
    // Two notches at 120 each, with the sign kept: -2 * 120 = -240.
    EXPECT_EQ(gInput.wheelDelta, -240);

    // A window move reads the rectangles again (and is not fatal).
    e = SDL_Event{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_MOVED;
    device->Window().Translate(e);
    const std::vector<EngMessage_s> got = Messages();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, kEngMsgMove);
    // Messages() has already taken the move off the queue, so it is handed to the window procedure
    // directly.
    EngWindowProc(nullptr, kEngMsgMove, 0, 0);
    EXPECT_EQ(gEngDx9.clientRect, device->ClientRect());
}

TEST_F(SdlInputTest, TheQuitAfterCloseEndsModalWaits) {
    EngMessage_s close;
    close.message = kEngMsgClose;
    gEngDx9.HandleMessage(close); // destroys the window and posts the quit
    EXPECT_THROW(EngWaitForInput(0), const char*);
}

TEST_F(SdlInputTest, CursorChangesReachSdl) {
    SdlInstallEngineInput();
    EngSetCursor(kEngCursorWait, true);
    EngSetCursor(kEngCursorArrow, false);
    EXPECT_EQ(EngCurrentCursor(), kEngCursorWait) << "the wait cursor stays unless forced";
    EngSetCursor(kEngCursorArrow, true);
    EXPECT_EQ(EngCurrentCursor(), kEngCursorArrow);
    // The hook is global and TearDown does not clear it, so it must go before the next test.
    gEngCursorHook = nullptr;
}

// The minimum limits the window rectangle, frame included: the client area
// may be smaller by the frame.
TEST(SdlWindowMinimum, TheFrameComesOffTheClientMinimum) {
    struct Case_s {
        int top, left, bottom, right, width, height;
    } const cases[] = {
        {0, 0, 0, 0, 1024, 768},    // no frame (headless)
        {30, 4, 4, 4, 1016, 734},   // caption and borders
        {-1, -1, -1, -1, 1024, 768} // nonsense frame sizes count as none
    };
    for (const Case_s& c : cases) {
        int w = 0, h = 0;
        // With the caption and borders the width is 1024 - 4 - 4 = 1016 and the height 768 - 30 -
        // 4 = 734.
        SdlClientMinimum(1024, 768, c.top, c.left, c.bottom, c.right, w, h);
        EXPECT_EQ(w, c.width) << c.top;
        EXPECT_EQ(h, c.height) << c.top;
    }
    int w = 0, h = 0;
    // The frame exceeds the minimum here: 10 - 20 - 20 = -30 wide and 10 - 30 - 20 = -40 high,
    // both raised to 1.
    SdlClientMinimum(10, 10, 30, 20, 20, 20, w, h);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 1) << "never below one pixel";
}

TEST(SdlInputFatal, FatalErrorOnTheSdlDeviceExitsWithErrorOnStderr) {
    // The block runs in a child process, so the environment change, the device and the heap do not
    // reach other tests. A failed Create leaves with code 3, which cannot pass for the expected 1.
    EXPECT_EXIT(
        {
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            auto* device = new SdlDevice_c;
            EngSetDevice(device);
            EngInitHeap(1 << 20);
            if (!gEngDx9.Create(1024, 768, false)) std::_Exit(3);
            EngFatalError(u"Can't create main window", nullptr);
        },
        testing::ExitedWithCode(1), "ERROR: Can't create main window");
}

} // namespace
