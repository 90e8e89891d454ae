#include "shell/menus/option_page.h"

#include "engine/image_table.h"
#include "engine/screen_api.h"
#include "engine/screen_keys.h"
#include "engine/screens.h"
#include "shell/screen_registry.h"
#include "state/hooks/start_hooks.h"

namespace {

constexpr int kDisabledState = 4;

EngElementList_c* CurrentList() {
    return gCurScreen != nullptr ? gCurScreen->list : nullptr;
}

} // namespace

int AddOptionCell(int imageId, int id, EngElementClickFn fn, int x, int y, const char16_t* text) {
    EngElementList_c* l = CurrentList();
    if (l == nullptr) return -1;
    int n = EngAddImageElementById(imageId, x, y, 0, 0);
    if (n >= 0) {
        if (text != nullptr && text[0] != 0) EngAddCentredText(u"%s", text);
    } else {
        n = EngAddFixedText(x, y, u"%s", text != nullptr && text[0] != 0 ? text : u"[ ]");
        if (n < 0) return -1;
    }
    l->SetElementId(n, id);
    l->SetElementCallback(n, fn);
    l->SetElementFlags(n, kEngElHasImage | kEngElHasText | kEngElInteractive);
    if (fn == nullptr) l->SetElementState(n, kDisabledState);
    return n;
}

int AddImageOrTextButton(int imageId, int id, EngElementClickFn fn, int x, int y, const char16_t* caption) {
    const int n = EngAddImageButton(imageId, id, fn, x, y, 0, 0, false);
    if (n >= 0) return n;
    return EngAddFixedTextButton(id, fn, x, y, u"%s", caption);
}

void AddOptionPageExit(EngElementClickFn fn, const char16_t* toolTip) {
    AddImageOrTextButton(5010, kOptionPageExitId, fn, 974, 0, u"EXIT");
    if (EngElementList_c* l = CurrentList()) l->SetHotKey(27);
    EngSetToolTip(kOptionPageExitId, u"%s", toolTip);
}

void CloseOptionPage(char key) {
    EngGuiCloseScreen(&gGuiData, key);
    if (gReturnScreenId == kScreenMainMenu) {
        EngGuiOpenScreen(&gGuiData, kScreenMainMenu, nullptr, 0, -1, -1, -1, -1);
        return;
    }
    gUiInfoScreenUp = 0;
    EngGuiOpenScreen(&gGuiData, kScreenCommandBar, nullptr, 0, -1, -1, -1, -1);
    EngGuiOpenScreen(&gGuiData, kScreenMap, nullptr, 0, -1, -1, -1, -1);
}

bool OptionPageFromMainMenu() {
    return gReturnScreenId == kScreenMainMenu;
}
