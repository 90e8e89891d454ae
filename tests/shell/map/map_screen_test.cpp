// The map screen: which side panel its flags choose, one level of closing at
// a time, the build with and without a selected hex (the panel's element
// origin, the command bar shown or hidden), the wheel over the map and over
// a panel, and the view keys.
#include <gtest/gtest.h>

#include <vector>

#include "engine/gui/buttons.h"
#include "engine/core/heap.h"
#include "engine/core/hex_grid.h"
#include "engine/gui/input.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/screens.h"
#include "engine/media/window_device.h"
#include "engine/gui/windows.h"
#include "shell/main_loop.h"
#include "shell/map/paint/map_paint_state.h"
#include "shell/map/map_screen.h"
#include "shell/map/map_view.h"
#include "shell/map/panel_flags.h"
#include "shell/screen_registry.h"
#include "state/hooks/start_hooks.h"
#include "state/records/game_tables.h"
#include "tests/support/game_session.h"
#include "tools/fixture_builder.h"

namespace {

// Checks the panel rules of the map screen in two ways. The first tests work on the global panel
// flags alone: they set them, ask ChooseMapPanel which panel wins and call CloseMapPanel to step
// back. The later ones run on the program's open screens, count city panel builds through a
// replaced builder, and send wheel and key input. All share the same globals, so both fixtures
// clear them here before and after a test; a flag left at 1 would choose the next test's panel.
// The open flags and the selected unit are left to ClearMapPanelFlags.
void ClearAllPanelState() {
    ClearMapPanelFlags();
    gUiReturnToHq = 0;
    gUiSelectedCity = 0;
    gUiToeObType = 0;
    gUiUnitToeSlot = 0;
    gUiPanelScrollable = 0;
    gUiPanelScroll = 0;
    gUiHexIconsPinned = 0;
    gUiHexIconsStale = 0;
    gUiHexIcons[0] = 0;
    gUiHexIconsX = gUiHexIconsY = 0;
    gUiSelHexX = gUiSelHexY = 0;
    gUiTipText1.clear();
    gUiTipText2.clear();
}

// Opens no window: choosing and closing a panel need only the flags and a few unit records. SetUp
// keeps the index of one division type, which the tests hand to AddUnit.
class MapPanelChoiceTest : public ::testing::Test {
  protected:
    FixtureWorld_c w;
    int infantry = 0;
    void SetUp() override {
        EngInitHeap(25000000);
        w.Clear();
        w.PlayArea(1, 1, 183, 139);
        // The squad is added first because the division's TOE refers to it by the index returned
        // here.
        const int squad = w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = 1, .men = 10});
        infantry =
            w.AddObType({.suffix = "Infantry Division", .type = 4, .obClass = 1, .toe = {{squad, 10}}});
        ClearAllPanelState();
    }
    void TearDown() override { ClearAllPanelState(); }
};

// Each flag, set together with every flag tested after it, wins over them.
TEST_F(MapPanelChoiceTest, TheFirstFlagInTheFixedOrderChoosesThePanel) {
    using P = MapPanel_e;
    // The setters capture nothing, so they convert to plain function pointers; they can do so
    // because the panel flags are globals.
    struct Row {
        P panel;
        void (*set)();
    };
    // The rows stand in order of precedence, highest first. Moving a row changes what the loop
    // demands, since each row must beat the rows under it.
    const Row order[] = {
        {P::LeaderPick, [] { gUiLeaderPickOpen = 1; }},
        {P::Toe, [] { gUiToeOpen = 1; }},
        {P::SupportUnits, [] { gUiSupportUnitsOpen = 1; }},
        {P::ReserveAir, [] { gUiReserveAirOpen = 1; }},
        {P::NewHq, [] { gUiNewHqOpen = 1; }},
        {P::AirGroupList, [] { gUiAirMissionState = 1; }},
        {P::AirUnit, [] { gUiAirUnitOpen = 1; }},
        {P::Element, [] { gUiElementOpen = 1; }},
        {P::Leader, [] { gUiLeaderOpen = 1; }},
        {P::BuildUnit, [] { gUiBuildUnitOpen = 1; }},
        {P::City, [] { gUiCityOpen = 1; }},
        {P::UnitToe, [] { gUiUnitToeOpen = 1; }},
        {P::UnitDetail, [] { gUiSelectedUnit = 7; }},
    };
    const int n = int(std::size(order));
    // Each pass leaves out the rows above first and sets the rest. With first = 5 the group list
    // is set along with the seven rows below it, and AirGroupList must win; the last pass has the
    // selected unit alone.
    for (int first = 0; first < n; ++first) {
        ClearAllPanelState();
        for (int k = first; k < n; ++k)
            order[k].set();
        EXPECT_EQ(ChooseMapPanel(), order[first].panel) << first;
    }
    ClearAllPanelState();
    EXPECT_EQ(ChooseMapPanel(), P::None);
    // State 1 gave the group list in the table; state 2 gives no panel by itself, so a selection
    // made on top of it must still show.
    gUiAirMissionState = 2;
    EXPECT_EQ(ChooseMapPanel(), P::None) << "a fixed mission target shows no group list";
    gUiSelectedUnit = kUnitRefLocation + 3;
    EXPECT_EQ(ChooseMapPanel(), P::UnitDetail) << "a location's value shows the detail panel too";
}

TEST_F(MapPanelChoiceTest, ClosingStepsBackOneLevelAtATime) {
    const int hq = w.AddUnit({.name = "HQ", .nat = 1, .x = 20, .y = 20, .obType = infantry});
    // hhq ties the unit to its HQ, which is where the back to HQ level must lead.
    const int unit = w.AddUnit({.name = "u", .nat = 1, .x = 20, .y = 20, .obType = infantry, .hhq = hq});
    gUiSelHexX = 20;
    gUiSelHexY = 20;
    gUiSelectedCity = 4;
    gUiSelectedUnit = unit;
    // Every level is opened at once, so that each close has other open levels it could wrongly
    // take.
    gUiBuildUnitOpen = gUiHexIconsPinned = gUiUnitToeOpen = gUiLeaderOpen = gUiAirUnitOpen = gUiElementOpen =
        1;
    gUiReturnToHq = gUiNewHqOpen = gUiLeaderPickOpen = gUiToeOpen = gUiSupportUnitsOpen = gUiReserveAirOpen =
        1;
    // The slot and the icon fields start at nonzero values, otherwise the checks for 0 below would
    // pass without any clearing.
    gUiUnitToeSlot = 9;
    gUiHexIcons[0] = 3;
    gUiHexIconsX = 20;
    gUiHexIconsY = 20;

    // Listed in closing order, which is not the order of ChooseMapPanel: build unit closes first
    // here but stands tenth in the table above.
    const struct {
        uint8_t* flag;
        const char* name;
    } levels[] = {{&gUiBuildUnitOpen, "build unit"},  {&gUiHexIconsPinned, "icon box"},
                  {&gUiUnitToeOpen, "unit TOE"},      {&gUiLeaderOpen, "leader"},
                  {&gUiAirUnitOpen, "air unit"},      {&gUiElementOpen, "element"},
                  {&gUiReturnToHq, "back to HQ"},     {&gUiNewHqOpen, "new HQ"},
                  {&gUiLeaderPickOpen, "leader pick"}};
    for (const auto& level : levels) {
        // A flag that is still 1 when its turn comes shows that no earlier close took this level
        // along.
        ASSERT_EQ(*level.flag, 1) << level.name;
        CloseMapPanel();
        EXPECT_EQ(*level.flag, 0) << level.name << " closes";
        // The icon box drops its contents and position too, while its stale mark goes the other
        // way, from 0 to 1.
        if (level.flag == &gUiHexIconsPinned) {
            EXPECT_EQ(gUiHexIcons[0], 0);
            EXPECT_EQ(gUiHexIconsX, 0);
            EXPECT_EQ(gUiHexIconsStale, 1);
        }
        if (level.flag == &gUiUnitToeOpen) {
            EXPECT_EQ(gUiUnitToeSlot, 0);
        }
        // The one level in the list that changes the selection. It takes two more flags with it,
        // which is why the TOE and support flags have no row of their own.
        if (level.flag == &gUiReturnToHq) {
            EXPECT_EQ(gUiSelectedUnit, hq) << "back to the HQ of the unit shown";
            EXPECT_EQ(gUiToeOpen, 0) << "with the TOE and support panels";
            EXPECT_EQ(gUiSupportUnitsOpen, 0);
        }
        EXPECT_EQ(gUiReserveAirOpen, 1) << "the lower levels stay (" << level.name << ")";
    }
    // The tenth close ends the reserve air panel and keeps the HQ selected; it takes the eleventh
    // to clear the selection and the tip texts.
    CloseMapPanel();
    EXPECT_EQ(gUiReserveAirOpen, 0);
    EXPECT_EQ(gUiSelectedUnit, hq);
    gUiTipText1 = u"tip";
    CloseMapPanel();
    EXPECT_EQ(gUiSelectedUnit, 0) << "the last level clears the rest";
    EXPECT_TRUE(gUiTipText1.empty());
    EXPECT_EQ(gUiSelHexX, 20) << "the hex stays selected";
    EXPECT_EQ(gUiSelectedCity, 4);
    EXPECT_FALSE(IsMapPanelOpen());
}

TEST_F(MapPanelChoiceTest, TheTopPanelClosesToRevealTheNext) {
    gUiSelHexX = 30;
    gUiSelectedUnit = 12;
    gUiToeOpen = 1;
    EXPECT_EQ(ChooseMapPanel(), MapPanel_e::Toe);
    // Closing clears the top panel's flag and leaves the selection alone, so unit 12 brings up the
    // detail panel.
    CloseMapPanel();
    EXPECT_EQ(ChooseMapPanel(), MapPanel_e::UnitDetail) << "the detail of the same unit";
    EXPECT_EQ(gUiSelectedUnit, 12);
}

TEST_F(MapPanelChoiceTest, AUnitAtALocationStepsBackToTheLocationsPanel) {
    // hhq can hold a location instead of a unit: kUnitRefLocation plus the location's number.
    // Stepping back from this unit therefore opens city 5 and selects that same reference value.
    const int carried =
        w.AddUnit({.name = "u", .nat = 1, .x = 0, .y = 0, .obType = infantry, .hhq = kUnitRefLocation + 5});
    gUiSelHexX = 30;
    gUiSelectedUnit = carried;
    gUiElementOpen = 1;
    CloseMapPanel();
    EXPECT_EQ(gUiElementOpen, 0) << "an element panel closes first";
    EXPECT_EQ(gUiCityOpen, 0);
    CloseMapPanel();
    EXPECT_EQ(gUiCityOpen, 1);
    EXPECT_EQ(gUiSelectedCity, 5);
    EXPECT_EQ(gUiSelectedUnit, kUnitRefLocation + 5);
    CloseMapPanel();
    EXPECT_EQ(gUiCityOpen, 0) << "from the location's panel everything closes";
    EXPECT_EQ(gUiSelectedUnit, 0);
}

// In both states the call must leave even the leader pick and the selected unit alone, although
// outside a mission each of them would be closed.
TEST_F(MapPanelChoiceTest, AnAirMissionBeingSetUpKeepsEveryFlag) {
    for (uint8_t state : {uint8_t(1), uint8_t(2)}) {
        gUiAirMissionState = state;
        gUiLeaderPickOpen = 1;
        gUiSelectedUnit = 9;
        CloseMapPanel();
        EXPECT_EQ(gUiAirMissionState, state);
        EXPECT_EQ(gUiLeaderPickOpen, 1);
        EXPECT_EQ(gUiSelectedUnit, 9);
    }
}

// The build on the running program's screens.
class MapScreenTest : public GameSession_c {
  protected:
    // The element origin each panel build saw.
    static inline std::vector<std::pair<int, int>> seen;
    // Static so that RecordBuild, itself static, can reach it. It outlives a test, so SetUp sets
    // it back to 0.
    static inline int builds = 0;
    // Takes the place of the city panel's builder. The origin is copied during the call because
    // the map build puts the shifted values back afterwards. The count goes up even if the window
    // has no entry, so seen can be shorter than builds.
    static void RecordBuild(int window) {
        ++builds;
        if (const EngGuiInfo_s* e = gGuiData.EntryAt(window)) seen.emplace_back(e->x, e->y);
    }
    void SetUp() override {
        GameSession_c::SetUp();
        ClearAllPanelState();
        seen.clear();
        builds = 0;
        // The table is emptied before the city builder goes in, so builds counts city panels and
        // no other kind.
        gMapPanelBuilders = MapPanelBuilders_s{};
        gMapPanelBuilders.city = RecordBuild;
        // Zoom 4000 is the step from which the wheel test counts.
        EngGridSetZoom(gMapGeometry, 4000);
        SetMapScaleForZoom(gMapGeometry);
        // The command bar must be open for its priority to switch between 200 and 0. The map is
        // opened last and is the active screen afterwards.
        EngGuiOpenScreen(&gGuiData, kScreenCommandBar, nullptr, 0, -1, -1, -1, -1);
        EngGuiOpenScreen(&gGuiData, kScreenMap, nullptr, 0, -1, -1, -1, -1);
    }
    void TearDown() override {
        gMapPanelBuilders = MapPanelBuilders_s{};
        ClearAllPanelState();
        GameSession_c::TearDown();
    }
};

TEST_F(MapScreenTest, APanelIsBuiltOnlyWithASelectedHexAndHidesTheCommandBar) {
    ASSERT_GT(EngWindowPriorityByKey(kScreenMap), 0);
    EXPECT_EQ(gActiveScreenId, kScreenMap);
    EXPECT_EQ(gUiMapScreenActive, 1);
    EXPECT_EQ(EngWindowPriorityByKey(kScreenCommandBar), 200);

    // The open flag is not enough: gUiSelHexX is still 0 here, which means that no hex is
    // selected.
    gUiCityOpen = 1;
    EngRefreshWindow(kScreenMap, true);
    EXPECT_EQ(builds, 0) << "no hex selected: no panel";
    EXPECT_EQ(EngWindowPriorityByKey(kScreenCommandBar), 200);

    // The test data has no map tiles: the build tries them and keeps the
    // selection, so that a map without its art still shows its panels.
    gUiSelHexX = 40;
    gUiSelHexY = 50;
    const EngGuiInfo_s* map = gGuiData.Find(kScreenMap);
    ASSERT_NE(map, nullptr);
    // Copied before the refresh, because map points to the live entry that the build shifts and
    // restores.
    const int x = map->x, y = map->y;
    EngRefreshWindow(kScreenMap, true);
    ASSERT_EQ(builds, 1);
    EXPECT_EQ(seen[0].second, y - 135) << "the panel builds in screen pixels";
    EXPECT_EQ(seen[0].first, x + gUiLayoutOffsetX);
    EXPECT_EQ(map->y, y) << "and the shift is undone";
    EXPECT_EQ(map->x, x);
    EXPECT_EQ(EngWindowPriorityByKey(kScreenCommandBar), 0) << "a panel hides the command bar";

    gUiHoverEnabled = 0;
    // No refresh follows in the test: the call must clear the flag and rebuild the map itself,
    // which the command bar's return to 200 shows.
    OnMapPanelClose(0);
    EXPECT_EQ(gUiCityOpen, 0);
    EXPECT_EQ(builds, 1) << "the rebuild finds no panel";
    EXPECT_EQ(gUiHoverEnabled, 1);
    EXPECT_EQ(EngWindowPriorityByKey(kScreenCommandBar), 200) << "and shows the command bar again";
}

TEST_F(MapScreenTest, TheWheelZoomsTheMapOrScrollsAnOpenPanel) {
    gUiViewCentreX = 92;
    gUiViewCentreY = 70;
    // One notch up leads from 4000 to 8000, and two notches down lead through 4000 to 2000. The
    // delta is set again before each call because the handler resets it to 0.
    gInput.wheelDelta = 120;
    HandleMapWheel();
    EXPECT_EQ(gMapGeometry.zoom, 8000);
    EXPECT_EQ(gInput.wheelDelta, 0) << "the delta is used up";
    gInput.wheelDelta = -120;
    HandleMapWheel();
    gInput.wheelDelta = -120;
    HandleMapWheel();
    EXPECT_EQ(gMapGeometry.zoom, 2000);

    // A selected unit is enough to open the detail panel, and from here on the wheel belongs to
    // the panel.
    gUiSelectedUnit = 5;
    gUiPanelScroll = 6;
    gInput.wheelDelta = -120;
    HandleMapWheel();
    EXPECT_EQ(gUiPanelScroll, 6) << "a panel without a scrolled list ignores it";
    gUiPanelScrollable = 1;
    // A notch moves the list by 2, and turning down counts up: 6 becomes 8, and the notch up
    // brings it back.
    gInput.wheelDelta = -120;
    HandleMapWheel();
    EXPECT_EQ(gUiPanelScroll, 8);
    gInput.wheelDelta = 120;
    HandleMapWheel();
    EXPECT_EQ(gUiPanelScroll, 6);
    EXPECT_EQ(gMapGeometry.zoom, 2000) << "the map does not zoom under a panel";
    EXPECT_EQ(gInput.wheelDelta, 0);
}

TEST_F(MapScreenTest, TheViewKeysBelongToTheMapWindowOnly) {
    // Hot keys are looked up by the window's index, not by its screen key.
    const int map = EngWindowIndex(kScreenMap);
    int slot = -1;
    EXPECT_EQ(EngFindHotKeyButton('-', map, &slot), 41);
    EXPECT_EQ(EngFindHotKeyButton('=', map, &slot), 40);
    EXPECT_EQ(EngFindHotKeyButton(0x2700, map, &slot), 46) << "arrow right";
    // The keys were already found before these two builds, so a build that only added buttons
    // would leave more than one with id 41.
    EngRefreshWindow(kScreenMap, true);
    EngRefreshWindow(kScreenMap, true);
    int count = 0;
    for (int s = 0; s < gButtons.count; ++s)
        if (gButtons.buttons[s].window == map && gButtons.buttons[s].id == 41) ++count;
    EXPECT_EQ(count, 1) << "a rebuild does not pile up keys";
    EXPECT_LE(EngFindHotKeyButton('-', EngWindowIndex(6), &slot), 0)
        << "no key of the map on the hot-key window";
}

TEST_F(MapScreenTest, TheArrowKeysScrollTheViewAndTheCentreHex) {
    // A hex in the middle of the map keeps the steps below away from the clamping at the edges.
    CenterMapOnHex(92, 70);
    const int x0 = gMapGeometry.viewX, y0 = gMapGeometry.viewY;
    // A key step moves the origin by 100 and the centre hex by 2 on the same axis: 92 becomes 94,
    // and the step up turns 70 into 68.
    ScrollMapByKey(1, 0);
    EXPECT_EQ(gMapGeometry.viewX, x0 + 100);
    EXPECT_EQ(gUiViewCentreX, 94);
    ScrollMapByKey(0, -1);
    EXPECT_EQ(gMapGeometry.viewY, y0 - 100);
    EXPECT_EQ(gUiViewCentreY, 68);
    EngGuiCloseScreen(&gGuiData, kScreenMap);
    ScrollMapByKey(1, 0);
    EXPECT_EQ(gMapGeometry.viewX, x0 + 100) << "nothing while the map is not shown";
}

} // namespace
