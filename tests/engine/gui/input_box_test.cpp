// The text input box driven by scripted keys and clicks: typing, editing
// keys, paste, the numeric filter, the length cap, OK, Cancel and Enter.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/media/clipboard.h"
#include "engine/media/draw.h"
#include "engine/media/image_table.h"
#include "engine/gui/input_box.h"
#include "tests/support/window_fixture.h"

namespace {

constexpr int kBoxKey = 'i';
constexpr int kCancelId = 900, kOkId = 910;

class InputBoxTest : public WindowFixture {
  protected:
    int64_t next = 0;

    void SetUp() override {
        WindowFixture::SetUp();
        gInputBox.Construct();
        ASSERT_GT(gInputBox.CreateWindow(kBoxKey), 0);
        gInputBox.SetFont(1);
        ASSERT_EQ(gInputBox.font, 0);
        EngSetClipboard(nullptr);
        next = SysNowMs() + 20;
    }
    void TearDown() override {
        gInputBox.Construct();
        EngSetClipboard(nullptr);
        WindowFixture::TearDown();
    }
    // Each scripted step comes 20 ms after the one before.
    EngScriptedMessages_c& At() {
        script.At(next);
        next += 20;
        return script;
    }
    void Type(const std::u16string& text) {
        for (char16_t c : text)
            At().Type(0x41, c);
    }
    void Key(int vk) { At().KeyDown(vk).KeyUp(vk); }
    void Backspace() { At().Type(0x08, 8); }
    void Enter() { At().Type(0x0D, 13); }
    void CtrlV() {
        At().KeyDown(0x11).KeyDown('V').Char(22).KeyUp('V');
        At().KeyUp(0x11);
    }
    void ShiftInsert() {
        At().KeyDown(0x10).KeyDown(0x2D).KeyUp(0x2D);
        At().KeyUp(0x10);
    }
    // A safety net: a box that never closes ends with the exit exception.
    std::u16string Run(const char16_t* initial = nullptr, int size = EngInputBox_c::kChars,
                       int* length = nullptr) {
        script.At(next + 60000).Quit();
        std::u16string out(size_t(size > 0 ? size : 1), u'\0');
        const int n = gInputBox.Edit(out.data(), u"Name?", initial, size);
        if (length != nullptr) *length = n;
        out.resize(std::char_traits<char16_t>::length(out.c_str()));
        script.Clear();
        return out;
    }
    // The box's Cancel and OK buttons: five opaque 40 x 20 pictures each,
    // one per state, ids from kCancelId and kOkId.
    void Buttons() {
        for (int first : {kCancelId, kOkId})
            for (int state = 0; state < 5; ++state) {
                const int slot = EngCreateTexture(40, 20, 0, 0, 0);
                ASSERT_GT(slot, 0);
                gImage[slot].id = first + state;
                for (int y = 0; y < 20; ++y)
                    for (int x = 0; x < 40; ++x)
                        EngWriteImagePixel(slot, x, y, 0xFF000000u | uint32_t(first + state));
            }
        EngLockedPixelWrite(nullptr, 0, 0, 0, false, true);
        gInputBox.SetButtons(kCancelId, kOkId, 500, 600, 600, 600);
    }
    // The device handle of the picture with that id.
    static uint32_t Handle(int id) {
        const int slot = EngImageSlot(id);
        return slot > 0 && gImage[slot].texture != nullptr ? gImage[slot].texture->handle : 0;
    }
};

TEST_F(InputBoxTest, TypingAndEditingKeys) {
    Type(u"abc");
    Key(0x25); // Left
    Key(0x25);
    Backspace(); // removes 'a'
    Backspace(); // at 0: nothing
    Key(0x2E);   // Delete removes 'b'
    Key(0x27);   // Right
    Key(0x27);   // at the end: nothing
    Type(u"d");
    Enter();
    int length = -1;
    EXPECT_EQ(Run(nullptr, EngInputBox_c::kChars, &length), u"cd");
    EXPECT_EQ(length, 2);
    EXPECT_EQ(gInputBox.accepted, 1);
    EXPECT_EQ(gInputBox.cancelled, 0);
    EXPECT_EQ(EngActiveInputBox(), nullptr);
    EXPECT_EQ(EngWindowPriorityByKey(kBoxKey), 0) << "the box is hidden again";
    EXPECT_EQ(std::u16string(gInputBox.prompt), u"Name?");
}

// A fast typist's letters arrive between two passes of the box's loop, a
// whole name at once: every one is kept, in order, a doubled letter twice.
TEST_F(InputBoxTest, KeysTypedFasterThanTheBoxLoopsAllArriveInOrder) {
    for (char16_t c : std::u16string(u"firsthour-aabb"))
        script.At(next).Type(0x41, c);
    script.At(next).Type(0x0D, 13);
    EXPECT_EQ(Run(), u"firsthour-aabb");
    EXPECT_EQ(gInputBox.accepted, 1);
}

TEST_F(InputBoxTest, InitialTextAndEscHasNoMeaning) {
    At().Type(0x1B, 27); // Esc
    Type(u"!");
    Enter();
    EXPECT_EQ(Run(u"hi"), u"hi!");
}

TEST_F(InputBoxTest, PasteDropsLineBreaksAndFollowsTheCaret) {
    EngSetClipboardText(u"ab\r\nc");
    CtrlV();
    Enter();
    EXPECT_EQ(Run(), u"abc");

    EngSetClipboardText(u"XY");
    Key(0x25);
    ShiftInsert();
    Type(u"z");
    Enter();
    EXPECT_EQ(Run(u"12"), u"1XYz2") << "the tail moves right behind the pasted text";

    // Insert without Shift is no paste; an over-long clipboard text changes nothing.
    Key(0x2D);
    EngSetClipboardText(std::u16string(1535, u'q'));
    CtrlV();
    Enter();
    EXPECT_EQ(Run(u"k"), u"k");
}

TEST_F(InputBoxTest, NumericOnlyFilter) {
    gInputBox.SetNumericOnly(true);
    Type(u"-1.2a[ ~");
    Enter();
    EXPECT_EQ(Run(), u"12a[ ") << "'-', '.' and '~' are refused; 'a' and '[' pass";
    gInputBox.SetNumericOnly(false);
    Type(u"-.");
    Enter();
    EXPECT_EQ(Run(), u"-.");
}

TEST_F(InputBoxTest, LengthCap) {
    const std::u16string full(EngInputBox_c::kMaxLength, u'x');
    Type(u"y");
    Enter();
    int length = 0;
    EXPECT_EQ(Run(full.c_str(), EngInputBox_c::kChars, &length), full) << "a full text takes no more";
    EXPECT_EQ(length, EngInputBox_c::kMaxLength);

    // A paste is cut at the cap.
    const std::u16string most(EngInputBox_c::kMaxLength - 3, u'x');
    EngSetClipboardText(u"123456");
    CtrlV();
    Enter();
    EXPECT_EQ(Run(most.c_str()), most + u"123");

    // The destination takes what fits; the answer is the box's length.
    Enter();
    EXPECT_EQ(Run(u"abcdef", 4, &length), u"abc");
    EXPECT_EQ(length, 6);
}

TEST_F(InputBoxTest, OkCancelAndCaretClicks) {
    Buttons();
    // The box window fills the screen: the edit field runs from x 128 to
    // 384, its text from x 129 at 8 pixels a character.
    At().LeftClick(140, 384); // nearest boundary: after 'a'
    Type(u"X");
    At().LeftClick(610, 610); // OK
    EXPECT_EQ(Run(u"abcd"), u"aXbcd");
    EXPECT_EQ(gInputBox.cancelled, 0);
    EXPECT_EQ(gInputBox.accepted, 0) << "only Enter sets accepted";

    Type(u"more");
    At().LeftClick(510, 610); // Cancel
    int length = -1;
    EXPECT_EQ(Run(u"kept?", EngInputBox_c::kChars, &length), u"");
    EXPECT_EQ(length, 0);
    EXPECT_EQ(gInputBox.cancelled, 1);
}

TEST_F(InputBoxTest, NumbersAndRealsFromTheBox) {
    Backspace();
    Backspace();
    Type(u"99999999999");
    Enter();
    script.At(next + 60000).Quit();
    EXPECT_EQ(gInputBox.EditNumber(u"How many?", true, 42), INT32_MAX) << "saturated";
    script.Clear();

    Type(u"-12abc");
    Enter();
    script.At(next + 60000).Quit();
    EXPECT_EQ(gInputBox.EditNumber(u"How many?", false, 0), -12);
    script.Clear();

    Type(u"2.5");
    Enter();
    script.At(next + 60000).Quit();
    EXPECT_DOUBLE_EQ(gInputBox.EditFloat(u"Factor?"), 2.5);
    script.Clear();
}

TEST_F(InputBoxTest, ClosingTheProgramLeavesTheBox) {
    Type(u"ab");
    At().Quit();
    bool thrown = false;
    char16_t out[8];
    try {
        gInputBox.Edit(out, u"p", nullptr, 8);
    } catch (const char* e) {
        thrown = std::string(e) == kEngExitException;
    }
    EXPECT_TRUE(thrown);
    EXPECT_EQ(EngWindowPriorityByKey(kBoxKey), 0);
    EXPECT_EQ(EngActiveInputBox(), nullptr);
}

TEST_F(InputBoxTest, WithoutAFontTheBoxClosesAtOnce) {
    gInputBox.font = -1;
    char16_t out[8];
    EXPECT_EQ(gInputBox.Edit(out, u"p", u"ab", 8), 2);
    EXPECT_EQ(std::u16string(out), u"ab");
    EXPECT_EQ(EngWindowPriorityByKey(kBoxKey), 0);
}

TEST_F(InputBoxTest, PlaceCentresOnTheBackdrop) {
    const int backdrop = EngCreateTexture(400, 200, 0, 0, 0);
    ASSERT_GT(backdrop, 0);
    EngSetWindowSize(kBoxKey, 10, 10);
    const EngRect_s edit{20, 100, 380, 120}, label{20, 60, 380, 90};
    gInputBox.Place(backdrop, true, &edit, &label);
    int x, y, w, h;
    EngGetWindowRect(EngWindowIndex(kBoxKey), &x, &y, &w, &h);
    EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{312, 284, 400, 200}));
    EXPECT_EQ(gInputBox.textRect, (EngRect_s{332, 384, 692, 404}));
    EXPECT_EQ(gInputBox.promptRect, (EngRect_s{332, 344, 692, 374}));

    // Laid-out rectangles stay as placed when the box runs.
    Type(u"q");
    Enter();
    EXPECT_EQ(Run(), u"q");
    EXPECT_EQ(gInputBox.textRect, (EngRect_s{332, 384, 692, 404}));
    EXPECT_EQ(gInputBox.charX[0], 333);
}

TEST_F(InputBoxTest, DrawsPromptFieldTextAndCaret) {
    Type(u"ab");
    Enter();
    EXPECT_EQ(Run(), u"ab");
    // Laid out on the full-screen window: x 128..384, y (768 - 18) / 2.
    EXPECT_EQ(gInputBox.textRect, (EngRect_s{128, 375, 384, 393}));
    EXPECT_EQ(gInputBox.promptRect, (EngRect_s{128, 358, 384, 374}));
    EXPECT_EQ(gInputBox.charX[0], 129);
    EXPECT_EQ(gInputBox.charX[1], 137);
    EXPECT_EQ(gInputBox.charX[2], 145) << "the end of the text";
    bool fieldFilled = false, caretDrawn = false;
    for (const FakeCall_s& c : fake.calls) {
        if (c.kind != FakeCall_s::Fill) continue;
        fieldFilled |= c.rect == EngRect_s{128, 375, 384, 393} && c.colour == 0xFF000000u;
        caretDrawn |= c.rect.left >= 129 && c.rect.Width() == 3 && c.rect.top == 376;
    }
    EXPECT_TRUE(fieldFilled);
    EXPECT_TRUE(caretDrawn);
}

// A masked box (a password) keeps what is typed but draws one star per
// character: its glyphs are those of typed stars, never the letters'.
TEST_F(InputBoxTest, AMaskedBoxDrawsAStarPerCharacterAndNeverTheText) {
    const auto textGlyphs = [&](const std::u16string& typed, bool masked) {
        gInputBox.SetMasked(masked);
        Type(typed);
        Enter();
        fake.calls.clear();
        EXPECT_EQ(Run(), typed) << "the text itself is kept";
        gInputBox.SetMasked(false);
        std::vector<std::vector<float>> glyphs;
        for (const FakeCall_s& c : fake.calls)
            if (c.kind == FakeCall_s::Quad && c.corners[0].y >= 375 && c.corners[0].y < 393)
                glyphs.push_back(
                    {c.corners[0].x, c.corners[0].u, c.corners[0].v, c.corners[2].u, c.corners[2].v});
        return glyphs;
    };
    const auto masked = textGlyphs(u"pw", true);
    const auto stars = textGlyphs(u"**", false);
    const auto plain = textGlyphs(u"pw", false);
    ASSERT_FALSE(masked.empty());
    EXPECT_EQ(masked, stars);
    EXPECT_NE(masked, plain);
    EXPECT_EQ(gInputBox.masked, 0);
}

// Every glyph is drawn inside the viewport in force: the prompt above the
// edit field is not cut away by the field's fill before it.
TEST_F(InputBoxTest, PromptAndTextAreDrawnInsideTheViewport) {
    Type(u"ab");
    Enter();
    fake.calls.clear();
    EXPECT_EQ(Run(), u"ab");
    EngRect_s viewport{0, 0, 1024, 768};
    int promptGlyphs = 0, textGlyphs = 0;
    for (const FakeCall_s& c : fake.calls) {
        if (c.kind == FakeCall_s::Viewport) viewport = c.rect;
        if (c.kind != FakeCall_s::Quad) continue;
        const float x = c.corners[0].x, y = c.corners[0].y;
        const bool inside =
            x >= viewport.left && x < viewport.right && y >= viewport.top && y < viewport.bottom;
        if (y >= 358 && y < 374) {
            ++promptGlyphs;
            EXPECT_TRUE(inside) << "prompt glyph at " << x << "," << y;
        } else if (y >= 375 && y < 393) {
            ++textGlyphs;
            EXPECT_TRUE(inside) << "text glyph at " << x << "," << y;
        }
    }
    EXPECT_GT(promptGlyphs, 0);
    EXPECT_GT(textGlyphs, 0);
}

// A text wider than the field (here 40 letters of 8 pixels in a field of
// 256) is cut at the field's edge: its glyphs and the caret at its end are
// drawn with the field short of its last column, the frame line, as the
// viewport, never over the frame or the buttons beside it.
TEST_F(InputBoxTest, ATextWiderThanItsFieldIsCutAtTheFieldsEdge) {
    const std::u16string wide(40, u'W');
    Type(wide);
    Enter();
    fake.calls.clear();
    EXPECT_EQ(Run(), wide);
    ASSERT_GT(gInputBox.charX[40], gInputBox.textRect.right) << "the text runs past the field";
    EngRect_s viewport{0, 0, 1024, 768};
    int textGlyphs = 0;
    for (const FakeCall_s& c : fake.calls) {
        if (c.kind == FakeCall_s::Viewport) viewport = c.rect;
        if (c.kind == FakeCall_s::Quad && c.corners[0].y >= 375 && c.corners[0].y < 393) {
            ++textGlyphs;
            EXPECT_LT(viewport.right, gInputBox.textRect.right) << "glyph at " << c.corners[0].x;
        }
        if (c.kind == FakeCall_s::Fill && c.rect.Width() == 3 && c.rect.top == gInputBox.textRect.top + 1) {
            EXPECT_LE(c.rect.right, gInputBox.textRect.right) << "caret at " << c.rect.left;
        }
    }
    EXPECT_GT(textGlyphs, 0);
}

// The buttons are list elements with a picture per state: the pointer over
// OK shows its hover picture, and a click shows the pressed one before the
// box closes.
TEST_F(InputBoxTest, ButtonsShowTheirHoverAndPressedPictures) {
    Buttons();
    fake.calls.clear();
    At().Move(610, 610);
    At().Move(612, 611);
    At().LeftClick(612, 611); // OK
    EXPECT_EQ(Run(u"x"), u"x");
    EXPECT_EQ(gInputBox.cancelled, 0);
    std::vector<int> okStates;
    for (const FakeCall_s& c : fake.calls) {
        if (c.kind != FakeCall_s::Quad) continue;
        for (int state = 0; state < 5; ++state)
            if (c.texture == Handle(kOkId + state) && (okStates.empty() || okStates.back() != state))
                okStates.push_back(state);
    }
    ASSERT_FALSE(okStates.empty());
    EXPECT_EQ(okStates.front(), 0) << "drawn plain first";
    EXPECT_NE(std::find(okStates.begin(), okStates.end(), 1), okStates.end()) << "hover picture";
    EXPECT_NE(std::find(okStates.begin(), okStates.end(), 2), okStates.end()) << "pressed picture";
}

} // namespace
