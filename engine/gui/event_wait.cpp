/*
 * One pass turns the shared input state in gInput into at most one result. A press is first
 * matched with the buttons of the windows under it and noted as the pending button; if none takes
 * it, the elements are asked. When no element is hit, the hover scan updates the highlights, and
 * the pending button or a typed hot key is played. EngPumpMessages wipes the press and the typed
 * key, so values needed afterwards are copied before it runs. EngWaitForInput repeats such passes,
 * each behind a move dispatch.
 */
#include "engine/gui/event_wait.h"

#include "engine/gui/buttons.h"
#include "engine/gui/input.h"
#include "engine/media/window_device.h"
#include "engine/gui/windows.h"
#include "platform/sys/clock.h"

namespace {

bool (*gClosingHook)() = nullptr;
// Starts far below zero so that the first wait with a sleep time passes the 50 ms test even when
// the clock is near 0.
int64_t gLastSleep = -1000000;
int gPendingWindow = 0; // the owner of the pending button

// A button of window 0 matches whichever window is being searched; slots with an id of 0 or less
// never match.
bool ButtonAt(const EngButton_s& b, int window, int x, int y) {
    return b.id > 0 && (b.window == window || b.window == 0) && EngButtonContains(b, x, y);
}

// The press search: the first live button of the window (or of none) under
// the test point becomes the pending button.
bool FindPressedButton(int index) {
    EngInput_s& in = gInput;
    for (int s = 0; s < gButtons.count; ++s) {
        const EngButton_s& b = gButtons.buttons[s];
        if (!ButtonAt(b, index, in.buttonTestX, in.buttonTestY)) continue;
        in.pendingButton = b.id;
        // The button's own window is kept, not the searched one: it may be 0, and the later lookup
        // by id and window needs the same value.
        gPendingWindow = b.window;
        // This uses up the press, so a click dispatch that follows no longer sees it as pending.
        // The test point stays set until the button has been played or the messages are pumped.
        in.clickX = -1;
        return true;
    }
    return false;
}

// The hover scan of the event wait for one window; answers whether a
// button was drawn.
bool HoverScan(int index) {
    EngInput_s& in = gInput;
    EngWindow_s* w = EngWindowAtIndex(index);
    if (w == nullptr) return false;
    bool drawn = false;
    int candidate = -1;
    for (int s = 0; s < gButtons.count; ++s) {
        EngButton_s& b = gButtons.buttons[s];
        if (!ButtonAt(b, index, in.pointerX, in.pointerY)) continue;
        candidate = s;
        // Only a button that was not hovered before is drawn and ends the scan. One that is
        // already hovered just stays the candidate while the later slots are looked at.
        if (b.id != in.hoveredButton && b.state <= 3) {
            b.state |= kEngBtnHover;
            EngDrawButton(b, false, nullptr);
            drawn = true;
            break;
        }
    }
    const int candidateId = candidate >= 0 ? gButtons.buttons[candidate].id : -1;
    // The pointer has left the earlier button: its highlight bit is cleared, but only on slots
    // that belong to this very window.
    if (in.hoveredButton > 0 && in.hoveredButton != candidateId) {
        for (int s = 0; s < gButtons.count; ++s) {
            EngButton_s& b = gButtons.buttons[s];
            if (b.id != in.hoveredButton || b.window != index || b.state >= 4) continue;
            if (b.state & kEngBtnHover) {
                b.state &= ~kEngBtnHover;
                EngDrawButton(b, false, nullptr);
                drawn = true;
            }
        }
    }
    in.hoveredButton = candidateId;
    w = EngWindowAtIndex(index);
    // A window's hot button 0 is none (the input state's -1 is not).
    if (w != nullptr) w->hotButton = candidateId > 0 ? candidateId : 0;
    return drawn;
}

} // namespace

bool EngProgramClosing() {
    return gEngQuitReceived || (gClosingHook != nullptr && gClosingHook());
}

void EngSetClosingHook(bool (*fn)()) {
    gClosingHook = fn;
}

void EngThrowIfClosing() {
    // What is thrown is a const char*, so a handler for std::exception does not catch it.
    if (EngProgramClosing()) throw kEngExitException;
}

int EngWaitEvent(bool reportButtons, bool pumpFirst, int sleepMs) {
    EngInput_s& in = gInput;
    if (pumpFirst) EngHandleMessages();
    if (!gAppActive) {
        SysSleepMs(1);
        return kEngNoEvent;
    }
    if (gEngWindows.dragWindow != 0) return kEngNoEvent;

    // Remembered because clickX may be cleared during the pass, and clickEnd has to match the
    // clickBegin below.
    const bool pressAtStart = in.clickX != -1;
    if (pressAtStart) {
        in.buttonTestX = in.clickX;
        in.buttonTestY = in.clickY;
        if (gEngElementHooks.clickBegin != nullptr) gEngElementHooks.clickBegin();
    }

    // Press search from the top down, below a window only where it lets
    // presses through outside its regions.
    bool found = false;
    // The test point can outlive the pass that set it, so this search may run without a new click.
    if (in.buttonTestX != -1) {
        const int tx = in.buttonTestX, ty = in.buttonTestY;
        for (int index = EngWindowAt(tx, ty, 3, 0); index > 0; index = EngWindowAt(tx, ty, 3, index)) {
            const EngWindow_s* w = EngWindowAtIndex(index);
            if (w == nullptr) break;
            // Loads the window's own hot button, turning its 0 into -1, before the hover scan
            // compares against it.
            in.hoveredButton = w->hotButton > 0 ? w->hotButton : -1;
            if (in.buttonTestX != -1 && (in.leftPressed || in.rightPressed) && FindPressedButton(index)) {
                found = true;
                break;
            }
            if (!(w->flags & kEngWinOpenOutsideRegions)) break;
        }
    }

    int result = kEngNoEvent;
    bool buttonEvent = false;
    int elementId = 0;
    int elementWindow = 0;
    if (!found && in.clickX != -1 && in.leftPressed && gEngElementHooks.hitTestAny != nullptr)
        elementId = gEngElementHooks.hitTestAny(in.buttonTestX, in.buttonTestY, &elementWindow);

    if (elementId > 0) {
        // Copied because EngPumpMessages sets the test point to -1, while the click and drag hooks
        // below still need it.
        const int ex = in.buttonTestX, ey = in.buttonTestY;
        if (elementId < kEngVScroll) {
            // Saved before the pump, which zeroes both pressed flags.
            in.lastClick.left = in.leftPressed;
            in.lastClick.right = in.rightPressed;
            EngPumpMessages();
        }
        EngRunClickHook();
        if (gEngElementHooks.click != nullptr) result = gEngElementHooks.click(elementWindow, ex, ey);
        // The click takes the press before the click dispatch could see it,
        // so a drag of the element under it starts here (after the callback,
        // which may have rebuilt the list).
        if (elementId <= kEngMaxButtonId && gEngElementHooks.startDrag != nullptr)
            gEngElementHooks.startDrag(elementWindow, elementId, ex, ey);
        // Drops input that came in while the click callback ran.
        if (elementId < kEngVScroll) EngPumpMessages();
    } else {
        if (gEngElementHooks.hoverTest != nullptr) gEngElementHooks.hoverTest(in.pointerX, in.pointerY);
        bool drawn = false;
        // The pending button and a typed hot key are looked at once per
        // window under the pointer, and once even when no window is there.
        auto decide = [&]() {
            int resultWindow = -1;
            int keyModifiers = -1; // set when a typed hot key found the button
            if (in.pendingButton != -1) {
                // When buttons are not reported, the pending one is discarded together with the
                // waiting input and is never played.
                if (reportButtons) {
                    result = in.pendingButton;
                    resultWindow = gPendingWindow;
                } else {
                    EngPumpMessages();
                }
                in.pendingButton = -1;
            }
            if (result == kEngNoEvent && reportButtons && gLastKey != 0) {
                int below = 0;
                for (;;) {
                    // Goes through the windows from the top down. When none is left, one more
                    // search with window 0 covers the buttons that belong to no window.
                    const int index = EngWindowAt(-1, -1, 3, below);
                    int slot = -1;
                    const int id = EngFindHotKeyButton(gLastKey, index > 0 ? index : 0, &slot);
                    if (id > 0) {
                        result = id;
                        resultWindow = gButtons.buttons[slot].window;
                        keyModifiers = EngLastKeyModifiers();
                        // The key is used up here, so neither the next pass nor the key dispatch
                        // acts on it again.
                        gLastKey = 0;
                        break;
                    }
                    if (index <= 0) break;
                    below = index;
                }
            }
            if (result != kEngNoEvent) {
                in.lastClick.left = in.leftPressed;
                in.lastClick.right = in.rightPressed;
                // If no such button is found, slot is -1, buttonEvent stays false and the return
                // line normally drops the result.
                const int slot = resultWindow >= 0 ? EngFindButton(result, resultWindow) : -1;
                if (slot >= 0) {
                    buttonEvent = true;
                    if (gButtons.buttons[slot].state < kEngBtnInactive) {
                        if (keyModifiers >= 0) {
                            // A hot key's callback reads the modifiers its key came with.
                            const EngKeyActionScope_c acting{uint8_t(keyModifiers)};
                            result = EngPlayButtonPress(slot);
                        } else {
                            result = EngPlayButtonPress(slot);
                        }
                    }
                }
                // Ends the press search for this press; otherwise the next pass could find the
                // same button again.
                in.buttonTestX = in.buttonTestY = -1;
            }
        };
        bool anyWindow = false;
        const int px = in.pointerX, py = in.pointerY;
        for (int index = EngWindowAt(px, py, 3, 0); index > 0; index = EngWindowAt(px, py, 3, index)) {
            anyWindow = true;
            drawn |= HoverScan(index);
            decide();
            if (result != kEngNoEvent) break;
            const EngWindow_s* w = EngWindowAtIndex(index);
            if (w == nullptr || !(w->flags & kEngWinOpenOutsideRegions)) break;
        }
        if (!anyWindow) decide();
        // All highlight changes of the pass are presented together, once.
        if (drawn) EngPresent();
    }

    if (pressAtStart && gEngElementHooks.clickEnd != nullptr) gEngElementHooks.clickEnd();
    if (sleepMs > 0) {
        const int64_t now = SysNowMs();
        // At most one sleep starts per 50 ms, counted from the start of the last one: with sleepMs
        // 10, after a sleep at 0 the passes at 10 to 49 do not sleep.
        if (now - gLastSleep >= 50) {
            SysSleepMs(sleepMs);
            gLastSleep = now;
        }
    }
    // A result without a button event, such as that of an element click, gets through only above
    // 9999999.
    return (buttonEvent || result > 9999999) ? result : kEngNoEvent;
}

int EngWaitForInput(int timeoutMs) {
    const int64_t start = SysNowMs();
    for (;;) {
        EngThrowIfClosing();
        EngDispatchInput(0, true);
        // Checked again because the dispatch handles messages, and the quit message may have been
        // among them.
        EngThrowIfClosing();
        // Sampled before the event wait, which may use up the press or the key; afterwards it
        // could look as if nothing had come.
        const bool pressed = gInput.clickX != -1 || gInput.leftPressed || gInput.rightPressed;
        const bool key = gLastKey != 0;
        const int result = EngWaitEvent(true, false, 0);
        if (result != kEngNoEvent) return result;
        if (pressed || key) {
            EngPumpMessages();
            return kEngNoEvent;
        }
        // Tested only after a full pass, so input that is already waiting wins over even a very
        // short time-out.
        if (timeoutMs > 0 && SysNowMs() - start >= timeoutMs) return kEngNoEvent;
        SysSleepMs(10);
    }
}
