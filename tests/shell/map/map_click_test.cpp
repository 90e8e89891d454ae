// The map click handler on the running program's screens and a small world:
// a click sounds (a pointer move and a wheel turn do not), a right click on
// the selected stack's own hex deselects and centres instead of moving, the
// wheel over an open panel scrolls it and the hex under the pointer still
// follows, and in
// the editor, whose picks are not built, a click says so while the panel
// column, closing a panel and the script target mode's stack selection work
// as in play.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/hex_grid.h"
#include "engine/gui/input.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/screens.h"
#include "engine/media/sound_table.h"
#include "engine/media/window_device.h"
#include "engine/gui/windows.h"
#include "air/groups/plane_records.h"
#include "air/missions/air_mission_map.h"
#include "air/missions/mission_bases.h"
#include "forces/production/factory_changes.h"
#include "shell/map/map_air_click.h"
#include "shell/map/map_click.h"
#include "shell/map/paint/map_paint_state.h"
#include "shell/map/map_view.h"
#include "shell/map/paint/overlays.h"
#include "shell/map/panel_flags.h"
#include "shell/menus/main_menu_screen.h"
#include "shell/screen_registry.h"
#include "shell/status_box.h"
#include "state/messages/popups.h"
#include "state/records/game_codes.h"
#include "state/settings/game_options.h"
#include "state/queries/hex_access.h"
#include "state/queries/shared_grids.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "tests/support/game_session.h"
#include "tests/support/sample_game_view.h"
#include "tools/fixture_builder.h"

namespace {

int gClickSounds = 0;
void CountClickSound() {
    ++gClickSounds;
}

void ClearClickState() {
    ClearMapPanelFlags();
    gUiSelHexX = gUiSelHexY = 0;
    gUiPointerHexX = gUiPointerHexY = 0;
    gUiPanelScroll = 0;
    gUiPanelScrollable = 0;
    gUiStackAdded = 0;
    gEditorMode = 0;
    gUiStatusText[0] = 0;
    gInput.leftPressed = gInput.rightPressed = gInput.leftDouble = 0;
    gInput.wheelDelta = 0;
    gGameState.selection = UnitList_s{};
    gGameState.airSelection = UnitList_s{};
    gGameState.mapMode = kMapModeNormal;
    ClearFactoryMoves();
}

class MapClickTest : public GameSession_c {
  protected:
    FixtureWorld_c w;
    int own = 0, enemy = 0;
    static constexpr int kOwnX = 40, kOwnY = 30, kEnemyX = 44, kEnemyY = 30;

    void SetUp() override {
        GameSession_c::SetUp();
        w.Clear();
        w.PlayArea(1, 1, 183, 139);
        w.SideToMove(kSideAxis);
        const int squad = w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = 1, .men = 10});
        const int ob =
            w.AddObType({.suffix = "Infantry Division", .type = 4, .obClass = 1, .toe = {{squad, 10}}});
        own = w.AddUnit({.name = "1st", .nat = kNationGermany, .x = kOwnX, .y = kOwnY, .obType = ob});
        enemy = w.AddUnit({.name = "2nd", .nat = kNationSoviet, .x = kEnemyX, .y = kEnemyY, .obType = ob});
        w.LinkUnitsIntoHexes();
        ClearClickState();
        EngGridSetZoom(gMapGeometry, 4000);
        SetMapScaleForZoom(gMapGeometry);
        EngGuiOpenScreen(&gGuiData, kScreenCommandBar, nullptr, 0, -1, -1, -1, -1);
        EngGuiOpenScreen(&gGuiData, kScreenMap, nullptr, 0, -1, -1, -1, -1);
        CenterMapWindowOnHex(kScreenMap, kOwnX, kOwnY);
        gClickSounds = 0;
        EngSetClickHook(CountClickSound);
    }
    void TearDown() override {
        EngSetClickHook(EngPlayClickSound);
        ClearClickState();
        GameSession_c::TearDown();
    }

    // Points at the middle of the pixels that the handler turns into the hex.
    static void PointAt(int x, int y) {
        bool found = false;
        const ViewPoint_s p = HexOnScreen(x, y, &found);
        ASSERT_TRUE(found);
        gInput.pointerX = p.x;
        gInput.pointerY = p.y;
        ASSERT_LT(gInput.pointerX, gScreenWidth - kSidePanelWidth) << "left of the panel column";
    }
    static void Click(bool left, bool right) {
        gInput.leftPressed = left ? 1 : 0;
        gInput.rightPressed = right ? 1 : 0;
        HandleMapClick(true);
        gInput.leftPressed = gInput.rightPressed = 0;
    }
    static std::u16string Status() { return gUiStatusText; }
};

TEST_F(MapClickTest, AClickSoundsButAPointerMoveOrAWheelTurnDoesNot) {
    ASSERT_GT(EngWindowPriorityByKey(kScreenMap), 0);
    PointAt(kOwnX, kOwnY);
    HandleMapClick(false);
    EXPECT_EQ(gClickSounds, 0) << "a pointer move";
    EXPECT_EQ(gUiPointerHexX, kOwnX);
    EXPECT_EQ(gUiPointerHexY, kOwnY);

    Click(true, false);
    EXPECT_EQ(gClickSounds, 1) << "a left click";
    ASSERT_EQ(gGameState.selection.count, 1);
    EXPECT_EQ(gGameState.selection.ids[0], own) << "selects the stack";

    gInput.wheelDelta = -120;
    HandleMapClick(true);
    EXPECT_EQ(gClickSounds, 1) << "a wheel turn takes no buttons and makes no sound";
    EXPECT_EQ(gInput.wheelDelta, 0);

    PointAt(kEnemyX, kEnemyY);
    Click(false, true);
    EXPECT_EQ(gClickSounds, 2) << "a right click";
}

TEST_F(MapClickTest, ARightClickOnTheStacksOwnHexIsNoMoveButDeselectsAndCentres) {
    PointAt(kOwnX, kOwnY);
    Click(true, false);
    ASSERT_EQ(gGameState.selection.count, 1);
    // The view off the stack's hex, which stays in sight.
    CenterMapWindowOnHex(kScreenMap, kOwnX + 3, kOwnY);
    ASSERT_EQ(gUiViewCentreX, kOwnX + 3);
    PointAt(kOwnX, kOwnY);
    // A pointer move over the hex keeps the selection.
    HandleMapClick(false);
    ASSERT_EQ(gGameState.selection.count, 1);

    Click(false, true);
    EXPECT_EQ(gGameState.selection.count, 0) << "the selection is emptied";
    EXPECT_EQ(gUiSelHexX, kOwnX) << "the hex is selected";
    EXPECT_EQ(gUiSelHexY, kOwnY);
    EXPECT_EQ(gUiViewCentreX, kOwnX) << "and the map centred on it";
    EXPECT_EQ(gUiViewCentreY, kOwnY);
    EXPECT_EQ(gUnits[own].x, kOwnX) << "no move";
    EXPECT_EQ(gUnits[own].y, kOwnY);
}

// Under Movement Fog of War a move needs a way back from its target to the
// stack that the map can trace along the planned flood, every hex of it next
// to one of the side's: the map screen gives the move its trace. The own
// ground is a box around the stack and an outpost far to the north; the hex
// beyond the outpost is next to an own hex, but the way back to the box
// crosses enemy land.
TEST_F(MapClickTest, UnderMovementFogOfWarAMoveNeedsAWayTheMapCanTraceBack) {
    constexpr int kOutpostY = 18, kBeyondY = 17, kInsideY = 27;
    w.ControlRect(1, 1, 183, 139, kSideSoviet);
    w.ControlRect(36, 26, 42, 34, kSideAxis);
    w.Control(kOwnX, kOutpostY, kSideAxis);
    gUnits[own].move = gUnits[own].cur = 100;
    GameOptions_s& o = gGameState.options;
    o.words[kSideAxis][kOptFogOfWar] = 1;
    o.words[kSideAxis][kOptMovementFow] = 1;
    const auto order = [&](int x, int y) {
        CenterMapWindowOnHex(kScreenMap, gUnits[own].x, gUnits[own].y);
        PointAt(gUnits[own].x, gUnits[own].y);
        Click(true, false);
        ASSERT_EQ(gGameState.selection.count, 1);
        CenterMapWindowOnHex(kScreenMap, x, y);
        PointAt(x, y);
        Click(false, true);
    };

    ASSERT_NO_FATAL_FAILURE(order(kOwnX, kBeyondY));
    EXPECT_EQ(gUnits[own].y, kOwnY) << "no way back to trace: the move is refused";
    EXPECT_EQ(gUiSelHexY, kOwnY) << "the stack's own hex stays selected";

    ASSERT_NO_FATAL_FAILURE(order(kOwnX, kInsideY));
    EXPECT_EQ(gUnits[own].y, kInsideY) << "inside the own ground the way is traced";

    o.words[kSideAxis][kOptMovementFow] = 0;
    ASSERT_NO_FATAL_FAILURE(order(kOwnX, kBeyondY));
    EXPECT_EQ(gUnits[own].y, kBeyondY) << "without Movement Fog of War nothing is traced";
    o.words[kSideAxis][kOptFogOfWar] = 0;
}

// The city that receives the marked factories: an own city linked to the
// main grid with a free slot and a supply distance of 1 to 999. The source
// itself and any other hex reopen the source's panel and keep the marks.
TEST_F(MapClickTest, ARightClickInRailModeMovesTheMarkedFactoriesOrReopensTheSource) {
    w.SideToMove(kSideSoviet);
    w.Turn(3, 20);
    w.RailCapacity(50000);
    const int heavy =
        w.AddElemType({.name = "Heavy Industry", .type = kElemCodeHeavyIndustry, .buildCost = 0});
    const int source = w.AddCity("Smolensk", kOwnX + 1, kOwnY, kSideSoviet, kNationSoviet);
    const int target = w.AddCity("Vitebsk", kOwnX, kOwnY + 2, kSideSoviet, kNationSoviet);
    const int full = w.AddCity("Orel", kOwnX + 2, kOwnY + 2, kSideSoviet, kNationSoviet);
    for (int c : {source, target, full})
        w.CityLinked(c, true);
    const int slot = w.AddFactory(source, heavy, 4);
    for (int k = 0; k < 20; ++k)
        w.AddFactory(full, heavy, 1);
    for (int c : {source, target, full})
        gSupplyGrid[WorkGridIndex(CityAt(c).x, CityAt(c).y)] = 5;
    gGameState.mapMode = kMapModeRailMove;
    const auto mark = [&] {
        ClearFactoryMoves();
        gGameState.factoryMoveCity = source;
        gGameState.factoryMoves[slot] = 2;
        gGameState.factoryMoveRail = 20000;
    };
    struct Case {
        const char* what;
        int x, y;
        std::function<void()> before;
    };
    const std::vector<Case> refused = {
        {"the source itself", kOwnX + 1, kOwnY, [] {}},
        {"a city without a free slot", kOwnX + 2, kOwnY + 2, [] {}},
        {"a hex without a city", kEnemyX, kEnemyY, [] {}},
        {"a city off the supply grid", kOwnX, kOwnY + 2,
         [&] { gSupplyGrid[WorkGridIndex(kOwnX, kOwnY + 2)] = 0; }},
        {"a city cut off from the main grid", kOwnX, kOwnY + 2, [&] { w.CityLinked(target, false); }},
    };
    for (const Case& c : refused) {
        mark();
        c.before();
        gUiCityOpen = 0;
        PointAt(c.x, c.y);
        Click(false, true);
        EXPECT_EQ(gUiCityOpen, 1) << c.what;
        EXPECT_EQ(gUiSelectedCity, source) << c.what;
        EXPECT_TRUE(HasMarkedFactoryMoves()) << c.what;
        EXPECT_EQ(CityAt(source).fNum[slot], 4) << c.what;
        gSupplyGrid[WorkGridIndex(kOwnX, kOwnY + 2)] = 5;
        w.CityLinked(target, true);
    }

    mark();
    gUiCityOpen = 0;
    PointAt(kOwnX, kOwnY + 2);
    Click(false, true);
    EXPECT_EQ(CityAt(source).fNum[slot], 2);
    EXPECT_EQ(CityAt(target).factory[0], heavy);
    EXPECT_EQ(CityAt(target).fNum[0], 2);
    EXPECT_EQ(CityAt(target).delay[0], 20);
    EXPECT_EQ(gGameState.railCapacity, 30000);
    EXPECT_FALSE(HasMarkedFactoryMoves()) << "the marks are cleared";
    EXPECT_EQ(gGameState.factoryMoveRail, 0);
    for (int c : {source, target, full})
        gSupplyGrid[WorkGridIndex(CityAt(c).x, CityAt(c).y)] = 0;
}

TEST_F(MapClickTest, TheWheelOverAnOpenPanelScrollsItAndTheHexUnderThePointerFollows) {
    gUiSelHexX = kOwnX;
    gUiSelHexY = kOwnY;
    gUiSelectedUnit = own; // the unit detail panel
    ASSERT_TRUE(IsMapPanelOpen());
    gUiPanelScrollable = 1;
    const int zoom = gMapGeometry.zoom;
    PointAt(kEnemyX, kEnemyY);
    gInput.wheelDelta = -120;
    HandleMapClick(true);
    EXPECT_EQ(gUiPanelScroll, 2);
    EXPECT_EQ(gMapGeometry.zoom, zoom) << "no zoom under a panel";
    EXPECT_EQ(gUiPointerHexX, kEnemyX) << "the call goes on after the panel's scroll";
    EXPECT_EQ(gUiPointerHexY, kEnemyY);
    EXPECT_EQ(gUiSelectedUnit, own) << "and takes no button: the panel stays";
    EXPECT_EQ(gClickSounds, 0);

    // With no panel the wheel zooms and that is all.
    ClearMapPanelFlags();
    gUiPointerHexX = gUiPointerHexY = 0;
    gInput.wheelDelta = 120;
    HandleMapClick(true);
    EXPECT_GT(gMapGeometry.zoom, zoom);
    EXPECT_EQ(gUiPointerHexX, 0);
}

TEST_F(MapClickTest, InTheEditorALeftClickSelectsAnySidesHexWhilePanelsAndTheScriptTargetSelectionWork) {
    gEditorMode = 1;

    // A plain left click selects the hex with its units, whichever side
    // they belong to.
    PointAt(kEnemyX, kEnemyY);
    Click(true, false);
    EXPECT_EQ(Status(), u"");
    ASSERT_EQ(gGameState.selection.count, 1);
    EXPECT_EQ(gGameState.selection.ids[0], enemy);
    EXPECT_EQ(gUiSelHexX, kEnemyX);
    EXPECT_EQ(gUiSelHexY, kEnemyY);

    // A right click closes an open panel, as in play.
    gUiStatusText[0] = 0;
    gUiSelHexX = kOwnX;
    gUiSelHexY = kOwnY;
    gUiSelectedUnit = own;
    ASSERT_TRUE(IsMapPanelOpen());
    PointAt(kEnemyX, kEnemyY);
    Click(false, true);
    EXPECT_FALSE(IsMapPanelOpen());
    EXPECT_EQ(Status(), u"") << "closing a panel is no pick";

    // A left click in the script target mode selects the stack under it.
    gGameState.mapMode = kMapModeScriptTarget;
    gUiSelHexX = gUiSelHexY = 0;
    PointAt(kOwnX, kOwnY);
    Click(true, false);
    EXPECT_EQ(Status(), u"");
    ASSERT_EQ(gGameState.selection.count, 1);
    EXPECT_EQ(gGameState.selection.ids[0], own);
    EXPECT_EQ(gUiSelHexX, kOwnX);
    EXPECT_EQ(gUiSelHexY, kOwnY);
}

} // namespace

namespace {

// The strike modes: a right click on an enemy stack orders the mode's
// strike (with no planes in reach none flies and the lists are cleared), a
// Shift click lists the groups first (none in reach: a message), a left
// click picks the side's air bases of the hex.
TEST_F(MapClickTest, StrikeModesOrderTheStrikeAskForGroupsOrPickAirBases) {
    GameState_s& gs = gGameState;
    const int baseType = w.AddObType({.suffix = "Air Base", .type = 22, .obClass = 2});
    const int base = w.AddUnit({.name = "KG 3",
                                .nat = kNationGermany,
                                .x = kOwnX,
                                .y = kOwnY,
                                .obType = baseType,
                                .hq = kHqAirBase});
    w.LinkUnitsIntoHexes();
    gs.lastTurn = 100;
    gs.turn = 5;
    gs.options.words[kSideAxis][1] = 1; // computer side: no "unavailable" message is due

    gs.mapMode = kMapModeGroundAttack;
    gs.attackerSide = gs.defenderSide = 0;
    PointAt(kEnemyX, kEnemyY);
    Click(false, true);
    EXPECT_NE(Status(), std::u16string(kNotYetModeText));
    EXPECT_EQ(gs.attackerSide, kSideAxis) << "the strike was ordered";
    EXPECT_EQ(gs.defenderSide, kSideSoviet);
    EXPECT_EQ(gs.defenders.count, 0) << "and its lists cleared";
    EXPECT_EQ(gUiAirMissionState, 0);

    // With Shift the groups are listed first: none is in reach, so the
    // list does not open and the player is told.
    gs.options.words[kSideAxis][1] = 0;
    gMessagePopupText[0] = 0;
    gUiShiftLock = 1;
    PointAt(kEnemyX, kEnemyY);
    Click(false, true);
    gUiShiftLock = 0;
    EXPECT_EQ(std::u16string(gMessagePopupText), u"Bomber aircraft unavailable or out of range");
    EXPECT_EQ(gUiAirMissionState, 0);
    EXPECT_EQ(gs.airSelection.count, 0);
    EXPECT_EQ(gs.defenders.count, 0);

    gs.mapMode = kMapModeAirfieldAttack;
    PointAt(kOwnX, kOwnY);
    Click(true, false);
    ASSERT_EQ(gs.selection.count, 1);
    EXPECT_EQ(gs.selection.ids[0], base);
    EXPECT_EQ(gUiSelHexX, kOwnX);
    EXPECT_EQ(gUiSelHexY, kOwnY);
}

} // namespace

namespace {

// The carrying modes: in transfer mode a left click picks a base's groups
// and a right click on another base moves them there; in air transport mode
// a right click on an own stack drops supplies on it from a transport group
// in reach, and a Shift+left-click with nothing to carry selects the stack.
TEST_F(MapClickTest, TransferModeRebasesThePickedGroupsAndTransportModeDropsSupplies) {
    GameState_s& gs = gGameState;
    const int baseType = w.AddObType({.suffix = "Air Base", .type = 22, .obClass = 2});
    const int from = w.AddUnit({.name = "I. Fliegerkorps",
                                .nat = kNationGermany,
                                .x = 50,
                                .y = 30,
                                .obType = baseType,
                                .hq = kHqAirBase});
    const int to = w.AddUnit({.name = "II. Fliegerkorps",
                              .nat = kNationGermany,
                              .x = 52,
                              .y = 30,
                              .obType = baseType,
                              .hq = kHqAirBase});
    gUnits[to].guards = 5; // a base that takes every class
    gUnits[from].move = 50;
    const int ju52 = w.AddAircraft({.name = "Ju 52", .cls = 8, .nat = 1, .maxLoad = 5000, .range = 1800});
    const int group =
        w.AddAirGroup({.name = "KGzbV 1", .nat = 1, .aircraft = ju52, .base = from, .planes = 10});
    w.LinkUnitsIntoHexes();
    UpdatePlaneHighWater();
    gs.lastTurn = 100;
    gs.turn = 5;

    gs.mapMode = kMapModeAirTransfer;
    PointAt(50, 30);
    Click(true, false);
    ASSERT_EQ(gs.airSelection.count, 1);
    EXPECT_EQ(gs.airSelection.ids[0], group);
    EXPECT_EQ(gs.airSelection.flags[0], 0) << "the hex list panel marks the groups that go";
    gs.airSelection.flags[0] = 1;
    PointAt(52, 30);
    Click(false, true);
    EXPECT_EQ(gAirGroups[group].base, to);
    EXPECT_EQ(std::u16string(gMessagePopupText), u"1 air units transferred");
    EXPECT_EQ(gs.airSelection.count, 0) << "the order empties the lists";

    gs.mapMode = kMapModeAirTransport;
    gAirGroups[group].traveled = 0;            // a new turn
    gUnits[to].sup = gUnits[to].fuel = 200000; // the load and fuel of every plane
    gUnits[to].ammo = 20000;
    gUnits[to].cur = 50;
    w.ControlRect(30, 20, 60, 40, kSideAxis); // supplies are dropped on hexes the side holds
    FindMissionAirGroups();                   // as the mode's button does
    gUnits[own].sup = 0;
    gUnits[own].sNeed = 20000;
    const int supBefore = gUnits[own].sup;
    PointAt(kOwnX, kOwnY);
    Click(false, true);
    EXPECT_GT(gUnits[own].sup, supBefore) << "the drop reached the stack";
    EXPECT_EQ(gUiAirMissionState, 0);
    EXPECT_EQ(gs.airSelection.count, 0);

    // A Shift+left-click with no unit to carry or drop selects the stack.
    gs.selection = UnitList_s{};
    gUiSelHexX = gUiSelHexY = 0;
    gUiShiftLock = 1;
    PointAt(kOwnX, kOwnY);
    Click(true, false);
    gUiShiftLock = 0;
    EXPECT_EQ(gUiAirTransportUnit, 0);
    ASSERT_EQ(gs.selection.count, 1);
    EXPECT_EQ(gs.selection.ids[0], own);
    EXPECT_EQ(gUiSelHexX, kOwnX);
}

// An air transport is started with Shift+left-click on the hex to fly to,
// also while the unit to carry has its panel open: that click is not one
// that a panel takes (only a right click closes a panel level).
TEST_F(MapClickTest, AShiftLeftClickStartsAnAirTransportWhileTheCarriedUnitsPanelIsOpen) {
    GameState_s& gs = gGameState;
    const int baseType = w.AddObType({.suffix = "Air Base", .type = 22, .obClass = 2});
    const int squad = w.AddElemType({.name = "Jaeger Squad", .type = 1, .nat = 1, .men = 10});
    const int regiment =
        w.AddObType({.suffix = "Jaeger Regiment", .type = 6, .obClass = 1, .toe = {{squad, 6}}});
    const int from = w.AddUnit({.name = "I. Fliegerkorps",
                                .nat = kNationGermany,
                                .x = 50,
                                .y = 30,
                                .obType = baseType,
                                .hq = kHqAirBase});
    const int to = w.AddUnit({.name = "II. Fliegerkorps",
                              .nat = kNationGermany,
                              .x = 52,
                              .y = 30,
                              .obType = baseType,
                              .hq = kHqAirBase});
    const int carried =
        w.AddUnit({.name = "Jaeger", .nat = kNationGermany, .x = 50, .y = 30, .obType = regiment});
    const int ju52 = w.AddAircraft({.name = "Ju 52", .cls = 8, .nat = 1, .maxLoad = 5000, .range = 1800});
    w.AddAirGroup({.name = "KGzbV 1", .nat = 1, .aircraft = ju52, .base = from, .planes = 10});
    w.LinkUnitsIntoHexes();
    w.ControlRect(30, 20, 60, 40, kSideAxis);
    UpdatePlaneHighWater();
    gs.lastTurn = 100;
    gs.turn = 5;
    gs.mapMode = kMapModeAirTransport;
    ASSERT_NE(to, 0) << "an air base at the hex flown to: an air transport, not a drop";

    // The base and the unit are selected, the unit's panel open.
    gs.selection = UnitList_s{};
    gs.selection.count = 2;
    gs.selection.ids[0] = from;
    gs.selection.ids[1] = carried;
    gs.selection.flags[0] = gs.selection.flags[1] = 1;
    gs.selection.x = 50;
    gs.selection.y = 30;
    gUiSelHexX = 50;
    gUiSelHexY = 30;
    gUiSelectedUnit = carried;
    ASSERT_TRUE(IsMapPanelOpen());
    gUiAirTransportUnit = 0;

    gUiShiftLock = 1;
    PointAt(52, 30);
    Click(true, false);
    gUiShiftLock = 0;
    EXPECT_EQ(gUiAirTransportUnit, carried) << "the unit to carry is taken";
    gUiAirTransportUnit = 0;
    gUiAirMissionState = 0;
}

// The unit that a supply mission flown from the group list served is that
// mission's own: a later drop on another hex supplies the stack there, not
// the unit picked before.
TEST_F(MapClickTest, ASupplyDropServesTheUnitPickedForItAndNotTheNextDropsHex) {
    GameState_s& gs = gGameState;
    const int baseType = w.AddObType({.suffix = "Air Base", .type = 22, .obClass = 2});
    const int base = w.AddUnit({.name = "I. Fliegerkorps",
                                .nat = kNationGermany,
                                .x = 50,
                                .y = 30,
                                .obType = baseType,
                                .hq = kHqAirBase});
    const int ob = gUnits[own].type;
    const int other = w.AddUnit({.name = "3rd", .nat = kNationGermany, .x = 42, .y = 30, .obType = ob});
    const int ju52 = w.AddAircraft({.name = "Ju 52", .cls = 8, .nat = 1, .maxLoad = 5000, .range = 1800});
    const int group =
        w.AddAirGroup({.name = "KGzbV 1", .nat = 1, .aircraft = ju52, .base = base, .planes = 10});
    w.LinkUnitsIntoHexes();
    w.ControlRect(30, 20, 60, 40, kSideAxis);
    UpdatePlaneHighWater();
    gs.lastTurn = 100;
    gs.turn = 5;
    gUnits[base].sup = gUnits[base].fuel = 200000;
    gUnits[base].ammo = 20000;
    gUnits[base].cur = 50;
    gUnits[own].sup = gUnits[other].sup = 0;
    gUnits[own].sNeed = gUnits[other].sNeed = 20000;
    gs.mapMode = kMapModeAirTransport;
    FindMissionAirGroups();

    // Shift+right-click lists the groups; the player picks the stack's unit
    // and launches (as the list's buttons do), and the next pointer move
    // flies the drop to it.
    gUiShiftLock = 1;
    PointAt(kOwnX, kOwnY);
    Click(false, true);
    gUiShiftLock = 0;
    ASSERT_EQ(gUiAirMissionState, 1) << "the groups able to lift are listed";
    gUiAirSupplyTarget = own;
    gUiAirMissionState = 2;
    HandleMapClick(false);
    EXPECT_EQ(gUiAirMissionState, 0);
    EXPECT_GT(gUnits[own].sup, 0) << "the picked unit was supplied";

    // Next turn, the planes serviced, a plain drop on the other stack.
    for (int p = 0; p < gPlaneHighWater; ++p)
        if (gPlanes[p].group == group && gPlanes[p].acType > 0 && gPlanes[p].state == kPlaneStateDamaged)
            gPlanes[p].state = kPlaneStateReady;
    RecountBasePlanes(base);
    ASSERT_GT(gAirGroups[group].ready, 0);
    gAirGroups[group].traveled = 0;
    const int ownBefore = gUnits[own].sup;
    FindMissionAirGroups();
    PointAt(42, 30);
    Click(false, true);
    EXPECT_GT(gUnits[other].sup, 0) << "the stack under the drop is supplied";
    EXPECT_EQ(gUnits[own].sup, ownBefore) << "nothing reaches the unit picked for the last drop";
    EXPECT_EQ(gUiAirSupplyTarget, 0);
}

} // namespace
