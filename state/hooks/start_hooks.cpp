#include "state/hooks/start_hooks.h"

GameServices_s gGameServices;
StartScreenHooks_s gStartScreenHooks;

std::string gSaveFileName;
std::string gLoadFileName;
bool gPbemFiles = false;
char gActiveScreenId = kScreenMainMenu;
int gReturnScreenId = kNoReturnScreen;
bool gGameDataLoaded = false;

void StartOpenScreen(char id) {
    if (gStartScreenHooks.openScreen) gStartScreenHooks.openScreen(id);
}

void StartCloseScreen(char id) {
    if (gStartScreenHooks.closeScreen) gStartScreenHooks.closeScreen(id);
}
