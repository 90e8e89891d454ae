// The map's tool tip on the sample scenario in the started program, driven by
// an input script as a person uses it: the pointer rests over a location hex
// and the framed hover text shows (the location, "Hex X n, Y n", rail and
// river sides, the units with their values), the icon box of element
// pictures stands in for it when the preference asks, a selected stack shows
// "MP: n" over a hex it can reach, and over an adjacent enemy stack the
// attack cursor shows, the deliberate one with Shift. The game takes a
// screenshot of each step (left in shots/ of the test folder).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/hex_grid.h"
#include "engine/gui/input.h"
#include "engine/text/utf.h"
#include "engine/media/window_device.h"
#include "engine/gui/windows.h"
#include "ground/attacks/battle_predicates.h"
#include "ground/move/path_search.h"
#include "ground/move/stack_orders.h"
#include "shell/map/map_click.h"
#include "shell/map/paint/map_paint.h"
#include "shell/map/paint/map_paint_state.h"
#include "shell/map/map_view.h"
#include "shell/map/panel_flags.h"
#include "shell/map/tooltip_window.h"
#include "shell/shell_hooks.h"
#include "shell/status_box.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_lists.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "state/settings/preferences.h"
#include "tests/support/sample_game_view.h"

namespace {

struct Spot_s {
    int x = 0, y = 0;
};

class TooltipView : public SampleGameView_c {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SampleGameView_c::SetUp());
        hoverDelayMs = 100;
        StartSampleGame([] {
            gPrefs.words[kPrefRiverRailInfo] = 1;
            gPrefs.words[kPrefElementIcons] = 0;
            gPrefs.words[kPrefHexPopupLocation] = -1;
        });
    }
    void TearDown() override {
        gUiShiftLock = 0;
        SampleGameView_c::TearDown();
    }

    // The middle of the pixels that the click handler turns into the hex.
    static Spot_s PixelOf(Spot_s h) {
        const ViewPoint_s p = HexOnScreen(h.x, h.y);
        return {p.x, p.y};
    }
    static std::string Rest(Spot_s p) {
        // Two moves: the second one, a pixel on, after the first has set
        // the hover up; then the pop-up delay passes.
        return "move " + std::to_string(p.x - 1) + " " + std::to_string(p.y) + "\nwait 2\nmove " +
               std::to_string(p.x) + " " + std::to_string(p.y) + "\nwait 20\n";
    }

    // A location of the side to move with its units in the hex.
    static Spot_s FindHeldLocation() {
        const int side = gGameState.playerSide;
        Spot_s best;
        int bestScore = -1;
        for (int loc = 1; loc < LocationCount(); ++loc) {
            const City_s& c = CityAt(loc);
            if (c.x <= 0 || !IsHexInPlayArea(c.x, c.y) || GetLocationAtHex(c.x, c.y) != loc) continue;
            if (ListUnitsInHex(c.x, c.y, UnitListFilter::kSideToMove) < 1) continue;
            // A combat unit shows its values, rail through the hex the
            // hexside line.
            const Spot_s h{c.x, c.y};
            UnitList_s own;
            ListUnitsInHex(c.x, c.y, UnitListFilter::kSideToMove, &own);
            bool combat = false;
            for (int i = 0; i < own.count; ++i)
                combat |= UnitAt(own.ids[i]).hq == 0;
            const int score =
                1 + (combat ? 2 : 0) + ((HexAt(c.x, c.y).railAxis | HexAt(c.x, c.y).railSoviet) != 0 ? 1 : 0);
            if (score > bestScore && HexControlAt(c.x, c.y).owner == side) best = h, bestScore = score;
        }
        return best;
    }

    // An own stack next to an empty hex and an attackable enemy hex.
    struct Front_s {
        Spot_s own, free, enemy;
        int unit = 0;
    };
    static Front_s FindFront() {
        const int side = gGameState.playerSide;
        for (int id = 1; id < gUnitCount; ++id) {
            const Unit_s& u = gUnits[id];
            if (u.player != side || u.x <= 0 || u.hq > 0 || !IsCombatUnit(id) || u.cur < 5) continue;
            Front_s f;
            f.own = {u.x, u.y};
            f.unit = id;
            for (int d = 0; d < 6; ++d) {
                int nx = 0, ny = 0;
                if (!GetHexNeighbour(u.x, u.y, d, &nx, &ny) || !IsHexInPlayArea(nx, ny)) continue;
                if (ListUnitsInHex(nx, ny, UnitListFilter::kAll) == 0 &&
                    GetHexTerrain(nx, ny) != kTerrainWater && f.free.x == 0)
                    f.free = {nx, ny};
                else if (ListDetectedUnitsInHex(nx, ny, UnitListFilter::kOtherSide) > 0 && f.enemy.x == 0)
                    f.enemy = {nx, ny};
            }
            if (f.enemy.x == 0 || f.free.x == 0) continue;
            SelectStackInHex(u.x, u.y);
            gGameState.attackType = kAttackDeliberate;
            const bool deliberate = CanSelectedStackAttackHex(f.enemy.x, f.enemy.y);
            gGameState.attackType = kAttackHasty;
            const bool hasty = CanSelectedStackAttackHex(f.enemy.x, f.enemy.y);
            PlanSelectedStackMove(f.free.x, f.free.y);
            const bool reach = gGameState.movePathLen > 0;
            gGameState.selection = UnitList_s{};
            gGameState.movePathLen = 0;
            if (deliberate && hasty && reach) return f;
        }
        return {};
    }

    static std::string TipText() { return EngUtf16ToUtf8(gUiTipText2); }
};

TEST_F(TooltipView, HoverTextIconBoxMoveCostAndAttackCursor) {
    const Spot_s city = FindHeldLocation();
    ASSERT_GT(city.x, 0) << "the sample scenario has a held location with units";
    const int loc = GetLocationAtHex(city.x, city.y);
    UnitList_s there;
    ListUnitsInHex(city.x, city.y, UnitListFilter::kSideToMove, &there);
    ASSERT_GT(there.count, 0);
    const std::string cityName(FieldText(CityAt(loc).name));
    const std::string unitName(FieldText(UnitAt(there.ids[0]).name));

    // The first build of the map sets its view up: centre after it.
    RunStage("wait 5\n");
    CenterMapOnHex(city.x, city.y);
    RunStage("move 640 60\nwait 20\nshot tip_0_bar\n");
    EXPECT_TRUE(gUiTipText2.empty()) << "no hex text over the command bar";

    // 1. Resting over the location: the framed text.
    const Spot_s p = PixelOf(city);
    RunStage(Rest(p) + "shot tip_1_location\n");
    EXPECT_EQ(gUiPointerHexX, city.x);
    EXPECT_EQ(gUiPointerHexY, city.y);
    const std::string text = TipText();
    EXPECT_NE(text.find(std::to_string(loc) + " - " + cityName + " ("), std::string::npos) << text;
    EXPECT_NE(text.find("Hex X " + std::to_string(city.x) + ", Y " + std::to_string(city.y)),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(unitName), std::string::npos) << text;
    EXPECT_NE(text.find("MP "), std::string::npos) << "the unit lines carry their values: " << text;
    if ((HexAt(city.x, city.y).railAxis | HexAt(city.x, city.y).railSoviet) != 0) {
        EXPECT_NE(text.find("Rail:"), std::string::npos) << text;
    }
    EXPECT_EQ(gUiTipX, p.x);
    EXPECT_EQ(gUiTipY, p.y);
    // The box at the pointer's offset, right of and below it (moved up
    // when it would run past nine tenths of the screen).
    EXPECT_GT(ShotsDiffer("tip_0_bar", "tip_1_location", p.x + 20, p.y - 300, p.x + 320, p.y + 400), 1500);

    // 2. The icon box of element pictures stands in for the text on its hex.
    gPrefs.words[kPrefElementIcons] = 1;
    RunStage("move 640 60\nwait 5\n" + Rest(p) + "shot tip_2_icons\n");
    EXPECT_GT(gUiHexIcons[0], 0);
    EXPECT_EQ(gUiHexIconsX, city.x);
    const int rows = gUiHexIcons[0] / 12 + 1;
    const int boxTop = gScreenHeight - 50 * rows - 40;
    EXPECT_GT(ShotsDiffer("tip_1_location", "tip_2_icons", 290, boxTop, 1100, gScreenHeight), 1000);
    EXPECT_LT(ShotsDiffer("tip_0_bar", "tip_2_icons", p.x + 20, p.y + 40, p.x + 320, boxTop), 20)
        << "the text does not cover the box";
    gPrefs.words[kPrefElementIcons] = 0;

    // 3. A selected stack: "MP: n" over a hex it can reach.
    const Front_s f = FindFront();
    ASSERT_GT(f.unit, 0) << "the sample scenario has a stack next to an empty and an enemy hex";
    CenterMapOnHex(f.own.x, f.own.y);
    RunStage("move 640 60\nwait 5\n");
    const Spot_s own = PixelOf(f.own), free = PixelOf(f.free), enemy = PixelOf(f.enemy);
    RunStage("move " + std::to_string(own.x) + " " + std::to_string(own.y) + "\nwait 3\nclick " +
             std::to_string(own.x) + " " + std::to_string(own.y) + "\nwait 5\n");
    ASSERT_EQ(gGameState.selection.ids[0], f.unit);
    RunStage(Rest(free) + "shot tip_3_move_cost\n");
    EXPECT_NE(TipText().find("MP: "), std::string::npos) << TipText();
    // The planned path is drawn ("Show Move Path" is on): the hex under the
    // pointer carries its step's marker, which is gone with the preference off.
    EXPECT_GT(gGameState.movePathLen, 0);
    EXPECT_EQ(gUiMoverCode, kMoverAllowedMove) << "a planned move is shown";
    ASSERT_NE(gPrefs.words[kPrefShowMovePath], 0);
    gPrefs.words[kPrefShowMovePath] = 0;
    RunStage("move 640 60\nwait 5\n" + Rest(free) + "shot tip_3_no_path\n");
    gPrefs.words[kPrefShowMovePath] = 1;
    EXPECT_GT(
        ShotsDiffer("tip_3_move_cost", "tip_3_no_path", free.x - 20, free.y - 20, free.x + 20, free.y + 20),
        30)
        << "the path's marker on the hex under the pointer";
    EXPECT_TRUE(gGameState.selection.count > 0 && gUiHexIcons[0] == 0) << "no icon box with a stack selected";

    // 4. Over the adjacent enemy with Shift: the deliberate attack cursor.
    RunStage("shift down\nwait 2\n" + Rest(enemy) + "shot tip_4_attack_shift\n");
    EXPECT_EQ(gGameState.attackType, kAttackDeliberate);
    RunStage("shift up\nwait 2\n" + Rest(enemy) + "shot tip_5_attack_hasty\n");
    EXPECT_EQ(gGameState.attackType, kAttackHasty);
    // No flagged unit: no cursor.
    for (int i = 0; i < gGameState.selection.count; ++i)
        gGameState.selection.flags[i] = 0;
    RunStage(Rest(enemy) + "shot tip_6_no_cursor\n");
    const int cx = enemy.x - 10, cy = enemy.y - 20;
    EXPECT_GT(ShotsDiffer("tip_4_attack_shift", "tip_6_no_cursor", cx, cy, cx + 64, cy + 64), 300)
        << "the deliberate cursor over the enemy hex";
    EXPECT_GT(ShotsDiffer("tip_5_attack_hasty", "tip_6_no_cursor", cx, cy, cx + 64, cy + 64), 300)
        << "the hasty cursor over the enemy hex";
    EXPECT_GT(ShotsDiffer("tip_4_attack_shift", "tip_5_attack_hasty", cx, cy, cx + 64, cy + 64), 50)
        << "the two cursors differ";
    // The hex text of the enemy hex is drawn with the cursor.
    EXPECT_NE(TipText().find("Hex X " + std::to_string(f.enemy.x)), std::string::npos) << TipText();
}

TEST_F(TooltipView, SelectingAStackClosesTheIconBoxAndTheTipKeepsItsFrameOnTheScreen) {
    const Spot_s city = FindHeldLocation();
    ASSERT_GT(city.x, 0) << "the sample scenario has a held location with units";
    RunStage("wait 5\n");
    CenterMapOnHex(city.x, city.y);
    RunStage("move 640 60\nwait 20\nshot box_0_none\n");

    // 1. Resting over the stack with the icons preference on shows its box;
    // a click selects the stack: the stack goes to the panel column and the
    // box closes, frame and all (an empty frame stayed behind).
    gPrefs.words[kPrefElementIcons] = 1;
    const Spot_s p = PixelOf(city);
    RunStage(Rest(p) + "shot box_1_hover\n");
    ASSERT_GT(gUiHexIcons[0], 0);
    const int rows = gUiHexIcons[0] / 12 + 1;
    const int boxTop = gScreenHeight - 50 * rows - 40;
    EXPECT_GT(ShotsDiffer("box_0_none", "box_1_hover", 290, boxTop, 1100, gScreenHeight), 1000)
        << "the icon box shows";
    RunStage("click " + std::to_string(p.x) + " " + std::to_string(p.y) + "\nwait 10\nshot box_2_selected\n" +
             Rest(p) + "shot box_3_selected_rest\n");
    ASSERT_GT(gGameState.selection.count, 0);
    EXPECT_EQ(gUiHexIconsPinned, 0);
    EXPECT_FALSE(IsIconBoxShown());
    // The box's place (left of the panel column) shows what it shows with
    // the preference off: the map, the shading of the stack's moves and the
    // hover text.
    gPrefs.words[kPrefElementIcons] = 0;
    RunStage("move 640 60\nwait 5\n" + Rest(p) + "shot box_4_selected_no_icons\n");
    EXPECT_LT(ShotsDiffer("box_4_selected_no_icons", "box_3_selected_rest", 290, gScreenHeight - 75,
                          gScreenWidth - kSidePanelWidth - 15, gScreenHeight - 10),
              20)
        << "no icon box beside the selected stack";
    gPrefs.words[kPrefElementIcons] = 0;

    // 2. Nothing selected, the pointer rests over a hex at the window's
    // right edge: the box moves left so that it and its frame (10 pixels
    // outside it) lie inside the window, the frame's right side included.
    gGameState.selection = UnitList_s{};
    gUiSelHexX = gUiSelHexY = 0;
    RunStage("move 640 60\nwait 10\nshot edge_0_none\n");
    const int ex = gScreenWidth - 12, ey = gScreenHeight / 2;
    gUiTipBoxDrawn = EngRect_s{};
    RunStage(Rest({ex, ey}) + "shot edge_1_tip\n");
    ASSERT_FALSE(gUiTipText2.empty()) << "the hex under the pointer has its text";
    const EngRect_s box = gUiTipBoxDrawn;
    ASSERT_GT(box.right, box.left);
    EXPECT_GE(box.left - 10, 0);
    EXPECT_LE(box.right + 10, gScreenWidth) << "the frame's right side is on the screen";
    EXPECT_LE(box.bottom + 10, gScreenHeight);
    EXPECT_GT(ShotsDiffer("edge_0_none", "edge_1_tip", box.right, box.top, box.right + 10, box.bottom), 10)
        << "the frame's right side is drawn";
}

} // namespace
