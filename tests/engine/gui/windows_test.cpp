// The layered windows over scripted input: drawing order and its ties,
// showing with linked windows and notifications, redraw levels, the opaque
// cover, hit-testing through modal and transparent windows, moving,
// resizing and dragging, click regions and pop-ups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/media/draw.h"
#include "engine/media/shapes.h"
#include "tests/support/window_fixture.h"

namespace {

// Draw callbacks are plain functions without a context argument, so they report through globals
// that SetUp clears.
std::vector<std::pair<int, int>> gDraws; // (slot, level)
std::vector<std::string> gEvents;

void RecordDraw(int index, int level) {
    gDraws.push_back({index, level});
}
// Writes index, code and value in that order, so "notify 1 2 110" means slot 1 was told code 2
// with value 110.
void RecordNotify(int index, int code, int value) {
    gEvents.push_back("notify " + std::to_string(index) + " " + std::to_string(code) + " " +
                      std::to_string(value));
}
// The 7 is an arbitrary marker that lets a test see this result handed back by EngRefreshWindow.
int RecordShow(int index) {
    gEvents.push_back("show " + std::to_string(index));
    return 7;
}
void RecordHide(int index) {
    gEvents.push_back("hide " + std::to_string(index));
}
// Returning 1 passes the click on to the next window below; Take returns 0 and so ends the search.
int PassOn(int index, int, int, int) {
    gEvents.push_back("click " + std::to_string(index));
    return 1;
}
int Take(int index, int, int, int) {
    gEvents.push_back("click " + std::to_string(index));
    return 0;
}

class WindowsTest : public WindowFixture {
  protected:
    void SetUp() override {
        // The base set-up runs first, so anything it might record is dropped by the two clears.
        WindowFixture::SetUp();
        gDraws.clear();
        gEvents.clear();
    }
    // Drops the levels and keeps the drawing order, for tests that care only about which windows
    // were drawn and when.
    std::vector<int> DrawnSlots() const {
        std::vector<int> s;
        for (auto [slot, level] : gDraws)
            s.push_back(slot);
        return s;
    }
};

TEST_F(WindowsTest, EqualPrioritiesPutTheLowerSlotAbove) {
    // Slots 1 to 9; 5 and 9 at priority 200, one above at 300, the rest hidden.
    for (int key = 101; key <= 109; ++key)
        ASSERT_EQ(EngCreateWindow(key, RecordDraw, nullptr, nullptr, nullptr, 100), key - 100);
    for (int key : {105, 109}) {
        EngSetWindowPos(key, 0, 0);
        EngSetWindowSize(key, 100, 100);
        EngShowWindow(key, 200);
    }
    EngSetWindowPos(103, 50, 50);
    EngSetWindowSize(103, 100, 100);
    EngShowWindow(103, 300);
    // This window is shown but was given no size, so it is missing from the drawn slots below.
    EngShowWindow(101, 150);

    EngRedrawAll(0, false);
    EXPECT_EQ(DrawnSlots(), (std::vector<int>{9, 5, 3})) << "ascending priority; slot 9 first among equals";
    // The last argument is the slot to continue below, with 0 starting at the top. Feeding each
    // result back in walks the stack: 5, then 9, then 0 for none.
    EXPECT_EQ(EngWindowAt(10, 10, 3, 0), 5);
    EXPECT_EQ(EngWindowAt(10, 10, 3, 5), 9);
    EXPECT_EQ(EngWindowAt(10, 10, 3, 9), 0);
    // The point (60, 60) lies in slots 3, 5 and 9 alike, whereas (10, 10) misses slot 3, which
    // begins at 50.
    EXPECT_EQ(EngWindowAt(60, 60, 3, 0), 3) << "the higher priority wins";
    EXPECT_EQ(EngWindowAt(-1, -1, 3, 0), 3) << "a negative x finds any window";
    // Only slot 5 counts here, because slot 3 does not contain the point.
    EXPECT_EQ(EngCountWindowsAbove(109, 10, 10, 3), 1);
    EXPECT_EQ(EngCountWindowsAbove(101, 10, 10, 3), 999) << "a window of no size is never at the point";

    // Hiding takes a window out of the order.
    EngShowWindow(105, 0);
    EXPECT_EQ(EngWindowAt(10, 10, 3, 0), 9);
    EXPECT_EQ(EngWindowPriorityByKey(105), 0);
    EXPECT_EQ(EngWindowPriorityByKey(999), -1);
}

TEST_F(WindowsTest, CreatingFindsTheKeyOrFailsWhenFull) {
    const int a = EngCreateWindow(7, RecordDraw, nullptr, nullptr, nullptr, 50);
    ASSERT_EQ(a, 1);
    // The second call changes nothing in the record: neither the null draw callback nor the
    // priority 90 replaces what the first call stored.
    EXPECT_EQ(EngCreateWindow(7, nullptr, nullptr, Take, nullptr, 90), a) << "the key's own slot";
    EXPECT_EQ(EngWindowAtIndex(a)->onDraw, &RecordDraw) << "its callbacks are kept";
    EXPECT_EQ(EngWindowAtIndex(a)->defaultPriority, 50);
    EXPECT_EQ(EngWindowAtIndex(a)->pendingLevel, -1);
    // A key of 0 is refused.
    EXPECT_EQ(EngCreateWindow(0, nullptr, nullptr, nullptr, nullptr, 1), -1);

    // Key 7 and these 118 keys take slots 1 to 119. Slot 0 is never handed out, so a table of 120
    // is now full.
    for (int key = 8; key < 8 + 118; ++key)
        ASSERT_GT(EngCreateWindow(key, nullptr, nullptr, nullptr, nullptr, 1), 0) << key;
    EXPECT_EQ(EngCreateWindow(5000, nullptr, nullptr, nullptr, nullptr, 1), -1)
        << "119 windows fill 120 slots";
    // A screen window grows the table instead.
    int32_t slot = 0;
    EXPECT_EQ(EngAddGuiWindow(nullptr, 5000, 1, 2, 3, 4, &slot), 120);
    EXPECT_EQ(slot, 120);
    // Slot 120 needs room for 121 records, and one growth step of 10 gives 130. A record pointer
    // taken before this call must not be used after it.
    EXPECT_EQ(gEngWindows.capacity, 130);
    EXPECT_EQ(EngWindowIndex(7), a) << "the records moved with the growth";
}

TEST_F(WindowsTest, LinkedWindowsShowAndHideWithNotifications) {
    // The 2 is the number of linked keys that follow. Only this window has a notify callback, so
    // every event below carries its slot, 1.
    const int a = EngCreateWindow(10, RecordDraw, nullptr, nullptr, RecordNotify, 100, 2, {11, 12});
    const int b = EngCreateWindow(11, RecordDraw, nullptr, nullptr, nullptr, 110);
    const int c = EngCreateWindow(12, RecordDraw, nullptr, nullptr, nullptr, 120);
    // Each window appears at its own default priority, not at that of the window that was asked
    // for.
    EngShowWindowLinked(10);
    EXPECT_EQ(EngWindowPriority(a), 100);
    EXPECT_EQ(EngWindowPriority(b), 110);
    EXPECT_EQ(EngWindowPriority(c), 120);
    // On first appearance the window itself is not told; the links are.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"notify 1 2 110", "notify 1 2 120"}));

    gEvents.clear();
    // Only the named window is reported here, with its new priority; the links are already on
    // screen.
    EngShowWindowAt(10, 150, false);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"notify 1 2 150"})) << "shown again at another priority";

    gEvents.clear();
    // Priority 0 hides the window together with its links, and the owner is told code 3 once for
    // each of the three.
    EngSwapWindow(10, 0, false);
    EXPECT_EQ(EngWindowPriority(a), 0);
    EXPECT_EQ(EngWindowPriority(b), 0);
    EXPECT_EQ(EngWindowPriority(c), 0);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"notify 1 3 0", "notify 1 3 0", "notify 1 3 0"}));
    EXPECT_EQ(gEngWindows.shownCount, 0);
}

TEST_F(WindowsTest, ShowAndHideCallbacksAndRefresh) {
    const int a = EngCreateWindow(20, RecordDraw, nullptr, nullptr, RecordNotify, 100);
    EngSetWindowCallbacks(20, RecordShow, RecordHide, nullptr, nullptr, nullptr);
    // The window is hidden, so the refresh has to show it to build it and then put it back. The
    // result is what the show callback returned.
    EXPECT_EQ(EngRefreshWindow(20, false), 7);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"show 1", "hide 1"}))
        << "a hidden window is built and hidden again";

    gEvents.clear();
    EngShowWindowDefault(20);
    EngShowWindowDefault(20); // already shown: nothing runs
    EngShowWindow(20, 0);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"show 1", "hide 1"})) << "notify is not used beside onShow";

    gEvents.clear();
    EngShowWindowDefault(20);
    // Discards the event from showing, so that only the refresh is recorded.
    gEvents.clear();
    EXPECT_EQ(EngRefreshWindow(20, true), 7);
    // For a visible window the order is reversed: hide first, then show, which leaves it on
    // screen.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"hide 1", "show 1"}));
    EXPECT_EQ(EngRefreshWindow(999, true), -1);
    (void)a;
}

TEST_F(WindowsTest, ShowingMakesTheNextDrawALevelOneDraw) {
    const int a = Window(30, 100, 0, 0, 50, 50, RecordDraw);
    const int b = Window(31, 100, 100, 0, 50, 50, RecordDraw);
    EngRedrawAll(0, false); // consumes both pending levels
    gDraws.clear();
    EngRedrawAll(0, false);
    // Both have priority 100, so the higher slot, b, is drawn first and a ends up above it.
    EXPECT_EQ(gDraws, (std::vector<std::pair<int, int>>{{b, 0}, {a, 0}}));

    // Hiding and showing again sets the pending level for this window alone; a stays at level 0.
    EngShowWindow(31, 0);
    EngShowWindow(31, 100);
    gDraws.clear();
    EngRedrawAll(0, false);
    EXPECT_EQ(gDraws, (std::vector<std::pair<int, int>>{{b, 1}, {a, 0}})) << "the shown window rebuilds";

    // A redraw of one window: that window at the level, the others at 0,
    // and only the windows overlapping it.
    gDraws.clear();
    // The windows span 0 to 50 and 100 to 150 across, so they do not overlap and b is left out.
    EngRedrawWindow(1, false, 30);
    EXPECT_EQ(gDraws, (std::vector<std::pair<int, int>>{{a, 1}}));
}

TEST_F(WindowsTest, AnOpaqueFullScreenWindowHidesTheWindowsBelow) {
    const int below = Window(40, 100, 10, 10, 50, 50, RecordDraw);
    // Covering takes both the opaque flag and a rectangle that fills the 1024 by 768 buffer.
    const int cover = Window(41, 200, 0, 0, 1024, 768, RecordDraw, nullptr, nullptr, kEngWinOpaque);
    EngRedrawAll(0, false);
    EXPECT_EQ(DrawnSlots(), (std::vector<int>{cover}));
    // A covered window keeps its priority but is marked as not on screen.
    EXPECT_EQ(EngWindowAtIndex(below)->onScreen, 0);

    EngSetWindowSize(41, 1023, 768);
    gDraws.clear();
    EngRedrawAll(0, false);
    EXPECT_EQ(DrawnSlots(), (std::vector<int>{below, cover})) << "one pixel smaller covers nothing";
    EXPECT_EQ(EngWindowAtIndex(below)->onScreen, 1);

    // Nothing is drawn before the application was activated once.
    gAppActive = false;
    gDraws.clear();
    EngRedrawAll(0, false);
    EXPECT_TRUE(gDraws.empty());
    // The flag is global, so it is set back for later tests.
    gAppActive = true;
}

TEST_F(WindowsTest, ModalAndTransparentWindowsInTheSearch) {
    const int bottom = Window(50, 100, 0, 0, 200, 200, nullptr, nullptr, Take);
    const int modal = Window(51, 200, 50, 50, 50, 50, nullptr, nullptr, PassOn, kEngWinModal);
    const int glass = Window(52, 300, 0, 0, 300, 300, nullptr, nullptr, Take, kEngWinTransparent);
    // Mask 3 leaves transparent windows out of the search; mask 0 lets the topmost one, glass, be
    // found.
    EXPECT_EQ(EngWindowAt(60, 60, 3, 0), modal) << "the transparent window is never found";
    EXPECT_EQ(EngWindowAt(60, 60, 0, 0), glass) << "unless the mask leaves it in";
    // The bottom window also contains (60, 60), but the search ends at the modal one.
    EXPECT_EQ(EngWindowAt(60, 60, 3, modal), 0) << "nothing below a modal window";
    EXPECT_EQ(EngWindowAt(10, 10, 3, 0), bottom);
    // The search above finds the bottom window at (10, 10), outside the modal one, yet the count
    // still reports it as blocked.
    EXPECT_EQ(EngCountWindowsAbove(50, 10, 10, 3), 999) << "a modal window elsewhere blocks";

    // A click the modal window passes on reaches nobody below it.
    script.LeftClick(60, 60);
    Pass();
    EXPECT_EQ(gEvents, (std::vector<std::string>{"click 2"}));
    gEvents.clear();
    // Outside the modal window's rectangle a click still reaches the window below.
    script.LeftClick(10, 10);
    Pass();
    EXPECT_EQ(gEvents, (std::vector<std::string>{"click 1"}));
}

TEST_F(WindowsTest, OpenWindowsLetPressesThroughOutsideTheirRegions) {
    Window(60, 100, 0, 0, 300, 300, nullptr, nullptr, Take);
    // This window has no click callback, so a press it keeps leaves no event at all.
    const int open = Window(61, 200, 0, 0, 300, 300, nullptr, nullptr, nullptr, kEngWinOpenOutsideRegions);
    EngAddClickRegion(61, 5, EngRect_s{0, 0, 100, 100});
    EngAddClickRegion(61, 6, EngRect_s{200, 200, 250, 250});
    // The right and bottom edges are exclusive: 99 is inside a region ending at 100, and 100 is
    // not.
    EXPECT_TRUE(EngPointInRegions(99, 99, EngWindowAtIndex(open)->clickRegions));
    EXPECT_FALSE(EngPointInRegions(100, 99, EngWindowAtIndex(open)->clickRegions));

    // (150, 150) lies between the two regions, in neither of them.
    script.LeftClick(150, 150);
    Pass();
    EXPECT_EQ(gEvents, (std::vector<std::string>{"click 1"})) << "outside the regions: the window below";
    gEvents.clear();
    script.LeftClick(50, 50);
    Pass();
    EXPECT_TRUE(gEvents.empty()) << "inside a region the open window keeps the press";

    // Region 6 remains, so the window still has regions and a press at (50, 50) now falls outside
    // them.
    EngRemoveClickRegions(61, 5);
    script.LeftClick(50, 50);
    Pass();
    EXPECT_EQ(gEvents, (std::vector<std::string>{"click 1"}));
    // An id of -1 removes every region, and the list pointer becomes null.
    EngRemoveClickRegions(61, -1);
    EXPECT_EQ(EngWindowAtIndex(open)->clickRegions, nullptr);
}

TEST_F(WindowsTest, AMovableWindowFollowsThePointerWhileTheButtonIsHeld) {
    const int w = Window(70, 100, 100, 100, 200, 100, RecordDraw, nullptr, nullptr, kEngWinMovable);
    // The press is 50 pixels in from the left and top edges. The move keeps that distance, so a
    // pointer at (180, 160) puts the window at (130, 110).
    script.Move(150, 150).LeftDown(150, 150);
    Pass();
    ASSERT_EQ(EngWindowAtIndex(w)->moving, 1);
    script.Move(180, 160);
    EngDispatchInput(0, true);
    EXPECT_EQ(EngWindowAtIndex(w)->x, 130);
    EXPECT_EQ(EngWindowAtIndex(w)->y, 110);
    // Captured: the pointer outside the window still moves it.
    script.Move(700, 600);
    EngDispatchInput(0, true);
    EXPECT_EQ(EngWindowAtIndex(w)->x, 650);
    EXPECT_EQ(EngWindowAtIndex(w)->y, 550);
    // The release and a further move arrive in one batch. The move comes after the release, so x
    // stays 650 instead of becoming 660.
    script.LeftUp(700, 600).Move(710, 600);
    EngDispatchInput(0, true);
    EXPECT_EQ(EngWindowAtIndex(w)->moving, 0) << "the release ends the move";
    EXPECT_EQ(EngWindowAtIndex(w)->x, 650);
}

TEST_F(WindowsTest, ResizingStopsAtTwentyPixels) {
    const int w = Window(80, 100, 100, 100, 200, 100, RecordDraw, nullptr, nullptr, kEngWinResizable);
    // The result names the edge: 1 for the left, 2 for the bottom and 0 for a point inside that
    // grabs nothing.
    EXPECT_EQ(EngResizeEdge(w, 102, 150), 1);
    EXPECT_EQ(EngResizeEdge(w, 200, 198), 2);
    EXPECT_EQ(EngResizeEdge(w, 200, 150), 0);
    script.Move(101, 150).LeftDown(101, 150);
    Pass();
    ASSERT_EQ(EngWindowAtIndex(w)->resizing, 1);
    // Moving the left edge by 50 shifts x to 150 and takes 50 off the width, so the right edge
    // stays at 300.
    script.Move(151, 150);
    EngDispatchInput(0, true);
    EXPECT_EQ(EngWindowAtIndex(w)->x, 150);
    EXPECT_EQ(EngWindowAtIndex(w)->w, 150);
    script.Move(400, 150);
    EngDispatchInput(0, true);
    // A pointer at 400 is beyond the right edge at 300. The width stops at 20, which puts x at 300
    // - 20 = 280.
    EXPECT_EQ(EngWindowAtIndex(w)->w, 20);
    EXPECT_EQ(EngWindowAtIndex(w)->x, 280) << "the right edge stays where it was";
    EXPECT_EQ(gInput.pointerX, 281) << "the pointer's position is pushed back (grabbed 1 pixel inside)";
    script.LeftUp(281, 150).Move(282, 150);
    EngDispatchInput(0, true);
    EXPECT_EQ(EngWindowAtIndex(w)->resizing, 0);

    // The bottom edge.
    script.Move(200, 199).LeftDown(200, 199);
    Pass();
    ASSERT_EQ(EngWindowAtIndex(w)->resizing, 0) << "not a resizable point of the narrowed window";
    EngSetWindowPos(80, 100, 100);
    EngSetWindowSize(80, 200, 100);
    // The release comes first because the button is still down from the missed press; a new grab
    // needs a new press.
    script.LeftUp(200, 199).Move(200, 198).LeftDown(200, 198);
    Pass();
    ASSERT_EQ(EngWindowAtIndex(w)->resizing, 2);
    // Following the pointer up by 98 would leave a height of 2, so the minimum of 20 applies. The
    // top edge does not move.
    script.Move(200, 100);
    EngDispatchInput(0, true);
    EXPECT_EQ(EngWindowAtIndex(w)->h, 20);
    EXPECT_EQ(EngWindowAtIndex(w)->y, 100);
}

TEST_F(WindowsTest, RightButtonDragFollowsUntilTheRelease) {
    const int w = Window(90, 100, 100, 100, 50, 50, RecordDraw);
    script.Move(110, 120).RightDown(110, 120);
    Handle();
    // The offset is the pointer minus the window's corner: 110 - 100 and 120 - 100. At (300, 320)
    // it gives the position (290, 300).
    EngSetDragWindow(w, 10, 20);
    EXPECT_EQ(EngDispatchInput(0, true), 1) << "no move dispatch while a window is dragged";
    script.Move(300, 320);
    Handle();
    EngPumpMessages(); // a pump between does not end the drag
    EXPECT_EQ(EngMoveDraggedWindow(), w);
    EXPECT_EQ(EngWindowAtIndex(w)->x, 290);
    EXPECT_EQ(EngWindowAtIndex(w)->y, 300);
    script.RightUp(300, 320);
    Handle();
    EXPECT_EQ(EngMoveDraggedWindow(), w) << "the call that ends the drag still names it";
    EXPECT_EQ(gEngWindows.dragWindow, 0);
    // Only the call after the one that ended the drag reports 0.
    EXPECT_EQ(EngMoveDraggedWindow(), 0);
}

int gItemCalls = 0;
void Item(int id) {
    // Appends the id as a decimal digit, so the total shows which items ran and in what order: 1
    // followed by 2 would read 12.
    gItemCalls = gItemCalls * 10 + id;
}
const EngPopupItem_s kItems[2] = {{u"First", Item}, {u"Second", Item}};

TEST_F(WindowsTest, PopupsShowTheirListAndCloseAfterAClick) {
    Window(100, 100, 0, 0, 1024, 768, RecordDraw);
    const int pop = EngCreateWindow(101, EngDrawPopupList, nullptr, nullptr, nullptr, 500);
    EngSetWindowPos(101, 200, 200);
    EngSetWindowSize(101, 120, 40);
    EngSetWindowFlags(101, kEngWinPopup);
    // The 2 is the number of entries in kItems and has to match that array.
    EngPopupList_s list{0, 0xFF203040, kEngPopupAboveCorner, 2, kItems};
    EXPECT_EQ(EngShowPopup(101, &list), pop);
    // The priority is taken from the window underneath, 100 + 1, and not from the default of 500.
    EXPECT_EQ(EngWindowPriority(pop), 101) << "one above the window at its corner";
    EXPECT_EQ(EngShowPopup(101, &list), -1) << "only a hidden pop-up is shown";
    // The level-1 draw made one button per item, one line apart.
    const int first = EngFindButton(1, pop), second = EngFindButton(2, pop);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    EXPECT_EQ(gButtons.buttons[first].left, 201);
    EXPECT_EQ(gButtons.buttons[first].top, 201);
    // The first row starts one pixel inside the corner. The second follows after a 16 pixel line
    // and a 1 pixel gap, at 218.
    EXPECT_EQ(gButtons.buttons[second].top, 201 + 16 + 1);

    // A click on it (not on an item) closes it.
    script.LeftClick(300, 235);
    Pass();
    EXPECT_EQ(EngWindowPriority(pop), 0);

    // A pop-up with no window at its corner stays hidden.
    EngSetWindowPos(101, 2000, 2000);
    EXPECT_EQ(EngShowPopup(101, &list), -1);
}

TEST_F(WindowsTest, AModalPopupRunsUntilAnItemIsPressedOrEsc) {
    const int pop = EngCreateWindow(110, EngDrawPopupList, nullptr, nullptr, nullptr, 500);
    EngSetWindowPos(110, 200, 200);
    EngSetWindowSize(110, 120, 40);
    EngSetWindowFlags(110, kEngWinPopup);
    EngPopupList_s list{0, 0xFF203040, kEngPopupModal, 2, kItems};
    gItemCalls = 0;
    const int64_t start = SysNowMs();
    // The click must be scripted before the call below, which does not return until the pop-up
    // closes. y 220 falls in the second row, which starts at 218.
    script.At(start + 500).LeftClick(210, 220); // on the second item, half a second later
    EXPECT_EQ(EngRunPopup(110, &list, nullptr), pop);
    EXPECT_EQ(gItemCalls, 2);
    EXPECT_EQ(EngWindowPriority(pop), 0);
    EXPECT_GE(SysNowMs() - start, 500);

    // Esc is due immediately, so this run ends without an item being called and gItemCalls keeps
    // its 2.
    script.At(0).Type(kEngVkEscape, 27);
    EXPECT_EQ(EngRunPopup(110, &list, nullptr), pop);
    EXPECT_EQ(EngWindowPriority(pop), 0) << "Esc closes it";
    EXPECT_EQ(gItemCalls, 2);
}

TEST_F(WindowsTest, AModalPopupEndsThroughTheExitExceptionWhenTheProgramCloses) {
    EngCreateWindow(120, EngDrawPopupList, nullptr, nullptr, nullptr, 500);
    EngSetWindowPos(120, 200, 200);
    EngSetWindowSize(120, 120, 40);
    EngSetWindowFlags(120, kEngWinPopup);
    EngPopupList_s list{0, 0xFF203040, kEngPopupModal, 2, kItems};
    // The close request is scheduled for 200 ms later, so it arrives while the pop-up's own loop
    // is running.
    script.At(SysNowMs() + 200).Quit();
    bool thrown = false;
    try {
        EngRunPopup(120, &list, nullptr);
    } catch (const char* e) {
        // The thrown value is a character pointer, so its text is compared and not its address.
        thrown = std::string(e) == kEngExitException;
    }
    EXPECT_TRUE(thrown);
    EXPECT_EQ(EngWindowPriorityByKey(120), 0) << "the pop-up is gone with it";
}

int gLayouts = 0;
// Stands in for the real layout hook and ignores its arguments, so the owner pointer passed to it
// is never followed.
bool CountLayout(EngGuiData_c*, int, int, int) {
    ++gLayouts;
    return true;
}
void Before() {
    gEvents.push_back("before");
}
void After() {
    gEvents.push_back("after");
}

TEST_F(WindowsTest, FrameUpdateRunsAPendingRelayout) {
    // The address serves only as a non-null owner; no GUI data lies behind it.
    auto* gui = reinterpret_cast<EngGuiData_c*>(&gLayouts); // any non-null owner
    EngAddGuiWindow(gui, 130, 0, 0, 100, 100, nullptr);
    const int plain = Window(131, 100, 0, 0, 50, 50, RecordDraw);
    gEngGuiHooks.layout = CountLayout;
    EngSetBeforeLayoutHook(Before);
    EngSetAfterLayoutHook(After);
    gLayouts = 0;
    EngFrameUpdate();
    EXPECT_EQ(gLayouts, 0) << "nothing pending";
    gEngRelayoutPending = true;
    // Uses up the level left pending by showing the window, so the level 1 seen below can only
    // come from the relayout.
    EngRedrawAll(0, false);
    gDraws.clear();
    EngFrameUpdate();
    EXPECT_EQ(gLayouts, 1);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"before", "after"}));
    EXPECT_FALSE(gEngRelayoutPending);
    // The screen window has no recording callback, so only the plain window appears here.
    EXPECT_EQ(gDraws, (std::vector<std::pair<int, int>>{{plain, 1}}));
    EngSetBeforeLayoutHook(nullptr);
    EngSetAfterLayoutHook(nullptr);
}

struct CountingCallback_c : EngDrawCallback_c {
    int draws = 0;
    void Draw() override { ++draws; }
};

TEST_F(WindowsTest, RedrawsRunTheDrawCallbacksOnTopAndPresentWhenAsked) {
    Window(150, 100, 0, 0, 50, 50, RecordDraw);
    CountingCallback_c top;
    // The list keeps referring to this local object, so it has to be unregistered before the test
    // returns.
    top.Register(&gEngDrawCallbacks);
    fake.ClearCalls();
    EngRedrawAll(0, false);
    EXPECT_EQ(top.draws, 1);
    // Without the second argument set, the redraw runs the callbacks but presents nothing.
    EXPECT_EQ(fake.Count(FakeCall_s::Present), 0);
    EngRedrawAll(0, true);
    EXPECT_EQ(top.draws, 2);
    EXPECT_EQ(fake.Count(FakeCall_s::Present), 1);
    top.Unregister();
}

TEST_F(WindowsTest, WindowClipIsCutToTheScreen) {
    const int w = Window(140, 100, -20, 700, 100, 100);
    EngRect_s r;
    EngWindowClip(w, &r);
    // The window spans -20 to 80 across and 700 to 800 down; the cut moves the left edge to 0 and
    // the bottom edge to 768.
    EXPECT_EQ(r, (EngRect_s{0, 700, 80, 768}));
    EngSetDrawTarget(w);
    // Selecting the window as draw target sets the clip to this same cut rectangle.
    EXPECT_EQ(gClipRect, r);
    // An index without a window overwrites the earlier result with an empty rectangle instead of
    // leaving it as it was.
    EngWindowClip(999, &r);
    EXPECT_EQ(r, (EngRect_s{}));
}

} // namespace
