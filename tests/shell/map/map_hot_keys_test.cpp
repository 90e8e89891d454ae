// The map's keys in a running program: Esc leaves whatever is shown and
// nothing chosen on the map survives it.
#include <gtest/gtest.h>

#include "platform/sys/clock.h"
#include "shell/map/map_click.h"
#include "shell/map/map_hot_keys.h"
#include "shell/map/map_paint_state.h"
#include "shell/map/panel_flags.h"
#include "shell/screen_registry.h"
#include "state/messages/popups.h"
#include "shell/map/overlays.h"
#include "state/records/game_tables.h"
#include "state/settings/preferences.h"
#include "tests/support/game_session.h"

namespace {

class MapHotKeysTest : public GameSession_c {};

TEST_F(MapHotKeysTest, EscClearsEveryChoiceAndEndsATimedMessage) {
    GameState_s& gs = gGameState;
    gUiMapScreenActive = 1;
    gs.mapMode = 8;
    gs.movePathLen = 5;
    gs.selection.count = 1;
    gs.selection.ids[0] = 3;
    gUiSelHexX = 40;
    gUiSelHexY = 30;
    gUiSelectedCity = 7;
    gUiAirTransportUnit = 3;
    gUiAirMissionState = 1;
    gUiEditorVictoryCities = 1;
    gMessageDeadline = SysNowMs() + 100000;
    OnMapHotKey(kHotKeyEsc);
    EXPECT_EQ(gs.mapMode, 0);
    EXPECT_EQ(gs.movePathLen, 0) << "the planned move path is gone";
    EXPECT_EQ(gs.selection.count, 0);
    EXPECT_EQ(gUiSelHexX, 0);
    EXPECT_EQ(gUiSelectedCity, 0);
    EXPECT_EQ(gUiAirTransportUnit, 0);
    EXPECT_EQ(gUiAirMissionState, 0);
    EXPECT_EQ(gUiEditorVictoryCities, 0);
    EXPECT_EQ(gMessageDeadline, 0) << "the timed message ends at once";
    EXPECT_EQ(gUiInfoScreenUp, 0);
}

// The bar's shift toggle is a held Shift for map clicks only: the keys read
// the Shift key itself.
TEST_F(MapHotKeysTest, TheShiftToggleLeavesTheKeysTheirPlainMeaning) {
    gUiShiftLock = 1;
    gUiCommandLinks = 0;
    gPrefs.words[kPrefUnitCounterInfo] = 0;
    OnMapHotKey(kHotKeyFirstLetter + ('z' - 'a'));
    EXPECT_EQ(gPrefs.words[kPrefUnitCounterInfo], 1) << "plain z flips the counter info";
    EXPECT_EQ(gUiCommandLinks, 0) << "not Shift+z's command links";
    gUiShiftLock = 0;
}

} // namespace
