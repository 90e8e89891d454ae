// Buttons: sizes, slots and removal, hover and press over scripted input,
// hot keys with Esc, the timed press animation, swap buttons and the
// modal window rule.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/window_fixture.h"

namespace {

std::vector<std::string> gLog;
int64_t gPressedAt = 0;
int gStateInHook = -1;
int gWatchSlot = -1;

void Callback(int id) {
    gLog.push_back("callback " + std::to_string(id) + " at " + std::to_string(SysNowMs() - gPressedAt));
}
void ClickHook() {
    gPressedAt = SysNowMs();
    if (gWatchSlot >= 0) gStateInHook = gButtons.buttons[gWatchSlot].state;
}

class ButtonsTest : public WindowFixture {
  protected:
    void SetUp() override {
        WindowFixture::SetUp();
        gLog.clear();
        gWatchSlot = -1;
        gStateInHook = -1;
        EngSetClickHook(ClickHook);
    }
    // The fill colours drawn, in order.
    std::vector<uint32_t> Fills() const {
        std::vector<uint32_t> out;
        for (const FakeCall_s& c : fake.calls)
            if (c.kind == FakeCall_s::Fill) out.push_back(c.colour);
        return out;
    }
};

TEST_F(ButtonsTest, TextButtonSizesAndPlacement) {
    const int w = Window(1, 100, 0, 0, 1024, 768);
    const int a = Button(w, 7, 10, 20, 0, nullptr, u"OK");
    const EngButton_s& b = gButtons.buttons[a];
    EXPECT_EQ(b.right - b.left, 90) << "2 characters and a blank are narrower than the least width";
    EXPECT_EQ(b.bottom - b.top, 16) << "one font line";
    EXPECT_EQ(b.window, w);
    EXPECT_EQ(b.fill[0], 0x00A0A0A0u);
    EXPECT_EQ(b.fill[4], 0x00909090u);
    // The next one goes below it when no position is given.
    gEngDrawTarget = w;
    const int c = EngAddTextButton(0, 0, nullptr, u"A much longer caption %d", 12);
    gEngDrawTarget = 0;
    const EngButton_s& d = gButtons.buttons[c];
    EXPECT_EQ(d.left, 10);
    EXPECT_EQ(d.top, 37);
    EXPECT_EQ(d.id, 8) << "id 0 takes one more than the highest";
    EXPECT_EQ(d.right - d.left, 8 * 24 + 8) << "caption and one blank";
    EXPECT_EQ(std::u16string(d.caption), u"A much longer caption 12");
    // A non-positive id makes an inactive button.
    gEngDrawTarget = w;
    const int e = EngAddTextButtonAt(-3, 0, 0, 0, nullptr, u"x");
    gEngDrawTarget = 0;
    EXPECT_EQ(gButtons.buttons[e].state, kEngBtnInactive);
}

TEST_F(ButtonsTest, RemovalShrinksTheCountAndFreedSlotsAreReused) {
    const int seven = Window(7, 100, 0, 0, 100, 100);
    const int eight = Window(8, 100, 200, 0, 100, 100);
    Button(eight, 1, 0, 0);
    Button(seven, 2, 0, 20);
    Button(eight, 3, 0, 40);
    Button(seven, 4, 0, 60);
    EngRemoveButtons(0, seven);
    EXPECT_EQ(gButtons.count, 3) << "one past the highest remaining button";
    EXPECT_EQ(EngFindButton(4, -1), -1);
    EngRemoveButtons(3, -1);
    EXPECT_EQ(gButtons.count, 1);
    EXPECT_EQ(EngNextButtonId(), 2);

    EngSetButtonState(1, 6, false);
    EXPECT_EQ(gButtons.buttons[0].state, 0) << "6 is not a state";
    EngSetButtonState(1, 4, false);
    EXPECT_EQ(gButtons.buttons[0].state, 4);
}

// An automatic id is a button id (1 to 99,999,999): a window's exit button
// (100000000) does not push the next one onto the "handled" answer, which
// would make a press of the new button read as a callback that ran.
TEST_F(ButtonsTest, AnAutomaticIdStaysAButtonIdBesideAnExitButton) {
    const int w = Window(1, 100, 0, 0, 400, 400);
    struct Case_s {
        std::vector<int> ids;
        int next;
    };
    const Case_s cases[] = {
        {{}, 1}, {{kEngExitId}, 1}, {{3, kEngExitId}, 4}, {{kEngExitId, 7, 2}, 8}, {{-5, 4}, 5},
    };
    for (const Case_s& c : cases) {
        EngRemoveButtons(0, -1);
        int y = 0;
        for (int id : c.ids) {
            Button(w, id, 10, y);
            y += 30;
        }
        EXPECT_EQ(EngNextButtonId(), c.next) << c.ids.size() << " buttons";
    }

    // The button added with id 0 answers its own id when pressed.
    EngRemoveButtons(0, -1);
    Button(w, kEngExitId, 10, 10);
    const int slot = Button(w, 0, 10, 100);
    ASSERT_EQ(gButtons.buttons[slot].id, 1);
    script.Move(15, 105).LeftDown(15, 105);
    EngDispatchInput(0, true);
    EXPECT_EQ(EngWaitEvent(true, true, 0), 1);
}

TEST_F(ButtonsTest, AFullTableReusesTheFirstFreeSlot) {
    EngShutdownButtons();
    ASSERT_TRUE(EngInitButtons(3));
    Button(0, 1, 0, 0);
    Button(0, 2, 0, 20);
    Button(0, 3, 0, 40);
    EXPECT_EQ(EngAddTextButtonAt(4, 0, 60, 0, nullptr, u"x"), -1) << "full";
    EngRemoveButtons(1, -1);
    EXPECT_EQ(EngAddTextButtonAt(4, 0, 60, 0, nullptr, u"x"), 0);
}

TEST_F(ButtonsTest, TheLaterOverlappingButtonIsHighlightedTheEarlierPressed) {
    const int w = Window(1, 100, 0, 0, 400, 400);
    const int first = Button(w, 11, 10, 10);
    const int second = Button(w, 12, 50, 10);
    script.Move(60, 15);
    EXPECT_EQ(EngDispatchInput(0, true), 0) << "a hovered button takes the move";
    EXPECT_EQ(gButtons.buttons[second].state, kEngBtnHover);
    EXPECT_EQ(gButtons.buttons[first].state, 0);
    EXPECT_EQ(EngWindowAtIndex(w)->hotButton, 12);
    EXPECT_EQ(gInput.hoveredButton, 12);

    script.LeftDown(60, 15);
    EXPECT_EQ(EngWaitEvent(true, true, 0), 11) << "the first in table order is pressed";

    script.Move(300, 300);
    EngDispatchInput(0, true);
    EXPECT_EQ(gButtons.buttons[second].state, 0) << "the hover bit goes when the pointer leaves";
    EXPECT_EQ(EngWindowAtIndex(w)->hotButton, 0);
}

TEST_F(ButtonsTest, ThePressShowsFor83MillisecondsThenRunsTheCallback) {
    const int w = Window(1, 100, 0, 0, 400, 400);
    const int slot = Button(w, 21, 10, 10, 0, Callback);
    gWatchSlot = slot;
    fake.ClearCalls();
    const int64_t before = SysNowMs();
    script.Move(15, 15).LeftDown(15, 15);
    EngDispatchInput(0, true);
    fake.ClearCalls();
    EXPECT_EQ(EngWaitEvent(true, true, 0), kEngHandled);
    EXPECT_EQ(gStateInHook & kEngBtnPressed, kEngBtnPressed) << "pressed when the click hook runs";
    EXPECT_EQ(SysNowMs() - before, kEngPressMs);
    EXPECT_EQ(gLog, (std::vector<std::string>{"callback 21 at 83"}));
    // Drawn pressed-and-hovered, then hovered again, each presented.
    EXPECT_EQ(Fills(), (std::vector<uint32_t>{0x00B0B0B0, 0x00B0B0B0}));
    EXPECT_EQ(gButtons.buttons[slot].state, kEngBtnHover);
    EXPECT_GE(fake.Count(FakeCall_s::Present), 2);

    // Without a callback the id is the result; the click dispatch presses
    // the same way.
    const int plain = Button(w, 22, 10, 100);
    gWatchSlot = plain;
    script.LeftDown(15, 105);
    Handle();
    const int64_t t0 = SysNowMs();
    EXPECT_EQ(EngDispatchClick(0, true), 22);
    EXPECT_EQ(SysNowMs() - t0, kEngPressMs);
    EXPECT_EQ(gStateInHook & kEngBtnPressed, kEngBtnPressed);
}

TEST_F(ButtonsTest, UnreportedPressesAreDiscardedWithoutTheCallback) {
    const int w = Window(1, 100, 0, 0, 400, 400);
    Button(w, 31, 10, 10, 0, Callback);
    script.Move(15, 15).LeftDown(15, 15);
    EXPECT_EQ(EngWaitEvent(false, true, 0), -1);
    EXPECT_TRUE(gLog.empty());
    EXPECT_EQ(gInput.clickX, -1);
    EXPECT_EQ(EngWaitEvent(true, true, 0), -1) << "the press does not come back";
}

TEST_F(ButtonsTest, HotKeysMatchEitherCaseAndEscFindsTheExit) {
    const int w = Window(1, 100, 0, 0, 100, 100);
    Window(2, 200, 500, 500, 100, 100);
    Button(0, 41, 900, 700, 'a');
    Button(w, kEngExitId, 10, 10);
    script.Move(550, 550).Type('A', u'A');
    EngDispatchInput(0, true);
    EXPECT_EQ(EngWaitEvent(true, true, 0), 41) << "a button of no window answers over any window";
    EXPECT_EQ(gLastKey, 0) << "the key was consumed";
    EXPECT_EQ(EngFindHotKeyButton('a', 5, nullptr), 41);
    EXPECT_EQ(EngFindHotKeyButton(0, 0, nullptr), -1);

    script.Type(kEngVkEscape, 27);
    EXPECT_EQ(EngWaitEvent(true, true, 0), kEngExitId) << "Esc without a hot key";

    // The key dispatch finds hot keys too; with no window under the pointer.
    script.Move(1000, 10).Type('A', u'a');
    Handle();
    EXPECT_EQ(EngDispatchKey(), 41);
}

TEST_F(ButtonsTest, SwapButtonsSwapTheirWindows) {
    const int w = Window(1, 100, 0, 0, 400, 400);
    const int other = EngCreateWindow(2, nullptr, nullptr, nullptr, nullptr, 150);
    gEngDrawTarget = w;
    EngAddSwapButton(51, 's', 1, 2, u"Swap");
    gEngDrawTarget = 0;
    script.Type('S', u's');
    EXPECT_EQ(EngWaitEvent(true, true, 0), kEngHandled);
    EXPECT_EQ(EngWindowPriority(w), 0);
    EXPECT_EQ(EngWindowPriority(other), 150);
}

TEST_F(ButtonsTest, APressOnAModalWindowNeverReachesAButtonBelow) {
    const int below = Window(1, 100, 0, 0, 400, 400);
    Button(below, 61, 10, 10, 0, Callback);
    Window(2, 200, 0, 0, 200, 200, nullptr, nullptr, nullptr, kEngWinModal);
    script.Move(15, 15).LeftDown(15, 15);
    EXPECT_EQ(Pass(), -1);
    EXPECT_TRUE(gLog.empty());
    EXPECT_EQ(gButtons.buttons[0].state, 0) << "not even highlighted";

    // An open window lets the search go below it.
    EngSetWindowFlags(2, kEngWinOpenOutsideRegions);
    script.LeftDown(15, 15);
    EXPECT_EQ(EngWaitEvent(true, true, 0), kEngHandled);
}

TEST_F(ButtonsTest, ParkedButtonsAreNotDrawnButCanBePressed) {
    const int w = Window(1, 100, 0, 0, 1024, 768);
    fake.ClearCalls();
    gEngDrawTarget = w;
    const int slot = EngAddButtonAt(71, 100000, 10, 0, u"far");
    gEngDrawTarget = 0;
    EXPECT_TRUE(Fills().empty());
    EXPECT_EQ(EngPressButtons(w, 100005, 15, nullptr), 71);
    (void)slot;

    // Inactive buttons are skipped by the press; the next one takes it.
    gEngDrawTarget = w;
    EngAddButtonAt(72, 10, 10, 0, u"a");
    EngAddButtonAt(73, 10, 10, 0, u"b");
    gEngDrawTarget = 0;
    EngSetButtonState(72, kEngBtnInactive, false);
    EXPECT_EQ(EngPressButtons(w, 15, 15, nullptr), 73);
}

TEST_F(ButtonsTest, ButtonsOfAHiddenWindowAreNotDrawn) {
    const int w = Window(1, 100, 0, 0, 400, 400);
    const int slot = Button(w, 81, 10, 10);
    EngShowWindow(1, 0);
    fake.ClearCalls();
    EngDrawButton(gButtons.buttons[slot], false, nullptr);
    EXPECT_TRUE(Fills().empty());
    EngShowWindow(1, 100);
    EngDrawWindowButtons(w, true);
    EXPECT_EQ(Fills(), (std::vector<uint32_t>{0x00A0A0A0}));
}

std::vector<std::string> gChords;
void NoteModifiers(int id) {
    gChords.push_back(std::to_string(id) + (EngShiftDown() ? " shift" : "") + (EngCtrlDown() ? " ctrl" : ""));
}

// A key's modifiers are those held when it arrived, not when it is acted
// on: a chord pressed and let go within one pass of the loop keeps them,
// keys waiting behind each other keep their own, and once the key is done
// the queries answer what is held now. Both ways to a hot key's callback:
// the event wait and the key dispatch.
TEST_F(ButtonsTest, AChordLetGoBeforeItsKeyIsActedOnKeepsItsModifiers) {
    struct Case {
        const char* what;
        std::function<void(EngScriptedMessages_c&)> type;
        std::vector<std::string> seen;
    };
    const Case cases[] = {
        {"Shift+a within one pass",
         [](auto& s) { s.KeyDown(0x10).Type('A', u'A').KeyUp(0x10); },
         {"91 shift"}},
        {"Ctrl+7 within one pass",
         [](auto& s) { s.KeyDown(0x11).KeyDown('7').KeyUp('7').KeyUp(0x11); },
         {"93 ctrl"}},
    };
    Window(1, 100, 0, 0, 100, 100);
    Button(0, 91, 900, 700, 'a', NoteModifiers);
    Button(0, 92, 900, 720, 'b', NoteModifiers);
    Button(0, 93, 900, 740, '7', NoteModifiers);
    for (const bool byWait : {true, false}) {
        for (const Case& c : cases) {
            gChords.clear();
            EngPumpMessages();
            c.type(script);
            Handle();
            for (int i = 0; i < 3; ++i) {
                if (byWait)
                    EngWaitEvent(true, true, 0);
                else {
                    Handle();
                    EngDispatchKey();
                }
            }
            EXPECT_EQ(gChords, c.seen) << c.what << (byWait ? " (event wait)" : " (key dispatch)");
            EXPECT_FALSE(EngShiftDown() || EngCtrlDown()) << c.what << ": nothing is held now";
        }
    }
    // Keys waiting behind each other keep their own.
    EngPumpMessages();
    script.Type('A', u'a').KeyDown(0x10).Type('B', u'B').KeyUp(0x10);
    Handle();
    EXPECT_EQ(gLastKey, 'a');
    EXPECT_EQ(EngLastKeyModifiers(), 0);
    gLastKey = 0; // used up
    Handle();
    EXPECT_EQ(gLastKey, 'B');
    EXPECT_EQ(EngLastKeyModifiers(), kEngModShift);
}

} // namespace
