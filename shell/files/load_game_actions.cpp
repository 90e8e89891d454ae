// The load and scenario screens' actions: loading the selected file and
// switching the load screen between saved games and play-by-e-mail files.
#include "shell/files/file_screens.h"
#include "state/game/save_load.h"
#include "state/hooks/start_hooks.h"
#include "state/records/game_tables.h"

void OnLoadButton(int) {
    if (gFileListState.loadRefused || SelectedFileEntry() == nullptr) return;
    // LoadGame reads a scenario while the scenario list is the active screen.
    const int key = OpenFileScreenKey();
    if (key != 0) gActiveScreenId = char(key);
    // The load sets up a game that is no server game (the set-up clears the
    // server flag); a file that cannot be read leaves the held game as it was.
    LoadAndStartGame(nullptr, true, false);
}

void OnPbemToggle(int) {
    gPbemFiles = !gPbemFiles;
    RebuildFileScreen();
}
