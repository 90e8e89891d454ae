// Air missions with the mouse on the sample scenario in the started program:
// the air keys F5 to F10 choose the air modes and the map shades each mode's
// reach; in ground attack mode a Shift+right-click on a Soviet stack lists
// the German groups able to fly, in range order, in the air group list;
// SELECT ALL and LAUNCH fly the strike at the next pointer move and its
// combat screen shows the result; and an air base's ASSIGN opens the reserve
// air panel, whose first group is then based there. The game takes a
// screenshot of each step (left in shots/ of the test folder).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "air/missions/air_mission_map.h"
#include "air/missions/air_mission_targets.h"
#include "air/missions/strike_missions.h"
#include "engine/core/hex_grid.h"
#include "engine/gui/input.h"
#include "engine/text/utf.h"
#include "ground/move/move_execution.h"
#include "engine/gui/element_list.h"
#include "engine/media/fonts.h"
#include "engine/gui/screen_keys.h"
#include "engine/media/window_device.h"
#include "engine/gui/windows.h"
#include "panels/air/air_group_list_panel.h"
#include "panels/air/reserve_air_panel.h"
#include "report/air_groups/air_group_report_list.h"
#include "shell/map/map_click.h"
#include "shell/map/map_screen.h"
#include "shell/map/map_view.h"
#include "shell/map/panel_flags.h"
#include "shell/status_box.h"
#include "state/records/random_streams.h"
#include "state/hooks/start_hooks.h"
#include "state/game/save_load.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_lists.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/settings/preferences.h"
#include "state/stacks/stack_placement.h"
#include "tests/support/sample_game_view.h"

namespace {

// The unit panel's ASSIGN of an air base (its element id).
constexpr int kIdAssignAir = 60;

// The middle of an element of a shown screen, in screen pixels; (-1, -1)
// when the screen shows no such element.
ViewPoint_s ElementPoint(int key, int id) {
    EngElementList_c* list = nullptr;
    const EngElement_s* e = EngFindElement(key, id, &list);
    const int window = EngWindowIndex(key);
    if (e == nullptr || window < 0) return {-1, -1};
    int wx = 0, wy = 0, ww = 0, wh = 0;
    EngGetWindowRect(window, &wx, &wy, &ww, &wh);
    return {wx + (e->rect.left + e->rect.right) / 2, wy + (e->rect.top + e->rect.bottom) / 2};
}

class AirMissionsView : public SampleGameView_c {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SampleGameView_c::SetUp());
        ASSERT_NO_FATAL_FAILURE(StartSampleGame());
    }

    // Clicks an element of the map screen as a person does.
    void ClickElement(int id, const char* shot) {
        const ViewPoint_s p = ElementPoint(kScreenMap, id);
        ASSERT_GE(p.x, 0) << "no element " << id << " on the map screen";
        RunStage(ScriptStep("move", p) + "wait 3\n" + ScriptStep("click", p) + "wait 5\nshot " + shot + "\n",
                 "10");
    }

    // The Soviet hex with detected units that the most German bombers reach
    // in the current mode, inside the part of the map the view can centre on.
    static bool FindTarget(int* tx, int* ty) {
        int best = 0;
        for (int x = 20; x < 160; ++x)
            for (int y = 10; y < 125; ++y) {
                const int n = AirMissionCellAt(x, y).bombers;
                if (n <= best) continue;
                UnitList_s list;
                if (ListDetectedUnitsInHex(x, y, UnitListFilter::kOtherSide, &list) <= 0) continue;
                if (!IsUnitId(list.ids[0]) || gUnits[list.ids[0]].player != kSideSoviet) continue;
                best = n;
                *tx = x;
                *ty = y;
            }
        return best > 0;
    }
};

TEST_F(AirMissionsView, TheAirKeysShadeTheirReachAndAShiftClickListsTheGroupsALaunchFlies) {
    ASSERT_EQ(gGameState.playerSide, kSideAxis);
    struct Key_s {
        const char* key;
        int mode;
    };
    for (const Key_s k :
         {Key_s{"f5", 5}, Key_s{"f6", 3}, Key_s{"f7", 1}, Key_s{"f8", 2}, Key_s{"f9", 7}, Key_s{"f10", 6}}) {
        RunStage(std::string("key ") + k.key + "\nwait 5\nshot air_mode_" + std::to_string(k.mode) + "\n",
                 "10");
        EXPECT_EQ(gGameState.mapMode, k.mode) << k.key;
        EXPECT_EQ(std::u16string(gUiStatusText).find(u"not available"), std::u16string::npos) << k.key;
    }
    EXPECT_GT(ShotsDiffer("air_mode_5", "air_mode_3", 0, 140, 1000, 700), 0)
        << "each mode shades its own reach";

    // Ground attack: the Soviet stack most German bombers reach.
    RunStage("key f6\nwait 5\n", "10");
    int tx = 0, ty = 0;
    ASSERT_TRUE(FindTarget(&tx, &ty));
    CenterMapOnHex(tx, ty);
    RunStage("wait 5\n", "10");
    const ViewPoint_s target = HexOnScreen(tx, ty);
    int battlesBefore = 0;
    for (int b = 1; b < kMaxBattles; ++b)
        battlesBefore += gBattles[b].x > 0;
    RunStage(ScriptStep("move", target) + "wait 3\nshift down\n" + ScriptStep("rclick", target) +
                 "wait 3\nshift up\nwait 5\nshot ground_group_list\n",
             "10");
    ASSERT_EQ(gUiAirMissionState, 1) << "the groups are listed";
    EXPECT_EQ(ChooseMapPanel(), MapPanel_e::AirGroupList);
    EXPECT_EQ(gGameState.airSelection.targetX, tx);
    EXPECT_EQ(gGameState.airSelection.targetY, ty);
    const std::vector<MissionGroupRow_s> rows = ListMissionGroupRows();
    ASSERT_FALSE(rows.empty());
    for (size_t i = 1; i < rows.size(); ++i)
        EXPECT_LE(rows[i - 1].range, rows[i].range) << "by range";
    EXPECT_EQ(ElementPoint(kScreenMap, 100 + rows[0].entry).x >= 0, true) << "the first row is shown";

    // DESELECT ALL, then the first row (the nearest group) alone.
    ClickElement(5, "ground_none_selected");
    for (int k = 0; k < gGameState.airSelection.count; ++k)
        EXPECT_EQ(gGameState.airSelection.flags[k], 0);
    EXPECT_EQ(SumSelectedPlanesByKind(kPlaneKindBombers) + SumSelectedPlanesByKind(kPlaneKindFighters), 0);
    ClickElement(100 + rows[0].entry, "ground_first_selected");
    EXPECT_EQ(gGameState.airSelection.flags[rows[0].entry], 1);
    EXPECT_GT(SumSelectedPlanesByKind(GetGroupPlaneKind(rows[0].group)), 0) << "its planes in the totals";
    EXPECT_GT(ShotsDiffer("ground_none_selected", "ground_first_selected", 0, 140, 640, 768), 0)
        << "the flagged row changes colour and the totals show";
    ClickElement(4, "ground_all_selected"); // SELECT ALL
    for (int k = 0; k < gGameState.airSelection.count; ++k)
        EXPECT_EQ(gGameState.airSelection.flags[k], 1);
    EXPECT_GT(SumSelectedPlanesByKind(kPlaneKindBombers), 0);

    // LAUNCH: the nudge of the pointer that it gives is the move that flies
    // the strike, and its combat screen shows the result.
    ClickElement(2, "ground_launched");
    EXPECT_EQ(gUiAirMissionState, 0) << "the mission was flown";
    EXPECT_EQ(gGameState.airSelection.count, 0);
    int battlesAfter = 0, atTarget = 0;
    for (int b = 1; b < kMaxBattles; ++b) {
        battlesAfter += gBattles[b].x > 0;
        atTarget += gBattles[b].x == tx && gBattles[b].y == ty;
    }
    EXPECT_GT(battlesAfter, battlesBefore) << "a battle record of the strike";
    EXPECT_GT(atTarget, 0);
    EXPECT_GT(ShotsDiffer("ground_all_selected", "ground_launched", 0, 0, 1000, 270), 5000)
        << "the combat screen shows over the top of the map";
    RunStage("key esc\nwait 5\nkey f1\nwait 5\n", "10");
}

TEST_F(AirMissionsView, AnAirBasesAssignOpensTheReservePanelAndBasesTheFirstGroup) {
    // A German air base on the map with room and a reserve group it takes.
    BuildAirGroupReportList();
    int base = 0;
    for (int u = 1; u < gUnitCount && base == 0; ++u) {
        const Unit_s& b = gUnits[u];
        // The panel offers ASSIGN at a base that is not frozen, has moves
        // left and (a German one) takes every class.
        if (b.hq != kHqAirBase || b.player != kSideAxis || b.x <= 0 || b.type <= 0) continue;
        if (b.frozen > 0 || b.move <= 0 || b.guards != 5) continue;
        if (CountBaseGroupsUpToFull(u) < kReserveBaseFullGroups && !ListReserveGroupsForBase(u).empty())
            base = u;
    }
    ASSERT_GT(base, 0) << "the sample has a German base that may take a reserve group";
    const int bx = gUnits[base].x, by = gUnits[base].y;
    CenterMapOnHex(bx, by);
    RunStage("key f1\nwait 5\n", "10");
    const ViewPoint_s hex = HexOnScreen(bx, by);
    RunStage(ScriptStep("move", hex) + "wait 3\n" + ScriptStep("click", hex) + "wait 5\nshot reserve_hex\n",
             "10");
    ASSERT_EQ(gUiSelHexX, bx);
    // The base's row of the list beside the map opens its panel.
    int row = -1;
    for (int i = 0; i < gGameState.selection.count; ++i)
        if (gGameState.selection.ids[i] == base) row = i;
    ASSERT_GE(row, 0);
    // A right click on its row in the column: full blocks of 200 pixels up
    // to 3 units, rows of 35 beyond.
    const bool full = gGameState.selection.count <= 3;
    const ViewPoint_s rowPoint{gScreenWidth - 100, full ? 145 + 200 * row + 40 : 145 + 35 * row + 15};
    RunStage(ScriptStep("move", rowPoint) + "wait 3\n" + ScriptStep("rclick", rowPoint) +
                 "wait 5\nshot reserve_base_panel\n",
             "10");
    ASSERT_EQ(gUiSelectedUnit, base) << "the base's panel";
    ClickElement(kIdAssignAir, "reserve_panel");
    ASSERT_EQ(gUiReserveAirOpen, 1) << "ASSIGN opens the reserve air panel";
    const std::vector<int> groups = ListReserveGroupsForBase(base);
    ASSERT_FALSE(groups.empty());
    const int group = groups[0];
    ClickElement(100 + group, "reserve_assigned");
    EXPECT_EQ(gAirGroups[group].base, base);
    EXPECT_EQ(gAirGroups[group].delay, 0);
    EXPECT_EQ(gAirGroups[group].traveled, kTravelledFromReserve);
    const std::vector<int> left = ListReserveGroupsForBase(base);
    EXPECT_EQ(std::find(left.begin(), left.end(), group), left.end()) << "no longer in the reserve";
    EXPECT_GT(ShotsDiffer("reserve_panel", "reserve_assigned", 0, 140, 1000, 768), 0);
    RunStage("key esc\nwait 5\n", "10");

    // The sample's full base: the panel opened there closes by itself and
    // the base's own panel shows.
    int fullBase = 0, transports = 0;
    for (int u = 1; u < gUnitCount; ++u)
        if (gUnits[u].hq == kHqAirBase && gUnits[u].x > 0 &&
            CountBaseGroupsUpToFull(u) == kReserveBaseFullGroups)
            fullBase = u;
    for (const AirGroup_s& a : gAirGroups)
        transports += a.airType > 0 && a.delay == 0 && gAircraft[a.airType].type == kAircraftTransport;
    EXPECT_GT(transports, 0) << "the sample has transport groups";
    ASSERT_GT(fullBase, 0) << "the sample has a base of 9 groups";
    gUiSelHexX = gUnits[fullBase].x;
    gUiSelHexY = gUnits[fullBase].y;
    CenterMapOnHex(gUiSelHexX, gUiSelHexY);
    gUiSelectedUnit = fullBase;
    gUiReserveAirOpen = 1;
    EngRefreshWindow(kScreenMap, true);
    RunStage("wait 5\nshot reserve_full_base\n", "10");
    EXPECT_EQ(gUiReserveAirOpen, 0);
    EXPECT_EQ(ChooseMapPanel(), MapPanel_e::UnitDetail);
    RunStage("key esc\nwait 5\n", "10");
}

// City bombing: a right click on a Soviet city with a working factory in
// reach opens the list at its factory pick; a factory picked, the list shows
// the groups, and LAUNCH flies the raid on that city.
TEST_F(AirMissionsView, ACityBombingPicksItsFactoryThenItsGroupsAndFlies) {
    RunStage("key f8\nwait 5\n", "10");
    ASSERT_EQ(gGameState.mapMode, kMapModeBombCity);
    int city = 0, most = 0;
    for (int c = 1; c < gCities.count && c < kMaxCities; ++c) {
        const City_s& l = gCities.city[c];
        if (l.player != kSideSoviet || l.x < 20 || l.x > 160 || l.y < 10 || l.y > 125) continue;
        if (!CityHasActiveFactory(c) || AirMissionCellAt(l.x, l.y).bombers <= most) continue;
        most = AirMissionCellAt(l.x, l.y).bombers;
        city = c;
    }
    ASSERT_GT(city, 0) << "a Soviet city with a factory in reach of German bombers";
    const int cx = gCities.city[city].x, cy = gCities.city[city].y;
    CenterMapOnHex(cx, cy);
    RunStage("wait 5\n", "10");
    const ViewPoint_s p = HexOnScreen(cx, cy);
    RunStage(ScriptStep("move", p) + "wait 3\n" + ScriptStep("rclick", p) +
                 "wait 5\nshot city_factory_pick\n",
             "10");
    ASSERT_EQ(gUiAirMissionState, 1) << "the raid's list opens";
    ASSERT_EQ(gUiStrategicTargetSlot, -1);
    int slot = -1;
    for (int i = 0; i < 20 && slot < 0; ++i)
        if (ElementPoint(kScreenMap, 100 + i).x >= 0) slot = i;
    ASSERT_GE(slot, 0) << "a factory to pick";
    ClickElement(100 + slot, "city_group_list");
    EXPECT_EQ(gUiStrategicTargetSlot, slot);
    ASSERT_FALSE(ListMissionGroupRows().empty());
    ClickElement(4, "city_all_selected"); // SELECT ALL
    int before = 0;
    for (int b = 1; b < kMaxBattles; ++b)
        before += gBattles[b].x == cx && gBattles[b].y == cy;
    ClickElement(2, "city_raid");
    int after = 0;
    for (int b = 1; b < kMaxBattles; ++b)
        after += gBattles[b].x == cx && gBattles[b].y == cy;
    EXPECT_EQ(gUiAirMissionState, 0);
    EXPECT_EQ(gUiStrategicTargetSlot, -1) << "the factory was for this raid only";
    EXPECT_GT(after, before) << "the raid was flown";
    RunStage("key esc\nwait 5\n", "10");
}

// Air supply for the Soviet side: a Shift+right-click on a Soviet stack of
// foot units lists the groups able to lift, with the lift type and the
// units of the hex; the lift toggles and ABORT drops the mission.
TEST_F(AirMissionsView, AnAirSupplyListShowsTheLiftAndTheUnitsOfTheHex) {
    gGameState.playerSide = kSideSoviet;
    GameSvcBuildSupplyGrids();
    RunStage("key f9\nwait 5\n", "10");
    ASSERT_EQ(gGameState.mapMode, kMapModeAirTransport);
    int sx = 0, sy = 0, reach = 0;
    for (int x = 20; x < 160; ++x)
        for (int y = 10; y < 125; ++y) {
            const AirMissionCell_s& m = AirMissionCellAt(x, y);
            UnitList_s units;
            if (m.transports + m.bombers <= reach ||
                ListUnitsInHex(x, y, UnitListFilter::kSideToMove, &units) <= 0)
                continue;
            bool foot = true;
            for (int i = 0; i < units.count; ++i)
                foot = foot && gUnits[units.ids[i]].hq == 0 && gUnits[units.ids[i]].motorized != 1;
            if (!foot) continue;
            reach = m.transports + m.bombers;
            sx = x;
            sy = y;
        }
    ASSERT_GT(reach, 0);
    CenterMapOnHex(sx, sy);
    RunStage("wait 5\n", "10");
    const ViewPoint_s q = HexOnScreen(sx, sy);
    RunStage(ScriptStep("move", q) + "wait 3\nshift down\n" + ScriptStep("rclick", q) +
                 "wait 3\nshift up\nwait 5\nshot supply_group_list\n",
             "10");
    ASSERT_EQ(gUiAirMissionState, 1) << "the groups able to lift are listed";
    EXPECT_GE(ElementPoint(kScreenMap, 9).x, 0) << "the lift type";
    EXPECT_GE(ElementPoint(kScreenMap, 300).x, 0) << "the first unit of the hex";
    const int lift = gUiLiftType;
    ClickElement(9, "supply_lift_toggled");
    EXPECT_NE(gUiLiftType, lift);
    ClickElement(3, "supply_aborted"); // ABORT
    EXPECT_EQ(gUiAirMissionState, 0);
    EXPECT_EQ(gGameState.airSelection.count, 0);
    RunStage("key esc\nwait 5\nkey f1\nwait 5\n", "10");
    gGameState.playerSide = kSideAxis;
}

// A ground attack ordered with a right click in bomb-unit mode and the same
// attack ordered by calling the rules (the detected units of the hex, the
// target drawn from the unit stream's row 0, the strike, the bases' loads)
// from the same save and seed leave byte-identical saves. The same rules
// drawing the target from another row leave another save: the click's draw
// is row 0's.
TEST_F(AirMissionsView, AGroundAttackByClickAndByTheRulesLeaveTheSameSave) {
    RunStage("key f6\nwait 5\n", "10");
    ASSERT_EQ(gGameState.mapMode, kMapModeGroundAttack);
    int tx = 0, ty = 0;
    ASSERT_TRUE(FindTarget(&tx, &ty));
    gPrefs.words[kPrefMessageLevel] = 0; // no combat screen to wait for
    const std::string start = Data().File("strike_start.sav");
    ASSERT_TRUE(SaveGame(EngUtf8ToUtf16(start).c_str()));

    // Every run seeds the generators and loads the start; the air mission
    // map is made for the mode as choosing it does.
    auto fresh = [&] {
        SeedAllRandom(kSeed);
        ASSERT_TRUE(LoadGame(EngUtf8ToUtf16(start).c_str(), true, false));
        FindMissionAirGroups();
    };
    ASSERT_NO_FATAL_FAILURE(fresh());
    const MapGeometry_s view = gMapGeometry;
    CenterMapOnHex(tx, ty);
    const ViewPoint_s p = HexOnScreen(tx, ty);
    gInput.pointerX = p.x;
    gInput.pointerY = p.y;
    gInput.rightPressed = 1;
    HandleMapClick(true);
    gInput.rightPressed = 0;
    ASSERT_EQ(gUiPointerHexX, tx);
    ASSERT_EQ(gUiPointerHexY, ty);
    // The view is the player's, not the order's.
    gMapGeometry.viewX = view.viewX;
    gMapGeometry.viewY = view.viewY;
    gMapGeometry.viewOffsetX = view.viewOffsetX;
    gMapGeometry.viewOffsetY = view.viewOffsetY;
    const std::string click = Data().File("strike_click.sav");
    ASSERT_TRUE(SaveGame(EngUtf8ToUtf16(click).c_str()));

    auto byRules = [&](int row, const std::string& path) {
        ASSERT_NO_FATAL_FAILURE(fresh());
        GameState_s& gs = gGameState;
        UnitList_s list{};
        const int n = ListDetectedUnitsInHex(tx, ty, UnitListFilter::kOtherSide, &list);
        ASSERT_GT(n, 0);
        gs.defenders = list;
        gs.defenders.x = tx;
        gs.defenders.y = ty;
        const int unit = list.ids[GetUnitRandom(row, std::min(n, kUnitListMax))];
        gs.defenderSide = gUnits[unit].player;
        gs.attackerSide = gs.playerSide;
        gs.airSelection.targetX = tx;
        gs.airSelection.targetY = ty;
        gCombatMessageLevel = gPrefs.words[kPrefMessageLevel];
        RunGroundAttack(unit);
        UpdateAirBaseLoads();
        gs.defenders = gs.airSelection = gs.selection = UnitList_s{};
        FindMissionAirGroups();
        ASSERT_TRUE(SaveGame(EngUtf8ToUtf16(path).c_str()));
    };
    const std::string rules = Data().File("strike_rules.sav"), otherRow = Data().File("strike_row1.sav");
    ASSERT_NO_FATAL_FAILURE(byRules(0, rules));
    ASSERT_NO_FATAL_FAILURE(byRules(1, otherRow));

    EXPECT_EQ(DifferentBlocks(click, rules), "") << "the strike on (" << tx << ", " << ty << ")";
    EXPECT_NE(DifferentBlocks(click, otherRow), "") << "a draw from another row shows";
    EXPECT_NE(DifferentBlocks(start, click), "") << "the strike changed the game";
    int strikes = 0;
    for (int b = 1; b < kMaxBattles; ++b)
        strikes += gBattles[b].x == tx && gBattles[b].y == ty;
    EXPECT_GT(strikes, 0) << "the strike was flown";
}

} // namespace
