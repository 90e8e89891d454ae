// Unit names shortened to a column's width: the word table, phrases, the
// walk from the last word, the cache and the current language.
#include <gtest/gtest.h>

#include <cstring>
#include <span>
#include <string>

#include "engine/text/translation.h"
#include "engine/text/utf.h"
#include "shell/names/name_abbreviator.h"

namespace {

struct NameAbbreviation : ::testing::Test {
    NameAbbreviator_c a;
    void SetUp() override {
        gTranslation.Construct();
        a.FillAbbreviationTable();
    }
    void TearDown() override { gTranslation.Construct(); }
    std::string Name(int limit, std::initializer_list<const char*> parts) {
        return EngUtf16ToUtf8(AbbreviateUnitName(a, limit, parts));
    }
};

struct Case_s {
    int limit;
    std::initializer_list<const char*> parts;
    const char* expected;
};

TEST_F(NameAbbreviation, ShortensFromTheLastWordUntilTheNameFits) {
    const Case_s cases[] = {
        {19, {"1st", " ", "Panzer Division"}, "1st Panzer Division"},
        {999, {"1st", " ", "Panzer Division"}, "1st Panzer Division"},
        {17, {"1st", " ", "Panzer Division"}, "1st Panzer Div"},
        {12, {"1st", " ", "Panzer Division"}, "1st Pz Div"},
        // "Black Sea" is one phrase; "Fleet" goes first (13), then the phrase.
        {12, {"Black Sea Fleet"}, "Blk Sea Flt"},
        // Two blanks: the joined text is not in the table.
        {12, {"Black  Sea Fleet"}, "Black  Sea Flt"},
        // The phrase as a whole part; inside a longer part only "Group" is known.
        {4, {"Shock Air Group"}, "ShAG"},
        {10, {"1st Shock Air Group"}, "1st Shock Air Grp."},
        // Limit 1 shortens every known word; an abbreviation that is itself
        // a key ("Hun.") is not shortened again in the same call.
        {1, {"2nd", " ", "Hungarian Light Infantry Division"}, "2nd Hun. Lt Inf Div"},
        // A part without a blank is never cut, however long.
        {5, {"Panzerarmeeoberkommando"}, "Panzerarmeeoberkommando"},
        {5, {"Division"}, "Div"},
        // Unknown words stay; nothing is cut by length here.
        {3, {"Xyzzy Plugh"}, "Xyzzy Plugh"},
        {8, {"Leningrad PM Fortified Region"}, "Len. PM F.R."},
    };
    for (const Case_s& c : cases) {
        NameAbbreviator_c fresh;
        fresh.FillAbbreviationTable();
        EXPECT_EQ(EngUtf16ToUtf8(AbbreviateUnitName(fresh, c.limit, c.parts)), c.expected)
            << "limit " << c.limit << " name " << *c.parts.begin();
    }
}

TEST_F(NameAbbreviation, ANullPartEndsTheList) {
    EXPECT_EQ(Name(999, {"1st", " ", nullptr, "Panzer Division"}), "1st ");
}

TEST_F(NameAbbreviation, TheCachedResultStandsUntilTheCacheIsEmptied) {
    const std::u16string& first = AbbreviateUnitName(a, 12, {"1st", " ", "Panzer Division"});
    EXPECT_EQ(EngUtf16ToUtf8(first), "1st Pz Div");
    // A later table change or language change does not reach a cached name.
    a.AddAbbreviation("Division", "D");
    gTranslation.Row(u"Pz").texts[2] = u"Blinde";
    gTranslation.SetLanguage(2);
    gTranslation.SetInForce(true);
    const std::u16string& again = AbbreviateUnitName(a, 12, {"1st", " ", "Panzer Division"});
    EXPECT_EQ(&again, &first);
    EXPECT_EQ(EngUtf16ToUtf8(again), "1st Pz Div");
    a.EmptyNameCache();
    EXPECT_EQ(Name(12, {"1st", " ", "Panzer Division"}), "1st Panzer D");
    EXPECT_EQ(Name(11, {"1st", " ", "Panzer Division"}), "1st Blinde D");
}

TEST_F(NameAbbreviation, WidthsAndResultsFollowTheCurrentLanguage) {
    gTranslation.Row(u"Division").texts[2] = u"Divisione";
    gTranslation.Row(u"Div").texts[2] = u"Dv";
    gTranslation.Row(u"Panzer").texts[2] = u"Corazzata";
    gTranslation.SetLanguage(2);
    // Measured in the language, though not in force: "1st Corazzata
    // Divisione" is 23 wide; the last word's short form brings it to 16.
    EXPECT_EQ(Name(16, {"1st", " ", "Panzer Division"}), "1st Panzer Dv");
    gTranslation.SetInForce(true);
    EXPECT_EQ(Name(17, {"1st", " ", "Panzer Division"}), "1st Corazzata Dv");
    EXPECT_EQ(Name(999, {"1st", " ", "Panzer Division"}), "1st Corazzata Divisione");
}

TEST_F(NameAbbreviation, TheTableKnowsTheNamedEntriesAndReplacesOnAdd) {
    EXPECT_EQ(a.AbbreviateWord("Guards"), "Gds");
    EXPECT_EQ(a.AbbreviateWord("Jagdfliegerfuhrer"), "JGF");
    EXPECT_EQ(a.AbbreviateWord("guards"), "guards"); // matched exactly
    const size_t size = a.TableSize();
    a.AddAbbreviation("Guards", "G.");
    EXPECT_EQ(a.AbbreviateWord("Guards"), "G.");
    EXPECT_EQ(a.TableSize(), size);
    a.DestroyNameAbbreviator();
    EXPECT_EQ(a.TableSize(), 0u);
    EXPECT_EQ(a.AbbreviateWord("Guards"), "Guards");
}

// The table as the abbreviator holds it: no entry hides another of the
// same word, every short form is shorter than its word, and the four names
// of persons and a royal house at its end keep their first letters and a
// point.
TEST_F(NameAbbreviation, EveryWordOfTheTableHasItsOwnShorterForm) {
    const std::span<const Abbreviation_s> table = AbbreviationWordTable();
    ASSERT_GE(table.size(), 4u);
    EXPECT_EQ(a.TableSize(), table.size()) << "a word is listed twice";
    for (const Abbreviation_s& e : table) {
        EXPECT_EQ(a.AbbreviateWord(e.word), e.abbreviation) << e.word;
        EXPECT_LT(std::strlen(e.abbreviation), std::strlen(e.word)) << e.word;
    }
    for (const Abbreviation_s& e : table.last(4)) {
        const std::string word = e.word, abbreviation = e.abbreviation;
        ASSERT_GE(abbreviation.size(), 2u);
        EXPECT_EQ(abbreviation.back(), '.') << word;
        EXPECT_EQ(word.rfind(abbreviation.substr(0, abbreviation.size() - 1), 0), 0u) << word;
    }
}

// Names are 8-bit text as the records hold them: a character above 127 is
// one character of the name, measured as one and kept in the result.
TEST_F(NameAbbreviation, EightBitCharactersAreOneCharacterEachAndStayInTheName) {
    EXPECT_EQ(AbbreviateUnitName(a, 16, {"M\xFCnchen", " ", "Division"}), u"M\u00FCnchen Division");
    EXPECT_EQ(AbbreviateUnitName(a, 15, {"M\xFCnchen", " ", "Division"}), u"M\u00FCnchen Div");
    // A translated text with a character that has no 8-bit form leaves the
    // token as it was.
    gTranslation.Row(u"Division").texts[2] = u"\u0414\u0438\u0432\u0438\u0437\u0438\u044F";
    gTranslation.Row(u"Panzer").texts[2] = u"Blind\u00E9";
    gTranslation.SetLanguage(2);
    gTranslation.SetInForce(true);
    EXPECT_EQ(AbbreviateUnitName(a, 999, {"1st", " ", "Panzer Division"}), u"1st Blind\u00E9 Division");
}

} // namespace
