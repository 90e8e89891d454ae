#pragma once
// The editor's flags that the rules, the shell and the file sets read: one
// home each. The editor's screens set them; the rules only look.
#include <cstdint>

// The editor runs: from its entry on the main menu to "Exit Editor". Moves
// place stacks freely, the map shows every unit and closing the map goes
// back to the editor tab of gEditorTab.
extern uint8_t gEditorMode;
// A scenario is open in the editor (set by every load's post-load step).
extern uint8_t gEditorScenarioOpen;
// The generic data set is open in the editor; at most one of the two flags
// is set.
extern uint8_t gEditorGenericOpen;
// The air units must be initialised before the map opens or the scenario is
// saved (set by the air groups tab).
extern uint8_t gEditorAirInitPending;
// Index of the editor tab built last (0 Main .. 9 CSV).
extern int32_t gEditorTab;
// The tab indexes.
enum EditorTabIndex_e : int {
    kTabMain = 0,
    kTabUnits = 1,
    kTabAirGroups = 2,
    kTabLocations = 3,
    kTabLeaders = 4,
    kTabObTypes = 5,
    kTabElements = 6,
    kTabAircraft = 7,
    kTabDevices = 8,
    kTabCsv = 9,
};

// Which generic tables are chosen for saving or updating, in this order.
enum GenericSelection_e : int {
    kGenericLeaders = 0,
    kGenericObTypes = 1,
    kGenericElements = 2,
    kGenericAircraft = 3,
    kGenericDevices = 4,
    kGenericSelectionCount = 5,
};
extern uint8_t gGenericSelection[kGenericSelectionCount];

// The screen key of an editor tab index; the Main tab's for one outside.
char EditorTabKey(int tab);
