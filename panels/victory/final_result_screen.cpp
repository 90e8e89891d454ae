/*
 * Drives the end-of-game screen through its life: opening it over the map, building and painting
 * it, and leaving it by one of four buttons. The level is not stored here; build and paint each
 * ask ComputeVictoryLevel again, so text and picture follow the current game state. The handlers
 * steer the rest of the interface through shared globals: gReturnScreenId names the screen to come
 * back to, gUiInfoScreenUp tells whether a full screen covers the map, and gActiveScreenId names
 * the one in front.
 */
#include "panels/victory/final_result_screen.h"

#include "engine/media/fonts.h"
#include "engine/media/image_table.h"
#include "engine/gui/input.h"
#include "engine/gui/screen_api.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/screens.h"
#include "engine/gui/windows.h"
#include "panels/panel_common.h"
#include "panels/victory/victory_level.h"
#include "shell/files/file_screens.h"
#include "shell/main_loop.h"
#include "shell/map/command_bar_screen.h"
#include "shell/menus/option_page.h"
#include "shell/screen_registry.h"
#include "shell/status_box.h"
#include "state/hooks/start_hooks.h"
#include "state/messages/game_logs.h"
#include "state/game/clear_scenario.h"
#include "state/records/game_tables.h"
#include "turn/flow/turn_screens.h"
#include "turn/flow/victory.h"

namespace {

constexpr int kLevelX = 400, kLevelY = 220, kButtonY = 728;

void Close(char key) {
    EngGuiCloseScreen(&gGuiData, key);
}

void Open(char key) {
    EngGuiOpenScreen(&gGuiData, key, nullptr, 0, -1, -1, -1, -1);
}

// Where the status box shows a refusal: beside the pointer.
void SayAtPointer(const char16_t* text) {
    SetStatusText(text, gInput.pointerX, gInput.pointerY);
    gUiMapDirty = 1;
}

} // namespace

int FinalResultPictureImage(int level) {
    if (level <= kAxisMinorVictory) return kAxisWinPictureImage;
    if (level == kDrawResult) return kDrawPictureImage;
    return kSovietWinPictureImage;
}

// The return id and the info flag are set first, then the map and its bar are closed before the
// result screen opens in their place.
void OpenFinalResultScreen() {
    gReturnScreenId = kScreenMainMenu;
    gUiInfoScreenUp = 1;
    EngRedrawAll(0, true);
    Close(kScreenMap);
    Close(kScreenCommandBar);
    OpenScreenCentred(kScreenFinalResult);
}

void BuildFinalResultScreen(int window) {
    EngShowWindowDefault(kTooltipWindow);
    PlaceScreen(window, gUiLayoutOffsetX, gUiLayoutOffsetY, 1024, 768);
    gActiveScreenId = kScreenFinalResult;
    // Asked without play, because the level is needed for the text while the video has to wait
    // until all buttons exist.
    const int level = ComputeVictoryLevel(false);
    EngSelectFont(3, true);
    EngAddFixedText(kLevelX, kLevelY, u"%s", VictoryLevelText(level));
    EngSelectFont(2, true);
    AddImageOrTextButton(kPanelExitImageBase + kPanelExitImageSideStep * gGameState.playerSide, kFinalIdExit,
                         OnFinalExit, gUiLayoutWidth - 32, 3, u"EXIT");
    EngSetToolTip(kFinalIdExit, u"Exit Final Result Screen.");
    EngAddFixedTextButton(kFinalIdVictoryPoints, OnFinalVictoryPoints, 20, kButtonY, u"Victory Points");
    EngSetToolTip(kFinalIdVictoryPoints, u"Go to the victory point screen.");
    EngAddFixedTextButton(kFinalIdViewMap, OnFinalViewMap, gUiLayoutWidth / 2 - 20, kButtonY, u"View Map");
    EngSetToolTip(kFinalIdViewMap, u"View the map.");
    EngAddFixedTextButton(kFinalIdSaveAndExit, OnFinalSaveAndExit, gUiLayoutWidth - 90, kButtonY,
                          u"Save & Exit");
    EngSetToolTip(kFinalIdSaveAndExit, u"Save game and return to the main menu.");
    // Last: the video plays over the built screen, the first time only.
    ComputeVictoryLevel(true);
}

void PaintFinalResultScreen(int window) {
    PaintPageBackground(window, FinalResultPictureImage(ComputeVictoryLevel(false)));
}

// Scenario data is dropped before the main menu opens, except in debug mode, where it stays
// loaded.
void OnFinalExit(int) {
    Close(kScreenFinalResult);
    RepaintBackground();
    gUiInfoScreenUp = 0;
    if (!gDebugMode) ClearScenarioData();
    Open(kScreenMainMenu);
}

void OnFinalVictoryPoints(int) {
    Close(kScreenFinalResult);
    gUiInfoScreenUp = 1;
    gReturnScreenId = kScreenFinalResult;
    OpenScreenCentred(kScreenVictoryPoints);
}

void OnFinalViewMap(int) {
    Close(kScreenFinalResult);
    gUiInfoScreenUp = 0;
    // gUiBarTab counts from the map tab, hence the subtraction.
    gUiBarTab = kBarTabAdmin - kBarTabMap; // the bar opens on its ADMINISTRATION tab
    gActiveScreenId = kScreenMap;
    // Recorded so that the map, opened from a finished game, has the result screen as its way
    // back.
    gReturnScreenId = kScreenFinalResult;
    Open(kScreenCommandBar);
    Open(kScreenMap);
}

void OnFinalSaveAndExit(int) {
    GameState_s& gs = gGameState;
    gUiInfoScreenUp = 1;
    gs.playerSide = gs.playerSide == 1 ? 2 : 1;
    if (gs.isServerGame != 0) {
        // The turn goes to the server at once and the screen stays; without
        // the server client there is nothing to send it with.
        if (gSaveAndUploadTurnHook != nullptr)
            SaveAndUploadTurn(1, true);
        else
            SayAtPointer(kServerUploadNotYetText);
        return;
    }
    // A local game from here on. playerSide has already been switched, so the save screen works on
    // a state in which the other side is to move.
    EngRedrawAll(0, true);
    gActiveScreenId = kScreenSave;
    Close(kScreenFinalResult);
    gReturnScreenId = kScreenMainMenu;
    SaveGameScreen(kScreenMainMenu);
}
