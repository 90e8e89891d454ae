/*
 * Ties the entries of a screen set to engine windows. The window layer calls the hooks installed
 * here, and they find the entry by window slot, because an entry sits in the array at the same
 * index as its window. Opening a screen registers it if needed, copies its rectangle to the window
 * and gives the window a priority, which starts the build; closing sets the priority to 0, which
 * starts the hide. Callbacks may register screens and so move the array, so entry pointers are
 * looked up again after them.
 */
#include "engine/gui/screens.h"

#include <algorithm>

#include "engine/gui/buttons.h"
#include "engine/media/draw.h"
#include "engine/gui/element_input.h"
#include "engine/media/fonts.h"
#include "engine/media/window_device.h"
#include "engine/gui/windows.h"

EngGuiData_c gGuiData;
// Points into the array of a set, so it holds only until that array grows or is cleared;
// BuildScreen, DrawScreen and MouseMove set it again.
EngGuiInfo_s* gCurScreen = nullptr;
char16_t gToolTipText[kEngTextLimit];

namespace {

// Shown means a priority above 0. An unused slot has no window record and answers false.
bool WindowShown(int window) {
    const EngWindow_s* w = EngWindowAtIndex(window);
    return w != nullptr && w->priority > 0;
}

// The hooks through which the window layer reaches the screens.
int HookBuild(EngGuiData_c* gui, int index) {
    return gui->BuildScreen(index);
}
void HookHide(EngGuiData_c* gui, int index) {
    gui->HideScreen(index);
}
void HookDraw(EngGuiData_c* gui, int index, int) {
    gui->DrawScreen(index);
}
int HookMove(EngGuiData_c* gui, int index, int x, int y, int) {
    return gui->MouseMove(index, x, y);
}
int ScreenHookClick(EngGuiData_c* gui, int index, int x, int y, int) {
    return gui->Click(index, x, y);
}
void HookHold(EngGuiData_c* gui, int index, int x, int y) {
    gui->Hold(index, x, y);
}
// Answers true only when a callback was there and ran.
bool HookMoveAlways(EngGuiData_c* gui, int index, int x, int y) {
    EngGuiInfo_s* e = gui->EntryAt(index);
    if (e == nullptr || e->onMoveAlways == nullptr) return false;
    e->onMoveAlways(index, x, y);
    return true;
}
bool HookLayout(EngGuiData_c* gui, int index, int width, int height) {
    EngGuiInfo_s* e = gui->EntryAt(index);
    if (e == nullptr) return false;
    // A fixed size of 0 means the screen was registered without one and follows the program size.
    // Registered with width 0 and height 300, a screen laid out for 1280 by 720 becomes 1280 by
    // 300. The position stays as it is.
    if (e->fixedW == 0) e->w = width;
    if (e->fixedH == 0) e->h = height;
    EngGuiApplyLayout(gui, e->key);
    return true;
}

// A priority below 1 means the entry's default, which AddScreen keeps at 1 or more, so opening
// does not turn into hiding. Showing may run the build callback, so callers must not use their
// entry pointer afterwards.
void ShowEntry(EngGuiInfo_s* e, int priority) {
    const int window = e->window;
    const int p = priority >= 1 ? priority : e->defaultPriority;
    EngShowWindowIndex(window, p, false, true);
}

} // namespace

// AddScreen and both open functions call this each time, so the hooks are in place before a
// screen's window can be shown. A repeated call stores the same pointers again.
void EngInstallGuiHooks() {
    gEngGuiHooks.build = HookBuild;
    gEngGuiHooks.hide = HookHide;
    gEngGuiHooks.draw = HookDraw;
    gEngGuiHooks.mouseMove = HookMove;
    gEngGuiHooks.click = ScreenHookClick;
    gEngGuiHooks.hold = HookHold;
    gEngGuiHooks.moveAlways = HookMoveAlways;
    gEngGuiHooks.layout = HookLayout;
    EngInstallElementHooks();
}

// ---- the set ----

void EngGuiData_c::Clear() {
    // The current screen may belong to another set, so it is dropped only when it points into this
    // array. The test has to come before FreeData, while the bounds are still known.
    if (gCurScreen != nullptr && data != nullptr && gCurScreen >= data && gCurScreen < data + capacity)
        gCurScreen = nullptr;
    FreeData();
    // FreeData resets only the pointer. With an old capacity left standing, Reserve would report
    // room that no longer exists.
    count = capacity = 0;
    toolTips.FreeData();
    toolTips.count = toolTips.capacity = 0;
    sorts.FreeData();
    sorts.count = sorts.capacity = 0;
    lastHover = EngClickRecord_s{};
    hoverChanged = false;
    autoRowKey = -1;
    autoRow = 0;
}

// Windows without a screen leave gaps in the array: with screens at slots 3 and 7, the entries 4
// to 6 keep window 0 and answer null here.
EngGuiInfo_s* EngGuiData_c::EntryAt(int window) {
    if (window < 1 || window >= count) return nullptr;
    EngGuiInfo_s& e = data[window];
    return e.window == window && e.key != 0 ? &e : nullptr;
}

// Key 0 marks an empty entry and so never matches. The answer is a pointer into the array and
// lasts until the array grows.
EngGuiInfo_s* EngGuiData_c::Find(int key) {
    if (key == 0) return nullptr;
    for (int i = 0; i < count; ++i)
        if (data[i].key == key && data[i].window > 0) return &data[i];
    return nullptr;
}

// A key that is already registered gives back its entry unchanged, and the other arguments are
// ignored. For a new key the window comes first, since its slot decides where the entry is stored.
EngGuiInfo_s* EngGuiData_c::AddScreen(int key, EngScreenFn build, int priority, int x, int y, int w, int h) {
    EngInstallGuiHooks();
    if (EngGuiInfo_s* existing = Find(key)) return existing;
    EngGuiInfo_s info;
    info.key = key;
    info.x = x;
    info.y = y;
    info.w = w != 0 ? w : gScreenWidth;
    info.h = h != 0 ? h : gScreenHeight;
    // The sizes as passed, 0 included, are kept beside the filled-in ones so that HookLayout can
    // tell which of them follow the program size.
    info.fixedW = w;
    info.fixedH = h;
    info.defaultPriority = priority < 1 ? 100 : priority;
    info.onBuild = build;
    info.gui = this;
    info.hSkin = defaultHSkin;
    info.vSkin = defaultVSkin;
    int32_t slot = 0;
    if (EngAddGuiWindow(this, key, info.x, info.y, info.w, info.h, &slot) < 0 || slot <= 0) return nullptr;
    info.window = slot;
    Set(slot, info);
    // Set reports no failure, so a failed growth shows up only as a missing entry here. The list
    // in the local record is still null, so its destructor takes nothing away from the stored
    // copy.
    EngGuiInfo_s* e = EntryAt(slot);
    if (e == nullptr) return nullptr;
    EngGuiApplyLayout(this, key);
    return e;
}

// An unknown key is ignored, here and in the three setters below, so a screen must be registered
// before its callbacks are set.
void EngGuiData_c::SetBeforeDraw(int key, EngScreenFn fn) {
    if (EngGuiInfo_s* e = Find(key)) e->beforeDraw = fn;
}
void EngGuiData_c::SetAfterDraw(int key, EngScreenFn fn) {
    if (EngGuiInfo_s* e = Find(key)) e->afterDraw = fn;
}
void EngGuiData_c::SetMouseMove(int key, EngScreenPointFn fn) {
    if (EngGuiInfo_s* e = Find(key)) e->onMouseMove = fn;
}
void EngGuiData_c::SetClick(int key, EngScreenPointFn fn) {
    if (EngGuiInfo_s* e = Find(key)) e->onClick = fn;
}

// Resets the element list, lets the build callback fill it, then applies the saved sort and scroll
// offsets to the finished content. The answer is 0 on every path.
int EngGuiData_c::BuildScreen(int window) {
    EngSetDrawTarget(window);
    EngGuiInfo_s* e = EntryAt(window);
    if (e == nullptr) return 0;
    // The list is made at the first build and then kept while the screen is hidden, so later
    // builds refill the same one.
    if (e->list == nullptr) {
        e->list = new (std::nothrow) EngElementList_c;
        if (e->list == nullptr) return 0;
        e->list->ConstructFor(10, window);
    }
    gCurScreen = e;
    // Every build numbers its table rows from 0 again; a counter running on
    // from the previous build would leave the rebuilt table unsortable.
    autoRowKey = -1;
    autoRow = 0;
    // Tips are emptied, not removed: ToolTip treats empty text as no tip, and SetToolTip can reuse
    // the record and its buffer when the build sets the tip again.
    for (int i = 0; i < toolTips.count; ++i)
        if (toolTips.data[i].window == window && toolTips.data[i].text != nullptr)
            toolTips.data[i].text[0] = 0;
    if (e->font != 0) EngSelectFont(e->font, true);

    EngElementList_c* list = e->list;
    list->ownerWindow = window;
    list->ClearFrom(0);
    EngRect_s r{};
    // The area is the window cut to the program area: a window at x -20 with width 100 gives a
    // list from 0 to 80.
    EngWindowClip(window, &r);
    list->SetArea(r);
    for (int s = 0; s < 5; ++s)
        list->slotFill[s] = 0;
    for (int s = 0; s < 6; ++s)
        list->slotColour[s] = e->slotColour[s];
    list->vSkin = e->vSkin;
    list->hSkin = e->hSkin;
    list->SetScrollBars(list->barsEnabled);

    if (e->onBuild != nullptr) {
        e->onBuild(window);
        e = EntryAt(window); // the build may have registered screens
        if (e == nullptr || e->list == nullptr) return 0;
        list = e->list;
        // The callback may have moved the array or built another screen, and either leaves the
        // pointer set above wrong.
        gCurScreen = e;
    }
    // Sorting has to wait until the build has added the rows. SaveSort keeps one record for each
    // window, so a window has one sort to apply at most.
    for (int i = 0; i < sorts.count; ++i) {
        const AutoSort_s& s = sorts.data[i];
        if (s.window != window) continue;
        list->sortMode = s.mode;
        list->sortColumn = s.column;
        list->sortOrder = s.order;
        list->AutoSort();
    }
    // Until its first hide a screen holds kEngNoSavedScroll, and the list keeps its own offsets.
    if (e->savedScrollX != kEngNoSavedScroll) list->scrollX = e->savedScrollX;
    if (e->savedScrollY != kEngNoSavedScroll) list->scrollY = e->savedScrollY;
    list->ScrollBy(0, 0);
    return 0;
}

// The offsets are stored before the callback runs, since it may move the entry. The list itself
// stays allocated, and the next BuildScreen reads the offsets back.
void EngGuiData_c::HideScreen(int window) {
    EngGuiInfo_s* e = EntryAt(window);
    if (e == nullptr) return;
    if (e->list != nullptr) {
        e->savedScrollX = e->list->scrollX;
        e->savedScrollY = e->list->scrollY;
    }
    if (e->onHide != nullptr) e->onHide(window);
    EngRemoveButtons(0, window);
}

// Paints from back to front: colour, image, beforeDraw, elements, circles, lines, afterDraw.
void EngGuiData_c::DrawScreen(int window) {
    EngSetDrawTarget(window);
    EngGuiInfo_s* e = EntryAt(window);
    if (e == nullptr) return;
    // Copied because a callback that sets another draw target changes gClipRect, while the circles
    // and lines below still need this window's clip.
    const EngRect_s clip = gClipRect;
    // Only a colour with a non-zero top byte is filled: 0xFF000000 paints black, 0x00123456 paints
    // nothing.
    if (e->backColour > 0xFFFFFFu) {
        EngRect_s r = clip;
        EngFillRect(&r, e->backColour, nullptr);
    }
    if (EngElementImage(e->backImage) != nullptr)
        EngDrawImageEx(e->backImage, float(e->x), float(e->y), &clip, 0xFFFFFFFFu, 0.0f, 4000, false,
                       nullptr);
    if (e->font != 0) EngSelectFont(e->font, true);
    gCurScreen = e;
    if (e->beforeDraw != nullptr) {
        e->beforeDraw(window);
        if ((e = EntryAt(window)) == nullptr) return;
    }
    if (e->list != nullptr) e->list->Draw(false);
    for (const EngScreenCircle_s& c : e->circles)
        EngDrawCircle(c.x, c.y, c.radius, c.colour, &clip, 1.0f, false);
    for (const EngScreenLine_s& l : e->lines)
        EngDrawLine(l.x1, l.y1, l.x2, l.y2, l.colour, &clip, 1.0f);
    if (e->afterDraw != nullptr) {
        e->afterDraw(window);
        if ((e = EntryAt(window)) == nullptr) return;
    }
    if (toolTipScreen != 0 && e->key == toolTipScreen) {
        // No tip under the pointer empties the text, so that an old tip
        // does not stay up over an element without one.
        gToolTipText[0] = 0;
        const char16_t* text = ToolTip(lastHover.window, lastHover.id);
        // The hover record outlives the window it came from, so the tip is copied only while that
        // window is still shown.
        if (text != nullptr && WindowShown(lastHover.window) && lastHover.list != nullptr) {
            // A longer text is cut, leaving one place for the closing zero.
            const size_t n = std::min<size_t>(std::char_traits<char16_t>::length(text), kEngTextLimit - 1);
            std::memcpy(gToolTipText, text, n * sizeof(char16_t));
            gToolTipText[n] = 0;
        }
    }
}

int EngGuiData_c::MouseMove(int window, int x, int y) {
    EngGuiInfo_s* e = EntryAt(window);
    if (e == nullptr) return 1;
    const EngClickRecord_s hit = EngHitTestElements(x, y, false, false, 0, false);
    // Over an element, every change of position counts as a new hover; over empty space, moving
    // from id 0 to id 0 changes nothing.
    if (hit.id != lastHover.id || (hit.id != 0 && (x != lastHover.x || y != lastHover.y))) {
        lastHover = hit;
        lastHover.x = x;
        lastHover.y = y;
        hoverChanged = true;
    }
    gCurScreen = e;
    return e->onMouseMove != nullptr ? e->onMouseMove(window, x, y) : 1;
}

// Answers 1 both for a slot without an entry and for a screen without a callback, as MouseMove
// does.
int EngGuiData_c::Click(int window, int x, int y) {
    EngGuiInfo_s* e = EntryAt(window);
    if (e == nullptr) return 1;
    return e->onClick != nullptr ? e->onClick(window, x, y) : 1;
}

void EngGuiData_c::Hold(int window, int x, int y) {
    EngGuiInfo_s* e = EntryAt(window);
    if (e != nullptr && e->onHold != nullptr) e->onHold(window, x, y);
}

// Looks for the element's own record first, then for one with id 0, which marks it as free, and
// only then appends. That is why id 0 is refused as an element.
void EngGuiData_c::SetToolTip(int window, int id, const char16_t* text) {
    if (window < 1 || id == 0) return;
    int index = -1;
    for (int i = 0; i < toolTips.count && index < 0; ++i)
        if (toolTips.data[i].window == window && toolTips.data[i].id == id) index = i;
    for (int i = 0; i < toolTips.count && index < 0; ++i)
        if (toolTips.data[i].id == 0) index = i;
    if (index < 0) {
        // Starting from nothing, the capacity goes to 100, 200 and 300; from there Reserve's step
        // of half the capacity is larger and gives 450.
        if (toolTips.count >= toolTips.capacity && !toolTips.Reserve(toolTips.capacity + 100)) return;
        index = toolTips.count++;
    }
    EngAutoLive_c& t = toolTips.data[index];
    t.window = window;
    t.id = id;
    const int length = text != nullptr ? int(std::char_traits<char16_t>::length(text)) : 0;
    // Counts the closing zero and takes at least 32 places, so that short texts can be replaced
    // without a new buffer: 10 characters take 32, 40 take 41.
    const int need = std::max(32, length + 1);
    if (t.text == nullptr || t.textCapacity < need) {
        auto* fresh = new (std::nothrow) char16_t[size_t(need)];
        if (fresh == nullptr) return;
        delete[] t.text;
        t.text = fresh;
        t.textCapacity = need;
    }
    if (length > 0) std::memcpy(t.text, text, size_t(length) * sizeof(char16_t));
    t.text[length] = 0;
}

// The text still belongs to the record. It changes when the tip is set again and is emptied when
// the window is rebuilt, so callers should copy what they want to keep.
const char16_t* EngGuiData_c::ToolTip(int window, int id) {
    if (window < 1 || id == 0) return nullptr;
    for (int i = 0; i < toolTips.count; ++i) {
        const EngAutoLive_c& t = toolTips.data[i];
        if (t.window == window && t.id == id) return t.text != nullptr && t.text[0] != 0 ? t.text : nullptr;
    }
    return nullptr;
}

void EngGuiData_c::SaveSort(int window, int column, int mode, int order) {
    int index = sorts.count;
    for (int i = 0; i < sorts.count; ++i)
        if (sorts.data[i].window == window) index = i;
    sorts.Set(index, AutoSort_s{window, column, mode, order});
}

// ---- opening and closing by key ----

EngGuiInfo_s* EngGuiFindScreen(EngGuiData_c* set, int key) {
    return set != nullptr ? set->Find(key) : nullptr;
}

// Copies the rectangle and default priority only; nothing is shown or redrawn, and the current
// priority stays.
void EngGuiApplyLayout(EngGuiData_c* set, int key) {
    EngGuiInfo_s* e = EngGuiFindScreen(set, key);
    if (e == nullptr) return;
    EngWindow_s* w = EngWindowAtIndex(e->window);
    if (w == nullptr) return;
    w->defaultPriority = e->defaultPriority;
    w->x = e->x;
    w->y = e->y;
    w->w = e->w;
    w->h = e->h;
}

EngGuiInfo_s* EngGuiOpenScreen(EngGuiData_c* set, int key, EngScreenFn build, int priority, int x, int y,
                               int w, int h) {
    if (set == nullptr) return nullptr;
    EngInstallGuiHooks();
    EngGuiInfo_s* e = set->Find(key);
    if (e == nullptr) e = set->AddScreen(key, build, priority, x, y, w, h);
    if (e == nullptr) return nullptr;
    const int window = e->window;
    if (!WindowShown(window) && e->list != nullptr) e->list->CutBack(10);
    if (w == 0) w = gScreenWidth;
    if (h == 0) h = gScreenHeight;
    // With a negative x, a screen that is already registered keeps its stored position and size,
    // and y, w and h are ignored too.
    if (x >= 0) {
        e->x = x;
        e->y = y;
        e->w = w;
        e->h = h;
    }
    EngGuiApplyLayout(set, key);
    // Reaching past the right or bottom edge forces a rebuild and a full redraw before showing.
    // With a program width of 1280, x 300 and width 1000 end at 1300 and qualify.
    if (e->onBuild != nullptr && (e->x + e->w > gScreenWidth || e->y + e->h > gScreenHeight)) {
        EngRefreshWindow(key, true);
        EngRedrawAll(1, true);
        if ((e = set->EntryAt(window)) == nullptr) return nullptr;
    }
    ShowEntry(e, priority);
    set->hoverChanged = true;
    return set->EntryAt(window);
}

EngGuiInfo_s* EngGuiOpenScreenCentred(EngGuiData_c* set, int key, EngScreenFn build, int priority) {
    if (set == nullptr) return nullptr;
    EngInstallGuiHooks();
    // The height runs from the centred top to the bottom edge, not just 768 pixels: at 1280 by
    // 1024 the screen gets x 128, y 128 and height 896. A program area smaller than 1024 by 768
    // gives negative positions.
    const int x = (gScreenWidth - 1024) / 2;
    const int y = (gScreenHeight - 768) / 2;
    const int w = 1024, h = gScreenHeight - y;
    EngGuiInfo_s* e = set->Find(key);
    if (e == nullptr) e = set->AddScreen(key, build, priority, x, y, w, h);
    if (e == nullptr) return nullptr;
    const int window = e->window;
    if (!WindowShown(window) && e->list != nullptr) e->list->CutBack(10);
    e->x = x;
    e->y = y;
    e->w = w;
    e->h = h;
    EngGuiApplyLayout(set, key);
    ShowEntry(e, priority);
    set->hoverChanged = true;
    return set->EntryAt(window);
}

int EngGuiCloseScreen(EngGuiData_c* set, int key) {
    EngGuiInfo_s* e = EngGuiFindScreen(set, key);
    if (e == nullptr) return 0;
    const int window = e->window;
    EngShowWindowIndex(window, 0, false, true);
    // The list is cut back only after the window is hidden, because HideScreen reads the scroll
    // offsets from it.
    if ((e = set->EntryAt(window)) != nullptr && e->list != nullptr) e->list->CutBack(10);
    return 1;
}
