/*
 * Shared building blocks for pages that fill the layout area: starting a page, loading and
 * painting its picture, adding cells and buttons, and leaving. The adding functions work on the
 * list of the screen being built, so they belong in a build step. Where a picture is missing they
 * put text in its place under the same id and callback. The way out depends on gReturnScreenId,
 * which must be set before the page opens.
 */
#include "shell/menus/option_page.h"

#include "engine/media/draw.h"
#include "engine/media/image_table.h"
#include "engine/gui/screen_api.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/screens.h"
#include "engine/gui/windows.h"
#include "shell/main_loop.h"
#include "shell/map/tooltip_window.h"
#include "shell/screen_registry.h"
#include "state/hooks/start_hooks.h"

namespace {

constexpr int kDisabledState = 4;

} // namespace

void BeginOptionPage(int window, char key) {
    gActiveScreenId = key;
    gUiMapScreenActive = 0;
    PlaceScreen(window, gUiLayoutOffsetX, gUiLayoutOffsetY, 1024, 768);
    EngShowWindowDefault(kTooltipWindow);
}

EngElementList_c* PageElementList() {
    // Null when no screen is current, so callers check the answer before using it.
    return gCurScreen != nullptr ? gCurScreen->list : nullptr;
}

void LoadPageImageOnce(const char16_t* file, int imageId, uint32_t transparent, int format) {
    // Cheap enough to call on each paint; after a failed load the slot is still empty and the next
    // call tries again.
    if (EngImageSlot(imageId) <= 0) EngLoadImage(file, imageId, transparent, format, false);
}

void PaintPageBackground(int window, int imageId) {
    const int slot = EngImageSlot(imageId);
    if (slot <= 0) return;
    int x = 0, y = 0, w = 0, h = 0;
    EngGetWindowRect(window, &x, &y, &w, &h);
    EngRect_s clip{};
    // Drawing is limited to the window's clip, so a picture larger than the window does not spill
    // over its neighbours.
    EngWindowClip(window, &clip);
    EngDrawImageEx(slot, float(x), float(y), &clip, 0xFFFFFFFF, 0.0f, 4000, false, nullptr);
}

int AddOptionCell(int imageId, int id, EngElementClickFn fn, int x, int y, const char16_t* text,
                  const char16_t* toolTip) {
    EngElementList_c* l = PageElementList();
    if (l == nullptr) return -1;
    // The index decides the path: with a picture the text goes on top of it, without one the text
    // itself becomes the cell, "[ ]" standing in when there is none.
    int n = EngAddImageElementById(imageId, x, y, 0, 0);
    if (n >= 0) {
        if (text != nullptr && text[0] != 0) EngAddCentredText(u"%s", text);
    } else {
        n = EngAddFixedText(x, y, u"%s", text != nullptr && text[0] != 0 ? text : u"[ ]");
        if (n < 0) return -1;
    }
    // Both paths add a passive element; id, callback and flags turn it into something that can be
    // clicked. The id comes first because the tool tip below is attached by id.
    l->SetElementId(n, id);
    l->SetElementCallback(n, fn);
    l->SetElementFlags(n, kEngElHasImage | kEngElHasText | kEngElInteractive);
    if (fn == nullptr) l->SetElementState(n, kDisabledState);
    // Passed through "%s" so that a percent sign in the text is not read as a format.
    if (toolTip != nullptr) EngSetToolTip(id, u"%s", toolTip);
    return n;
}

int AddImageOrTextButton(int imageId, int id, EngElementClickFn fn, int x, int y, const char16_t* caption) {
    const int n = EngAddImageButton(imageId, id, fn, x, y, 0, 0, false);
    if (n >= 0) return n;
    return EngAddFixedTextButton(id, fn, x, y, u"%s", caption);
}

void AddOptionPageExit(EngElementClickFn fn, const char16_t* toolTip) {
    AddImageOrTextButton(5010, kOptionPageExitId, fn, 974, 0, u"EXIT");
    // 27 is the Escape key. No element is named, so this has to follow the adding of the exit
    // button directly.
    if (EngElementList_c* l = PageElementList()) l->SetHotKey(27);
    EngSetToolTip(kOptionPageExitId, u"%s", toolTip);
}

void CloseOptionPage(char key) {
    EngGuiCloseScreen(&gGuiData, key);
    // Back to the menu the info-screen flag is left alone; only the way to the map clears it,
    // before the command bar and the map open.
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
