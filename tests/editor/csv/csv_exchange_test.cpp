// The CSV exchange of the eight tables: the column tables, the written
// form, the round trip of whole scenarios, and the reader's refusals, each of
// which must leave every table as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "editor/csv/csv_exchange.h"
#include "platform/sys/files.h"
#include "state/queries/hex_access.h"
#include "state/records/block_table.h"
#include "state/records/game_tables.h"
#include "tests/support/block_payload.h"
#include "tests/support/data_base_scope.h"
#include "tests/support/sample_cache.h"
#include "tests/support/temp_dir.h"
#include "tools/commands/block_file_raw.h"
#include "tools/fixture_builder.h"
#include "tools/sample/sample_data.h"

namespace {

// Checks that eight record tables survive the trip to CSV text and back, and that damaged text
// leaves them untouched. Most tests fill a few records in the global tables, write a table out as
// text, edit a row or field with the string helpers and hand the result to Import. Import parses
// into a staged copy and applies it only on success, so the outcome can be judged by reading
// records back or by comparing table fingerprints. The folder tests do the same through real files
// below a temporary base. The enumerators index gCsvFiles, so their order must match it.
enum : int { kUnits, kObTypes, kLocations, kLeaders, kAirGroups, kAircraft, kGroundElems, kDevices };

// Splits at CRLF. A final line end adds no empty last element, because the loop stops once pos
// reaches the size: "a\r\nb\r\n" gives two lines. Text after the last line end still counts as a
// line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find("\r\n", pos);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 2;
    }
    return lines;
}

// Ends every line, the last one included, so Join(Lines(t)) gives back any t that ends in CRLF.
// Passing another `end` rewrites the line ends of the whole text.
std::string Join(const std::vector<std::string>& lines, const char* end = "\r\n") {
    std::string text;
    for (const std::string& l : lines)
        text += l + end;
    return text;
}

// Cuts at every comma and knows nothing of quotes, so use it only on rows whose names hold no
// comma. Empty fields are kept, also the last one: "5,," gives three fields.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> f;
    size_t pos = 0;
    while (true) {
        const size_t end = line.find(',', pos);
        f.push_back(line.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
        if (end == std::string::npos) return f;
        pos = end + 1;
    }
}

std::string JoinFields(const std::vector<std::string>& f) {
    std::string s;
    for (size_t i = 0; i < f.size(); ++i)
        s += (i ? "," : "") + f[i];
    return s;
}

// The text of a slot's file with field `column` (1-based) of the row of
// record `slot` replaced.
// The text ends with a line end as Join leaves it. Edited in place: the
// files run to thousands of lines.
std::string WithField(const std::string& text, int record, int column, const std::string& value) {
    size_t begin = 0;
    for (int line = 0; line <= record; ++line)
        begin = text.find("\r\n", begin) + 2;
    // The last row may lack a line end; find then returns npos, and the text's size becomes the
    // row's end.
    const size_t lineEnd = std::min(text.find("\r\n", begin), text.size());
    // Column 1 takes no step. Commas are counted without regard to quotes, so a quoted comma
    // earlier in the row would shift the column.
    for (int field = 1; field < column; ++field)
        begin = text.find(',', begin) + 1;
    // Behind a row's last field the next comma belongs to the following row, or there is none at
    // all. The row's end caps the field in both cases.
    const size_t end = std::min(text.find(',', begin), lineEnd);
    std::string edited = text.substr(0, begin) + value + text.substr(end);
    if (edited.size() < 2 || edited.compare(edited.size() - 2, 2, "\r\n") != 0) edited += "\r\n";
    return edited;
}

// Columns count from 1, as in the reader's messages and in WithField, so callers that index Fields
// subtract 1. An unknown key marks the test as failed but still returns 1, which keeps the
// caller's index in range.
int ColumnOf(int slot, const std::string& key) {
    const auto& cols = gCsvFiles[slot].columns;
    for (size_t i = 0; i < cols.size(); ++i)
        if (CsvColumnKey(cols[i]) == key) return int(i) + 1;
    ADD_FAILURE() << "no column " << key;
    return 1;
}

// Goes the whole way from text to live table. The parser writes only to the staged copy, and
// ApplyCsvRows runs after a full success, so a refusal half way down the rows cannot leave a mixed
// table. The name given here is the one that error messages start with.
bool Import(int slot, const std::string& text, std::string& error) {
    std::vector<uint8_t> staged = CsvTableCopy(slot);
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    if (!ParseCsvText(slot, "test.csv", bytes, staged, error)) return false;
    ApplyCsvRows(slot, staged);
    return true;
}

// A table of the registry as it is now (empty when it has no storage).
std::span<const uint8_t> BlockBytes(int b) {
    const BlockEntry_s& e = gBlockTable[b];
    // With the flag set, the entry's data is the address of a pointer to the table, so it takes
    // one more dereference. Otherwise data is the table itself.
    const void* p = e.flag ? *static_cast<void* const*>(e.data) : e.data;
    const uint8_t* bytes = static_cast<const uint8_t*>(p);
    return bytes ? std::span<const uint8_t>(bytes, e.size) : std::span<const uint8_t>();
}

// Every table of the registry, block by block.
std::vector<std::vector<uint8_t>> SnapshotBlocks() {
    // These are real copies. The spans from BlockBytes look into live storage and would follow
    // whatever an import changes.
    std::vector<std::vector<uint8_t>> blocks;
    for (int b = 0; b < kBlockCount; ++b) {
        const std::span<const uint8_t> bytes = BlockBytes(b);
        blocks.emplace_back(bytes.begin(), bytes.end());
    }
    return blocks;
}

// Comparing sizes first makes a block that gained or lost its storage count as changed. The empty
// test keeps null pointers out of memcmp.
bool SameBytes(const std::vector<uint8_t>& kept, std::span<const uint8_t> now) {
    return kept.size() == now.size() &&
           (kept.empty() || std::memcmp(kept.data(), now.data(), kept.size()) == 0);
}

// Export, import and export again: the files are the same, and so is every
// block but the map geometry of block 4.
void ExpectFixedPoint(const char* what) {
    // Taken before the first export, so the final comparison would also catch an export that
    // alters a table.
    const auto before = SnapshotBlocks();
    // All texts are built before the first import. An import of one slot that disturbed another
    // slot's table would then show as a difference in the second export.
    std::string first[kCsvFileCount];
    for (int slot = 0; slot < kCsvFileCount; ++slot)
        first[slot] = BuildCsvText(slot);
    for (int slot = 0; slot < kCsvFileCount; ++slot) {
        std::string error;
        // A failed ASSERT returns from this helper only; the calling test goes on after it.
        ASSERT_TRUE(Import(slot, first[slot], error)) << what << ": " << error;
    }
    for (int slot = 0; slot < kCsvFileCount; ++slot)
        EXPECT_TRUE(BuildCsvText(slot) == first[slot]) << what << ": " << gCsvFiles[slot].suffix;
    // Compared with the tables in place rather than with a second copy.
    for (int b = 0; b < kBlockCount; ++b) {
        if (b == 4) continue;
        EXPECT_TRUE(SameBytes(before[size_t(b)], BlockBytes(b))) << what << ": block " << b;
    }
}

// The record tables are global and outlive a test, so the world is cleared both before and after.
// Otherwise the records of one test would turn up in the exports of the next.
class CsvExchange : public ::testing::Test {
  protected:
    FixtureWorld_c w;
    void SetUp() override { w.Clear(); }
    void TearDown() override { w.Clear(); }

    // A few records with values at the edges of their fields' widths.
    void FillEdges() {
        Unit_s& u = gUnits[5];
        std::strcpy(u.name, "5th Panzer");
        u.type = 3;
        // -128 is the lowest value of a signed byte. The 255 in curStrat below needs an unsigned
        // one, so mixing up the signs of the two widths would show in the text.
        u.hidden = -128;
        u.fighting = -1;
        u.curStrat = 255;
        u.morale = -32768;
        u.men = INT32_MIN;
        u.sup = INT32_MAX;
        u.sqd[31].expAccum = 255;
        u.supHorse = 32767;
        AirGroup_s& g = gAirGroups[2];
        g.altTarget = 65535;
        g.changed = -56;
        // 70000 does not fit in 16 bits, so it comes back whole only if this column is written and
        // read at a greater width.
        g.traveled = 70000;
        gLeaders[1].nat = 255;
        // The literal 2147483648 does not fit in an int, so the lowest value is written as a
        // difference.
        gDevices[7].ceiling = -2147483647 - 1;
        gGroundElems[4].armor = 65535;
        gGroundElems[4].id = -4;
    }
};

TEST_F(CsvExchange, ColumnsCoverDistinctBytesOfTheirRecords) {
    // Both arrays are indexed by slot in the order of the enumerators. The column counts include
    // id and name, so the unit file's 349 leave 347 further fields.
    const int counts[kCsvFileCount] = {349, 78, 132, 43, 91, 71, 102, 19};
    const int rows[kCsvFileCount] = {8192, 1024, 2000, 2000, 4096, 1024, 4096, 2048};
    for (int slot = 0; slot < kCsvFileCount; ++slot) {
        const CsvFile_s& f = gCsvFiles[slot];
        EXPECT_EQ(int(f.columns.size()), counts[slot]) << f.suffix;
        EXPECT_EQ(f.rows, rows[slot]) << f.suffix;
        EXPECT_EQ(CsvHeaderLine(f).rfind("id,name,", 0), 0u) << f.suffix;
        // Holds for each byte of the record the column that claimed it, or -1 while it is free. A
        // byte claimed twice means two columns would overwrite each other on import. Unclaimed
        // bytes are not reported.
        std::vector<int> owner(f.recordSize, -1);
        std::set<std::string> keys;
        // Column 0 is the id, which stands for the slot number, so the byte check starts with the
        // name.
        for (size_t c = 1; c < f.columns.size(); ++c) {
            const CsvColumn_s& col = f.columns[c];
            // This has to stop the test, since the loop below uses these offsets to index owner.
            ASSERT_LE(size_t(col.offset) + col.size, f.recordSize) << f.suffix << " column " << c + 1;
            for (size_t b = col.offset; b < size_t(col.offset) + col.size; ++b) {
                EXPECT_EQ(owner[b], -1)
                    << f.suffix << ": columns " << owner[b] + 1 << " and " << c + 1 << " share byte " << b;
                owner[b] = int(c);
            }
            // insert reports false for a key already present. ColumnOf returns the first match, so
            // a repeated key would hide the later column from it. One empty key is still allowed
            // by this check.
            EXPECT_TRUE(keys.insert(CsvColumnKey(col)).second) << f.suffix << ": key " << CsvColumnKey(col);
        }
    }
    // The keys the layouts name at their awkward places.
    EXPECT_EQ(CsvHeaderLine(gCsvFiles[kGroundElems]).substr(0, 17), "id,name,,type,sym");
    // These indices count from 0, so columns[88] is field 89 of a row.
    EXPECT_EQ(CsvColumnKey(gCsvFiles[kUnits].columns[88]), "sqd.u0");
    EXPECT_EQ(CsvColumnKey(gCsvFiles[kUnits].columns[343]), "sqd.expAccum31");
    EXPECT_EQ(CsvColumnKey(gCsvFiles[kLeaders].columns[23]), "promo1 year");
    EXPECT_EQ(CsvColumnKey(gCsvFiles[kLeaders].columns[38]), "promo4 rank");
    EXPECT_EQ(CsvColumnKey(gCsvFiles[kAirGroups].columns[15]), "traveled");
    EXPECT_EQ(CsvColumnKey(gCsvFiles[kAircraft].columns[32]), "wpn 0");
}

TEST_F(CsvExchange, WritesEveryRowWithTheExtremesOfEachWidth) {
    FillEdges();
    const std::string units = BuildCsvText(kUnits);
    ASSERT_GE(units.size(), 2u);
    EXPECT_EQ(units.substr(units.size() - 2), "\r\n");
    const std::vector<std::string> lines = Lines(units);
    // One header and 8192 rows. Free slots are written too, so a slot's line depends on its number
    // alone.
    ASSERT_EQ(lines.size(), 8193u);
    EXPECT_EQ(lines[0], CsvHeaderLine(gCsvFiles[kUnits]));
    // The id 0, an empty name and 347 zeros make up the 349 columns.
    EXPECT_EQ(lines[1], "0,," + JoinFields(std::vector<std::string>(347, "0")));
    EXPECT_EQ(lines[8192].substr(0, 6), "8191,,");
    // Element 0 is the header, so slot 5 is element 6. The other tables follow the same rule:
    // group 2 is element 3 and device 7 is element 8.
    const std::vector<std::string> f = Fields(lines[6]);
    EXPECT_EQ(f[0], "5");
    EXPECT_EQ(f[1], "5th Panzer");
    EXPECT_EQ(f[ColumnOf(kUnits, "hidden") - 1], "-128");
    EXPECT_EQ(f[ColumnOf(kUnits, "fighting") - 1], "-1");
    EXPECT_EQ(f[ColumnOf(kUnits, "curStrat") - 1], "255");
    EXPECT_EQ(f[ColumnOf(kUnits, "morale") - 1], "-32768");
    EXPECT_EQ(f[ColumnOf(kUnits, "men") - 1], "-2147483648");
    EXPECT_EQ(f[ColumnOf(kUnits, "sup") - 1], "2147483647");
    EXPECT_EQ(f[ColumnOf(kUnits, "sqd.expAccum31") - 1], "255");
    EXPECT_EQ(f[ColumnOf(kUnits, "supHorse") - 1], "32767");

    const std::vector<std::string> g = Fields(Lines(BuildCsvText(kAirGroups))[3]);
    EXPECT_EQ(g[ColumnOf(kAirGroups, "altTarget") - 1], "65535");
    EXPECT_EQ(g[ColumnOf(kAirGroups, "changed") - 1], "-56");
    EXPECT_EQ(g[ColumnOf(kAirGroups, "traveled") - 1], "70000");
    // Element 2 is leader 1, and index 3 is column 4, "nat".
    EXPECT_EQ(Fields(Lines(BuildCsvText(kLeaders))[2])[3], "255");
    EXPECT_EQ(Fields(Lines(BuildCsvText(kDevices))[8])[9], "-2147483648");
    const std::vector<std::string> e = Fields(Lines(BuildCsvText(kGroundElems))[5]);
    EXPECT_EQ(e[2], "-4"); // the column without a key
    EXPECT_EQ(e[ColumnOf(kGroundElems, "armor") - 1], "65535");
    // A free slot of the device file: its number, an empty name, 17 zeros.
    EXPECT_EQ(Lines(BuildCsvText(kDevices))[100], "99,," + JoinFields(std::vector<std::string>(17, "0")));
}

TEST_F(CsvExchange, ImportOfTheExportChangesNothing) {
    FillEdges();
    // A bare comma would end the field, so this name returns intact only if the writer marks it
    // and the reader undoes the mark. The quotes in the next name put the same demand on quote
    // characters.
    std::strcpy(gObTypes[2].name, "Rifle, Guards");      // a comma in a name
    std::strcpy(gObTypes[3].suffix, "\"Quoted\" corps"); // a name starting with a quote
    // The file holds 2000 location rows, while this count and record 2100 lie beyond them. An
    // import must leave both as they are.
    gCities.count = 2500;
    gCities.city[2100].x = 40; // past the file's range
    std::strcpy(gCities.city[2100].name, "Far East");
    ExpectFixedPoint("edge values");
    EXPECT_STREQ(gObTypes[2].name, "Rifle, Guards");
    EXPECT_STREQ(gObTypes[3].suffix, "\"Quoted\" corps");
    EXPECT_EQ(gCities.count, 2500);
    // The header and 2000 rows: the length does not follow the count of 2500.
    EXPECT_EQ(Lines(BuildCsvText(kLocations)).size(), 2001u);
}

TEST_F(CsvExchange, AcceptedEditsReadAsThePartsSay) {
    FillEdges();
    const std::string units = BuildCsvText(kUnits);
    // The edits below all spell values the tables already hold, such as "-32768.0" for the morale
    // of -32768. A correct reading therefore leaves this fingerprint as it is, and a misread field
    // changes it.
    const uint64_t unchanged = FingerprintTables();
    struct Case_s {
        const char* what;
        std::string text;
    };
    std::vector<std::string> lines = Lines(units);
    std::vector<std::string> header = lines;
    header[0] = "anything at all";
    // The row becomes "17,5th Panzer,..." and must still land in slot 5. A row's position chooses
    // its slot, and the id is only checked for range.
    std::vector<std::string> ids = lines;
    ids[6].replace(0, 1, "17"); // the id of slot 5 names 17
    std::vector<std::string> trailing = lines;
    trailing[6] += ",,,";
    // A designer's notes after the last column: commas, quotes, a quote
    // never closed, and a field too many in another row.
    std::vector<std::string> notes = lines;
    notes[0] += ",notes";
    notes[3] += ",checked, \"see page 4\"";
    notes[6] += ",\"unfinished";
    notes[7] += ",7";
    // The blank and zero edits rely on unit 5 standing at x 0 and y 0, which FillEdges leaves
    // alone. An empty number field thus has to read as 0.
    const Case_s cases[] = {
        {"an edited header", Join(header)},
        {"an id column naming another slot", Join(ids)},
        {"empty fields after the last column", Join(trailing)},
        {"notes after the last column", Join(notes)},
        {"a whole number with a fraction of zeros",
         WithField(units, 5, ColumnOf(kUnits, "morale"), "-32768.0")},
        {"zero with a fraction of zeros", WithField(units, 5, ColumnOf(kUnits, "x"), "0.000")},
        {"an id with a fraction of zeros", WithField(units, 5, 1, "5.00")},
        {"lines ending in LF alone", Join(lines, "\n")},
        {"lines after the last row", units + "junk,that,is,never,read\r\n"},
        {"blanks around a number and a plus sign",
         WithField(units, 5, ColumnOf(kUnits, "fighting"), "  -1 ")},
        {"a plus sign", WithField(units, 5, ColumnOf(kUnits, "x"), "+0")},
        {"an empty number field", WithField(units, 5, ColumnOf(kUnits, "y"), "")},
        {"a last row without its line end", units.substr(0, units.size() - 2)},
    };
    for (const Case_s& c : cases) {
        std::string error;
        // EXPECT lets the remaining cases run after one fails. The cases share the same tables, so
        // a wrong import can also show up in the fingerprints of later cases.
        EXPECT_TRUE(Import(kUnits, c.text, error)) << c.what << ": " << error;
        EXPECT_EQ(FingerprintTables(), unchanged) << c.what;
    }
}

TEST_F(CsvExchange, SwappedRowsSwapContentsAndTheUnitChains) {
    FillEdges();
    std::strcpy(gUnits[7].name, "7th Rifle");
    gUnits[7].type = 4;
    gUnits[7].x = 30;
    gUnits[7].y = 31;
    gUnits[5].x = 20;
    gUnits[5].y = 21;
    std::vector<std::string> lines = Lines(BuildCsvText(kUnits));
    // Elements 6 and 8 are slots 5 and 7. The ids travel with their rows, so each row now names
    // the other slot, yet the contents go where the row stands.
    std::swap(lines[6], lines[8]);
    std::string error;
    ASSERT_TRUE(Import(kUnits, Join(lines), error)) << error;
    EXPECT_STREQ(gUnits[5].name, "7th Rifle");
    EXPECT_STREQ(gUnits[7].name, "5th Panzer");
    EXPECT_EQ(gUnits[7].hidden, -128);
    // The hexes' chains follow the units to their new slots.
    EXPECT_EQ(HexAt(30, 31).firstUnit, 5);
    EXPECT_EQ(HexAt(20, 21).firstUnit, 7);
    // The count is the highest used slot plus one: slot 7 gives 8, although only two units were
    // filled in.
    EXPECT_EQ(gUnitCount, 8);

    // A unit written into a high slot raises the count with it.
    std::vector<std::string> high = Lines(BuildCsvText(kUnits));
    // Element 6 starts with "5,", so substr(2) drops the old id and "8000," replaces it. Element
    // 8001 is slot 8000, which brings the count to 8001. The unit in slot 5 stays as well.
    high[8001] = "8000," + high[6].substr(2);
    ASSERT_TRUE(Import(kUnits, Join(high), error)) << error;
    EXPECT_EQ(gUnitCount, 8001);

    // A file whose every unit slot is free leaves no unit to count.
    std::vector<std::string> none = Lines(BuildCsvText(kUnits));
    const std::string zeros = JoinFields(std::vector<std::string>(347, "0"));
    // Starts at 1 to keep the header. Element r is slot r - 1.
    for (size_t r = 1; r < none.size(); ++r)
        none[r] = std::to_string(r - 1) + ",," + zeros;
    ASSERT_TRUE(Import(kUnits, Join(none), error)) << error;
    EXPECT_EQ(gUnitCount, 0);
}

TEST_F(CsvExchange, MovedLocationsMoveTheirHexes) {
    const int a = w.AddCity("Minsk", 40, 41, 2, 12);
    // Slot 2050 lies beyond the 2000 rows of the location file, so no edit of the text can reach
    // it.
    const int far = w.AddCityAt(2050, "Beyond", 60, 61, 2, 12);
    ASSERT_EQ(HexAt(40, 41).city, a);
    const int count = gCities.count;
    // The inner call sets x by its key and the outer one sets column 8, which is y. Minsk thereby
    // moves from hex 40,41 to 44,45.
    const std::string text =
        WithField(WithField(BuildCsvText(kLocations), a, ColumnOf(kLocations, "x"), "44"), a, 8, "45");
    std::string error;
    ASSERT_TRUE(Import(kLocations, text, error)) << error;
    // A hex without a location holds 0, so the import has to clear the old hex as well as set the
    // new one.
    EXPECT_EQ(HexAt(40, 41).city, 0);
    EXPECT_EQ(HexAt(44, 45).city, a);
    EXPECT_EQ(HexAt(60, 61).city, far); // past the file's range: untouched
    EXPECT_EQ(gCities.count, count);
}

// Each damaged file is refused naming file, line and column, and nothing
// held changes: neither a table nor the unit count.
// A part of a file (its first rows) reads, checks and writes its rows as
// the whole file does, and refuses what the whole file would at those rows.
TEST_F(CsvExchange, APartOfAFileReadsItsRowsAsTheWholeFile) {
    FillEdges();
    const std::vector<std::string> whole = Lines(BuildCsvText(kUnits));
    const CsvFile_s part = CsvFilePart(kUnits, 8);
    ASSERT_EQ(part.rows, 8);
    const std::string text = BuildCsvText(part);
    // Nine lines: the header and the rows of slots 0 to 7.
    EXPECT_EQ(Lines(text), std::vector<std::string>(whole.begin(), whole.begin() + 9));
    // A request for more rows than the file has is cut down to the file's own number. A slot
    // outside the files, as in the next check, gives a part whose table is null.
    EXPECT_EQ(CsvFilePart(kDevices, 1 << 20).rows, gCsvFiles[kDevices].rows);
    EXPECT_EQ(CsvFilePart(kCsvFileCount, 8).table, nullptr);

    // Does the work of Import with the overloads that take a part. The staged copy must come from
    // the same part that is parsed and applied.
    const auto read = [&](const std::string& t, std::string& error) {
        std::vector<uint8_t> staged = CsvTableCopy(part);
        const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(t.data()), t.size());
        if (!ParseCsvText(part, "part.csv", bytes, staged, error)) return false;
        ApplyCsvRows(kUnits, part, staged);
        return true;
    };
    const uint64_t unchanged = FingerprintTables();
    std::vector<std::string> oneShort = Lines(text);
    // Leaves the rows of slots 0 to 6, so the row of slot 7 is the one reported as absent.
    oneShort.pop_back();
    std::string error;
    EXPECT_FALSE(read(Join(oneShort), error));
    EXPECT_NE(error.find("the file ends before the row of slot 7 (8 rows expected)"), std::string::npos)
        << error;
    EXPECT_FALSE(read(WithField(text, 3, 9, "12a"), error));
    EXPECT_NE(error.find("line 5, column 9 (\"morale\")"), std::string::npos) << error;
    // Slot 8 exists in the whole unit file, but the part ends at slot 7. The id's range has to
    // follow the part.
    EXPECT_FALSE(read(WithField(text, 7, 1, "8"), error)) << "a slot past the part";
    EXPECT_EQ(FingerprintTables(), unchanged);

    // A part of another table is not put into this one.
    std::vector<uint8_t> other = CsvTableCopy(CsvFilePart(kLeaders, 8));
    // The rows are staged from the leader table but aimed at the unit slot. The call must notice
    // the mismatch and write nothing.
    ApplyCsvRows(kUnits, CsvFilePart(kLeaders, 8), other);
    EXPECT_EQ(FingerprintTables(), unchanged);

    ASSERT_TRUE(read(WithField(text, 5, ColumnOf(kUnits, "morale"), "77"), error)) << error;
    EXPECT_EQ(gUnits[5].morale, 77);
    // Writing eight rows must not shorten the table or touch what follows them, so both the number
    // of lines and the last line are compared.
    EXPECT_EQ(Lines(BuildCsvText(kUnits)).size(), whole.size()) << "the rows after the part stay";
    EXPECT_EQ(Lines(BuildCsvText(kUnits)).back(), whole.back());
}

TEST_F(CsvExchange, DamagedFilesAreRefusedAndChangeNothing) {
    FillEdges();
    const std::string units = BuildCsvText(kUnits);
    const std::string leaders = BuildCsvText(kLeaders);
    const std::string groups = BuildCsvText(kAirGroups);
    const std::string elems = BuildCsvText(kGroundElems);
    const std::string devices = BuildCsvText(kDevices);
    const std::string cities = BuildCsvText(kLocations);
    std::vector<std::string> shortRow = Lines(units);
    shortRow[4] = shortRow[4].substr(0, shortRow[4].rfind(','));
    std::vector<std::string> oneShort = Lines(devices);
    oneShort.pop_back();
    std::vector<std::string> middle = Lines(devices);
    middle.erase(middle.begin() + 50);
    struct Case_s {
        const char* what;
        int slot;
        std::string text;
        // A fragment that the message has to contain, not its full text.
        const char* where;
    };
    const Case_s cases[] = {
        {"a row one field short", kUnits, Join(shortRow), "line 5, column 349 (\"supHorse\")"},
        {"letters after a number", kUnits, WithField(units, 3, 9, "12a"), "line 5, column 9 (\"morale\")"},
        {"a fraction", kUnits, WithField(units, 3, 9, "7.5"), "line 5, column 9 (\"morale\")"},
        {"a fraction after zeros", kUnits, WithField(units, 3, 9, "7.05"), "column 9 (\"morale\")"},
        {"a point without a fraction", kUnits, WithField(units, 3, 9, "7."), "column 9 (\"morale\")"},
        {"a fraction without a number", kUnits, WithField(units, 3, 9, ".0"), "column 9 (\"morale\")"},
        {"a whole number out of range with zeros", kLeaders, WithField(leaders, 1, 4, "300.0"),
         "line 3, column 4 (\"nat\")"},
        {"letters alone", kUnits, WithField(units, 3, 9, "abc"), "column 9 (\"morale\")"},
        {"a sign alone", kUnits, WithField(units, 3, 9, "-"), "column 9 (\"morale\")"},
        {"300 in an unsigned byte", kLeaders, WithField(leaders, 1, 4, "300"), "line 3, column 4 (\"nat\")"},
        {"200 in a signed byte", kUnits, WithField(units, 5, ColumnOf(kUnits, "hidden"), "200"),
         "(\"hidden\")"},
        {"-1 in an unsigned word", kAirGroups, WithField(groups, 2, 38, "-1"),
         "line 4, column 38 (\"altTarget\")"},
        {"70000 in a word", kDevices, WithField(devices, 7, 8, "70000"), "line 9, column 8 (\"pen\")"},
        {"past 32 bits", kUnits, WithField(units, 5, 14, "2147483648"), "line 7, column 14 (\"men\")"},
        {"an id outside the slots", kUnits, WithField(units, 5, 1, "8192"), "line 7, column 1 (\"id\")"},
        {"a negative id", kDevices, WithField(devices, 0, 1, "-1"), "line 2, column 1 (\"id\")"},
        {"a device past its table", kGroundElems, WithField(elems, 4, 32, "2048"), "column 32 (\"wpn 0\")"},
        {"a negative formation type", kUnits, WithField(units, 5, 3, "-3"), "line 7, column 3 (\"type\")"},
        {"a superior past the locations", kUnits, WithField(units, 5, 12, "13192"), "column 12 (\"hhq\")"},
        {"an aircraft factory past its table", kLocations, WithField(cities, 1, 53, "-1024"),
         "column 53 (\"factory 0\")"},
        {"a name too long", kDevices, WithField(devices, 3, 2, std::string(40, 'x')),
         "line 5, column 2 (\"name\")"},
        {"a first name too long", kLeaders, WithField(leaders, 3, 3, std::string(13, 'y')),
         "column 3 (\"fname\")"},
        {"a row over 8192 bytes", kDevices, WithField(devices, 3, 5, std::string(8200, ' ') + "1"), "line 5"},
        {"a quote never closed", kDevices, WithField(devices, 3, 2, "\"open"), "line 5, column 2"},
        {"text after a closing quote", kDevices, WithField(devices, 3, 2, "\"a\"b"), "line 5, column 2"},
        {"a file a row short", kDevices, Join(oneShort), "line 2049"},
        {"a row deleted in the middle", kDevices, Join(middle), "line 2049"},
        {"an empty file", kDevices, "", "line 1"},
        {"a file larger than its rows can be", kDevices, devices + std::string(2049 * 8192, '\n'), "bytes"},
    };
    const uint64_t before = FingerprintTables();
    // Checked apart from the fingerprint because an accepted unit import recomputes it, so a
    // refused one must be shown to leave it alone.
    const int count = gUnitCount;
    for (const Case_s& c : cases) {
        std::string error;
        EXPECT_FALSE(Import(c.slot, c.text, error)) << c.what;
        // rfind with position 0 tests for a prefix: the message must open with the file name that
        // Import passes in.
        EXPECT_EQ(error.rfind("test.csv: ", 0), 0u) << c.what << ": " << error;
        EXPECT_NE(error.find(c.where), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(FingerprintTables(), before) << c.what;
        EXPECT_EQ(gUnitCount, count) << c.what;
    }
}

// The files of the CSV folder: names, statuses and the all-or-nothing import.
class CsvFolder : public CsvExchange {
  protected:
    // Declared before base so that it is destroyed after it. The scope ends while its folder still
    // exists.
    TempDir_c dir;
    std::unique_ptr<DataBaseScope_c> base;
    // A private copy of the default names, which a test can change without touching gCsvFileNames.
    char names[kCsvFileCount][kCsvNameBytes] = {};
    int32_t status[kCsvFileCount] = {};
    std::vector<std::string> errors;

    void SetUp() override {
        // The order matters: the world is cleared first, the scenario name is set after that, the
        // default names are built from it, and only then are they copied.
        CsvExchange::SetUp();
        base = std::make_unique<DataBaseScope_c>(dir.Path());
        ASSERT_TRUE(SysMakeDirs(dir.File("dat/CSV")));
        std::strcpy(gGameState.scenarioName, "border41");
        BuildCsvFileNames();
        std::memcpy(names, gCsvFileNames, sizeof names);
    }
};

TEST_F(CsvFolder, ExportAndImportEveryFileByTheScenarioName) {
    FillEdges();
    EXPECT_STREQ(gCsvFileNames[kUnits], "border41_unit.csv");
    EXPECT_STREQ(gCsvFileNames[kDevices], "border41_device.csv");
    for (int32_t s : gCsvFileStatus)
        EXPECT_EQ(s, kCsvNoStatus);
    // The streamed message is evaluated only when the assertion fails, so front() is not called on
    // the empty list of a good run.
    ASSERT_TRUE(ExportCsvFiles(names, status, errors)) << errors.front();
    for (int slot = 0; slot < kCsvFileCount; ++slot) {
        EXPECT_EQ(status[slot], kCsvSucceeded);
        EXPECT_TRUE(SysFileExists(dir.File(std::string("dat/CSV/") + names[slot])));
    }
    const uint64_t before = FingerprintTables();
    // Alters a table after the export, so the fingerprint can match again only if the import
    // really restores 5's morale from the file.
    gUnits[5].morale = 77;
    ASSERT_TRUE(ImportCsvFiles(names, status, errors)) << errors.front();
    EXPECT_EQ(FingerprintTables(), before);
    EXPECT_EQ(std::string(CsvStatusText(status[kLeaders])), " - SUCCESS");
}

TEST_F(CsvFolder, OneRefusedFileKeepsEveryTable) {
    FillEdges();
    ASSERT_TRUE(ExportCsvFiles(names, status, errors));
    const std::string path = dir.File("dat/CSV/border41_leader.csv");
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(SysReadWholeFile(path, bytes));
    const std::string damaged = WithField(std::string(bytes.begin(), bytes.end()), 7, 6, "x");
    ASSERT_TRUE(SysWriteFileAtomic(path, damaged.data(), damaged.size()));
    gUnits[5].morale = 77; // the unit file, read fine, must not be put in either
    // Taken with morale 77 in place. If the unit file were applied despite the damaged leader
    // file, morale would return to -32768 and the fingerprint would differ.
    const uint64_t before = FingerprintTables();
    EXPECT_FALSE(ImportCsvFiles(names, status, errors));
    EXPECT_EQ(FingerprintTables(), before);
    EXPECT_EQ(status[kLeaders], kCsvFailed);
    // The unit file was read without error, yet it shows neither success nor failure, because
    // nothing was put in.
    EXPECT_EQ(status[kUnits], kCsvNoStatus);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0],
              "border41_leader.csv: line 9, column 6 (\"delay\"): expected a whole number from 0 to "
              "255, found \"x\"");
}

TEST_F(CsvFolder, EmptyNamesSkipAndAMissingFolderFailsEverySlot) {
    char none[kCsvFileCount][kCsvNameBytes] = {};
    EXPECT_TRUE(ExportCsvFiles(none, status, errors));
    for (int32_t s : status)
        EXPECT_STREQ(CsvStatusText(s), " - SKIPPED");
    EXPECT_TRUE(ImportCsvFiles(none, status, errors));
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(SysListFiles(dir.File("dat/CSV")).empty());

    // remove deletes a directory only when it is empty, which the line above has just shown.
    ASSERT_TRUE(std::filesystem::remove(dir.File("dat/CSV")));
    const uint64_t before = FingerprintTables();
    EXPECT_FALSE(ExportCsvFiles(names, status, errors));
    EXPECT_FALSE(ImportCsvFiles(names, status, errors));
    EXPECT_EQ(FingerprintTables(), before);
    // Export and import each add one error per slot to the same list without emptying it. Elements
    // 0 to 7 come from the export and 8 to 15 from the import.
    ASSERT_EQ(errors.size(), 16u);
    for (int slot = 0; slot < kCsvFileCount; ++slot) {
        EXPECT_EQ(status[slot], kCsvFailed);
        EXPECT_EQ(errors[size_t(slot) + 8].rfind(
                      "ERROR unable to open " + dir.Path() + "/dat/CSV/" + names[slot], 0),
                  0u)
            << errors[size_t(slot) + 8];
    }
}

// A base folder so deep that no file of the CSV folder has a path: every
// slot fails naming its file, and nothing is read.
TEST_F(CsvFolder, APathTooLongFailsNamingTheFile) {
    // Assignment alone would build the new scope while the old one still stands and destroy the
    // old one last. The reset ends the old scope first.
    base.reset();
    // The three folder names and their separators add 483 characters to the temporary path.
    base = std::make_unique<DataBaseScope_c>(dir.Path() + "/" + std::string(200, 'a') + "/" +
                                             std::string(200, 'b') + "/" + std::string(80, 'c'));
    const uint64_t before = FingerprintTables();
    EXPECT_FALSE(ExportCsvFiles(names, status, errors));
    EXPECT_FALSE(ImportCsvFiles(names, status, errors));
    EXPECT_EQ(FingerprintTables(), before);
    ASSERT_EQ(errors.size(), 16u);
    // The list holds the eight export errors and then the eight import errors, so the remainder
    // maps element 8 back to slot 0.
    for (size_t i = 0; i < errors.size(); ++i)
        EXPECT_EQ(errors[i], std::string("ERROR unable to open ") + names[i % kCsvFileCount] +
                                 ": its path in the CSV folder is too long");
    for (int32_t s : status)
        EXPECT_EQ(s, kCsvFailed);
}

TEST_F(CsvFolder, NamesThatLeaveTheFolderAreRefused) {
    for (const char* bad : {"../x", "a/b.csv", "a\\b.csv", ".hidden", "tab\there"}) {
        EXPECT_FALSE(CsvFileNameProblem(bad).empty()) << bad;
        EXPECT_TRUE(CsvFilePath(bad).empty()) << bad;
    }
    // One bad name among eight good ones is enough to make the whole call return false.
    std::strcpy(names[kUnits], "../x");
    EXPECT_FALSE(ExportCsvFiles(names, status, errors));
    EXPECT_EQ(status[kUnits], kCsvFailed);
    // From dat/CSV, "../x" would lead to dat/x, so that is where a stray file would appear.
    EXPECT_FALSE(SysFileExists(dir.File("dat/x")));
    // A scenario name that cannot stand in a file name gives a safe default.
    std::strcpy(gGameState.scenarioName, "../Kursk 43/b");
    // The leading dot and both slashes turn into underscores, while the second dot and the blank
    // stay: "../Kursk 43/b" becomes "_._Kursk 43_b".
    BuildCsvFileNames();
    EXPECT_STREQ(gCsvFileNames[kUnits], "_._Kursk 43_b_unit.csv");
    EXPECT_TRUE(CsvFileNameProblem(gCsvFileNames[kUnits]).empty()) << gCsvFileNames[kUnits];
}

// The sample scenarios and the full-size one are fixed points of an export
// and import of all eight files.
TEST(CsvScenarios, SampleAndFullSizeScenariosRoundTrip) {
    TempDir_c dir;
    std::string error;
    ASSERT_TRUE(WriteCachedSampleDataSet(dir.Path(), kDefaultSampleSeed, error)) << error;
    for (const char* name : {"border41", "winter41"}) {
        ToolRawBlocks_s blocks;
        ASSERT_TRUE(
            ToolReadRawBlocks(dir.File(std::string("dat/scen/") + name + ".scn"), 3, false, blocks, error))
            << error;
        ExpectFixedPoint(name);
    }
    // This test has no fixture, so it needs its own world and must clear the tables itself at the
    // end.
    FixtureWorld_c w;
    BuildBigScenario(w, 1);
    ExpectFixedPoint("full-size");
    w.Clear();
}

} // namespace
