/*
 * Checks the fixed table of event messages, from adding and listing to clearing, along with the
 * category titles and the name lookups used in messages. A message goes into the lowest free
 * record; a partial clear drops plain messages and releases held-back ones, and a full clear
 * zeroes the table. The fixture empties this shared table around each test and points the data
 * folder at a temporary directory, where debug messages are also logged. The last two tests run
 * without the fixture, and the one for names zeroes the records it filled.
 */
#include "state/messages/event_messages.h"

#include <gtest/gtest.h>

#include <optional>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/files/data_path.h"
#include "engine/text/utf.h"
#include "state/messages/game_logs.h"
#include "state/records/game_tables.h"
#include "tests/support/data_base_scope.h"
#include "tests/support/temp_dir.h"

namespace {

// A file that cannot be opened reads as an empty string, which the debug test uses to show that no
// log text was written. Binary mode keeps the \r\n line ends visible.
std::string ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// Returns the record indexes listed for a category. The buffer starts at full table size, so every
// record could match, and is then cut to the returned count.
std::vector<int> Listed(int category) {
    std::vector<int> out(kMaxEventMsgs);
    out.resize(size_t(ListEventMessages(category, out)));
    return out;
}

class EventListTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ClearEventMessages(true);
        gDebugMode = false;
        base_.emplace(tmp_.Path());
        std::memset(&gGameState, 0, sizeof gGameState);
        // The debug log's file name is built from these values: turn 3 on 1941-07-06 for side 1
        // gives "Turn 003 1941-07-06 Ax".
        gGameState.turn = 3;
        gGameState.year = 1941;
        gGameState.month = 7;
        gGameState.day = 6;
        gGameState.playerSide = 1;
    }
    void TearDown() override {
        ClearEventMessages(true);
        gDebugMode = false;
        // Ends the redirection while the temporary directory still exists; tmp_ is destroyed only
        // with the fixture.
        base_.reset();
    }
    TempDir_c tmp_;

  private:
    std::optional<DataBaseScope_c> base_;
};

TEST_F(EventListTest, MessagesAreFormattedIntoTheLowestFreeRecord) {
    AddEventMessage(kEventCatArrivedUnits, u"%s arrived with %d men", u"1st Panzer", 15000);
    AddEventMessage(kEventCatWeather, u"%s", u"100%d clear"); // outside text is not a format
    EXPECT_EQ(gEventMsgs[0].category, kEventCatArrivedUnits);
    EXPECT_EQ(std::u16string(gEventMsgs[0].text), u"1st Panzer arrived with 15000 men");
    EXPECT_EQ(gEventMsgs[1].category, kEventCatWeather);
    EXPECT_EQ(std::u16string(gEventMsgs[1].text), u"100%d clear");
    // Category 0 marks a free record.
    EXPECT_EQ(gEventMsgs[2].category, 0);
}

TEST_F(EventListTest, TheListHoldsAThousandAndDropsTheNext) {
    for (int i = 0; i < kMaxEventMsgs - 1; ++i)
        AddEventMessage(kEventCatLeaders, u"message %d", i);
    // The loop filled every record but the last, so one more message fits and the one after it
    // finds no room.
    EXPECT_EQ(FindFreeEventMessage(), kMaxEventMsgs - 1);
    AddEventMessage(kEventCatSurrenders, u"the last one");
    EXPECT_EQ(gEventMsgs[kMaxEventMsgs - 1].category, kEventCatSurrenders);
    EXPECT_EQ(FindFreeEventMessage(), -1);

    std::vector<uint8_t> before(sizeof gEventMsgs);
    std::memcpy(before.data(), gEventMsgs, sizeof gEventMsgs);
    AddEventMessage(kEventCatSurrenders, u"dropped");
    EXPECT_EQ(std::memcmp(before.data(), gEventMsgs, sizeof gEventMsgs), 0);
}

TEST_F(EventListTest, AHeldBackMessageSurvivesExactlyOnePartialClear) {
    AddEventMessage(kEventCatArrivedUnits | kEventKeepBit, u"other side's arrival");
    AddEventMessage(kEventCatArrivedUnits, u"own arrival");
    // Before the clear only the plain message is listed.
    EXPECT_EQ(Listed(kEventCatArrivedUnits), std::vector<int>{1});

    // The partial clear removes the keep bit instead of the message, so record 0 stays at its
    // index and is now listed. With the bit gone, the second clear treats it as plain and drops
    // it.
    ClearEventMessages(false);
    EXPECT_EQ(gEventMsgs[0].category, kEventCatArrivedUnits);
    EXPECT_EQ(std::u16string(gEventMsgs[0].text), u"other side's arrival");
    EXPECT_EQ(gEventMsgs[1].category, 0);
    EXPECT_EQ(gEventMsgs[1].text[0], 0); // the whole record is zeroed
    EXPECT_EQ(Listed(kEventCatArrivedUnits), std::vector<int>{0});

    ClearEventMessages(false);
    EXPECT_EQ(gEventMsgs[0].category, 0);
    EXPECT_TRUE(Listed(kEventCatArrivedUnits).empty());
}

TEST_F(EventListTest, AHoleLeftByAPartialClearIsFilledFirst) {
    AddEventMessage(kEventCatLeaders, u"gone");
    AddEventMessage(kEventCatLeaders | kEventKeepBit, u"kept");
    AddEventMessage(kEventCatLeaders, u"gone too");
    ClearEventMessages(false);
    // The clear left only record 1, so this message takes hole 0 and the next takes hole 2. That
    // makes 3 the lowest free record.
    AddEventMessage(kEventCatWeather, u"new");
    EXPECT_EQ(gEventMsgs[0].category, kEventCatWeather);
    EXPECT_EQ(gEventMsgs[1].category, kEventCatLeaders);
    EXPECT_EQ(std::u16string(gEventMsgs[1].text), u"kept");
    AddEventMessage(kEventCatWeather, u"next");
    EXPECT_EQ(FindFreeEventMessage(), 3);
    // Readers walk every record in index order.
    EXPECT_EQ(Listed(kEventCatWeather), (std::vector<int>{0, 2}));
}

TEST_F(EventListTest, TheFullClearZeroesEverything) {
    AddEventMessage(kEventCatLeaders | kEventKeepBit, u"kept");
    AddEventMessage(kEventCatLeaders, u"plain");
    ClearEventMessages(true);
    const std::vector<uint8_t> zeros(sizeof gEventMsgs, 0);
    EXPECT_EQ(std::memcmp(zeros.data(), gEventMsgs, sizeof gEventMsgs), 0);
}

TEST_F(EventListTest, DebugMessagesAreKeptOnlyInDebugMode) {
    const std::string logFile = tmp_.File("dat/save/DebugMessages(Turn 003 1941-07-06 Ax).txt");
    // Writing a placeholder creates the save folder, so the log can be opened in it later.
    tmp_.Write("dat/save/.keep", "");
    AddEventMessage(kEventCatDebugLog, u"diagnostic %d", 1);
    AddEventMessage(kEventCatDebugLog | kEventKeepBit, u"diagnostic %d", 2);
    EXPECT_EQ(FindFreeEventMessage(), 0);
    EXPECT_EQ(ReadFile(logFile), "");

    gDebugMode = true;
    // The argument's own percent sign must come through unchanged in both the record and the log.
    AddEventMessage(kEventCatDebugLog, u"diagnostic %s", u"50%s");
    AddEventMessage(kEventCatDebugLog | kEventKeepBit, u"held %d", 4);
    EXPECT_EQ(gEventMsgs[0].category, kEventCatDebugLog);
    EXPECT_EQ(gEventMsgs[1].category, kEventCatDebugLog | kEventKeepBit);
    // Plain and held-back debug messages are both appended, one per line, and the keep bit has no
    // effect on the logged text.
    EXPECT_EQ(ReadFile(logFile), "diagnostic 50%s\r\nheld 4\r\n");
    // Other categories never reach the debug log.
    AddEventMessage(kEventCatLeaders, u"not logged");
    EXPECT_EQ(ReadFile(logFile), "diagnostic 50%s\r\nheld 4\r\n");
}

TEST_F(EventListTest, CategoriesThatCannotBeFiledAreRefused) {
    // A message filed under 0 could not be told from a free record. After all these calls record 0
    // must still be free.
    for (int category : {0, 128, 256, 300, -1, -16})
        AddEventMessage(category, u"nowhere");
    EXPECT_EQ(FindFreeEventMessage(), 0);
}

TEST_F(EventListTest, LongTextsAreCutWithTheirTerminator) {
    const std::u16string longText(3000, u'x');
    AddEventMessageText(kEventCatLeaders, longText.c_str());
    // The last place in the field is kept for the terminator, so one character less than its
    // length survives.
    EXPECT_EQ(std::u16string(gEventMsgs[0].text), longText.substr(0, kEventMsgTextLen - 1));
    // Through a format, the formatter's limit applies first.
    AddEventMessage(kEventCatLeaders, u"%s!", longText.substr(0, 1534));
    // 1534 characters plus the exclamation mark make 1535, which still pass through the formatter
    // whole.
    EXPECT_EQ(std::u16string(gEventMsgs[1].text), longText.substr(0, 1534) + u"!");
}

TEST(EventCategories, TitlesAndTheListingOrder) {
    // The listing position of every category, 1 to 45, as the log lists them.
    const int position[kEventCategoryCount + 1] = {
        0,  40, 41, 35, 39, 11, 2,  5,  4,  10, 38, 8,  20, 19, 42, 44, 45, 22, 23, 30, 31, 24, 26,
        28, 25, 27, 29, 43, 1,  33, 34, 32, 16, 17, 18, 3,  9,  15, 12, 13, 6,  7,  14, 36, 37, 21};
    std::set<int> seen;
    for (int i = 0; i < kEventCategoryCount; ++i) {
        const int category = gEventCategoryOrder[i];
        ASSERT_GE(category, 1);
        ASSERT_LE(category, kEventCategoryCount);
        // The position table is the inverse of the order array: position[28] is 1 and position[6]
        // is 2, so the order must begin with 28, 6. The range checks above come first because the
        // category is used as an index here.
        EXPECT_EQ(position[category], i + 1) << "category " << category;
        seen.insert(category);
    }
    // As many distinct values as entries, all within range, means that no category is listed twice
    // or left out.
    EXPECT_EQ(seen.size(), size_t(kEventCategoryCount));

    EXPECT_STREQ(EventCategoryTitle(1), "PARTISANS");
    EXPECT_STREQ(EventCategoryTitle(9), "UNIT TOE(OB) UPGRADES AND RENAMES");
    EXPECT_STREQ(EventCategoryTitle(21), "GROUND ELEMENT CONVERSIONS");
    // Categories 21 and 31 share one title, so a title alone does not identify its category.
    EXPECT_STREQ(EventCategoryTitle(31), "GROUND ELEMENT CONVERSIONS");
    EXPECT_STREQ(EventCategoryTitle(45), "HIWI");
    // The keep bit is ignored when the title is looked up.
    EXPECT_STREQ(EventCategoryTitle(7 | kEventKeepBit), "ARRIVED UNITS");
    EXPECT_STREQ(EventCategoryTitle(0), "");
    EXPECT_STREQ(EventCategoryTitle(46), "");
    EXPECT_STREQ(EventCategoryTitle(-3), "");
}

TEST(NameTexts, NamesAreCopiedWithinTheirFields) {
    std::memset(&gUnits[5], 0, sizeof gUnits[5]);
    // With the field filled to its last byte, the lookup has to stop at the field's 40 characters
    // by itself instead of searching for a terminator.
    std::memset(gUnits[6].name, 'A', sizeof gUnits[6].name); // no terminator in the record
    std::strcpy(gUnits[5].name, "3rd Panzer");
    EXPECT_STREQ(GetUnitNameText(5), "3rd Panzer");
    EXPECT_EQ(std::string(GetUnitNameText(6)), std::string(40, 'A'));
    // Index 0 and indexes outside the table give an empty string, not a null pointer.
    EXPECT_STREQ(GetUnitNameText(0), "");
    EXPECT_STREQ(GetUnitNameText(kMaxUnits), "");
    EXPECT_STREQ(GetUnitNameText(-2), "");

    std::memset(&gObTypes[3], 0, sizeof gObTypes[3]);
    std::strcpy(gObTypes[3].name, "Pz");
    EXPECT_STREQ(GetObTypeNameText(3), "Pz");
    EXPECT_STREQ(GetObTypeNameText(99999), "");

    std::memset(&gAirGroups[7], 0, sizeof gAirGroups[7]);
    std::strcpy(gAirGroups[7].name, "JG 51");
    // Only a sub-number above 0 is put before the name; 0 and negative values leave the bare name.
    gAirGroups[7].subId = 3;
    EXPECT_STREQ(GetAirGroupLabel(7), "3/JG 51");
    gAirGroups[7].subId = 0;
    EXPECT_STREQ(GetAirGroupLabel(7), "JG 51");
    gAirGroups[7].subId = -4;
    EXPECT_STREQ(GetAirGroupLabel(7), "JG 51");
    EXPECT_STREQ(GetAirGroupLabel(-1), "");
    // One static buffer per function.
    EXPECT_EQ(GetUnitNameText(5), GetUnitNameText(6));
    std::memset(&gUnits[5], 0, sizeof gUnits[5]);
    std::memset(&gUnits[6], 0, sizeof gUnits[6]);
    std::memset(&gObTypes[3], 0, sizeof gObTypes[3]);
    std::memset(&gAirGroups[7], 0, sizeof gAirGroups[7]);
}

} // namespace
