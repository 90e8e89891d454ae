#pragma once
// What the turn flow and the logistics phase ask of the screens: music,
// cursors, the map's panels and work tables, the command bar, the final
// result and loss screens, and the server hand-over. The screens install
// their functions at start-up; until then (and in headless runs and tests)
// every action does nothing, the window counts as in front, and a server
// turn is handed on as in a game on one machine.
#include <cstdint>

enum class TurnScreen_e : uint8_t {
    UpdateMusic,            // the main loop's music step
    StartMusicFade,         // arg: milliseconds
    ClearMapInteraction,    // pending air-mission choice, selected unit and hex, drag
    CloseMapPanel,          // the topmost side panel of the map
    ClearHoverAndPanelData, // the map's hover and panel data, hover and drag state
    RemoveHotKeyHints,
    DiscardPendingInput,
    RebuildScreen,         // arg: screen id, rebuilt without teardown
    RebuildScreenTeardown, // arg: screen id
    MarkMapRepaint,
    ArrowCursor,
    WaitCursor,
    SetEndOfTurnRunning, // arg: 1 while the end of turn runs (map hot keys)
    ClearMapWorkTables,  // the map's two per-turn work tables
    CenterOnTopHq,       // arg: side; then the map is centred on that hex
    SetCommandBarPage,   // arg: page
    OpenFinalResultScreen,
    OpenLossScreen,
    ShowStepLines, // the command bar shows the logistics step lines
};

using TurnScreenHook = void (*)(TurnScreen_e action, int arg);
extern TurnScreenHook gTurnScreenHook;
void TurnScreen(TurnScreen_e action, int arg = 0);

// The program's window is the foreground window. Null: true.
using WindowInFrontHook = bool (*)();
extern WindowInFrontHook gWindowInFrontHook;
bool IsGameWindowInFront();

// The server client saves the turn as "$$temp$$", uploads it with the turn
// number and the victory level, and sets the next turn-flow state. Null (no
// server client): the turn goes on as on one machine (state 4).
using SaveAndUploadTurnHook = void (*)(int mode, bool gameEnded);
extern SaveAndUploadTurnHook gSaveAndUploadTurnHook;
void SaveAndUploadTurn(int mode, bool gameEnded);
