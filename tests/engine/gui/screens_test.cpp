// Screens: the growable array, registration and layouts by key, centred
// screens, building and tearing down with the window, the restored scroll
// position, tool tips and relayout after a resize.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/screen_fixture.h"

namespace {

// Lets a test switch allocation failure on in mid-run: while fail is false each request goes to
// the real allocator, so the array can first grow normally.
struct Failing_c : public EngArrayData_c<int> {
    bool fail = false;
    int* Alloc(int n) override { return fail ? nullptr : EngArrayData_c<int>::Alloc(n); }
};

TEST(ArrayData, ReserveGrowsByStepOrToTheNeedAndFailureKeepsTheArray) {
    Failing_c a;
    // An empty array asked for 5 takes a whole step of 10. From 10, one more step would reach only
    // 20, so a need of 25 is met exactly.
    EXPECT_TRUE(a.Reserve(5));
    EXPECT_EQ(a.capacity, 10);
    EXPECT_TRUE(a.Reserve(25));
    EXPECT_EQ(a.capacity, 25);
    // Storing at index 3 raises the count to 4, the index plus one, even though slots 0 to 2 were
    // never set.
    a.Set(3, 42);
    EXPECT_EQ(a.count, 4);
    a.fail = true;
    // The pointer is compared as well as the capacity, because a failed growth must leave the old
    // block in use rather than swap or free it.
    int* before = a.data;
    a.Set(40, 7); // needs growing, which fails
    EXPECT_EQ(a.capacity, 25);
    EXPECT_EQ(a.data, before);
    EXPECT_EQ(a.count, 4) << "nothing stored";
    EXPECT_EQ(a.data[3], 42);
}

TEST(ArrayData, ToolTipCopiesHandTheirTextsOver) {
    AutoLive_c tips;
    ASSERT_TRUE(tips.Reserve(2));
    // Reserve makes room but leaves the count alone, so the entry is declared used by hand before
    // the next growth.
    tips.count = 1;
    // The buffer holds three letters and the terminator. The test hands it over and never deletes
    // it, so the entry owns it from here on.
    tips.data[0].text = new char16_t[4]{u'a', u'b', u'c', 0};
    char16_t* text = tips.data[0].text;
    ASSERT_TRUE(tips.Reserve(50)); // copy, detach, free: the text must survive
    // Pointer equality shows that the text was handed over and not duplicated. The next line would
    // read freed memory if the old entry had released it.
    EXPECT_EQ(tips.data[0].text, text);
    EXPECT_EQ(std::u16string(tips.data[0].text), u"abc");
}

class ScreensTest : public ScreenFixture {};

TEST_F(ScreensTest, OpeningRegistersAndKeepsOrTakesTheLayout) {
    // With no build passed there is nothing to add to the screen, but TestBuild still runs and is
    // counted.
    EngGuiInfo_s* e = Open('q', nullptr, 10, 20, 300, 200);
    ASSERT_NE(e, nullptr);
    // Closing hides the window and keeps the screen registered, so this index stays valid for the
    // checks after closing and reopening.
    const int window = e->window;
    EXPECT_EQ(EngWindowPriority(window), 100);
    EXPECT_EQ(gTestBuilds, 1) << "showing builds";
    int x, y, w, h;
    EngGetWindowRect(window, &x, &y, &w, &h);
    EXPECT_EQ(std::vector<int>({x, y, w, h}), std::vector<int>({10, 20, 300, 200}));
    EXPECT_EQ(EngGuiCloseScreen(&set, 'q'), 1);
    EXPECT_EQ(EngWindowPriority(window), 0);
    EXPECT_EQ(EngGuiCloseScreen(&set, 'z'), 0) << "unknown key";

    // Without the -1, the zeros that follow would ask for the full buffer size instead of the
    // earlier 300 by 200.
    e = EngGuiOpenScreen(&set, 'q', TestBuild, 0, -1, 0, 0, 0);
    EngGetWindowRect(window, &x, &y, &w, &h);
    EXPECT_EQ(std::vector<int>({x, y, w, h}), std::vector<int>({10, 20, 300, 200}))
        << "x -1 keeps the layout";
    EngGuiCloseScreen(&set, 'q');
    EngGuiOpenScreen(&set, 'q', TestBuild, 0, 5, 6, 0, 100);
    EngGetWindowRect(window, &x, &y, &w, &h);
    EXPECT_EQ(std::vector<int>({x, y, w, h}), std::vector<int>({5, 6, 1024, 100}))
        << "w 0 is the buffer width";
    // The first two openings build once each. The third builds twice, for the refresh and for the
    // showing, which makes 4.
    EXPECT_EQ(gTestBuilds, 4) << "5 + 1024 reaches beyond the buffer: refreshed once before showing";
}

TEST_F(ScreensTest, CentredScreensLandOnTheBufferAsLaidDown) {
    EngGuiInfo_s* e = EngGuiOpenScreenCentred(&set, 'f', TestBuild, 0);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(std::vector<int>({e->x, e->y, e->w, e->h}), std::vector<int>({0, 0, 1024, 768}));
    EngGuiCloseScreen(&set, 'f');

    // A smaller buffer: the screen hangs over the top-left corner.
    gScreenWidth = 800;
    gScreenHeight = 600;
    e = EngGuiOpenScreenCentred(&set, 'f', TestBuild, 0);
    // x is (800 - 1024) / 2 = -112 and y is (600 - 768) / 2 = -84. The width stays 1024, but the
    // height is 600 + 84 = 684, so the bottom edge ends exactly at the buffer's.
    EXPECT_EQ(std::vector<int>({e->x, e->y, e->w, e->h}), std::vector<int>({-112, -84, 1024, 684}));
    int x, y, w, h;
    EngGetWindowRect(e->window, &x, &y, &w, &h);
    EXPECT_EQ(std::vector<int>({x, y, w, h}), std::vector<int>({-112, -84, 1024, 684}));
    // Its list's area is the window cut to the screen, and a text placed at
    // (112, 84) of the screen lands on the buffer's corner.
    EngElementList_c* l = e->list;
    // The window spans -112 to 912 across and -84 to 600 down; cutting that to the 800 by 600
    // buffer leaves the whole buffer.
    EXPECT_EQ(l->area, (EngRect_s{0, 0, 800, 600}));
    // Outside a build the test selects the screen itself, since the adding call takes no screen
    // argument.
    gCurScreen = e;
    const int n = EngAddFixedText(112, 84, u"corner");
    EXPECT_EQ(l->elements[n].posX, 0);
    EXPECT_EQ(l->elements[n].posY, 0);
    // The buffer size is global, so it is put back for the tests that run later in the same
    // process.
    gScreenWidth = 1024;
    gScreenHeight = 768;
}

TEST_F(ScreensTest, ReopeningRestoresTheScrollPositionAndRebuildsTheList) {
    // Sixty rows of 20 pixels make 1200 pixels of content against a view of 400, which leaves
    // ample room to scroll by 300.
    auto build = [](int) {
        for (int i = 0; i < 60; ++i)
            EngAddText(10, 40 + i * 20, u"row %d", i);
        // The final 0 names no element to scroll to, so the build does not compete with the
        // restored position.
        EngSetListArea(1, 0, 40, 400, 440, 0);
    };
    Open('r', build, 0, 0, 400, 600);
    EngElementList_c* l = List('r');
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->count, 60);
    // 300 is 15 whole steps of 20, so snapping to rows leaves the value unchanged.
    l->vSkin.snap = 20;
    l->ScrollBy(0, 300);
    EXPECT_EQ(l->scrollY, 300);
    EngGuiCloseScreen(&set, 'r');
    // The position is kept in the screen's record, outside the list whose storage is cut back.
    EXPECT_EQ(set.Find('r')->savedScrollY, 300);
    EXPECT_LE(l->capacity, 10) << "the storage is cut back on closing";

    // TestBuild runs the build that was given to Open, which is why the same 60 rows come back.
    EngGuiOpenScreen(&set, 'r', TestBuild, 0, -1, 0, 0, 0);
    l = List('r');
    EXPECT_EQ(gTestBuilds, 2);
    EXPECT_EQ(l->count, 60) << "rebuilt from scratch, not doubled";
    EXPECT_EQ(l->scrollY, 300);

    // A refresh with rebuild keeps it too; the build may ask to scroll to an
    // element instead.
    EngRefreshWindow('r', true);
    EXPECT_EQ(List('r')->scrollY, 300);
}

TEST_F(ScreensTest, ScrollingToAnIdBecomesTheSavedPosition) {
    Open('s', [](int) {
        for (int i = 0; i < 60; ++i) {
            EngAddScrollingTextButton(100 + i, nullptr, 10, i * 20, u"row %d", i);
        }
        // The last argument is the id to bring into view. Id 140 is row 40 at y 800; half the 400
        // pixel view is 200, so the scroll position becomes 600.
        EngSetListArea(1, 0, 0, 400, 400, 140);
    });
    EngElementList_c* l = List('s');
    EXPECT_EQ(l->scrollY, 40 * 20 - 200) << "the element in the middle of the view";
    // The saved position follows at once, without the screen being closed first.
    EXPECT_EQ(set.Find('s')->savedScrollY, l->scrollY);
}

TEST_F(ScreensTest, HidingCallsOnHideAndRemovesTheWindowsButtons) {
    // Static, so that a lambda without captures can reach it. It is reset below because it would
    // keep its value if the test were repeated.
    static int hides = 0;
    hides = 0;
    // The check runs inside the build: the screen's own window must already be the draw target by
    // then.
    EngGuiInfo_s* e = Open('h', [](int window) { EXPECT_EQ(gEngDrawTarget, window); });
    const int window = e->window;
    e->onHide = [](int) { ++hides; };
    Button(window, 5, 10, 10);
    EXPECT_GE(EngFindButton(5, window), 0);
    EngGuiCloseScreen(&set, 'h');
    EXPECT_EQ(hides, 1);
    EXPECT_LT(EngFindButton(5, window), 0);
}

TEST_F(ScreensTest, DrawingFillsTheBackgroundAndRunsTheCallbacksInOrder) {
    static std::string order;
    order.clear();
    EngGuiInfo_s* e = Open(
        'd', [](int) { EngAddFixedText(0, 0, u"x"); }, 50, 60, 200, 100);
    e->backColour = 0xFF123456;
    e->beforeDraw = [](int) { order += "before "; };
    e->afterDraw = [](int) { order += "after"; };
    // Drops whatever opening the screen drew, so the fill found below belongs to this redraw.
    fake.ClearCalls();
    EngRedrawAll(0, true);
    EXPECT_EQ(order, "before after");
    const FakeCall_s* fill = FillOf(0xFF123456);
    ASSERT_NE(fill, nullptr);
    // The rectangle holds edges, not sizes: 50 + 200 = 250 and 60 + 100 = 160.
    EXPECT_EQ(fill->rect, (EngRect_s{50, 60, 250, 160}));
}

TEST_F(ScreensTest, ToolTipsKeepOneEntryPerElementAndGrowTheirText) {
    // Forty letters exceed the 32 characters a short text gets, so replacing "first" has to grow
    // the buffer to 41, terminator included.
    const std::u16string forty(40, u'w');
    set.SetToolTip(3, 7, u"first");
    set.SetToolTip(3, 7, forty.c_str());
    // A zero window or a zero id adds no entry, and the second call above reuses the first one's
    // entry, so four calls leave one.
    set.SetToolTip(0, 7, u"no window");
    set.SetToolTip(3, 0, u"no id");
    int entries = 0;
    for (int i = 0; i < set.toolTips.count; ++i)
        entries += set.toolTips.data[i].id != 0;
    EXPECT_EQ(entries, 1);
    EXPECT_EQ(set.toolTips.data[0].textCapacity, 41);
    EXPECT_EQ(std::u16string(set.ToolTip(3, 7)), forty);
    set.SetToolTip(3, 8, u"short");
    EXPECT_EQ(set.toolTips.data[1].textCapacity, 32);
}

TEST_F(ScreensTest, TheToolTipScreenPublishesTheHoveredElementsTip) {
    set.SetToolTipScreen('t');
    Open('t', [](int) {
        EngAddFixedTextButton(9, nullptr, 100, 100, u"tipped");
        EngSetToolTip(9, u"Tip %d", 9);
        EngAddFixedTextButton(10, nullptr, 100, 200, u"plain");
    });
    script.Move(110, 105);
    // The pass records the hovered element; the text is read only after the redraw that follows
    // it.
    Pass();
    EXPECT_EQ(set.lastHover.id, 9);
    EngRedrawAll(0, true);
    EXPECT_EQ(std::u16string(gToolTipText), u"Tip 9");
    script.Move(110, 205);
    Pass();
    EngRedrawAll(0, true);
    // Moving to a button without a tip must clear the published text, otherwise "Tip 9" would
    // linger.
    EXPECT_EQ(std::u16string(gToolTipText), u"") << "no tip under the pointer";
    // A rebuild empties the window's tips until the build sets them again.
    EngRefreshWindow('t', true);
    EXPECT_NE(set.ToolTip(set.Find('t')->window, 9), nullptr);
}

TEST_F(ScreensTest, ARelayoutGivesUnfixedScreensTheNewSize) {
    // Zero width and height leave this screen unfixed, so it follows the buffer; the next one has
    // fixed sizes.
    EngGuiInfo_s* full = Open('a', nullptr, 0, 0, 0, 0);
    Open('b', nullptr, 0, 0, 300, 200);
    EXPECT_EQ(full->w, 1024);
    gScreenWidth = 1280;
    gScreenHeight = 1024;
    gEngRelayoutPending = true;
    EngFrameUpdate();
    // The screens are looked up by key again instead of through the pointer taken before the
    // relayout.
    EXPECT_EQ(set.Find('a')->w, 1280);
    EXPECT_EQ(set.Find('a')->h, 1024);
    EXPECT_EQ(set.Find('b')->w, 300) << "a fixed width stays";
    gScreenWidth = 1024;
    gScreenHeight = 768;
}

TEST_F(ScreensTest, SavedSortsAreAppliedAfterTheBuild) {
    Open('o', [](int) {
        const int values[3] = {5, 1, 3};
        for (int r = 0; r < 3; ++r) {
            // The values 5, 1 and 3 start at y 100, 120 and 140. Sorting swaps only the positions;
            // element 0 is still the 5 afterwards.
            EngAddText(10, 100 + r * 20, u"%d", values[r]);
            EngSetListLink(1, 1, kEngAutoRow, values[r]);
        }
    });
    EXPECT_EQ(List('o')->elements[0].posY, 100);
    // Saving records the sort for this window and list; the test then rebuilds, and the fresh rows
    // come out in sorted places.
    set.SaveSort(set.Find('o')->window, 1, kEngSortValue, 0);
    EngRefreshWindow('o', true);
    EngElementList_c* l = List('o');
    EXPECT_EQ(l->elements[0].posY, 140) << "5 goes last";
    EXPECT_EQ(l->elements[1].posY, 100);
    EXPECT_EQ(l->elements[2].posY, 120);
    EXPECT_EQ(l->elements[0].linkRow, 0) << "each build numbers its rows from 0";
}

} // namespace
