// orvane-tool csv-export and csv-import: the eight files of the sample
// scenario, edited as a designer would, read back into a scenario that a new
// game starts from and plays on; a damaged file is refused with one line.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "editor/csv/csv_exchange.h"
#include "engine/text/utf.h"
#include "platform/sys/files.h"
#include "state/game/save_load.h"
#include "state/hooks/start_hooks.h"
#include "state/records/game_tables.h"
#include "tests/support/sample_cache.h"
#include "tests/support/temp_dir.h"
#include "tools/commands/block_file_raw.h"
#include "tools/sample/sample_data.h"
#include "tools/commands/tool_commands.h"

// Takes the sample scenario through export, a text edit, import, a new game and three turns of
// play, and also tries input that must be refused. The commands hand data to each other through
// files under the test's own directory, while the tests look at the results in the global tables,
// which a later load fills anew. Expected values are therefore kept in locals. Export has to come
// before any edit, since EditField changes a file that is already there.
int ToolCmdNewGame(const std::vector<std::string>& args);
int ToolCmdPlay(const std::vector<std::string>& args);

namespace {

std::string ReadCsvText(const std::string& path) {
    // A fatal assertion may only stand in a function that returns void, so a failed read is
    // recorded here and the test goes on with whatever was read.
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(SysReadWholeFile(path, bytes)) << path;
    return std::string(bytes.begin(), bytes.end());
}

void WriteText(const std::string& path, const std::string& text) {
    ASSERT_TRUE(SysWriteFileAtomic(path, text.data(), text.size())) << path;
}

// Replaces field `column` (1-based) of the line of record `record`.
std::string EditField(const std::string& text, int record, int column, const std::string& value) {
    size_t at = 0;
    for (int line = 0; line <= record; ++line)
        at = text.find('\n', at) + 1;
    // Column 1 skips no comma and column 13 skips twelve. Commas are counted without regard to
    // quotes, so no field before the wanted one may contain one.
    for (int c = 1; c < column; ++c)
        at = text.find(',', at) + 1;
    // The carriage return also ends a field, so editing the last column keeps the line end.
    const size_t end = text.find_first_of(",\r", at);
    return text.substr(0, at) + value + text.substr(end);
}

int RunCsvTool(int (*cmd)(const std::vector<std::string>&), const std::vector<std::string>& args,
               std::string* err = nullptr) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int rc = cmd(args);
    // Both captures are ended even when the caller wants no error text, as the next call could not
    // start its own otherwise.
    testing::internal::GetCapturedStdout();
    const std::string e = testing::internal::GetCapturedStderr();
    if (err) *err = e;
    return rc;
}

struct CsvCommand : ::testing::Test {
    TempDir_c dir;
    std::string scenario;
    void SetUp() override {
        std::string error;
        // The data set is written into this test's own directory, so an edited or damaged file
        // does not reach the next test.
        ASSERT_TRUE(WriteCachedSampleDataSet(dir.Path(), kDefaultSampleSeed, error)) << error;
        ASSERT_TRUE(SysIsDirectory(dir.File("dat/CSV"))); // the sample data set makes the folder
        scenario = dir.File(std::string("dat/scen/") + kSampleScenarioFile + ".scn");
    }
    // Path of a file exported without --name, which takes its base name from the scenario. Tests
    // that pass --name build their paths themselves.
    std::string Csv(const char* suffix) const {
        return dir.File(std::string("dat/CSV/Border Battles 1941") + suffix);
    }
};

TEST_F(CsvCommand, EditedFilesReachANewGameThatPlays) {
    ASSERT_EQ(RunCsvTool(ToolCmdCsvExport, {"--data", dir.Path(), scenario}), 0);
    // The unit and the location to edit: the first on the map.
    std::string error;
    ToolRawBlocks_s blocks;
    // Reads the scenario into the global tables, from which the unit and the city are picked
    // below.
    ASSERT_TRUE(ToolReadRawBlocks(scenario, 3, false, blocks, error)) << error;
    int unit = 0, city = 0;
    // Ids start at 1, so 0 means that none was found yet and ends the loop once one is. Units
    // still waiting to arrive and headquarters are passed over.
    for (int id = 1; id < kMaxUnits && !unit; ++id)
        if (gUnits[id].type > 0 && gUnits[id].x > 0 && gUnits[id].delay == 0 && gUnits[id].hq == 0) unit = id;
    for (int id = 1; id < gCities.count && !city; ++id)
        if (gCities.city[id].x > 0) city = id;
    ASSERT_GT(unit, 0);
    ASSERT_GT(city, 0);
    // The new values are worked out from the old ones, so they surely differ from the scenario's
    // and an import that ignored the files would fail the comparison below.
    const int morale = gUnits[unit].morale + 5;
    const int store = gCities.city[city].supplyStore + 4321;

    WriteText(Csv("_unit.csv"), EditField(ReadCsvText(Csv("_unit.csv")), unit, 9, std::to_string(morale)));
    WriteText(Csv("_city.csv"), EditField(ReadCsvText(Csv("_city.csv")), city, 40, std::to_string(store)));
    // The file goes into the scenario folder because the new game below asks for it by its bare
    // name, "edited".
    const std::string edited = dir.File("dat/scen/edited.scn");
    ASSERT_EQ(RunCsvTool(ToolCmdCsvImport, {"--data", dir.Path(), scenario, edited}, &error), 0) << error;

    const std::string start = dir.File("start.sav");
    ASSERT_EQ(RunCsvTool(ToolCmdNewGame, {"--data", dir.Path(), "edited", start, "--seed", "4"}, &error), 0)
        << error;
    gActiveScreenId = kScreenLoad;
    ASSERT_TRUE(LoadGame(EngUtf8ToUtf16(start).c_str(), true, false));
    // The load has replaced the tables, so these values have come the whole way through the CSV
    // files, the scenario and the save.
    EXPECT_EQ(gUnits[unit].morale, morale);
    EXPECT_EQ(gCities.city[city].supplyStore, store);

    // Play starts from the saved file, and --check has the tables examined as well, so an import
    // that leaves a game unable to go on is noticed.
    EXPECT_EQ(RunCsvTool(ToolCmdPlay,
                         {"--data", dir.Path(), start, "--turns", "3", "--out", dir.File("after3.sav"),
                          "--seed", "5", "--check"},
                         &error),
              0)
        << error;
}

TEST_F(CsvCommand, ADamagedFileIsRefusedInOneLineAndNothingIsWritten) {
    ASSERT_EQ(RunCsvTool(ToolCmdCsvExport, {"--data", dir.Path(), scenario, "--name", "x"}), 0);
    const std::string path = dir.File("dat/CSV/x_aircraft.csv");
    // 256 is the first value above the range of a byte, which shows that the limit itself is
    // checked and not just that the field is a number.
    WriteText(path, EditField(ReadCsvText(path), 3, 13, "256")); // "mvr", one byte
    std::string error;
    const std::string out = dir.File("out.scn");
    EXPECT_EQ(RunCsvTool(ToolCmdCsvImport, {"--data", dir.Path(), scenario, out, "--name", "x"}, &error),
              kToolFailed);
    EXPECT_EQ(error, "orvane-tool: csv-import: x_aircraft.csv: line 5, column 13 (\"mvr\"): expected a whole "
                     "number from 0 to 255, found \"256\"\n");
    EXPECT_FALSE(SysFileExists(out));
    // A name with a path in it would lead out of the CSV folder, so it is refused as well.
    EXPECT_EQ(RunCsvTool(ToolCmdCsvExport, {"--data", dir.Path(), scenario, "--name", "../x"}, &error),
              kToolFailed);
    EXPECT_NE(error.find("may not name a file"), std::string::npos) << error;
}

// A --name that fits beside the shortest suffix but not beside the longest is
// refused whole: no file would be cut to another name.
TEST_F(CsvCommand, ANameTooLongForAnyFileIsRefusedBeforeAnyFileIsWritten) {
    const std::string name(244, 'n'); // 253 with "_unit.csv", 257 with "_airgroup.csv"
    // Comparing the whole listing also catches a file such as the unit one, whose own name would
    // still have fitted.
    const auto before = SysListFiles(dir.File("dat/CSV"));
    std::string error;
    EXPECT_EQ(RunCsvTool(ToolCmdCsvExport, {"--data", dir.Path(), scenario, "--name", name}, &error),
              kToolFailed);
    EXPECT_NE(error.find("csv-export: --name: the file name is too long"), std::string::npos) << error;
    EXPECT_EQ(SysListFiles(dir.File("dat/CSV")), before);
    // No files of this name exist, so the import has to judge the name before it looks for them,
    // or the error would be about a missing file.
    EXPECT_EQ(RunCsvTool(ToolCmdCsvImport,
                         {"--data", dir.Path(), scenario, dir.File("out.scn"), "--name", name}, &error),
              kToolFailed);
    EXPECT_NE(error.find("csv-import: --name: the file name is too long"), std::string::npos) << error;
    EXPECT_FALSE(SysFileExists(dir.File("out.scn")));
}

} // namespace
