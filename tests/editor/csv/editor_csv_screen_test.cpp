// The CSV tab's click handlers as a person uses them: a typed name, an
// emptied name, the questions before export and import, the messages of a
// damaged file, with the statuses the rows then show.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "editor/csv/csv_exchange.h"
#include "editor/csv/editor_csv_screen.h"
#include "engine/text/utf.h"
#include "platform/sys/clock.h"
#include "platform/sys/files.h"
#include "state/hooks/ui_hooks.h"
#include "state/messages/popups.h"
#include "state/records/game_tables.h"
#include "tests/support/block_payload.h"
#include "tests/support/data_base_scope.h"
#include "tests/support/temp_dir.h"
#include "tools/fixture_builder.h"

namespace {

// Drives the click handlers of the CSV tab without a user or a display. The fixture installs three
// hooks: one answers yes-or-no questions from gAnswer, one types gTyped into text prompts, and one
// records popup messages and screen rebuilds. A test sets the answers, calls a handler and then
// compares the recorded lists, the file statuses and the files in a temporary folder. The hooks
// and lists are global, so SetUp resets the lists and TearDown removes the hooks.
std::vector<std::string> gShown;
std::vector<std::string> gAsked;
std::vector<int> gRebuilt;
std::u16string gTyped;
int gAnswer = 1;

void RecordDisplay(UiDisplay_e action, int arg) {
    // The popup text is global and a later message can replace it, so it is copied while the call
    // is running.
    if (action == UiDisplay_e::ShowMessagePopup) gShown.push_back(EngUtf16ToUtf8(gMessagePopupText));
    if (action == UiDisplay_e::RebuildScreen) gRebuilt.push_back(arg);
}

int Answer(bool, const char16_t* prompt) {
    gAsked.push_back(EngUtf16ToUtf8(prompt));
    return gAnswer;
}

bool Type(const char16_t* prompt, char16_t* buffer, int maxLen) {
    gAsked.push_back(EngUtf16ToUtf8(prompt));
    // maxLen leaves out the terminator, so the buffer needs room for maxLen + 1 units. The copy
    // below includes the terminator, which is how an empty gTyped empties the buffer.
    if (int(gTyped.size()) > maxLen) return false;
    std::memcpy(buffer, gTyped.c_str(), (gTyped.size() + 1) * sizeof(char16_t));
    return true;
}

class CsvTab : public ::testing::Test {
  protected:
    FixtureWorld_c w;
    TempDir_c dir;
    std::unique_ptr<DataBaseScope_c> base;

    void SetUp() override {
        w.Clear();
        base = std::make_unique<DataBaseScope_c>(dir.Path());
        ASSERT_TRUE(SysMakeDirs(dir.File("dat/CSV")));
        SysUseVirtualClock(true, 1000);
        gDisplayHook = RecordDisplay;
        gYesNoHook = Answer;
        gPromptTextHook = Type;
        gShown.clear();
        gAsked.clear();
        gRebuilt.clear();
        gAnswer = 1;
        // Must come before BuildCsvFileNames, which derives names such as "Kursk_unit.csv" from
        // it.
        std::strcpy(gGameState.scenarioName, "Kursk");
        BuildCsvFileNames();
    }
    void TearDown() override {
        gDisplayHook = nullptr;
        gYesNoHook = nullptr;
        gPromptTextHook = nullptr;
        SysUseVirtualClock(false);
        w.Clear();
    }
};

TEST_F(CsvTab, ExportAsksThenWritesEveryFileAndShowsSuccess) {
    gAnswer = 0;
    OnCsvExport(kCsvExportButtonId);
    EXPECT_EQ(gAsked, std::vector<std::string>{"Export to CSV?"});
    EXPECT_TRUE(SysListFiles(dir.File("dat/CSV")).empty());
    EXPECT_EQ(gCsvFileStatus[0], kCsvNoStatus);

    gAnswer = 1;
    OnCsvExport(kCsvExportButtonId);
    EXPECT_EQ(SysListFiles(dir.File("dat/CSV")).size(), 8u);
    for (int32_t s : gCsvFileStatus)
        EXPECT_STREQ(CsvStatusText(s), " - SUCCESS");
    // The whole list is compared, which also shows that the declined export above raised no
    // message.
    EXPECT_EQ(gShown, std::vector<std::string>{"Export is finished!"});
    EXPECT_EQ(gRebuilt, std::vector<int>{kScreenEditorCsv});
}

TEST_F(CsvTab, TypedNamesEmptiedNamesAndNamesLeavingTheFolder) {
    gTyped = u"mine.csv";
    // A row's id is the base id plus its slot, so this click is on slot 3.
    OnCsvFileName(kCsvRowLabelId + 3);
    EXPECT_STREQ(gCsvFileNames[3], "mine.csv");
    EXPECT_EQ(gAsked.back(), "Enter CSV file name");

    gTyped = u"";
    OnCsvFileName(kCsvRowLabelId + 5);
    EXPECT_STREQ(gCsvFileNames[5], "");
    EXPECT_STREQ(CsvStatusText(gCsvFileStatus[5]), " - SKIPPED");

    gTyped = u"../x";
    OnCsvFileName(kCsvRowLabelId + 0);
    // A refused name leaves the previous one in place.
    EXPECT_STREQ(gCsvFileNames[0], "Kursk_unit.csv");
    ASSERT_FALSE(gShown.empty());
    EXPECT_NE(gShown.back().find("may not name a file"), std::string::npos) << gShown.back();

    // Every name emptied: nothing is opened, every row is skipped.
    gTyped = u"";
    for (int slot = 0; slot < kCsvFileCount; ++slot)
        OnCsvFileName(kCsvRowLabelId + slot);
    OnCsvImport(kCsvImportButtonId);
    for (int32_t s : gCsvFileStatus)
        EXPECT_STREQ(CsvStatusText(s), " - SKIPPED");
    EXPECT_EQ(gShown.back(), "Import is finished!");
}

TEST_F(CsvTab, ADamagedImportShowsWhereAndFails) {
    OnCsvExport(kCsvExportButtonId);
    const std::string path = dir.File("dat/CSV/Kursk_device.csv");
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(SysReadWholeFile(path, bytes));
    // The row ends in "0,0,0,0" and CRLF. Ten bytes take the line end, the last four zeros and the
    // comma before each, so 15 of 19 fields remain and column 16 is the first one lacking.
    bytes.resize(bytes.size() - 10); // the last row cut short
    ASSERT_TRUE(SysWriteFileAtomic(path, bytes.data(), bytes.size()));
    std::filesystem::remove(dir.File("dat/CSV/Kursk_leader.csv"));
    gShown.clear();
    const uint64_t before = FingerprintTables();
    OnCsvImport(kCsvImportButtonId);
    EXPECT_EQ(FingerprintTables(), before);
    EXPECT_STREQ(CsvStatusText(gCsvFileStatus[3]), " - FAILED");
    EXPECT_STREQ(CsvStatusText(gCsvFileStatus[7]), " - FAILED");
    // The export had set this status to success. The empty text shows that the import reset it
    // and, with two files refused, did not mark the unit file as done.
    EXPECT_STREQ(CsvStatusText(gCsvFileStatus[0]), "");
    // A failure does not stop the checks: slot 3 is reported, then slot 7, and the closing message
    // follows.
    ASSERT_EQ(gShown.size(), 3u);
    EXPECT_EQ(gShown[0], "ERROR unable to open " + dir.File("dat/CSV/Kursk_leader.csv"));
    EXPECT_EQ(gShown[1], "Kursk_device.csv: line 2049, column 16 (\"rof\"): expected 19 fields, found 15");
    EXPECT_EQ(gShown[2], "Import is finished!");
}

} // namespace
