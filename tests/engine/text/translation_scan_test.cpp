#include "engine/text/translation.h"
#include "engine/text/translation_scan.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <cstring>

int ToolCmdTranslationScan(const std::vector<std::string>& args);

namespace {

TEST(TranslationScan, ExtractsQuotedStrings) {
    using V = std::vector<std::string>;
    struct Case_s {
        std::string line;
        int kind;
        V out;
    } cases[] = {
        {R"(Show(u"Exit"); Print("Load");)", 1, V{"Exit", "Load"}},
        {R"(x("Say \"you\" now"))", 1, V{"Say \"you\" now"}},
        {R"(Load("dat\\art\\x.bmp");)", 2, V{"dat\\art\\x.bmp"}},
        {R"(f("a\nb\tc"))", 1, V{"abc"}}, // other escapes vanish with their character
        {R"(f("two ""quotes"" here"))", 1, V{"two \"quotes\" here"}},
        {R"(f("open to the end)", 1, V{"open to the end"}},
        {R"(f("ends in backslash\)", 1, V{"ends in backslash"}},
        {R"(no strings here)", 1, V{}},
        {R"(f("") g("x"))", 1, V{"", "x"}},
        {R"(d("a\"b"))", 4, V{"a\\", ")"}}, // data: no escapes, the quote ends the string
    };
    for (const auto& c : cases)
        EXPECT_EQ(EngTranslation_c::ExtractQuoted(c.line, c.kind), c.out) << c.line;
}

TEST(TranslationScan, FileMasks) {
    struct Case_s {
        const char* name;
        const char* mask;
        bool match;
    } cases[] = {
        {"a.cpp", "*.cpp", true}, {"A.CPP", "*.cpp", true},         {"a.cpp.bak", "*.cpp", false},
        {"map.h", "*.H", true},   {"main.cpp", "m?in.*", true},     {"mn.cpp", "m?n.cpp", false},
        {"x", "*", true},         {"abc", "a*b*c", true},           {"abcbc", "a*bc", true},
        {"abd", "a*c", false},    {"exact.txt", "exact.txt", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EngMatchFileMask(c.name, c.mask), c.match) << c.name << " " << c.mask;
}

// A small source tree of our own and its scan configuration.
class ScanTree : public ::testing::Test {
  protected:
    void SetUp() override {
        dir.Write("src/a.cpp", "// first\r\n"
                               "Show(u\"Exit\"); Show(\"Say \\\"you\\\" now\");\r\n"
                               "Load(\"dat\\\\art\\\\x.bmp\"); F(\"%d\"); G(\"x\");\r\n"
                               "Name(u\"Arm\xc3\xa9"
                               "e\");\n");
        dir.Write("src/b.H", "Show(\"Exit\"); Show(\"Only in b\");\n");
        dir.Write("src/notes.txt", "\"Not scanned\"\n");
        dir.Write("scanconfig.txt", "\xEF\xBB\xBF" + dir.Path() + "/src/*.cpp,src\n" + dir.Path() +
                                        "/src/*.h , INC ,extra\n" + dir.Path() + "/src/*.txt,doc\n" +
                                        "lonely\n" + ",src\n" + dir.Path() + "/missing/*.cpp,src\n");
    }
    TempDir_c dir;
};

TEST_F(ScanTree, SourceListKeepsSourceAndIncludeEntries) {
    EngTranslation_c t;
    t.ReadSourceList(dir.File("scanconfig.txt"));
    ASSERT_EQ(t.Sources().size(), 3u);
    EXPECT_EQ(t.Sources()[0].name, dir.Path() + "/src/*.cpp");
    EXPECT_EQ(t.Sources()[0].kind, EngTranslationSource_s::kSource);
    EXPECT_EQ(t.Sources()[1].name, dir.Path() + "/src/*.h");
    EXPECT_EQ(t.Sources()[1].kind, EngTranslationSource_s::kInclude);
    EXPECT_EQ(t.Sources()[2].name, dir.Path() + "/missing/*.cpp");
    t.ReadSourceList(dir.File("none.txt")); // a missing list adds nothing
    EXPECT_EQ(t.Sources().size(), 3u);
}

TEST_F(ScanTree, ScanBuildsRowsFromSources) {
    EngTranslation_c t;
    t.ReadSourceList(dir.File("scanconfig.txt"));
    t.ScanSources();
    const std::string a = dir.Path() + "/src/a.cpp";

    const EngTranslationRow_s* exit = t.FindRow(u"Exit");
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->description, "File:" + a + " line number:2"); // the first file keeps it
    EXPECT_EQ(exit->translate, kEngTranslateCreated);
    ASSERT_NE(exit->TextIn(0), nullptr);
    EXPECT_EQ(*exit->TextIn(0), u"");

    const EngTranslationRow_s* say = t.FindRow(u"Say \"you\" now");
    ASSERT_NE(say, nullptr);
    EXPECT_EQ(say->translate, kEngTranslateCreated);

    const EngTranslationRow_s* file = t.FindRow(u"dat\\art\\x.bmp");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->translate, kEngTranslateKeepEnglish);
    EXPECT_EQ(file->description, std::string(kEngProbableFileNote) + "File:" + a + " line number:3");

    const EngTranslationRow_s* conv = t.FindRow(u"%d");
    ASSERT_NE(conv, nullptr);
    EXPECT_EQ(conv->translate, kEngTranslateKeepEnglish);
    EXPECT_EQ(conv->description, "");

    ASSERT_NE(t.FindRow(u"Arm\u00e9e"), nullptr); // UTF-8 source text keeps its characters
    const EngTranslationRow_s* b = t.FindRow(u"Only in b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->description, "File:" + dir.Path() + "/src/b.H line number:1");

    EXPECT_EQ(t.FindRow(u"x"), nullptr);
    EXPECT_EQ(t.FindRow(u"Not scanned"), nullptr);
    EXPECT_EQ(t.Rows().size(), 6u);

    // Every row got its own id, counted from 1 in the order found.
    std::vector<int32_t> ids;
    for (const auto& [key, row] : t.Rows())
        ids.push_back(row.id);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(exit->id, 1);
    EXPECT_EQ(t.NextId(), 6);
}

TEST_F(ScanTree, ExistingTableKeepsIdsAndOnlyEmptyFlagsChange) {
    dir.Write("english.csv", "English\r\nheader\r\n"
                             "40,\"Exit\",4,\"old\",0,,\"Exit\"\r\n"
                             "41,\"Only in b\",9,\"kept\",0,0,\"Only in b\"\r\n"
                             "42,\"%d\",2,\"\",0,0,\"%d\"\r\n");
    EngTranslation_c t;
    t.ReadSourceList(dir.File("scanconfig.txt"));
    ASSERT_TRUE(t.ReadCsv(dir.File("english.csv")));
    t.ScanSources();
    const EngTranslationRow_s* exit = t.FindRow(u"Exit");
    EXPECT_EQ(exit->id, 40);
    EXPECT_EQ(exit->translate, kEngTranslateCreated); // the empty column takes the scan's flag
    EXPECT_EQ(exit->description, "old");
    const EngTranslationRow_s* b = t.FindRow(u"Only in b");
    EXPECT_EQ(b->translate, 0);
    EXPECT_EQ(b->description, "kept");
    EXPECT_EQ(t.FindRow(u"%d")->translate, kEngTranslateKeepEnglish);
    EXPECT_EQ(t.FindRow(u"%d")->id, 42);
    EXPECT_GT(t.FindRow(u"Say \"you\" now")->id, 42); // new ids above the table's
}

TEST(TranslationScan, DataTablesAddLongNamesOnce) {
    // Records of 10 bytes with a name in bytes 2..8 (no terminator needed at
    // the field's end); the table ends inside the last record.
    uint8_t table[46] = {}; // one byte of room past the declared 45
    auto put = [&](int record, const char* name) {
        std::memcpy(table + record * 10 + 2, name, std::strlen(name));
    };
    put(0, "Moscow");
    put(1, "Ab");        // two characters: not collected
    put(2, "Leningrad"); // longer than the field: cut at byte 8
    put(3, "Kiev");
    put(4, "Riga"); // starts at byte 42: only "Rig" lies inside the table
    table[9] = 'Z'; // outside the field of record 0

    EngTranslation_c t;
    t.Row(u"Kiev").description = "from before";
    t.AddSource("place", table, 10, 2, 8, 45);
    t.AddSource("bad", table, 10, 2, 11, 45); // field beyond the record: skipped
    t.AddSource("zero", table, 0, 0, 0, 45);  // no record size: skipped
    t.ScanSources();
    ASSERT_NE(t.FindRow(u"Moscow"), nullptr);
    EXPECT_EQ(t.FindRow(u"Moscow")->description, "Data: place");
    EXPECT_EQ(t.FindRow(u"Moscow")->translate, kEngTranslateCreated);
    EXPECT_EQ(t.FindRow(u"Moscow")->id, 1);
    EXPECT_NE(t.FindRow(u"Lening"), nullptr);
    EXPECT_EQ(t.FindRow(u"Ab"), nullptr);
    EXPECT_EQ(t.FindRow(u"Kiev")->description, "from before");
    EXPECT_EQ(t.FindRow(u"Kiev")->id, 0);
    EXPECT_NE(t.FindRow(u"Rig"), nullptr);
    EXPECT_EQ(t.Rows().size(), 4u);

    // Emptying the list leaves the rows.
    t.ClearSources();
    t.ScanSources();
    EXPECT_EQ(t.Rows().size(), 4u);
}

TEST_F(ScanTree, ToolCommandWritesAndKeepsIds) {
    const std::string out = dir.File("translation.english.csv");
    const std::vector<std::string> args = {"--config", dir.File("scanconfig.txt"), "--table", out};
    ASSERT_EQ(ToolCmdTranslationScan(args), 0);
    EngTranslation_c first;
    ASSERT_TRUE(first.ReadCsv(out));
    EXPECT_EQ(first.Language(), 0);
    ASSERT_NE(first.FindRow(u"Arm\u00e9e"), nullptr);
    const int32_t exitId = first.FindRow(u"Exit")->id;

    // A new text in a later run gets a new id; the old ones stay.
    dir.Write("src/c.cpp", "Show(\"Later\");\n");
    ASSERT_EQ(ToolCmdTranslationScan(args), 0);
    EngTranslation_c second;
    ASSERT_TRUE(second.ReadCsv(out));
    EXPECT_EQ(second.FindRow(u"Exit")->id, exitId);
    EXPECT_EQ(second.FindRow(u"Later")->id, first.NextId() + 1);
    EXPECT_EQ(second.Rows().size(), first.Rows().size() + 1);

    EXPECT_NE(ToolCmdTranslationScan({"--config", dir.File("none.txt"), "--table", out}), 0);
    dir.Write("broken.csv", "Klingon\r\n");
    EXPECT_NE(
        ToolCmdTranslationScan({"--config", dir.File("scanconfig.txt"), "--table", dir.File("broken.csv")}),
        0);
    EXPECT_NE(ToolCmdTranslationScan({"stray"}), 0);
}

// A source file whose name holds a line break would put that break into its
// rows' descriptions, where it splits the row: the scan refuses the name,
// says which and why, and writes nothing (an older table stays whole).
TEST_F(ScanTree, ASourceNameWithALineBreakIsNamedAndNothingIsWritten) {
    dir.Write("src/two\nlines.cpp", "Show(\"Hidden\");\n");
    const std::string out = dir.File("t1.csv");
    dir.Write("t1.csv", "kept");
    ::testing::internal::CaptureStderr();
    const int code = ToolCmdTranslationScan(
        {"--config", dir.File("scanconfig.txt"), "--table", dir.File("first.csv"), "--out", out});
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 1);
    EXPECT_NE(err.find("refused the source file '" + dir.Path() + "/src/two\\nlines.cpp'"), std::string::npos)
        << err;
    EXPECT_NE(err.find("line break"), std::string::npos) << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line expected:\n" << err;
    std::ifstream in(out);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "kept");
    // The scanner itself keeps the name out of the table.
    EngTranslation_c t;
    t.ReadSourceList(dir.File("scanconfig.txt"));
    t.ScanSources();
    EXPECT_EQ(t.RefusedSources(), std::vector<std::string>{dir.Path() + "/src/two\nlines.cpp"});
    EXPECT_EQ(t.FindRow(u"Hidden"), nullptr);
    EXPECT_NE(t.FindRow(u"Exit"), nullptr);
    std::string why;
    EXPECT_TRUE(t.WriteCsv(out, kEngLanguageEnglish, &why)) << why;
}

} // namespace
