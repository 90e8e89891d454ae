// The file lists of the save, load and scenario screens: which files a
// folder lists, their date key and text, and the two sorts with the sort
// state that each screen starts from.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <utime.h>
#include <vector>

#include "state/files/file_info.h"
#include "state/files/file_listing.h"
#include "tests/support/temp_dir.h"

namespace {

// A local time as seconds since 1970.
int64_t LocalTime(int year, int month, int day, int hour, int minute) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_isdst = -1;
    return int64_t(std::mktime(&t));
}

void Touch(TempDir_c& dir, const std::string& name, int64_t when) {
    dir.Write(name, "x");
    utimbuf times{time_t(when), time_t(when)};
    ASSERT_EQ(utime(dir.File(name).c_str(), &times), 0);
}

std::vector<std::string> Names(const std::vector<GameFileEntry_s>& entries) {
    std::vector<std::string> out;
    for (const GameFileEntry_s& e : entries)
        out.push_back(e.name);
    return out;
}

TEST(FileListing, ListsTheFilesOfOneKindWithTheirFullNames) {
    TempDir_c dir;
    const int64_t t = LocalTime(2026, 3, 4, 5, 6);
    for (const char* name : {"b game.sav", "A.SAV", "turn.psv", ".sav", "notes.txt",
                             "a name longer than thirty characters.sav", "x.sav.~01"})
        Touch(dir, name, t);
    dir.Write("folder.sav/inside.sav", "x"); // a folder is no entry
    std::vector<GameFileEntry_s> entries = ListGameFiles(dir.Path(), ".sav");
    SortGameFiles(entries, kFileSortName, kFileSortAscending);
    EXPECT_EQ(Names(entries),
              (std::vector<std::string>{"A", "a name longer than thirty characters", "b game"}));
    EXPECT_EQ(entries[0].fileName, "A.SAV");
    // The list shows 30 characters; the entry keeps the whole name.
    EXPECT_EQ(FileListName(entries[1]), u"a name longer than thirty char");
    EXPECT_EQ(entries[1].fileName, "a name longer than thirty characters.sav");
    EXPECT_EQ(FileDateText(entries[0]), u"2026-03-04   05:06");
    EXPECT_EQ(Names(ListGameFiles(dir.Path(), ".psv")), std::vector<std::string>{"turn"});
    EXPECT_TRUE(ListGameFiles(dir.File("missing"), ".sav").empty());
}

TEST(FileListing, TheDateKeyCountsYearsDaysHoursAndMinutes) {
    GameFileEntry_s e;
    e.modified = LocalTime(2027, 2, 1, 13, 45);
    SetEntryLocalTime(e);
    EXPECT_EQ(e.yearDay, 31);
    EXPECT_EQ(FileDateSortKey(e), int64_t(27) * 10'000'000 + 31 * 10'000 + 1345);
    e.modified = LocalTime(2000, 1, 1, 0, 0);
    SetEntryLocalTime(e);
    EXPECT_EQ(FileDateSortKey(e), 0);
}

TEST(FileListing, SortsByNameWithoutRegardToCaseAndByDateEitherWay) {
    TempDir_c dir;
    Touch(dir, "beta.sav", LocalTime(2026, 5, 1, 10, 0));
    Touch(dir, "Alpha.sav", LocalTime(2026, 5, 1, 9, 59));
    Touch(dir, "gamma.sav", LocalTime(2025, 12, 31, 23, 59));
    Touch(dir, "alpha2.sav", LocalTime(2026, 1, 1, 0, 0));
    std::vector<GameFileEntry_s> e = ListGameFiles(dir.Path(), ".sav");
    const struct {
        int column, direction;
        std::vector<std::string> order;
    } cases[] = {
        {kFileSortName, kFileSortAscending, {"Alpha", "alpha2", "beta", "gamma"}},
        {kFileSortName, kFileSortDescending, {"gamma", "beta", "alpha2", "Alpha"}},
        {kFileSortDate, kFileSortAscending, {"gamma", "alpha2", "Alpha", "beta"}},
        {kFileSortDate, kFileSortDescending, {"beta", "Alpha", "alpha2", "gamma"}},
    };
    for (const auto& c : cases) {
        SortGameFiles(e, c.column, c.direction);
        EXPECT_EQ(Names(e), c.order) << c.column << " " << c.direction;
    }
}

TEST(FileListing, EachScreenStartsFromItsOwnSortAndAHeaderClickTurnsOrSwitchesIt) {
    FileListState_s s;
    // The load screen first: newest at the top.
    SetFileSortForScreen(s, 'J', false);
    EXPECT_EQ(s.sortColumn, kFileSortDate);
    EXPECT_EQ(s.sortDirection, kFileSortDescending);
    ClickFileSortHeader(s, kFileSortDate);
    EXPECT_EQ(s.sortDirection, kFileSortAscending) << "a click on the date header lists the oldest first";
    // Reopening the same screen keeps the sort; another screen takes its own.
    SetFileSortForScreen(s, 'J', false);
    EXPECT_EQ(s.sortDirection, kFileSortAscending);
    SetFileSortForScreen(s, 'P', true);
    EXPECT_EQ(s.sortColumn, kFileSortName);
    EXPECT_EQ(s.sortDirection, kFileSortAscending);
    ClickFileSortHeader(s, kFileSortName);
    EXPECT_EQ(s.sortDirection, kFileSortDescending);
    ClickFileSortHeader(s, kFileSortDate);
    EXPECT_EQ(s.sortColumn, kFileSortDate);
    EXPECT_EQ(s.sortDirection, kFileSortAscending) << "the other column sorts ascending";
    // Deleting the second of three leaves the first selected; the first, none.
    s.selected = 2;
    SelectAfterDelete(s);
    EXPECT_EQ(s.selected, 1);
    SelectAfterDelete(s);
    EXPECT_EQ(s.selected, 0);
    SelectAfterDelete(s);
    EXPECT_EQ(s.selected, 0);
}

TEST(FileInfo, SaveVersionsAndTheirExpansionLines) {
    for (uint32_t v = 0; v <= 12; ++v)
        EXPECT_EQ(IsLoadableSaveVersion(v), v >= 3 && v <= 10) << v;
    EXPECT_EQ(ExpansionLine(9), u"** 'Ostrevel's Talvik' expansion");
    EXPECT_EQ(ExpansionLine(4), ExpansionLine(6));
    EXPECT_EQ(ExpansionLine(7), u"** 'Ostrevel's Ormund' expansion");
    EXPECT_EQ(ExpansionLine(10), ExpansionLine(7));
    for (uint32_t v : {2u, 3u, 5u, 8u, 11u})
        EXPECT_TRUE(ExpansionLine(v).empty()) << v;
    EXPECT_EQ(std::u16string(MonthName(1)), u"January");
    EXPECT_EQ(std::u16string(MonthName(12)), u"December");
    EXPECT_EQ(std::u16string(MonthName(13)), u"");
}

} // namespace

#include "tests/support/data_base_scope.h"

namespace {

// The description file: only the record ScenarioText with 0 in its second
// field counts, cut to the buffer; a missing file gives no text.
TEST(FileInfo, TheScenarioDescriptionIsTheTextOfItsZeroRecord) {
    TempDir_c dir;
    DataBaseScope_c base(dir.Path());
    dir.Write("dat/scen/one.txt", "// notes\r\nScenarioText(1, \"not this\")\r\nOther(0, \"nor this\")\r\n"
                                  "ScenarioText(0, \"First line~second line\")\r\n");
    EXPECT_EQ(ReadScenarioDescription("one"), u"First line~second line");
    EXPECT_EQ(std::u16string(gScenarioText), u"First line~second line");
    // Of two such records the last stands, or the first when asked for.
    dir.Write("dat/scen/two.txt", "ScenarioText(0, \"first\")\r\nScenarioText(0, \"second\")\r\n");
    EXPECT_EQ(ReadScenarioDescription("two"), u"second");
    EXPECT_EQ(ReadScenarioDescription("two", true), u"first");
    dir.Write("dat/scen/long.txt", "ScenarioText(0, \"" + std::string(2000, 'w') + "\")\r\n");
    EXPECT_EQ(ReadScenarioDescription("long").size(), size_t(kScenarioTextChars - 1));
    EXPECT_EQ(ReadScenarioDescription("missing"), u"");
    dir.Write("dat/scen/bad.txt", std::string("\xff\xfe\x00", 3));
    EXPECT_EQ(ReadScenarioDescription("bad"), u"");
}

} // namespace
