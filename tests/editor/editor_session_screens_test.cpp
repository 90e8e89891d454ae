// Editor screens in the started program, used as a person uses them: the
// list of cities a factory move goes to (a row moves the cursor, the exit
// goes back to the location the move started from with nothing moved), and
// the attached-units block of an HQ on the Units tab.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "editor/editor_frame.h"
#include "editor/editor_state.h"
#include "editor/picks/pick_actions.h"
#include "engine/gui/element_list.h"
#include "engine/core/hex_grid.h"
#include "engine/media/image_table.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/screens.h"
#include "engine/gui/windows.h"
#include "panels/air/air_unit_panel.h"
#include "panels/hex_list/hex_unit_list_panel.h"
#include "panels/unit/unit_commands.h"
#include "shell/main_loop.h"
#include "shell/map/command_bar_screen.h"
#include "shell/map/map_click.h"
#include "shell/map/panel_flags.h"
#include "shell/shell_hooks.h"
#include "shell/status_box.h"
#include "state/settings/editor_flags.h"
#include "state/hooks/start_hooks.h"
#include "state/game/clear_scenario.h"
#include "state/records/game_tables.h"
#include "tests/support/fake_device.h"
#include "tests/support/game_session.h"

namespace {

// The editor with a scenario open, its screens' callbacks installed before
// the program starts.
class EditorSession : public GameSession_c {
  protected:
    void SetUp() override {
        InstallEditor();
        GameSession_c::SetUp();
        // The exit is a picture: the side-1 exit image, from a file of our own.
        const std::string exitImage = dir.File("exit.bmp");
        ASSERT_TRUE(WriteTestBmp(exitImage, 8, 8, std::vector<uint32_t>(64, 0xFF808080)));
        ASSERT_GT(EngLoadImagePath(exitImage.c_str(), 4970 + 50, 0xFFFF00FF, 0, false), 0);
        ClearScenarioData();
        gEditorMode = 1;
        gEditorScenarioOpen = 1; // the tabs of a scenario are reachable
    }
    void TearDown() override {
        gEditorMode = 0;
        gEditorScenarioOpen = 0;
        gFactoryMove = {};
        ClearScenarioData();
        GameSession_c::TearDown();
        // The hooks the editor installed are not the other tests'.
        SetScenarioClearedHook(nullptr);
        gSaveEditorScenarioHook = nullptr;
        gOpenEditorRecordHook = nullptr;
        gRebuildFormationHook = nullptr;
        gFormationSupplyLevelHook = nullptr;
        gEditorArrivalClickHook = nullptr;
    }
    static bool Has(int key, int id) {
        EngElementList_c* list = nullptr;
        return EngFindElement(key, id, &list) != nullptr;
    }
    static bool Click(int key, int id) {
        EngElementList_c* list = nullptr;
        EngElement_s* e = EngFindElement(key, id, &list);
        if (e == nullptr || e->onClick == nullptr) return false;
        e->onClick(id);
        return true;
    }
};

class FactoryCityList : public EditorSession {
  protected:
    void SetUp() override {
        EditorSession::SetUp();
        std::strcpy(gCities.city[5].name, "Source");
        gCities.city[5].nat = 12;
        gCities.city[5].factory[3] = 1480;
        gCities.city[5].fNum[3] = 40;
        std::strcpy(gCities.city[9].name, "Elsewhere");
        gCities.city[9].nat = 12;
        gEditorTab = kTabLocations;
        gEditLocation = 5;
        StartFactoryMove(5, 3);
        gReturnScreenId = EditorTabKey(kTabLocations);
        gActiveScreenId = kPickFactoryCity;
        EngGuiOpenScreen(&gGuiData, kPickFactoryCity, nullptr, 0, -1, -1, -1, -1);
    }
};

TEST_F(FactoryCityList, TheExitGoesBackToTheSourceWhereverTheCursorWent) {
    ASSERT_GT(EngWindowPriorityByKey(kPickFactoryCity), 0);
    ASSERT_TRUE(Click(kPickFactoryCity, 10000 + 9)) << "the row of a city with a name and a nation";
    EXPECT_EQ(gEditLocation, 9) << "a row moves the cursor";
    ASSERT_TRUE(Click(kPickFactoryCity, 20000 + 5)) << "the exit carries the source in its id";
    EXPECT_EQ(gEditLocation, 5);
    EXPECT_EQ(EngWindowPriorityByKey(kPickFactoryCity), 0) << "the list is closed";
    EXPECT_GT(EngWindowPriorityByKey(EditorTabKey(kTabLocations)), 0) << "the location tab is open again";
    EXPECT_EQ(gCities.city[5].fNum[3], 40) << "nothing moved";
    EXPECT_EQ(gCities.city[9].factory[0], 0);
}

// An HQ's attached list: the header counts every air group based at the
// HQ, the rows list only those that arrive no later than the HQ.
TEST_F(EditorSession, AnHqListsTheAirGroupsArrivingNoLaterThanIt) {
    constexpr int kHq = 20, kAttachedRow = 40000 + 8192; // + group id
    std::strcpy(gUnits[kHq].name, "Army HQ");
    gUnits[kHq].type = 1;
    gUnits[kHq].hq = 3;
    gUnits[kHq].player = 1;
    gUnits[kHq].delay = 2;
    const struct {
        int group, delay;
        bool listed;
    } groups[] = {{4, 0, true}, {5, 2, true}, {6, 3, false}};
    for (const auto& g : groups) {
        AirGroup_s& a = gAirGroups[g.group];
        std::strcpy(a.name, "JG");
        a.player = 1;
        a.base = kHq;
        a.delay = int16_t(g.delay);
    }
    gEditUnit = kHq;
    gEditorTab = kTabUnits;
    OpenEditorTab(kTabUnits);
    ASSERT_GT(EngWindowPriorityByKey(EditorTabKey(kTabUnits)), 0);
    for (const auto& g : groups)
        EXPECT_EQ(Has(EditorTabKey(kTabUnits), kAttachedRow + g.group), g.listed) << g.group;
}

// INSERT and DELETE of the Units tab (ids 45 and 46) open and close a slot
// with the units' references following.
TEST_F(EditorSession, UnitsInsertAndDeleteMoveTheUnitsAndTheirReferences) {
    constexpr int kInsert = 45, kDelete = 46, kHq = 30, kChild = 31;
    std::strcpy(gUnits[kHq].name, "HQ");
    gUnits[kHq].type = 1;
    gUnits[kChild].type = 1;
    gUnits[kChild].hhq = kHq;
    gUnitCount = 40;
    gEditUnit = kHq;
    OpenEditorTab(kTabUnits);
    ASSERT_TRUE(Click(EditorTabKey(kTabUnits), kInsert));
    EXPECT_STREQ(gUnits[kHq + 1].name, "HQ");
    EXPECT_EQ(gUnits[kHq].type, 0) << "an empty slot";
    EXPECT_EQ(gUnits[kChild + 1].hhq, kHq + 1);
    ASSERT_TRUE(Click(EditorTabKey(kTabUnits), kDelete));
    EXPECT_STREQ(gUnits[kHq].name, "HQ");
    EXPECT_EQ(gUnits[kChild].hhq, kHq);
}

// "Loc:" (the button's id on the tab is 20) opens the map at the
// administration bar and zoom 8000: a unit attached to a location on that
// location, which becomes the Locations tab's record and opens its panel;
// a support unit on its HQ's stack; a unit on the map on its own.
TEST_F(EditorSession, LocOpensTheMapOnTheUnitsStackOrItsLocation) {
    constexpr int kLocButton = 20, kCity = 7, kHq = 20, kSupport = 21, kOnMap = 22, kAttached = 23;
    gGameState.playMinX = gGameState.playMinY = 1;
    gGameState.playMaxX = gGameState.playMaxY = 100;
    std::strcpy(gCities.city[kCity].name, "Depot");
    gCities.city[kCity].x = 40;
    gCities.city[kCity].y = 50;
    const struct {
        int id, hq, hhq, x, y;
    } units[] = {{kHq, 3, 0, 30, 31},
                 {kSupport, 0, kHq, 0, 0},
                 {kOnMap, 0, kHq, 60, 61},
                 {kAttached, 0, 8192 + kCity, 0, 0}};
    for (const auto& d : units) {
        Unit_s& u = gUnits[d.id];
        std::strcpy(u.name, "Unit");
        u.type = 1;
        u.player = 1;
        u.hq = int16_t(d.hq);
        u.hhq = int16_t(d.hhq);
        u.x = d.x;
        u.y = d.y;
    }
    gObTypes[1].type = 1;
    gObTypes[1].obClass = 3; // support units: stand with their HQ
    const struct {
        int unit, hexX, hexY;
        bool city;
    } cases[] = {{kAttached, 40, 50, true}, {kSupport, 30, 31, false}, {kOnMap, 60, 61, false}};
    for (const auto& c : cases) {
        gObTypes[1].obClass = uint8_t(c.unit == kOnMap ? 1 : 3);
        gEditLocation = 0;
        gUiBarTab = 0;
        gUiCityOpen = 0;
        gEditUnit = c.unit;
        OpenEditorTab(kTabUnits);
        ASSERT_TRUE(Click(EditorTabKey(kTabUnits), kLocButton)) << c.unit;
        EXPECT_EQ(gUiBarTab, 2) << c.unit;
        EXPECT_EQ(gMapGeometry.zoom, 8000) << c.unit;
        EXPECT_GT(EngWindowPriorityByKey(kScreenMap), 0) << c.unit;
        EXPECT_EQ(EngWindowPriorityByKey(EditorTabKey(kTabUnits)), 0) << c.unit;
        EXPECT_EQ(gReturnScreenId, EditorTabKey(kTabUnits)) << c.unit;
        EXPECT_EQ(gUiSelHexX, c.hexX) << c.unit;
        EXPECT_EQ(gUiSelHexY, c.hexY) << c.unit;
        if (c.city) {
            EXPECT_EQ(gEditLocation, kCity);
            EXPECT_EQ(gUiCityOpen, 1);
        } else {
            EXPECT_EQ(gUiSelectedUnit, c.unit);
        }
        EngGuiCloseScreen(&gGuiData, kScreenMap);
        EngGuiCloseScreen(&gGuiData, kScreenCommandBar);
    }
}

} // namespace

namespace {

// The map panels' EDIT links leave the map for the editor's tab on the
// record the panel shows; without the editor they say so.
TEST_F(EditorSession, ThePanelsEditLinksOpenTheTabOnTheirRecord) {
    constexpr int kUnit = 12, kGroup = 7;
    std::strcpy(gUnits[kUnit].name, "7th");
    gUnits[kUnit].type = 1;
    gUnits[kUnit].player = 1;
    std::strcpy(gAirGroups[kGroup].name, "I./JG 3");
    gAirGroups[kGroup].airType = 1;
    gAirGroups[kGroup].player = 1;
    EngGuiOpenScreen(&gGuiData, kScreenMap, nullptr, 0, -1, -1, -1, -1);
    gUiSelectedUnit = kUnit;
    OnEditUnit(0);
    EXPECT_GT(EngWindowPriorityByKey(EditorTabKey(kTabUnits)), 0);
    EXPECT_EQ(EngWindowPriorityByKey(kScreenMap), 0) << "the map closes";
    EXPECT_EQ(gEditUnit, kUnit);
    EXPECT_EQ(gUiReturnScreen, kScreenMap);

    gEditAirGroup = 0;
    gUiSelectedAirGroup = kGroup;
    OnEditAirGroup(600);
    EXPECT_GT(EngWindowPriorityByKey(EditorTabKey(kTabAirGroups)), 0);
    EXPECT_EQ(gEditAirGroup, kGroup);
    gUiSelectedAirGroup = 0;

    gOpenEditorRecordHook = nullptr;
    gUiStatusText[0] = 0;
    OnEditUnit(0);
    EXPECT_EQ(std::u16string(gUiStatusText), u"Unit editor: not available yet");
}

} // namespace
