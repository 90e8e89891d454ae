#include "engine/text/format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/language_texts.h"
#include "engine/text/translation.h"

namespace {

std::string Narrow(const std::u16string& text) {
    std::string out;
    for (char16_t c : text)
        out += c < 128 ? static_cast<char>(c) : '?';
    return out;
}

std::u16string FormatList(const char16_t* format, const std::vector<EngFmtArg_s>& args) {
    char16_t out[kEngTextLimit];
    out[0] = u'#';
    EngFormatV(kEngTextLimit, out, format, args);
    return out;
}

class FormatTest : public ::testing::Test {
  protected:
    void SetUp() override { gLanguageTexts.Clear(); }
    void TearDown() override { gLanguageTexts.Clear(); }
};

struct Case_s {
    const char16_t* format;
    std::vector<EngFmtArg_s> args;
    const char16_t* expected;
};

TEST_F(FormatTest, ConversionsWidthsAndPrecisions) {
    const Case_s cases[] = {
        {u"%3.3d", {7}, u"007"},
        {u"%2.2d", {123}, u"12"},
        {u"%2.2d", {5}, u"05"},
        {u"%2d", {5}, u" 5"},
        {u"%-2d", {5}, u" 5"},
        {u"%.3d", {5}, u"5"},
        {u"%10d", {5}, u"         5"},
        {u"%d", {-2147483647 - 1}, u"-2147483648"},
        {u"%.2s", {u"Axis"}, u"Ax"},
        {u"%-6.6s|", {u"ab"}, u"ab    |"},
        {u"%5s", {u"ab"}, u"   ab"},
        {u"%s", {nullptr}, u""},
        {u"%3s|", {nullptr}, u"   |"},
        {u"%+d", {4}, u"+4"},
        {u"%+d", {-4}, u"-4"},
        {u"%u", {0xFFFFFFFFu}, u"-1"},
        {u"%i and %u", {12, 34u}, u"12 and 34"},
        {u"%x", {255}, u"0xff"},
        {u"%X", {255}, u"0xFF"},
        {u"%x", {0}, u"0x0"},
        {u"%x", {-1}, u"0xffffffff"},
        {u"%X", {0x1234ABCDu}, u"0x1234ABCD"},
        {u"%c%C", {u'A', 66}, u"AB"},
        {u"[%c]", {u'\0'}, u"[]"},
        {u"%%d", {}, u"%d"},
        {u"%d%%", {50}, u"50%"},
        {u"100%", {}, u"100%"},
        {u"%d%", {5}, u"5%"},
        {u"a%@b%d", {3}, u"ab3"},
        // An unsupported conversion leaves the whole format as written.
        {u"%q %d", {5}, u"%q %d"},
        {u"%ld", {5}, u"%ld"},
        // Integral values are taken as 32 bits.
        {u"%d", {int64_t{0x100000005}}, u"5"},
        // The last flag written is the one kept; '.0' is the zero flag, not a precision.
        {u"%-+d", {4}, u"+4"},
        {u"%.0f", {2.5}, u"2.5"},
    };
    for (const Case_s& c : cases)
        EXPECT_EQ(Narrow(FormatList(c.format, c.args)), Narrow(c.expected)) << Narrow(c.format);
}

TEST_F(FormatTest, RealNumbers) {
    const Case_s cases[] = {
        {u"%.1f%%", {12.345}, u"12.3%"},
        {u"%.2f", {3.0}, u"3.00"},
        {u"%.2f", {3}, u"3.00"}, // an integer converts
        {u"%f", {0.0}, u"0.0"},
        {u"%.2f", {0.0}, u"0.00"},
        {u"%f", {-0.0}, u"0.0"},
        {u"%.2f", {2.999}, u"2.99"}, // cut, not rounded
        {u"%.1f", {3.0}, u"3.0"},
        {u"%f", {2.5}, u"2.5"},
        {u"%g", {1234.5}, u"1234.5"},
        {u"%f", {3.0}, u"3"},
        {u"%f", {0.1}, u"0.1"},
        {u"%f", {0.05}, u"0.05"},
        {u"%f", {0.0001}, u"0.0001"},
        {u"%f", {1.5e-5}, u"0.000015"},
        {u"%f", {-2.5}, u"-2.5"},
        {u"%f", {-0.05}, u"-0.05"},
        {u"%.2f", {-2.5}, u"-2.50"},
        {u"%f", {1.0 / 3.0}, u"0.3333333333"},
        {u"%f", {100.0}, u"100"},
        {u"%e", {1e10}, u"10000000000"},
        {u"%f", {12345678901.0}, u"12345678900"}, // ten significant digits
        {u"%f", {9999999999.7}, u"10000000000"},
        // The width fills the piece as written; the decimal places are cut or
        // filled after it, so a fraction cut away leaves the piece narrower
        // than the width and a fraction filled in makes it wider.
        {u"%6.2f", {3.0}, u"000003.00"},
        {u"%5.1f", {12.345}, u"12.3"},
        {u"%8.2f", {1.5}, u"000001.50"},
        {u"%7.3f", {2.25}, u"0002.250"},
        {u"%6f", {2.5}, u"   2.5"},
        {u"%7.1f", {-2.5}, u"-0002.5"},
    };
    for (const Case_s& c : cases)
        EXPECT_EQ(Narrow(FormatList(c.format, c.args)), Narrow(c.expected)) << Narrow(c.format);
}

TEST_F(FormatTest, ZeroFillGoesAfterTheSign) {
    EXPECT_EQ(Narrow(EngFormat(u"%3.3d", -5)), "-05");
    EXPECT_EQ(Narrow(EngFormat(u"%+4.4d", 5)), "+005");
    EXPECT_EQ(Narrow(EngFormat(u"%5d", -5)), "   -5");
}

TEST_F(FormatTest, MissingOrWrongArgumentsWriteNothing) {
    const Case_s cases[] = {
        {u"<%d|%s|%f|%c|%x>", {}, u"<||||>"},
        {u"<%5d>", {}, u"<>"},
        {u"<%d>", {u"text"}, u"<>"},
        {u"<%x>", {2.5}, u"<>"},
        {u"<%s>", {5}, u"<>"},
        {u"<%s>", {u'c'}, u"<>"},
        {u"<%c>", {2.5}, u"<>"},
        {u"<%f>", {u"x"}, u"<>"},
        {u"<%d>", {u'c'}, u"<>"},
        // A wrong argument still takes its place: the next one goes on.
        {u"%d %d", {u"x", 7}, u" 7"},
        {u"%d %s %d", {1, u"two"}, u"1 two "},
        // %% and %@ take no argument.
        {u"%%%@%d", {9}, u"%9"},
    };
    for (const Case_s& c : cases)
        EXPECT_EQ(Narrow(FormatList(c.format, c.args)), Narrow(c.expected)) << Narrow(c.format);
}

TEST_F(FormatTest, ArgumentKindsFollowTheCppTypes) {
    enum class Colour { Red = 3 };
    const std::u16string owned = u"owned";
    char16_t mutableText[] = u"mut";
    EXPECT_EQ(Narrow(EngFormat(u"%d %d %d %d", true, 'A', Colour::Red, static_cast<uint16_t>(65535))),
              "1 65 3 65535");
    EXPECT_EQ(Narrow(EngFormat(u"%s %s %c", owned, mutableText, u'z')), "owned mut z");
    EXPECT_EQ(Narrow(EngFormat(u"%.1f", 2.25f)), "2.2");
}

TEST_F(FormatTest, NullAndTinyDestinations) {
    EngFormatN(10, nullptr, u"x"); // must not crash
    char16_t out[4] = {u'a', u'b', u'c', u'd'};
    EngFormatV(4, out, nullptr, {});
    EXPECT_EQ(out[0], u'\0');
    out[0] = u'z';
    EngFormatN(0, out, u"x");
    EXPECT_EQ(out[0], u'z'); // a limit below 1 leaves the buffer alone
    EngFormatN(1, out, u"x");
    EXPECT_EQ(out[0], u'\0');
    EngSprintf(std::span<char16_t>(out, 0), u"x");
    EXPECT_EQ(out[0], u'\0');
}

TEST_F(FormatTest, SmallBuffersGetAtMostCapacityMinusOne) {
    char16_t guard[8];
    auto reset = [&] {
        for (char16_t& c : guard)
            c = u'#';
    };
    auto guardIntact = [&] {
        for (int k = 4; k < 8; ++k)
            if (guard[k] != u'#') return false;
        return true;
    };
    const std::span<char16_t> four(guard, 4);

    reset();
    EngSprintf(four, u"%s", u"abc");
    EXPECT_EQ(Narrow(guard), "abc");
    EXPECT_TRUE(guardIntact());

    // A piece that does not fit is left out whole; later ones are still tried.
    reset();
    EngSprintf(four, u"%s", u"abcd");
    EXPECT_EQ(guard[0], u'\0');
    EXPECT_TRUE(guardIntact());
    reset();
    EngSprintf(four, u"a%sb", u"long");
    EXPECT_EQ(Narrow(guard), "ab");
    EXPECT_TRUE(guardIntact());
    reset();
    EngSprintf(four, u"%10d", 1);
    EXPECT_EQ(guard[0], u'\0');
    EXPECT_TRUE(guardIntact());
    reset();
    EngSprintf(four, u"%.9f", 1.5); // places stop below the limit
    EXPECT_EQ(Narrow(guard), "1.5");
    EXPECT_TRUE(guardIntact());

    // An array destination gives its own extent.
    char16_t small[4];
    EngSprintf(small, u"%d", 12345);
    EXPECT_EQ(small[0], u'\0');
    EngSprintf(small, u"%d", 123);
    EXPECT_EQ(Narrow(small), "123");
}

TEST_F(FormatTest, DestinationMayBeAnArgument) {
    char16_t text[32] = u"abc";
    EngSprintf(text, u"%s-%s", text, text);
    EXPECT_EQ(Narrow(text), "abc-abc");
}

TEST_F(FormatTest, FormatLengthLimit) {
    const std::u16string longest(1535, u'a');
    EXPECT_EQ(EngFormat(longest.c_str()), longest);
    const std::u16string tooLong(1536, u'a');
    EXPECT_EQ(EngFormat(tooLong.c_str()), u"");
    EXPECT_EQ(EngParseFormatSpecs(tooLong.c_str(), nullptr), -1);
    // With a limit above 1536 the format is still refused at 1536 characters.
    std::vector<char16_t> big(4000, u'#');
    EngFormatN(4000, big.data(), tooLong.c_str());
    EXPECT_EQ(big[0], u'\0');
}

TEST_F(FormatTest, OnlyFortyNineSpecifiersAreConverted) {
    std::u16string format;
    std::vector<EngFmtArg_s> args;
    std::string expected;
    for (int k = 1; k <= 50; ++k) {
        format += u"%d,";
        args.emplace_back(k);
        expected += k < 50 ? std::to_string(k) + "," : std::string("%d,");
    }
    EXPECT_EQ(Narrow(FormatList(format.c_str(), args)), expected);
    EngFormatSpec_s records[kEngMaxFormatSpecs];
    EXPECT_EQ(EngParseFormatSpecs(format.c_str(), records), 49);
}

TEST_F(FormatTest, ParseRecords) {
    EngFormatSpec_s r[kEngMaxFormatSpecs];
    ASSERT_EQ(EngParseFormatSpecs(u"ab%-5.2dc%%%s%.0x%", r), 4);
    EXPECT_EQ(r[0].kind, EngSpecKind::Decimal);
    EXPECT_EQ(r[0].flag, u'-');
    EXPECT_EQ(r[0].width, 5);
    EXPECT_EQ(r[0].precision, 2);
    EXPECT_EQ(r[0].start, 2);
    EXPECT_EQ(r[0].end, 7);
    EXPECT_EQ(r[1].kind, EngSpecKind::Percent);
    EXPECT_EQ(r[1].start, 9);
    EXPECT_EQ(r[1].end, 9);
    EXPECT_EQ(r[2].kind, EngSpecKind::String);
    EXPECT_EQ(r[2].start, 11);
    EXPECT_EQ(r[2].ordinal, 2);
    EXPECT_EQ(r[3].kind, EngSpecKind::HexLower);
    EXPECT_EQ(r[3].flag, u'0');
    EXPECT_EQ(r[3].precision, 0);
    EXPECT_EQ(EngParseFormatSpecs(u"", r), 0);
    EXPECT_EQ(EngParseFormatSpecs(u"%d %k", r), 0);
    EXPECT_EQ(EngParseFormatSpecs(nullptr, r), 0);
    // Digit runs too long for an int are held, not overflowed.
    ASSERT_EQ(EngParseFormatSpecs(u"%99999999999999999999d", r), 1);
    EXPECT_GT(r[0].width, 0);
    EXPECT_EQ(Narrow(EngFormat(u"%99999999999999999999d", 5)), "");
}

TEST_F(FormatTest, LanguageTextsReplaceNumberedFormats) {
    EXPECT_EQ(Narrow(EngFormat(u"@7@Exit")), "Exit");
    EXPECT_EQ(Narrow(EngFormat(u"@7")), "@7");
    EXPECT_EQ(Narrow(EngFormat(u"@7@")), "");
    EXPECT_EQ(Narrow(EngFormat(u"@x@Exit")), "@x@Exit");
    EXPECT_EQ(Narrow(EngFormat(u"@12x@Exit %d", 4)), "Exit 4");

    ASSERT_EQ(gLanguageTexts.Set(u"Sortie", 0, 7), 7);
    EXPECT_EQ(gLanguageTexts.UsedCount(), 8);
    EXPECT_EQ(Narrow(EngFormat(u"@7@Exit")), "Sortie");
    // A string argument is localised like a format.
    EXPECT_EQ(Narrow(EngFormat(u"[%s]", u"@7@Exit")), "[Sortie]");
    EXPECT_EQ(Narrow(EngFormat(u"[%s]", u"@8@Quit")), "[Quit]");
    // A number that overflows 31 bits names no text (2^32 + 7 is not 7).
    EXPECT_EQ(Narrow(EngFormat(u"@4294967303@Exit")), "Exit");
    EXPECT_EQ(Narrow(EngFormat(u"@99999999999999999999@Exit")), "Exit");

    // Widths may differ; the kinds must agree.
    ASSERT_EQ(gLanguageTexts.Set(u"%5i Stueck", 0, 3), 3);
    EXPECT_EQ(Narrow(EngFormat(u"@3@%d pieces", 7)), "    7 Stueck");
    EXPECT_EQ(Narrow(EngFormat(u"@3@%s pieces", u"x")), "x pieces");
}

TEST_F(FormatTest, MismatchedLanguageTextIsNotUsed) {
    ASSERT_EQ(gLanguageTexts.Set(u"Sortie %d", 0, 7), 7);
    EXPECT_EQ(Narrow(EngFormat(u"@7@Exit")), "Exit");
    EXPECT_EQ(Narrow(EngFormat(u"@7@Exit")), "Exit"); // checked again, still refused
    EXPECT_EQ(Narrow(EngFormat(u"@7@Exit %d", 2)), "Sortie 2");
    // The match is per format: a second format of the same number is checked
    // on its own.
    EXPECT_EQ(Narrow(EngFormat(u"@7@Exit")), "Exit");
    EXPECT_EQ(Narrow(EngFormat(u"@7@Go %s", u"x")), "Go x");
}

TEST_F(FormatTest, SettingATextAgainClearsItsMatch) {
    ASSERT_EQ(gLanguageTexts.Set(u"Sortie", 0, 7), 7);
    EXPECT_EQ(Narrow(EngFormat(u"@7@Exit")), "Sortie"); // now known to agree
    ASSERT_EQ(gLanguageTexts.Set(u"Sortie %s", 0, 7), 7);
    // The stale match would format %s with no argument; the new text must agree first.
    EXPECT_EQ(Narrow(EngFormat(u"@7@Exit")), "Exit");
    ASSERT_EQ(gLanguageTexts.Set(u"Quitter", 0, 7), 7);
    EXPECT_EQ(Narrow(EngFormat(u"@7@Exit")), "Quitter");
}

TEST_F(FormatTest, SetStoresAndGrows) {
    EXPECT_EQ(gLanguageTexts.Set(u"one", 0, -1), 0);
    EXPECT_EQ(gLanguageTexts.Set(u"two", 0, -1), 1);
    EXPECT_EQ(gLanguageTexts.Set(u"five", 0, 5), 5);
    EXPECT_EQ(gLanguageTexts.Set(u"three", 0, -1), 2); // first free slot
    EXPECT_EQ(gLanguageTexts.Set(u"far", 250, -1), 250);
    EXPECT_EQ(gLanguageTexts.UsedCount(), 251);
    // Replacing with a longer text, then with the slot's own text.
    EXPECT_EQ(gLanguageTexts.Set(u"a much longer text than before", 0, 5), 5);
    EXPECT_EQ(Narrow(gLanguageTexts.Text(5)), "a much longer text than before");
    EXPECT_EQ(gLanguageTexts.Set(gLanguageTexts.Text(5) + 2, 0, 5), 5);
    EXPECT_EQ(Narrow(gLanguageTexts.Text(5)), "much longer text than before");
    EXPECT_EQ(gLanguageTexts.Text(4), nullptr);
    EXPECT_EQ(gLanguageTexts.Text(9999), nullptr);
    // Refused: no text, or a number that would grow the table without bound.
    EXPECT_EQ(gLanguageTexts.Set(nullptr, 0, 3), -1);
    EXPECT_EQ(gLanguageTexts.Set(u"x", 0, 2000000000), -1);
    EXPECT_EQ(gLanguageTexts.UsedCount(), 251);
}

TEST_F(FormatTest, ResolveReturnsEnglishPartOrText) {
    ASSERT_EQ(gLanguageTexts.Set(u"Sortie %d", 0, 7), 7);
    EXPECT_EQ(Narrow(gLanguageTexts.Resolve(u"@7@Exit", true)), "Exit");
    EXPECT_EQ(Narrow(gLanguageTexts.Resolve(u"@7@Exit", false)), "Sortie %d");
    const char16_t* plain = u"plain";
    EXPECT_EQ(gLanguageTexts.Resolve(plain, true), plain);
    EXPECT_EQ(gLanguageTexts.Resolve(nullptr, true), nullptr);
}

TEST_F(FormatTest, OrdinalSuffixes) {
    const struct {
        int number;
        const char* suffix;
    } cases[] = {{0, "th"},   {1, "st"},    {2, "nd"},  {3, "rd"},  {4, "th"},   {11, "th"},
                 {12, "th"},  {13, "th"},   {21, "st"}, {22, "nd"}, {101, "st"}, {111, "th"},
                 {112, "th"}, {1013, "th"}, {-1, "st"}, {-12, "th"}};
    for (const auto& c : cases) {
        char narrow[16] = "n";
        char16_t wide[16] = u"w";
        EngOrdinalSuffix(c.number, narrow, wide);
        EXPECT_EQ(std::string(narrow), std::string("n") + c.suffix) << c.number;
        EXPECT_EQ(Narrow(wide), std::string("w") + c.suffix) << c.number;
    }
}

// While a translation language is in force the table replaces formats and
// string arguments instead of the numbered texts.
class FormatTranslationTest : public FormatTest {
  protected:
    void SetUp() override {
        FormatTest::SetUp();
        gTranslation.Construct();
        gTranslation.Row(u"Exit").texts[2] = u"Sortie";
        gTranslation.Row(u"%d units").texts[2] = u"%d unites";
        gTranslation.Row(u"%d tanks").texts[2] = u"%s chars"; // disagrees with its key
        gTranslation.Row(u"@7@Quit").texts[2] = u"Quitter";
        gTranslation.SetLanguage(2);
        gTranslation.SetInForce(true);
    }
    void TearDown() override {
        gTranslation.Construct();
        FormatTest::TearDown();
    }
};

TEST_F(FormatTranslationTest, FormatsAndStringArgumentsAreTranslated) {
    ASSERT_TRUE(IsTextStreamReady());
    EXPECT_EQ(Narrow(EngFormat(u"Exit")), "Sortie");
    EXPECT_EQ(Narrow(EngFormat(u"%d units", 3)), "3 unites");
    EXPECT_EQ(Narrow(EngFormat(u"<%s>", u"Exit")), "<Sortie>");
    EXPECT_EQ(Narrow(EngFormat(u"Other")), "Other");
}

TEST_F(FormatTranslationTest, TranslationThatDisagreesIsNotUsed) {
    EXPECT_EQ(Narrow(EngFormat(u"%d tanks", 4)), "4 tanks");
}

TEST_F(FormatTranslationTest, NumberedFormatsAreLookedUpWhole) {
    ASSERT_EQ(gLanguageTexts.Set(u"Fermer", 0, 7), 7);
    EXPECT_EQ(Narrow(EngFormat(u"@7@Quit")), "Quitter");
    // No row: the format is taken as written, prefix and all.
    EXPECT_EQ(Narrow(EngFormat(u"@7@Close")), "@7@Close");
    // Suppressed: the numbered texts serve again.
    EngSuppressTranslation();
    EXPECT_EQ(Narrow(EngFormat(u"@7@Close")), "Fermer");
    EXPECT_EQ(Narrow(EngFormat(u"Exit")), "Exit");
    EngResumeTranslation();
    EXPECT_EQ(Narrow(EngFormat(u"Exit")), "Sortie");
}

} // namespace
