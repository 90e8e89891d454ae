#include "shell/main_loop.h"

#include <cstdlib>
#include <cstring>

#include "engine/gui/event_wait.h"
#include "engine/core/hex_grid.h"
#include "engine/gui/input.h"
#include "engine/gui/screens.h"
#include "engine/media/sound_table.h"
#include "engine/media/window_device.h"
#include "engine/gui/windows.h"
#include "platform/sys/clock.h"
#include "shell/later_steps.h"
#include "shell/map/map_click.h"
#include "shell/map/map_view.h"
#include "shell/map/panel_flags.h"
#include "shell/screen_registry.h"
#include "shell/shell_hooks.h"
#include "shell/status_box.h"
#include "shell/startup.h"
#include "state/records/game_tables.h"
#include "state/hooks/query_hooks.h"
#include "state/hooks/start_hooks.h"
#include "state/hooks/ui_hooks.h"
#include "state/settings/preferences.h"
#include "engine/gui/input_box.h"
#include "engine/media/image_table.h"

uint8_t gUiMapDirty = 0;
uint8_t gUiHexPopupDue = 0;
uint8_t gUiMouseoverDue = 0;
uint8_t gUiShiftShown = 0;
int32_t gUiLayoutOffsetX = 0, gUiLayoutOffsetY = 0, gUiLayoutWidth = 1024, gUiLayoutHeight = 768;

bool gTickEveryPass = false;
void (*gRunTurnFlowHook)() = nullptr;
bool (*gScrollMapByHook)(int dx, int dy) = nullptr;

namespace {

// The desktop position of the pointer (the engine keeps window coordinates).
void PointerOnDesktop(int* x, int* y) {
    *x = gEngDx9.windowRect.left + gInput.pointerX;
    *y = gEngDx9.windowRect.top + gInput.pointerY;
}

bool StrictlyInside(const EngRect_s& r, int x, int y) {
    return x > r.left && x < r.right && y > r.top && y < r.bottom;
}

void EdgeScroll() {
    int factor = gPrefs.words[kPrefScrollStep];
    if (factor < 1) {
        CalibrateScrollSpeed();
        factor = gPrefs.words[kPrefScrollStep];
    }
    int x = 0, y = 0, dx = 0, dy = 0;
    // A pointer reset by an order (-1, -1: not known until it moves again)
    // is at no edge; read as a position it would lie on the window's left
    // edge and scroll the map from under the order just given.
    if (gInput.pointerX >= 0 && gInput.pointerY >= 0) {
        PointerOnDesktop(&x, &y);
        EdgeScrollStep(x, y, gEngDx9.monitorRect, gMapGeometry.cellWidth, gMapGeometry.cellHeight, factor,
                       &dx, &dy);
    }
    if (gScrollMapByHook != nullptr && gScrollMapByHook(dx, dy)) gUiMapDirty = 1;
}

// The Shift state shown on the command bar follows the key.
bool ShiftChanged() {
    const uint8_t shift = EngShiftDown() ? 1 : 0;
    if (shift == gUiShiftShown) return false;
    gUiShiftShown = shift;
    EngRefreshWindow(kScreenCommandBar, true);
    return true;
}

} // namespace

bool JumpMapClick(bool pause) {
    const int x = gInput.pointerX, y = gInput.pointerY;
    if (!JumpMapArea(x, y) || gPrefs.words[kPrefShowJumpMap] <= 0 || IsMapPanelOpen() || gGameState.aiMoving)
        return false;
    // The hex under the pointer, counted from where the jump map is drawn.
    int hx = 0, hy = 0;
    if (!JumpMapHexAt(x, y, &hx, &hy)) return false;
    if (gInput.leftPressed == 0 || hx <= 0 || IsMapPanelOpen()) return false;
    gUiSelHexX = 0;
    gUiSelHexY = 0;
    CenterMapOnHex(hx, hy);
    if (pause) WaitHundredths(5);
    EngPumpMessages();
    gInput.pointerX = -1;
    gInput.pointerY = -1;
    gInput.leftPressed = 0;
    return true;
}

namespace {

void Tick(MainLoopState_s& state) {
    ++state.ticks;
    if (gRunTurnFlowHook != nullptr) gRunTurnFlowHook();
    // The song list of music debugging is drawn over the screen.
    if (!gSongList.songs.empty()) gUiMapDirty = 1;

    EngDispatchInput(0, true);
    const int r = EngWaitEvent(true, true, 1);
    if (r < kEngHandled) {
        if (!IsMapPanelOpen() && ScreenWindowShown(kScreenMap) && gInput.wheelDelta != 0)
            HandleMapClick(true);
        // The jump map takes its press before the click dispatch, which uses
        // every press up; a press it takes goes no further.
        if (ScreenWindowShown(kScreenMap) && gInput.inFront) JumpMapClick(false);
        EngDispatchClick(0, false);
        // A key no button took goes on to the screens' element lists: a
        // page's exit answers Esc there, not as an engine button.
        EngDispatchKey();
    }

    const int64_t now = SysNowMs();
    state.nextTick = now + kTickMs;

    int px = 0, py = 0;
    PointerOnDesktop(&px, &py);
    if (StrictlyInside(gEngDx9.windowRect, px, py)) {
        if (gPrefs.words[kPrefHexPopupDelay] != 0 && ScreenWindowShown(kScreenMap))
            StepHoverTimer(state.hexPopup, px, py, now, state.nextTick, gPrefs.words[kPrefHexPopupDelay],
                           &gUiHexPopupDue);
        if (gPrefs.words[kPrefMouseoverDelay] != 0)
            StepHoverTimer(state.mouseover, px, py, now, state.nextTick, gPrefs.words[kPrefMouseoverDelay],
                           &gUiMouseoverDue);
    }

    if (ScreenWindowShown(kScreenMap) && gInput.inFront) {
        EdgeScroll();
        if (ShiftChanged()) EngRedrawAll(1, true);
    }
}

} // namespace

bool JumpMapArea(int x, int y) {
    return x < kJumpMapWidth && y > gScreenHeight - kJumpMapHeight;
}

int QuitAfterFramesFromEnv() {
    const char* text = std::getenv("ORVANE_QUIT_AFTER_FRAMES");
    if (text == nullptr || *text == 0) return 0;
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    if (end == text || *end != 0 || n <= 0 || n > 100'000'000) return 0;
    return int(n);
}

void StepHoverTimer(HoverTimer_s& timer, int x, int y, int64_t now, int64_t nextTick, int delayMs,
                    uint8_t* due) {
    if (x == timer.x && y == timer.y) {
        if (timer.armed && nextTick > timer.deadline) {
            *due = 1;
            gUiMapDirty = 1;
            timer.armed = false;
        }
        return;
    }
    timer.deadline = now + delayMs;
    timer.x = x;
    timer.y = y;
    *due = 0;
    gUiMapDirty = 1;
    timer.armed = true;
}

void EdgeScrollStep(int x, int y, const EngRect_s& monitor, int cellW, int cellH, int factor, int* dx,
                    int* dy) {
    *dx = *dy = 0;
    const int64_t stepX = int64_t(2) * cellW * factor / 10;
    const int64_t stepY = int64_t(2) * cellH * factor / 10;
    if (monitor.left - kEdgeScrollReach < x && x <= monitor.left)
        *dx = int(-stepX);
    else if (monitor.right - 1 <= x && x < monitor.right + kEdgeScrollReach)
        *dx = int(stepX);
    else if (monitor.bottom - 1 <= y && y < monitor.bottom + kEdgeScrollReach)
        *dy = int(stepY);
    else if (monitor.top - kEdgeScrollReach < y && y <= monitor.top)
        *dy = int(-stepY);
}

int ScrollFactorFor(int scrollSpeed, int redrawsInTwoSeconds) {
    const int count = redrawsInTwoSeconds < 10 ? 10 : redrawsInTwoSeconds;
    // A speed of 0 or below would divide by zero; it counts as the usual
    // speed.
    const int speed = scrollSpeed > 0 ? scrollSpeed : kUsualScrollSpeed;
    int factor = 1'000'000 / speed / (count / 2);
    if (factor == 0) factor = 1;
    if (speed <= 250 && factor < 50) factor = 50;
    return factor;
}

void CalibrateScrollSpeed() {
    SetStatusText(u"Setting Map Scroll speed", gScreenWidth / 2, gScreenHeight / 2);
    const int64_t until = SysNowMs() + 2000;
    int count = 0;
    if (SysVirtualClockOn()) {
        // The virtual clock of tests only moves when told, and there every
        // redraw takes kVirtualRedrawMs: the count is known before the first.
        // The message is drawn once and the clock moved over the rest, which
        // leaves the factor and the clock as 500 redraws would, without the
        // 500 whole-screen redraws (half a minute in a real window on a
        // software GL renderer).
        EngRedrawAll(0, true);
        ++count;
        SysAdvanceVirtualClock(kVirtualRedrawMs);
        const int64_t left = until - SysNowMs();
        if (left > 0) {
            const int64_t more = (left + kVirtualRedrawMs - 1) / kVirtualRedrawMs;
            count += int(more);
            SysAdvanceVirtualClock(more * kVirtualRedrawMs);
        }
    }
    while (SysNowMs() < until) {
        EngRedrawAll(0, true);
        ++count;
    }
    gPrefs.words[kPrefScrollStep] = ScrollFactorFor(gPrefs.words[kPrefScrollSpeed], count);
    EngRefreshWindow(kScreenMap, true);
    EngRedrawAll(1, true);
}

void BeginMainLoop(MainLoopState_s& state) {
    EngSetCursor(kEngCursorArrow, true);
    EngRedrawAll(1, true);
    const int64_t now = SysNowMs();
    state.hexPopup.deadline = now + gPrefs.words[kPrefHexPopupDelay];
    state.mouseover.deadline = now + gPrefs.words[kPrefMouseoverDelay];
}

int MainLoopPass(MainLoopState_s& state) {
    ++state.passes;
    // A fast run (on the virtual clock) ticks on every pass.
    if (gTickEveryPass && SysVirtualClockOn() && SysNowMs() < state.nextTick)
        SysAdvanceVirtualClock(state.nextTick - SysNowMs());
    if (SysNowMs() >= state.nextTick) Tick(state);

    int sleep = kSleepIdleMs;
    if (gUiMapDirty || gGuiData.hoverChanged) {
        EngRedrawAll(0, true);
        gUiMapDirty = 0;
        gGuiData.hoverChanged = false;
        sleep = kSleepAfterRedrawMs;
    }
    EngFrameUpdate();

    // Closing the window (or the quit message) ends the loop; the close
    // query has its say first through the device's close hook.
    if (gEngQuitReceived) gAppRunning = 0;
    if (state.quitAfterPasses > 0 && state.passes >= state.quitAfterPasses) gAppRunning = 0;
    return sleep;
}

void RunMainLoop() {
    MainLoopState_s state;
    state.quitAfterPasses = QuitAfterFramesFromEnv();
    try {
        BeginMainLoop(state);
        while (gAppRunning != 0) {
            const int sleep = MainLoopPass(state);
            SysSleepMs(sleep);
        }
    } catch (const char* e) {
        // Only the exit exception ends the loop this way; anything else is a
        // fault that must not be swallowed.
        if (e == nullptr || std::strcmp(e, kExitException) != 0) throw;
    }
}

void PumpWindowWork() {
    EngDispatchClick(0, false);
    EngDispatchKey();
    EngWaitEvent(true, true, 1);
    EngRestoreCursor();
    if (gEngQuitReceived) gAppRunning = 0;
    // Closing during the computer's turn unwinds at once: nothing of the
    // map is laid out, centred or redrawn on the way out.
    if (gGameState.aiMoving && gAppRunning == 0) throw kExitException;

    if (ScreenWindowShown(kScreenMap)) {
        static int lastW = 0, lastH = 0;
        if (gScreenWidth != lastW || gScreenHeight != lastH) {
            lastW = gScreenWidth;
            lastH = gScreenHeight;
            ClampMapView(0, 0);
            EngSetWindowSize(kScreenMap, gScreenWidth, gScreenHeight - kCommandBarHeight);
            int x = 0, y = 0, w = 0, h = 0;
            EngGetWindowRect(EngWindowIndex(kScreenCommandBar), &x, &y, &w, &h);
            if (EngWindowIndex(kScreenCommandBar) > 0) EngSetWindowSize(kScreenCommandBar, gScreenWidth, h);
            ClampMapView(0, 0);
            gUiMapDirty = 1;
            EngRefreshWindow(kScreenMap, false);
            EngRefreshWindow(kScreenCommandBar, false);
            gUiMapDirty = 0;
            EngRedrawAll(1, true);
            return;
        }
        if (ShiftChanged()) gUiMapDirty = 1;
        JumpMapClick(true);
    }
    if (gUiMapDirty) {
        gUiMapDirty = 0;
        EngRedrawAll(1, true);
    }
}

void RelayoutScreens() {
    const int w = gScreenWidth, h = gScreenHeight;
    gUiLayoutOffsetX = (w - 1024) / 2;
    gUiLayoutOffsetY = (h - 768) / 2;
    gUiLayoutWidth = 1024;
    gUiLayoutHeight = h - gUiLayoutOffsetY;
    EngShowWindow('N', 0);
    for (int key : {2, 6, 27, 29, 35}) {
        EngSetWindowPos(key, 0, 0);
        EngSetWindowSize(key, w, h);
    }
    EngSetWindowPos(11, 5, h - 295);
    for (int key : {'f', 'g', 'h'})
        if (EngWindowIndex(key) > 0) EngRefreshWindow(key, true);
}

namespace {

constexpr int kInputBoxArtImage = 6000;

bool IsPageScreen(int key) {
    if (key >= 37 && key <= 67) return key != 54 && key != 61;
    switch (key) {
    case 73:
    case 74:
    case 76:
    case 77:
    case 79:
    case 80:
    case 96:
    case 100:
    case 103:
    case 110:
    case 111:
    case 112:
    case 113:
        return true;
    default:
        return false;
    }
}

void OpenAtPlace(int key) {
    EngGuiOpenScreen(&gGuiData, key, nullptr, 0, -1, -1, -1, -1);
}

void CloseKey(int key) {
    EngGuiCloseScreen(&gGuiData, key);
}

// The map and its command bar opened and closed again, so that both take
// the new size.
void RelayMap() {
    OpenAtPlace(kScreenCommandBar);
    OpenAtPlace(kScreenMap);
    CloseKey(kScreenMap);
    CloseKey(kScreenCommandBar);
}

// The input box on its art again, centred on the new screen (its lines as
// the art loading placed them, relative to the picture).
void PlaceInputBoxOnArt() {
    const int slot = EngImageSlot(kInputBoxArtImage);
    if (slot <= 0) return;
    const EngRect_s text{16, 33, 388, 60}, prompt{16, 10, 388, 28};
    gInputBox.Place(slot, true, &text, &prompt);
}

// The first rule that matches a shown screen; false: go on with the next
// key, true: stop.
bool RecreateScreen(int key) {
    const bool shown = ScreenWindowShown(key);
    if (gUiInfoScreenUp && ScreenWindowShown('f')) {
        CloseKey('f');
        RelayMap();
        OpenScreenCentred(gReturnScreenId);
        return true;
    }
    if (!shown) return false;
    if (key == 'h' || key == 'j' || key == 'k' || key == 'l') {
        CloseKey(key);
        RelayMap();
        if (gReturnScreenId != kScreenMap) {
            OpenScreenCentred(gReturnScreenId);
            CloseKey(gReturnScreenId);
        }
        OpenScreenCentred(key);
        return true;
    }
    if (gUiInfoScreenUp && ScreenOpenedCentred(key)) {
        CloseKey(key);
        RelayMap();
        OpenScreenCentred(key);
        return true;
    }
    const int back = gReturnScreenId;
    if (IsPageScreen(key) || (key == 'a' && gEditorMode) || (key == 'f' && back == kScreenMap)) {
        CloseKey(key);
        if (back != kScreenMainMenu && key != kScreenMainMenu && gUiMapScreenActive) {
            RelayMap();
        } else {
            RepaintBackground();
            if (back == kScreenMainMenu && key != kScreenMainMenu)
                if (const EngGuiInfo_s* menu = EngGuiFindScreen(&gGuiData, kScreenMainMenu))
                    PlaceScreen(menu->window, gUiLayoutOffsetX, gUiLayoutOffsetY, gUiLayoutWidth,
                                gUiLayoutHeight);
        }
        OpenAtPlace(key);
        EngRefreshWindow(key, true);
        return false;
    }
    if (key == 'W') {
        CloseKey('W');
        OpenAtPlace(kScreenCommandBar);
        CloseKey(kScreenCommandBar);
        OpenAtPlace('W');
        EngRefreshWindow('W', true);
        return false;
    }
    EngRefreshWindow(key, true);
    return false;
}

} // namespace

void RecreateScreens() {
    BuildDimmingShapes();
    PlaceInputBoxOnArt();
    for (int key = 36; key <= 113; ++key) {
        if (key == 'N') continue;
        const EngGuiInfo_s* e = EngGuiFindScreen(&gGuiData, key);
        if (e == nullptr || e->list == nullptr) continue;
        if (RecreateScreen(key)) break;
    }
    if (ScreenWindowShown(kScreenMap)) {
        if (IsMapPanelOpen()) {
            OpenAtPlace(kScreenCommandBar);
            EngRefreshWindow(kScreenMap, true);
        } else {
            EngRefreshWindow(kScreenCommandBar, true);
            EngRefreshWindow(kScreenMap, true);
        }
    }
}
