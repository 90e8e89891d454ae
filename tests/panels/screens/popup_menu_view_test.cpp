// The pop-up menu over the map in the started program on the sample
// scenario, opened as the air panels open it: the plane-type filter, where
// a click on a class's check image hides the class, and the pilot roster of
// a German air group. Screenshots are left in shots/ of the test folder; run
// headless and, under the CTest entry xvfb.PopupMenu, in a real window.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/media/fonts.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/screens.h"
#include "engine/gui/windows.h"
#include "panels/hex_list/hex_unit_list_panel.h"
#include "panels/screens/popup_menu_screen.h"
#include "shell/main_loop.h"
#include "shell/map/panel_flags.h"
#include "state/hooks/start_hooks.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "tests/support/sample_game_view.h"

namespace {

class PopupMenuView : public SampleGameView_c {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SampleGameView_c::SetUp());
        ASSERT_NO_FATAL_FAILURE(StartSampleGame());
    }
    void TearDown() override {
        gUiPopupMode = 0;
        gUiSelectedAirGroup = 0;
        std::fill(std::begin(gUiPlaneFilter), std::end(gUiPlaneFilter), uint8_t{1});
        SampleGameView_c::TearDown();
    }
    // Opens 'f' over the map as the air panels do: mode, box, the map to
    // return to.
    static void OpenPopup(int mode, int l, int t, int r, int b) {
        gUiPopupMode = mode;
        gUiPopupRect[0] = l;
        gUiPopupRect[1] = t;
        gUiPopupRect[2] = r;
        gUiPopupRect[3] = b;
        gReturnScreenId = kScreenMap;
        EngGuiCloseScreen(&gGuiData, kScreenMap);
        EngGuiCloseScreen(&gGuiData, kScreenCommandBar);
        EngGuiOpenScreen(&gGuiData, kScreenPopupMenu, nullptr, 0, -1, -1, -1, -1);
        EngRefreshWindow(kScreenPopupMenu, true);
    }
};

TEST_F(PopupMenuView, TheFilterHidesAClassAndTheRosterListsAGroupsPilots) {
    RunStage("wait 10\nshot popup_0_map\n", "20");
    const int x0 = gUiLayoutOffsetX, y0 = gUiLayoutOffsetY;

    // The filter, its box below the TYPE title of the reserve panel.
    OpenPopup(kPopupPlaneFilter, 525, 200, 725, 500);
    RunStage("wait 5\nshot popup_1_filter\n", "20");
    EXPECT_TRUE(ScreenShown(kScreenPopupMenu));
    EXPECT_GT(ShotsDiffer("popup_0_map", "popup_1_filter", x0 + 525, y0 + 200, x0 + 725, y0 + 500), 5000);
    // The third row's check image (Night Fighter) hides the class.
    EngSelectFont(2, true);
    const int row = EngTextHeight(nullptr, -1) + 1 + 5, y = y0 + 200 + 45 + 2 * row;
    RunStage("wait 2\n" + PointAndClick(x0 + 525 + 18, y + 8) + "wait 5\nshot popup_2_hidden\n", "20");
    EXPECT_EQ(gUiPlaneFilter[2], 0);
    EXPECT_EQ(gUiPlaneFilter[0], 1);
    EXPECT_GT(ShotsDiffer("popup_1_filter", "popup_2_hidden", x0 + 530, y, x0 + 560, y + 20), 20);
    RunStage("key esc\nwait 5\nshot popup_3_back\n", "20");
    EXPECT_FALSE(ScreenShown(kScreenPopupMenu));
    EXPECT_TRUE(ScreenShown(kScreenMap));

    // The roster of the first German group with pilots.
    int group = 0;
    for (int g = 1; g < kMaxAirGroups && group == 0; ++g)
        if (gAirGroups[g].player == kSideAxis && gAirGroups[g].airType > 0 && SumPilotRoster(g).rows > 3)
            group = g;
    ASSERT_GT(group, 0);
    gUiSelectedAirGroup = group;
    OpenPopup(kPopupPilotRoster, 100, 280, 700, 760);
    RunStage("wait 5\nshot popup_4_roster\n", "20");
    EXPECT_GT(ShotsDiffer("popup_3_back", "popup_4_roster", x0 + 110, y0 + 340, x0 + 600, y0 + 420), 3000)
        << "pilot rows drawn";
}

} // namespace
