// Element input over scripted messages: wheel, arrow-key, arrow-button and
// thumb scrolling, clicks with the pressed flash, toggles, hot keys, hover
// looks and callbacks, pop-up groups and dragging.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/screen_fixture.h"

namespace {

// Callbacks are plain functions without captures, so they report through these globals. Each one
// appends a line, and the tests compare both the content and the order of the log.
std::vector<std::string> gElementLog;
int gStateAtCallback = -1;
int64_t gClickedAt = 0;
// While this is set, Clicked samples the state of element gWatchedIndex at the moment the callback
// runs. The index is read only when the pointer is not null.
EngElementList_c* gWatched = nullptr;
int gWatchedIndex = -1;

void Clicked(int id) {
    gElementLog.push_back("click " + std::to_string(id));
    gClickedAt = SysNowMs();
    if (gWatched != nullptr) gStateAtCallback = gWatched->elements[gWatchedIndex].state;
}

class ElementInputTest : public ScreenFixture {
  protected:
    // The globals outlive a single test. Clearing gWatched keeps Clicked from reading a list that
    // belonged to an earlier test's screen.
    void SetUp() override {
        ScreenFixture::SetUp();
        gElementLog.clear();
        gWatched = nullptr;
        gStateAtCallback = -1;
    }
    // A list of 60 rows, 20 apart, snapping to rows, in a 400 x 200 view at (0, 0).
    EngElementList_c* Rows() {
        Open('L', [](int) {
            for (int i = 0; i < 60; ++i)
                EngAddScrollingTextButton(i + 1, Clicked, 10, i * 20, u"row %d", i);
            EngSetListArea(1, 0, 0, 400, 200, 0);
        });
        EngElementList_c* l = List('L');
        // Snap and step both equal the row distance of 20, so one wheel turn or arrow step moves
        // the list by exactly one row.
        l->vSkin.snap = 20;
        l->stepY = 20;
        return l;
    }
};

TEST_F(ElementInputTest, WheelScrollsTheListUnderThePointer) {
    EngElementList_c* l = Rows();
    script.Move(100, 100).Wheel(-120, 100, 100);
    Pass();
    EXPECT_EQ(l->scrollY, 20) << "a turn towards the user scrolls down one step";
    EXPECT_EQ(gInput.wheelDelta, 0) << "the wheel record is used up";
    // The pointer has not moved since the first turn, so it is still over the list and the
    // opposite turn undoes the step.
    script.Wheel(120, 100, 100);
    Pass();
    EXPECT_EQ(l->scrollY, 0);
    // Outside the view the wheel does nothing.
    script.Move(600, 100).Wheel(-120, 600, 100);
    Pass();
    EXPECT_EQ(l->scrollY, 0);
}

// The first press steps at once. After that the interval decides, and the virtual clock lets the
// test set the elapsed time exactly.
TEST_F(ElementInputTest, HeldArrowKeysStepAtMostEvery62Ms) {
    EngElementList_c* l = Rows();
    script.Move(100, 100).KeyDown(0x28);
    Pass();
    EXPECT_EQ(l->scrollY, 20);
    Pass();
    EXPECT_EQ(l->scrollY, 20) << "too soon for a second step";
    SysAdvanceVirtualClock(62);
    Pass();
    EXPECT_EQ(l->scrollY, 40);
    // The key goes up before the clock moves 100 ms on. The interval alone would allow another
    // step, so only the release can explain the unchanged position.
    script.KeyUp(0x28);
    SysAdvanceVirtualClock(100);
    Pass();
    EXPECT_EQ(l->scrollY, 40);
}

TEST_F(ElementInputTest, HoldingTheDownArrowButtonScrolls) {
    EngElementList_c* l = Rows();
    // The down arrow: the bottom 17 pixels of the bar at x 383..399.
    script.Move(390, 190).LeftDown(390, 190);
    Pass();
    const int first = l->scrollY;
    EXPECT_EQ(first, 20);
    // No new message is sent here: the button pressed earlier is still down, and the elapsed 62 ms
    // are enough for the next step.
    SysAdvanceVirtualClock(62);
    Pass();
    EXPECT_EQ(l->scrollY, 40) << "still held";
    script.LeftUp(390, 190);
    SysAdvanceVirtualClock(62);
    Pass();
    EXPECT_EQ(l->scrollY, 40);
}

TEST_F(ElementInputTest, PressingTheTrackJumpsAndDraggingTheThumbFollows) {
    EngElementList_c* l = Rows();
    // The last row starts at 59 * 20 = 1180 and its text is 16 high, which makes 1196.
    const int content = l->contentHeight; // 59 * 20 + 16
    // The track is the bar's height without the two 17 pixel arrow buttons: 200 - 34 = 166.
    const int track = 200 - 34;
    script.Move(390, 100).LeftDown(390, 100);
    EXPECT_EQ(Pass(), kEngVScroll);
    // Worked through: the pointer is 83 pixels into the track, 83 * 1196 / 166 = 598. Whole rows
    // give 580, and the remainder of 18 is at least 10, so the position rounds up to 600.
    EXPECT_EQ(l->scrollY,
              (100 - 17) * content / track / 20 * 20 + ((100 - 17) * content / track % 20 >= 10 ? 20 : 0))
        << "the thumb goes under the pointer, snapped to a row";
    // While the thumb is held, dragY keeps the pointer's y; -1 stands for no drag.
    EXPECT_EQ(l->dragY, 100);
    const int before = l->scrollY;
    script.Move(390, 130);
    Pass();
    EXPECT_GT(l->scrollY, before) << "the held thumb follows the pointer";
    EXPECT_EQ(l->scrollY % 20, 0);
    script.LeftUp(390, 130).Move(390, 10);
    Pass();
    EXPECT_EQ(l->dragY, -1) << "released";
}

TEST_F(ElementInputTest, ClicksFlashThenCallBackAndNoFlashButtonsDoNot) {
    const int strip = Strip(30, 20, 0xFF101010);
    Open('C', [](int) {
        EngAddFixedTextButton(7, Clicked, 10, 10, u"Seven");
        EngAddImageButtonSlot(1, 8, Clicked, 10, 50, 0, 0); // replaced below
    });
    // An image button built with and without its flash.
    static int stripSlot;
    // The callback passed to Open has no captures, so the slot reaches it through a static.
    stripSlot = strip;
    EngGuiCloseScreen(&set, 'C');
    Open('C', [](int) {
        EngAddFixedTextButton(7, Clicked, 10, 10, u"Seven");
        // EngAddImageButton is given a picture id rather than a slot, so the strip's first slot
        // takes the id 900 that the next call passes.
        gImage[stripSlot].id = 900;
        EngAddImageButton(900, 8, Clicked, 10, 50, 0, 0, false);
    });
    EngElementList_c* l = List('C');
    gWatched = l;
    gWatchedIndex = 0;
    // The time is taken before the click, and Clicked records its own time, so the difference
    // contains whatever the flash waited.
    const int64_t start = SysNowMs();
    script.LeftClick(20, 15);
    Pass();
    ASSERT_EQ(gElementLog, std::vector<std::string>({"click 7"}));
    EXPECT_GE(gClickedAt - start, 125) << "shown pressed for 125 ms first";
    // Bit 2 is the pressed look. Clicked copied the state while it ran, so this checks the order
    // of restoring and calling, not just the final state.
    EXPECT_EQ(gStateAtCallback & 2, 0) << "the old state is back before the callback";
    EXPECT_EQ(gInput.lastClick.result, 7);

    gWatchedIndex = 1;
    const int64_t again = SysNowMs();
    script.LeftClick(20, 55);
    Pass();
    ASSERT_EQ(gElementLog.size(), 2u);
    EXPECT_EQ(gElementLog[1], "click 8");
    EXPECT_LT(gClickedAt - again, 125) << "no flash";
}

// Only bit 2 decides: with it set (2 or 3) the click leads to 0, without it (0 or 1) to 2. The
// hover bit 1 is dropped either way.
TEST_F(ElementInputTest, TogglesFlipBetweenClearAndChecked) {
    Open('G', [](int) { EngAddFixedTextButton(3, Clicked, 10, 10, u"[x]"); });
    EngElementList_c* l = List('G');
    l->elements[0].toggle = 1;
    const std::vector<std::pair<int, int>> cases = {{3, 0}, {1, 2}, {0, 2}, {2, 0}};
    for (const auto& [from, to] : cases) {
        l->elements[0].state = from;
        // The record is filled in by hand and passed straight to the click code, so neither
        // pointer position nor hit testing plays a part in the flip.
        EngClickRecord_s r;
        r.id = 3;
        r.window = l->ownerWindow;
        r.element = 0;
        r.list = l;
        EXPECT_EQ(EngClickElementLists(gElementLists, r), 1);
        EXPECT_EQ(l->elements[0].state, to) << "from " << from;
    }
    // Disabled states are never hit.
    l->elements[0].state = 4;
    EXPECT_EQ(EngHitTestElements(20, 15, false, false, 0, false).id, 0);
    // The same point hits again once the state is 0, which shows that the state and not the
    // position caused the miss.
    l->elements[0].state = 0;
    EXPECT_EQ(EngHitTestElements(20, 15, false, false, 0, false).id, 3);
}

TEST_F(ElementInputTest, HotKeysClickTheirElement) {
    Open('K', [](int) {
        EngAddFixedTextButton(11, Clicked, 10, 10, u"Eleven");
        // SetHotKey takes no index and works on the list's current element, the one just added. It
        // therefore has to follow its own button and precede the next one.
        gCurScreen->list->SetHotKey('e');
        EngAddFixedTextButton(12, Clicked, 10, 40, u"Twelve");
        gCurScreen->list->SetHotKey('t');
        // State 4 disables the second button, again through the current element.
        gCurScreen->list->SetState(4);
    });
    script.Type('E', u'e');
    Handle();
    EXPECT_EQ(EngDispatchKey(), 11);
    EXPECT_EQ(gElementLog, std::vector<std::string>({"click 11"}));
    script.Type('T', u't');
    Handle();
    EngDispatchKey();
    EXPECT_EQ(gElementLog.size(), 1u) << "a disabled element takes no hot key";
}

void Entered(EngElementList_c*, int index, int, int) {
    gElementLog.push_back("enter " + std::to_string(index));
}
void Left(EngElementList_c*, int index, int, int) {
    gElementLog.push_back("leave " + std::to_string(index));
}

TEST_F(ElementInputTest, HoverLooksAndCallbacks) {
    Open('H', [](int) {
        EngAddFixedTextButton(21, Clicked, 10, 10, u"Hover me");
        EngAddFixedText(10, 100, u"plain"); // id 0
    });
    EngElementList_c* l = List('H');
    l->elements[0].onHoverEnter = Entered;
    l->elements[0].onHoverLeave = Left;
    l->elements[1].flags |= kEngElInteractive;
    // The state is set to hovered by hand, as if the pointer had been here before. The first pass
    // then finds an element to leave as well as one to enter.
    l->elements[1].state = 1;
    l->elements[1].onHoverLeave = Left;
    script.Move(20, 15);
    Pass();
    EXPECT_EQ(l->elements[0].state, 1);
    // The leave comes first although element 1 stands after element 0 in the list, so leaving is
    // settled before entering.
    EXPECT_EQ(gElementLog, std::vector<std::string>({"leave 1", "enter 0"}))
        << "an element with id 0 still hears that the pointer left";
    EXPECT_EQ(l->elements[1].state, 0);
    script.Move(500, 500);
    Pass();
    EXPECT_EQ(l->elements[0].state, 0);
    EXPECT_EQ(gElementLog.back(), "leave 0");
    // The element is interactive and the point lies on its text, but a result of 0 means no hit,
    // so an element with id 0 cannot be reported.
    EXPECT_EQ(EngHitTestElements(20, 105, false, false, 0, false).id, 0) << "id 0 is never hit";
}

TEST_F(ElementInputTest, PopupGroupsOpenOnClickAndCloseOnTheNextClick) {
    Open('P', [](int) {
        EngElementList_c* l = gCurScreen->list;
        EngAddFixedText(10, 10, u"Menu");
        // The plain text becomes the menu's opener: it gets an id so that it can be hit, and a
        // click group naming the group it opens.
        l->SetElementId(l->current, 30);
        l->SetClickGroup(l->current, 4);
        l->elements[l->current].flags |= kEngElInteractive;
        for (int i = 0; i < 2; ++i) {
            const int n = EngAddFixedTextButton(31 + i, Clicked, 10, 40 + i * 20, u"Item %d", i);
            l->SetElementFlags(n, kEngElPopup | kEngElInteractive | kEngElHasText);
            l->SetGroup(n, 4);
        }
        // This pop-up belongs to group 5 and serves as the control: opening group 4 must leave it
        // alone.
        const int other = EngAddFixedTextButton(40, Clicked, 200, 40, u"Other");
        l->SetElementFlags(other, kEngElPopup | kEngElInteractive | kEngElHasText);
        l->SetGroup(other, 5);
    });
    EngElementList_c* l = List('P');
    const int window = l->ownerWindow;
    // Nothing has closed the items yet; the pop-up flag alone makes them start hidden.
    EXPECT_EQ(l->elements[1].shown, 0);
    script.LeftClick(20, 15);
    Pass();
    EXPECT_EQ(l->elements[1].shown, 1);
    EXPECT_EQ(l->elements[2].shown, 1);
    EXPECT_EQ(l->elements[3].shown, 0) << "another group stays shut";
    const EngWindow_s* w = EngWindowAtIndex(window);
    ASSERT_NE(w->clickRegions, nullptr);
    // While a group is open, the window carries a click region whose value is the group number
    // plus a base, here for group 4. Closing the group removes the region again.
    EXPECT_EQ(w->clickRegions->value, 4 + kEngPopupRegionBase);
    // A click on an item runs it and the group closes after the click.
    script.LeftClick(20, 45);
    Pass();
    EXPECT_EQ(gElementLog, std::vector<std::string>({"click 31"}));
    EXPECT_EQ(l->elements[1].shown, 0);
    EXPECT_EQ(EngWindowAtIndex(window)->clickRegions, nullptr);

    // Two groups open: closing all closes both with one redraw.
    l->OpenGroup(4);
    l->OpenGroup(5);
    // Both groups are opened before the recorded calls are cleared, so the single Present counted
    // below comes from closing them.
    fake.ClearCalls();
    l->ClosePopups(1);
    EXPECT_EQ(l->elements[1].shown + l->elements[2].shown + l->elements[3].shown, 0);
    EXPECT_EQ(fake.Count(FakeCall_s::Present), 1);
}

TEST_F(ElementInputTest, DraggedElementsFollowWithinTheirBounds) {
    Open('D', [](int) {
        const int n = EngAddFixedTextButton(50, nullptr, 100, 100, u"drag");
        EngElement_s* e = gCurScreen->list->Element(n);
        e->flags |= kEngElDraggable;
        // Only the x axis is enabled, with positions limited to 50..130. The y position must stay
        // at 100 wherever the pointer goes.
        e->dragXOn = 1;
        e->dragMinX = 50;
        e->dragMaxX = 130;
    });
    EngElementList_c* l = List('D');
    gElementLog.clear();
    l->elements[0].onDrag = [](EngElementList_c*, int, int x, int) {
        gElementLog.push_back("drag " + std::to_string(x));
    };
    script.Move(105, 105).LeftDown(105, 105);
    EngDispatchInput(0, true);
    // The drag is in place once the click dispatch has run, so the dispatch that moves the element
    // has to come after it.
    EngDispatchClick(0, true);
    EXPECT_EQ(l->dragIndex, 0);
    // The pointer is written directly, without a message. It moves from 105 to 125, so the element
    // goes 20 to the right, from 100 to 120.
    gInput.pointerX = 125; // the button is still held
    EngDispatchInput(0, true);
    EXPECT_EQ(l->elements[0].posX, 120);
    EXPECT_EQ(l->elements[0].posY, 100) << "only the x axis is on";
    gInput.pointerX = 200;
    EngDispatchInput(0, true);
    EXPECT_EQ(l->elements[0].posX, 130) << "clamped to the maximum";
    // The callback receives the pointer's x, not the element's: 200 is logged although the element
    // stopped at 130.
    EXPECT_EQ(gElementLog, std::vector<std::string>({"drag 125", "drag 200"}));
    script.LeftUp(200, 105);
    EngDispatchInput(0, true);
    EXPECT_EQ(l->dragIndex, -1);
}

TEST_F(ElementInputTest, ARightPressOnAnElementReachesTheScreensClickCallback) {
    static int clicks = 0;
    static int elementClicks = 0;
    // Statics keep their values when the test is repeated in one process, so both counters start
    // over here.
    clicks = elementClicks = 0;
    Open('R', [](int) {
        EngAddFixedTextButton(
            60, [](int) { ++elementClicks; }, 100, 100, u"row");
    });
    set.SetClick('R', [](int, int, int) {
        ++clicks;
        return 0;
    });
    // A right press on the element is no drag: the screen's click callback
    // gets it (the map picks its hex list's rows so).
    script.Move(105, 105).RightDown(105, 105).RightUp(105, 105);
    EngDispatchInput(0, true);
    EngDispatchClick(0, false);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(elementClicks, 0);
    EXPECT_EQ(List('R')->dragIndex, -1);
}

// The pass of the program's main loop: moves, the event wait, then the click
// dispatch unless the wait handled the event.
void MainLoopPass() {
    EngDispatchInput(0, true);
    const int r = EngWaitEvent(true, true, 1);
    if (r < kEngHandled) EngDispatchClick(0, false);
}

TEST_F(ElementInputTest, DragsStartFollowAndEndInTheMainLoopOrder) {
    Open('D', [](int) {
        const int n = EngAddFixedTextButton(50, Clicked, 100, 100, u"drag");
        EngElement_s* e = gCurScreen->list->Element(n);
        e->flags |= kEngElDraggable;
        e->dragXOn = 1;
        e->dragMinX = 50;
        e->dragMaxX = 130;
    });
    EngElementList_c* l = List('D');
    l->elements[0].onDrag = [](EngElementList_c*, int, int x, int) {
        gElementLog.push_back("drag " + std::to_string(x));
    };
    script.Move(105, 105).LeftDown(105, 105);
    MainLoopPass();
    EXPECT_EQ(gElementLog, std::vector<std::string>({"click 50"})) << "the press is still a click";
    ASSERT_EQ(l->dragIndex, 0) << "and it starts the drag";
    EXPECT_EQ(l->elements[0].posX, 100);

    struct Step_s {
        int x, y, posX;
    };
    // Each step moves the element by the pointer's change since the last pass: 100 + 20 = 120,
    // then 120 + 75 is cut to 130, then 130 - 180 is cut to 50, then 50 + 40 = 90. After a cut the
    // element does not wait for the pointer to return to the grabbed spot. The first step also
    // changes y, which must have no effect.
    const Step_s held[] = {{125, 140, 120}, {200, 105, 130}, {20, 105, 50}, {60, 105, 90}};
    for (const Step_s& s : held) {
        script.Move(s.x, s.y);
        MainLoopPass();
        EXPECT_EQ(l->dragIndex, 0) << s.x;
        EXPECT_EQ(l->elements[0].posX, s.posX) << "follows within the bounds, at " << s.x;
        EXPECT_EQ(l->elements[0].posY, 100) << "only the x axis is on";
    }
    EXPECT_EQ(gElementLog,
              std::vector<std::string>({"click 50", "drag 125", "drag 200", "drag 20", "drag 60"}));

    // The release and a further move arrive in the same pass, and the release has to win.
    script.LeftUp(60, 105).Move(120, 105);
    MainLoopPass();
    EXPECT_EQ(l->dragIndex, -1) << "the release ends the drag";
    script.Move(80, 105);
    MainLoopPass();
    EXPECT_EQ(l->elements[0].posX, 90) << "no longer follows";
    // Following both moves would also end at 90, since 90 + 60 is cut to 130 and 130 - 40 is 90.
    // The unchanged log length is what rules that out.
    EXPECT_EQ(gElementLog.size(), 5u);
}

} // namespace
