// The prompts: what a typed number or colour reads as, and the prompts run
// through the input box as a person types into it.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "engine/gui/input_box.h"
#include "shell/prompts.h"
#include "state/game/pbem.h"
#include "state/records/game_tables.h"
#include "tests/support/game_session.h"

namespace {

TEST(PromptNumber, ReadsLeadingDigitsWithASignAndSaturates) {
    const struct {
        const char16_t* text;
        int32_t value;
    } cases[] = {
        {u"12abc", 12},
        {u"-7", -7},
        {u"", 0},
        {u"abc", 0},
        {u"   +42", 42},
        {u"2147483647", INT32_MAX},
        {u"99999999999999", INT32_MAX},
        {u"-99999999999999", INT32_MIN},
        {u"3 4", 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParsePromptNumber(c.text), c.value)
            << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
}

TEST(PromptHexColour, ReadsHexDigitsFromTheEnd) {
    const struct {
        const char16_t* text;
        uint32_t value;
    } cases[] = {
        {u"ff00f000", 0xFF00F000u},
        {u"ff00f000  ", 0xFF00F000u},      // blanks at the end are skipped
        {u"colour 80ff0000", 0x80FF0000u}, // the blank ends the reading
        {u"0xff", 0xFFu},                  // so does the x
        {u"FFA0", 0xFFA0u},                // either case
        {u"", 0u},
        {u"  ", 0u},
        {u"ffx", 0u},                   // no digit at the end
        {u"123456789abc", 0x56789ABCu}, // a colour keeps its last eight digits
        {u"ffffffffffffffffffff", 0xFFFFFFFFu},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseHexColour(c.text), c.value)
            << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
}

TEST(OffsetIfPositive, AddsOnlyToAPositiveValue) {
    EXPECT_EQ(OffsetIfPositive(0, 5), 0);
    EXPECT_EQ(OffsetIfPositive(-3, 5), 0);
    EXPECT_EQ(OffsetIfPositive(2, 5), 7);
}

class PromptBoxTest : public GameSession_c {};

TEST_F(PromptBoxTest, NumbersAndColoursAsTyped) {
    Script("wait 5\ntype 12abc\nkey enter\n");
    EXPECT_EQ(PromptNumber(u"How many ?"), 12);
    EXPECT_FALSE(gInputCancelled);
    EXPECT_TRUE(script.Finished());

    Script("wait 5\ntype -7\nkey enter\n");
    EXPECT_EQ(PromptNumber(u"How many ?"), -7);

    // Esc means nothing in the box; a text emptied and accepted is no number.
    Script("wait 5\ntype 55\nkey esc\nkey backspace\nkey backspace\nkey enter\n");
    EXPECT_EQ(PromptNumber(u"How many ?"), 0);
    EXPECT_TRUE(gInputCancelled);

    Script("wait 5\ntype ff00f000\nkey space\nkey space\nkey enter\n");
    EXPECT_EQ(PromptHexColour(u"Colour ?"), 0xFF00F000u);

    Script("wait 5\ntype 2.5\nkey enter\n");
    EXPECT_DOUBLE_EQ(PromptFloat(u"Factor ?"), 2.5);
}

TEST_F(PromptBoxTest, TextsStartFromTheOldTextAndAreCutToTheBuffer) {
    char name[40];
    std::strcpy(name, "Old name");
    Script("wait 5\nkey end\nkey space\ntype and more\nkey enter\n");
    EXPECT_TRUE(PromptString(name, int(sizeof name) - 1, u"Name ?"));
    EXPECT_STREQ(name, "Old name and more");

    const std::string sixty(60, 'x');
    Script((std::string("wait 5\ntype ") + sixty + "\nkey enter\n").c_str());
    std::strcpy(name, "");
    EXPECT_TRUE(PromptString(name, int(sizeof name) - 1, u"Name ?"));
    EXPECT_EQ(std::string(name), std::string(39, 'x'));

    std::strcpy(name, "Guards");
    Script("wait 5\nkey end\nkey space\ntype Army\nkey enter\n");
    EXPECT_TRUE(PromptTranslatedString(name, int(sizeof name) - 1, u"Name ?"));
    EXPECT_STREQ(name, "Guards Army"); // English: the text stays as typed
}

// A play-by-e-mail password typed into the box: once set or checked, the box
// holds nothing of it (the password code wipes its own copies; the box's
// text was kept until the next prompt).
TEST_F(PromptBoxTest, APasswordTypedIntoTheBoxLeavesNoCopyThere) {
    auto boxIsBlank = [] {
        for (char16_t c : gInputBox.text)
            if (c != 0) return false;
        return gInputBox.length == 0;
    };
    Script("wait 5\ntype Kursk43\nkey enter\n");
    ASSERT_TRUE(SetSidePassword(1));
    EXPECT_TRUE(boxIsBlank());
    EXPECT_EQ(gGameState.passwords[1][0], kPasswordMarker);

    Script("wait 5\ntype Kursk43\nkey enter\n");
    EXPECT_TRUE(CheckSidePassword(1));
    EXPECT_TRUE(boxIsBlank());
    // A wrong one is wiped too.
    Script("wait 5\ntype Kursk44\nkey enter\n");
    EXPECT_FALSE(CheckSidePassword(1));
    EXPECT_TRUE(boxIsBlank());
    // Any other text prompt still hands over what was typed.
    char name[40] = "";
    Script("wait 5\ntype Army\nkey enter\n");
    EXPECT_TRUE(PromptString(name, int(sizeof name) - 1, u"Name ?"));
    EXPECT_STREQ(name, "Army");
}

} // namespace
