/*
 * Shows the box that stands on screen while a server request runs, either modal with its own input
 * loop or modeless over the running game. Both forms share one engine window and one pointer to
 * the dialog being shown, which the paint and key callbacks read. The modal runner opens the
 * dialog, pumps input and ticks it until it ends, then returns its outcome. The installer at the
 * end connects both forms to the client through hooks.
 */
#include "server/screens/wait_box_screen.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/media/draw.h"
#include "engine/gui/event_wait.h"
#include "engine/media/fonts.h"
#include "engine/media/image_table.h"
#include "engine/gui/input.h"
#include "engine/text/text_conv.h"
#include "engine/media/window_device.h"
#include "engine/gui/windows.h"
#include "platform/script_player.h"
#include "platform/sys/clock.h"
#include "server/client/server_client.h"
#include "server/client/wait_dialog.h"
#include "server/screens/server_screens.h"
#include "shell/shell_hooks.h"
#include "shell/status_box.h"

namespace {

constexpr int kPassSleepMs = 10;
constexpr int kWaitTextFont = 1;

WaitDialog_c* gShown = nullptr; // the box drawn now, modal or modeless

// The picture, loaded afresh for every box; 0 when it is missing.
int LoadPicture() {
    // A slot that still holds a texture is reused. The file is read only when there is none, so
    // calling this on each paint is cheap once the picture is in.
    const int slot = EngImageSlot(kWaitBoxImage);
    if (slot > 0 && gImage != nullptr && gImage[slot].texture != nullptr) return slot;
    const int loaded = EngLoadImage(u"gui/serverbg.bmp", kWaitBoxImage, 0, 0, false);
    return loaded > 0 && gImage != nullptr && gImage[loaded].texture != nullptr ? loaded : 0;
}

int KeyOfBox(int, int key) {
    // Enter must not end the wait as if the reply had come; Escape gives it up.
    if (key == kEngKeyEsc && gShown != nullptr && gShown->modal) gShown->Cancel();
    return 0;
}

int SwallowClick(int, int, int, int) {
    return 0;
}

// Creates the window on first use and afterwards returns the existing one, since hiding only sets
// its priority to 0. Callbacks and the modal flag are therefore set once. A result of 0 or less
// means there is no window.
int EnsureWindow() {
    int index = EngWindowIndex(kWaitBoxWindow);
    if (index <= 0) {
        index =
            EngCreateWindow(kWaitBoxWindow, DrawWaitBox, nullptr, SwallowClick, nullptr, kWaitBoxPriority);
        if (index > 0) {
            EngSetWindowCallbacks(kWaitBoxWindow, nullptr, nullptr, nullptr, nullptr, KeyOfBox);
            EngSetWindowFlags(kWaitBoxWindow, kEngWinModal);
        }
    }
    return index;
}

void PlaceAndShow() {
    const int slot = LoadPicture();
    const int pw = slot > 0 ? gImage[slot].width : kWaitBoxBareWidth;
    const int ph = slot > 0 ? gImage[slot].height : kWaitBoxBareHeight;
    // Without its picture the box keeps the place of its template.
    int x = kWaitBoxBareX, y = kWaitBoxBareY;
    if (slot > 0) PlaceWaitBox(gScreenWidth, gScreenHeight, pw, ph, &x, &y);
    EngSetWindowPos(kWaitBoxWindow, x, y);
    EngSetWindowSize(kWaitBoxWindow, pw, ph);
    EngShowWindow(kWaitBoxWindow, kWaitBoxPriority);
    EngRedrawAll(0, true);
}

void HideBox() {
    if (EngWindowIndex(kWaitBoxWindow) > 0) EngShowWindow(kWaitBoxWindow, 0);
    // With no dialog set, a late paint or key press finds nothing to act on.
    gShown = nullptr;
    EngRedrawAll(0, true);
}

} // namespace

void ShowModelessWaitBoxOnScreen(WaitDialog_c* dialog) {
    if (dialog == nullptr) {
        HideBox();
        return;
    }
    if (EnsureWindow() <= 0) return;
    // The same dialog passed again only needs its new text painted. A different one is placed and
    // shown from the start.
    const bool fresh = gShown != dialog;
    gShown = dialog;
    if (fresh)
        PlaceAndShow();
    else
        EngRedrawAll(0, true);
}

// Centres the picture, rounding an odd remainder up: 1024 across with a picture 401 wide gives 624
// / 2 = 312, and one 400 wide gives 625 / 2 = 312. A picture larger than the screen starts at 0
// instead of a negative position.
void PlaceWaitBox(int w, int h, int pw, int ph, int* x, int* y) {
    *x = std::max(0, (w - pw + 1) / 2);
    *y = std::max(0, (h - ph + 1) / 2);
}

void DrawWaitBox(int index, int level) {
    (void)level;
    if (gShown == nullptr) return;
    EngSetDrawTarget(index);
    // Without its picture the box draws nothing at all; each paint tries it again.
    const int slot = LoadPicture();
    if (slot <= 0) return;
    const EngWindow_s* w = EngWindowAtIndex(index);
    if (w == nullptr) return;
    EngDrawImageEx(slot, float(w->x), float(w->y), nullptr, 0xFFFFFFFF, 0.0f, kEngScaleOne, false, nullptr);
    // Blinking hides only the text, so the picture is drawn before this test.
    if (!gShown->textVisible) return;
    EngSelectFont(kWaitTextFont, true);
    EngSetFontColour(kWaitTextColour);
    const std::u16string text = EngWiden(gShown->statusText);
    EngPrintAt(w->x + kWaitTextX, w->y + kWaitTextY, u"%s", text.c_str());
}

int32_t RunWaitBoxOnScreen(WaitDialog_c& dialog) {
    const int index = EnsureWindow();
    // Returns before the dialog is opened, so nothing has to be undone.
    if (index <= 0) return -1; // "Dialog failure"
    // Kept so that a box already showing can have the pointer back when this one ends.
    WaitDialog_c* outer = gShown;
    gShown = &dialog;
    dialog.Open(SysNowMs());
    PlaceAndShow();
    int32_t blinks = dialog.blinks;
    try {
        while (!dialog.Ended()) {
            EngThrowIfClosing();
            EngDispatchInput(0, true);
            EngWaitEvent(true, false, 0);
            EngDispatchKey();
            EngDispatchClick(0, true);
            dialog.Tick(SysNowMs());
            // The screen is repainted only when Tick has changed the blink count, not on every
            // pass.
            if (dialog.blinks != blinks) {
                blinks = dialog.blinks;
                EngRedrawAll(0, true);
            }
            // The pause keeps the loop from taking a whole processor core while it waits.
            SysSleepMs(kPassSleepMs);
            // On the virtual clock a pass takes no time; the worker still needs some.
            if (SysVirtualClockOn()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    } catch (...) {
        // An exception, such as one thrown on closing, may destroy the caller's dialog as it
        // unwinds. The shared pointer must let go of it before the exception travels on.
        HideBox();
        gShown = outer;
        throw;
    }
    HideBox();
    gShown = outer;
    if (outer != nullptr) ShowModelessWaitBoxOnScreen(outer);
    return dialog.Outcome();
}

// Connects the client to the screen: the multiplayer entry, both kinds of wait box, and a hold on
// the script player while a request is pending. Notices go to the status text, so they don't need
// a box.
void InstallServerClient() {
    InstallServerScreens();
    gOpenMultiplayerHook = OpenMultiplayer;
    SetWaitBoxRunner(RunWaitBoxOnScreen);
    SetModelessWaitHook(ShowModelessWaitBoxOnScreen);
    SetScriptHold(IsServerRequestPending);
    SetServerNoticeHook([](const char* text) { SetStatusText(EngWiden(text).c_str(), 10, 10); });
}
