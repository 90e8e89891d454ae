// No scroll-box slot ever opens: every operation answers as on a closed slot.
#include <gtest/gtest.h>

#include "engine/gui/scroll_box.h"

namespace {

TEST(ScrollBoxTest, EveryOperationAnswersAsOnAClosedSlot) {
    const EngRect_s r{10, 10, 200, 200};
    // 12 lies outside the table, yet must get the same answers as a real slot that is closed.
    for (int slot : {0, 5, 9, 10, 12}) {
        EXPECT_FALSE(EngScrollBoxOpen(slot, r, 0)) << slot;
        EXPECT_EQ(EngScrollBoxPrint(slot, 0, 0, u"%d", 3), -1) << slot;
        EXPECT_FALSE(EngScrollBoxClose(slot)) << slot;
        EXPECT_FALSE(EngScrollBoxAddTextButton(slot, 0, 0, 0, 0, nullptr, u"b")) << slot;
        // The two image calls fail with different values, -1 here and 0 for the positioned form,
        // so callers cannot share one check.
        EXPECT_EQ(EngScrollBoxAddImage(slot, 0, 0, 5, 4000), -1);
        EXPECT_EQ(EngScrollBoxAddImageAt(slot, 0, 0, 5, 4000), 0);
        EXPECT_EQ(EngScrollBoxNextItem(slot), -1);
        EXPECT_EQ(EngScrollBoxPos(slot), 0);
        EXPECT_EQ(EngScrollBoxFirstVisible(slot), -1);
    }
    // A closed slot gives -1, while a text without lines or slot 10 gives -2.
    EXPECT_EQ(EngScrollBoxAddText(0, 0, 0, u"line"), -1);
    EXPECT_EQ(EngScrollBoxAddText(0, 0, 0, u""), -2) << "wraps to no line";
    EXPECT_EQ(EngScrollBoxAddText(10, 0, 0, u"line"), -2);
    EXPECT_EQ(EngScrollBoxCloseAll(), 0);
    EXPECT_EQ(EngScrollBoxTextTarget(), -1);
    // After all the adding calls above, no slot may have kept an item.
    for (const EngScrollBox_s& b : gScrollBoxes)
        EXPECT_TRUE(b.items.empty());
}

TEST(ScrollBoxTest, GeometryWordsChangeOnlyForRealSlots) {
    // The fields are written directly, because opening a slot is not possible.
    gScrollBoxes[3].scrollPos = 40;
    gScrollBoxes[3].firstVisible = 2;
    gScrollBoxes[3].thumbTop = 9;
    EngResetScrollBar(3);
    EXPECT_EQ(gScrollBoxes[3].scrollPos, 0);
    // The reset value is -1 and not 0, since 0 would name the first item.
    EXPECT_EQ(gScrollBoxes[3].firstVisible, -1);
    EXPECT_EQ(gScrollBoxes[3].thumbTop, 0);
    EngResetScrollBar(12); // changes nothing, reads nothing out of range
    EngScrollBoxThumbSize(3, 5);
    EXPECT_EQ(gScrollBoxes[3].thumbLength, 17) << "never below 17";
    EngScrollBoxThumbSize(3, 40);
    EXPECT_EQ(gScrollBoxes[3].thumbLength, 40);
    EngScrollBoxSetThumb(3, 12);
    EXPECT_EQ(gScrollBoxes[3].thumbTop, 12);
    EXPECT_EQ(EngScrollBoxScrollToKey(3, 7), 0);
    // These calls have no result to check; they only have to return, even for slot 42.
    EngScrollBoxSetPos(42, 1);
    EngScrollBoxDraw(0, true);
    EngScrollBoxUpdateAll();
}

} // namespace
