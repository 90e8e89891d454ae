#include "state/messages/game_logs.h"

#include <gtest/gtest.h>

#include <optional>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/data_path.h"
#include "engine/utf.h"
#include "state/records/game_tables.h"
#include "tests/support/data_base_scope.h"
#include "tests/support/temp_dir.h"

namespace {

std::string ReadLogFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

class GameLogTest : public ::testing::Test {
  protected:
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
    TempDir_c tmp_;

  private:
    std::optional<DataBaseScope_c> base_;
};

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

TEST_F(GameLogTest, TheCombatLogQuotesItsTextField) {
    gCurrentBattle = 12;
    AppendCombatLog(3, u"Fire, \"88\" hits");
    AppendCombatLog(7, u"plain");
    EXPECT_EQ(ReadLogFile(Save("CombatMessages(Turn 007 1941-08-03 Ax).csv")),
              "12,3,\"Fire, \"\"88\"\" hits\"\r\n12,7,\"plain\"\r\n");
    EXPECT_EQ(FormatCombatLogLine(-1, 0, u""), "-1,0,\"\"");
}

TEST_F(GameLogTest, LinesAreCutAndFilesFollowTheStampOfTheMoment) {
    gLogisticsLogOn = true;
    LogLogistics(u"%s", std::u16string(1500, u'z'));
    EXPECT_EQ(ReadLogFile(Save("LogisticsMessages(Turn 007 1941-08-03 Ax).txt")),
              std::string(1023, 'z') + "\r\n");
    // After the side changes, lines go to the next stamp's file.
    gGameState.playerSide = 2;
    LogLogistics(u"after");
    EXPECT_EQ(ReadLogFile(Save("LogisticsMessages(Turn 007 1941-08-03 So).txt")), "after\r\n");
}

TEST_F(GameLogTest, AnUnwritableFolderLosesTheLineQuietly) {
    std::filesystem::remove_all(tmp_.File("dat"));
    gLogisticsLogOn = gCombatLogOn = true;
    LogLogistics(u"lost");
    AppendCombatLog(1, u"lost");
    DeleteLogisticsLog();
    EXPECT_FALSE(std::filesystem::exists(tmp_.File("dat")));
}

} // namespace
