/*
 * Connects the game rules and the engine to the running shell through function pointers.
 * InstallShellHooks fills the hooks, after which the rules reach the pump, the waits, the display
 * actions and the volumes without calling the shell directly, and RemoveShellHooks empties them
 * again. Command-line parsing sets the debug and log flags, and loading the settings also
 * refreshes the sound code's copy of the volumes. The pump and the engine's closing test share
 * gAppRunning, so clearing that one flag can end both long processing and modal loops.
 */
#include "shell/shell_hooks.h"

#include <algorithm>

#include "engine/files/data_path.h"
#include "shell/map/map_air_click.h"
#include "engine/gui/input.h"
#include "engine/media/media_hooks.h"
#include "engine/media/media_players.h"
#include "engine/media/sound_table.h"
#include "engine/gui/windows.h"
#include "platform/sys/clock.h"
#include "platform/sys/files.h"
#include "state/messages/game_logs.h"
#include "state/records/game_tables.h"
#include "state/messages/popups.h"
#include "state/settings/preferences.h"
#include "state/records/random_streams.h"
#include "state/hooks/ui_hooks.h"
#include "engine/gui/screens.h"
#include "engine/media/window_device.h"
#include "shell/main_loop.h"
#include "shell/map/paint/overlays.h"
#include "air/missions/mission_hooks.h"
#include "shell/prompts.h"
#include "shell/status_box.h"
#include "state/hooks/start_hooks.h"
#include "turn/flow/turn_flow.h"
#include "turn/flow/turn_screens.h"

bool gDebugMusic = false;
// Cleared to ask the program to stop; StartUp sets it back to 1, so a later start in the same
// process is not taken as closing.
uint8_t gAppRunning = 1;
ShellWindowPump gShellWindowPump = nullptr;
void (*gOpenFinalResultHook)() = nullptr;
void (*gOpenMultiplayerHook)() = nullptr;
void (*gCloseCombatScreenHook)() = nullptr;
void (*gCloseLocateScreenHook)() = nullptr;

namespace {

// Debug mode needs the developer marker in "dat" besides the switch.
bool DebugMarkerPresent() {
    char16_t path[kEngPathChars];
    // A path that cannot be formed counts as no marker, so debug mode stays off.
    if (!EngDataPath(path, 0, true, u"%s", kDebugMarkerFile)) return false;
    return SysFileExists(EngPathToUtf8(path));
}

// The sound code reads the volume settings from its own record.
void CopySoundSettings() {
    gSoundSettings.music = gPrefs.words[kPrefMusicVolume];
    gSoundSettings.effects = gPrefs.words[kPrefEffectsVolume];
    gSoundSettings.click = gPrefs.words[kPrefClickVolume];
}

// A volume change: the settings for the sounds to come, and the player's
// sounds playing now.
void SetPlayerVolume(int player, bool silent, int attenuation) {
    CopySoundSettings();
    // Silence takes precedence: with silent set, the attenuation passed in is ignored.
    const int volume = silent ? -10000 : attenuation;
    // Player 0 is the music and player 1 the effects; with another number the settings are still
    // copied but no playing sound changes.
    if (player == 0) gMusicPlayer.SetVolumeAll(volume);
    if (player == 1) gEffectsPlayer.SetVolumeAll(volume);
}

} // namespace

void ParseCommandLine(const std::vector<std::string>& args) {
    std::string line;
    for (const std::string& a : args) {
        line += a;
        // no
        line += ' ';
    }
    const auto has = [&line](const char* sw) { return line.find(sw) != std::string::npos; };

    // Unlike the four switches further down, this one works without debug mode and without the
    // marker file.
    gDebugMusic = has(kCommandLineSwitches[0]);
    // Must be set before the four flags below, which read it. The marker file is looked up only
    // when the switch was given, and through the data folder, so that folder has to be known by
    // now.
    gDebugMode = has(kCommandLineSwitches[1]) && DebugMarkerPresent();
    gCombatLogOn = gDebugMode && has(kCommandLineSwitches[2]);
    gRandomMode = gDebugMode && has(kCommandLineSwitches[3]);
    gLogisticsLogOn = gDebugMode && has(kCommandLineSwitches[4]);
    gTruckLogOn = gDebugMode && has(kCommandLineSwitches[5]);
}

void ParseCommandLine(int argc, const char* const* argv) {
    std::vector<std::string> args;
    // Starts at 1 to leave out the program's own name; null entries are skipped.
    for (int i = 1; i < argc; ++i)
        if (argv[i]) args.emplace_back(argv[i]);
    ParseCommandLine(args);
}

void ShellPumpWhileProcessing(int flag) {
    (void)flag;
    // The pump runs before the test, so a close handled in this very pass is noticed at once.
    // While no computer side moves, the function returns normally even with gAppRunning at 0.
    if (gShellWindowPump) gShellWindowPump();
    if (gGameState.aiMoving && gAppRunning == 0) throw kExitException;
}

void ShellWaitHundredths(int hundredths) {
    if (hundredths <= 0) return;
    if (gGameState.aiMoving && gPrefs.words[kPrefMessageLevel] < 1) return;
    // Widened to 64 bits before the multiplication, so a large count cannot overflow: 25
    // hundredths end 250 ms from now.
    const int64_t until = SysNowMs() + int64_t(hundredths) * 10;
    while (SysNowMs() < until)
        SysSleepMs(1);
}

namespace {

// The turn flow's screen actions that the shell has today: music, cursors
// and repaints. The map, command bar and result screens add theirs as they
// are built.
void ShellTurnScreen(TurnScreen_e action, int arg) {
    switch (action) {
    case TurnScreen_e::UpdateMusic:
        EngUpdateMusic(0, 0, 0);
        break;
    case TurnScreen_e::StartMusicFade:
        EngStartMusicFade(arg);
        break;
    case TurnScreen_e::ArrowCursor:
        EngSetCursor(kEngCursorArrow, true);
        break;
    case TurnScreen_e::WaitCursor:
        EngSetCursor(kEngCursorWait, true);
        break;
    case TurnScreen_e::MarkMapRepaint:
        gUiMapDirty = 1;
        break;
    case TurnScreen_e::OpenFinalResultScreen:
        if (gOpenFinalResultHook != nullptr) gOpenFinalResultHook();
        break;
    // An action without a case is ignored, so the turn flow may ask for steps that nothing here
    // answers.
    default:
        break;
    }
}

} // namespace

void ShellDisplay(UiDisplay_e action, int arg) {
    switch (action) {
    case UiDisplay_e::ShowMessagePopup:
        EngShowWindowDefault(kMessagePopupWindow);
        break;
    case UiDisplay_e::HideMessagePopup:
        EngShowWindow(kMessagePopupWindow, 0);
        break;
    case UiDisplay_e::ClearNotice:
        gUiStatusText[0] = 0;
        gUiTipX = -1;
        break;
    case UiDisplay_e::RedrawAll:
        EngRedrawAll(1, true);
        break;
    case UiDisplay_e::MarkMapRedraw:
        gUiMapDirty = 1;
        break;
    case UiDisplay_e::ResetMapPointer:
        // The map keeps no pending click or hover unit across a redraw yet;
        // the repaint is what a move made for the player needs.
        gUiMapDirty = 1;
        break;
    case UiDisplay_e::RebuildScreen:
        EngRefreshWindow(arg, true);
        break;
    case UiDisplay_e::DispatchMessages:
        EngPumpMessages();
        break;
    case UiDisplay_e::WaitForInput:
        EngWaitForInput(0);
        break;
    }
}

namespace {

void OpenScreen(char id) {
    EngGuiOpenScreen(&gGuiData, id, nullptr, 0, -1, -1, -1, -1);
}

void CloseScreen(char id) {
    EngGuiCloseScreen(&gGuiData, id);
}

void SetWindowTitle(const char16_t* title) {
    // The title is stored first, since the device is handed a pointer into the stored string;
    // without a device it is only kept. Null becomes an empty title.
    gEngDx9.title = EngPathToUtf8(title != nullptr ? title : u"");
    if (gEngDx9.device != nullptr) gEngDx9.device->SetWindowTitle(gEngDx9.title.c_str());
}

void SetWaitCursor(bool wait) {
    EngSetCursor(wait ? kEngCursorWait : kEngCursorArrow, true);
}

[[noreturn]] void FatalError(const char16_t* text) {
    EngPresentIfFullscreen(0);
    EngFatalError(text, nullptr);
}

} // namespace

// A hook added here needs its counterpart in RemoveShellHooks, or it would still point into the
// shell after shut-down.
void InstallShellHooks() {
    InstallPromptHooks();
    gDisplayHook = ShellDisplay;
    gScreenShownHook = [](char id) { return EngWindowPriorityByKey(id) > 0; };
    gMapLineHook = AddMapLine;
    InstallAirMissionMapHooks();
    gStartScreenHooks.openScreen = OpenScreen;
    gStartScreenHooks.closeScreen = CloseScreen;
    gStartScreenHooks.setWindowTitle = SetWindowTitle;
    gStartScreenHooks.setWaitCursor = SetWaitCursor;
    gStartScreenHooks.redrawAll = [] { EngRedrawAll(1, true); };
    gStartScreenHooks.discardPendingInput = EngPumpMessages;
    gStartScreenHooks.fatalError = FatalError;
    gTurnScreenHook = ShellTurnScreen;
    gWindowInFrontHook = [] { return gInput.inFront != 0; };
    gRunTurnFlowHook = RunTurnFlow;
    gPumpHook = ShellPumpWhileProcessing;
    gWaitHundredthsHook = ShellWaitHundredths;
    gSetVolumeHook = SetPlayerVolume;
    // The engine's modal loops end through the same exception once the main
    // loop has been told to stop.
    EngSetClosingHook([] { return gAppRunning == 0; });
}

void RemoveShellHooks() {
    gPromptNumberHook = nullptr;
    gPromptFloatHook = nullptr;
    gPromptHexColourHook = nullptr;
    gPromptTextHook = nullptr;
    gYesNoHook = nullptr;
    gDisplayHook = nullptr;
    gScreenShownHook = nullptr;
    gMapLineHook = nullptr;
    gAirMissionMapHooks = AirMissionMapHooks_s{};
    // Cleared one by one, so a member of this struct that is not named here keeps its value.
    gStartScreenHooks.openScreen = nullptr;
    gStartScreenHooks.closeScreen = nullptr;
    gStartScreenHooks.setWindowTitle = nullptr;
    gStartScreenHooks.setWaitCursor = nullptr;
    gStartScreenHooks.redrawAll = nullptr;
    gStartScreenHooks.discardPendingInput = nullptr;
    gStartScreenHooks.fatalError = nullptr;
    gTurnScreenHook = nullptr;
    gWindowInFrontHook = nullptr;
    gRunTurnFlowHook = nullptr;
    gPumpHook = nullptr;
    gWaitHundredthsHook = nullptr;
    gSetVolumeHook = nullptr;
    EngSetClosingHook(nullptr);
}

void ShellLoadSettings() {
    LoadPreferences(true);
    // Has to follow the load, or the sound code would keep the volumes from before it.
    CopySoundSettings();
}

bool ShellWriteSettings() {
    return SavePreferences();
}

void (*gRebuildFormationHook)() = nullptr;
void (*gFormationSupplyLevelHook)() = nullptr;
