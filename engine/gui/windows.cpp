/*
 * Keeps the table of engine windows and works out which are shown, in what order they are drawn
 * and which one lies under the pointer. Callers name a window by its key, while the code here
 * works with its slot. EngShowWindowIndex changes the priority, runs the callbacks or screen hooks
 * and rebuilds the draw order; EngRedraw then follows that order from the lowest window to the
 * highest, and pointer lookups follow it backwards. Callbacks may add windows and so move the
 * table, so records are fetched again by slot after them.
 */
#include "engine/gui/windows.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/gui/buttons.h"
#include "engine/media/draw.h"
#include "engine/gui/event_wait.h"
#include "engine/core/heap.h"
#include "engine/gui/input.h"
#include "engine/media/shapes.h"
#include "engine/media/window_device.h"
#include "platform/sys/clock.h"

EngWindowTable_s gEngWindows;
EngGuiHooks_s gEngGuiHooks;
EngDrawFn gEngInputBoxDraw = nullptr;
int gEngDrawTarget = 0;
void (*gEngCursorHook)(int cursor) = nullptr;

namespace {

void (*gBeforeLayout)() = nullptr;
void (*gAfterLayout)() = nullptr;
int gCursor = kEngCursorArrow;           // the one showing
int gRememberedCursor = kEngCursorArrow; // the one EngRestoreCursor sets
constexpr int kEdge = 4;                 // how near an edge a press starts a resize
// The smallest width and height that resizing leaves.
constexpr int kMinSize = 20;

// Gives null for slot 0, for a slot past the used range and for one whose key is 0, so callers can
// pass the -1 of a failed key lookup straight in. The pointer lasts until EngAddGuiWindow moves
// the table.
EngWindow_s* Win(int index) {
    if (gEngWindows.windows == nullptr || index < 1 || index >= gEngWindows.highWater) return nullptr;
    EngWindow_s* w = &gEngWindows.windows[index];
    return w->key != 0 ? w : nullptr;
}

// Both arrays come from the engine heap, so that the long-lived table does
// not fragment the process heap.
bool TakeArrays(int capacity, EngWindow_s** windows, int32_t** order) {
    *windows = static_cast<EngWindow_s*>(EngHeapCalloc(size_t(capacity), sizeof(EngWindow_s)));
    *order = static_cast<int32_t*>(EngHeapCalloc(size_t(capacity), sizeof(int32_t)));
    // The caller gets both arrays or neither, so it replaces its table only after a true answer.
    if (*windows == nullptr || *order == nullptr) {
        EngHeapFree(*windows);
        EngHeapFree(*order);
        return false;
    }
    return true;
}

// Inserts each shown window into the order by binary search, lowest priority first, so the last
// entry is the topmost window. Slots 1, 2 and 3 with priorities 100, 50 and 100 give the order 2,
// 3, 1.
void RebuildOrder() {
    EngWindowTable_s& t = gEngWindows;
    int n = 0;
    for (int slot = 1; slot < t.highWater; ++slot) {
        const EngWindow_s& w = t.windows[slot];
        // Unused slots and hidden windows stay out, so the order holds shown windows only.
        if (w.key == 0 || w.priority <= 0) continue;
        // In front of the first entry of equal or higher priority: among
        // equals the later (higher) slot comes first and so lies below.
        int lo = 0, hi = n;
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (t.windows[t.order[mid]].priority >= w.priority)
                hi = mid;
            else
                lo = mid + 1;
        }
        // Moves the entries from the insertion point up by one. Slot 0 is never listed, so the
        // order always has a place left for this.
        std::memmove(&t.order[lo + 1], &t.order[lo], size_t(n - lo) * sizeof(int32_t));
        t.order[lo] = slot;
        ++n;
    }
    t.shownCount = n;
}

bool InOrder(int index) {
    for (int i = 0; i < gEngWindows.shownCount; ++i)
        if (gEngWindows.order[i] == index) return true;
    return false;
}

// Right and bottom edges are exclusive: a window covering 0 to 100 does not overlap a rectangle
// that starts at 100.
bool Overlaps(const EngWindow_s& w, const EngRect_s& r) {
    return w.x < r.right && w.x + w.w > r.left && w.y < r.bottom && w.y + w.h > r.top;
}

bool OverlapsScreen(const EngWindow_s& w) {
    return Overlaps(w, EngRect_s{0, 0, gScreenWidth, gScreenHeight});
}

// Calls the hook only when the cursor really changes. It leaves gRememberedCursor alone, which is
// what lets a temporary cursor be undone.
void ApplyCursor(int cursor) {
    if (cursor == gCursor) return;
    gCursor = cursor;
    if (gEngCursorHook != nullptr) gEngCursorHook(cursor);
}

void FreeRegions(EngWindow_s& w) {
    EngClickRegion_s* r = w.clickRegions;
    while (r != nullptr) {
        // The link is read before the record holding it is freed.
        EngClickRegion_s* next = r->next;
        EngHeapFree(r);
        r = next;
    }
    w.clickRegions = nullptr;
}

} // namespace

// ---- creating and finding ----

bool EngInitWindows(int capacity) {
    // An existing table is not replaced; EngShutdownWindows has to run before another call can
    // succeed.
    if (gEngWindows.windows != nullptr || capacity < 1) return false;
    EngWindow_s* windows = nullptr;
    int32_t* order = nullptr;
    if (!TakeArrays(capacity, &windows, &order)) return false;
    gEngWindows = EngWindowTable_s{};
    gEngWindows.capacity = capacity;
    gEngWindows.windows = windows;
    gEngWindows.order = order;
    // Slot 0 stays unused so that 0 can mean no window. The high-water mark is one past the
    // highest used slot, so 1 stands for an empty table.
    gEngWindows.highWater = 1;
    return true;
}

// Click regions are heap blocks hanging from the window records, so they must go before the
// records do. No hide callback or hook runs here.
void EngShutdownWindows() {
    if (gEngWindows.windows != nullptr) {
        for (int i = 1; i < gEngWindows.highWater; ++i)
            FreeRegions(gEngWindows.windows[i]);
        EngHeapFree(gEngWindows.windows);
        EngHeapFree(gEngWindows.order);
    }
    gEngWindows = EngWindowTable_s{};
    gEngDrawTarget = 0;
}

// Takes the lowest free slot and returns it, or -1 when the table is full; unlike EngAddGuiWindow
// it does not grow the table. The new window is hidden and has no position or size yet.
int EngCreateWindowV(int key, EngDrawFn onDraw, EngMouseFn onMouseMove, EngClickFn onClick,
                     EngNotifyFn onNotify, int defaultPriority, int linkedCount, const int* linked) {
    EngWindowTable_s& t = gEngWindows;
    if (t.windows == nullptr || t.capacity < 2 || key == 0) return -1;
    // A key names one window: asking again answers the window it names.
    const int existing = EngWindowIndex(key);
    if (existing > 0) return existing;
    int slot = 1;
    while (slot < t.capacity && t.windows[slot].key != 0)
        ++slot;
    if (slot >= t.capacity) return -1;
    EngWindow_s& w = t.windows[slot];
    w = EngWindow_s{};
    w.key = key;
    w.onDraw = onDraw;
    w.onMouseMove = onMouseMove;
    w.onClick = onClick;
    w.onNotify = onNotify;
    w.defaultPriority = defaultPriority;
    // Only the first five linked keys are kept.
    for (int i = 0; i < 5 && i < linkedCount && linked != nullptr; ++i)
        w.linked[i] = linked[i];
    // With -1 no draw level is waiting, so EngRedraw uses the level it was called with.
    w.pendingLevel = -1;
    if (slot + 1 > t.highWater) t.highWater = slot + 1;
    return slot;
}

// Adds a window that belongs to a screen. A key already in use answers with its slot and leaves
// that window's rectangle alone. A full table is moved to larger arrays, so window pointers held
// by callers end here.
int EngAddGuiWindow(EngGuiData_c* gui, int key, int x, int y, int w, int h, int32_t* slotOut) {
    EngWindowTable_s& t = gEngWindows;
    if (t.windows == nullptr || key == 0) return -1;
    const int existing = EngWindowIndex(key);
    if (existing > 0) {
        if (slotOut != nullptr) *slotOut = existing;
        return existing;
    }
    int slot = 1;
    while (slot < t.capacity && t.windows[slot].key != 0)
        ++slot;
    if (slot >= t.capacity) {
        EngWindow_s* windows = nullptr;
        int32_t* order = nullptr;
        // Growth is by ten slots: a capacity of 20 becomes 30. The old arrays are freed only after
        // both new ones exist and are filled, so a failure leaves the table as it was.
        if (!TakeArrays(t.capacity + 10, &windows, &order)) return -1;
        // The records are copied as bytes, which carries the pointers to their click regions
        // along; the regions themselves do not move.
        std::memcpy(windows, t.windows, size_t(t.capacity) * sizeof(EngWindow_s));
        std::memcpy(order, t.order, size_t(t.capacity) * sizeof(int32_t));
        EngHeapFree(t.windows);
        EngHeapFree(t.order);
        t.windows = windows;
        t.order = order;
        t.capacity += 10;
    }
    const int index = EngCreateWindowV(key, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr);
    if (index < 0) return -1;
    EngWindow_s& win = t.windows[index];
    win.x = x;
    win.y = y;
    win.w = w;
    win.h = h;
    // A set pointer here makes showing, hiding and drawing go through gEngGuiHooks instead of the
    // window's own callbacks.
    win.gui = gui;
    win.onDraw = nullptr;
    if (slotOut != nullptr) *slotOut = index;
    return index;
}

// Searches the used slots one by one. Key 0 marks a free slot, so it is refused instead of
// matching one.
int EngWindowIndex(int key) {
    if (gEngWindows.windows == nullptr || key == 0) return -1;
    for (int i = 1; i < gEngWindows.highWater; ++i)
        if (gEngWindows.windows[i].key == key) return i;
    return -1;
}

EngWindow_s* EngWindowAtIndex(int index) {
    return Win(index);
}

bool EngSetWindowPos(int key, int x, int y) {
    EngWindow_s* w = Win(EngWindowIndex(key));
    if (w == nullptr) return false;
    w->x = x;
    w->y = y;
    return true;
}

bool EngSetWindowSize(int key, int width, int height) {
    EngWindow_s* w = Win(EngWindowIndex(key));
    if (w == nullptr) return false;
    w->w = width;
    w->h = height;
    return true;
}

int EngSetWindowFlags(int key, int flags) {
    EngWindow_s* w = Win(EngWindowIndex(key));
    if (w == nullptr) return -1;
    w->flags = flags;
    return flags;
}

int EngSetWindowValue(int key, int value) {
    const int index = EngWindowIndex(key);
    EngWindow_s* w = Win(index);
    if (w == nullptr) return -1;
    w->value = value;
    return index;
}

// Replaces all five callbacks at once, so a null clears the earlier one. For a window without a
// screen, EngShowWindowIndex runs onHide only if onShow is set too; with no onShow it uses
// onNotify.
void EngSetWindowCallbacks(int key, EngShowFn onShow, EngHideFn onHide, EngPointFn onMoveAlways,
                           EngPointFn onHold, EngKeyFn onKey) {
    EngWindow_s* w = Win(EngWindowIndex(key));
    if (w == nullptr) return;
    w->onShow = onShow;
    w->onHide = onHide;
    w->onMoveAlways = onMoveAlways;
    w->onHold = onHold;
    w->onKey = onKey;
}

// An unused slot answers 0, the same as a hidden window, and only a negative index gives -1.
// EngWindowPriorityByKey answers -1 for an unknown key.
int EngWindowPriority(int index) {
    if (index < 0) return -1;
    const EngWindow_s* w = Win(index);
    return w != nullptr ? w->priority : 0;
}

int EngWindowFlagTest(int index, int mask) {
    const EngWindow_s* w = Win(index);
    return w != nullptr ? (w->flags & mask) : 0;
}

void EngGetWindowRect(int index, int* x, int* y, int* w, int* h) {
    const EngWindow_s* win = Win(index);
    if (win == nullptr) return;
    if (x != nullptr) *x = win->x;
    if (y != nullptr) *y = win->y;
    if (w != nullptr) *w = win->w;
    if (h != nullptr) *h = win->h;
}

int EngWindowPriorityByKey(int key) {
    const EngWindow_s* w = Win(EngWindowIndex(key));
    return w != nullptr ? w->priority : -1;
}

// Cuts the window to the program area and writes the result to out, or to the shared gClipRect
// when out is null. At a program width of 800, a window at x -50 with width 900 gives 0 to 800. An
// unknown window gives an all-zero rectangle, and one wholly off the right side gives a right edge
// less than its left.
void EngWindowClip(int index, EngRect_s* out) {
    EngRect_s r{};
    if (const EngWindow_s* w = Win(index)) {
        r.left = std::max(w->x, 0);
        r.top = std::max(w->y, 0);
        r.right = std::min(w->x + w->w, gScreenWidth);
        r.bottom = std::min(w->y + w->h, gScreenHeight);
    }
    if (out != nullptr)
        *out = r;
    else
        gClipRect = r;
}

// Also replaces the shared clip rectangle, so a nested call for another window leaves that
// window's clip behind.
void EngSetDrawTarget(int index) {
    gEngDrawTarget = index;
    EngWindowClip(index, nullptr);
}

// ---- showing and hiding ----

int EngShowWindowIndex(int index, int priority, bool withLinked, bool redraw) {
    if (index < 0) return -1;
    EngWindow_s* w = Win(index);
    if (w == nullptr) return -1;
    // Priority 0 means hidden, and a negative one is taken as 0.
    if (priority < 0) priority = 0;
    const int old = w->priority;
    // Read before the order is rebuilt, so it tells whether the window was on show until now.
    const bool wasInOrder = InOrder(index);
    w->priority = priority;
    if (priority == 0) w->hotButton = 0;

    bool notifyBranch = false;
    const int code = priority > 0 ? kEngNotifyShown : kEngNotifyHidden;
    // Only the step from 0 to a positive priority builds, and only the step back to 0 hides; going
    // from 100 to 200 just changes the order. The new priority is already stored when the hook or
    // callback runs.
    if (w->gui != nullptr) {
        if (old == 0 && priority > 0) {
            if (gEngGuiHooks.build != nullptr) gEngGuiHooks.build(w->gui, index);
        } else if (old > 0 && priority == 0) {
            if (gEngGuiHooks.hide != nullptr) gEngGuiHooks.hide(w->gui, index);
        }
    } else if (w->onShow != nullptr) {
        if (old == 0 && priority > 0)
            w->onShow(index);
        else if (old > 0 && priority == 0 && w->onHide != nullptr)
            w->onHide(index);
    } else {
        notifyBranch = true;
        if (wasInOrder && w->onNotify != nullptr) w->onNotify(index, code, priority);
    }
    // The callbacks may have moved the table; take the record again.
    w = Win(index);
    if (w == nullptr) return -1;
    // Asks for one draw at level 1, whatever level the next redraw has. EngDrawPopupList, for one,
    // creates its buttons only at that level.
    w->pendingLevel = 1;

    if (withLinked) {
        for (int i = 0; i < 5; ++i) {
            // An empty link is key 0, which finds no window and is skipped.
            EngWindow_s* l = Win(EngWindowIndex(w->linked[i]));
            if (l == nullptr) continue;
            // Linked windows follow the priority only when this window has neither a screen nor
            // onShow; otherwise they just get a draw at level 1. They are changed directly, so
            // their own callbacks do not run.
            if (notifyBranch) {
                l->priority = priority > 0 ? l->defaultPriority : 0;
                if (l->priority == 0) l->hotButton = 0;
                if (w->onNotify != nullptr) w->onNotify(index, code, l->priority);
            }
            l->pendingLevel = 1;
        }
    }
    // Has to come after the priorities of the window and its links are final, as the redraw relies
    // on the order and not on the priorities.
    RebuildOrder();
    if (redraw) EngRedrawAll(0, true);
    return index;
}

// Draws nothing, so the change becomes visible at the next redraw; EngShowWindowAt does the same
// with one. Priority 0 hides the window.
int EngShowWindow(int key, int priority) {
    return EngShowWindowIndex(EngWindowIndex(key), priority, false, false);
}

int EngShowWindowDefault(int key) {
    const EngWindow_s* w = Win(EngWindowIndex(key));
    return w != nullptr ? EngShowWindowIndex(EngWindowIndex(key), w->defaultPriority, false, false) : -1;
}

int EngShowWindowLinked(int key) {
    const int index = EngWindowIndex(key);
    const EngWindow_s* w = Win(index);
    return w != nullptr ? EngShowWindowIndex(index, w->defaultPriority, true, true) : -1;
}

int EngShowWindowAt(int key, int priority, bool withLinked) {
    return EngShowWindowIndex(EngWindowIndex(key), priority, withLinked, true);
}

int EngShowWindowIndexLinked(int index, int priority, bool withLinked) {
    return EngShowWindowIndex(index, priority, withLinked, true);
}

int EngShowWindowIndexRedraw(int index, int priority, bool redraw) {
    return EngShowWindowIndex(index, priority, false, redraw);
}

// Both steps run without a redraw and share the one at the end, so the state in between is not
// drawn by this function. An unknown key on either side skips just that step.
void EngSwapWindow(int hideKey, int showKey, bool redraw) {
    const int hide = EngWindowIndex(hideKey);
    if (hide > 0) EngShowWindowIndex(hide, 0, true, false);
    const int show = EngWindowIndex(showKey);
    if (const EngWindow_s* w = Win(show)) EngShowWindowIndex(show, w->defaultPriority, true, false);
    if (redraw) EngRedrawAll(0, true);
}

void EngSwapWindowLinked(int hideKey, int showKey) {
    EngSwapWindow(hideKey, showKey, true);
}

// Builds a window's content again without drawing it. With rebuild set, the hide step runs first,
// which for a screen also saves the scroll offsets that its build then restores.
int EngRefreshWindow(int key, bool rebuild) {
    const int index = EngWindowIndex(key);
    EngWindow_s* w = Win(index);
    if (w == nullptr) return -1;
    int answer = 0;
    if (w->gui != nullptr) {
        EngGuiData_c* gui = w->gui;
        if (rebuild && gEngGuiHooks.hide != nullptr) gEngGuiHooks.hide(gui, index);
        if (gEngGuiHooks.build != nullptr) answer = gEngGuiHooks.build(gui, index);
        w = Win(index);
        // A hidden window was built above all the same, so it is torn down again and ends as it
        // began.
        if (w != nullptr && w->priority == 0 && gEngGuiHooks.hide != nullptr) gEngGuiHooks.hide(gui, index);
        return answer;
    }
    if (rebuild && w->onHide != nullptr) w->onHide(index);
    w = Win(index);
    if (w != nullptr && w->onShow != nullptr) {
        answer = w->onShow(index);
        w = Win(index);
        if (w != nullptr && w->priority == 0 && w->onHide != nullptr) w->onHide(index);
    }
    return answer;
}

// ---- drawing ----

void EngRedraw(int level, bool present, int onlyWindow, const EngRect_s* rect) {
    if (!gAppActive || gEngWindows.windows == nullptr) return;
    // At a level above 0 the hovered button is forgotten before the windows draw.
    if (level > 0) gInput.hoveredButton = -1;
    EngWindowTable_s& t = gEngWindows;

    // Which windows can be seen: none below an opaque full-screen window.
    bool covered = false;
    // Goes from the topmost window down. The covering window is marked visible before covered
    // turns true, so it is drawn itself. It must fill the program area exactly: starting at x 1 or
    // being one pixel narrower does not hide what lies below.
    for (int i = t.shownCount - 1; i >= 0; --i) {
        EngWindow_s& w = t.windows[t.order[i]];
        if (OverlapsScreen(w)) w.onScreen = covered ? 0 : 1;
        if (!covered && (w.flags & kEngWinOpaque) && w.x == 0 && w.y == 0 && w.w == gScreenWidth &&
            w.h == gScreenHeight)
            covered = true;
    }

    if (gEngDx9.BeginScene() > 0) {
        // Copy the order: a draw callback may show or hide windows.
        const int count = t.shownCount;
        // Up to 256 shown windows fit on the stack; a longer list is allocated and freed after the
        // loop.
        int32_t order[256];
        int32_t* list =
            count <= 256 ? order : static_cast<int32_t*>(std::malloc(size_t(count) * sizeof(int32_t)));
        if (list != nullptr) {
            std::memcpy(list, t.order, size_t(count) * sizeof(int32_t));
            for (int i = 0; i < count; ++i) {
                const int index = list[i];
                // Fetched by slot in each round, because an earlier callback may have moved the
                // table.
                EngWindow_s* w = Win(index);
                if (w == nullptr || !w->onScreen) continue;
                // With a rectangle given, windows that do not touch it are left out.
                if (rect != nullptr && !Overlaps(*w, *rect)) continue;
                if (w->gui != nullptr) {
                    if (gEngGuiHooks.draw != nullptr) gEngGuiHooks.draw(w->gui, index, level);
                } else if (w->onDraw != nullptr) {
                    int drawLevel;
                    // A waiting level is used once and takes the place of the redraw's own.
                    // Without one, a redraw meant for slot 3 at level 1 draws slot 3 at 1 and the
                    // others it reaches at 0. The mark is cleared before onDraw runs, so a show
                    // made inside the callback can set it again.
                    if (w->pendingLevel == -1) {
                        drawLevel = (onlyWindow == -1 || onlyWindow == index) ? level : 0;
                    } else {
                        drawLevel = w->pendingLevel;
                        w->pendingLevel = -1;
                    }
                    w->onDraw(index, drawLevel);
                }
            }
            if (list != order) std::free(list);
        }
        gEngDx9.EndScene();
    }
    // Runs after the scene has ended, and also when it could not begin.
    EngRunDrawCallbacks();
    if (present) EngPresent();
}

void EngRedrawAll(int level, bool present) {
    EngRedraw(level, present, -1, nullptr);
}

void EngRedrawWindow(int level, bool present, int key) {
    const int index = EngWindowIndex(key);
    const EngWindow_s* w = Win(index);
    if (w == nullptr) return;
    // The rectangle brings in the windows above and below that overlap this one, so that they are
    // painted again in the right order.
    const EngRect_s r{w->x, w->y, w->x + w->w, w->y + w->h};
    EngRedraw(level, present, index, &r);
}

// Does nothing until a new layout is asked for. Then the windows that belong to a screen, hidden
// ones included, take the program size, and one redraw at level 1 follows; windows without a
// screen are passed over.
void EngFrameUpdate() {
    if (!gEngRelayoutPending) return;
    if (gBeforeLayout != nullptr) gBeforeLayout();
    for (int i = 1; i < gEngWindows.highWater; ++i) {
        const EngWindow_s* w = Win(i);
        if (w != nullptr && w->gui != nullptr && gEngGuiHooks.layout != nullptr)
            gEngGuiHooks.layout(w->gui, i, gScreenWidth, gScreenHeight);
    }
    if (gAfterLayout != nullptr) gAfterLayout();
    gEngRelayoutPending = false;
    EngRedrawAll(1, true);
}

void EngSetBeforeLayoutHook(void (*fn)()) {
    gBeforeLayout = fn;
}

void EngSetAfterLayoutHook(void (*fn)()) {
    gAfterLayout = fn;
}

// ---- pointer geometry ----

bool EngWindowContains(int index, int x, int y) {
    // Tests the rectangle only, so a hidden window can contain the point too. The right and bottom
    // edges lie outside.
    const EngWindow_s* w = Win(index);
    return w != nullptr && x >= w->x && x < w->x + w->w && y >= w->y && y < w->y + w->h;
}

bool EngPointerCaptured() {
    const EngWindowTable_s& t = gEngWindows;
    for (int i = 0; i < t.shownCount; ++i) {
        const EngWindow_s& w = t.windows[t.order[i]];
        if (w.moving || w.resizing) return true;
    }
    return false;
}

// Finds the topmost shown window at a point, or 0. A non-zero below continues the search just
// under that window, so a caller can walk down a stack. A negative x matches every window. Window
// flags count only if skipMask has them: with mask 0, transparent windows are found like the
// others.
int EngWindowAt(int x, int y, int skipMask, int below) {
    const EngWindowTable_s& t = gEngWindows;
    if (t.windows == nullptr) return 0;
    if (below == 0) {
        // A window being moved or resized keeps the pointer even when the pointer has left its
        // rectangle.
        for (int i = t.shownCount - 1; i >= 0; --i) {
            const EngWindow_s& w = t.windows[t.order[i]];
            if (w.moving || w.resizing) return t.order[i];
        }
    } else {
        const EngWindow_s* b = Win(below);
        // When the mask includes it, a modal window ends the search: nothing beneath it is offered
        // for a real point.
        if (b != nullptr && (b->flags & kEngWinModal & skipMask) && x >= 0) return 0;
    }
    int i = t.shownCount - 1;
    if (below != 0) {
        while (i >= 0 && t.order[i] != below)
            --i;
        --i; // just past it (nothing when it is not shown)
    }
    for (; i >= 0; --i) {
        const int index = t.order[i];
        const EngWindow_s& w = t.windows[index];
        const bool inside = x < 0 || (x >= w.x && x < w.x + w.w && y >= w.y && y < w.y + w.h);
        if (inside && !(w.flags & kEngWinTransparent & skipMask)) return index;
    }
    return 0;
}

// The hot button is that of the window found, or 0 when there is none.
int EngWindowAtWithButton(int x, int y, int skipMask, int below, int* hot) {
    const int index = EngWindowAt(x, y, skipMask, below);
    if (hot != nullptr) {
        const EngWindow_s* w = Win(index);
        *hot = w != nullptr ? w->hotButton : 0;
    }
    return index;
}

// Counts the windows covering the keyed one at a point: 0 means it is on top there. The answer is
// 999 when it is not shown, when the point is outside it, or when a modal window higher up does
// not contain the point.
int EngCountWindowsAbove(int key, int x, int y, int skipMask) {
    const EngWindowTable_s& t = gEngWindows;
    int count = 0;
    for (int i = t.shownCount - 1; i >= 0; --i) {
        const EngWindow_s& w = t.windows[t.order[i]];
        const bool inside = x >= w.x && x < w.x + w.w && y >= w.y && y < w.y + w.h;
        if (inside) {
            if (w.key == key) return w.priority > 0 ? count : 999;
            if (!(w.flags & kEngWinTransparent & skipMask)) ++count;
        } else if ((w.flags & kEngWinModal & skipMask) || w.key == key) {
            return 999;
        }
    }
    return 999;
}

bool EngWindowIntersects(int index, const EngRect_s& rect) {
    const EngWindow_s* w = Win(index);
    return w != nullptr && Overlaps(*w, rect);
}

// Tells which pair of edges a press grabs: 0 none, 1 left or right, 2 top or bottom. For a window
// at 0, 0 of 200 by 100, the point 198, 50 gives 1 and 100, 3 gives 2; at a corner with equal
// distances, 1 wins. Distances are measured to the lines through the edges, so the point is
// expected to be on the window or close to it.
int EngResizeEdge(int index, int x, int y) {
    const EngWindow_s* w = Win(index);
    if (w == nullptr) return 0;
    const bool near = std::abs(x - w->x) <= kEdge || std::abs(x - (w->x + w->w)) <= kEdge ||
                      std::abs(y - w->y) <= kEdge || std::abs(y - (w->y + w->h)) <= kEdge;
    if (!near) return 0;
    const int dx = std::min(x - w->x, w->x + w->w - x);
    const int dy = std::min(y - w->y, w->y + w->h - y);
    return dy < dx ? 2 : 1;
}

// The grab values are the pointer's offset from the window's top left corner, since
// EngMoveDraggedWindow subtracts them from the pointer position.
void EngSetDragWindow(int index, int grabX, int grabY) {
    gEngWindows.dragWindow = index;
    gEngWindows.dragGrabX = grabX;
    gEngWindows.dragGrabY = grabY;
}

// Meant to be called again and again during a drag. Returns the dragged slot, including on the
// call that ends the drag, and 0 when there is none. With the pointer at 300 and a grab offset of
// 20, the window moves to x 280.
int EngMoveDraggedWindow() {
    EngWindowTable_s& t = gEngWindows;
    const int index = t.dragWindow;
    if (index == 0) return 0;
    EngWindow_s* w = Win(index);
    if (w != nullptr && gInput.rightButtonHeld && w->priority > 0) {
        const int x = gInput.pointerX - t.dragGrabX, y = gInput.pointerY - t.dragGrabY;
        if (x != w->x || y != w->y) {
            w->x = x;
            w->y = y;
            EngRedrawAll(0, true);
        }
        return index;
    }
    // The drag ends when the right button is up or the window is hidden or gone.
    t.dragWindow = 0;
    return index;
}

void EngApplyWindowMove(int index, int px, int py) {
    EngWindow_s* w = Win(index);
    if (w == nullptr) return;
    // Here the grab point is the last pointer position, not an offset as in a drag. It moves along
    // with each call, so only the new distance is added: from 100 to 110 the window moves by 10.
    w->x += px - w->grabX;
    w->y += py - w->grabY;
    w->grabX = px;
    w->grabY = py;
    EngRefreshWindow(w->key, true);
}

void EngApplyWindowResize(int index, int* px, int* py) {
    EngWindow_s* w = Win(index);
    if (w == nullptr || px == nullptr || py == nullptr) return;
    // The edge is not passed in but found from where the last grab point lies, tested in the order
    // left, right, top and then bottom. The grab point must therefore stay on the edge between
    // calls.
    if (std::abs(w->grabX - w->x) <= kEdge) {
        const int d = *px - w->grabX;
        w->x += d;
        w->w -= d;
        // Below the minimum, the window is widened to the left again so that the right edge stays
        // put. With x 100, width 50 and the pointer going from 100 to 140, the width would be 10;
        // it becomes 20, and x and the pointer value become 130.
        if (w->w < kMinSize) {
            const int back = kMinSize - w->w;
            w->w = kMinSize;
            w->x -= back;
            *px -= back;
        }
    } else if (std::abs(w->grabX - (w->x + w->w)) <= kEdge) {
        w->w += *px - w->grabX;
        // On this side x stays and only the pointer value is corrected. With x 100 and width 50,
        // dragging from 150 to 110 leaves width 20 and the value 120.
        if (w->w < kMinSize) {
            *px += kMinSize - w->w;
            w->w = kMinSize;
        }
    } else if (std::abs(w->grabY - w->y) <= kEdge) {
        const int d = *py - w->grabY;
        w->y += d;
        w->h -= d;
        if (w->h < kMinSize) {
            const int back = kMinSize - w->h;
            w->h = kMinSize;
            w->y -= back;
            *py -= back;
        }
    } else {
        w->h += *py - w->grabY;
        if (w->h < kMinSize) {
            *py += kMinSize - w->h;
            w->h = kMinSize;
        }
    }
    // Stores the corrected position, which the caller also gets back through the pointers. With
    // the raw one, the next call could find the grab point off its edge and pick another.
    w->grabX = *px;
    w->grabY = *py;
    EngRefreshWindow(w->key, true);
}

// ---- click regions ----

void EngAddClickRegion(int key, int value, const EngRect_s& rect) {
    EngWindow_s* w = Win(EngWindowIndex(key));
    if (w == nullptr) return;
    auto* r = static_cast<EngClickRegion_s*>(EngHeapCalloc(1, sizeof(EngClickRegion_s)));
    if (r == nullptr) return;
    r->left = rect.left;
    r->top = rect.top;
    r->right = rect.right;
    r->bottom = rect.bottom;
    r->value = value;
    // New regions go to the front of the list. The window owns them until EngRemoveClickRegions or
    // EngShutdownWindows frees them.
    r->next = w->clickRegions;
    w->clickRegions = r;
}

// The value -1 removes all regions of the window; any other value removes each region carrying it.
void EngRemoveClickRegions(int key, int value) {
    EngWindow_s* w = Win(EngWindowIndex(key));
    if (w == nullptr) return;
    // Walks by the address of the link, so the first region is unhooked in the same way as a later
    // one.
    EngClickRegion_s** link = &w->clickRegions;
    while (*link != nullptr) {
        EngClickRegion_s* r = *link;
        if (value == -1 || r->value == value) {
            *link = r->next;
            EngHeapFree(r);
        } else {
            link = &r->next;
        }
    }
}

// An empty list answers false. Points on the right or bottom edge are outside.
bool EngPointInRegions(int x, int y, const EngClickRegion_s* list) {
    for (const EngClickRegion_s* r = list; r != nullptr; r = r->next)
        if (x >= r->left && x < r->right && y >= r->top && y < r->bottom) return true;
    return false;
}

// ---- cursors ----

void EngSetCursor(int cursor, bool force) {
    if (cursor == gCursor) return;
    // The wait cursor gives way only to a forced change. A request refused here is not remembered
    // either, so EngRestoreCursor will not bring it back.
    if (gCursor == kEngCursorWait && !force) return;
    gRememberedCursor = cursor;
    ApplyCursor(cursor);
}

void EngRestoreCursor() {
    ApplyCursor(gRememberedCursor);
}

int EngCurrentCursor() {
    return gCursor;
}

// Shows a cursor without remembering it, so EngRestoreCursor can go back to the one set before.
void EngShowSizingCursor(int cursor) {
    ApplyCursor(cursor);
}

// ---- pop-ups ----

int EngShowPopup(int key, const EngPopupList_s* list) {
    return EngRunPopup(key, list, nullptr);
}

int EngRunPopup(int key, const EngPopupList_s* list, void (*idle)()) {
    const int index = EngWindowIndex(key);
    EngWindow_s* w = Win(index);
    // Only a hidden window flagged as a pop-up can be run; anything else answers -1 and shows
    // nothing.
    if (w == nullptr || w->priority != 0 || !(w->flags & kEngWinPopup)) return -1;
    int priority = w->defaultPriority;
    // The pop-up goes one above the topmost window under its own top left corner: over a window of
    // priority 100 it gets 101. With no window there the priority is 0 and the pop-up is not
    // shown.
    if (list != nullptr && (list->flags & kEngPopupAboveCorner)) {
        const int under = EngWindowAt(w->x, w->y, 0, 0);
        priority = under > 0 ? gEngWindows.windows[under].priority + 1 : 0;
    }
    // The window keeps the pointer and not a copy, so the list must live as long as the pop-up is
    // drawn from it.
    w->popupList = list;
    if (priority > 0) EngShowWindowIndex(index, priority, true, true);

    // A modal pop-up runs its own input loop here and returns after it is hidden; any other
    // returns at once and stays open.
    if (priority > 0 && list != nullptr && (list->flags & kEngPopupModal)) {
        try {
            // Starting 50 ms in the past lets the first pass run without waiting.
            int64_t lastPass = SysNowMs() - 50;
            for (;;) {
                // Checked at the head of each pass, so the loop also ends when a callback hides
                // the pop-up.
                w = Win(index);
                if (w == nullptr || w->priority == 0) break;
                EngThrowIfClosing();
                // At most one pass every 50 ms.
                const int64_t wait = lastPass + 50 - SysNowMs();
                if (wait > 0) SysSleepMs(wait);
                lastPass = SysNowMs();
                EngDispatchInput(0, true);
                EngThrowIfClosing();
                // Esc is looked for both before and after the wait, so one that is replaced as the
                // last key during the wait still counts.
                bool esc = gLastKey == kEngKeyEsc;
                const int result = EngWaitEvent(true, false, 0);
                esc = esc || gLastKey == kEngKeyEsc;
                EngDispatchClick(0, true);
                if (idle != nullptr) idle();
                if (result == kEngHandled || esc) {
                    // The key is used up here, so the code that runs after the pop-up does not see
                    // the same Esc again.
                    if (esc) gLastKey = 0;
                    if (Win(index) != nullptr && Win(index)->priority > 0)
                        EngShowWindowIndex(index, 0, true, false);
                }
            }
        } catch (...) {
            // Leaving by the exit exception: the pop-up goes away with it.
            if (EngWindow_s* p = Win(index); p != nullptr && p->priority > 0)
                EngShowWindowIndex(index, 0, true, false);
            throw;
        }
    }
    EngRedrawAll(1, true);
    return priority > 0 ? index : -1;
}

void EngClosePopups() {
    // Windows of screens have a null onDraw. Without this test, a null hook would match every one
    // of them on show and hide it.
    if (gEngInputBoxDraw == nullptr) return;
    bool hid = false;
    for (int i = 1; i < gEngWindows.highWater; ++i) {
        const EngWindow_s* w = Win(i);
        if (w != nullptr && w->priority > 0 && w->onDraw == gEngInputBoxDraw) {
            EngShowWindowIndex(i, 0, false, false);
            hid = true;
        }
    }
    if (hid) EngRedrawAll(0, true);
}

void EngDrawPopupList(int index, int level) {
    EngWindow_s* w = Win(index);
    if (w == nullptr) return;
    EngSetDrawTarget(index);
    const EngPopupList_s* list = w->popupList;
    if (list == nullptr) return;
    // An image number of 0 means a plain background in the list's colour.
    if (list->image == 0) {
        EngRect_s r{w->x, w->y, w->x + w->w, w->y + w->h};
        EngFillRect(&r, list->colour, &gClipRect);
    }
    // At level 1 the buttons are made afresh from the items, after the old ones are removed so
    // that they do not pile up. Other levels only draw the buttons already there.
    if (level == 1) {
        EngRemoveButtons(0, index);
        int y = w->y + 1;
        for (int i = 0; i < list->count && list->items != nullptr; ++i) {
            EngButton_s b;
            // Button ids start at 1, so the item at index 0 gets id 1.
            EngInitButtonRecord(i + 1, w->x + 1, y, 0, list->items[i].text, &b);
            b.callback = list->items[i].callback;
            EngAddButton(b, true);
            // The next button starts one pixel below this one, whose height comes from the filled
            // record: in a window at y 100, a first button of height 20 starts at 101 and the
            // second at 122.
            y += (b.bottom - b.top) + 1;
        }
    } else {
        EngDrawWindowButtons(index, false);
    }
}
