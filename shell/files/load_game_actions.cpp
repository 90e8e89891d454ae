// The load and scenario screens' actions: loading the selected file and
// switching the load screen between saved games and play-by-e-mail files.
#include <string>

#include "shell/files/file_screens.h"
#include "state/game/save_load.h"
#include "state/hooks/store_hooks.h"
#include "state/messages/popups.h"
#include "state/hooks/start_hooks.h"
#include "state/records/game_tables.h"

namespace {

std::u16string gKeptStoreMessage;

void KeepStoreMessage(const char16_t* text) {
    gKeptStoreMessage = text;
}

} // namespace

void OnLoadButton(int) {
    if (gFileListState.loadRefused || SelectedFileEntry() == nullptr) return;
    // LoadGame reads a scenario while the scenario list is the active screen.
    const int key = OpenFileScreenKey();
    if (key != 0) gActiveScreenId = char(key);
    // The load sets up a game that is no server game (the set-up clears the
    // server flag); a file that cannot be read leaves the held game as it was.
    // Its reason stays on the screen until the player dismisses it, rather
    // than for the moment of a timed message.
    const StoreMessageHook shown = gShowMessageHook;
    gShowMessageHook = KeepStoreMessage;
    gKeptStoreMessage.clear();
    const bool loaded = LoadAndStartGame(nullptr, true, false);
    gShowMessageHook = shown;
    if (!loaded && !gKeptStoreMessage.empty())
        ShowMessageAndWait(u"%s~~(a key or a click closes this)", gKeptStoreMessage);
}

void OnPbemToggle(int) {
    gPbemFiles = !gPbemFiles;
    RebuildFileScreen();
}
