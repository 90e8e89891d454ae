#include "engine/gui/input.h"

#include <cstdio>
#include <cstdlib>
#include <deque>

#include "engine/gui/buttons.h"
#include "engine/gui/event_wait.h"
#include "engine/core/heap.h"
#include "engine/gui/message_queue.h"
#include "engine/gui/scroll_box.h"
#include "engine/text/utf.h"
#include "engine/media/window_device.h"
#include "engine/gui/windows.h"
#include "platform/sys/clock.h"

EngInput_s gInput;
int32_t gLastKey = 0;
EngElementHooks_s gEngElementHooks;
bool (*gEngMediaSkipHook)(bool byKey) = nullptr;
bool gEngQuitReceived = false;
volatile std::sig_atomic_t gEngStopSignal = 0;

namespace {

void (*gClickHook)() = nullptr;
int32_t gSeenX = -1, gSeenY = -1; // the pointer as the previous move dispatch saw it
int64_t gLastMoveTime = 0;
int32_t gKeySeen = 0, gKeyDownSeen = 0; // what the key dispatch acted on last
// Every key that reaches gLastKey counts up; the key dispatch notes the count
// it offered, so that the same letter typed twice is two keys.
uint32_t gKeySerial = 0, gKeySerialSeen = 0;
// Keys that came while the one in gLastKey had not yet been offered to the
// windows, oldest first: a fast typist's letters all arrive, in order,
// rather than each new one replacing the last in the one key slot.
constexpr size_t kKeyQueueMax = 256;
// A key travels with the modifiers held when it arrived: a chord whose press
// and release come in one pass has let go of Shift before the key is acted on.
struct QueuedKey_s {
    int32_t key;
    uint8_t modifiers;
};
std::deque<QueuedKey_s> gKeyQueue;
uint8_t gLastKeyModifiers = 0; // those of the key in gLastKey
// Those of the key being acted on, -1 while none is: the modifier queries
// answer from it then, and from the keys held now otherwise.
int gActingModifiers = -1;

void PutKey(QueuedKey_s k) {
    gLastKey = k.key;
    gLastKeyModifiers = k.modifiers;
    ++gKeySerial;
}

uint8_t HeldModifiers() {
    return uint8_t((gInput.shiftHeld ? kEngModShift : 0) | (gInput.ctrlHeld ? kEngModCtrl : 0));
}

bool KeyWaitsForDispatch() {
    return gLastKey != 0 && gKeySerial != gKeySerialSeen;
}

// A key from a message: into the slot when it is free or its key was offered,
// else behind the keys that wait.
void DeliverKey(int32_t key) {
    const QueuedKey_s k{key, HeldModifiers()};
    if (!KeyWaitsForDispatch() && gKeyQueue.empty()) {
        PutKey(k);
        return;
    }
    if (gKeyQueue.size() < kKeyQueueMax) gKeyQueue.push_back(k);
}

// The next waiting key moves into the slot once its key was used up or offered.
void TakeQueuedKey() {
    if (gKeyQueue.empty() || KeyWaitsForDispatch()) return;
    PutKey(gKeyQueue.front());
    gKeyQueue.pop_front();
}

int64_t InputHook(const EngMessage_s& m) {
    return EngWindowProc(nullptr, m.message, m.wParam, m.lParam);
}

bool IsSpecialKey(int vk) {
    return (vk >= 0x21 && vk <= 0x28) || vk == 0x2D || vk == 0x2E || (vk >= 0x70 && vk <= 0x7B);
}

bool IsCtrlKey(int vk) {
    return (vk >= '0' && vk <= '9') || vk == 'A' || vk == 'D' || vk == 'E' || vk == 'G' || vk == 'J';
}

// Media that a press or a key skipped: everything is drawn again.
bool SkipMedia(bool byKey) {
    if (gEngMediaSkipHook == nullptr || !gEngMediaSkipHook(byKey)) return false;
    EngRedrawAll(0, true);
    return true;
}

// The windows under a point from the top down (skip mask 3).
template <class F> void ForWindowsAt(int x, int y, F&& f) {
    for (int index = EngWindowAt(x, y, 3, 0); index > 0; index = EngWindowAt(x, y, 3, index))
        if (!f(index)) break;
}

} // namespace

int64_t EngWindowProc(void* window, uint32_t message, uint64_t wParam, int64_t lParam) {
    (void)window;
    EngInput_s& in = gInput;
    const int vk = int(wParam & 0xFFFF);
    switch (message) {
    case kEngMsgMove: {
        EngDevice_c* device = gEngDx9.device;
        if (device != nullptr && device->HasWindow()) {
            const EngRect_s r = device->WindowRect();
            if (r.Width() <= 0 || r.Height() <= 0) EngFatalError(u"ERROR : Can't get window rect", nullptr);
            gEngDx9.windowRect = r;
            gEngDx9.clientRect = device->ClientRect();
        }
        return 0;
    }
    case kEngMsgActivateApp:
        if (wParam != 0) gAppActive = true;
        in.inFront = wParam != 0;
        return 0;
    case kEngMsgQuit:
        gEngQuitReceived = true;
        return 0;
    case kEngMsgKeyDown:
        in.keyDown = vk;
        if (vk == 0x10) in.shiftHeld = 1;
        if (vk == 0x11) in.ctrlHeld = 1;
        if (IsSpecialKey(vk))
            DeliverKey(vk << 8);
        else if (in.ctrlHeld && IsCtrlKey(vk))
            DeliverKey(vk);
        return 0;
    case kEngMsgKeyUp:
        in.keyDown = 0;
        if (vk == 0x10) in.shiftHeld = 0;
        if (vk == 0x11) in.ctrlHeld = 0;
        return 0;
    case kEngMsgChar:
        if (in.ctrlHeld && vk != kEngKeyPaste) return 0;
        if (SkipMedia(true)) {
            gLastKey = 0;
            return 0;
        }
        DeliverKey(vk);
        return 0;
    case kEngMsgSysKeyDown:
        in.keyDown = vk;
        if (vk == kEngVkAlt) {
            gLastKey = 0;
            in.altHeld = 1;
            return 0;
        }
        if (vk == kEngVkF10 || vk == kEngVkF12) {
            DeliverKey(vk << 8);
            return 0;
        }
        return 0;
    case kEngMsgSysKeyUp:
        in.keyDown = 0;
        if (vk == kEngVkAlt) in.altHeld = 0;
        return 0;
    case kEngMsgMouseMove:
        // The position as 16-bit unsigned parts, as the message carries it.
        in.pointerX = in.rawX = int32_t(uint64_t(lParam) & 0xFFFF);
        in.pointerY = in.rawY = int32_t((uint64_t(lParam) >> 16) & 0xFFFF);
        return 0;
    case kEngMsgLButtonDown:
        if (SkipMedia(false)) return 0;
        // The press counts where it happened, even without a move before it.
        in.rawX = int32_t(uint64_t(lParam) & 0xFFFF);
        in.rawY = int32_t((uint64_t(lParam) >> 16) & 0xFFFF);
        in.leftPressed = in.leftDown = in.leftHeld = 1;
        in.clickX = in.rawX;
        in.clickY = in.rawY;
        in.leftDownTime = SysNowMs();
        return 0;
    case kEngMsgLButtonUp:
        in.leftHeld = 0;
        return 0;
    case kEngMsgLButtonDblClk:
        in.leftDouble = 1;
        return 0;
    case kEngMsgRButtonDown:
        in.rawX = int32_t(uint64_t(lParam) & 0xFFFF);
        in.rawY = int32_t((uint64_t(lParam) >> 16) & 0xFFFF);
        in.rightPressed = in.rightHeld = in.rightButtonHeld = 1;
        in.clickX = in.rawX;
        in.clickY = in.rawY;
        in.rightDownTime = SysNowMs();
        return 0;
    case kEngMsgRButtonUp:
        in.rightButtonHeld = 0;
        return 0;
    case kEngMsgRButtonDblClk:
        in.rightDouble = 1;
        return 0;
    case kEngMsgMouseWheel:
        in.wheelKeys = int32_t(wParam & 0xFFFF);
        in.wheelDelta = int16_t(uint16_t((wParam >> 16) & 0xFFFF));
        in.wheelX = EngLowWord(lParam);
        in.wheelY = EngHighWord(lParam);
        return 0;
    case kEngMsgClose:
        return 0; // closing is the program's own decision
    default:
        return 0;
    }
}

void EngHandleMessages() {
    if (gEngDx9Hooks.input == nullptr) gEngDx9Hooks.input = InputHook;
    if (gEngStopSignal != 0) gEngQuitReceived = true;
    TakeQueuedKey();
    EngMessage_s m;
    while (EngPollMessage(m))
        gEngDx9.HandleMessage(m);
}

void EngPumpMessages() {
    EngInput_s& in = gInput;
    in.clickX = in.clickY = -1;
    in.buttonTestX = in.buttonTestY = -1;
    EngHandleMessages();
    in.rightPressed = in.leftPressed = 0;
    in.leftDownTime = 0;
    gLastKey = 0;
    gKeyQueue.clear();
    in.leftDouble = in.rightDouble = 0;
    in.rightHeld = 0;
    in.leftDown = 0;
    if (gEngElementHooks.clearMarks != nullptr) gEngElementHooks.clearMarks();
}

void EngResetInput() {
    gInput = EngInput_s{};
    gLastKey = 0;
    gSeenX = gSeenY = -1;
    gLastMoveTime = 0;
    gKeySeen = gKeyDownSeen = 0;
    gKeySerial = gKeySerialSeen = 0;
    gKeyQueue.clear();
    gLastKeyModifiers = 0;
    gActingModifiers = -1;
    gEngQuitReceived = false;
}

bool EngShiftDown() {
    if (gActingModifiers >= 0) return (gActingModifiers & kEngModShift) != 0;
    return gInput.shiftHeld != 0;
}

bool EngCtrlDown() {
    if (gActingModifiers >= 0) return (gActingModifiers & kEngModCtrl) != 0;
    return gInput.ctrlHeld != 0;
}

uint8_t EngLastKeyModifiers() {
    return gLastKeyModifiers;
}

EngKeyActionScope_c::EngKeyActionScope_c(uint8_t modifiers) : saved_(gActingModifiers) {
    gActingModifiers = modifiers;
}

EngKeyActionScope_c::~EngKeyActionScope_c() {
    gActingModifiers = saved_;
}

void EngSetClickHook(void (*fn)()) {
    gClickHook = fn;
}

void EngRunClickHook() {
    if (gClickHook != nullptr) gClickHook();
}

int EngDispatchInput(int arg, bool checkButtons) {
    EngInput_s& in = gInput;
    EngHandleMessages();
    if (!gAppActive) {
        SysSleepMs(1);
        return 1;
    }
    if (gEngWindows.dragWindow != 0) return 1;
    if (in.pointerX < 0) {
        in.pointerX = in.rawX;
        in.pointerY = in.rawY;
    }
    const int x = in.pointerX, y = in.pointerY;
    const bool moved = x != gSeenX || y != gSeenY;
    if (moved) {
        gLastMoveTime = SysNowMs();
        gSeenX = x;
        gSeenY = y;
    }
    if (!in.inFront) return 1;

    ForWindowsAt(x, y, [&](int index) {
        if (gEngElementHooks.hover != nullptr) gEngElementHooks.hover(index, x, y);
        // The button still held, not leftDown: the press that started the
        // drag was consumed, and leftDown with it.
        if (gEngElementHooks.dragFollow != nullptr)
            gEngElementHooks.dragFollow(index, x, y, in.leftHeld != 0);
        return true;
    });

    int result = 1;
    bool changed = false;
    int served[128];
    int servedCount = 0;
    if (moved) {
        if (checkButtons) in.hoveredButton = -1;
        const bool captured = EngPointerCaptured();
        int px = x, py = y;
        for (int index = EngWindowAt(px, py, 3, 0); index > 0 && result == 1;
             index = EngWindowAt(px, py, 3, index)) {
            EngWindow_s* w = EngWindowAtIndex(index);
            if (w == nullptr) break;
            if (checkButtons) {
                bool c = false;
                if (EngHoverButtons(index, px, py, &c) > 0) result = 0;
                changed |= c;
            }
            // Cursor: the sizing ones near the edges of a resizable window.
            if (!w->resizing) {
                const int edge = (w->flags & kEngWinResizable) ? EngResizeEdge(index, px, py) : 0;
                if (edge != 0 && EngCurrentCursor() != kEngCursorWait)
                    EngShowSizingCursor(edge == 1 ? kEngCursorSizeWE : kEngCursorSizeNS);
                else
                    EngRestoreCursor();
            }
            if (!captured) {
                if (w->gui != nullptr) {
                    if (gEngGuiHooks.mouseMove != nullptr)
                        result = gEngGuiHooks.mouseMove(w->gui, index, px, py, arg);
                    else
                        result = 0;
                    w = EngWindowAtIndex(index);
                    if (w == nullptr) break;
                    if (w->hotButton > 0) result = 0;
                    if (servedCount < 128) served[servedCount++] = index;
                } else if (w->onMouseMove != nullptr) {
                    result = w->onMouseMove(index, px, py, arg);
                    w = EngWindowAtIndex(index);
                    if (w == nullptr) break;
                    if (w->hotButton > 0) result = 0;
                    if (servedCount < 128) served[servedCount++] = index;
                } else if (w->flags & kEngWinOpenOutsideRegions) {
                    result = w->hotButton > 0 ? 0 : (EngPointInRegions(px, py, w->clickRegions) ? 0 : 1);
                } else {
                    result = 0;
                }
            }
            if (w->resizing) {
                // The button still held, not leftDown: the click dispatch
                // that starts a resize discards pending input, leftDown too.
                if (in.leftHeld && result != 0) {
                    if (px != w->grabX || py != w->grabY) {
                        EngApplyWindowResize(index, &px, &py);
                        in.pointerX = px;
                        in.pointerY = py;
                        changed = true;
                    }
                    result = 0;
                } else if (!in.leftHeld) {
                    w->resizing = 0;
                }
            }
            w = EngWindowAtIndex(index);
            if (w != nullptr && (w->flags & kEngWinMovable) && w->moving) {
                if (!in.leftHeld || result == 0) {
                    w->moving = 0;
                } else if (px != w->grabX || py != w->grabY) {
                    EngApplyWindowMove(index, px, py);
                    changed = true;
                    result = 0;
                    break;
                }
            }
        }

        // Moves that no move callback took go to the move-always callbacks.
        const EngWindowTable_s& t = gEngWindows;
        for (int i = 0; i < t.shownCount; ++i) {
            const int index = t.order[i];
            bool wasServed = false;
            for (int s = 0; s < servedCount; ++s)
                wasServed |= served[s] == index;
            if (wasServed) continue;
            EngWindow_s& w = t.windows[index];
            bool screenHad = false;
            if (w.gui != nullptr && gEngGuiHooks.moveAlways != nullptr)
                screenHad = gEngGuiHooks.moveAlways(w.gui, index, x, y);
            if (!screenHad && w.onMoveAlways != nullptr) w.onMoveAlways(index, x, y);
        }
    }
    if (changed) EngRedrawAll(0, true);
    return result;
}

int EngDispatchClick(int arg, bool checkButtons) {
    EngInput_s& in = gInput;
    if (!gAppActive || gEngWindows.dragWindow != 0) return 0;
    if (in.clickX == -1 && !in.rightHeld && !in.leftDown) return 0;
    if (gEngElementHooks.clickBegin != nullptr) gEngElementHooks.clickBegin();

    const bool pressAtStart = in.clickX != -1;
    const int x = pressAtStart ? in.clickX : in.pointerX;
    const int y = pressAtStart ? in.clickY : in.pointerY;
    int answer = 0;
    bool changed = false;
    bool moveBegan = false;
    for (int index = EngWindowAt(x, y, 3, 0); index > 0; index = EngWindowAt(x, y, 3, index)) {
        EngWindow_s* w = EngWindowAtIndex(index);
        if (w == nullptr) break;
        if (gEngElementHooks.hitTest != nullptr) {
            const int id = gEngElementHooks.hitTest(index, x, y);
            // Only the left button drags; a right press goes on to the
            // window's click callback.
            if (id >= 1 && id <= kEngMaxButtonId && in.leftPressed) {
                EngPumpMessages();
                if (gEngElementHooks.startDrag != nullptr) gEngElementHooks.startDrag(index, id, x, y);
            }
        }
        const bool pending = in.clickX != -1;
        if (pending && checkButtons) {
            answer = EngPressButtons(index, x, y, &changed);
            if (answer != 0) break;
        }
        w = EngWindowAtIndex(index);
        if (w == nullptr) break;
        if (pending && in.leftPressed) {
            const int edge = (w->flags & kEngWinResizable) ? EngResizeEdge(index, x, y) : 0;
            if (edge != 0) {
                w->resizing = uint8_t(edge);
                w->grabX = x;
                w->grabY = y;
                EngClosePopups();
                moveBegan = true;
                break;
            }
            if (w->flags & kEngWinMovable) {
                w->moving = 1;
                w->grabX = x;
                w->grabY = y;
                EngClosePopups();
                moveBegan = true;
                break;
            }
        }
        int result = 0;
        bool delivered = false;
        if (pending) {
            EngLastClick_s& c = in.lastClick;
            c.x = x;
            c.y = y;
            c.window = index;
            c.key = w->key;
            c.time = SysNowMs();
            c.left = in.leftPressed;
            c.right = in.rightPressed;
            if (w->gui != nullptr && gEngGuiHooks.click != nullptr) {
                result = gEngGuiHooks.click(w->gui, index, x, y, arg);
                delivered = true;
            } else if (w->gui == nullptr && w->onClick != nullptr) {
                result = w->onClick(index, x, y, arg);
                delivered = true;
            }
            in.lastClick.result = result;
        }
        w = EngWindowAtIndex(index);
        if (w == nullptr) break;
        if (!delivered) {
            // An open window lets a press outside its regions through; the
            // held-button state that every press sets must not keep it.
            if ((w->flags & kEngWinOpenOutsideRegions) && !EngPointInRegions(x, y, w->clickRegions)) {
                result = 1;
            } else if (in.rightHeld || in.leftDown) {
                if (w->gui != nullptr) {
                    if (gEngGuiHooks.hold != nullptr) gEngGuiHooks.hold(w->gui, index, x, y);
                } else if (w->onHold != nullptr) {
                    w->onHold(index, x, y);
                }
            }
        }
        if (result != 1) break;
    }

    // Pop-ups close after a click that lands on them.
    if (pressAtStart) {
        bool hid = false;
        for (int i = 1; i < gEngWindows.highWater; ++i) {
            EngWindow_s* w = EngWindowAtIndex(i);
            if (w == nullptr || w->priority <= 0 || !(w->flags & kEngWinPopup)) continue;
            if (!EngWindowContains(i, x, y) || EngCountWindowsAbove(w->key, x, y, 3) != 0) continue;
            EngShowWindowIndex(i, 0, true, false);
            hid = true;
        }
        changed |= hid;
    }
    if (gEngElementHooks.clickEnd != nullptr) gEngElementHooks.clickEnd();
    if (changed) EngRedrawAll(0, true);
    if (in.clickX != -1 || moveBegan) EngPumpMessages();
    return answer;
}

void EngConsumeKey() {
    gLastKey = 0;
    gInput.keyDown = 0;
}

int EngDispatchKey() {
    EngInput_s& in = gInput;
    if (gLastKey == gKeySeen && gKeySerial == gKeySerialSeen && in.keyDown == gKeyDownSeen) return 0;
    const int key = gLastKey;
    const int held = in.keyDown;
    // The handlers read Shift and Ctrl as they were when the key came.
    const EngKeyActionScope_c acting(gLastKeyModifiers);
    int answer = -1;
    int below = 0;
    for (;;) {
        const int index = EngWindowAt(-1, -1, 3, below);
        const bool last = index <= 0; // the pass for no window
        const int window = last ? 0 : index;
        if (!last && gEngElementHooks.keyElement != nullptr) {
            const int id = gEngElementHooks.keyElement(window, key);
            if (id > 0) {
                EngRunClickHook();
                if (gEngElementHooks.clickElement != nullptr) gEngElementHooks.clickElement(window, id);
                EngPumpMessages();
                answer = id;
                break;
            }
        }
        int slot = -1;
        const int id = EngFindHotKeyButton(key, window, &slot);
        if (id > 0 && slot >= 0) {
            EngButton_s& b = gButtons.buttons[slot];
            gLastKey = 0;
            if (b.swap) {
                const int hide = b.swapHide, show = b.swapShow;
                EngSwapWindow(hide, show, true);
                EngPumpMessages();
                answer = kEngHandled;
            } else if (b.callback != nullptr) {
                void (*callback)(int) = b.callback;
                EngPumpMessages();
                callback(id);
                answer = id;
            } else {
                answer = id;
            }
            break;
        }
        if (!last) {
            EngWindow_s* w = EngWindowAtIndex(window);
            if (w != nullptr && w->onKey != nullptr && w->onKey(window, key) == 0) break;
        }
        if (last) break;
        if (gLastKey != key || in.keyDown != held) break;
        below = index;
    }
    gKeySeen = gLastKey;
    gKeySerialSeen = gKeySerial;
    gKeyDownSeen = 0; // a held key acts again on the next call
    // The key has had its turn: the next one typed meanwhile is up.
    TakeQueuedKey();
    return answer;
}

void EngShutdown() {
    EngDevice_c* device = gEngDx9.device != nullptr ? gEngDx9.device : EngGetDevice();
    if (device != nullptr && device->HasWindow()) device->DestroyWindow();
}

void EngFatalError(const char16_t* text, void (*cleanup)()) {
    const std::string utf8 =
        EngUtf16ToUtf8(text != nullptr ? std::u16string_view(text) : std::u16string_view());
    EngDevice_c* device = gEngDx9.device != nullptr ? gEngDx9.device : EngGetDevice();
    // Nothing is drawn any more: the window counts as minimised.
    gEngDx9.minimised = true;
    if (cleanup != nullptr) cleanup();
    // The text always reaches stderr: a device on a real display writes it
    // and shows its box; otherwise it is written here.
    if (device != nullptr && device->HasRealDisplay()) {
        device->ShowFatalMessage("ERROR", utf8.c_str());
    } else {
        std::fprintf(stderr, "ERROR: %s\n", utf8.c_str());
    }
    std::fflush(stderr);
    EngShutdown();
    EngFreeHeap();
    std::fflush(stdout);
    std::_Exit(1);
}
