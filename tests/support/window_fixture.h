#pragma once
// A fixture for the engine's windows, input and buttons: the recording
// device at 1024 x 768, the engine heap, a window table of 120 slots, a
// button table, a font with fixed metrics (8 pixels a character, 16 a line),
// a scripted message source and the virtual clock.
#include <gtest/gtest.h>

#include <memory>

#include "engine/gui/buttons.h"
#include "engine/gui/event_wait.h"
#include "engine/media/font_rasteriser.h"
#include "engine/media/fonts.h"
#include "engine/core/heap.h"
#include "engine/gui/element_list.h"
#include "engine/gui/input_box.h"
#include "engine/gui/input.h"
#include "engine/gui/message_queue.h"
#include "engine/media/window_device.h"
#include "engine/gui/windows.h"
#include "platform/sys/clock.h"
#include "tests/support/fake_device.h"

class FixedFace_c : public EngFontFace_c {
  public:
    int Ascent() const override { return 12; }
    int LineHeight() const override { return 16; }
    bool HasGlyph(char16_t) const override { return true; }
    int Advance(char16_t) override { return 8; }
    bool Render(char16_t c, EngGlyphImage_s& out) override {
        out = EngGlyphImage_s{};
        out.advance = 8;
        if (c == u' ') return true;
        out.width = 6;
        out.height = 10;
        out.top = 10;
        out.coverage.assign(60, 255);
        return true;
    }
    void Ranges(EngGlyphSet_s& out) override { out.ranges = {{u' ', 0x7F - 0x20}, {0xA0, 0x60}}; }
};

class FixedRasteriser_c : public EngFontRasteriser_c {
  public:
    std::unique_ptr<EngFontFace_c> OpenFace(const char16_t*, int, bool, bool, int) override {
        return std::make_unique<FixedFace_c>();
    }
};

class WindowFixture : public ::testing::Test {
  protected:
    FakeDevice_c fake;
    FixedRasteriser_c rasteriser;
    EngScriptedMessages_c script;

    void SetUp() override {
        ASSERT_TRUE(EngInitHeap(16 * 1024 * 1024));
        EngSetDevice(&fake);
        ASSERT_TRUE(gEngDx9.Create(1024, 768, false));
        ASSERT_TRUE(gAppActive);
        EngSetFontRasteriser(&rasteriser);
        const int font = gEngFontTable.Create(12, 0, u"Arial", 1);
        ASSERT_GE(font, 0);
        gEngFontTable.slots[font].fontId = 1;
        ASSERT_TRUE(EngInitWindows(120));
        ASSERT_TRUE(EngInitButtons(500));
        EngResetInput();
        EngSetMessageSource(&script);
        SysUseVirtualClock(true, 1000000);
        fake.ClearCalls();
    }
    void TearDown() override {
        SysUseVirtualClock(false);
        EngSetMessageSource(nullptr);
        EngResetInput();
        EngSetClickHook(nullptr);
        EngSetClosingHook(nullptr);
        gEngElementHooks = EngElementHooks_s{};
        // The input box builds its button list once and the list installs
        // the element hooks as it is built: with the hooks cleared, the next
        // case must build it afresh.
        gInputBoxList.Destroy();
        gEngGuiHooks = EngGuiHooks_s{};
        gEngMediaSkipHook = nullptr;
        gEngInputBoxDraw = nullptr;
        EngShutdownButtons();
        EngShutdownWindows();
        gEngFontTable.Destroy();
        EngSetFontRasteriser(nullptr);
        gEngDx9.Destroy();
        EngSetDevice(nullptr);
        EngFreeHeap();
    }

    // A shown plain window at a rectangle; answers its slot.
    int Window(int key, int priority, int x, int y, int w, int h, EngDrawFn draw = nullptr,
               EngMouseFn move = nullptr, EngClickFn click = nullptr, int flags = 0) {
        const int index = EngCreateWindow(key, draw, move, click, nullptr, priority);
        EXPECT_GT(index, 0);
        EngSetWindowPos(key, x, y);
        EngSetWindowSize(key, w, h);
        EngSetWindowFlags(key, flags);
        EngShowWindow(key, priority);
        return index;
    }
    // A text button owned by the window with that slot (0: none).
    int Button(int window, int id, int x, int y, int hotKey = 0, void (*callback)(int) = nullptr,
               const char16_t* caption = u"OK") {
        gEngDrawTarget = window;
        const int slot = EngAddTextButtonAt(id, x, y, hotKey, callback, u"%s", caption);
        gEngDrawTarget = 0;
        EXPECT_GE(slot, 0);
        return slot;
    }
    // Hands the scripted messages to the input state.
    void Handle() { EngHandleMessages(); }
    // One pass of the main loop's dispatch: moves, event wait, click.
    int Pass() {
        EngDispatchInput(0, true);
        const int r = EngWaitEvent(true, true, 0);
        EngDispatchClick(0, true);
        return r;
    }
};
