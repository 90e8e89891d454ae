#include "panels/screens/info_screen_exit.h"

#include "engine/element_list.h"
#include "engine/screen_api.h"
#include "engine/screen_keys.h"
#include "engine/shapes.h"
#include "shell/main_loop.h"
#include "shell/screen_registry.h"
#include "state/records/game_tables.h"

namespace {
constexpr int kExitImageBase = 4970, kExitImageSideStep = 50;
constexpr int kEscKey = 27;
} // namespace

void DrawLayoutFrame(int left, int top, int right, int bottom) {
    const int ox = gUiLayoutOffsetX, oy = gUiLayoutOffsetY;
    DrawPopupFrame(EngRect_s{ox + left, oy + top, ox + right, oy + bottom}, false, 0);
}

void AddInfoScreenExitButton(int id, EngElementClickFn fn, const char16_t* toolTip) {
    EngAddImageButton(kExitImageBase + kExitImageSideStep * gGameState.playerSide, id, fn,
                      gUiLayoutWidth - 32, 3, 0, 0, false);
    if (gCurScreen != nullptr && gCurScreen->list != nullptr) gCurScreen->list->SetHotKey(kEscKey);
    EngSetToolTip(id, u"%s", toolTip);
}

void OnInfoScreenExit(int) {
    CloseInfoScreens();
    gUiInfoScreenUp = 0;
    EngGuiOpenScreen(&gGuiData, kScreenCommandBar, nullptr, 0, -1, -1, -1, -1);
    EngGuiOpenScreen(&gGuiData, kScreenMap, nullptr, 0, -1, -1, -1, -1);
}
