// The hex unit list in the map screen's column of the running program: an
// air command's block counts the air bases of its whole air chain that
// stand on the map and have arrived, and a right click on a block goes
// through the engine to the map's click handler, which shows that row's
// unit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gui/element_list.h"
#include "engine/core/hex_grid.h"
#include "engine/gui/input.h"
#include "engine/media/window_device.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/screens.h"
#include "engine/gui/windows.h"
#include "forces/command/hq_command.h"
#include "panels/hex_list/hex_unit_list_panel.h"
#include "shell/main_loop.h"
#include "shell/map/paint/map_paint_state.h"
#include "shell/map/map_screen.h"
#include "shell/map/map_view.h"
#include "shell/map/panel_flags.h"
#include "state/queries/unit_lists.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "tests/support/game_session.h"
#include "tools/fixture_builder.h"

namespace {

struct Shown_s {
    std::u16string text;
    int x = 0, y = 0;
};

class HexUnitListTest : public GameSession_c {
  protected:
    FixtureWorld_c w;
    int hqType = 0;
    static constexpr int kX = 40, kY = 30;

    void SetUp() override {
        GameSession_c::SetUp();
        w.Clear();
        w.PlayArea(1, 1, 183, 139);
        w.SideToMove(kSideAxis);
        const int squad = w.AddElemType({.name = "Staff", .type = 1, .nat = 1, .men = 10});
        hqType = w.AddObType({.suffix = "HQ", .type = 9, .obClass = 2, .toe = {{squad, 2}}});
        ClearMapPanelFlags();
        InstallHexUnitList();
        EngGridSetZoom(gMapGeometry, 4000);
        SetMapScaleForZoom(gMapGeometry);
    }
    void TearDown() override {
        ClearMapPanelFlags();
        gUiSelHexX = gUiSelHexY = 0;
        gGameState.selection = UnitList_s{};
        gMapPanelBuilders = MapPanelBuilders_s{};
        GameSession_c::TearDown();
    }
    int Hq(const char* name, int level, int hhq, int x = kX + 3, int y = kY) {
        return w.AddUnit(
            {.name = name, .nat = kNationGermany, .x = x, .y = y, .obType = hqType, .hhq = hhq, .hq = level});
    }
    // The texts of the map window's elements after a build with the hex
    // selected and its units listed.
    std::vector<Shown_s> BuildColumn() {
        w.LinkUnitsIntoHexes();
        gUiSelHexX = kX;
        gUiSelHexY = kY;
        ListUnitsInHex(kX, kY, UnitListFilter::kSideToMove, &gGameState.selection);
        EngGuiOpenScreen(&gGuiData, kScreenMap, nullptr, 0, -1, -1, -1, -1);
        EngRefreshWindow(kScreenMap, true);
        std::vector<Shown_s> out;
        const EngGuiInfo_s* map = gGuiData.Find(kScreenMap);
        if (map == nullptr || map->list == nullptr) return out;
        for (int i = 0; i < map->list->count; ++i) {
            const EngElement_s& e = map->list->elements[i];
            for (const EngElementPart_s& p : e.parts)
                if (p.HasText()) out.push_back({p.Text(), e.posX, e.posY});
        }
        return out;
    }
};

TEST_F(HexUnitListTest, AnAirCommandShowsTheAirBasesOfItsWholeChain) {
    const int fleet = Hq("Luftflotte 4", 2, 0, kX, kY);
    Hq("Base A", kHqAirBase, fleet);
    Hq("Base off", kHqAirBase, fleet, 0, 0);
    const int corps = Hq("IV Fliegerkorps", 3, fleet);
    Hq("Base B", kHqAirBase, corps);
    Hq("Base C", kHqAirBase, corps);
    ASSERT_EQ(CountAirBasesUnderAirHq(fleet), 3);
    const std::vector<Shown_s> shown = BuildColumn();
    ASSERT_EQ(gGameState.selection.count, 1);
    // The block's name line at (W - 200, T + 155); the count of air bases
    // under the air-base icon at (W - 66, T + 210).
    const Shown_s* name = nullptr;
    for (const Shown_s& s : shown)
        if (s.text == u"Luftflotte 4 HQ") name = &s;
    ASSERT_NE(name, nullptr);
    std::u16string bases;
    for (const Shown_s& s : shown)
        if (s.x == name->x + 134 && s.y == name->y + 55) bases = s.text;
    EXPECT_EQ(bases, u"3") << "A, and B and C under the air corps; not the base off the map";
}

TEST_F(HexUnitListTest, ARightClickOnABlockShowsThatRowsUnit) {
    Hq("Erste", kHqCorps, 0, kX, kY);
    Hq("Zweite", kHqCorps, 0, kX, kY);
    BuildColumn();
    ASSERT_EQ(gGameState.selection.count, 2);
    const int W = gScreenWidth - gUiLayoutOffsetX;
    const UnitList_s before = gGameState.selection;
    // Row 1 on its name link (W - 200, T + 155), which a left click follows;
    // row 0 on its counter. Either press goes through the engine to the
    // map's click handler.
    const struct { int row, x, y; } presses[] = {{1, W - 190, 200 + 160}, {0, W - 160, 230}};
    for (const auto& p : presses) {
        gUiSelectedUnit = 0;
        EngInput_s& in = gInput;
        const bool active = gAppActive;
        gAppActive = true;
        in.pointerX = in.clickX = p.x;
        in.pointerY = in.clickY = p.y;
        in.rightPressed = in.rightHeld = 1;
        EngDispatchClick(0, false);
        in.rightPressed = in.rightHeld = 0;
        in.clickX = in.clickY = -1;
        gAppActive = active;
        EXPECT_EQ(gUiSelectedUnit, gGameState.selection.ids[p.row]) << "row " << p.row;
    }
    for (int row : {0, 1})
        EXPECT_EQ(gGameState.selection.flags[row], before.flags[row]) << "a right click toggles no row";
}

} // namespace
