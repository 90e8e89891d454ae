/*
 * Runs the engine's one window and its drawing device from creation to teardown. Create picks a
 * display mode, opens the window and builds the device; after that each frame goes through
 * PresentFrame, which wraps the drawing in a nested scene and shows it. Size changes and device
 * loss both end in ResetDevice, which releases the drawing objects, resets, and makes them again.
 * The deviceLost flag ties this together: drawing, resizing and presenting set it on failure, and
 * a later PresentFrame does the recovery.
 */
#include "engine/media/window_device.h"

int gScreenWidth = 800;
int gScreenHeight = 600;
bool gAppActive = false;
bool gEngRelayoutPending = false;
EngDx9Hooks_s gEngDx9Hooks;
EngDx9_c gEngDx9;

// Halves rounding down, where plain division would round towards zero. For -5 it gives -((5 + 1) /
// 2) = -3, not -2. Negative input arises when the window asked for is larger than the screen.
static int DeviceFloorHalf(int v) {
    return v >= 0 ? v / 2 : -((-v + 1) / 2);
}

EngDx9_c::~EngDx9_c() {
    // At exit the device may already be gone; then only memory is freed.
    if (device != EngGetDevice()) device = nullptr;
    Destroy();
}

// Needs a device that initialises and at least a successful enumeration before any window is
// opened, because FindMode chooses from what the enumeration found. The window must exist before
// ApplyWindowStyle, since a windowed back buffer takes its size from clientRect.
bool EngDx9_c::Create(int width, int height, bool fullScreen, int icon) {
    requestedWidth = width;
    requestedHeight = height;
    device = EngGetDevice();
    if (device == nullptr || !device->Init()) return false;

    enumeration.direct3d = device->Probe();
    enumeration.confirmDevice = nullptr;
    if (enumeration.direct3d == nullptr || !EngSucceeded(enumeration.Enumerate())) {
        enumeration.Destroy();
        return false;
    }
    // Only one window may exist, so a second call without a Destroy in between is refused here.
    if (device->HasWindow()) return false;

    // A full-screen window stays at the origin; a windowed one is centred. An 800 wide window on a
    // 1920 wide screen gets x = 560.
    int x = 0, y = 0;
    if (!fullScreen) {
        int screenWidth = 0, screenHeight = 0;
        device->ScreenSize(screenWidth, screenHeight);
        x = DeviceFloorHalf(screenWidth - width);
        y = DeviceFloorHalf(screenHeight - height);
    }
    windowedStyle = !fixedSize;
    if (!device->CreateWindow(title.c_str(), className.c_str(), x, y, width, height, fullScreen,
                              !fixedSize && !fullScreen, minWindowWidth, minWindowHeight))
        return false;
    UpdateMonitorRect();
    windowRect = device->WindowRect();
    clientRect = device->ClientRect();
    // Without a real display nothing can activate the program; it counts as
    // active and in front there.
    if (!device->HasRealDisplay()) gAppActive = true;

    // A failed set-up takes the window down again, so that the caller may retry.
    if (!FindMode(fullScreen) || !EngSucceeded(ApplyWindowStyle())) {
        device->ReleaseDevice();
        deviceCreated = false;
        device->DestroyWindow();
        enumeration.Destroy();
        return false;
    }
    return true;
}

// Looks for both kinds of mode whatever was asked, so that one can stand in for the other. A
// full-screen request without a full-screen mode leaves settings.windowed as it was, and a missing
// windowed mode forces full screen. It fails only when neither kind is found.
bool EngDx9_c::FindMode(bool fullScreen) {
    const bool haveFullscreen = FindFullscreenMode(false, false);
    const bool haveWindowed = FindWindowedMode(false, false);
    if (fullScreen && haveFullscreen) settings.windowed = false;
    if (!haveWindowed) {
        if (!haveFullscreen) return false;
        settings.windowed = false;
    }
    return true;
}

// Derives the creation and reset parameters from the chosen settings. Windowed, the back buffer
// follows the client area and the refresh rate is 0; full screen, both come from the display mode.
void EngDx9_c::BuildPresentParams() {
    const EngModeSettings_s& m = settings.Current();
    presentParams.adapter = m.adapter != nullptr ? m.adapter->ordinal : 0;
    presentParams.deviceType = m.device != nullptr ? m.device->deviceType : kEngDevHardware;
    presentParams.windowed = settings.windowed;
    if (settings.windowed) {
        presentParams.backBufferWidth = clientRect.Width();
        presentParams.backBufferHeight = clientRect.Height();
        presentParams.refreshRate = 0;
    } else {
        presentParams.backBufferWidth = m.displayMode.width;
        presentParams.backBufferHeight = m.displayMode.height;
        presentParams.refreshRate = settings.fullscreenMode.displayMode.refreshRate;
    }
    // An empty client area would give a zero size, so each side is held to at least 1.
    if (presentParams.backBufferWidth < 1) presentParams.backBufferWidth = 1;
    if (presentParams.backBufferHeight < 1) presentParams.backBufferHeight = 1;
    presentParams.vsync = m.presentInterval != kEngPresentImmediate;
}

// Creates the device and publishes its size to the globals before the drawing objects are set up.
// When only the set-up fails, deviceCreated stays true while deviceReady stays false, so
// PresentFrame does nothing until the caller cleans up.
uint32_t EngDx9_c::ApplyWindowStyle() {
    windowed = settings.windowed;
    BuildPresentParams();
    // The vertex processing choice indexes this table, so 2 gives 0x40; a value outside 0 to 3
    // gets 0x20, the same as entry 0. The result is only kept in behaviourFlags, as CreateDevice
    // receives presentParams alone.
    static const int kFlags[4] = {0x20, 0x80, 0x40, 0x50};
    const int vp = settings.Current().vertexProcessing;
    const int flags = vp >= 0 && vp < 4 ? kFlags[vp] : 0x20;
    const uint32_t r = device->CreateDevice(presentParams);
    if (!EngSucceeded(r)) return r;
    deviceCreated = true;
    gScreenWidth = backBufferWidth = presentParams.backBufferWidth;
    gScreenHeight = backBufferHeight = presentParams.backBufferHeight;
    if (windowed) device->ShowWindow(windowRect);
    behaviourFlags = flags;
    viewport = EngViewport_s{0, 0, backBufferWidth, backBufferHeight, 0.0f, 1.0f};
    device->SetViewport({0, 0, backBufferWidth, backBufferHeight});
    const uint32_t setup = SetupDeviceState();
    if (EngSucceeded(setup)) deviceReady = true;
    return setup;
}

// The sprite and line flags turn true only after the drawing state succeeds, and BeginSprite
// refuses to open a batch without the first.
uint32_t EngDx9_c::SetupDeviceState() {
    if (device == nullptr || !deviceCreated) return kEngErrInvalidCall;
    if (gEngDx9Hooks.fontsDeviceReset != nullptr) gEngDx9Hooks.fontsDeviceReset();
    if (!device->SetupDrawingState()) return kEngFail;
    sprite = true;
    line = true;
    return kEngOk;
}

void EngDx9_c::ReleaseDeviceObjects() {
    if (gEngDx9Hooks.fontsDeviceLost != nullptr) gEngDx9Hooks.fontsDeviceLost();
    sprite = false;
    line = false;
}

// The drawing objects are released before the reset and made again after it. If the reset itself
// fails they stay released and the recorded sizes keep their old values, so the caller must leave
// or set deviceLost for another attempt.
uint32_t EngDx9_c::ResetDevice() {
    ReleaseDeviceObjects();
    const uint32_t r = device->Reset(presentParams);
    if (!EngSucceeded(r)) return r;
    int w = 0, h = 0;
    // The size is read back from the device rather than taken from presentParams, so the globals
    // match what the reset really produced.
    device->BackBufferSize(w, h);
    gScreenWidth = backBufferWidth = w;
    gScreenHeight = backBufferHeight = h;
    // A reset leaves the whole back buffer as the viewport.
    viewport = EngViewport_s{0, 0, w, h, 0.0f, 1.0f};
    device->SetViewport({0, 0, w, h});
    const uint32_t setup = SetupDeviceState();
    if (!EngSucceeded(setup)) {
        ReleaseDeviceObjects();
        return setup;
    }
    return kEngOk;
}

// Fonts and images go before the device they were made with. Clearing the device pointer and the
// flags at the end makes a second call skip the device, which matters because the destructor calls
// this again.
void EngDx9_c::Destroy() {
    if (gEngDx9Hooks.fontsDeviceLost != nullptr && deviceCreated) gEngDx9Hooks.fontsDeviceLost();
    imageTable.Destroy();
    EngResetImageIdMap();
    sprite = line = false;
    if (device != nullptr) {
        if (deviceCreated) device->ReleaseDevice();
        if (device->HasWindow()) device->DestroyWindow();
    }
    deviceCreated = false;
    deviceReady = false;
    deviceLost = false;
    sceneDepth = spriteDepth = 0;
    enumeration.Destroy();
    settings = EngDeviceSettings_s{};
    device = nullptr;
}

// Scenes nest by count, and only the outermost call reaches the device. The result is the new
// depth, or 0 when no scene could be opened.
int EngDx9_c::BeginScene() {
    if (sceneDepth > 0) return ++sceneDepth;
    if (device == nullptr || !deviceCreated || !device->BeginScene()) return 0;
    sceneDepth = 1;
    return sceneDepth;
}

// Only the call that brings the depth back to 0 ends the device's scene; from depth 2 it just
// answers 1. An unmatched call answers 0 and changes nothing.
int EngDx9_c::EndScene() {
    if (sceneDepth <= 0) return 0;
    if (--sceneDepth == 0) {
        // Sprite batches still open when the outermost scene ends are dropped, so their count
        // cannot leak into the next frame.
        if (spriteDepth > 0) {
            if (!sprite) deviceLost = true;
            spriteDepth = 0;
        }
        if (device != nullptr) device->EndScene();
    }
    return sceneDepth;
}

// Each batch also holds one scene level, which EndSprite gives back. If the batcher is gone, the
// level just taken is returned at once and the device is marked lost, so that the next present
// rebuilds it.
int EngDx9_c::BeginSprite() {
    BeginScene();
    if (sceneDepth > 0) {
        if (!sprite) {
            EndScene();
            spriteDepth = 0;
            deviceLost = true;
            return 0;
        }
        // Quads are drawn as they come, so opening the batch cannot fail.
        ++spriteDepth;
    }
    return spriteDepth;
}

int EngDx9_c::EndSprite() {
    if (!sprite) {
        spriteDepth = 0;
        deviceLost = true;
    } else if (spriteDepth > 0) {
        --spriteDepth;
    }
    // The scene level is given back even when the batcher has vanished, or the depth would never
    // return to 0.
    EndScene();
    return spriteDepth;
}

// Fills the current viewport only, not the whole back buffer. It may be called inside a scene or
// outside one, where it opens its own.
void EngDx9_c::Clear(uint32_t argb) {
    if (device == nullptr || !deviceCreated) return;
    if (BeginScene() <= 0) return;
    device->FillRect({viewport.x, viewport.y, viewport.x + viewport.width, viewport.y + viewport.height},
                     argb);
    EndScene();
}

// Media is polled first, so a playing video is served even while the window is minimised. A lost
// device spends the call on recovery and draws nothing; drawing resumes on a later call once the
// reset has succeeded.
int64_t EngDx9_c::PresentFrame(void (*draw)()) {
    if (gEngDx9Hooks.pollMedia != nullptr && gEngDx9Hooks.pollMedia()) return 1;
    if (minimised) return 0;
    if (device == nullptr || !deviceCreated || !deviceReady) return 0;
    if (deviceLost) {
        // Any answer other than "not reset" or "fine" means it is too early to reset, and goes
        // back to the caller. Widening from unsigned keeps a code with its top bit set positive.
        const uint32_t r = device->TestCooperativeLevel();
        // A device that answers it is fine was lost through its drawing
        // objects only; they are made again the same way.
        if (r != kEngErrDeviceNotReset && r != kEngOk) return int64_t(r);
        // The desktop mode may have changed while the device was lost, so the stored windowed mode
        // is read again before the reset.
        if (windowed && settings.windowedMode.adapter != nullptr && enumeration.direct3d != nullptr)
            enumeration.direct3d->DesktopMode(settings.windowedMode.adapter->ordinal,
                                              settings.windowedMode.displayMode);
        const uint32_t reset = ResetDevice();
        if (EngSucceeded(reset)) deviceLost = false;
        return int64_t(reset);
    }
    if (BeginScene() > 0) {
        if (draw != nullptr) draw();
        EndScene();
    }
    const uint32_t r = device->Present();
    // Loss is only noted here; the next call tests the device and resets it.
    if (r == kEngErrDeviceLost) {
        deviceLost = true;
        return 0;
    }
    if (!EngSucceeded(r)) return EngD3dErrorCode(r);
    // Flips between 0 and 1 on successful presents only, which lets EngPresentIfFullscreen tell
    // whether a frame has been shown since a value was taken.
    frameParity ^= 1;
    return frameParity;
}

// When the device cannot answer, the previous rectangle is kept.
void EngDx9_c::UpdateMonitorRect() {
    EngRect_s r;
    if (device != nullptr && device->MonitorRect(r)) monitorRect = r;
}

void EngDx9_c::OnResize() {
    if (device == nullptr) return;
    UpdateMonitorRect();
    const EngRect_s oldClient = clientRect;
    windowRect = device->WindowRect();
    clientRect = device->ClientRect();
    // A plain move leaves the client size unchanged and must not cost a device reset. The
    // rectangles above are already updated by then.
    if (oldClient.Width() == clientRect.Width() && oldClient.Height() == clientRect.Height()) return;
    presentParams.backBufferWidth = clientRect.Width() > 0 ? clientRect.Width() : 1;
    presentParams.backBufferHeight = clientRect.Height() > 0 ? clientRect.Height() : 1;
    if (deviceCreated && !EngSucceeded(ResetDevice())) deviceLost = true; // the next present retries
    // Set even when the reset failed, since the client area has changed either way.
    gEngRelayoutPending = true;
}

int64_t EngDx9_c::HandleMessage(EngMessage_s& msg) {
    switch (msg.message) {
    case kEngMsgSize:
        if (windowed) windowedStyle = !fixedSize;
        // Minimising only sets flags; the device keeps its size until the window comes back.
        if (msg.wParam == kEngSizeMinimised) {
            minimised = true;
            maximised = false;
        } else if (msg.wParam == kEngSizeMaximised) {
            maximised = true;
            minimised = false;
            OnResize();
        } else if (msg.wParam == kEngSizeRestored) {
            // A restore counts only after a maximise or minimise. Sizes changed by dragging the
            // border are picked up when the drag ends, at kEngMsgExitSizeMove.
            if (maximised) {
                maximised = false;
                OnResize();
            } else if (minimised) {
                minimised = false;
                OnResize();
            }
        }
        return 0;
    case kEngMsgPaint:
        if (gEngDx9Hooks.redrawAll != nullptr) gEngDx9Hooks.redrawAll();
        PresentFrame();
        return 0;
    case kEngMsgClose:
        // Without a hook the window closes; a hook that answers false keeps it open.
        if (gEngDx9Hooks.close == nullptr || gEngDx9Hooks.close()) {
            if (device != nullptr) {
                device->DestroyWindow();
                device->PostQuit();
            }
        }
        return 0;
    // Answers 1 when it has altered the proposed rectangle and 0 when it stands. A fixed-size
    // window gets its current rectangle back.
    case kEngMsgSizing: {
        if (fixedSize) {
            msg.rect = windowRect;
            return 1;
        }
        if (msg.rect.Width() >= minWindowWidth && msg.rect.Height() >= minWindowHeight) return 0;
        // The left and top edges hold while right and bottom move out. With a minimum of 1024,
        // left 100 and right 600 become 100 and 1124.
        if (msg.rect.Width() < minWindowWidth) msg.rect.right = msg.rect.left + minWindowWidth;
        if (msg.rect.Height() < minWindowHeight) msg.rect.bottom = msg.rect.top + minWindowHeight;
        return 1;
    }
    case kEngMsgExitSizeMove: {
        OnResize();
        // Runs the paint path directly, so the new size is redrawn and presented at once.
        EngMessage_s paint;
        paint.message = kEngMsgPaint;
        HandleMessage(paint);
        return 0;
    }
    case kEngMsgSetCursor:
        return 0;
    case kEngMsgMedia:
        if (gEngDx9Hooks.mediaEvent != nullptr) gEngDx9Hooks.mediaEvent(msg.lParam);
        return 0;
    default:
        // Deactivation does not clear gAppActive. The message still goes on to the input hook in
        // both cases.
        if (msg.message == kEngMsgActivateApp && msg.wParam != 0) gAppActive = true;
        return gEngDx9Hooks.input != nullptr ? gEngDx9Hooks.input(msg) : 0;
    }
}

// The viewport is kept as origin and size, but the device takes edges: x 10 with width 100 is
// passed as 10 and 110. Before creation the values are only stored.
void EngSetViewport(int x, int y, int width, int height, float minZ, float maxZ) {
    EngViewport_s& v = gEngDx9.viewport;
    if (v.x == x && v.y == y && v.width == width && v.height == height) return;
    v = EngViewport_s{x, y, width, height, minZ, maxZ};
    if (gEngDx9.device != nullptr && gEngDx9.deviceCreated)
        gEngDx9.device->SetViewport({x, y, x + width, y + height});
}

int64_t EngPresent() {
    return gEngDx9.PresentFrame(nullptr);
}

// Presents only in full screen and only if the parity has moved away from value, so a caller
// passing the current parity triggers nothing.
void EngPresentIfFullscreen(int value) {
    if (!gEngDx9.windowed && value != gEngDx9.frameParity) EngPresent();
}

// Maps device results to the engine's own small numbers: 1 for success, 2 to 24 for known
// failures, and 0 for a result not listed.
int EngD3dErrorCode(uint32_t result) {
    switch (result) {
    case kEngOk:
    case kEngOkNoAutoGen:
        return 1;
    case kEngErrConflictingRenderState:
        return 2;
    case kEngErrConflictingTextureFilter:
        return 3;
    case kEngErrConflictingTexturePalette:
        return 4;
    case kEngErrDeviceLost:
        return 5;
    case kEngErrDeviceNotReset:
        return 6;
    case kEngErrDriverInternal:
        return 7;
    case kEngErrInvalidCall:
        return 8;
    case kEngErrInvalidDevice:
        return 9;
    case kEngErrMoreData:
        return 10;
    case kEngErrNotAvailable:
        return 11;
    case kEngErrNotFound:
        return 12;
    case kEngErrOutOfVideoMemory:
        return 13;
    case kEngErrTooManyOperations:
        return 14;
    case kEngErrUnsupportedAlphaArg:
        return 15;
    case kEngErrUnsupportedAlphaOperation:
        return 16;
    case kEngErrUnsupportedColorArg:
        return 17;
    case kEngErrUnsupportedColorOperation:
        return 18;
    case kEngErrUnsupportedFactorValue:
        return 19;
    case kEngErrUnsupportedTextureFilter:
        return 20;
    case kEngErrWrongTextureFormat:
        return 21;
    case kEngFail:
        return 22;
    case kEngInvalidArg:
        return 23;
    case kEngOutOfMemory:
        return 24;
    default:
        return 0;
    }
}
