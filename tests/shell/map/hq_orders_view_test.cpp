// The HQ and static orders in the started program on the sample scenario,
// given as a person gives them: 'g' attaches a selected unit to the nearest
// fitting HQ with its message; in a saved game dated 1942, Shift+t and the
// hex unit list's SET STATIC (with its question) dig a unit in on a fort
// hex, Shift+y and REACTIVATE take it out again. The game takes a shot of
// each step (left in shots/ of the test folder for a person to look at).
#include <gtest/gtest.h>

#include <string>

#include "engine/text/utf.h"
#include "engine/media/window_device.h"
#include "forces/command/hq_changes.h"
#include "forces/command/static_mode.h"
#include "ground/move/stack_orders.h"
#include "shell/main_loop.h"
#include "shell/map/map_view.h"
#include "shell/map/panel_flags.h"
#include "state/game/save_load.h"
#include "state/messages/popups.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_lists.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/map_records.h"
#include "tests/support/sample_game_view.h"
#include "turn/supply/location_upkeep.h"

namespace {

class HqOrdersView : public SampleGameView_c {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SampleGameView_c::SetUp());
        ASSERT_NO_FATAL_FAILURE(StartSampleGame());
    }
    // Own combat units alone in their hexes, in supply, with all their
    // movement, that may change HQ.
    static std::vector<int> LoneReadyUnits() {
        std::vector<int> out;
        const int side = gGameState.playerSide;
        for (int id = 1; id < gUnitCount; ++id) {
            const Unit_s& u = gUnits[id];
            if (u.player != side || u.x <= 0 || u.hq > 0 || !IsCombatUnit(id) || u.move <= 0 ||
                u.cur != u.move)
                continue;
            if (u.inSupply < 1 || u.inSupply > 101 || u.frozen || u.withdraw || u.nat == kNationFinland)
                continue;
            if (ListUnitsInHex(u.x, u.y, UnitListFilter::kAll) != 1) continue;
            out.push_back(id);
        }
        return out;
    }
    // Centres the map on the unit's hex and selects it with a click.
    void SelectWithClick(int unit, const std::string& shot) {
        const int x = gUnits[unit].x, y = gUnits[unit].y;
        RunStage("wait 3\n");
        CenterMapOnHex(x, y);
        const ViewPoint_s p = HexOnScreen(x, y);
        RunStage(ScriptStep("move", p) + "wait 3\n" + ScriptStep("click", p) + "wait 10\nshot " + shot +
                 "\n");
        ASSERT_EQ(gUiSelHexX, x);
        ASSERT_EQ(gUiSelHexY, y);
        ASSERT_GE(gGameState.selection.count, 1);
        ASSERT_EQ(gGameState.selection.ids[0], unit);
    }
    // The hex list's order button of the first full block (SET STATIC or
    // REACTIVATE), in screen pixels.
    static ViewPoint_s OrderButton() { return {gScreenWidth - 80, gUiLayoutOffsetY + 289 + 8}; }
};

TEST_F(HqOrdersView, GAssignsTheSelectedUnitToTheNearestHq) {
    // A unit under an HQ that is not its nearest: attached to the farthest
    // fitting corps of its side (as a change of HQ by a panel would leave it).
    const std::vector<int> units = LoneReadyUnits();
    ASSERT_FALSE(units.empty());
    const int unit = units.front();
    const int side = gGameState.playerSide;
    int far = 0, farDistance = -1;
    for (int id = 1; id < gUnitCount; ++id) {
        const Unit_s& h = gUnits[id];
        if (h.player != side || h.hq != kHqCorps || h.x <= 0 || h.nat != gUnits[unit].nat) continue;
        if (UnitDistance(id, unit) > farDistance) far = id, farDistance = UnitDistance(id, unit);
    }
    ASSERT_GT(far, 0) << "the sample has corps HQs";
    gUnits[unit].hhq = int16_t(far);
    const int points = gGameState.adminPoints[side];
    ASSERT_NO_FATAL_FAILURE(SelectWithClick(unit, "hq_g_0_selected"));
    gMessagePopupText[0] = 0;
    // The message is held inside the key's handler, which pumps the script
    // on: the shot catches it up.
    RunStage("key g\nwait 2\nshot hq_g_1_message\nwait 10\n");
    const int hq = gUnits[unit].hhq;
    EXPECT_NE(hq, far) << "attached to a nearer HQ";
    EXPECT_LT(UnitDistance(hq, unit), farDistance);
    const std::u16string text(gMessagePopupText);
    EXPECT_NE(text.find(u" is assigned to "), std::u16string::npos) << EngUtf16ToUtf8(text);
    EXPECT_NE(text.find(u"~ Admin Cost: "), std::u16string::npos);
    const int cost = points - gGameState.adminPoints[side];
    EXPECT_GE(cost, 0);
    EXPECT_NE(text.find(u"Admin Cost: " + EngUtf8ToUtf16(std::to_string(cost))), std::u16string::npos);
    EXPECT_GT(ShotsDiffer("hq_g_0_selected", "hq_g_1_message", 0, 0, gScreenWidth, gScreenHeight), 200)
        << "the message shows";
}

TEST_F(HqOrdersView, StaticAndReactivateIn1942ByKeyAndByButton) {
    // The saved game: dated 1942, two lone units on fort hexes, the second
    // static since a turn before (the movement step leaves a static unit 1
    // of 1), and a vehicle pool that allows a reactivation.
    const std::vector<int> units = LoneReadyUnits();
    ASSERT_GE(units.size(), 2u);
    const int a = units[0], b = units[1];
    const int side = gGameState.playerSide;
    gGameState.year = 1942;
    gGameState.month = 3;
    for (const int u : {a, b})
        HexControlAt(gUnits[u].x, gUnits[u].y).fortPoints = 105;
    gGameState.unitStatus[b] = kUnitStatusStatic;
    gUnits[b].move = gUnits[b].cur = 1;
    if (AddPoolVehicles(side, 0) < kReactivatePoolVehicles) AddPoolVehicles(side, kReactivatePoolVehicles);
    gGameState.adminPoints[side] = 40;
    const std::string save = Data().File("hq_static_1942.sav");
    ASSERT_TRUE(SaveGame(EngUtf8ToUtf16(save).c_str()));

    // Keys: Shift+t digs a in, Shift+y takes b out.
    ASSERT_TRUE(LoadGame(EngUtf8ToUtf16(save).c_str(), true, false));
    ASSERT_EQ(gGameState.year, 1942);
    ASSERT_NO_FATAL_FAILURE(SelectWithClick(a, "hq_static_0_selected"));
    RunStage("shift down\nkey t\nshift up\nwait 10\nshot hq_static_1_shift_t\n");
    EXPECT_EQ(gGameState.unitStatus[a], kUnitStatusStatic);
    EXPECT_EQ(gUnits[a].move, 0);
    EXPECT_EQ(gGameState.adminPoints[side], 40 - GetStaticModeCost(a));
    EXPECT_EQ(gUiSelectedUnit, 0);
    ASSERT_NO_FATAL_FAILURE(SelectWithClick(b, "hq_static_2_static_selected"));
    RunStage("shift down\nkey y\nshift up\nwait 10\nshot hq_static_3_shift_y\n");
    EXPECT_EQ(gGameState.unitStatus[b], kUnitStatusReady);
    EXPECT_GT(gUnits[b].move, 1);
    EXPECT_EQ(gUnits[b].wasStatic, 1);

    // Buttons: SET STATIC asks, No keeps the unit as it is, Yes digs it in.
    ASSERT_TRUE(LoadGame(EngUtf8ToUtf16(save).c_str(), true, false));
    ASSERT_NO_FATAL_FAILURE(SelectWithClick(a, "hq_button_0_selected"));
    ASSERT_TRUE(CanSetUnitStatic(a, false));
    const ViewPoint_s button = OrderButton();
    RunStage(ScriptStep("move", button) + "wait 3\n" + ScriptStep("click", button) +
             "wait 10\nshot hq_button_1_question\nkey n\nwait 10\n");
    EXPECT_NE(gGameState.unitStatus[a], kUnitStatusStatic) << "No leaves the unit ready";
    RunStage(ScriptStep("move", button) + "wait 3\n" + ScriptStep("click", button) +
             "wait 10\nkey y\nwait 10\nshot hq_button_2_set_static\n");
    EXPECT_EQ(gGameState.unitStatus[a], kUnitStatusStatic);
    // REACTIVATE on the static unit.
    ASSERT_NO_FATAL_FAILURE(SelectWithClick(b, "hq_button_3_static_selected"));
    RunStage(ScriptStep("move", button) + "wait 3\n" + ScriptStep("click", button) +
             "wait 10\nshot hq_button_4_question\nkey y\nwait 10\nshot hq_button_5_reactivated\n");
    EXPECT_EQ(gGameState.unitStatus[b], kUnitStatusReady);
    EXPECT_EQ(gUnits[b].wasStatic, 1);
    EXPECT_GT(ShotsDiffer("hq_button_0_selected", "hq_button_1_question", 0, 0, gScreenWidth, gScreenHeight),
              200)
        << "the question shows";
}

} // namespace
