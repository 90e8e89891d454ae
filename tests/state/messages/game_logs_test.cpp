/*
 * Checks the message logs against real files in a temporary folder. The fixture points the base
 * folder there and fills gGameState with turn 7, 3 August 1941 and side 1, from which the log
 * functions build the turn stamp in the file name. The tests switch the global flags, write lines,
 * read the bytes back, and change the stamp or the folder between two lines.
 */
#include "state/messages/game_logs.h"

#include <gtest/gtest.h>

#include <optional>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/files/data_path.h"
#include "engine/text/utf.h"
#include "state/records/game_tables.h"
#include "tests/support/data_base_scope.h"
#include "tests/support/temp_dir.h"

namespace {

// Binary mode keeps the \r\n of the log lines visible to the comparisons. A file that cannot be
// opened reads as an empty string.
std::string ReadLogFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

class GameLogTest : public ::testing::Test {
  protected:
    // The save folder has to be made here because the logs do not create it, which the last test
    // checks. Zeroing gGameState first drops whatever an earlier test left in that global.
    void SetUp() override {
        base_.emplace(tmp_.Path());
        std::filesystem::create_directories(tmp_.File("dat/save"));
        std::memset(&gGameState, 0, sizeof gGameState);
        gGameState.turn = 7;
        gGameState.year = 1941;
        gGameState.month = 8;
        gGameState.day = 3;
        gGameState.playerSide = 1;
        gDebugMode = gCombatLogOn = gLogisticsLogOn = gTruckLogOn = false;
        gCurrentBattle = 0;
    }
    void TearDown() override {
        gDebugMode = gCombatLogOn = gLogisticsLogOn = gTruckLogOn = false;
        base_.reset();
    }
    std::string Save(const std::string& name) const { return tmp_.File("dat/save/" + name); }
    // Declared before base_, so the folder outlives the scope that points into it even if TearDown
    // has not run.
    TempDir_c tmp_;

  private:
    std::optional<DataBaseScope_c> base_;
};

// The turn is padded to three digits, month and day to two, and playerSide 1 gives Ax while 2
// gives So.
TEST_F(GameLogTest, TheTurnStampNamesTurnDateAndSide) {
    EXPECT_EQ(FormatTurnStamp(), u"(Turn 007 1941-08-03 Ax)");
    gGameState.playerSide = 2;
    gGameState.turn = 112;
    gGameState.year = 1943;
    gGameState.month = 12;
    gGameState.day = 25;
    EXPECT_EQ(FormatTurnStamp(), u"(Turn 112 1943-12-25 So)");
}

TEST_F(GameLogTest, EachLogWritesItsOwnFileInTheSaveFolder) {
    struct Case {
        bool* flag;
        void (*log)(const char16_t*);
        const char* file;
    };
    const Case cases[] = {
        {&gLogisticsLogOn, [](const char16_t* t) { LogLogistics(u"%s %d", t, 1); },
         "LogisticsMessages(Turn 007 1941-08-03 Ax).txt"},
        {&gTruckLogOn, [](const char16_t* t) { LogTruck(u"%s %d", t, 1); },
         "TruckMessages(Turn 007 1941-08-03 Ax).txt"},
        {&gDebugMode, [](const char16_t* t) { LogDebug(u"%s %d", t, 1); },
         "DebugMessages(Turn 007 1941-08-03 Ax).txt"},
    };
    for (const Case& c : cases) {
        // With the flag off not even an empty file may appear.
        c.log(u"off");
        EXPECT_FALSE(std::filesystem::exists(Save(c.file))) << c.file;
        *c.flag = true;
        c.log(u"first");
        c.log(u"second");
        EXPECT_EQ(ReadLogFile(Save(c.file)), "first 1\r\nsecond 1\r\n") << c.file;
        *c.flag = false;
    }
}

TEST_F(GameLogTest, DeletingStartsTheTurnStampsFilesAfresh) {
    gLogisticsLogOn = gTruckLogOn = gDebugMode = gCombatLogOn = true;
    LogLogistics(u"a");
    LogTruck(u"b");
    LogDebug(u"c");
    AppendCombatLog(1, u"d");
    const std::string logistics = Save("LogisticsMessages(Turn 007 1941-08-03 Ax).txt");
    const std::string combat = Save("CombatMessages(Turn 007 1941-08-03 Ax).csv");

    gLogisticsLogOn = false; // a switched-off log's file is left alone
    DeleteLogisticsLog();
    DeleteTruckLog();
    DeleteDebugLog();
    EXPECT_TRUE(std::filesystem::exists(logistics));
    EXPECT_FALSE(std::filesystem::exists(Save("TruckMessages(Turn 007 1941-08-03 Ax).txt")));
    EXPECT_FALSE(std::filesystem::exists(Save("DebugMessages(Turn 007 1941-08-03 Ax).txt")));
    gLogisticsLogOn = true;
    DeleteLogisticsLog();
    EXPECT_FALSE(std::filesystem::exists(logistics));
    // The combat log collects the whole turn stamp and is never deleted.
    EXPECT_EQ(ReadLogFile(combat), "0,1,\"d\"\r\n");
}

// gCombatLogOn is still false from SetUp and the lines are written all the same: AppendCombatLog
// does not go by the flag, so the caller has to, as ShowCombatMessage does. Quotes inside the text
// are doubled, so "88" becomes ""88"", and the comma stays within the quoted field.
TEST_F(GameLogTest, TheCombatLogQuotesItsTextField) {
    gCurrentBattle = 12;
    AppendCombatLog(3, u"Fire, \"88\" hits");
    AppendCombatLog(7, u"plain");
    EXPECT_EQ(ReadLogFile(Save("CombatMessages(Turn 007 1941-08-03 Ax).csv")),
              "12,3,\"Fire, \"\"88\"\" hits\"\r\n12,7,\"plain\"\r\n");
    // The formatter adds no line end, and empty text still gets its pair of quotes.
    EXPECT_EQ(FormatCombatLogLine(-1, 0, u""), "-1,0,\"\"");
}

TEST_F(GameLogTest, LinesAreCutAndFilesFollowTheStampOfTheMoment) {
    gLogisticsLogOn = true;
    // Of the 1500 characters 1023 are kept, and the line end comes on top of that limit.
    LogLogistics(u"%s", std::u16string(1500, u'z'));
    EXPECT_EQ(ReadLogFile(Save("LogisticsMessages(Turn 007 1941-08-03 Ax).txt")),
              std::string(1023, 'z') + "\r\n");
    // After the side changes, lines go to the next stamp's file.
    gGameState.playerSide = 2;
    LogLogistics(u"after");
    EXPECT_EQ(ReadLogFile(Save("LogisticsMessages(Turn 007 1941-08-03 So).txt")), "after\r\n");
}

// A phase writes many lines under one stamp; whatever part of the stamp or
// the base folder changes between two lines, the second goes to the file
// the new stamp names, in the new folder.
TEST_F(GameLogTest, EachChangeOfStampOrFolderMovesTheNextLine) {
    TempDir_c other;
    std::filesystem::create_directories(other.File("dat/save"));
    struct Case {
        const char* what;
        void (*change)();
        const char* file;
    };
    const Case cases[] = {
        {"turn", [] { gGameState.turn = 8; }, "LogisticsMessages(Turn 008 1941-08-03 Ax).txt"},
        {"year", [] { gGameState.year = 1942; }, "LogisticsMessages(Turn 007 1942-08-03 Ax).txt"},
        {"month", [] { gGameState.month = 9; }, "LogisticsMessages(Turn 007 1941-09-03 Ax).txt"},
        {"day", [] { gGameState.day = 4; }, "LogisticsMessages(Turn 007 1941-08-04 Ax).txt"},
        {"side", [] { gGameState.playerSide = 2; }, "LogisticsMessages(Turn 007 1941-08-03 So).txt"},
    };
    gLogisticsLogOn = true;
    const std::string first = Save("LogisticsMessages(Turn 007 1941-08-03 Ax).txt");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The whole state is copied so that each case differs from the first stamp in one part
        // only.
        const GameState_s before = gGameState;
        // Lines are appended, so the file left by the previous case would spoil the exact
        // comparison.
        std::filesystem::remove(first);
        LogLogistics(u"before");
        c.change();
        LogLogistics(u"after");
        EXPECT_EQ(ReadLogFile(first), "before\r\n");
        EXPECT_EQ(ReadLogFile(Save(c.file)), "after\r\n");
        gGameState = before;
        // Back under the first stamp, lines go to its file again.
        LogLogistics(u"again");
        EXPECT_EQ(ReadLogFile(first), "before\r\nagain\r\n");
    }
    {
        // The inner scope redirects the base folder only until the block ends; after that the
        // fixture's folder applies again.
        const DataBaseScope_c moved(other.Path());
        LogLogistics(u"elsewhere");
    }
    LogLogistics(u"home");
    EXPECT_EQ(ReadLogFile(other.File("dat/save/LogisticsMessages(Turn 007 1941-08-03 Ax).txt")),
              "elsewhere\r\n");
    EXPECT_EQ(ReadLogFile(first), "before\r\nagain\r\nhome\r\n");
}

TEST_F(GameLogTest, AnUnwritableFolderLosesTheLineQuietly) {
    std::filesystem::remove_all(tmp_.File("dat"));
    gLogisticsLogOn = gCombatLogOn = true;
    LogLogistics(u"lost");
    AppendCombatLog(1, u"lost");
    // Deleting a log whose folder is gone must pass quietly too, and none of the calls may bring
    // the folder back.
    DeleteLogisticsLog();
    EXPECT_FALSE(std::filesystem::exists(tmp_.File("dat")));
}

} // namespace
