/*
 * Swaps the command bar for the combat screen, gets the battle recorded, then holds the screen and
 * swaps back. Opening and holding weigh the message level against the same threshold, so a battle
 * too minor to show does not keep the player waiting.
 */
#include "ground/battle/combat_window.h"

#include "air/missions/mission_flights.h"
#include "ground/battle/battle_recording.h"
#include "platform/sys/clock.h"
#include "state/hooks/start_hooks.h"
#include "state/hooks/ui_hooks.h"
#include "state/messages/popups.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "state/settings/preferences.h"

namespace {

constexpr char kCommandBarScreen = '!';

int MessageLevel() {
    return gPrefs.words[kPrefMessageLevel];
}

// Reconnaissance flights need a level one higher to show the screen.
int ShowThreshold() {
    return gGameState.mapMode == kMapModeReconnaissance ? 1 : 0;
}

} // namespace

void OpenCombatWindow() {
    if (MessageLevel() <= ShowThreshold() && gCombatScreenReview == 0) return;
    gCombatListScroll[0] = gCombatListScroll[1] = 0;
    StartCloseScreen(kCommandBarScreen);
    StartOpenScreen(kCombatScreenId);
    gCombatMessage[0] = 0;
    UiDisplay(UiDisplay_e::RebuildScreen, kCombatScreenId);
    // Asked of the UI after the rebuild, since the request to open may not have brought a screen
    // up.
    gCombatScreenOpen = UiScreenShown(kCombatScreenId) ? 1 : 0;
}

void BuildCombatRecord() {
    gCombatRecordBuild = 1;
    UiDisplay(UiDisplay_e::RebuildScreen, kCombatScreenId);
    // A flag still set means the rebuild did not do the recording, so it is done here.
    if (gCombatRecordBuild != 0) RecordBattleDetails();
    gCombatRecordBuild = 0;
}

void CloseCombatWindow() {
    const int level = MessageLevel();
    if (level > ShowThreshold() && UiScreenShown(kCombatScreenId)) {
        UiDisplay(UiDisplay_e::RebuildScreen, kCombatScreenId);
        UiDisplay(UiDisplay_e::RedrawAll);
        gMessageDeadline = SysNowMs() + gPrefs.words[kPrefCombatCloseDelay];
        PumpWhileHeld();
    }
    // Tested against 0, not the threshold: at level 1 in reconnaissance mode nothing is held, yet
    // the command bar is still reopened.
    if (level > 0) {
        StartCloseScreen(kCombatScreenId);
        StartOpenScreen(kCommandBarScreen);
    }
    gCombatMessage[0] = 0;
    gCombatScreenOpen = 0;
    LandMissionPlanes();
    ResetMissionTables();
}
