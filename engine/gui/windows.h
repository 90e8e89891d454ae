#pragma once
// The layered engine windows: every visible thing lives in one. A window has
// a key (its name), a priority that orders it among the others, a rectangle
// and callbacks. Drawing goes from the lowest priority up, the pointer from
// the highest down; among equal priorities the lower slot lies above.
// Callbacks receive the slot index, never the key.
#include <cstdint>
#include <initializer_list>

#include "engine/media/device.h"

class EngGuiData_c; // the screen set that owns a screen window

using EngDrawFn = void (*)(int index, int level);
using EngMouseFn = int (*)(int index, int x, int y, int arg); // 1 passes the move on
using EngClickFn = int (*)(int index, int x, int y, int arg); // 1 passes the click on
using EngNotifyFn = void (*)(int index, int code, int value);
using EngShowFn = int (*)(int index);
using EngHideFn = void (*)(int index);
using EngPointFn = void (*)(int index, int x, int y);
using EngKeyFn = int (*)(int index, int key); // 0 stops the key

// Window flags the engine tests.
enum : int32_t {
    kEngWinModal = 0x01,
    kEngWinTransparent = 0x02,
    kEngWinOpenOutsideRegions = 0x04,
    kEngWinPopup = 0x20,
    kEngWinOpaque = 0x40,
    kEngWinMovable = 0x80,
    kEngWinResizable = 0x100,
};

// Notify codes.
enum : int { kEngNotifyShown = 2, kEngNotifyHidden = 3 };

struct EngClickRegion_s {
    int32_t left, top, right, bottom;
    int32_t value;
    EngClickRegion_s* next;
};

struct EngPopupItem_s {
    char16_t text[50];
    void (*callback)(int id);
};

// Pop-up list flags.
enum : int32_t { kEngPopupModal = 1, kEngPopupAboveCorner = 2 };

struct EngPopupList_s {
    int32_t image; // image id of the background, 0 none
    uint32_t colour;
    int32_t flags;
    int32_t count;
    const EngPopupItem_s* items;
};

struct EngWindow_s {
    EngDrawFn onDraw;
    EngMouseFn onMouseMove;
    EngClickFn onClick;
    EngNotifyFn onNotify;
    EngShowFn onShow;
    EngHideFn onHide;
    EngPointFn onMoveAlways;
    EngPointFn onHold;
    EngKeyFn onKey;
    int32_t reserved1;
    int32_t key;
    int32_t x, y;
    int32_t flags;
    int32_t priority;
    int32_t w, h;
    int32_t defaultPriority;
    int32_t linked[5];
    int32_t reserved2;
    int32_t value;
    int32_t reserved3;
    int32_t hotButton;
    int32_t pendingLevel;
    int32_t grabX, grabY;
    uint8_t moving;
    uint8_t resizing;
    EngClickRegion_s* clickRegions;
    const EngPopupList_s* popupList;
    uint8_t onScreen;
    EngGuiData_c* gui;
};

struct EngWindowTable_s {
    int32_t capacity;
    EngWindow_s* windows;
    int32_t* order;
    int32_t shownCount;
    int32_t highWater;
    int32_t reserved;
    int32_t dragWindow, dragGrabX, dragGrabY;
};
extern EngWindowTable_s gEngWindows;

// What the screen set (the screens with their element lists) does for the
// windows it owns. Each may be null; the screen set installs them.
struct EngGuiHooks_s {
    int (*build)(EngGuiData_c* gui, int index) = nullptr; // show: build the screen
    void (*hide)(EngGuiData_c* gui, int index) = nullptr;
    void (*draw)(EngGuiData_c* gui, int index, int level) = nullptr;
    int (*mouseMove)(EngGuiData_c* gui, int index, int x, int y, int arg) = nullptr;
    int (*click)(EngGuiData_c* gui, int index, int x, int y, int arg) = nullptr;
    void (*hold)(EngGuiData_c* gui, int index, int x, int y) = nullptr;
    bool (*moveAlways)(EngGuiData_c* gui, int index, int x, int y) = nullptr; // false: has none
    // Relayout for a new screen size: false when the set holds no entry at this slot.
    bool (*layout)(EngGuiData_c* gui, int index, int screenWidth, int screenHeight) = nullptr;
};
extern EngGuiHooks_s gEngGuiHooks;

// The draw callback of the text input box; EngClosePopups hides the windows
// that use it. Set by the input box.
extern EngDrawFn gEngInputBoxDraw;
// The slot index that drawing and new buttons go to (0 none).
extern int gEngDrawTarget;

// Creating and finding.
bool EngInitWindows(int capacity);
void EngShutdownWindows(); // frees the table (and the click regions)
int EngCreateWindowV(int key, EngDrawFn onDraw, EngMouseFn onMouseMove, EngClickFn onClick,
                     EngNotifyFn onNotify, int defaultPriority, int linkedCount, const int* linked);
inline int EngCreateWindow(int key, EngDrawFn onDraw, EngMouseFn onMouseMove, EngClickFn onClick,
                           EngNotifyFn onNotify, int defaultPriority, int linkedCount = 0,
                           std::initializer_list<int> linked = {}) {
    return EngCreateWindowV(key, onDraw, onMouseMove, onClick, onNotify, defaultPriority,
                            linkedCount < int(linked.size()) ? linkedCount : int(linked.size()),
                            linked.begin());
}
inline int EngCreateWindowNoNotify(int key, EngDrawFn onDraw, EngMouseFn onMouseMove, EngClickFn onClick,
                                   int defaultPriority, int linkedCount = 0,
                                   std::initializer_list<int> linked = {}) {
    return EngCreateWindow(key, onDraw, onMouseMove, onClick, nullptr, defaultPriority, linkedCount, linked);
}
// A window for a screen; an existing window with the key is answered as it
// is. Grows the table by 10 slots when it is full. The slot is written to
// *slotOut when given.
int EngAddGuiWindow(EngGuiData_c* gui, int key, int x, int y, int w, int h, int32_t* slotOut);
int EngWindowIndex(int key);
bool EngSetWindowPos(int key, int x, int y);
bool EngSetWindowSize(int key, int w, int h);
int EngSetWindowFlags(int key, int flags);
int EngSetWindowValue(int key, int value);
void EngSetWindowCallbacks(int key, EngShowFn onShow, EngHideFn onHide, EngPointFn onMoveAlways,
                           EngPointFn onHold, EngKeyFn onKey);
int EngWindowPriority(int index);
int EngWindowFlagTest(int index, int mask);
void EngGetWindowRect(int index, int* x, int* y, int* w, int* h);
int EngWindowPriorityByKey(int key);
// The window's record by slot, null outside the used slots.
EngWindow_s* EngWindowAtIndex(int index);
void EngWindowClip(int index, EngRect_s* out);
void EngSetDrawTarget(int index);

// Showing and hiding.
int EngShowWindowIndex(int index, int priority, bool withLinked, bool redraw);
int EngShowWindow(int key, int priority);
int EngShowWindowDefault(int key);
int EngShowWindowLinked(int key);
int EngShowWindowAt(int key, int priority, bool withLinked);
int EngShowWindowIndexLinked(int index, int priority, bool withLinked);
int EngShowWindowIndexRedraw(int index, int priority, bool redraw);
void EngSwapWindow(int hideKey, int showKey, bool redraw);
void EngSwapWindowLinked(int hideKey, int showKey);
int EngRefreshWindow(int key, bool rebuild);

// Drawing.
void EngRedraw(int level, bool present, int onlyWindow, const EngRect_s* rect);
void EngRedrawAll(int level, bool present);
void EngRedrawWindow(int level, bool present, int key);
void EngFrameUpdate();
void EngSetBeforeLayoutHook(void (*fn)());
void EngSetAfterLayoutHook(void (*fn)());

// Pointer geometry.
int EngWindowAt(int x, int y, int skipMask, int below);
int EngWindowAtWithButton(int x, int y, int skipMask, int below, int* hot);
int EngCountWindowsAbove(int key, int x, int y, int skipMask);
bool EngWindowIntersects(int index, const EngRect_s& rect);
int EngResizeEdge(int index, int x, int y);
bool EngWindowContains(int index, int x, int y);
void EngSetDragWindow(int index, int grabX, int grabY);
int EngMoveDraggedWindow();
// Moving and resizing by the pointer (the move dispatch applies them).
void EngApplyWindowMove(int index, int px, int py);
void EngApplyWindowResize(int index, int* px, int* py);
// True while some shown window follows the pointer or is being resized.
bool EngPointerCaptured();

// Click regions.
void EngAddClickRegion(int key, int value, const EngRect_s& rect);
void EngRemoveClickRegions(int key, int value);
bool EngPointInRegions(int x, int y, const EngClickRegion_s* list);

// Cursors: the platform's standard ones.
enum EngCursor_e : int { kEngCursorArrow = 0, kEngCursorWait, kEngCursorSizeWE, kEngCursorSizeNS };
extern void (*gEngCursorHook)(int cursor);
void EngSetCursor(int cursor, bool force);
void EngRestoreCursor();
int EngCurrentCursor();
// Shows a sizing cursor without changing the one that EngRestoreCursor sets.
void EngShowSizingCursor(int cursor);

// Pop-ups.
int EngShowPopup(int key, const EngPopupList_s* list);
int EngRunPopup(int key, const EngPopupList_s* list, void (*idle)());
void EngClosePopups();
void EngDrawPopupList(int index, int level);
