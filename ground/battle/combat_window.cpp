#include "ground/battle/combat_window.h"

#include "ground/battle/battle_recording.h"
#include "state/hooks/start_hooks.h"
#include "state/hooks/ui_hooks.h"
#include "state/messages/popups.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "state/settings/preferences.h"

namespace {
constexpr char kCommandBarScreen = '!';
}

void OpenCombatWindow() {
    const int level = gPrefs.words[kPrefMessageLevel];
    const int needed = gGameState.mapMode == kMapModeReconnaissance ? 1 : 0;
    if (level <= needed) return;
    StartCloseScreen(kCommandBarScreen);
    StartOpenScreen(kCombatScreenId);
    UiDisplay(UiDisplay_e::RebuildScreen, kCombatScreenId);
    gCombatScreenOpen = 1;
    gCombatMessage[0] = 0;
}

void CloseCombatWindow() {
    // The screen's build records the battle; it runs once more at the end of
    // every battle, shown or not.
    RecordBattleDetails();
    if (!gCombatScreenOpen) return;
    UiDisplay(UiDisplay_e::RebuildScreen, kCombatScreenId);
    StartCloseScreen(kCombatScreenId);
    StartOpenScreen(kCommandBarScreen);
    gCombatScreenOpen = 0;
}
