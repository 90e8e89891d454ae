/*
 * Gives the information screens their shared frame and way out: layout coordinates are shifted by
 * the layout offset to screen positions, and leaving first closes the open pages, then opens the
 * command bar and last the map.
 */
#include "panels/screens/info_screen_exit.h"

#include "engine/gui/element_list.h"
#include "engine/gui/message_queue.h"
#include "engine/gui/screen_api.h"
#include "engine/gui/screen_keys.h"
#include "engine/media/shapes.h"
#include "panels/panel_common.h"
#include "shell/main_loop.h"
#include "shell/screen_registry.h"
#include "state/records/game_tables.h"

void DrawLayoutFrame(int left, int top, int right, int bottom) {
    const int ox = gUiLayoutOffsetX, oy = gUiLayoutOffsetY;
    DrawPopupFrame(EngRect_s{ox + left, oy + top, ox + right, oy + bottom}, false, 0);
}

void AddInfoScreenExitButton(int id, EngElementClickFn fn, const char16_t* toolTip) {
    EngAddImageButton(kPanelExitImageBase + kPanelExitImageSideStep * gGameState.playerSide, id, fn,
                      gUiLayoutWidth - 32, 3, 0, 0, false);
    // Without a current screen and its list the key is skipped, while the tool tip below is still
    // set.
    if (gCurScreen != nullptr && gCurScreen->list != nullptr) gCurScreen->list->SetHotKey(kEngVkEscape);
    EngSetToolTip(id, u"%s", toolTip);
}

void OnInfoScreenExit(int) {
    CloseInfoScreens();
    gUiInfoScreenUp = 0;
    EngGuiOpenScreen(&gGuiData, kScreenCommandBar, nullptr, 0, -1, -1, -1, -1);
    EngGuiOpenScreen(&gGuiData, kScreenMap, nullptr, 0, -1, -1, -1, -1);
}
