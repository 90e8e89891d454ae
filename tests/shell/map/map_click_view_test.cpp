// Ground play with the mouse on the sample scenario in the started program:
// an input script clicks as a person does (select a stack, move it with a
// right click, undo with 'u', a deliberate attack with Shift+right-click,
// the wheel, the order of battle screen) and the game takes a screenshot of
// each step (left in shots/ of the test folder for a person to look at). And
// the same orders given through the click handler and through the command
// line tool leave byte-identical saves.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/media/fonts.h"
#include "engine/core/hex_grid.h"
#include "engine/gui/input.h"
#include "engine/gui/screen_keys.h"
#include "engine/text/utf.h"
#include "engine/media/window_device.h"
#include "engine/gui/windows.h"
#include "ground/attacks/battle_predicates.h"
#include "ground/move/path_search.h"
#include "ground/move/move_execution.h"
#include "ground/move/sea_zones.h"
#include "state/stacks/stack_placement.h"
#include "ground/move/stack_orders.h"
#include "panels/screens/ob_display_screen.h"
#include "shell/map/map_click.h"
#include "shell/map/map_view.h"
#include "shell/map/panel_flags.h"
#include "shell/screen_registry.h"
#include "shell/shell_hooks.h"
#include "shell/status_box.h"
#include "state/files/block_store.h"
#include "state/records/random_streams.h"
#include "state/game/save_load.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_lists.h"
#include "state/records/game_codes.h"
#include "shell/map/map_hot_keys.h"
#include "shell/map/paint/map_paint_state.h"
#include "state/records/game_tables.h"
#include "state/settings/preferences.h"
#include "tests/support/sample_game_view.h"
#include "tools/sample/sample_sea_lift.h"

namespace {

struct Hex_s {
    int x = 0, y = 0;
};

// The view of the map as the player left it (origin and zoom), taken and
// put back without touching the grid's cells.
struct SavedView_s {
    int32_t viewX = 0, viewY = 0, zoom = 0, offsetX = 0, offsetY = 0;
    static SavedView_s Take() {
        const MapGeometry_s& g = gMapGeometry;
        return {g.viewX, g.viewY, g.zoom, g.viewOffsetX, g.viewOffsetY};
    }
    void Put() const {
        MapGeometry_s& g = gMapGeometry;
        g.viewX = viewX;
        g.viewY = viewY;
        g.zoom = zoom;
        g.viewOffsetX = offsetX;
        g.viewOffsetY = offsetY;
    }
};

// An own stack with an empty hex next to it that it can move into and an
// enemy hex next to it that it can attack.
struct Front_s {
    Hex_s own, free, enemy;
    int unit = 0;
};

class MapClickView : public SampleGameView_c {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SampleGameView_c::SetUp());
        ASSERT_NO_FATAL_FAILURE(StartSampleGame());
    }

    static Hex_s PixelOf(Hex_s h) {
        const ViewPoint_s p = HexOnScreen(h.x, h.y);
        return {p.x, p.y};
    }
    static std::string At(const char* op, Hex_s p) { return ScriptStep(op, p.x, p.y); }

    // Looks for the front with the selection, planning and move rules
    // themselves: the attack is legal with the attack type the game holds
    // (as a Shift+right-click finds it), and the move into the free hex
    // arrives and may be taken back (a move that takes a hex from the enemy
    // or meets one may not). The state they touch is put back by loading
    // the start save again.
    static Front_s FindFront(const std::string& start) {
        const int side = gGameState.playerSide;
        for (int id = 1; id < gUnitCount; ++id) {
            const Unit_s& u = gUnits[id];
            if (u.player != side || u.x <= 0 || u.hq > 0 || !IsCombatUnit(id)) continue;
            if (ListUnitsInHex(u.x, u.y, UnitListFilter::kSideToMove) != 1) continue;
            Front_s f;
            f.own = {u.x, u.y};
            f.unit = id;
            std::vector<Hex_s> frees;
            for (int d = 0; d < 6; ++d) {
                int nx = 0, ny = 0;
                if (!GetHexNeighbour(u.x, u.y, d, &nx, &ny)) continue;
                if (ListUnitsInHex(nx, ny, UnitListFilter::kAll) > 0) {
                    if (ListUnitsInHex(nx, ny, UnitListFilter::kOtherSide) > 0 &&
                        ListUnitsInHex(nx, ny, UnitListFilter::kSideToMove) == 0 && f.enemy.x == 0)
                        f.enemy = {nx, ny};
                } else {
                    frees.push_back({nx, ny});
                }
            }
            if (f.enemy.x == 0 || frees.empty()) continue;
            SelectStackInHex(u.x, u.y);
            if (!CanSelectedStackAttackHex(f.enemy.x, f.enemy.y)) continue;
            for (const Hex_s& to : frees) {
                SelectStackInHex(f.own.x, f.own.y);
                PlanSelectedStackMove(to.x, to.y);
                if (gGameState.movePathLen <= 0) continue;
                int32_t sx = 0, sy = 0;
                const bool arrived = OrderSelectedStackMove(to.x, to.y, &sx, &sy);
                const bool undoable =
                    arrived && gMoveUndoAllowed && gUnits[id].x == to.x && gUnits[id].y == to.y;
                if (!LoadGame(EngUtf8ToUtf16(start).c_str(), true, false)) return {};
                if (undoable) {
                    f.free = to;
                    return f;
                }
            }
        }
        return {};
    }
};

TEST_F(MapClickView, SelectMoveUndoAttackWheelAndTheOrderOfBattle) {
    const std::string start = Data().File("click_start.sav");
    ASSERT_TRUE(SaveGame(EngUtf8ToUtf16(start).c_str()));
    const Front_s f = FindFront(start);
    ASSERT_GT(f.unit, 0) << "the sample scenario has a stack next to an empty and an enemy hex";
    ASSERT_TRUE(LoadGame(EngUtf8ToUtf16(start).c_str(), true, false));
    gGameState.selection = UnitList_s{};
    CenterMapOnHex(f.own.x, f.own.y);

    // Select: the side column shows the stack.
    // The first build of the map sets its view up: centre after it.
    RunStage("wait 5\n");
    CenterMapOnHex(f.own.x, f.own.y);
    RunStage("wait 5\nshot click_0_map\n");
    const Hex_s own = PixelOf(f.own);
    RunStage(At("move", own) + "wait 3\n" + At("click", own) + "wait 10\nshot click_1_selected\n");
    EXPECT_EQ(gUiSelHexX, f.own.x);
    EXPECT_EQ(gUiSelHexY, f.own.y);
    ASSERT_GE(gGameState.selection.count, 1);
    EXPECT_EQ(gGameState.selection.ids[0], f.unit);
    const int W = gScreenWidth;
    EXPECT_GT(ShotsDiffer("click_0_map", "click_1_selected", W - 220, 140, W, 500), 500)
        << "the side column lists the stack";

    // Move: a right click on the free hex.
    const Hex_s free = PixelOf(f.free);
    RunStage(At("move", free) + "wait 3\n" + At("rclick", free) + "wait 10\nshot click_2_moved\n");
    EXPECT_EQ(gUnits[f.unit].x, f.free.x);
    EXPECT_EQ(gUnits[f.unit].y, f.free.y);
    EXPECT_EQ(gUiSelHexX, f.free.x) << "the column follows the stack";
    EXPECT_EQ(gGameState.selection.ids[0], f.unit);
    EXPECT_GT(ShotsDiffer("click_1_selected", "click_2_moved", 0, kMapBandHeight, W - 220, gScreenHeight),
              50);

    // Undo.
    RunStage("key u\nwait 10\nshot click_3_undone\n");
    EXPECT_EQ(gUnits[f.unit].x, f.own.x);
    EXPECT_EQ(gUnits[f.unit].y, f.own.y);
    EXPECT_EQ(gUiSelHexX, f.own.x);

    // Deliberate attack: Shift+right-click on the enemy hex.
    int battles = 0;
    for (int b = 1; b < kMaxBattles; ++b)
        battles += gBattles[b].x == f.enemy.x && gBattles[b].y == f.enemy.y && gBattles[b].result >= 0;
    const int cur = gUnits[f.unit].cur;
    const Hex_s enemy = PixelOf(f.enemy);
    RunStage(At("move", enemy) + "wait 3\nshift down\nwait 2\n" + At("rclick", enemy) +
             "wait 10\nshift up\nwait 5\n");
    // The battle runs inside the click, its combat window pumping the script
    // on while it shows: the map is shot once the click has returned.
    RunStage(At("move", own) + "wait 10\nshot click_4_attacked\n");
    int after = 0, type = 0;
    for (int b = 1; b < kMaxBattles; ++b)
        if (gBattles[b].x == f.enemy.x && gBattles[b].y == f.enemy.y && gBattles[b].result >= 0)
            ++after, type = gBattles[b].attackType;
    EXPECT_EQ(after, battles + 1) << "one battle was fought at the enemy hex";
    EXPECT_EQ(type, 2) << "a deliberate attack";
    EXPECT_EQ(gUnits[f.unit].x, f.own.x) << "a deliberate attack does not move the stack";
    EXPECT_LT(gUnits[f.unit].cur, cur) << "the attack cost movement points";
    EXPECT_EQ(gGameState.selection.ids[0], f.unit) << "the attacking stack stays selected";
    EXPECT_GT(ShotsDiffer("click_3_undone", "click_4_attacked", 0, kMapBandHeight, W - 220, gScreenHeight),
              20);
    for (const char* shot : {"click_1_selected", "click_2_moved", "click_3_undone", "click_4_attacked"})
        EXPECT_GT(DrawnPercent(shot, 0, kMapBandHeight + 300, W - 220, gScreenHeight), 90)
            << shot << " shows the map";

    // The wheel over the map zooms.
    const int zoom = gMapGeometry.zoom;
    RunStage("move 400 400\nwait 2\nwheel 1\nwait 10\nshot click_5_wheel\n");
    EXPECT_GT(gMapGeometry.zoom, zoom);

    // The order of battle: open, unfold all, fold all, unfold one top HQ,
    // then a click on its row shows it on the map.
    EngSelectFont(2, true);
    const int lh = EngTextHeight(nullptr, -1) + 1;
    const auto xy = [](int x, int y) { return std::to_string(x) + " " + std::to_string(y) + "\n"; };
    RunStage("key o\nwait 10\nshot click_6_ob\nclick " + xy(15, 3 * lh + 4) +
             "wait 10\nshot click_7_ob_unfolded\n");
    EXPECT_GT(EngWindowPriorityByKey('H'), 0) << "the order of battle shows";
    EXPECT_TRUE(ScreenOpenedCentred('H')) << "opened centred, as the bar's information screens";
    EXPECT_EQ(gUiObExpand[1], 1) << "expand all";
    RunStage("click " + xy(45, 3 * lh + 4) + "wait 10\nshot click_8_ob_folded\nclick " + xy(20, 5 * lh + 6) +
             "wait 10\nshot click_9_ob_one_unfolded\n");
    int unfolded = 0;
    for (int i = 0; i < kObExpandFlags; ++i)
        unfolded += gUiObExpand[i];
    EXPECT_EQ(unfolded, 1) << "one top HQ unfolded after all were folded";
    EXPECT_GT(ShotsDiffer("click_8_ob_folded", "click_9_ob_one_unfolded", 0, 60, 640, 700), 100);
    RunStage("click " + xy(80, 5 * lh + 4) + "wait 10\nshot click_10_ob_shown\n");
    EXPECT_EQ(EngWindowPriorityByKey('H'), 0) << "the screen closed";
    EXPECT_GT(gUiSelectedUnit, 0) << "the clicked HQ is selected";
    if (gUiSelectedUnit > 0) {
        EXPECT_EQ(gUiSelHexX, gUnits[gUiSelectedUnit].x);
        EXPECT_EQ(gUiSelHexY, gUnits[gUiSelectedUnit].y);
        // Its counter is drawn inside the map, left of the side column.
        int sx = -1, sy = -1;
        ASSERT_TRUE(UnitHexToScreen(gUiSelectedUnit, &sx, &sy, 0, 0));
        const int pitch = gMapGeometry.zoomedCellWidth;
        EXPECT_GE(sx, 0);
        EXPECT_LE(sx + pitch, W - 220);
        EXPECT_GE(sy, 0);
        EXPECT_LE(sy + kMapBandHeight + pitch, gScreenHeight);
    }
}

// The same move and attack given through the click handler and through the
// tool leave byte-identical saves.
TEST_F(MapClickView, ClickOrdersAndToolOrdersLeaveTheSameSave) {
    const std::string start = Data().File("same_start.sav");
    ASSERT_TRUE(SaveGame(EngUtf8ToUtf16(start).c_str()));
    const Front_s f = FindFront(start);
    ASSERT_GT(f.unit, 0);
    // The tool seeds every generator before it loads the save; so does this
    // run, so that the draws the orders make are the same.
    SeedAllRandom(kSeed);
    ASSERT_TRUE(LoadGame(EngUtf8ToUtf16(start).c_str(), true, false));
    const SavedView_s view = SavedView_s::Take();
    CenterMapOnHex(f.own.x, f.own.y);

    auto click = [](Hex_s p, bool right) {
        gInput.pointerX = p.x;
        gInput.pointerY = p.y;
        gInput.leftPressed = right ? 0 : 1;
        gInput.rightPressed = right ? 1 : 0;
        HandleMapClick(true);
        gInput.leftPressed = gInput.rightPressed = 0;
    };
    click(PixelOf(f.own), false);
    EXPECT_EQ(gUiPointerHexX, f.own.x);
    EXPECT_EQ(gUiPointerHexY, f.own.y);
    ASSERT_EQ(gGameState.selection.ids[0], f.unit);
    click(PixelOf(f.free), true);
    ASSERT_EQ(gUnits[f.unit].x, f.free.x);
    // The view is the player's, not the order's: the tool keeps the loaded one.
    view.Put();
    const std::string clickMove = Data().File("click_move.sav");
    ASSERT_TRUE(SaveGame(EngUtf8ToUtf16(clickMove).c_str()));

    // The attack, from the start again: select, then Shift+right-click.
    SeedAllRandom(kSeed);
    ASSERT_TRUE(LoadGame(EngUtf8ToUtf16(start).c_str(), true, false));
    CenterMapOnHex(f.own.x, f.own.y);
    click(PixelOf(f.own), false);
    ASSERT_EQ(gGameState.selection.ids[0], f.unit);
    gInput.shiftHeld = 1;
    click(PixelOf(f.enemy), true);
    EXPECT_EQ(gUiPointerHexX, f.enemy.x);
    EXPECT_EQ(gUiPointerHexY, f.enemy.y);
    gInput.shiftHeld = 0;
    view.Put();
    const std::string clickAttack = Data().File("click_attack.sav");
    ASSERT_TRUE(SaveGame(EngUtf8ToUtf16(clickAttack).c_str()));

    const std::filesystem::path tool =
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / ".." / ".." / "orvane-tool";
    ASSERT_TRUE(std::filesystem::exists(tool)) << tool;
    const std::string data = Data().Path();
    const std::string toolMove = Data().File("tool_move.sav"), toolAttack = Data().File("tool_attack.sav");
    const std::string move = tool.string() + " move --seed " + std::to_string(kSeed) + " --data " + data +
                             " " + start + " " + std::to_string(f.unit) + " " + std::to_string(f.free.x) +
                             " " + std::to_string(f.free.y) + " " + toolMove + " >/dev/null";
    ASSERT_EQ(std::system(move.c_str()), 0) << move;
    const std::string attack = tool.string() + " attack --seed " + std::to_string(kSeed) + " --data " + data +
                               " " + start + " " + std::to_string(f.enemy.x) + " " +
                               std::to_string(f.enemy.y) + " --stack " + std::to_string(f.unit) + " " +
                               toolAttack + " >/dev/null";
    ASSERT_EQ(std::system(attack.c_str()), 0) << attack;

    if (const char* keep = std::getenv("ORVANE_KEEP_SAVES")) {
        for (const std::string& p : {start, clickMove, toolMove, clickAttack, toolAttack})
            std::filesystem::copy_file(p,
                                       std::string(keep) + "/" + std::filesystem::path(p).filename().string(),
                                       std::filesystem::copy_options::overwrite_existing);
    }
    EXPECT_EQ(DifferentBlocks(clickMove, toolMove), "") << "the move";
    EXPECT_EQ(DifferentBlocks(clickAttack, toolAttack), "")
        << "the attack by unit " << f.unit << " from (" << f.own.x << ", " << f.own.y << ") on (" << f.enemy.x
        << ", " << f.enemy.y << ")";
    EXPECT_NE(DifferentBlocks(clickMove, clickAttack), "") << "the attack changed the game";
    // A battle was fought: its record is in both saves.
    int battles = 0;
    for (int b = 1; b < kMaxBattles; ++b)
        battles += gBattles[b].x == f.enemy.x && gBattles[b].y == f.enemy.y && gBattles[b].attackType == 2;
    EXPECT_EQ(battles, 1) << "the click's deliberate attack was fought";
}

// Shift+o flips the supply-state marks and leaves the map where it is;
// plain 'o' is the order of battle's key.
TEST_F(MapClickView, ShiftOFlipsTheSupplyStatesOnTheMap) {
    gUiShowSupplyStates = 0;
    RunStage("wait 5\nshift down\nwait 2\nkey o\nwait 5\nshift up\nwait 5\n");
    EXPECT_EQ(gUiShowSupplyStates, 1);
    EXPECT_GT(EngWindowPriorityByKey(kScreenMap), 0) << "the map stays";
    EXPECT_EQ(EngWindowPriorityByKey('H'), 0) << "no order of battle";
    RunStage("wait 5\nshift down\nwait 2\nkey o\nwait 5\nshift up\nwait 5\n");
    EXPECT_EQ(gUiShowSupplyStates, 0);
    // A quick chord: Shift pressed, o typed and Shift let go within one
    // frame still reads as Shift+o.
    RunStage("wait 5\nshift down\nkey o\nshift up\nwait 5\n");
    EXPECT_EQ(gUiShowSupplyStates, 1) << "Shift+o, not o";
    EXPECT_EQ(EngWindowPriorityByKey('H'), 0) << "no order of battle";
}

// The sample's corner on the Baltic, used as a person uses it: F3 (naval
// transport), a click on an infantry unit in one port and a right click on
// the other port ship it there by sea; F4 (amphibious), a click on another
// unit in the first port and a right click on the shore across the water
// land it there. Landings west of the old border wait for 1944: the game is
// moved on to that year for the landing.
TEST_F(MapClickView, NavalTransportShipsAUnitAndAmphibiousModeLandsOne) {
    // Two Axis foot units of the line, brought to the port.
    std::vector<int> foot;
    for (int id = 1; id < gUnitCount && foot.size() < 2; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.player == kSideAxis && u.x > 0 && u.hq == 0 && u.motorized == 0 && u.delay <= 0 &&
            IsCombatUnit(id) && gGameState.unitStatus[id] == 0)
            foot.push_back(id);
    }
    ASSERT_EQ(foot.size(), 2u) << "the sample has Axis foot units";
    const int shipped = foot[0], landed = foot[1];
    ASSERT_EQ(GetSeaZone(kSeaLiftPortAX, kSeaLiftPortAY), kSeaZoneBaltic);
    const int sea = gGameState.seaCapacity[kSeaZoneBaltic][kSideAxis];
    const int amphib = gGameState.amphibCapacity[kSeaZoneBaltic][kSideAxis];
    const int need = GetUnitTransportNeed(shipped, false, false);
    ASSERT_GT(sea, 0) << "the sample ships in the Baltic";
    ASSERT_GT(amphib, 0) << "and lands there";
    ASSERT_LE(need + GetUnitTransportNeed(landed, false, false), sea);
    PlaceUnitInHex(shipped, kSeaLiftPortAX, kSeaLiftPortAY, false);
    gGameState.selection = UnitList_s{};
    RunStage("wait 5\n");
    CenterMapOnHex(63, 51);
    RunStage("wait 5\nkey f3\nwait 5\nshot sea_0_naval_mode\n");
    EXPECT_EQ(gGameState.mapMode, kMapModeNavalTransport);
    EXPECT_EQ(std::u16string(gUiStatusText).find(u"not available"), std::u16string::npos)
        << "the mode is no longer refused";

    const Hex_s portA = PixelOf({kSeaLiftPortAX, kSeaLiftPortAY}),
                portB = PixelOf({kSeaLiftPortBX, kSeaLiftPortBY});
    RunStage(At("move", portA) + "wait 3\n" + At("click", portA) + "wait 10\n" + At("move", portB) +
             "wait 3\n" + At("rclick", portB) + "wait 20\nshot sea_1_shipped\n");
    EXPECT_EQ(gUnits[shipped].x, kSeaLiftPortBX) << "shipped to the other port";
    EXPECT_EQ(gUnits[shipped].y, kSeaLiftPortBY);
    EXPECT_EQ(gUnits[shipped].loaded, 2) << "carried by sea";
    EXPECT_EQ(gGameState.seaCapacity[kSeaZoneBaltic][kSideAxis], sea - need) << "the shipping it took";
    EXPECT_EQ(gGameState.amphibCapacity[kSeaZoneBaltic][kSideAxis], amphib) << "no landing craft";

    // The landing.
    gGameState.year = 1944;
    PlaceUnitInHex(landed, kSeaLiftPortAX, kSeaLiftPortAY, false);
    const int landNeed = GetUnitTransportNeed(landed, false, false);
    const int seaLeft = gGameState.seaCapacity[kSeaZoneBaltic][kSideAxis];
    const Hex_s shore = PixelOf({kSeaLiftShoreX, kSeaLiftShoreY});
    RunStage("key esc\nwait 5\nkey f4\nwait 5\n" + At("move", portA) + "wait 3\n" + At("click", portA) +
             "wait 10\n" + At("move", shore) + "wait 3\n" + At("rclick", shore) +
             "wait 20\nshot sea_2_landed\n");
    EXPECT_EQ(gGameState.mapMode, kMapModeAmphibiousMove);
    EXPECT_EQ(gUnits[landed].x, kSeaLiftShoreX) << "landed on the shore";
    EXPECT_EQ(gUnits[landed].y, kSeaLiftShoreY);
    EXPECT_EQ(gUnits[landed].cur, 0) << "a landing ends the unit's move";
    EXPECT_EQ(gGameState.amphibCapacity[kSeaZoneBaltic][kSideAxis], amphib - landNeed)
        << "landing craft used";
    EXPECT_EQ(gGameState.seaCapacity[kSeaZoneBaltic][kSideAxis], seaLeft - landNeed);
    EXPECT_GT(
        ShotsDiffer("sea_1_shipped", "sea_2_landed", 0, kMapBandHeight, gScreenWidth - 220, gScreenHeight),
        20);
}

// '.' steps to the next hex with units of the side to move: the view stays
// while that hex is in sight and moves to it when it is not.
TEST_F(MapClickView, StepToTheNextUnitMovesTheViewOnlyForAHexOutOfSight) {
    int unit = 0;
    for (int id = 1; id < gUnitCount && unit == 0; ++id)
        if (gUnits[id].type > 0 && gUnits[id].player == gGameState.playerSide && gUnits[id].x > 5 &&
            gUnits[id].y > 5)
            unit = id;
    ASSERT_GT(unit, 0);
    const int ux = gUnits[unit].x, uy = gUnits[unit].y;
    CenterMapOnHex(ux, uy);
    const int32_t viewX = gMapGeometry.viewX, viewY = gMapGeometry.viewY;
    gUiSelHexX = ux;
    gUiSelHexY = uy - 1;
    ASSERT_TRUE(SelectNextUnitOnMap(false));
    EXPECT_EQ(gUiSelHexX, ux);
    EXPECT_LE(gUiSelHexY, uy);
    EXPECT_EQ(gMapGeometry.viewX, viewX) << "a hex in sight keeps the view";
    EXPECT_EQ(gMapGeometry.viewY, viewY);
    // Far away from the unit: the view goes to it.
    CenterMapOnHex(ux > 90 ? 5 : 175, uy > 70 ? 5 : 130);
    const int32_t farX = gMapGeometry.viewX;
    gUiSelHexX = ux;
    gUiSelHexY = uy - 1;
    ASSERT_TRUE(SelectNextUnitOnMap(false));
    EXPECT_NE(gMapGeometry.viewX, farX) << "a hex out of sight is brought into view";
}

} // namespace
