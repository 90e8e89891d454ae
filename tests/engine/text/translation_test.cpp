#include "engine/text/translation.h"

#include "engine/text/format.h"
#include "engine/text/utf.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <iterator>

namespace {

std::string ReadBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// The process-wide table starts every test empty, not in force and with no
// suppression left over.
class Translation : public ::testing::Test {
  protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        gTranslation.Construct();
        while (gTranslation.Suppression() > 0)
            EngResumeTranslation();
    }
    // Loads a table file into gTranslation; asserts that it is accepted.
    void Load(const std::string& csv) {
        dir.Write("t.csv", csv);
        ASSERT_TRUE(gTranslation.ReadCsv(dir.File("t.csv"))) << csv;
    }
    std::string Csv(const EngTranslation_c& t, int language) {
        std::string out;
        EXPECT_TRUE(t.BuildCsv(language, out));
        return out;
    }
    TempDir_c dir;
};

const char kHeader[] =
    "ID,English Key,English Length, Description, max length, Translate?, Translated Text\r\n";

TEST_F(Translation, FirstLineMustNameALanguage) {
    struct Case_s {
        std::string first;
        int language; // -1: refused
    } cases[] = {
        {"german", 1},
        {"FRENCH,,", 2},
        {"\"Italian\"", 3},
        {"Spanish", 4},
        {"test", 5},
        {"English", 0},
        // A file that starts with the header has no language line.
        {"ID,English Key,English Length, Description, max length, Translate?, Translated Text", -1},
        {"Klingon", -1},
        {" German", -1},
    };
    for (const auto& c : cases) {
        gTranslation.Construct();
        dir.Write("t.csv", c.first + "\r\n" + kHeader + "1,\"Exit\",4,\"\",0,0,\"X\"\r\n");
        EXPECT_EQ(gTranslation.ReadCsv(dir.File("t.csv")), c.language >= 0) << c.first;
        if (c.language >= 0) {
            EXPECT_EQ(gTranslation.Language(), c.language) << c.first;
            EXPECT_EQ(gTranslation.Rows().size(), 1u);
        } else {
            EXPECT_EQ(gTranslation.Language(), 0);
            EXPECT_TRUE(gTranslation.Rows().empty()) << c.first;
        }
    }
    dir.Write("empty.csv", "");
    dir.Write("blank.csv", "\r\n\r\n");
    EXPECT_FALSE(gTranslation.ReadCsv(dir.File("empty.csv")));
    EXPECT_FALSE(gTranslation.ReadCsv(dir.File("blank.csv")));
    EXPECT_FALSE(gTranslation.ReadCsv(dir.File("missing.csv")));
}

TEST_F(Translation, ReadsRowsAndFormatterShowsTheTextWhileInForce) {
    Load(std::string("French\r\n") + kHeader + "12,\"Exit\",4,\"\",0,0,\"Sortie\"\r\n\r\n" +
         "13,\"Load %d\",7,\"menu\",20,,\"Charger %d\"\r\n" + "14,\"Save\",4,\"x\",0,1,\"Sauver\"\n" +
         "0,\"\",0,\"\",0,0,\"ignored\"\r\n" + "15,\"Quit\"\r\n");
    EXPECT_EQ(gTranslation.Rows().size(), 4u);
    const EngTranslationRow_s* exit = gTranslation.FindRow(u"Exit");
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->id, 12);
    EXPECT_EQ(exit->translate, 0);
    const EngTranslationRow_s* load = gTranslation.FindRow(u"Load %d");
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(load->description, "menu");
    EXPECT_EQ(load->maxLength, 20);
    EXPECT_EQ(load->translate, kEngTranslateNotGiven); // empty column
    const EngTranslationRow_s* quit = gTranslation.FindRow(u"Quit");
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(quit->translate, kEngTranslateNotGiven); // missing column
    ASSERT_NE(quit->TextIn(2), nullptr);
    EXPECT_EQ(*quit->TextIn(2), u"");
    EXPECT_EQ(gTranslation.NextId(), 15);

    // Not in force yet: the formatter leaves texts alone.
    EXPECT_EQ(EngFormat(u"Exit"), u"Exit");
    gTranslation.SetInForce(true);
    EXPECT_TRUE(IsTextStreamReady());
    EXPECT_EQ(EngFormat(u"Exit"), u"Sortie");
    EXPECT_EQ(EngFormat(u"Load %d", 3), u"Charger 3");
    EXPECT_EQ(EngFormat(u"[%s]", u"Exit"), u"[Sortie]");
    EXPECT_EQ(EngFormat(u"Save"), u"Save");   // translate flag 1: English always
    EXPECT_EQ(EngFormat(u"Quit"), u"Quit");   // empty text
    EXPECT_EQ(EngFormat(u"Other"), u"Other"); // no row

    // Suppression nests; the table is not consulted while it is above 0.
    EngSuppressTranslation();
    EngSuppressTranslation();
    EXPECT_FALSE(IsTextStreamReady());
    EXPECT_EQ(EngFormat(u"Exit"), u"Exit");
    EXPECT_EQ(EngFormat(u"%s", u"Exit"), u"Exit");
    EngResumeTranslation();
    EXPECT_EQ(EngFormat(u"Exit"), u"Exit");
    EngResumeTranslation();
    EngResumeTranslation(); // an extra resume does not go below 0
    EXPECT_EQ(gTranslation.Suppression(), 0);
    EXPECT_EQ(EngFormat(u"Exit"), u"Sortie");

    // The same row with the translate flag 1 shows English.
    gTranslation.Row(u"Exit").translate = 1;
    EXPECT_EQ(EngFormat(u"Exit"), u"Exit");
}

TEST_F(Translation, WriteThenReadKeepsEveryField) {
    EngTranslation_c t;
    struct Row_s {
        std::u16string key, text;
        std::string description;
        int32_t id, maxLength, translate;
    } rows[] = {
        {u"Exit", u"Beenden", "File:a.cpp line number:3", 3, 0, 0},
        {u"Say \"hi\", then go", u"Sag \"hallo\", dann geh", "note with \"quote\", and comma", 7, 40, -1},
        {u"Stra\u00dfe", u"Stra\u00dfe \u00e4\u00f6\u00fc", "caf\xe9", 9, 0, -2},
        {u"%d", u"%d", "", 10, 0, 1},
        {u"x,y", u"", "", 11, 5, 0},
    };
    for (const auto& r : rows) {
        EngTranslationRow_s& row = t.Row(r.key);
        row.texts[1] = r.text;
        row.description = r.description;
        row.id = r.id;
        row.maxLength = r.maxLength;
        row.translate = r.translate;
    }
    t.Row(u"No German").id = 12; // no German text: written as the key

    // All characters fit in 8 bits: no byte-order mark, 8-bit bytes.
    const std::string path = dir.File("translation.csv");
    ASSERT_TRUE(t.WriteCsv(path, 1));
    std::string bytes = ReadBytes(path);
    EXPECT_EQ(bytes.rfind("German\r\nID,English Key,English Length, Description, max length, Translate?, "
                          "Translated Text\r\n3,\"Exit\",4,\"File:a.cpp line number:3\",0,0,\"Beenden\"\r\n",
                          0),
              0u)
        << bytes;
    EXPECT_NE(bytes.find("\"Stra\xdf"
                         "e\""),
              std::string::npos);
    EXPECT_NE(bytes.find("12,\"No German\",9,\"\",0,-1,\"No German\"\r\n"), std::string::npos);

    EngTranslation_c back;
    ASSERT_TRUE(back.ReadCsv(path));
    EXPECT_EQ(back.Language(), 1);
    for (const auto& r : rows) {
        const EngTranslationRow_s* row = back.FindRow(r.key);
        ASSERT_NE(row, nullptr);
        ASSERT_NE(row->TextIn(1), nullptr);
        EXPECT_EQ(*row->TextIn(1), r.text);
        EXPECT_EQ(row->description, r.description);
        EXPECT_EQ(row->id, r.id);
        EXPECT_EQ(row->maxLength, r.maxLength);
        EXPECT_EQ(row->translate, r.translate);
    }
    EXPECT_EQ(*back.FindRow(u"No German")->TextIn(1), u"No German");
    EXPECT_EQ(Csv(back, 1), bytes);

    // A text above 255 switches the file to UTF-8 with a byte-order mark.
    t.Row(u"Army").texts[1] = u"\u0410\u0440\u043c\u0438\u044f \U0001F600";
    t.Row(u"Army").id = 13;
    ASSERT_TRUE(t.WriteCsv(path, 1));
    bytes = ReadBytes(path);
    EXPECT_EQ(bytes.rfind("\xEF\xBB\xBFGerman\r\n", 0), 0u);
    EXPECT_NE(bytes.find("\"Stra\xc3\x9f"
                         "e\""),
              std::string::npos); // Latin-1 becomes UTF-8 too
    EngTranslation_c wide;
    ASSERT_TRUE(wide.ReadCsv(path));
    EXPECT_EQ(*wide.FindRow(u"Army")->TextIn(1), u"\u0410\u0440\u043c\u0438\u044f \U0001F600");
    EXPECT_EQ(*wide.FindRow(u"Stra\u00dfe")->TextIn(1), u"Stra\u00dfe \u00e4\u00f6\u00fc");
    EXPECT_EQ(wide.FindRow(u"Stra\u00dfe")->description, "caf\xe9");
    EXPECT_EQ(Csv(wide, 1), bytes);
}

TEST_F(Translation, IdsStayUniqueAndRowsMerge) {
    // A row without an id before a higher id in the file takes an id above
    // every id of the file.
    Load(std::string("German\r\n") + kHeader + "0,\"First\",5,\"\",0,0,\"Erste\"\r\n" +
         "5,\"Fifth\",5,\"\",0,0,\"Fuenfte\"\r\n" + "1,\"One\",3,\"\",0,0,\"Eins\"\r\n");
    EXPECT_EQ(gTranslation.FindRow(u"First")->id, 6);
    EXPECT_EQ(gTranslation.NextId(), 6);

    // A French file merges: German texts stay, the French ones are added,
    // and a row already holding an id keeps it when the file gives 0.
    Load(std::string("French\r\n") + kHeader + "0,\"First\",5,\"\",0,0,\"Premier\"\r\n" +
         "0,\"New\",3,\"\",0,0,\"Nouveau\"\r\n");
    const EngTranslationRow_s* first = gTranslation.FindRow(u"First");
    EXPECT_EQ(first->id, 6);
    EXPECT_EQ(*first->TextIn(1), u"Erste");
    EXPECT_EQ(*first->TextIn(2), u"Premier");
    EXPECT_EQ(gTranslation.FindRow(u"New")->id, 7);
    EXPECT_EQ(*gTranslation.FindRow(u"One")->TextIn(1), u"Eins");
    EXPECT_EQ(gTranslation.Language(), 2);

    // Rows made by the program: no texts, id 0, flag -1; Text gives the key.
    EXPECT_EQ(gTranslation.Text(u"Unknown", 2), u"Unknown");
    const EngTranslationRow_s* unknown = gTranslation.FindRow(u"Unknown");
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->id, 0);
    EXPECT_EQ(unknown->translate, kEngTranslateCreated);
    EXPECT_TRUE(unknown->texts.empty());
    EXPECT_EQ(gTranslation.Text(u"First", 2), u"Premier");
    EXPECT_EQ(gTranslation.Text(u"First", 4), u"First");
}

// A file may give one id to two keys (two language files merged by hand, or
// a file written after such a merge): the rows are taken, the later key gets
// a fresh id, and the table writes a file that reads back.
TEST_F(Translation, OneIdForTwoKeysGivesTheSecondAFreshId) {
    ASSERT_NO_FATAL_FAILURE(
        Load(std::string("German\r\n") + kHeader + "2,\"Exit\",4,\"\",0,0,\"Beenden\"\r\n" +
             "2,\"Load\",4,\"\",0,0,\"Laden\"\r\n" + "7,\"Save\",4,\"\",0,0,\"Sichern\"\r\n"));
    EXPECT_EQ(gTranslation.FindRow(u"Exit")->id, 2);
    EXPECT_EQ(gTranslation.FindRow(u"Load")->id, 8);
    EXPECT_EQ(*gTranslation.FindRow(u"Load")->TextIn(1), u"Laden");
    // An id that another key already holds in the table.
    ASSERT_NO_FATAL_FAILURE(Load(std::string("French\r\n") + kHeader +
                                 "7,\"Quit\",4,\"\",0,0,\"Quitter\"\r\n" +
                                 "2,\"Exit\",4,\"\",0,0,\"Sortie\"\r\n"));
    EXPECT_EQ(gTranslation.FindRow(u"Save")->id, 7);
    EXPECT_EQ(gTranslation.FindRow(u"Quit")->id, 9);
    EXPECT_EQ(gTranslation.FindRow(u"Exit")->id, 2);
    const std::string written = Csv(gTranslation, 2);
    EngTranslation_c copy;
    copy.Construct();
    dir.Write("again.csv", written);
    ASSERT_TRUE(copy.ReadCsv(dir.File("again.csv")));
    for (const char16_t* key : {u"Exit", u"Load", u"Save", u"Quit"})
        EXPECT_EQ(copy.FindRow(key)->id, gTranslation.FindRow(key)->id);
}

TEST_F(Translation, MalformedFilesAreRefusedWithoutChangingTheTable) {
    Load(std::string("German\r\n") + kHeader + "1,\"Exit\",4,\"\",0,0,\"Beenden\"\r\n");
    gTranslation.SetInForce(true);
    const std::string before = Csv(gTranslation, 1);
    const std::string bad[] = {
        std::string("French\r\n") + kHeader + "abc,\"Exit\",4,\"\",0,0,\"Sortie\"\r\n",    // id not a number
        std::string("French\r\n") + kHeader + "-3,\"Exit\",4,\"\",0,0,\"Sortie\"\r\n",     // negative id
        std::string("French\r\n") + kHeader + "99999999999,\"Exit\",4,\"\",0,0,\"S\"\r\n", // id too large
        std::string("French\r\n") + kHeader + "2,\"Exit\",4,\"\",x,0,\"Sortie\"\r\n",      // max length
        std::string("French\r\n") + kHeader + "2,\"Exit\",4,\"\",0,yes,\"Sortie\"\r\n",    // flag
        // UTF-8 after a byte-order mark that does not decode.
        std::string("\xEF\xBB\xBF"
                    "French\r\n") +
            kHeader + "2,\"Exit\",4,\"\",0,0,\"Sor\xC3tie\"\r\n",
        std::string("\xEF\xBB\xBF"
                    "French\r\n") +
            kHeader + "2,\"Exit\",4,\"\",0,0,\"\xED\xA0\x80\"\r\n",
    };
    for (const std::string& b : bad) {
        dir.Write("bad.csv", b);
        EXPECT_FALSE(gTranslation.ReadCsv(dir.File("bad.csv"))) << b;
        EXPECT_EQ(gTranslation.Language(), 1);
        EXPECT_EQ(Csv(gTranslation, 1), before);
        EXPECT_EQ(gTranslation.FindRow(u"Exit")->TextIn(2), nullptr);
        EXPECT_EQ(gTranslation.NextId(), 1);
    }
    EXPECT_EQ(EngFormat(u"Exit"), u"Beenden");
}

TEST_F(Translation, WriteRefusesWhatItCannotStore) {
    const std::string path = dir.File("out.csv");
    dir.Write("out.csv", "old");
    EngTranslation_c t;
    t.Row(u"Two\nlines").texts[1] = u"x";
    EXPECT_FALSE(t.WriteCsv(path, 1)); // the row would split on reading
    EXPECT_EQ(ReadBytes(path), "old");
    t.Construct();
    t.Row(u"Broken").texts[1] = std::u16string(1, char16_t(0xD800));
    EXPECT_FALSE(t.WriteCsv(path, 1));
    EXPECT_FALSE(t.WriteCsv(path, 6)); // no such language
    EXPECT_EQ(ReadBytes(path), "old");
    t.Construct();
    t.Row(u"Fine");
    EXPECT_FALSE(t.WriteCsv(dir.File("no/such/folder/out.csv"), 0));
    EXPECT_TRUE(t.WriteCsv(path, 0));
    EXPECT_NE(ReadBytes(path), "old");
}

TEST_F(Translation, TestLanguageMarksUntranslatedTexts) {
    Load(std::string("German\r\n") + kHeader + "4,\"Exit\",4,\"\",0,0,\"Beenden\"\r\n" +
         "5,\"Keep\",4,\"\",0,1,\"Keep\"\r\n" + "6,\"Done\",4,\"\",0,-2,\"Fertig\"\r\n");
    gTranslation.Row(u"Made"); // id 0, flag -1
    gTranslation.Row(u"X");    // one character: never filled
    gTranslation.Row(u"Has").texts[kEngLanguageTest] = u"own";
    gTranslation.FillMissing(false);
    EXPECT_EQ(gTranslation.Language(), 1);
    EXPECT_EQ(*gTranslation.FindRow(u"Exit")->TextIn(5), u"[Exit]");
    EXPECT_EQ(*gTranslation.FindRow(u"Done")->TextIn(5), u"[Done]");
    EXPECT_EQ(*gTranslation.FindRow(u"Has")->TextIn(5), u"own");
    EXPECT_EQ(gTranslation.FindRow(u"Keep")->TextIn(5), nullptr);
    EXPECT_EQ(gTranslation.FindRow(u"X")->TextIn(5), nullptr);
    EXPECT_EQ(*gTranslation.FindRow(u"Made")->TextIn(5), u"[Made]");
    // A filled row without an id gets the next one; rows left alone keep 0.
    EXPECT_EQ(gTranslation.FindRow(u"Made")->id, 7);
    EXPECT_EQ(gTranslation.FindRow(u"Has")->id, 0);
    EXPECT_EQ(gTranslation.FindRow(u"X")->id, 0);

    gTranslation.FillMissing(true);
    EXPECT_EQ(gTranslation.Language(), kEngLanguageTest);
    gTranslation.SetInForce(true);
    EXPECT_EQ(EngFormat(u"Exit"), u"[Exit]");
    EXPECT_EQ(EngFormat(u"Keep"), u"Keep");
}

TEST_F(Translation, ReverseTranslationGivesEnglish) {
    Load(std::string("French\r\n") + kHeader + "1,\"Exit\",4,\"\",0,0,\"Sortie\"\r\n" +
         "2,\"Army\",4,\"\",0,0,\"Arm\xe9"
         "e\"\r\n" +
         "3,\"Division\",8,\"\",0,0,\"Division\"\r\n" +
         "4,\"Panzer Group\",12,\"\",0,0,\"Groupe blind\xe9\"\r\n" + "5,\"Keep\",4,\"\",0,1,\"Garde\"\r\n" +
         "6,\"th\",2,\"\",0,0,\"bis\"\r\n" + "7,\"Q\",1,\"\",0,0,\"Cue\"\r\n");
    struct Case_s {
        std::u16string in;
        bool numbers;
        std::u16string out;
    } cases[] = {
        {u"Sortie", false, u"Exit"},
        {u"Sortie Sortie", false, u"Exit Exit"},
        {u"  Sortie   Sortie ", false, u"Exit Exit"},
        {u"Mot", false, u"Mot"},
        {u"Groupe blind\u00e9", false, u"Panzer Group"}, // the whole text first
        {u"3e Arm\u00e9e", true, u"3rd Army"},
        {u"1re Arm\u00e9e", true, u"1st Army"},
        {u"12e Arm\u00e9e", true, u"12th Army"},
        {u"22e", true, u"22nd"},
        {u"113e", true, u"113th"},
        {u"99999999999999999991e", true, u"99999999999999999991st"},
        {u"4bis", true, u"4th"}, // a rest that is a translated text
        {u"Division 3", true, u"Division 3"},
        {u"3e Arm\u00e9e", false, u"3e Army"}, // numbers off: the word is looked up whole
        {u"Garde", false, u"Garde"},           // translate flag 1: not reversed
        {u"Cue", false, u"Cue"},               // one-character key: not reversed
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::u16string(EngTranslate(c.in.c_str(), c.numbers)), c.out) << int(c.in.size());
    EXPECT_EQ(std::u16string(EngTranslate(nullptr, true)), u"");

    // Returned texts stay valid while the table lives.
    const char16_t* kept = EngTranslate(u"Sortie Mot", false);
    for (int i = 0; i < 200; ++i)
        EngTranslate(std::u16string(size_t(i % 30 + 1), u'a').c_str(), false);
    EXPECT_EQ(std::u16string(kept), u"Exit Mot");

    // Another language rebuilds the reverse map.
    Load(std::string("German\r\n") + kHeader + "1,\"Exit\",4,\"\",0,0,\"Beenden\"\r\n");
    EXPECT_EQ(std::u16string(EngTranslate(u"Beenden", false)), u"Exit");
    EXPECT_EQ(std::u16string(EngTranslate(u"Sortie", false)), u"Sortie");
    // A text changed through Row is seen by the next reverse translation.
    gTranslation.Row(u"Army").texts[1] = u"Armee";
    EXPECT_EQ(std::u16string(EngTranslate(u"2 Armee", true)), u"2 Army");
}

TEST(TranslationCsv, SplitsFieldsAsWritten) {
    struct Case_s {
        std::u16string line;
        std::vector<std::u16string> fields;
    } cases[] = {
        {u"a,b,,c", {u"a", u"b", u"", u"c"}},
        {u"\"x,y\",2", {u"x,y", u"2"}},
        {u"\"say \"\"hi\"\"\",z", {u"say \"hi\"", u"z"}},
        {u"ab\"c,d", {u"ab\"c", u"d"}},
        {u"\"open, to the end", {u"open, to the end"}},
        {u"", {u""}},
        {u",", {u"", u""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EngSplitCsvLine(c.line), c.fields);
}

} // namespace

// A table holding the largest id: rows without an id (in the file, or filled
// for the Test language) take the lowest free ids instead of all getting 0.
TEST_F(Translation, RowsAfterTheLargestIdStillGetUniqueIds) {
    Load(std::string("German\r\n") + kHeader + "2147483647,\"Top\",3,\"\",0,0,\"Oben\"\r\n" +
         "0,\"First\",5,\"\",0,0,\"Erste\"\r\n" + "1,\"One\",3,\"\",0,0,\"Eins\"\r\n" +
         "0,\"Second\",6,\"\",0,0,\"Zweite\"\r\n" + "3,\"Three\",5,\"\",0,0,\"Drei\"\r\n");
    std::set<int32_t> ids;
    for (const auto& [key, row] : gTranslation.Rows()) {
        EXPECT_GT(row.id, 0) << EngUtf16ToUtf8(key);
        ids.insert(row.id);
    }
    EXPECT_EQ(ids.size(), gTranslation.Rows().size());
    // Ids 1 and 3 come later in the file than the rows that need an id.
    EXPECT_EQ(gTranslation.FindRow(u"First")->id, 2);
    EXPECT_EQ(gTranslation.FindRow(u"Second")->id, 4);

    gTranslation.Row(u"Late");
    gTranslation.FillMissing(false);
    EXPECT_EQ(gTranslation.FindRow(u"Late")->id, 5);
}
