/*
 * Holds the editor's shared flags, zero at start, and turns a tab index into a screen key.
 */
#include "state/settings/editor_flags.h"

#include "engine/gui/screen_keys.h"

uint8_t gEditorMode = 0;
uint8_t gEditorScenarioOpen = 0;
uint8_t gEditorGenericOpen = 0;
uint8_t gEditorAirInitPending = 0;
int32_t gEditorTab = 0;
uint8_t gGenericSelection[kGenericSelectionCount] = {};

char EditorTabKey(int tab) {
    return tab >= 0 && tab < kEditorTabCount ? kEditorTabKeys[tab] : kScreenEditor;
}
