// Element lists: storage and copying, fitting, the screen functions that
// fill a list, extents, bars, scrolling with snapping, and drawing through
// the recording device.
#include <gtest/gtest.h>

#include <string>

#include "engine/media/draw.h"
#include "tests/support/screen_fixture.h"

namespace {

class ElementListTest : public ScreenFixture {
  protected:
    // A scrolling list of n text rows 20 pixels apart in a 400 x 200 view.
    EngElementList_c* Rows(int n, int bars = 1) {
        // The fill callback cannot capture, so the arguments pass through statics that must be set
        // before Open runs it.
        static int rows;
        static int barBits;
        rows = n;
        barBits = bars;
        // Closing first lets one test call Rows repeatedly under the same key. A list pointer from
        // an earlier call must not be used afterwards.
        EngGuiCloseScreen(&set, 'L');
        Open('L', [](int) {
            for (int i = 0; i < rows; ++i)
                EngAddScrollingTextButton(i + 1, nullptr, 10, i * 20, u"row %d", i);
            EngSetListArea(barBits, 0, 0, 400, 200, 0);
        });
        return List('L');
    }
};

TEST_F(ElementListTest, ReserveGrowsAndCopiesPartsDeeply) {
    const bool pooled = gEngPoolElementTexts;
    // With the pool on, equal texts share one copy, and the pointer comparison below would not
    // show a deep copy. The old setting is put back at the end because the flag is global.
    gEngPoolElementTexts = false;
    EngElementList_c l;
    l.Construct(2);
    // Construct also links the list into the global chain, and Destroy takes it out again.
    EXPECT_EQ(gElementLists, &l);
    l.AddTextPart(0, u"alpha", 0, 0, -1);
    l.AddTextPart(1, u"beta", 0, 0, -1);
    // This address is only compared later, never read, because growing the list replaces the
    // storage it points into.
    const char16_t* before = l.elements[0].parts[0].Text();
    EXPECT_EQ(l.Reserve(2), 2 + 100);
    EXPECT_EQ(std::u16string(l.elements[0].parts[0].Text()), u"alpha");
    EXPECT_NE(l.elements[0].parts[0].Text(), before) << "the copy owns its text";
    // Growing changes the capacity only; the two elements stay counted.
    EXPECT_EQ(l.count, 2);
    EXPECT_EQ(l.Reserve(150), 150 + 204);
    l.Destroy();
    EXPECT_EQ(gElementLists, nullptr);
    gEngPoolElementTexts = pooled;
}

TEST_F(ElementListTest, AddressingOutsideTheCapacityDoesNothing) {
    EngElementList_c l;
    l.Construct(4);
    // With a capacity of 4 the valid indices are 0..3. Both 9 and -1 are refused without touching
    // the count.
    l.SetElementId(9, 5);
    l.SetElementId(-1, 5);
    EXPECT_EQ(l.count, 0);
    l.SetElementId(2, 5);
    // The count becomes the index plus one, so elements 0 and 1 are counted too although nothing
    // set them.
    EXPECT_EQ(l.count, 3) << "a setter counts the element";
    EXPECT_EQ(l.current, 2);
    // SetState, SetFlags and AddImage take no index: they work on element 2, which the setter
    // above made current.
    l.SetState(6);
    EXPECT_EQ(l.elements[2].state, 0) << "states of 6 and above are ignored";
    l.SetFlags(kEngElPopup);
    EXPECT_EQ(l.elements[2].shown, 0) << "a pop-up element starts closed";
    EXPECT_EQ(l.AddImage(12345), -1) << "no such picture";
    EXPECT_TRUE(l.elements[2].parts.empty());
}

// ClearFrom leaves exactly n elements counted, whichever side of the count
// n lies on; the capacity bounds it.
TEST_F(ElementListTest, ClearFromSetsTheCountToN) {
    EngElementList_c l;
    l.Construct(8);
    l.SetElementId(4, 5); // five counted
    // The cases run on one list, so each starts from the count the previous one left: 5 shrinks to
    // 3, 3 grows to 6, and so on. A count of 20 is cut to the capacity of 8, and -2 to 0.
    struct Case_s {
        int n, count;
    } const cases[] = {{3, 3}, {6, 6}, {0, 0}, {8, 8}, {20, 8}, {-2, 0}};
    for (const Case_s& c : cases) {
        EXPECT_EQ(l.ClearFrom(c.n), c.count) << "n " << c.n;
        EXPECT_EQ(l.count, c.count) << "n " << c.n;
    }
    // The last case left the count at 0, so this makes it 3 again and gives ClearFrom an element
    // with a non-zero id to reset.
    l.SetElementId(2, 9);
    EXPECT_EQ(l.ClearFrom(2), 2);
    EXPECT_EQ(l.elements[2].id, 0) << "elements from n on are reset";
}

TEST_F(ElementListTest, FitUnitesTextAndImagePartsAndEmptyElementsAreInverted) {
    const int pic = Picture(30, 20, 0xFFFF0000);
    gImage[pic].originX = 5;
    gImage[pic].originY = 4;
    EngElementList_c l;
    l.Construct(4);
    l.Place(0, 100, 50);
    // An element without parts has its left edge far right of its right edge, and likewise for top
    // and bottom. Uniting this with the first part then yields exactly that part's box.
    EXPECT_EQ(l.elements[0].rect, (EngRect_s{100 + 9999, 50 + 9999, 100 - 9999, 50 - 9999}));
    l.AddImageTo(0, pic);
    // The origin is subtracted from the position: 100 - 5 = 95 and 50 - 4 = 46. The picture's 30 x
    // 20 pixels then end at 125 and 66.
    EXPECT_EQ(l.elements[0].rect, (EngRect_s{95, 46, 125, 66}));
    l.AddTextPart(0, u"abcdef", 20, 10, -1); // 48 x 16 in the fixed font
    // The text covers 120..168 by 60..76. United with the picture, the left and top stay at 95 and
    // 46 while the right and bottom grow to 168 and 76.
    EXPECT_EQ(l.elements[0].rect, (EngRect_s{95, 46, 168, 76}));
    EXPECT_EQ(l.elements[0].flags, kEngElHasImage | kEngElHasText);
    l.SetSortMode(0);
}

TEST_F(ElementListTest, FixedTextStaysWhereItWasPlacedWhileTheListScrolls) {
    Open(
        'F',
        [](int) {
            EngAddFixedText(0, 0, u"fixed");
            for (int i = 0; i < 40; ++i)
                EngAddText(0, 30 + i * 20, u"line %d", i);
            EngSetListArea(1, 0, 0, 300, 200, 0);
        },
        100, 50, 300, 300);
    EngElementList_c* l = List('F');
    // Positions are relative to the screen, so the element stays at 0 although the screen itself
    // stands at (100, 50).
    EXPECT_EQ(l->elements[0].posX, 0);
    EXPECT_EQ(l->elements[0].posY, 0);
    l->ScrollBy(0, 40);
    EXPECT_EQ(l->scrollY, 40);
    fake.ClearCalls();
    EngRedrawAll(0, true);
    // The first glyph drawn is the fixed text's 'f', where text drawn at
    // the screen's corner puts it.
    auto firstGlyph = [&]() {
        // The record is returned by value, since the next ClearCalls empties the list it was found
        // in.
        for (const FakeCall_s& c : fake.calls)
            if (c.kind == FakeCall_s::Quad) return c;
        return FakeCall_s{};
    };
    const FakeCall_s drawn = firstGlyph();
    fake.ClearCalls();
    EngDrawTextAt(100, 50, u"f", nullptr);
    const FakeCall_s reference = firstGlyph();
    EXPECT_EQ(drawn.corners[0].x, reference.corners[0].x);
    EXPECT_EQ(drawn.corners[0].y, reference.corners[0].y);
}

TEST_F(ElementListTest, TextsAreCutAt599AndEmptyTextsAddNoPart) {
    Open('T', [](int) {
        // The string is gone when the callback returns, so the text checked below has to be the
        // list's own copy.
        const std::u16string long700(700, u'x');
        EngAddText(0, 0, u"%s", long700.c_str());
        EngAddText(0, 20, u"");
    });
    EngElementList_c* l = List('T');
    ASSERT_EQ(l->count, 2);
    EXPECT_EQ(std::u16string(l->elements[0].parts[0].Text()).size(), 599u);
    EXPECT_TRUE(l->elements[1].parts.empty()) << "the element is made, without a text part";
}

TEST_F(ElementListTest, AutomaticRowsCountPerColumn) {
    std::vector<int> rows;
    static std::vector<int>* out;
    out = &rows;
    Open('R', [](int) {
        // Automatic rows count separately for each column: column 3 gets 0, 1, 2 and column 4
        // starts again at 0.
        for (int column : {3, 3, 3, 4}) {
            const int n = EngAddText(0, 0, u"c");
            EngSetListLink(column, 7, kEngAutoRow, 0);
            out->push_back(gCurScreen->list->elements[n].linkRow);
        }
        const int n = EngAddText(0, 0, u"c");
        // A fixed row moves the column's counter along: after row 10 the next automatic row in
        // column 4 is 11, not 1.
        EngSetListLink(4, 7, 10, 0);
        EngAddText(0, 0, u"c");
        EngSetListLink(4, 7, kEngAutoRow, 0);
        out->push_back(gCurScreen->list->elements[n].linkRow);
        out->push_back(gCurScreen->list->elements[n + 1].linkRow);
        out->push_back(gCurScreen->list->elements[n + 1].tableId);
    });
    EXPECT_EQ(rows, (std::vector<int>{0, 1, 2, 0, 10, 11, 7}));
}

TEST_F(ElementListTest, ImagePartsFollowTheBoxAndFitRules) {
    const int pic = Picture(40, 20, 0xFF00FF00);
    gImage[pic].originX = 10;
    // Opaque only in columns 10..29 and rows 5..14.
    const int sparse = Picture(40, 20, 0, 0, [](int x, int y) {
        return (x >= 10 && x < 30 && y >= 5 && y < 15) ? 0xFF0000FFu : 0u;
    });
    Open('I', [](int) {});
    EngGuiInfo_s* s = set.Find('I');
    // The add functions fill the current screen. Outside the open callback none is set, so the
    // test chooses it by hand.
    gCurScreen = s;
    EngElementList_c* l = s->list;
    // An empty text makes the element without a part, so the picture added next becomes part 0.
    const int n = EngAddFixedText(100, 100, u"");
    EXPECT_EQ(EngAddImagePart(pic, 100, 100, 0, 0, 0xFFFFFFFF), n);
    EXPECT_EQ(l->elements[n].parts[0].scale, 4000) << "no box: natural size";
    EXPECT_EQ(l->elements[n].parts[0].x, 10) << "the origin is carried so the picture lands on the point";
    EXPECT_EQ(l->elements[n].rect, (EngRect_s{100, 100, 140, 120}));

    EngAddImagePart(pic, 100, 100, 120, 200, 0xFFFFFFFF);
    // The box is 20 wide and 100 high for a 40 x 20 picture. The width allows half size and the
    // height five times, so the smaller factor gives 4000 / 2 = 2000.
    EXPECT_EQ(l->elements[n].parts[1].scale, 2000) << "the narrower side decides";

    const int m = EngAddImageElement(sparse, 200, 300, 240, 0);
    ASSERT_GE(m, 0);
    const EngElementPart_s& p = l->elements[m].parts[0];
    // The box is 40 wide, and its bottom of 0 sets no height limit. With 20 opaque columns the
    // scale is 40 / 20 * 4000 = 8000, double size.
    EXPECT_EQ(p.scale, int(40.0f / float(gImage[sparse].opaqueWidth) * 4000.0f))
        << "the opaque columns fill 40 pixels";
    // Position plus part offset minus the scaled origin is the picture's left edge; the 10 clear
    // columns, scaled as well, lead to the first opaque one. At double size they take 20 pixels,
    // so the picture itself starts at 180.
    EXPECT_EQ(l->elements[m].posX + p.x - EngScale(gImage[sparse].originX, p.scale) + EngScale(10, p.scale),
              200)
        << "the opaque box starts at the point";
    EXPECT_EQ(EngAddImageElement(9999, 0, 0, 0, 0), -1);
    gCurScreen = nullptr;
    EXPECT_EQ(EngAddFixedText(0, 0, u"none"), 0) << "no current screen";
}

TEST_F(ElementListTest, SnappingOnANullScrollGoesToTheNearestRow) {
    EngElementList_c* l = Rows(60);
    l->vSkin.snap = 20;
    // The position is set directly to a part row, and the scroll by 0 does only the snapping. 29
    // is nearer to 20, while 30 lies halfway and goes up to 40.
    l->scrollY = 29;
    l->ScrollBy(0, 0);
    EXPECT_EQ(l->scrollY, 20);
    l->scrollY = 30;
    l->ScrollBy(0, 0);
    EXPECT_EQ(l->scrollY, 40);
    // 40 + 7 = 47 is completed to 60. In the other direction 60 - 7 = 53 falls back to 40, so even
    // a small scroll always moves a whole row.
    l->ScrollBy(0, 7);
    EXPECT_EQ(l->scrollY, 60) << "down completes the row";
    l->ScrollBy(0, -7);
    EXPECT_EQ(l->scrollY, 40) << "up drops the part row";
    l->ScrollBy(0, 100000);
    // The content is 1196 high, so the end is at 996. Its remainder of 16 is filled up to 1000,
    // which lets the last position start on a row at the cost of 4 pixels past the end.
    EXPECT_EQ(l->scrollY, l->contentHeight - l->viewHeight + 20 - (l->contentHeight - l->viewHeight) % 20)
        << "clamped to the end, then snapped";
    l->ScrollBy(0, -100000);
    EXPECT_EQ(l->scrollY, 0);
}

TEST_F(ElementListTest, NarrowContentShowsNoHorizontalBar) {
    EngElementList_c* l = Rows(3, 3);
    EXPECT_EQ(l->barsShown, 0);
    l->ScrollBy(50, 50);
    EXPECT_EQ(l->scrollX, 0);
    EXPECT_EQ(l->scrollY, 0);
    // This closes the first list, so l is not used from here on. Forty rows are higher than the
    // view but still narrow, so only the vertical bar appears although both are allowed.
    EngElementList_c* tall = Rows(40, 3);
    EXPECT_EQ(tall->barsShown, kEngBarVertical);
}

TEST_F(ElementListTest, ImageStripsShowOnePicturePerState) {
    const int first = Strip(20, 20, 0xFF000010);
    Open('S', [](int) {});
    gCurScreen = set.Find('S');
    // The button takes five consecutive slots starting at the given one, a part for each, and its
    // state picks the part that is drawn.
    const int n = EngAddImageButtonSlot(first, 5, nullptr, 10, 10, 0, 0);
    EngElementList_c* l = gCurScreen->list;
    EXPECT_EQ(l->elements[n].flags, kEngElHasImage | kEngElInteractive);
    EXPECT_EQ(l->elements[n].PartCount(), 5);
    for (int state : {0, 1, 2}) {
        l->elements[n].state = state;
        fake.ClearCalls();
        EngRedrawAll(0, true);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(Quads(Texture(first + i)).size(), i == state ? 1u : 0u) << "state " << state;
    }
}

TEST_F(ElementListTest, TheVerticalBarsThumbFollowsTheScrollPosition) {
    EngElementList_c* l = Rows(40);
    ASSERT_EQ(l->barsShown, kEngBarVertical);
    EXPECT_EQ(l->vBar, (EngRect_s{383, 0, 400, 200}));
    fake.ClearCalls();
    EngRedrawAll(0, true);
    const FakeCall_s* thumb = FillOf(0x00007070);
    ASSERT_NE(thumb, nullptr);
    // The thumb's track is 201 - 34 = 167 pixels long, between two arrows of 17.
    const int track = 200 + 1 - 34;
    const int content = l->contentHeight;
    EXPECT_EQ(thumb->rect.top, 17);
    // With 40 rows the content is 796 high: 200 * 1000 / 796 = 251, times 167 is 41917, which
    // rounds to a thumb of 42 pixels.
    EXPECT_EQ(thumb->rect.bottom - thumb->rect.top, (200 * 1000 / content * track + 500) / 1000);
    l->ScrollBy(0, 300);
    fake.ClearCalls();
    EngRedrawAll(0, true);
    // The thumb is looked up again because clearing the calls dropped the record the old pointer
    // referred to.
    thumb = FillOf(0x00007070);
    ASSERT_NE(thumb, nullptr);
    // 300 * 1000 / 796 = 376, times 167 / 1000 gives 62, so the thumb starts at 17 + 62 = 79.
    // Unlike the length, this is cut and not rounded.
    EXPECT_EQ(thumb->rect.top, 17 + 300 * 1000 / content * track / 1000);
    EXPECT_TRUE(Filled(0xff006000u)) << "the up arrow without a picture";
}

TEST_F(ElementListTest, ABarWithoutTrackDrawsNoThumb) {
    static int h;
    // The two arrows need 34 pixels, so nothing is left for the track, yet the ten rows still call
    // for a bar.
    h = 30; // shorter than the two arrows
    Open('Z', [](int) {
        for (int i = 0; i < 10; ++i)
            EngAddText(0, i * 20, u"r");
        EngSetListArea(1, 0, 0, 200, h, 0);
    });
    EngElementList_c* l = List('Z');
    ASSERT_EQ(l->barsShown, kEngBarVertical);
    fake.ClearCalls();
    EngRedrawAll(0, true);
    EXPECT_FALSE(Filled(0x00007070)) << "no thumb on a track of no length";
    // Pressing the bar does not scroll by a division through zero either.
    script.LeftDown(190, 15);
    EngHandleMessages();
    EngClickRecord_s r = EngHitTestElements(190, 15, false, false, 0, false);
    EXPECT_EQ(r.id, kEngVScroll);
    // The press counts as handled even though there is no track to jump on, and the position stays
    // at 0.
    EXPECT_EQ(EngClickElementLists(gElementLists, r), 1);
    EXPECT_EQ(l->scrollY, 0);
}

TEST_F(ElementListTest, FindElementByWindowKey) {
    Rows(5);
    EngElementList_c* found = nullptr;
    EngElement_s* e = EngFindElement('L', 3, &found);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(found, List('L'));
    // Rows numbers its ids from 1, so id 3 belongs to the row with index 2.
    EXPECT_EQ(std::u16string(e->parts[0].Text()), u"row 2");
    EXPECT_EQ(EngFindElement('?', 3, &found), nullptr);
    // The list pointer was set by the search before, so this shows that a failed search clears it.
    EXPECT_EQ(found, nullptr);
}

TEST_F(ElementListTest, ThePoolGivesEqualTextsOneCopy) {
    ASSERT_TRUE(gEngPoolElementTexts);
    Rows(1);
    gCurScreen = set.Find('L');
    const int a = EngAddText(0, 0, u"same");
    const int b = EngAddText(0, 0, u"same");
    EngElementList_c* l = List('L');
    // The addresses are compared, not the characters: both elements must point to the same stored
    // text.
    EXPECT_EQ(l->elements[a].parts[0].Text(), l->elements[b].parts[0].Text());
}

} // namespace
