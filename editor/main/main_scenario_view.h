#pragma once
// The Main tab while a scenario is open: the scenario-wide settings in the
// left and middle columns and the global commands under "F U N C T I O N S".
// Every value is read from the game state at each build; a click asks
// through the prompts (editor/main/main_settings.h) and rebuilds the tab.

// Draws the view; answers the y below the left column, where the frame's
// generic-data toggles follow while the scenario keeps its own data.
int BuildMainScenarioView();
