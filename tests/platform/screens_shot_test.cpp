// A test screen of our own on the SDL device (dummy driver, software
// renderer), driven by scripted input and checked by state and by pixels
// read back from the back buffer: a scrolling list with its bar, image
// buttons, a toggle, a pop-up group, a tree, a sorted table and a tool tip.
// ORVANE_SHOT_DIR, when set, receives the pictures as PNG files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/gui/buttons.h"
#include "engine/gui/element_input.h"
#include "engine/gui/event_wait.h"
#include "engine/media/fonts.h"
#include "engine/core/heap.h"
#include "engine/gui/input.h"
#include "engine/gui/message_queue.h"
#include "engine/gui/screen_api.h"
#include "engine/gui/screens.h"
#include "engine/media/window_device.h"
#include "engine/gui/windows.h"
#include "platform/sdl_device.h"
#include "platform/sys/clock.h"
#include "tests/support/window_fixture.h"

namespace {

constexpr uint32_t kBack = 0xFF202040, kShotRed = 0xFFC00000, kShotGreen = 0xFF00C000;
int gClicks = 0;
void Count(int) {
    ++gClicks;
}

void BuildTestScreen(int) {
    EngElementList_c* l = gCurScreen->list;
    l->stepY = 20;
    EngAddFixedText(20, 20, u"Test screen");
    for (int i = 0; i < 30; ++i)
        EngAddScrollingTextButton(100 + i, nullptr, 30, 60 + i * 20, u"Row %d", i);
    EngSetListArea(1, 20, 60, 420, 260, 0);
    // Image buttons: one per state picture; the second is a check box.
    EngAddImageButton(901, 1, Count, 500, 60, 0, 0, false);
    EngSetToolTip(1, u"Red button");
    const int box = EngAddImageButton(901, 2, Count, 560, 60, 0, 0, false);
    l->elements[box].toggle = 1;
    // A menu that opens a pop-up group of one green item.
    EngAddFixedTextButton(3, nullptr, 500, 120, u"Menu");
    l->SetClickGroup(l->current, 7);
    const int item = EngAddImageElement(EngImageSlot(920), 500, 140, 0, 0);
    l->SetElementFlags(item, kEngElPopup | kEngElHasImage | kEngElInteractive);
    l->SetGroup(item, 7);
    l->SetElementId(item, 4);
    l->SetElementCallback(item, Count);
    // A tree of one root and two children, collapsed.
    const int root = EngAddFixedText(720, 100, u"Root");
    const int a = EngAddFixedText(0, 0, u"Child A");
    const int b = EngAddFixedText(0, 0, u"Child B");
    l->SetTreeLinks(root, -1, a, -1, false);
    l->SetTreeLinks(a, root, -1, b, false);
    l->SetTreeLinks(b, root, -1, -1, false);
    l->LayoutTrees();
    // A table sorted by the screen's saved sort.
    const char16_t* names[3] = {u"Kursk", u"Bryansk", u"Orel"};
    for (int r = 0; r < 3; ++r) {
        EngAddFixedText(720, 300 + r * 20, u"%s", names[r]);
        EngSetListLink(1, 1, kEngAutoRow, 0);
    }
}

class ScreensShotTest : public ::testing::Test {
  protected:
    SdlDevice_c* device = nullptr;
    FixedRasteriser_c rasteriser;
    EngScriptedMessages_c script;
    EngGuiData_c set;
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    int strip = 0;

    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_TRUE(EngInitHeap(16 * 1024 * 1024));
        device = new SdlDevice_c;
        EngSetDevice(device);
        ASSERT_TRUE(gEngDx9.Create(1024, 768, false));
        EngSetFontRasteriser(&rasteriser);
        ASSERT_GE(gEngFontTable.Create(12, 0, u"Fixed", 1), 0);
        ASSERT_TRUE(EngInitWindows(120));
        ASSERT_TRUE(EngInitButtons(500));
        EngResetInput();
        EngSetMessageSource(&script);
        SysUseVirtualClock(true, 1000000);
        // Five state pictures: red, yellow, blue, cyan, grey; and the green item.
        const uint32_t colours[5] = {kShotRed, 0xFFC0C000, 0xFF0000C0, 0xFF00C0C0, 0xFF808080};
        for (int i = 0; i < 5; ++i) {
            const int slot = Picture(40, 30, colours[i]);
            if (i == 0) strip = slot;
            ASSERT_EQ(slot, strip + i);
        }
        gImage[strip].id = 901;
        gImage[Picture(60, 16, kShotGreen)].id = 920;
        set.defaultVSkin.snap = 20;
        set.SetToolTipScreen('T');
    }
    void TearDown() override {
        gCurScreen = nullptr;
        set.Clear();
        SysUseVirtualClock(false);
        EngSetMessageSource(nullptr);
        EngResetInput();
        gEngElementHooks = EngElementHooks_s{};
        gEngGuiHooks = EngGuiHooks_s{};
        EngShutdownButtons();
        EngShutdownWindows();
        gEngFontTable.Destroy();
        EngSetFontRasteriser(nullptr);
        gEngDx9.Destroy();
        EngSetDevice(nullptr);
        delete device;
        EngFreeHeap();
    }
    int Picture(int w, int h, uint32_t argb) {
        const int slot = EngCreateTexture(w, h, kEngFmtA8R8G8B8, 0, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                EngWriteImagePixel(slot, x, y, argb);
        return slot;
    }
    int Pass() {
        EngDispatchInput(0, true);
        const int r = EngWaitEvent(true, true, 0);
        EngDispatchClick(0, true);
        return r;
    }
    void Shot(const char* name) {
        EngRedrawAll(1, true);
        ASSERT_TRUE(device->ReadBackBuffer(pixels, width, height));
        if (const char* dir = std::getenv("ORVANE_SHOT_DIR"))
            device->SaveBackBufferPng(std::string(dir) + "/" + name + ".png");
    }
    uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)] & 0xFFFFFFu; }
    EngElementList_c* List() { return set.Find('T')->list; }
    // The first row of the bar's track (x 410) that shows the thumb's colour.
    int ThumbTop() const {
        for (int y = 60; y < 260; ++y)
            if (At(410, y) == 0x007070) return y;
        return -1;
    }
};

TEST_F(ScreensShotTest, ATestScreenScrollsSnapsAndAnswersItsWidgets) {
    gClicks = 0;
    EngGuiInfo_s* e = EngGuiOpenScreen(&set, 'T', BuildTestScreen, 100, 0, 0, 0, 0);
    ASSERT_NE(e, nullptr);
    e->backColour = kBack;
    set.SaveSort(e->window, 1, 2, 0); // the table by name, ascending
    EngRefreshWindow('T', true);
    EngElementList_c* l = List();
    const int content = l->contentHeight;
    ASSERT_EQ(content, 29 * 20 + 16);
    const int track = 200 + 1 - 34;
    auto thumbAt = [&](int scroll) { return 60 + 17 + scroll * 1000 / content * track / 1000; };

    Shot("screen_start");
    EXPECT_EQ(At(5, 5), kBack & 0xFFFFFF) << "the background";
    EXPECT_EQ(At(520, 75), kShotRed & 0xFFFFFF) << "the image button in state 0";
    EXPECT_EQ(ThumbTop(), thumbAt(0));
    EXPECT_EQ(At(410, 65), 0x006000u) << "the up arrow";
    EXPECT_NE(At(510, 145), kShotGreen & 0xFFFFFF) << "the pop-up item is shut";
    EXPECT_EQ(At(703, 105), 0x0000E0u) << "the collapsed expander";
    // The table came out sorted by name: Bryansk, Kursk, Orel.
    EXPECT_EQ(std::u16string(l->elements[l->count - 3].parts[0].Text()), u"Kursk");
    EXPECT_EQ(l->elements[l->count - 3].posY, 320);
    EXPECT_EQ(l->elements[l->count - 2].posY, 300);

    // Wheel, arrow key and thumb.
    script.Move(200, 150).Wheel(-120, 200, 150);
    Pass();
    EXPECT_EQ(l->scrollY, 20);
    script.KeyDown(0x28);
    Pass();
    script.KeyUp(0x28);
    Pass();
    EXPECT_EQ(l->scrollY, 40);
    Shot("screen_scrolled");
    EXPECT_EQ(ThumbTop(), thumbAt(40));
    script.Move(410, 150).LeftDown(410, 150);
    EXPECT_EQ(Pass(), kEngVScroll);
    const int raw = (150 - 60 - 17) * content / (200 - 34);
    EXPECT_EQ(l->scrollY, raw % 20 < 10 ? raw - raw % 20 : raw + 20 - raw % 20) << "snapped to a row";
    script.LeftUp(410, 150).Move(300, 300);
    Pass();
    const int dragged = l->scrollY;
    Shot("screen_thumb");
    EXPECT_EQ(ThumbTop(), thumbAt(dragged));

    // Hover shows the button's second picture and publishes its tip.
    script.Move(520, 75);
    Pass();
    Shot("screen_hover");
    EXPECT_EQ(At(520, 75), 0xC0C000u);
    EXPECT_EQ(std::u16string(gToolTipText), u"Red button");

    // The check box, the menu and the tree.
    script.LeftClick(580, 75);
    Pass();
    EXPECT_EQ(gClicks, 1);
    script.Move(900, 700).LeftClick(703, 105);
    Pass();
    script.LeftClick(510, 125);
    Pass();
    Shot("screen_clicked");
    EXPECT_EQ(At(580, 75), 0x0000C0u) << "checked: the third picture";
    EXPECT_EQ(At(510, 145), kShotGreen & 0xFFFFFF) << "the pop-up item shows";
    EXPECT_EQ(At(703, 105), 0x00E000u) << "the expanded expander";
    EXPECT_EQ(l->elements[l->count - 5].placed, 1) << "the children are placed";

    // Closing and reopening brings the list back where it was.
    EngGuiCloseScreen(&set, 'T');
    EXPECT_EQ(EngWindowPriority(set.Find('T')->window), 0);
    EngGuiOpenScreen(&set, 'T', BuildTestScreen, 0, -1, 0, 0, 0);
    l = List();
    EXPECT_EQ(l->scrollY, dragged);
    Shot("screen_reopened");
    EXPECT_EQ(ThumbTop(), thumbAt(dragged));
    EXPECT_EQ(At(5, 5), kBack & 0xFFFFFF);
}

TEST_F(ScreensShotTest, ACentredScreenOnALargerBufferSitsInTheMiddle) {
    gScreenWidth = 1024;
    gScreenHeight = 768;
    EngGuiInfo_s* e = EngGuiOpenScreenCentred(
        &set, 'c', [](int) { EngAddFixedText(0, 0, u"corner"); }, 0);
    ASSERT_NE(e, nullptr);
    e->backColour = kBack;
    Shot("centred");
    EXPECT_EQ(std::vector<int>({e->x, e->y, e->w, e->h}), std::vector<int>({0, 0, 1024, 768}));
    EXPECT_EQ(At(1000, 700), kBack & 0xFFFFFF);
}

} // namespace
