#pragma once
// The editor's file bar and the commands behind it: loading a scenario
// through the scenario list, saving it to "dat/scen", loading and saving the
// generic data set, going to the map and closing what is open; with the
// generic-data selection of the Main tab and the way out to the main menu.
// A question that could lose data is asked whenever something is open; a No
// leaves everything as it was.
#include <string>

inline constexpr char16_t kCloseScenarioQuestion[] = u"Close '%s' scenario?~All unsaved data will be lost";
inline constexpr char16_t kCloseGenericQuestion[] = u"Close Generic Data?~All unsaved data will be lost";
inline constexpr char16_t kLeaveEditorQuestion[] = u"Leave Editor?~All unsaved data will be lost";
inline constexpr char16_t kOverwriteQuestion[] = u"Overwrite '%s.scn' file";
inline constexpr char16_t kUpdateGenericQuestion[] = u"Do you want to update selected generic data?";
inline constexpr char16_t kUnableToSaveMessage[] = u"ERROR unable to save %s";
inline constexpr char16_t kGenericUpdatedMessage[] = u"Generic data was updated";

// The file name of a scenario name: characters that may not stand in a file
// name (path separators, control characters, a leading '.', "..") become
// '_'; a reserved device name gets a trailing '_'. Empty for an empty name.
std::string ScenarioFileName(const char* scenarioName, int maxBytes);

// The scenario name of the game state as an 8-bit string.
std::string OpenScenarioName();

// With gEditorAirInitPending set (the Air Groups tab was built): the air
// units are set up again, from the pilot qualities when both are 40 or more,
// else from scratch; the flag is cleared. Run before a save and the map.
void RunPendingAirInit();

// The file bar's commands (element handlers; the id is not used).
void OnLoadScenarioButton(int id = 0);
// Saves the open scenario as "dat/scen/<name>.scn"; an existing file is
// replaced only after "Overwrite". Answers whether it was written.
bool SaveScenarioWithConfirm(int id = 0);
// Answers whether the generic data is open afterwards.
bool OnLoadGenericData(int id = 0);
void OnSaveGenericData(int id = 0);
void OnGoToMap(int id = 0);
void OnCloseScenario(int id = 0);

// The Main tab's selection toggles 100 to 104 and its update command.
inline constexpr int kGenericToggleFirstId = 100;
void OnToggleGenericSelection(int id);
void OnUpdateGenericData(int id = 0);

// "Exit Editor": back to the main menu, asking first (outside debug mode)
// while something is open.
void OnLeaveEditor(int id = 0);
