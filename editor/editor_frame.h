#pragma once
// The frame every editor tab shares: the tab table, the banner, the tab bar,
// the "Exit Editor" button, the file bar along the bottom edge and the frame
// painted behind a tab. A tab's build starts with BeginEditorTab and ends
// with DrawEditorFileBar; its own fields come from its table's issue.
#include <cstdint>

#include "engine/gui/screens.h"

struct EditorTab_s {
    const char16_t* label;
    int32_t tabIndex; // gEditorTab; its screen key is EditorTabKey(tabIndex)
    EngScreenFn build;
    EngScreenFn paint;
};
// In the order of their slots on the tab bar. A new tab is one row here.
const EditorTab_s* EditorTabTable(int* count);

// Element ids of the frame.
inline constexpr int kEditorExitId = 1;
inline constexpr int kEditorTabIdFirst = 2000;
inline constexpr int kEditorFileBarIdFirst = 3000;
inline constexpr uint32_t kEditorLinkColour = 0xFFBBFFFF;
// The colour of the record a tab's list shows as current.
inline constexpr uint32_t kEditorCurrentRowColour = 0xFFFF1010;
// The colours of a list's records that arrive during the scenario, that
// arrive after its last turn and that stand outside the play area.
inline constexpr uint32_t kEditorArrivesInColour = 0xFF11EE00, kEditorArrivesAfterColour = 0xFF00EEEE,
                          kEditorOutsideColour = 0xFF111111;
// The exit button's image of side 0; each side's image follows 50 further on.
inline constexpr int kEditorExitImageBase = 4970, kEditorExitImageSideStep = 50;
// The nation chips: the image of nation 0; a nation's chip is this plus its code.
inline constexpr int kEditorChipImageBase = 4100;
// The map's zoom (1.0) when the editor opens its map or loads a scenario.
inline constexpr int kEditorMapZoom = 4000;

// The file bar's six commands, left to right.
struct EditorFileCommand_s {
    const char16_t* label;
    bool (*available)();
    void (*handler)(int id);
};
inline constexpr int kEditorFileCommands = 6;
extern const EditorFileCommand_s kEditorFileCommandTable[kEditorFileCommands];

// Closes the shown tab and opens the tab of the index (the Main tab for one
// without a screen, and while nothing is open).
void OpenEditorTab(int tabIndex);
// OpenEditorTab on a record of the tab, its list scrolled to it (the map
// panels' EDIT links).
void OpenEditorRecord(int tabIndex, int record);
void OnEditorTabButton(int id);

// Places the screen on the centred layout area, records it as the tab built
// last (gActiveScreenId, gEditorTab), turns the map keys off and draws the
// banner, the tab bar and the exit button.
void BeginEditorTab(int window, int tabIndex);
void DrawEditorTitle();
void DrawEditorFileBar();
// The paint of every tab but Main: five pop-up frames.
void PaintEditorFrame(int window);

// Installs the tabs' build and paint callbacks and the hooks the map and
// the data clearing call.
void InstallEditor();
