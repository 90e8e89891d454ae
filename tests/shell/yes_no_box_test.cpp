// The yes/no box as a person uses it: the keys answer it, the map's hot keys
// rest while it is open, the screen behind it comes back, its size follows
// the question, and it is never opened inside itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/media/device.h"
#include "engine/media/fonts.h"
#include "engine/media/image_table.h"
#include "engine/text/text_utils.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/screens.h"
#include "engine/media/window_device.h"
#include "engine/gui/windows.h"
#include "platform/sys/files.h"
#include "shell/main_loop.h"
#include "shell/map/hint_cache.h"
#include "shell/shell_hooks.h"
#include "shell/yes_no_box.h"
#include "state/hooks/start_hooks.h"
#include "state/hooks/ui_hooks.h"
#include "tests/support/game_session.h"

namespace {

class YesNoBoxTest : public GameSession_c {};

TEST_F(YesNoBoxTest, TheKeysAnswerAndTheScreenBehindComesBack) {
    EngGuiOpenScreen(&gGuiData, kScreenMainMenu, nullptr, 0, -1, -1, -1, -1);
    gActiveScreenId = kScreenMainMenu;
    const struct {
        const char* script;
        int answer;
    } cases[] = {{"wait 5\nkey y\n", 1}, {"wait 5\nkey n\n", 0}, {"wait 5\nkey x\nwait 5\nkey n\n", 0}};
    for (const auto& c : cases) {
        Script(c.script);
        EXPECT_EQ(AskYesNo(u"Disband %d units ?", 3), c.answer) << c.script;
        EXPECT_TRUE(script.Finished()) << c.script;
        EXPECT_EQ(std::u16string(gUiYesNoText), u"Disband 3 units ?");
        EXPECT_EQ(EngWindowPriorityByKey('N'), 0);
        EXPECT_EQ(EngWindowPriorityByKey(6), 2000) << "the map's hot keys are back";
        EXPECT_GT(EngWindowPriorityByKey(kScreenMainMenu), 0) << "the screen behind is open again";
    }
}

// What the box's loop sees while it is open.
struct DuringBox_s {
    int hotKeyPriority = -1;
    int menuPriority = -1;
    int boxPriority = -1;
    int inner = -1;
};
DuringBox_s gDuring;
UiPumpHook gShellPump = nullptr;

void WatchingPump(int flag) {
    if (gDuring.inner < 0) {
        gDuring.hotKeyPriority = EngWindowPriorityByKey(6);
        gDuring.menuPriority = EngWindowPriorityByKey(kScreenMainMenu);
        gDuring.boxPriority = EngWindowPriorityByKey('N');
        // A question asked while one is open is answered no at once.
        gDuring.inner = ShowYesNoBox(false, u"Inner question ?");
    }
    gShellPump(flag);
}

TEST_F(YesNoBoxTest, WhileOpenTheHotKeysRestAndNoSecondBoxOpens) {
    EngGuiOpenScreen(&gGuiData, kScreenMainMenu, nullptr, 0, -1, -1, -1, -1);
    gActiveScreenId = kScreenMainMenu;
    gDuring = {};
    gShellPump = gPumpHook;
    gPumpHook = WatchingPump;
    Script("wait 5\nkey y\n");
    const int answer = AskYesNo(u"Outer question ?");
    gPumpHook = gShellPump;
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(gDuring.hotKeyPriority, 0);
    EXPECT_EQ(gDuring.menuPriority, 0) << "the current screen is hidden behind the box";
    EXPECT_EQ(gDuring.boxPriority, kYesNoShowPriority);
    EXPECT_EQ(gDuring.inner, 0);
    EXPECT_EQ(std::u16string(gUiYesNoText), u"Outer question ?");
}

TEST_F(YesNoBoxTest, AClosingDuringAQuestionIsAskedAfterIt) {
    Script("wait 5\nclose\nwait 10\nkey n\nwait 10\nkey y\n");
    EXPECT_EQ(AskYesNo(u"Save the game first ?"), 0);
    EXPECT_TRUE(script.Finished());
    // The close was asked about after the first question, and answered yes.
    EXPECT_EQ(std::u16string(gUiYesNoText), u"Exit the game ?");
    EXPECT_EQ(gAppRunning, 0);
    EXPECT_EQ(gUiYesNoDialogArt, 0);
}

// What the box shows while it is open: its buttons' tool tips and the
// look of the button under the pointer.
struct BoxLook_s {
    std::u16string yesTip, noTip;
    uint32_t fill0 = 1, fill1 = 0;
    uint32_t underPointer = 0;
    int probeX = -1, probeY = -1;
    bool shot = false; // shots/yes_no_hover.png, below the working folder
    // The hint cache's limit with the "No" button's key: 2044 characters and
    // " [n]" fit in 2048, one more does not.
    bool limitTried = false;
    int fits = -2, tooLong = -2;
};
BoxLook_s gLook;

void LookingPump(int flag) {
    gShellPump(flag);
    const EngGuiInfo_s* e = EngGuiFindScreen(&gGuiData, 'N');
    if (EngWindowPriorityByKey('N') <= 0 || e == nullptr || e->list == nullptr || e->list->count == 0) return;
    if (const char16_t* tip = gGuiData.ToolTip(e->window, 2)) gLook.yesTip = tip;
    if (const char16_t* tip = gGuiData.ToolTip(e->window, 1)) gLook.noTip = tip;
    if (!gLook.limitTried) {
        gLook.limitTried = true;
        gLook.fits = SetButtonTooltipText('N', 1, std::u16string(2044, u'x'));
        gLook.tooLong = SetButtonTooltipText('N', 1, std::u16string(2045, u'x'));
    }
    gLook.fill0 = e->list->slotFill[0];
    gLook.fill1 = e->list->slotFill[1];
    // One buffer for every pass: the read writes every pixel, and a fresh
    // buffer of the screen's size each pass cost more than the box itself.
    static std::vector<uint32_t> px;
    int w = 0, h = 0;
    if (gLook.probeX >= 0 && EngGetDevice()->ReadBackBuffer(px, w, h) && gLook.probeX < w && gLook.probeY < h)
        gLook.underPointer = px[size_t(gLook.probeY) * size_t(w) + size_t(gLook.probeX)];
    if ((gLook.underPointer & 0xFFFFFFu) == 0x00F000u && !gLook.shot)
        gLook.shot = SysMakeDirs("shots") && EngGetDevice()->SaveBackBufferPng("shots/yes_no_hover.png");
}

TEST_F(YesNoBoxTest, TheButtonsNameTheirKeysAndTheOneUnderThePointerShowsGreen) {
    EngGuiOpenScreen(&gGuiData, kScreenMainMenu, nullptr, 0, -1, -1, -1, -1);
    gActiveScreenId = kScreenMainMenu;
    // Where the "Yes" button will stand: the box laid out as it will be.
    EngWcsCopyN(gUiYesNoText, u"Disband the unit ?", kEngTextLimit, kEngTextLimit - 1);
    gUiYesNoBackground = 0;
    const EngRect_s box = GetYesNoBoxRect();
    const int lh = EngTextHeight(nullptr, -1) + 1;
    const int yesX = box.left + box.Width() / 2 - EngTextWidthCurrent(u"Yes ") - 20;
    const int yesY = box.top + 2 * lh + 15;
    gLook = {};
    ClearHintCache();
    gLook.probeX = yesX + 1;
    gLook.probeY = yesY + 1;
    gShellPump = gPumpHook;
    gPumpHook = LookingPump;
    const std::string script =
        "wait 5\nmove " + std::to_string(yesX + 3) + " " + std::to_string(yesY + 3) + "\nwait 10\nkey n\n";
    Script(script.c_str());
    const int answer = AskYesNo(u"Disband the unit ?");
    gPumpHook = gShellPump;
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(gLook.yesTip, u"Yes [y]");
    EXPECT_EQ(gLook.noTip, u"No [n]");
    // The tips are the hint cache's, kept after the box has gone.
    std::u16string cached;
    GetButtonTooltip('N', 2, &cached);
    EXPECT_EQ(cached, u"Yes [y]");
    EXPECT_GE(gLook.fits, 0);
    EXPECT_EQ(gLook.tooLong, -1);
    ClearHintCache();
    EXPECT_EQ(gLook.fill0, 0u) << "no fill behind a button at rest";
    EXPECT_EQ(gLook.fill1, 0xFF00F000u);
    EXPECT_EQ(gLook.underPointer & 0xFFFFFFu, 0x00F000u) << "the button under the pointer stands on green";
}

// Where the open box's texts and buttons stand against what the box draws
// in: its rectangle and the clip of its element list.
struct BoxReach_s {
    bool seen = false;
    EngRect_s box{}, area{};
    int elements = 0, outside = 0;
};
BoxReach_s gReach;

void ReachPump(int flag) {
    gShellPump(flag);
    const EngGuiInfo_s* e = EngGuiFindScreen(&gGuiData, 'N');
    if (gReach.seen || EngWindowPriorityByKey('N') <= 0 || e == nullptr || e->list == nullptr ||
        e->list->count == 0)
        return;
    gReach.seen = true;
    gReach.box = GetYesNoBoxRect();
    const EngElementList_c& l = *e->list;
    gReach.area = l.area;
    for (int i = 0; i < l.count; ++i) {
        const EngElement_s& el = l.elements[i];
        const int ox = l.OriginX(el), oy = l.OriginY(el);
        ++gReach.elements;
        if (el.rect.left + ox < l.area.left || el.rect.right + ox > l.area.right ||
            el.rect.top + oy < l.area.top || el.rect.bottom + oy > l.area.bottom)
            ++gReach.outside;
    }
}

TEST_F(YesNoBoxTest, EveryLineAndButtonOfAQuestionShowsWithinTheBox) {
    EngGuiOpenScreen(&gGuiData, kScreenMainMenu, nullptr, 0, -1, -1, -1, -1);
    gActiveScreenId = kScreenMainMenu;
    gUiYesNoDialogArt = 0;
    std::u16string longer;
    for (int i = 0; i < 30; ++i)
        longer += u"word ";
    // A one-line question wider than the box's least size, a question of
    // several lines taller than it, and a short one after them.
    const std::u16string questions[] = {u"Set unit to static (-1 AP)?", u"Reactivate static unit (-2 AP)?",
                                        longer + u"?", u"Exit ?"};
    gShellPump = gPumpHook;
    gPumpHook = ReachPump;
    for (const std::u16string& q : questions) {
        gReach = {};
        Script("wait 5\nkey n\n");
        EXPECT_EQ(ShowYesNoBox(false, u"%s", q.c_str()), 0);
        const std::string name(q.begin(), q.end());
        ASSERT_TRUE(gReach.seen) << name;
        EXPECT_EQ(gReach.area.left, gReach.box.left) << name;
        EXPECT_EQ(gReach.area.top, gReach.box.top) << name;
        EXPECT_EQ(gReach.area.right, gReach.box.right) << name;
        EXPECT_EQ(gReach.area.bottom, gReach.box.bottom) << name;
        EXPECT_GE(gReach.elements, 3) << name;
        EXPECT_EQ(gReach.outside, 0) << name << ": a line or button is cut by the clip";
    }
    gPumpHook = gShellPump;
}

TEST_F(YesNoBoxTest, TheExitQuestionNoKeepsTheGameRunning) {
    Script("wait 5\nkey n\n");
    EXPECT_FALSE(AskExitGame());
    EXPECT_EQ(gAppRunning, 1);
    Script("wait 5\nkey y\n");
    EXPECT_TRUE(AskExitGame());
    EXPECT_EQ(gAppRunning, 0);
}

TEST_F(YesNoBoxTest, TheBoxFitsTheQuestionAndIsCentred) {
    const int w = gScreenWidth, h = gScreenHeight;
    const auto rectFor = [](const char16_t* question) {
        EngWcsCopyN(gUiYesNoText, question, kEngTextLimit, kEngTextLimit - 1);
        return GetYesNoBoxRect();
    };
    gUiYesNoBackground = 0;
    const EngRect_s empty = rectFor(u"");
    EXPECT_EQ(empty.Width(), 200); // the least text width and the margin
    EXPECT_EQ(empty.left, (w - 200) / 2);
    EXPECT_EQ(empty.top, (h - empty.Height()) / 2);

    // A long question wraps at half the screen's width into more lines.
    std::u16string longer;
    for (int i = 0; i < 40; ++i)
        longer += u"word ";
    const EngRect_s wrapped = rectFor(longer.c_str());
    const EngRect_s oneLine = rectFor(u"Exit the game ?");
    EXPECT_LE(wrapped.Width(), w / 2 + 15);
    EXPECT_GT(wrapped.Width(), 200);
    EXPECT_GT(wrapped.Height(), oneLine.Height());
    EXPECT_EQ(wrapped.left, (w - wrapped.Width()) / 2);

    // On a larger screen the box stays centred.
    gScreenWidth = 1280;
    gScreenHeight = 1024;
    const EngRect_s large = rectFor(u"");
    gScreenWidth = w;
    gScreenHeight = h;
    EXPECT_EQ(large.left, 540);
    EXPECT_EQ(large.top, (1024 - large.Height()) / 2);
}

TEST_F(YesNoBoxTest, WithTheDialogArtTheBoxTakesThePicturesSize) {
    const int slot = EngCreateTexture(300, 120, kEngFmtA8R8G8B8, 0, 0);
    ASSERT_GT(slot, 0);
    gUiYesNoBackground = slot;
    const EngRect_s r = GetYesNoBoxRect();
    gUiYesNoBackground = 0;
    EXPECT_EQ(r.Width(), gImage[slot].width);
    EXPECT_EQ(r.Height(), gImage[slot].height);
    EXPECT_EQ(r.left, (gScreenWidth - r.Width()) / 2);
}

} // namespace
