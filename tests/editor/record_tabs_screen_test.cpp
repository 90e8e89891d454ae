// The Locations, Leaders and Device tabs in the started program, clicked
// as a person uses them with scripted answers to their prompts: records
// holding codes outside every name table still build, a cancelled answer
// moves nothing, the promotion questions stop at the first answer out of
// range, the factory type name starts a factory move, and COPY and the
// device values refuse what is outside their range.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "editor/editor_frame.h"
#include "editor/editor_state.h"
#include "editor/picks/pick_actions.h"
#include "engine/gui/element_list.h"
#include "engine/media/image_table.h"
#include "engine/gui/screens.h"
#include "engine/gui/windows.h"
#include "shell/main_loop.h"
#include "shell/map/map_click.h"
#include "shell/shell_hooks.h"
#include "state/settings/editor_flags.h"
#include "state/hooks/start_hooks.h"
#include "state/queries/hex_access.h"
#include "state/game/clear_scenario.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "tests/editor/main/scripted_prompts.h"
#include "tests/support/fake_device.h"
#include "tests/support/game_session.h"

namespace {

// Element ids of the three tabs.
constexpr int kLocationId = 14, kFactoryTypeName = 20300;
// Row n of the promotion list answers to this id plus n, so the second row is 20001.
constexpr int kLeaderPromotionRow = 20000;
constexpr int kDevicePenetration = 42, kDeviceCopy = 45;

// The tests call the click handlers in a started session with scripted prompts, then read the
// global records; that state outlives a test, so both ends of the fixture reset it.
class RecordTabs : public GameSession_c {
  protected:
    void SetUp() override {
        InstallEditor();
        GameSession_c::SetUp();
        const std::string exitImage = dir.File("exit.bmp");
        // The pixel vector has to hold width times height values: 8 by 8 is 64.
        ASSERT_TRUE(WriteTestBmp(exitImage, 8, 8, std::vector<uint32_t>(64, 0xFF808080)));
        ASSERT_GT(EngLoadImagePath(exitImage.c_str(), 4970 + 50, 0xFFFF00FF, 0, false), 0);
        ClearScenarioData();
        // Leaders are zeroed separately from ClearScenarioData, here and in TearDown, so neither
        // place depends on that call reaching them.
        std::memset(gLeaders, 0, sizeof gLeaders);
        gEditorMode = 1;
        gEditorScenarioOpen = 1;
    }
    void TearDown() override {
        gEditorMode = 0;
        gEditorScenarioOpen = 0;
        gFactoryMove = {};
        gEditLocation = gEditLeader = gEditDevice = 0;
        ClearScenarioData();
        std::memset(gLeaders, 0, sizeof gLeaders);
        GameSession_c::TearDown();
        // The hooks are global pointers. They are dropped after the session has ended, so that no
        // later test in the same process runs editor code through them.
        SetScenarioClearedHook(nullptr);
        gSaveEditorScenarioHook = nullptr;
        gRebuildFormationHook = nullptr;
        gFormationSupplyLevelHook = nullptr;
        gEditorArrivalClickHook = nullptr;
    }
    // A failed assertion leaves only this helper, not the calling test, which goes on with its
    // next statement.
    static void Open(int tab) {
        OpenEditorTab(tab);
        ASSERT_GT(EngWindowPriorityByKey(EditorTabKey(tab)), 0);
    }
    static bool Has(int tab, int id) {
        EngElementList_c* list = nullptr;
        return EngFindElement(EditorTabKey(tab), id, &list) != nullptr;
    }
    // Runs the element's handler directly, without a mouse event. The element is not touched after
    // the call, because a handler may close the window that owns it, as the factory name click
    // does.
    static bool Click(int tab, int id) {
        EngElementList_c* list = nullptr;
        EngElement_s* e = EngFindElement(EditorTabKey(tab), id, &list);
        if (e == nullptr || e->onClick == nullptr) return false;
        e->onClick(id);
        return true;
    }
};

TEST_F(RecordTabs, LocationsBuildOnStrayCodesAndMoveOnlyWithBothAnswers) {
    ScriptedPrompts_s prompts;
    City_s& c = gCities.city[4];
    std::strcpy(c.name, "Ostrov");
    c.player = 7;
    c.nat = 200;
    c.factory[0] = 30000;
    c.factory[1] = -30000;
    c.factory[2] = 0;
    c.fNum[1] = 12;
    c.x = 20;
    c.y = 30;
    // A city's place is kept twice, in its own x and y and in the hex that names it, so a move has
    // to change both.
    HexAt(20, 30).city = 4;
    gEditLocation = 4;
    Open(kTabLocations);
    EXPECT_TRUE(Has(kTabLocations, kFactoryTypeName + 0));
    EXPECT_TRUE(Has(kTabLocations, kFactoryTypeName + 1));
    EXPECT_FALSE(Has(kTabLocations, kFactoryTypeName + 2)) << "a slot of kind 0 shows no name";

    // With one number in the script the second question gets no answer. The 40 already given must
    // not reach the city on its own.
    ScriptedPrompts_s::numbers = {40}; // the Y answer is cancelled
    ASSERT_TRUE(Click(kTabLocations, kLocationId));
    EXPECT_EQ(c.x, 20);
    EXPECT_EQ(HexAt(20, 30).city, 4);
    ScriptedPrompts_s::numbers = {40, 50};
    ASSERT_TRUE(Click(kTabLocations, kLocationId));
    EXPECT_EQ(HexAt(20, 30).city, 0);
    EXPECT_EQ(HexAt(40, 50).city, 4);

    Open(kTabLocations);
    // Slot 1 holds kind -30000 and number 12. Both go into gFactoryMove, the kind under the same
    // slot index, and the tab gives way to the city list.
    ASSERT_TRUE(Click(kTabLocations, kFactoryTypeName + 1));
    EXPECT_EQ(gFactoryMove.source, 4);
    EXPECT_EQ(gFactoryMove.kinds[1], -30000);
    EXPECT_EQ(gFactoryMove.count, 12);
    EXPECT_GT(EngWindowPriorityByKey(kPickFactoryCity), 0) << "the city list opens";
    EXPECT_EQ(EngWindowPriorityByKey(EditorTabKey(kTabLocations)), 0);
}

TEST_F(RecordTabs, PromotionQuestionsStopAtTheFirstAnswerOutOfRange) {
    ScriptedPrompts_s prompts;
    Leader_s& l = gLeaders[6];
    std::strcpy(l.name, "Koval");
    l.nat = kNationSoviet;
    l.rank = 255;
    l.maxCmd = 7;
    l.special = 40;
    gEditLeader = 6;
    Open(kTabLeaders);
    ASSERT_TRUE(Has(kTabLeaders, kLeaderPromotionRow + 0));
    EXPECT_FALSE(Has(kTabLeaders, kLeaderPromotionRow + 1)) << "row 2 waits for row 1's year";

    // Four answers are ready but only three are used: 31 is no day of February, so the 3 meant for
    // the rank stays unread.
    ScriptedPrompts_s::numbers = {1942, 2, 31, 3};
    ASSERT_TRUE(Click(kTabLeaders, kLeaderPromotionRow + 0));
    const std::vector<std::u16string> asked = {u"Enter the year when leader was promoted (1941-1945)",
                                               u"Enter the month when leader was promoted (1-12)",
                                               u"Enter the day when leader was promoted (1-28)"};
    EXPECT_EQ(ScriptedPrompts_s::asked, asked) << "the rank is not asked after a refused day";
    // Year and month were acceptable by themselves, yet nothing is stored until the whole set has
    // passed.
    EXPECT_EQ(l.promo[0].year, 0);
    EXPECT_EQ(l.promo[0].month, 0);

    // February 1944 has 29 days, so this set goes through to the rank question.
    ScriptedPrompts_s::numbers = {1944, 2, 29, 3};
    ASSERT_TRUE(Click(kTabLeaders, kLeaderPromotionRow + 0));
    EXPECT_EQ(l.promo[0].year, 1944);
    EXPECT_EQ(l.promo[0].day, 29);
    // The typed 3 is stored as 28, so the record's rank code is not the number the person enters.
    EXPECT_EQ(l.promo[0].rank, 28);
    // Opening the tab again builds the rows from the new record: row 0 now has a year and lets row
    // 1 appear, while row 2 still waits for row 1.
    Open(kTabLeaders);
    EXPECT_TRUE(Has(kTabLeaders, kLeaderPromotionRow + 1));
    EXPECT_FALSE(Has(kTabLeaders, kLeaderPromotionRow + 2));
}

TEST_F(RecordTabs, DeviceValuesAndCopyRefuseWhatIsOutOfRange) {
    ScriptedPrompts_s prompts;
    std::strcpy(gDevices[3].name, "Gun");
    gDevices[3].pen = 90;
    gDevices[8].type = 99; // no kind name
    gDevices[8].pen = 5;
    gEditDevice = 8;
    Open(kTabDevices);
    // A value too large is refused outright, neither cut to a limit nor wrapped; in 16 bits 70000
    // would have become 4464. Negative values such as -321 are accepted.
    ScriptedPrompts_s::numbers = {70000};
    ASSERT_TRUE(Click(kTabDevices, kDevicePenetration));
    EXPECT_EQ(gDevices[8].pen, 5);
    ScriptedPrompts_s::numbers = {-321};
    ASSERT_TRUE(Click(kTabDevices, kDevicePenetration));
    EXPECT_EQ(gDevices[8].pen, -321);

    // The -321 left by the edit above serves as the marker: a copy from a wrong record would
    // replace it.
    for (int bad : {0, 2048, -3}) {
        ScriptedPrompts_s::numbers = {bad};
        ASSERT_TRUE(Click(kTabDevices, kDeviceCopy));
        EXPECT_EQ(gDevices[8].pen, -321) << bad;
    }
    // The answer names the source, and the device being edited is overwritten: record 3 goes into
    // record 8.
    ScriptedPrompts_s::numbers = {3};
    ASSERT_TRUE(Click(kTabDevices, kDeviceCopy));
    EXPECT_STREQ(gDevices[8].name, "Gun");
    EXPECT_EQ(gDevices[8].pen, 90);
}

} // namespace
