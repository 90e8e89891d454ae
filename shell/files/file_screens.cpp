/*
 * Builds and runs the save, load and scenario list screens with one shared builder. An opening
 * function notes the screen it came from, closes it and opens the file screen; BuildFileScreen
 * then reads the folder into gListing, sorts it and adds the panel, rows and buttons. Clicks on
 * rows and headers only change gFileListState and ask for a rebuild, so what is shown follows from
 * that state, gReturnScreenId and gPbemFiles. The listing stays in place between builds for the
 * accessor functions.
 */
#include "shell/files/file_screens.h"

#include "engine/files/data_path.h"
#include "engine/media/draw.h"
#include "engine/media/fonts.h"
#include "engine/media/image_table.h"
#include "engine/gui/screen_api.h"
#include "engine/gui/screens.h"
#include "engine/text/utf.h"
#include "engine/gui/windows.h"
#include "shell/art/art_layout.h"
#include "shell/art/art_loading.h"
#include "shell/files/file_info_panel.h"
#include "shell/screen_registry.h"
#include "state/files/file_info.h"
#include "state/hooks/start_hooks.h"
#include "state/messages/game_logs.h"
#include "state/records/game_tables.h"
#include "state/settings/preferences.h"

namespace {

constexpr int kScenarioFolderKey = 6;
// The list: headers above it, rows of the name and date columns.
constexpr int kHeaderY = 84, kNameX = 40, kDateX = 300, kHeaderW = 250, kHeaderH = 24;
constexpr int kListX0 = 36, kListY0 = 116, kListX1 = 556, kListY1 = 664;
// The list area is 548 pixels high and its rows start 4 below the top, so 24 whole rows of 22 fit
// at once.
constexpr int kRowStep = 22;
// The buttons on the left stand at x 40, 200, 360 and 520: steps of 160 for a width of 150 leave
// gaps of 10.
constexpr int kButtonY = 706, kButtonW = 150, kButtonH = 36;
constexpr int kTitleX = 40, kTitleY = 26;
constexpr int kListFont = 1, kTitleFont = 10;
constexpr uint32_t kTitleColour = 0xFFE0C060;
// The selected row takes the list's checked look (its text in the screen's
// checked colour, and in the checked-and-hovered colour under the pointer),
// so that it stays readable while the pointer rests on it after the click.
constexpr int kCheckedState = 2;

// What the last build found. offersLoad stays false until the selected file has passed the tests
// in BuildFileScreen.
struct Listing_s {
    std::vector<GameFileEntry_s> entries;
    std::string folder;
    std::u16string title;
    bool offersLoad = false;
};
// Each build replaces the entries, so a pointer or reference into them must not be kept across a
// rebuild.
Listing_s gListing;

// Every build calls this, but a picture that already has a slot above 0 is not loaded again. A
// name missing from the art table is passed over, and the screen falls back to captions and plain
// frames.
void LoadFileScreenArt() {
    for (const char* name : {"gui/savemenu.bmp", "gui/loadmenu.bmp", "gui/loadsave-buttons.bmp"})
        if (const ArtFile_s* row = FindArtFile(name); row != nullptr && EngImageSlot(row->id) <= 0)
            LoadArtRow(*row);
}

// The folder of a data-folder key, as the data-path function builds it.
std::string FolderOf(int key) {
    // The path is made for a dummy file "x" and cut at its last separator, so "base/dat/save/x"
    // gives "base/dat/save". When no path can be made the result is empty, and BuildFileScreen
    // shows an empty list.
    char16_t path[kEngPathChars];
    if (!EngDataPath(path, key, true, u"x")) return {};
    std::string text = EngPathToUtf8(path);
    const size_t slash = text.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : text.substr(0, slash);
}

// Folder and extension of the screen's files.
void FileKind(int key, int& folderKey, const char*& extension) {
    // Saving from the editor writes a scenario, so that case shares folder and extension with the
    // scenario list.
    if (key == kScreenScenarioList || (key == kScreenSave && OpenedFromEditor())) {
        folderKey = kScenarioFolderKey;
        extension = ".scn";
        return;
    }
    folderKey = kSaveFolderKey;
    // When saving, the running game decides between .psv and .sav; when loading, the toggle button
    // does.
    const bool pbem = key == kScreenSave ? gGameState.isPbem != 0 : gPbemFiles;
    extension = pbem ? ".psv" : ".sav";
}

std::u16string TitleOf(int key) {
    if (key == kScreenSave) {
        if (OpenedFromEditor()) return u"Save Scenario";
        return gGameState.isPbem ? u"PBEM Save Game" : u"Save Game";
    }
    if (key == kScreenScenarioList) return OpenedFromEditor() ? u"Load Scenario in Editor" : u"Load Scenario";
    return gPbemFiles ? u"Load PBEM Game" : u"Load Game";
}

// Without its picture (a data folder without its art) a button is its
// caption, so that every task and the way out stay on the screen.
void AddButton(int image, int id, void (*fn)(int), int x, const char16_t* tip, const char16_t* caption) {
    // A negative answer means the picture button was not added. The caption button takes the same
    // id and function, so the tooltip and the click handlers work the same with either.
    if (EngAddImageButton(image, id, fn, x, kButtonY, x + kButtonW, kButtonY + kButtonH, true) < 0)
        EngAddFixedTextButton(id, fn, x + 10, kButtonY + 8, u"%s", caption);
    // Esc leaves the screen as its exit button does.
    if (id == kFileExitId && gCurScreen != nullptr && gCurScreen->list != nullptr)
        gCurScreen->list->SetHotKey(27);
    EngSetToolTip(id, u"%s", tip);
}

// selected says whether the selection names an existing entry. The save screen returns early and
// so never shows the load button or the play-by-e-mail toggle.
void AddButtons(int key, bool selected) {
    if (key == kScreenSave) {
        const bool scenario = OpenedFromEditor();
        const char16_t* deleteTip = scenario ? u"Delete this scenario." : u"Delete this save game.";
        AddButton(kNewSaveImage, kFileNewSaveId, SaveGameButton, 40,
                  scenario ? u"Save a new scenario." : u"Save a new game.", u"NEW SAVE");
        // Overwriting and deleting name the selected file: without one there
        // is nothing to overwrite or delete.
        if (selected) {
            AddButton(kOverwriteImage, kFileOverwriteId, SaveGameButton, 200, deleteTip + 12, u"OVERWRITE");
            AddButton(kDeleteImage, kFileDeleteId, OnDeleteFileButton, 360, deleteTip, u"DELETE");
        }
        AddButton(kExitImage, kFileExitId, OnFileScreenExit, 834,
                  scenario ? u"Exit the save scenario screen" : u"Exit the save screen", u"EXIT");
        return;
    }
    if (gListing.offersLoad)
        AddButton(kLoadImage, kFileLoadId, OnLoadButton, 40, u"Load the selected save game file.", u"LOAD");
    // The picture and caption show the present state, while the tip tells what a click will switch
    // to.
    if (key == kScreenLoad)
        AddButton(gPbemFiles ? kPbemOnImage : kPbemOffImage, kFilePbemToggleId, OnPbemToggle, 520,
                  gPbemFiles ? u"List saved games." : u"List play-by-e-mail games.",
                  gPbemFiles ? u"PBEM ON" : u"PBEM OFF");
    AddButton(kExitImage, kFileExitId, OnFileScreenExit, 834,
              key == kScreenScenarioList ? u"Exit the scenario screen" : u"Exit the load screen", u"EXIT");
}

// A name wider than its column is cut to fit, with "..." at its end, so that
// it never runs into the date column.
std::u16string FitNameColumn(std::u16string name) {
    // 300 - 40 - 12 leaves 248 pixels. Widths are measured in the current font, so the caller must
    // have selected the list font, as AddRows does.
    constexpr int kColumnWidth = kDateX - kNameX - 12;
    if (EngTextWidthCurrent(name.c_str()) <= kColumnWidth) return name;
    // The dots are measured together with the name, so the result fits including them. If even the
    // dots are too wide, the name runs empty and "..." alone is returned.
    while (!name.empty() && EngTextWidthCurrent((name + u"...").c_str()) > kColumnWidth)
        name.pop_back();
    // A cut just after a word would otherwise leave a blank before the dots.
    while (!name.empty() && name.back() == u' ')
        name.pop_back();
    return name + u"...";
}

void AddRows(const GameFileEntry_s* selected, bool scenarios) {
    EngSelectFont(kListFont, true);
    for (size_t i = 0; i < gListing.entries.size(); ++i) {
        const GameFileEntry_s& e = gListing.entries[i];
        // Both columns of a row share this id, so a click on the name or on the date selects the
        // same file. OnFileEntry turns the id back into a position.
        const int id = kFileEntryFirstId + int(i);
        const int y = kListY0 + 4 + int(i) * kRowStep;
        // Compares addresses, not contents: selected must point into gListing.entries itself, as
        // the result of SelectedFileEntry does. A copy would never match.
        const bool chosen = &e == selected;
        for (int column = 0; column < 2; ++column) {
            const std::u16string text = column == 0 ? FitNameColumn(FileListName(e)) : FileDateText(e);
            const int n =
                EngAddScrollingTextButton(id, OnFileEntry, column == 0 ? kNameX : kDateX, y, u"%s", text);
            if (n < 0 || !chosen || gCurScreen == nullptr || gCurScreen->list == nullptr) continue;
            // The state is set by element number, not by id, so each of the two columns has to be
            // marked separately.
            gCurScreen->list->SetElementState(n, kCheckedState);
        }
        EngSetToolTip(id, scenarios ? u"Select this scenario." : u"Select this saved game.");
    }
}

} // namespace

const std::vector<GameFileEntry_s>& FileScreenEntries() {
    return gListing.entries;
}

const std::string& FileScreenFolder() {
    return gListing.folder;
}

const std::u16string& FileScreenTitle() {
    return gListing.title;
}

bool FileScreenOffersLoad() {
    return gListing.offersLoad;
}

const GameFileEntry_s* SelectedFileEntry() {
    // The selection counts from 1, and 0 means none. The upper check matters because the list can
    // shrink between builds: with 5 files left, a selection of 6 gives null rather than a read
    // past the end.
    const int p = gFileListState.selected;
    if (p < 1 || p > int(gListing.entries.size())) return nullptr;
    return &gListing.entries[size_t(p - 1)];
}

bool OpenedFromEditor() {
    return gReturnScreenId == kScreenEditor;
}

// Answers the first of the three screens that is shown, or 0 when none is, in which case
// RebuildFileScreen does nothing.
int OpenFileScreenKey() {
    for (int key : {kScreenSave, kScreenScenarioList, kScreenLoad})
        if (ScreenWindowShown(key)) return key;
    return 0;
}

void RebuildFileScreen() {
    if (const int key = OpenFileScreenKey()) EngRefreshWindow(key, true);
}

// The order of steps matters: the sort settings before the sort, the sort before the selection is
// looked up, and the selection before the rows and buttons that depend on it.
void BuildFileScreen(int window) {
    EngGuiInfo_s* screen = gGuiData.EntryAt(window);
    if (screen == nullptr) return;
    const int key = screen->key;
    gActiveScreenId = char(key);
    const bool scenarioList = key == kScreenScenarioList || (key == kScreenSave && OpenedFromEditor());
    SetFileSortForScreen(gFileListState, key, scenarioList);
    // Cleared on every build so that a refusal found for one file does not stick to the next
    // selection.
    gFileListState.loadRefused = false;

    // Has to come before the slot of the background is asked for, or the first build would find
    // none.
    LoadFileScreenArt();
    screen->backImage = EngImageSlot(key == kScreenSave ? kSaveMenuImage : kLoadMenuImage);

    int folderKey = kSaveFolderKey;
    const char* extension = ".sav";
    FileKind(key, folderKey, extension);
    gListing.folder = FolderOf(folderKey);
    gListing.entries =
        gListing.folder.empty() ? std::vector<GameFileEntry_s>{} : ListGameFiles(gListing.folder, extension);
    // The selection is a position in the sorted list, so SelectedFileEntry gives the right file
    // only after this.
    SortGameFiles(gListing.entries, gFileListState.sortColumn, gFileListState.sortDirection);
    gListing.title = TitleOf(key);
    gListing.offersLoad = false;

    EngSelectFont(kTitleFont, true);
    EngAddFixedText(kTitleX, kTitleY, u"%s", gListing.title);
    EngSetListTextColour(kTitleColour);

    // As in AddButton, a header without its picture becomes a text button with the same id, so
    // sorting works without the art.
    if (EngAddImageButton(kSortNameImage, kFileSortNameId, OnFileSortHeader, kNameX, kHeaderY,
                          kNameX + kHeaderW, kHeaderY + kHeaderH, true) < 0)
        EngAddFixedTextButton(kFileSortNameId, OnFileSortHeader, kNameX + 10, kHeaderY, u"NAME");
    EngSetToolTip(kFileSortNameId, u"Sort by name column.");
    if (EngAddImageButton(kSortDateImage, kFileSortDateId, OnFileSortHeader, kDateX, kHeaderY,
                          kDateX + kHeaderW, kHeaderY + kHeaderH, true) < 0)
        EngAddFixedTextButton(kFileSortDateId, OnFileSortHeader, kDateX + 10, kHeaderY, u"DATE");
    EngSetToolTip(kFileSortDateId, u"Sort by date column.");

    const GameFileEntry_s* selected = SelectedFileEntry();
    if (selected != nullptr) {
        // Both names follow the selection whichever screen is open. With nothing selected they
        // keep their earlier values.
        gLoadFileName = selected->name;
        gSaveFileName = selected->name;
        const std::string full = gListing.folder + "/" + selected->fileName;
        // The folder and file name are joined as bytes and converted once, since the reader takes
        // UTF-16.
        const FileInfo_s info = ReadFileInfo(EngUtf8OrLatin1ToUtf16(full), *selected, scenarioList);
        AddFileInfoPanel(info);
        // Only the scenario list refuses such scenarios, and debug mode lifts the refusal. The
        // load button does not depend on this flag, so it can still be shown for a refused
        // scenario.
        gFileListState.loadRefused = key == kScreenScenarioList && info.refusesLoad && !gDebugMode;
        gListing.offersLoad = key != kScreenSave && info.headerRead && IsLoadableSaveVersion(info.version) &&
                              info.problem.empty();
    }
    AddRows(selected, scenarioList);
    AddButtons(key, selected != nullptr);
    // The last argument is the id of the selected row, or 0 for none. A selection of 3 gives the
    // first id plus 2, the id AddRows gave to the entry at index 2.
    EngSetListArea(kEngBarVertical, kListX0, kListY0, kListX1, kListY1,
                   selected != nullptr ? kFileEntryFirstId + gFileListState.selected - 1 : 0);
}

void PaintFileScreen(int window) {
    // Without the background art the list and the panel get plain frames.
    const EngGuiInfo_s* screen = gGuiData.EntryAt(window);
    // With a background picture there is nothing to add, as the frames would cover it.
    if (screen == nullptr || EngImageSlot(screen->backImage) > 0) return;
    EngSetDrawTarget(window);
    const int x = screen->x, y = screen->y;
    // The layout constants count from the screen's corner, so its position is added. The list
    // frame ends at 562 and the panel frame starts at 570, which leaves 8 pixels between them.
    EngRect_s list{x + kListX0 - 6, y + kListY0 - 6, x + kListX1 + 6, y + kListY1 + 6};
    EngFillRect(&list, 0xFF101418, nullptr);
    EngRect_s panel{x + kInfoPanelX - 8, y + kListY0 - 6, x + 1000, y + kListY1 + 6};
    EngFillRect(&panel, 0xFF141A20, nullptr);
}

void PaintScenarioListScreen(int window) {
    gActiveScreenId = kScreenScenarioList;
    PaintFileScreen(window);
}

void OnFileSortHeader(int id) {
    // Any id other than the date header's counts as the name header.
    ClickFileSortHeader(gFileListState, id == kFileSortDateId ? kFileSortDate : kFileSortName);
    RebuildFileScreen();
}

void OnFileEntry(int id) {
    // The first row's id gives 1 and the third's gives 3, matching the count from 1 in
    // SelectedFileEntry. The rebuild then reads the file's details and updates the buttons.
    gFileListState.selected = id - (kFileEntryFirstId - 1);
    RebuildFileScreen();
}

namespace {

// The screen the file screen comes from makes way for it (the full-screen
// menu and the map would draw over it); the exits open it again.
void OpenFileScreen(int key, int returnScreen) {
    // Must be set before the screen is built: OpenedFromEditor reads it, and the folder, extension
    // and titles depend on the answer.
    gReturnScreenId = returnScreen;
    if (returnScreen == kScreenMainMenu || returnScreen == kScreenEditor) {
        EngGuiCloseScreen(&gGuiData, returnScreen);
    } else if (returnScreen == kScreenMap) {
        // The command bar belongs with the map and is closed along with it. Any other return
        // screen is left open.
        EngGuiCloseScreen(&gGuiData, kScreenMap);
        EngGuiCloseScreen(&gGuiData, kScreenCommandBar);
    }
    OpenScreenCentred(key);
}

} // namespace

// returnScreen also decides what is saved: coming from the editor this is a scenario, from
// anywhere else a game.
void SaveGameScreen(int returnScreen) {
    OpenFileScreen(kScreenSave, returnScreen);
}

// Lists whichever kind gPbemFiles stands at; the flag is not reset here.
void LoadGameScreen(int returnScreen) {
    OpenFileScreen(kScreenLoad, returnScreen);
}

void ScenarioListScreen(int returnScreen) {
    OpenFileScreen(kScreenScenarioList, returnScreen);
}
