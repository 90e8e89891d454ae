// The save screen's actions: saving under a new name or over the selected
// file, deleting the selected file, and leaving the screen.
#include <cstring>

#include "engine/media/image_table.h"
#include "engine/gui/screens.h"
#include "engine/text/utf.h"
#include "platform/sys/files.h"
#include "shell/files/file_screens.h"
#include "shell/main_loop.h"
#include "shell/screen_registry.h"
#include "state/game/save_load.h"
#include "state/hooks/query_hooks.h"
#include "state/hooks/start_hooks.h"
#include "state/hooks/ui_hooks.h"
#include "state/messages/game_logs.h"
#include "state/messages/popups.h"
#include "state/game/clear_scenario.h"
#include "state/records/game_tables.h"

namespace {

// The name buffer is one char longer than this, so a name of the full 30 still ends in a zero.
constexpr int kSaveNameChars = 30;

// The kind SaveGame writes for a name of this screen.
GameFileKind_e SaveKind() {
    // The editor is tested first, so a scenario is saved as one even while isPbem is set.
    if (OpenedFromEditor() || gEditorMode) return GameFileKind_e::Scenario;
    return gGameState.isPbem ? GameFileKind_e::PbemFile : GameFileKind_e::SavedGame;
}

// Asks for a new name; false when the answer is empty or cancelled. A name
// that would leave the save folder is refused with its message and asked
// for again.
bool AskSaveName() {
    for (;;) {
        char name[kSaveNameChars + 1] = {};
        // Each way out here leaves gSaveFileName as it was; it changes only once a name has given
        // a path.
        if (!PromptString(name, kSaveNameChars, u"Enter Save Name") || gInputCancelled || name[0] == 0)
            return false;
        if (!GameFilePath(SaveKind(), name).empty()) {
            gSaveFileName = name;
            return true;
        }
        ShowTimedMessage(kBadFileNameMessage, EngUtf8OrLatin1ToUtf16(name));
    }
}

// The hand-over test comes first, and when it holds the game-end check isn't called at all.
bool PbemHandOverOrEnded() {
    return (gGameState.isPbem && gGameState.turnState == kTurnStateAwaitPbemSave) || GameSvcCheckGameEnd();
}

void CloseFileScreens() {
    StartCloseScreen(kScreenSave);
    StartCloseScreen(kScreenLoad);
}

void ReopenMap() {
    gReturnScreenId = kScreenMap;
    gActiveScreenId = kScreenMap;
    StartOpenScreen(kScreenCommandBar);
    StartOpenScreen(kScreenMap);
    gUiMapDirty = 1;
}

// The flag drops with the data, so a second call does nothing. In debug mode the data stays
// loaded.
void ClearLoadedScenario() {
    if (gGameDataLoaded && !gDebugMode) {
        ClearScenarioData();
        gGameDataLoaded = false;
    }
}

} // namespace

// Every id but kFileNewSaveId counts as overwriting, which needs a selected entry and sets no name
// itself.
void SaveGameButton(int id) {
    if (id == kFileNewSaveId) {
        if (!AskSaveName()) return;
    } else {
        if (SelectedFileEntry() == nullptr) return;
        if (ShowYesNoBox(false, u"Overwrite save?") != 1) return;
    }
    // A failed save asks for another name and tries again until one succeeds or the player gives
    // up. Giving up keeps the save screen open and the turn state untouched.
    for (;;) {
        StartSetWaitCursor(true);
        const bool saved = SaveGame(nullptr);
        StartSetWaitCursor(false);
        if (saved) break;
        ShowTimedMessage(u"ERROR unable to save %s", EngUtf8OrLatin1ToUtf16(gSaveFileName));
        if (!AskSaveName()) {
            RebuildFileScreen();
            return;
        }
    }
    StartCloseScreen(kScreenSave);
    // Must be asked before turnState is set below, since the hand-over test reads that same field.
    if (PbemHandOverOrEnded()) {
        gGameState.turnState = kTurnStateLeaveToMenu;
        StartCloseScreen(kScreenCommandBar);
        StartCloseScreen(kScreenMap);
        CloseFileScreens();
        gReturnScreenId = kScreenMainMenu;
        gActiveScreenId = kScreenMainMenu;
        return;
    }
    if (OpenedFromEditor()) {
        StartOpenScreen(kScreenEditor);
        return;
    }
    ReopenMap();
    CloseFileScreens();
}

void OnDeleteFileButton(int) {
    const GameFileEntry_s* entry = SelectedFileEntry();
    if (entry == nullptr) return;
    // The path is copied out before the boxes and the rebuild, so nothing later reads through
    // entry.
    const std::string path = FileScreenFolder() + "/" + entry->fileName;
    if (ShowYesNoBox(false, u"Delete save file?") != 1) return;
    ShowTimedMessage(u"Deleting file at path: %s", EngUtf8OrLatin1ToUtf16(path));
    if (!SysRemoveFile(path))
        ShowTimedMessage(u"Cannot delete %s", EngUtf8OrLatin1ToUtf16(path));
    else
        SelectAfterDelete(gFileListState);
    RebuildFileScreen();
}

// Leaving the save screen goes to the main menu, the editor's return screen or the map, tested in
// that order.
void OnFileScreenExit(int) {
    const int key = OpenFileScreenKey();
    if (key == kScreenSave) {
        if (PbemHandOverOrEnded()) {
            StartCloseScreen(kScreenSave);
            StartCloseScreen(kScreenCommandBar);
            StartCloseScreen(kScreenMap);
            // Runs before the main menu opens, so the menu doesn't come up over the finished
            // game's data.
            ClearLoadedScenario();
            gReturnScreenId = kScreenMainMenu;
            StartOpenScreen(kScreenMainMenu);
        } else if (OpenedFromEditor()) {
            StartCloseScreen(kScreenSave);
            StartOpenScreen(char(gReturnScreenId));
        } else {
            StartCloseScreen(kScreenSave);
            ReopenMap();
        }
        return;
    }
    if (key != 0) StartCloseScreen(char(key));
    // With the map as return screen the game is still being played, so its data must stay.
    if (gReturnScreenId == kScreenMainMenu) ClearLoadedScenario();
    // A negative return id, say -1, means none is set and falls back to the main menu.
    const int back = gReturnScreenId >= 0 ? gReturnScreenId : kScreenMainMenu;
    StartOpenScreen(char(back));
}
