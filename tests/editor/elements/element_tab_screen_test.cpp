// The Ground Elem tab in the started program, used as a person uses it:
// every number field's button asks its own prompt and writes its own
// field, a refused answer leaves it; a weapon slot without a number shows
// only its device and number; the labels open the pick lists; a record row
// makes its element current.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "editor/editor_frame.h"
#include "editor/editor_state.h"
#include "editor/elements/element_edits.h"
#include "editor/picks/pick_actions.h"
#include "editor/picks/pick_list_screen.h"
#include "engine/gui/element_list.h"
#include "engine/media/image_table.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/screens.h"
#include "shell/main_loop.h"
#include "shell/map/map_click.h"
#include "shell/shell_hooks.h"
#include "state/settings/editor_flags.h"
#include "state/hooks/start_hooks.h"
#include "state/game/clear_scenario.h"
#include "state/records/game_tables.h"
#include "tests/editor/main/scripted_prompts.h"
#include "tests/support/fake_device.h"
#include "tests/support/game_session.h"

namespace {

// The tests run the tab inside a game session: they look up a button by its id on the tab's
// screen, call its click handler and read the effect from the global tables. Prompts are answered
// from a scripted list, which also records the question asked. SetUp fills this one element and
// makes it current before the tab opens, and TearDown undoes the global flags and hooks. Buttons
// that belong to a row carry a base number plus the row's index as their id.
constexpr int kTabElement = 40;

class ElementTab : public GameSession_c {
  protected:
    void SetUp() override {
        // The editor is installed before the session starts, and the image is loaded after that,
        // once the session's directory can hold the file.
        InstallEditor();
        GameSession_c::SetUp();
        const std::string exitImage = dir.File("exit.bmp");
        // An 8 by 8 picture needs 64 pixels, all the same opaque grey here. A failed write or load
        // ends the set-up at once.
        ASSERT_TRUE(WriteTestBmp(exitImage, 8, 8, std::vector<uint32_t>(64, 0xFF808080)));
        ASSERT_GT(EngLoadImagePath(exitImage.c_str(), 4970 + 50, 0xFFFF00FF, 0, false), 0);
        // The tables are emptied after the session has started, so the element filled in below is
        // the only one the tests have to reckon with.
        ClearScenarioData();
        gEditorMode = 1;
        gEditorGenericOpen = 1;
        GroundElem_s& g = gGroundElems[kTabElement];
        std::strcpy(g.name, "Test gun");
        g.type = 13;
        g.nat = 1;
        g.year = 1941;
        g.month = 6;
        g.last = 1944;
        g.lastMonth = 5;
        // Slot 0 gets a device and a number, slot 1 a device only. The slot test depends on this
        // difference.
        g.wpn[0] = 3;
        g.wpnNum[0] = 2;
        g.wpn[1] = 4;
        // The current element must be chosen before the tab opens, since the tab is built for it.
        gEditElement = kTabElement;
        OpenEditorTab(kTabElements);
    }
    void TearDown() override {
        gEditorMode = 0;
        gEditorGenericOpen = 0;
        ClearScenarioData();
        GameSession_c::TearDown();
        // The hooks are global as well and would otherwise stay set for the next test in the same
        // process.
        SetScenarioClearedHook(nullptr);
        gSaveEditorScenarioHook = nullptr;
        gRebuildFormationHook = nullptr;
        gFormationSupplyLevelHook = nullptr;
        gEditorArrivalClickHook = nullptr;
    }
    static int Key() { return EditorTabKey(kTabElements); }
    // Asks for the button as the tab stands now, so the answer can change after a click.
    static bool Has(int id) {
        EngElementList_c* list = nullptr;
        return EngFindElement(Key(), id, &list) != nullptr;
    }
    // Looks the button up afresh each time, because an earlier click may have changed what the tab
    // shows. A missing button or one without a handler gives false, so the caller's assertion
    // fails instead of calling a null pointer. The handler receives the id, from which it can tell
    // the row.
    static bool Click(int id) {
        EngElementList_c* list = nullptr;
        EngElement_s* e = EngFindElement(Key(), id, &list);
        if (e == nullptr || e->onClick == nullptr) return false;
        e->onClick(id);
        return true;
    }
};

TEST_F(ElementTab, EachNumberFieldAsksItsPromptAndWritesItsField) {
    ScriptedPrompts_s prompts;
    // The good dates differ from those in SetUp, so an edit that did nothing would be noticed. The
    // last year becomes 1945 before the last month is asked for, and 8 is still allowed there.
    const struct {
        int id;
        const char16_t* prompt;
        ElementField_e field;
        int32_t good, bad;
    } cases[] = {
        {38, u"Input First Year Available", kElemFirstYear, 1943, 1946},
        {39, u"Input First Month Available", kElemFirstMonth, 3, 13},
        {40, u"Input Last Year Available", kElemLastYear, 1945, 1919},
        {59, u"Input Last Month Available", kElemLastMonth, 8, 0},
        {31, u"Input Load Cost", kElemLoadCost, 7, 40000},
        {32, u"Input Fuel Use", kElemFuelUse, 6, -40000},
        {33, u"Input Supply Use", kElemSupplyUse, 5, 32768},
        {34, u"Input Reliability", kElemReliability, 70, 99999},
        {28, u"Input number of men", kElemMen, 12, 70000},
        {97, u"Input Build Flags (0: none, 1: no auto-build, 2: lend-lease)", kElemBuildFlags, 2, 3},
        {29, u"Input Speed", kElemSpeed, 30, 32768},
        {41, u"Input Build Cost", kElemBuildCost, 44, 32768},
        {30, u"Input Size", kElemSize, 6, 32768},
        {42, u"Input Factory Build Limit", kElemBuildLimit, 20, 256},
        {88, u"Input Factory Start Limit", kElemStartLimit, 4, -1},
        {60, u"Input Factory Expansion Rate", kElemExpansionRate, 3, 300},
        {35, u"Input Front Armor", kElemFrontArmor, 80, -1},
        {92, u"Input Initial Build", kElemInitialBuild, 10, -1},
        {36, u"Input Side Armor", kElemSideArmor, 45, 65536},
        {91, u"Input Turn Build Limit (0: no limit)", kElemTurnBuildLimit, 8, -2},
        {89, u"Input Turn Build Percentage (0: default)", kElemTurnBuildPct, 60, 101},
        {37, u"Input Top Armor", kElemTopArmor, 20, 70000},
        {96, u"Input Scrap Type (0: default, x: years after, 254: instant, 255: none)", kElemScrapType, 254,
         256},
        {95, u"Minimum that must be Imported", kElemMinImport, 2, -1},
        {53, u"Maximum that may be Imported (-9999: any, -X: per turn, 0: none, X: total)", kElemMaxImport,
         -9999, -10000},
        {94, u"ARM cost to import one element", kElemImportCost, 9, 32768},
        {93, u"Percentage to Import (0: default)", kElemImportPct, 100, 101},
        {57, u"Use photo from this ground ID", kElemPhoto, 12, 32768},
        {58, u"Use symbol from this ground ID", kElemSymbol, 13, -32769},
        {90, u"Input Auto-upgrade TOE (0: no, 1: yes)", kElemUpdateToe, 1, 2},
    };
    static_assert(std::size(cases) == kElemFieldCount, "every field has a button");
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.id));
        // Earlier questions are dropped, so the count of one below belongs to this click alone.
        prompts.asked.clear();
        prompts.numbers = {c.good};
        ASSERT_TRUE(Click(c.id));
        ASSERT_EQ(prompts.asked.size(), 1u);
        EXPECT_EQ(prompts.asked[0], c.prompt);
        EXPECT_EQ(ElementFieldValue(kTabElement, c.field), c.good);
        // The bad value is one the field's range excludes, while the good value from the click
        // before must remain.
        prompts.numbers = {c.bad};
        ASSERT_TRUE(Click(c.id));
        EXPECT_EQ(ElementFieldValue(kTabElement, c.field), c.good) << "refused, unchanged";
        // The bad answer has been used up and no new one is queued, so this prompt ends without a
        // number.
        ASSERT_TRUE(Click(c.id)) << "a cancelled prompt";
        EXPECT_EQ(ElementFieldValue(kTabElement, c.field), c.good);
    }
}

TEST_F(ElementTab, WeaponSlotsPoolsAndPicks) {
    ScriptedPrompts_s prompts;
    // The base numbers name the column and the rest the slot: 10001 is the device of slot 1 and
    // 20001 its number.
    EXPECT_TRUE(Has(10000 + 1) && Has(20000 + 1)) << "slot 1's device and number";
    EXPECT_FALSE(Has(70000 + 1) || Has(30000 + 1) || Has(40000 + 1)) << "nothing more without a number";
    // Slot 0 has the number 2 from SetUp, so its other columns are there as well.
    EXPECT_TRUE(Has(70000) && Has(30000) && Has(40000) && Has(50000) && Has(60000));
    prompts.numbers = {3};
    // The click both stores the number and brings up the slot's remaining columns, which the
    // clicks on 40001 and 30001 below need.
    ASSERT_TRUE(Click(20000 + 1));
    EXPECT_EQ(prompts.asked.back(), u"Input data value for item 1");
    EXPECT_EQ(gGroundElems[kTabElement].wpnNum[1], 3);
    EXPECT_TRUE(Has(30000 + 1)) << "the slot shows its facing once it has a number";
    // This 40000 is the answer typed, not a button id. It is past the 16-bit limit of 32767, so
    // the rate stays 0.
    prompts.numbers = {40000};
    ASSERT_TRUE(Click(40000 + 1));
    EXPECT_EQ(gGroundElems[kTabElement].wpnRof[1], 0) << "past the field: refused";

    prompts.numbers = {77};
    ASSERT_TRUE(Click(49));
    EXPECT_EQ(prompts.asked.back(), u"Number in Pool");
    // The pool written is that of the element's own nation, which SetUp made 1.
    EXPECT_EQ(gElemPool[1][kTabElement], 77);
    EXPECT_FALSE(Has(50)) << "the Axis pool only for an element without a nation";

    // Import from another German element: same nation, armoured.
    GroundElem_s& source = gGroundElems[41];
    // The record was empty until now, and a source with type 0 would clear the import settings
    // instead of filling them.
    source.type = 13;
    source.nat = 1;
    prompts.numbers = {41};
    ASSERT_TRUE(Click(56));
    EXPECT_EQ(prompts.asked.back(), u"Import from ground ID");
    EXPECT_EQ(gGroundElems[kTabElement].importFrom, 41);
    EXPECT_EQ(gGroundElems[kTabElement].maxImport, -9999);

    // The device of slot 0 through the device list, the facing through its own.
    ASSERT_TRUE(Click(10000));
    EXPECT_EQ(gActiveScreenId, kPickDevice);
    // The list learns its task from globals: the slot, the device now in it, which is 3 from
    // SetUp, and the screen to go back to.
    EXPECT_EQ(gEditSlot, 0);
    EXPECT_EQ(gEditDevice, 3);
    EXPECT_EQ(gReturnScreenId, Key());
    // Leaving the list returns to the screen noted in gReturnScreenId, so the tab is active again
    // for the next click.
    LeavePickList();
    EXPECT_EQ(gActiveScreenId, Key());
    ASSERT_TRUE(Click(30000 + 1));
    EXPECT_EQ(gActiveScreenId, kPickWeaponFacing);
    EXPECT_EQ(gEditSlot, 1);
    LeavePickList();

    // The factory label opens the element list for the factory upgrade.
    ASSERT_TRUE(Click(99));
    EXPECT_EQ(gActiveScreenId, kPickGroundElement);
    // The same button type serves two upgrades, and the flag tells the list that the factory one
    // is meant.
    EXPECT_EQ(gPickElementTarget, kTabElement);
    EXPECT_EQ(gPickFactoryUpgrade, 1);
    LeavePickList();
    // Leaving the list without a choice must not change which element the tab edits.
    EXPECT_EQ(gEditElement, kTabElement);

    // A row's id is 100000 plus the element's id, so this row stands for element 7.
    ASSERT_TRUE(Click(100000 + 7)) << "a record row";
    EXPECT_EQ(gEditElement, 7);
}

TEST_F(ElementTab, InsertAndDeleteMoveTheRecordsAndTheirReferences) {
    // One reference comes from an element behind the insertion point, so it has to move along with
    // its record, and one from a formation type, whose own place stays the same.
    gGroundElems[kTabElement + 5].upgrade = int16_t(kTabElement);
    gObTypes[2].sqd[0] = int16_t(kTabElement);
    // Records from 40 on move up by one: the gun goes to 41 and the element that refers to it from
    // 45 to 46. Both references to 40 must become 41.
    ASSERT_TRUE(Click(45)); // INSERT
    EXPECT_EQ(gGroundElems[kTabElement].name[0], 0) << "an empty record at the current slot";
    EXPECT_STREQ(gGroundElems[kTabElement + 1].name, "Test gun");
    EXPECT_EQ(gGroundElems[kTabElement + 6].upgrade, kTabElement + 1);
    EXPECT_EQ(gObTypes[2].sqd[0], kTabElement + 1);
    // The deleted record is the empty one at 40, so the gun and both references return to where
    // they began.
    ASSERT_TRUE(Click(46)); // DELETE
    EXPECT_STREQ(gGroundElems[kTabElement].name, "Test gun");
    EXPECT_EQ(gGroundElems[kTabElement + 5].upgrade, kTabElement);
    EXPECT_EQ(gObTypes[2].sqd[0], kTabElement);
}

} // namespace
