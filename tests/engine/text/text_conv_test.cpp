/*
 * Checks how 8-bit and 16-bit texts turn into each other: through a converter object that hands
 * out its own buffers, through bounded copies into a caller's array or a new one, and through
 * whole-string conversions. The converter and the bounded copies map code for code, so they follow
 * Latin-1 and have nothing for codes above 255. The UTF functions cover surrogate pairs as well
 * and report failure through a flag instead of a partial text. Each test makes its own converter
 * and buffers, so no state passes between them.
 */
#include "engine/text/text_conv.h"
#include "engine/text/utf.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

TEST(EngConvBuf, EveryLatin1CodeMapsToTheSameByteAndBack) {
    // Code 0 is left out because both directions read terminated strings: a zero would end the
    // text early.
    std::u16string wide;
    for (int c = 1; c <= 255; ++c)
        wide += char16_t(c);
    EngConvBuf_c conv;
    const char* narrow = conv.ToNarrow(wide.c_str());
    ASSERT_NE(narrow, nullptr);
    ASSERT_EQ(std::char_traits<char>::length(narrow), 255u);
    // Without the cast, bytes from 128 up would compare as negative numbers where char is signed.
    for (int c = 1; c <= 255; ++c)
        EXPECT_EQ(uint8_t(narrow[c - 1]), c);
    // The argument is conv's own narrow result, so ToWide must not disturb that buffer while
    // reading it.
    const char16_t* back = conv.ToWide(narrow);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(std::u16string(back), wide);
}

TEST(EngConvBuf, StopsAtTheFirstCharacterWithoutAnEightBitForm) {
    EngConvBuf_c conv;
    EXPECT_STREQ(conv.ToNarrow(u"Kharkov \u0425arkiv"), "Kharkov ");
    // An unmappable first character gives an empty text, not the null that stands for no
    // conversion.
    EXPECT_STREQ(conv.ToNarrow(u"\u20AC5"), "");
}

TEST(EngConvBuf, NullAndOverlongTextsHaveNoConversion) {
    EngConvBuf_c conv;
    EXPECT_EQ(conv.ToNarrow(nullptr), nullptr);
    EXPECT_EQ(conv.ToWide(nullptr), nullptr);
    // 1023 characters plus the terminator make 1024 units, the longest text accepted; one
    // character more is refused whole, not cut.
    std::u16string w1023(1023, u'a'), w1024(1024, u'a');
    std::string n1023(1023, 'b'), n1024(1024, 'b');
    ASSERT_NE(conv.ToNarrow(w1023.c_str()), nullptr);
    EXPECT_EQ(std::string(conv.ToNarrow(w1023.c_str())), std::string(1023, 'a'));
    EXPECT_EQ(conv.ToNarrow(w1024.c_str()), nullptr);
    ASSERT_NE(conv.ToWide(n1023.c_str()), nullptr);
    EXPECT_EQ(std::u16string(conv.ToWide(n1023.c_str())), std::u16string(1023, u'b'));
    EXPECT_EQ(conv.ToWide(n1024.c_str()), nullptr);
}

TEST(EngConvBuf, ReusedBuffersHoldEachNewTextWhole) {
    EngConvBuf_c conv;
    // The lengths run 32, 5, 44: the second would show a leftover tail, the third needs more room
    // than the first. longText is not read again, since later calls reuse its buffer.
    const char* longText = conv.ToNarrow(u"a rather long text to start with");
    ASSERT_NE(longText, nullptr);
    EXPECT_STREQ(conv.ToNarrow(u"short"), "short");
    EXPECT_STREQ(conv.ToNarrow(u"and now a text longer than the first one was"),
                 "and now a text longer than the first one was");
    // The two directions keep separate buffers.
    const char* narrow = conv.ToNarrow(u"north");
    const char16_t* wide = conv.ToWide("south");
    EXPECT_STREQ(narrow, "north");
    EXPECT_EQ(std::u16string(wide), u"south");
}

TEST(EngWidenNarrowInto, ConvertAtMostNAndTerminate) {
    char16_t wide[8];
    // The filler makes a missing terminator visible. The terminator comes on top of n, so n = 3
    // writes wide[3] and 7 is the largest n that fits eight elements.
    std::fill(std::begin(wide), std::end(wide), u'#');
    EXPECT_EQ(EngWidenInto("Moskva", wide, 3), wide);
    EXPECT_EQ(std::u16string(wide), u"Mos");
    EngWidenInto("ab", wide, 6); // stops at the end of the source
    EXPECT_EQ(std::u16string(wide), u"ab");
    EngWidenInto(nullptr, wide, 6);
    EXPECT_EQ(wide[0], 0);
    EngWidenInto("\xE9t\xE9", wide, 7); // Latin-1 bytes widen to the same codes
    EXPECT_EQ(std::u16string(wide), u"\u00E9t\u00E9");

    char narrow[8];
    EngNarrowInto(u"Minsk\u0416x", narrow, 7);
    EXPECT_STREQ(narrow, "Minsk");
    EngNarrowInto(u"Riga", narrow, 2);
    EXPECT_STREQ(narrow, "Ri");
    EngNarrowInto(nullptr, narrow, 3);
    EXPECT_STREQ(narrow, "");

    // With a null destination the function allocates the array and the caller owns it, hence the
    // array form of unique_ptr.
    std::unique_ptr<char16_t[]> made(EngWidenInto("Kiev", nullptr, 4));
    EXPECT_EQ(std::u16string(made.get()), u"Kiev");
    std::unique_ptr<char[]> madeNarrow(EngNarrowInto(u"Kiev", nullptr, 2));
    EXPECT_STREQ(madeNarrow.get(), "Ki");
}

TEST(EngWiden, WidensByteForByteUpToTheFieldEnd) {
    EXPECT_EQ(EngWiden("\xC4rhus \xFF"), u"\u00C4rhus \u00FF"); // not read as UTF-8
    EXPECT_EQ(EngWiden(""), u"");
    // Text from outside: UTF-8 when it is valid, byte for byte when not.
    EXPECT_EQ(EngUtf8OrLatin1ToUtf16("\xC3\x84rhus"), u"\u00C4rhus");
    // 0xC4 would need a continuation byte, but 'r' follows, so the whole text falls back to
    // Latin-1.
    EXPECT_EQ(EngUtf8OrLatin1ToUtf16("\xC4rhus"), u"\u00C4rhus");
}

TEST(EngUtf, RoundTripsEveryPlane) {
    // The last text is built from a count because a literal would end at its zero; it shows that
    // length, not a terminator, bounds the conversion.
    const std::u16string texts[] = {u"",
                                    u"plain",
                                    u"Stra\u00DFe",
                                    u"\u041C\u043E\u0441\u043A\u0432\u0430",
                                    u"\u20AC\uFFFD\uFFFF",
                                    u"\U0001F600 and \U0010FFFF",
                                    std::u16string(1, u'\u0000') + u"x"};
    for (const auto& t : texts) {
        bool ok = false;
        std::string utf8 = EngUtf16ToUtf8(t, &ok);
        EXPECT_TRUE(ok);
        bool ok2 = false;
        EXPECT_EQ(EngUtf8ToUtf16(utf8, &ok2), t);
        EXPECT_TRUE(ok2);
    }
    EXPECT_EQ(EngUtf16ToUtf8(u"\u00E9\u20AC\U0001F600"), "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
}

TEST(EngUtf, BrokenTextsFailWholeAndSaySo) {
    const std::u16string badWide[] = {u"a" + std::u16string(1, char16_t(0xD800)),
                                      std::u16string(1, char16_t(0xDC00)) + u"b",
                                      std::u16string{char16_t(0xD83D), u'x', char16_t(0xDE00)}};
    for (const auto& t : badWide) {
        // Starting from true proves that the failing call writes the flag itself.
        bool ok = true;
        EXPECT_EQ(EngUtf16ToUtf8(t, &ok), "");
        EXPECT_FALSE(ok);
    }
    const std::string badUtf8[] = {
        "\x80",             // lone continuation byte
        "\xC0\x80",         // overlong NUL
        "\xE0\x80\xAF",     // overlong '/'
        "\xED\xA0\x80",     // encoded surrogate
        "\xF4\x90\x80\x80", // beyond U+10FFFF
        "\xF5\x80\x80\x80", // no such lead byte
        "ok\xE2\x82",       // cut short
        "\xC3(",            // continuation missing
    };
    for (const auto& t : badUtf8) {
        bool ok = true;
        EXPECT_EQ(EngUtf8ToUtf16(t, &ok), u"") << t;
        EXPECT_FALSE(ok) << t;
    }
}

} // namespace
