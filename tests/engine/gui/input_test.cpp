// Window messages into the input state, the pump, the move, click and key
// dispatch, element results of the event wait, message waits that end with
// the program, and the fatal path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/window_fixture.h"

namespace {

// Queues scripted window messages, lets the engine take them into its input state, and checks
// which window callbacks run, in what order and with what result. The callbacks append a line with
// their kind and window index to one shared log, which is cleared before each test and compared as
// a whole. Their return values steer the dispatch: 0 stops a move or key at that window, 1 passes
// it on to the next one down. The last tests cover waits that end by exception and the fatal path,
// which ends the process.
std::vector<std::string> gInputLog;

int MoveTake(int index, int x, int y, int) {
    gInputLog.push_back("move " + std::to_string(index));
    return 0;
}
int MovePass(int index, int x, int y, int) {
    gInputLog.push_back("move " + std::to_string(index));
    return 1;
}
// Returns nothing, so unlike the move callbacks it cannot stop the dispatch.
void Always(int index, int, int) {
    gInputLog.push_back("always " + std::to_string(index));
}
void Hold(int index, int, int) {
    gInputLog.push_back("hold " + std::to_string(index));
}
int KeyPass(int index, int key) {
    gInputLog.push_back("key " + std::to_string(index) + " " + std::to_string(key));
    return 1;
}
int KeyStop(int index, int key) {
    gInputLog.push_back("key " + std::to_string(index) + " " + std::to_string(key));
    return 0;
}

class InputTest : public WindowFixture {
  protected:
    void SetUp() override {
        WindowFixture::SetUp();
        gInputLog.clear();
    }
    // The key code that a scripted sequence leaves in gLastKey.
    int KeyAfter(const std::function<void(EngScriptedMessages_c&)>& type) {
        // Throws away keys left by the previous case, so the code read below comes from this
        // sequence alone.
        EngPumpMessages();
        type(script);
        Handle();
        return gLastKey;
    }
};

TEST_F(InputTest, KeyCodesFollowTheTable) {
    struct Case {
        const char* what;
        std::function<void(EngScriptedMessages_c&)> type;
        int code;
    };
    // A typed character gives its own code, and a key without one gives its virtual key times 256:
    // Page Up, 0x21, gives 0x2100. Ctrl+A gives the letter's 65 and not the control character 1,
    // while Ctrl+V keeps its 22 and Ctrl+C leaves nothing. In the Alt case the q typed before it
    // is gone as well.
    const Case cases[] = {
        {"a character", [](auto& s) { s.Type('X', u'x'); }, 'x'},
        {"Page Up", [](auto& s) { s.KeyDown(0x21); }, 0x2100},
        {"Down", [](auto& s) { s.KeyDown(0x28); }, 0x2800},
        {"Delete", [](auto& s) { s.KeyDown(0x2E); }, 0x2E00},
        {"F1", [](auto& s) { s.KeyDown(0x70); }, 0x7000},
        {"F12", [](auto& s) { s.KeyDown(0x7B); }, 0x7B00},
        {"Ctrl+A", [](auto& s) { s.KeyDown(0x11).KeyDown('A').Char(1).KeyUp('A').KeyUp(0x11); }, 65},
        {"Ctrl+7", [](auto& s) { s.KeyDown(0x11).KeyDown('7').KeyUp('7').KeyUp(0x11); }, 55},
        {"Ctrl+C", [](auto& s) { s.KeyDown(0x11).KeyDown('C').Char(3).KeyUp('C').KeyUp(0x11); }, 0},
        {"Ctrl+V", [](auto& s) { s.KeyDown(0x11).KeyDown('V').Char(22).KeyUp('V').KeyUp(0x11); }, 22},
        {"Alt", [](auto& s) { s.Type('Q', u'q').SysKeyDown(kEngVkAlt); }, 0},
        {"F10", [](auto& s) { s.SysKeyDown(kEngVkF10).SysKeyUp(kEngVkF10); }, 0x7900},
        {"Esc", [](auto& s) { s.Type(kEngVkEscape, 27); }, 27},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyAfter(c.type), c.code) << c.what;
    // The Alt case sent no release, and the pump before each later case did not clear the flag, so
    // Alt still counts as held here.
    EXPECT_TRUE(gInput.altHeld);
    script.SysKeyUp(kEngVkAlt);
    Handle();
    EXPECT_FALSE(gInput.altHeld);
    script.KeyDown(0x10);
    Handle();
    EXPECT_TRUE(EngShiftDown());
    EXPECT_FALSE(EngCtrlDown());
}

TEST_F(InputTest, ThePumpDiscardsPressesButKeepsTheHeldButtonAndPointer) {
    // Three plain presses in a row, at (30, 40), (50, 60) and (70, 80), share one click position,
    // so the last wins, while the pressed flags of both buttons add up.
    script.Move(10, 20).LeftDown(30, 40).LeftDown(50, 60).LeftDouble(50, 60).RightDown(70, 80).Wheel(-240, 5,
                                                                                                     6, 8);
    Handle();
    EXPECT_EQ(gInput.clickX, 70) << "only the last press position remains";
    EXPECT_EQ(gInput.clickY, 80);
    EXPECT_TRUE(gInput.leftPressed && gInput.rightPressed && gInput.leftDouble && gInput.leftDown);
    EXPECT_EQ(gInput.wheelDelta, -240);
    EXPECT_EQ(gInput.wheelKeys, 8);
    EXPECT_EQ(gInput.wheelX, 5);
    EXPECT_EQ(gInput.leftDownTime, SysNowMs());
    EngPumpMessages();
    // -1 marks that no press is waiting.
    EXPECT_EQ(gInput.clickX, -1);
    EXPECT_FALSE(gInput.leftPressed || gInput.rightPressed || gInput.leftDouble || gInput.leftDown ||
                 gInput.rightHeld);
    EXPECT_TRUE(gInput.leftHeld) << "held until the release";
    // The pointer follows the move message alone; the presses further right did not change it.
    EXPECT_EQ(gInput.pointerX, 10);
    script.LeftUp(50, 60);
    // The pump still applies messages while discarding presses: this release is read by the pump
    // itself and clears the held state.
    EngPumpMessages();
    EXPECT_FALSE(gInput.leftHeld);
}

TEST_F(InputTest, MovesGoDownUntilAWindowTakesThem) {
    // The second argument is the priority, and moves start at the highest. At (150, 150) the 100 x
    // 100 top window is missed, the middle one passes the move on and the bottom one takes it.
    const int bottom = Window(1, 100, 0, 0, 300, 300, nullptr, MoveTake);
    const int middle = Window(2, 200, 0, 0, 300, 300, nullptr, MovePass);
    const int top = Window(3, 300, 0, 0, 100, 100, nullptr, MoveTake);
    const int aside = Window(4, 50, 500, 500, 10, 10);
    EngSetWindowCallbacks(4, nullptr, nullptr, Always, nullptr, nullptr);
    // The nulls leave callbacks set earlier in place: window 3 still answers with MoveTake when
    // the pointer comes to (50, 50).
    EngSetWindowCallbacks(3, nullptr, nullptr, Always, nullptr, nullptr);
    script.Move(150, 150);
    // 0 means that a window took the move; 1, as in the calls below without a new move or before
    // activation, that none did.
    EXPECT_EQ(EngDispatchInput(0, false), 0);
    EXPECT_EQ(gInputLog,
              (std::vector<std::string>{"move " + std::to_string(middle), "move " + std::to_string(bottom),
                                        "always " + std::to_string(aside), "always " + std::to_string(top)}));
    gInputLog.clear();
    EXPECT_EQ(EngDispatchInput(0, false), 1) << "no move, nothing delivered";
    EXPECT_TRUE(gInputLog.empty());
    script.Move(50, 50);
    EngDispatchInput(0, false);
    EXPECT_EQ(gInputLog,
              (std::vector<std::string>{"move " + std::to_string(top), "always " + std::to_string(aside)}))
        << "a served window gets no move-always";

    // Before the first activation nothing is dispatched.
    gAppActive = false;
    gInputLog.clear();
    script.Move(60, 60);
    EXPECT_EQ(EngDispatchInput(0, false), 1);
    EXPECT_TRUE(gInputLog.empty());
    // This flag is global, so it is put back for the tests that follow.
    gAppActive = true;
}

// The event wait notes each window's hot button; a window with no button
// under the pointer must keep passing moves down, pass after pass.
TEST_F(InputTest, MovesReachWindowsBelowAfterAnEventWaitFoundNoButton) {
    const int map = Window(1, 100, 0, 0, 300, 300, nullptr, MoveTake);
    const int keys = Window(2, 2000, 0, 0, 300, 300, nullptr, MovePass, nullptr, 4);
    for (int pass = 0; pass < 3; ++pass) {
        SCOPED_TRACE(pass);
        gInputLog.clear();
        script.Move(40 + pass, 40);
        Pass();
        EXPECT_EQ(gInputLog,
                  (std::vector<std::string>{"move " + std::to_string(keys), "move " + std::to_string(map)}));
        EXPECT_EQ(EngWindowAtIndex(keys)->hotButton, 0) << "0 is no hot button";
    }
    // Over a button of the top window the move stops there.
    Button(keys, 7, 200, 200);
    script.Move(205, 205);
    Pass();
    // The first pass over the button makes the event wait note 7 as the hot button. Only the
    // second move, made with 7 already noted, is compared: MovePass returns 1, yet the map window
    // below gets nothing.
    gInputLog.clear();
    script.Move(206, 206);
    Pass();
    EXPECT_EQ(EngWindowAtIndex(keys)->hotButton, 7);
    EXPECT_EQ(gInputLog, (std::vector<std::string>{"move " + std::to_string(keys)}));
}

TEST_F(InputTest, PressesOnWindowsWithoutAClickCallbackAreHolds) {
    Window(1, 100, 0, 0, 300, 300);
    // The fourth callback is the hold one. With no click callback set, the press goes there
    // instead.
    EngSetWindowCallbacks(1, nullptr, nullptr, nullptr, Hold, nullptr);
    script.LeftClick(20, 20);
    Pass();
    EXPECT_EQ(gInputLog, (std::vector<std::string>{"hold 1"}));
    EXPECT_EQ(gInput.lastClick.x, 20);
    EXPECT_EQ(gInput.lastClick.key, 1);
    // The pass above already used the press, so a second dispatch finds nothing to deliver.
    EXPECT_EQ(EngDispatchClick(0, true), 0) << "the press was consumed";
}

TEST_F(InputTest, KeysWalkTheWindowsUntilOneStopsThem) {
    Window(1, 100, 0, 0, 10, 10);
    Window(2, 200, 500, 500, 10, 10);
    Window(3, 300, 900, 0, 10, 10);
    EngSetWindowCallbacks(1, nullptr, nullptr, nullptr, nullptr, KeyPass);
    EngSetWindowCallbacks(2, nullptr, nullptr, nullptr, nullptr, KeyStop);
    EngSetWindowCallbacks(3, nullptr, nullptr, nullptr, nullptr, KeyPass);
    EXPECT_EQ(EngDispatchKey(), 0) << "no key yet";
    script.Type('K', u'k');
    Handle();
    // -1 reports that a window stopped the key. Window 3 passes it on, window 2 stops it, and
    // window 1, lowest in priority, never hears of it.
    EXPECT_EQ(EngDispatchKey(), -1);
    EXPECT_EQ(gInputLog, (std::vector<std::string>{"key 3 107", "key 2 107"})) << "regardless of the pointer";
    gInputLog.clear();
    EXPECT_EQ(EngDispatchKey(), 0) << "the same key acts once";
    EXPECT_TRUE(gInputLog.empty());

    // A held key acts on every call.
    script.KeyDown(0x28);
    Handle();
    EngDispatchKey();
    EngDispatchKey();
    // No release was scripted, so both dispatches deliver the key, each to windows 3 and 2: four
    // entries.
    EXPECT_EQ(gInputLog.size(), 4u);
}

// Keys that come between two dispatches wait in order: each reaches the
// windows in its turn, the same letter twice is two keys, and a key that a
// hot key used up makes way for the next. The pump still discards them all.
TEST_F(InputTest, KeysTypedBetweenTwoDispatchesEachArriveInOrder) {
    Window(1, 100, 0, 0, 10, 10);
    EngSetWindowCallbacks(1, nullptr, nullptr, nullptr, nullptr, KeyStop);
    script.Type('A', u'a').Type('A', u'a').Type('B', u'b').KeyDown(0x25).KeyUp(0x25).Type('C', u'c');
    Handle();
    // Eight rounds for five keys: the spare ones show that no key is delivered twice. Left, 0x25,
    // appears in the log as 0x25 * 256 = 9472.
    for (int i = 0; i < 8; ++i) {
        Handle();
        EngDispatchKey();
    }
    EXPECT_EQ(gInputLog,
              (std::vector<std::string>{"key 1 97", "key 1 97", "key 1 98", "key 1 9472", "key 1 99"}));

    gInputLog.clear();
    script.Type('D', u'd').Type('E', u'e');
    Handle();
    EXPECT_EQ(gLastKey, 'd');
    gLastKey = 0; // used up, as a hot key does
    Handle();
    EXPECT_EQ(gLastKey, 'e');
    // The 'e' has not been used up, so 'f' waits behind it; the pump must drop both for the next
    // Handle to find no key.
    script.Type('F', u'f');
    Handle();
    EngPumpMessages();
    Handle();
    EXPECT_EQ(gLastKey, 0) << "the pump discarded the waiting keys";
    EXPECT_TRUE(gInputLog.empty());
}

int gElementClicks = 0;
// Reports element 1 with result 5 for every position, so a press anywhere counts as a press on an
// element.
int HitFive(int, int, int* index) {
    *index = 1;
    return 5;
}
// The same for a result that the event wait hands back to its caller.
int HitScroll(int, int, int* index) {
    *index = 1;
    return kEngVScroll;
}
int ClickFive(int, int, int) {
    ++gElementClicks;
    return 5;
}
int ClickScroll(int, int, int) {
    ++gElementClicks;
    return kEngVScroll;
}

TEST_F(InputTest, ElementClicksInTheEventWait) {
    Window(1, 100, 0, 0, 300, 300);
    gElementClicks = 0;
    gEngElementHooks.hitTestAny = HitFive;
    gEngElementHooks.click = ClickFive;
    script.LeftDown(20, 20);
    EXPECT_EQ(EngWaitEvent(true, true, 0), -1) << "the element's callback ran; nothing to report";
    EXPECT_EQ(gElementClicks, 1);
    EXPECT_EQ(gInput.clickX, -1) << "pending input was discarded";

    // The same press again, but the scroll bar's code is returned to the caller, where the 5 above
    // ended as -1.
    gEngElementHooks.hitTestAny = HitScroll;
    gEngElementHooks.click = ClickScroll;
    script.LeftDown(20, 20);
    EXPECT_EQ(EngWaitEvent(true, true, 0), kEngVScroll);
    EXPECT_EQ(gElementClicks, 2);
}

// Lets the test switch the skip hook's answer without installing another hook.
bool gSkipping = false;
bool SkipHook(bool) {
    return gSkipping;
}

TEST_F(InputTest, KeysAndPressesSkipPlayingMedia) {
    gEngMediaSkipHook = SkipHook;
    gSkipping = true;
    // Counts drawing from here on, so the presents below belong to the skip.
    fake.ClearCalls();
    script.Type('X', u'x').LeftDown(5, 5);
    Handle();
    // The key and the press were spent on the skip and must not also reach the windows.
    EXPECT_EQ(gLastKey, 0);
    EXPECT_EQ(gInput.clickX, -1);
    EXPECT_GE(fake.Count(FakeCall_s::Present), 2) << "everything is drawn again after a skip";
    // With nothing left to skip, the same key arrives as usual.
    gSkipping = false;
    script.Type('X', u'x');
    Handle();
    EXPECT_EQ(gLastKey, 'x');
}

bool gClosing = false;
bool ClosingHook() {
    return gClosing;
}

TEST_F(InputTest, AMessageWaitEndsWithTheProgram) {
    Window(1, 100, 0, 0, 300, 300);
    script.At(SysNowMs() + 100).Type('X', u'x');
    // 0 sets no time limit, so the wait ends through the key 100 ms ahead.
    EXPECT_EQ(EngWaitForInput(0), -1);
    EXPECT_GE(SysNowMs(), 1000100) << "it waited for the key";
    // The time-out returns -1 just as the key did, so the result alone does not tell them apart;
    // the clock check above does.
    EXPECT_EQ(EngWaitForInput(50), -1) << "the time-out";

    gClosing = false;
    EngSetClosingHook(ClosingHook);
    // The hook is installed while it answers false and switched on afterwards, so the wait must
    // ask it and not rely on an earlier answer.
    gClosing = true;
    EXPECT_THROW(EngWaitForInput(0), const char*);
    // Switched off again, so the next exception can come only from the quit message.
    gClosing = false;
    script.At(0).Quit();
    EXPECT_THROW(EngWaitForInput(0), const char*);
    // The hook answers false by now, so this state comes from the quit message and lasts beyond
    // the exception.
    EXPECT_TRUE(EngProgramClosing());
}

TEST(InputFatal, FatalErrorWritesErrorAndExitsWithOne) {
    // The statement runs in a child process, so its exit does not end the test run. The pattern is
    // matched against the child's error output, hence the escaped brackets.
    EXPECT_EXIT(EngFatalErrorF(nullptr, u"Can't init %s (%d)", u"menu system", 3), testing::ExitedWithCode(1),
                "ERROR.*Can't init menu system \\(3\\)");
}

void Cleanup() {
    // Written to the error output because that is the text the exit test searches; standing before
    // "ERROR" in the pattern, it proves that the cleanup ran first.
    std::fprintf(stderr, "cleanup ran\n");
}

TEST(InputFatal, FatalErrorRunsTheCleanupFirstAndDestroysTheWindow) {
    // The device and window are created inside the child. If creation fails it exits with 3, which
    // cannot pass for the expected 1. "ERROR" appears twice in the pattern because the engine puts
    // its own prefix before a message that already starts with the word.
    EXPECT_EXIT(
        {
            FakeDevice_c fake;
            EngSetDevice(&fake);
            if (!gEngDx9.Create(1024, 768, false)) std::_Exit(3);
            EngFatalError(u"ERROR : Can't get window rect", Cleanup);
        },
        testing::ExitedWithCode(1), "cleanup ran\nERROR: ERROR : Can't get window rect");
}

} // namespace
