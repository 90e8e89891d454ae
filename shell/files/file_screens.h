#pragma once
// The three file screens of one layout: the save screen 'I' (also the
// editor's scenario save), the load screen 'J' and the scenario list 'P'.
// Each lists one kind of file in a two-column list (name, date) sortable by
// either column, shows information about the selected file beside the list
// and offers the buttons of its task. One build and one paint callback
// serve all three; the list state (sort, selection) is gFileListState
// (state/files/file_listing.h).
//
// The entry functions open a screen: the main menu calls them with itself
// as the screen to return to, the map and the turn flow with the map.
#include <string>
#include <vector>

#include "engine/gui/screen_keys.h"
#include "state/files/file_listing.h"

void SaveGameScreen(int returnScreen = kScreenMap);
void LoadGameScreen(int returnScreen = kScreenMainMenu);
void ScenarioListScreen(int returnScreen = kScreenMainMenu);

// Element ids: the sort headers, the buttons, and the entries from
// kFileEntryFirstId (the entry at position p has id 999 + p).
inline constexpr int kFileSortNameId = 11;
inline constexpr int kFileSortDateId = 12;
inline constexpr int kFileNewSaveId = 21;
inline constexpr int kFileOverwriteId = 22;
inline constexpr int kFileDeleteId = 23;
inline constexpr int kFileLoadId = 24;
inline constexpr int kFilePbemToggleId = 25;
inline constexpr int kFileExitId = 26;
inline constexpr int kFileEntryFirstId = 1000;

// Art of the screens.
inline constexpr int kSaveMenuImage = 12200;
inline constexpr int kLoadMenuImage = 12201;
inline constexpr int kLoadSaveButtonsImage = 12210;
// Each button's first state; its five states have consecutive ids.
inline constexpr int kFileButtonStates = 5;
inline constexpr int kSortNameImage = 12220, kSortDateImage = 12225;
inline constexpr int kNewSaveImage = 12230, kOverwriteImage = 12235, kDeleteImage = 12240, kLoadImage = 12245;
inline constexpr int kPbemOffImage = 12250, kPbemOnImage = 12255, kExitImage = 12260;

// The callbacks of the screen table.
void BuildFileScreen(int window);
void PaintFileScreen(int window);
void PaintScenarioListScreen(int window);

// The file screens were opened from the editor: the save screen saves a
// scenario and the scenario list loads one into the editor.
bool OpenedFromEditor();
// The open file screen: 'I' when shown, else 'P', else 'J'; 0 none.
int OpenFileScreenKey();
// Rebuilds the open file screen.
void RebuildFileScreen();

// What the open (or last built) screen lists, in its sorted order, and
// where: the folder and the extension.
const std::vector<GameFileEntry_s>& FileScreenEntries();
const std::string& FileScreenFolder();
// The selected entry, or null.
const GameFileEntry_s* SelectedFileEntry();
// The screen's title and whether the load button is offered.
const std::u16string& FileScreenTitle();
bool FileScreenOffersLoad();

// The handlers of the screens' elements.
void OnFileSortHeader(int id);
void OnFileEntry(int id);
void OnDeleteFileButton(int id);
void SaveGameButton(int id);
void OnLoadButton(int id);
void OnPbemToggle(int id);
void OnFileScreenExit(int id);
