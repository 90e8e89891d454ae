// Bounded copying, cleaning into a destination's capacity, the number
// readers of the prompts and the name matcher of the searches.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <string>

#include "engine/text/text_utils.h"

namespace {

// The count returned leaves out the terminator and is the smallest of size - 1, maximum and the
// source's length, but not below 0. For "abcdef" with size 4 and maximum 100 that is 3.
TEST(WcsCopyN, CopiesWithinSizeAndMaximum) {
    struct Case_s {
        const char16_t* source;
        int size, maximum, want;
        const char16_t* text;
    };
    const Case_s cases[] = {
        {u"abcdef", 4, 100, 3, u"abc"}, // never more than size - 1
        {u"abcdef", 10, 2, 2, u"ab"},   // at most maximum
        {u"ab", 10, 100, 2, u"ab"},     // stops at the source's end
        {u"abc", 1, 100, 0, u""},       // room for the terminator only
        {u"abc", 10, 0, 0, u""},        {u"abc", 10, -3, 0, u""},
    };
    for (const Case_s& c : cases) {
        // The array is larger than the largest size in the table, 10, so out[c.size] is a filler
        // element that can be checked.
        char16_t out[16];
        std::fill(std::begin(out), std::end(out), u'#');
        EXPECT_EQ(EngWcsCopyN(out, c.source, c.size, c.maximum), c.want) << c.size << " " << c.maximum;
        EXPECT_EQ(std::u16string(out), c.text);
        EXPECT_EQ(out[c.size], u'#') << "nothing written beyond size";
    }
    // A null source differs from a maximum of 0: the old contents stay, while a maximum of 0 still
    // writes an empty text.
    char16_t out[4] = {u'x', 0};
    EXPECT_EQ(EngWcsCopyN(out, nullptr, 4, 4), 0);
    EXPECT_EQ(out[0], u'x') << "a missing source writes nothing";
    EXPECT_EQ(EngWcsCopyN(nullptr, u"a", 4, 4), 0);
    EXPECT_EQ(EngWcsCopyN(out, u"a", 0, 4), 0);
    // This form takes the size from the span: three elements hold two characters and the
    // terminator, whatever the maximum allows.
    char16_t span[3];
    EXPECT_EQ(EngWcsCopyN(std::span<char16_t>(span), u"hello", 100), 2);
    EXPECT_EQ(std::u16string(span), u"he");
}

TEST(CleanTextInto, NeverWritesBeyondTheDestination) {
    char16_t out[4];
    // The span covers three of the four elements, which leaves out[3] as a guard.
    std::fill(std::begin(out), std::end(out), u'#');
    EXPECT_EQ(EngCleanTextInto(u"abcdefgh", 8, std::span<char16_t>(out, 3), 0), 2);
    EXPECT_EQ(std::u16string(out), u"ab");
    EXPECT_EQ(out[3], u'#');
    // The two leading blanks go and the text ends at the double slash, so one of the six
    // characters is left.
    EXPECT_EQ(
        EngCleanTextInto(u"  a//b", 6, std::span<char16_t>(out), kEngCleanLeading | kEngCleanCutAtSlashes),
        1);
    EXPECT_EQ(std::u16string(out), u"a");
    EXPECT_EQ(EngCleanTextInto(u"ab", 2, std::span<char16_t>(out, size_t(0)), 0), 0);
    // Unlike EngWcsCopyN, a null source here leaves an empty text in the destination.
    EXPECT_EQ(EngCleanTextInto(nullptr, 2, std::span<char16_t>(out), 0), 0);
    EXPECT_EQ(out[0], 0);
}

TEST(ParseDecimal, SaturatesAndStopsAtTheFirstOtherCharacter) {
    struct Case_s {
        const char16_t* text;
        int32_t want;
    };
    // The limits are tried on both sides because they are not symmetric: 2147483648 saturates, yet
    // with a minus sign it is an exact value. Texts without digits give 0, so a caller cannot tell
    // them from a real 0.
    const Case_s cases[] = {
        {u"42", 42},
        {u"  -17abc", -17},
        {u"+8", 8},
        {u"", 0},
        {u"abc", 0},
        {u"-", 0},
        {u"2147483647", INT32_MAX},
        {u"2147483648", INT32_MAX},
        {u"99999999999999999999999", INT32_MAX},
        {u"-2147483648", INT32_MIN},
        {u"-2147483649", INT32_MIN},
        {u"-99999999999999999999999", INT32_MIN},
        {u"007", 7},
        {u"1 2", 1},
    };
    for (const Case_s& c : cases)
        EXPECT_EQ(EngParseDecimal(c.text), c.want)
            << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
    EXPECT_EQ(EngParseDecimal(nullptr), 0);
}

TEST(ParseReal, ReadsTheLeadingNumber) {
    EXPECT_DOUBLE_EQ(EngParseReal(u"2.5"), 2.5);
    // The leading blank is skipped and reading ends at 'k', so a unit after the number does no
    // harm.
    EXPECT_DOUBLE_EQ(EngParseReal(u" -0.125kg"), -0.125);
    EXPECT_DOUBLE_EQ(EngParseReal(u"1e3"), 1000.0);
    EXPECT_DOUBLE_EQ(EngParseReal(u"abc"), 0.0);
    EXPECT_DOUBLE_EQ(EngParseReal(u""), 0.0);
    EXPECT_DOUBLE_EQ(EngParseReal(nullptr), 0.0);
    EXPECT_DOUBLE_EQ(EngParseReal(u"1e999"), DBL_MAX) << "saturates";
    EXPECT_DOUBLE_EQ(EngParseReal(u"-1e999"), -DBL_MAX);
}

TEST(ContainsTextNoCase, FindsThePatternAnywhereInAnyCaseWhenAsked) {
    struct Case_s {
        const char* text;
        const char* pattern;
        bool ignoreCase, want;
    };
    // An empty pattern matches nothing, unlike std::string::find, which would find it at 0. In
    // "Bobruisk Berezina" the match fails at index 0 after one letter and must start afresh to
    // succeed at index 9.
    const Case_s cases[] = {
        {"Berlin", "ber", true, true},
        {"Berlin", "BER", true, true},
        {"Bobruisk Berezina", "bEr", true, true}, // later in the text
        {"Berlin", "ber", false, false},          // case kept
        {"Berlin", "Ber", false, true},
        {"Berlin", "Berlin ", true, false}, // longer than what is left
        {"Kiev", "ber", true, false},
        {"Berlin", "", true, false},
        {"", "b", true, false},
        {"Br\xc4ila", "\xe4", true, false}, // only A-Z change in the default locale
        {"Br\xc4ila", "\xc4IL", true, true},
    };
    for (const Case_s& c : cases)
        EXPECT_EQ(ContainsTextNoCase(c.text, c.pattern, c.ignoreCase), c.want)
            << c.text << " / " << c.pattern << " / " << c.ignoreCase;
    // Null on either side counts as no match; both calls also leave the case argument to its
    // default.
    EXPECT_FALSE(ContainsTextNoCase(nullptr, "b"));
    EXPECT_FALSE(ContainsTextNoCase("b", nullptr));
}

} // namespace
