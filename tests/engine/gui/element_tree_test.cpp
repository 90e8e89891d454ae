// Trees and table sorting: tree layout with expanding and collapsing, the
// bounded walk, and sorting rows by number, text and value in both orders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/screen_fixture.h"

namespace {

// Places text nodes in an element list, links them into trees or table cells, runs the layout or
// the sort, and compares the positions left in the elements. The tests work directly on a list
// owned by the fixture, except the expander test, which goes through an open screen and a scripted
// click. The list is constructed after the screen fixture is up and destroyed before that goes
// down. The table tests reuse the same list and node helper, with column and row links in place of
// tree links.
class ElementTreeTest : public ScreenFixture {
  protected:
    EngElementList_c l;
    void SetUp() override {
        ScreenFixture::SetUp();
        l.Construct(20);
        l.SetAreaXYXY(0, 0, 400, 400);
    }
    void TearDown() override {
        l.Destroy();
        ScreenFixture::TearDown();
    }
    // A text node at (x, y).
    int Node(int n, int x, int y, const char16_t* text) {
        l.Place(n, x, y);
        l.AddTextPart(n, text, 0, 0, -1);
        return n;
    }
};

TEST_F(ElementTreeTest, ACollapsedRootShowsAloneAndExpandingIndentsItsChild) {
    Node(0, 40, 10, u"root");
    Node(1, 0, 0, u"child");
    Node(2, 0, 0, u"second child");
    Node(3, 40, 0, u"next root");
    // The arguments are the node, its parent, first child, next sibling and whether it is
    // expanded, with -1 for no link. Root 0 owns 1, whose sibling is 2, and root 0 leads on to
    // root 3.
    l.SetTreeLinks(0, -1, 1, 3, false);
    l.SetTreeLinks(1, 0, -1, 2, false);
    l.SetTreeLinks(2, 0, -1, -1, false);
    l.SetTreeLinks(3, -1, -1, -1, false);
    l.LayoutTrees();
    EXPECT_EQ(l.elements[0].placed, 1);
    EXPECT_EQ(l.elements[1].placed, -1);
    EXPECT_EQ(l.elements[1].rect.left, -9999) << "not placed: hidden";
    EXPECT_EQ(l.elements[3].placed, 1);
    // Root 3 was placed at y 0, yet the layout moves it to 31: root 0's top 10, its height 16 and
    // a gap of 5.
    EXPECT_EQ(l.elements[3].posY, 10 + 16 + 5) << "the sibling stacks under the root";

    l.elements[0].expanded = 1;
    l.LayoutTrees();
    // The child's own place (0, 0) is overridden: x is the root's 40 plus 20.
    EXPECT_EQ(l.elements[1].posX, 60) << "20 pixels in";
    EXPECT_EQ(l.elements[1].posY, l.elements[0].rect.bottom + 5);
    EXPECT_EQ(l.elements[2].posX, 60);
    EXPECT_EQ(l.elements[2].posY, l.elements[1].rect.bottom + 5);
    EXPECT_EQ(l.elements[3].posY, l.elements[2].rect.bottom + 5) << "the next root goes below the children";
}

TEST_F(ElementTreeTest, ALinkBackIntoTheTreeEndsTheWalk) {
    Node(0, 0, 0, u"a");
    Node(1, 0, 0, u"b");
    Node(2, 0, 0, u"outside");
    l.SetTreeLinks(0, -1, 1, -1, true);
    l.SetTreeLinks(1, 0, 0, 0, true);   // child and sibling both lead back to the root
    // Replaces node 0's links from above. 17 is below the 20 given to Construct but past the three
    // nodes in use, so the walk must check against the used count.
    l.SetTreeLinks(0, -1, 1, 17, true); // a sibling outside the used elements
    l.LayoutTrees();
    EXPECT_EQ(l.elements[0].placed, 1);
    EXPECT_EQ(l.elements[1].placed, 1);
    EXPECT_EQ(l.elements[2].posY, 0) << "elements outside the tree keep their place";
    EXPECT_NE(l.elements[2].rect.left, -9999);
}

TEST_F(ElementTreeTest, TheExpanderIsHitAndClickedThroughTheList) {
    Open('E', [](int) {
        EngElementList_c* s = gCurScreen->list;
        const int a = EngAddText(100, 100, u"root");
        const int b = EngAddText(0, 0, u"child");
        s->SetTreeLinks(a, -1, b, -1, false);
        s->SetTreeLinks(b, a, -1, -1, false);
        s->LayoutTrees();
    });
    EngElementList_c* s = List('E');
    // x 85 lies left of the root's text at 100, so the press lands on the expander and not on the
    // text.
    script.LeftDown(85, 105);
    EXPECT_EQ(Pass(), kEngTreeExpand);
    EXPECT_EQ(s->elements[0].expanded, 1);
    EXPECT_EQ(s->elements[1].placed, 1);
    EXPECT_EQ(s->elements[1].posX, 120);
    // Drops the earlier drawing calls, so the fill found below comes from this redraw.
    fake.ClearCalls();
    EngRedrawAll(0, true);
    EXPECT_TRUE(Filled(0xff00e000u)) << "the expanded box";
}

// A table of three columns and four rows 20 apart: names, numbers, values.
struct Row_s {
    const char16_t* name;
    const char16_t* number;
    int value;
};

class TableTest : public ElementTreeTest {
  protected:
    // Each row adds three elements in a fixed order (name, number, value), so the cells of row r
    // are 3r to 3r + 2. The sorting test steps through the list by three and relies on this.
    void Table(const std::vector<Row_s>& rows, int pitch = 20) {
        int n = 0;
        for (size_t r = 0; r < rows.size(); ++r) {
            const int y = 100 + int(r) * pitch;
            Node(n, 10, y, rows[r].name);
            l.SetElementLink(n, 1, int(r), 0);
            l.elements[n++].tableId = 1;
            Node(n, 100, y, rows[r].number);
            l.SetElementLink(n, 2, int(r), 0);
            l.elements[n++].tableId = 1;
            Node(n, 200, y, u"v");
            l.SetElementLink(n, 3, int(r), rows[r].value);
            l.elements[n++].tableId = 1;
        }
    }
    // The names from the top down.
    std::vector<std::u16string> Order() {
        // Pairs compare by y first, so sorting them gives the rows from the top down; taking
        // column 1 alone counts each row once.
        std::vector<std::pair<int, std::u16string>> names;
        for (int i = 0; i < l.count; ++i)
            if (l.elements[i].linkColumn == 1)
                names.push_back({l.elements[i].posY, l.elements[i].parts[0].Text()});
        std::sort(names.begin(), names.end());
        std::vector<std::u16string> out;
        for (auto& [y, name] : names)
            out.push_back(name);
        return out;
    }
    void Sort(int column, int mode, int order) {
        l.sortColumn = column;
        l.sortMode = mode;
        l.sortOrder = order;
        l.AutoSort();
    }
};

TEST_F(TableTest, SortsByNumberTextAndValueInBothOrders) {
    // By number the rows run -4, 7, 12, 100; compared as text, "100" would come before "12".
    Table({{u"Bravo", u"12", 3}, {u"Alpha", u"-4", 9}, {u"Charlie", u"100", 1}, {u"Alphabet", u"7", 5}});
    struct Case_s {
        int column, mode, order;
        std::vector<std::u16string> expect;
    };
    const std::vector<Case_s> cases = {
        {2, kEngSortNumeric, 0, {u"Alpha", u"Alphabet", u"Bravo", u"Charlie"}},
        {2, kEngSortNumeric, 1, {u"Charlie", u"Bravo", u"Alphabet", u"Alpha"}},
        {3, kEngSortValue, 0, {u"Charlie", u"Bravo", u"Alphabet", u"Alpha"}},
        // "Alph" packs equal for two names; the whole texts decide.
        {1, kEngSortText, 0, {u"Alpha", u"Alphabet", u"Bravo", u"Charlie"}},
        {1, kEngSortText, 1, {u"Charlie", u"Bravo", u"Alphabet", u"Alpha"}},
    };
    // The cases share one table, so each sort starts from the order the previous one left.
    for (const Case_s& c : cases) {
        Sort(c.column, c.mode, c.order);
        EXPECT_EQ(Order(), c.expect) << "column " << c.column << " mode " << c.mode << " order " << c.order;
        // Every cell of a row moves with it.
        for (int i = 0; i < l.count; i += 3) {
            EXPECT_EQ(l.elements[i].posY, l.elements[i + 1].posY);
            EXPECT_EQ(l.elements[i].posY, l.elements[i + 2].posY);
        }
    }
    Sort(1, kEngSortNone, 0);
    EXPECT_EQ(Order(), cases.back().expect) << "mode 0 leaves the rows";
}

TEST_F(TableTest, APitchOfNothingMovesNoRow) {
    // Both rows lie at y 100. Sorting would put A before B, but there is no distance to move them
    // by.
    Table({{u"B", u"2", 0}, {u"A", u"1", 0}}, 0);
    Sort(1, kEngSortText, 0);
    EXPECT_EQ(l.elements[0].posY, 100);
    EXPECT_EQ(l.elements[3].posY, 100);
}

TEST(SortKeys, TextsPackTheirFirstFourCharacters) {
    // Each character takes 16 bits from the top down, and missing ones leave zeros.
    EXPECT_EQ(EngPackSortText(u"AB"), (int64_t('A') << 48) | (int64_t('B') << 32));
    // The fifth character is dropped, which is why "Alpha" and "Alphabet" tie on their packed
    // keys.
    EXPECT_EQ(EngPackSortText(u"ABCDE"), EngPackSortText(u"ABCD"));
    EXPECT_EQ(EngPackSortText(nullptr), -1);
}

} // namespace
