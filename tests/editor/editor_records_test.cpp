// What every editor tab does with its records: FIND and NEXT wrap around
// the table from the record after the current one, and INSERT and DELETE
// keep references and leave an empty slot, refusing an insert that would
// push a record out of the table.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "editor/editor_state.h"
#include "state/messages/popups.h"
#include "state/game/clear_scenario.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "state/game/renumber_refs.h"

namespace {

const char* LeaderName(int slot, char*, int) {
    return gLeaders[slot].name;
}

class EditorRecords : public ::testing::Test {
  protected:
    void SetUp() override {
        ClearScenarioData();
        std::strcpy(gLeaders[3].name, "Hoth");
        std::strcpy(gLeaders[7].name, "Guderian");
        std::strcpy(gLeaders[12].name, "hOTh the second");
        gEditorSearch[0] = 0;
        gEditorJumpList = 0;
        gMessagePopupText[0] = 0;
    }
    void TearDown() override {
        ClearScenarioData();
        gEditorSearch[0] = 0;
        gEditorJumpList = 0;
    }
};

TEST_F(EditorRecords, FindSearchesOnFromTheCurrentRecordAndWraps) {
    std::strcpy(gEditorSearch, "HOTH");
    const struct { int current, hit; } cases[] = {{0, 3}, {3, 12}, {12, 3}, {1999, 3}, {7, 12}};
    for (const auto& c : cases) {
        gEditorJumpList = 0;
        EXPECT_EQ(FindNextEditorRecord(c.current, kMaxLeaders, LeaderName), c.hit) << c.current;
        EXPECT_EQ(gEditorJumpList, 1);
    }
    std::strcpy(gEditorSearch, "Manstein");
    gEditorJumpList = 0;
    EXPECT_EQ(FindNextEditorRecord(7, kMaxLeaders, LeaderName), -1);
    EXPECT_EQ(gEditorJumpList, 0) << "no hit, no jump";
    // The only hit is the current record, which the search passes over.
    std::strcpy(gEditorSearch, "deria");
    EXPECT_EQ(FindNextEditorRecord(7, kMaxLeaders, LeaderName), -1);
    gEditorSearch[0] = 0;
    EXPECT_EQ(FindNextEditorRecord(0, kMaxLeaders, LeaderName), -1) << "an empty string finds nothing";
}

TEST_F(EditorRecords, InsertLeavesAnEmptySlotAndRefusesAFullTable) {
    gUnits[40].type = 5;
    gUnits[40].leader = 7;
    gGameState.unitStatus[40] = 6;
    gGameState.unitWithdrawal[40] = 12;
    ASSERT_TRUE(EditorInsertRecord(kRenumberUnits, 40));
    EXPECT_EQ(gUnits[40].type, 0);
    EXPECT_EQ(gGameState.unitStatus[40], 0);
    EXPECT_EQ(gGameState.unitWithdrawal[40], 0);
    EXPECT_EQ(gUnits[41].type, 5);
    EXPECT_EQ(gGameState.unitWithdrawal[41], 12);

    ASSERT_TRUE(EditorInsertRecord(kRenumberLeaders, 5));
    EXPECT_EQ(gUnits[41].leader, 8);
    EXPECT_STREQ(gLeaders[8].name, "Guderian");
    EXPECT_EQ(gLeaders[5].name[0], 0);

    gLeaders[1999].nat = 1;
    EXPECT_FALSE(EditorInsertRecord(kRenumberLeaders, 5));
    EXPECT_EQ(std::u16string(gMessagePopupText), kTableFullMessage);
    EXPECT_STREQ(gLeaders[8].name, "Guderian");

    // Slot 7 is free since the insert: the unit's leader would name nothing.
    gMessagePopupText[0] = 0;
    EXPECT_FALSE(EditorDeleteRecord(kRenumberLeaders, 8));
    EXPECT_EQ(std::u16string(gMessagePopupText).rfind(u"Record 8 is still named by other records", 0), 0u);
    EXPECT_STREQ(gLeaders[8].name, "Guderian");
    EXPECT_EQ(gUnits[41].leader, 8);

    std::strcpy(gLeaders[7].name, "Kleist");
    ASSERT_TRUE(EditorDeleteRecord(kRenumberLeaders, 8));
    EXPECT_EQ(gUnits[41].leader, 7) << "the deleted leader's unit takes the leader before";
    EXPECT_STREQ(gLeaders[7].name, "Kleist");
    EXPECT_EQ(gLeaders[1999].nat, 0) << "the last slot is cleared after a delete";
    EXPECT_EQ(gLeaders[1998].nat, 1);
}

} // namespace
