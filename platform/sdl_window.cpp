/*
 * Wraps one SDL2 window and reports what happens to it as engine messages, with Windows-style key
 * codes and packed coordinates. Input flows through PollMessage: it hands out queued messages
 * first, and when none wait it feeds SDL events to Translate, which appends to pending_ through
 * Push. The window has to be created before the placement methods have any effect. Around it stand
 * a display probe without state of its own, a saved copy of SDL's error text, and
 * SdlHasRealDisplay, whose answer decides the driver choice, the message box and the hardware
 * device.
 */
#include "platform/sdl_window.h"
#include "platform/script_player.h"

#include "engine/gui/message_queue.h"
#include "engine/gui/windows.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// The driver SDL is running takes precedence over SDL_VIDEODRIVER. A headless driver settles the
// answer as false; with another driver, or none, DISPLAY or WAYLAND_DISPLAY must also be
// non-empty. So SDL_VIDEODRIVER=x11 with neither of them set still gives false.
bool SdlHasRealDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr) driver = std::getenv("SDL_VIDEODRIVER");
    if (driver != nullptr &&
        (!std::strcmp(driver, "dummy") || !std::strcmp(driver, "offscreen") || !std::strcmp(driver, "evdev")))
        return false;
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (display != nullptr && *display) || (wayland != nullptr && *wayland);
}

// Call this before SDL's video starts, because SDL reads the driver hint at initialisation. An
// empty SDL_VIDEODRIVER counts as unset here and in SdlDisplayProblem.
void SdlChooseVideoDriver() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver != nullptr && *driver) return;
    if (!SdlHasRealDisplay()) SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
}

std::string SdlDisplayProblem() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver != nullptr && *driver) return {};
    if (SdlHasRealDisplay()) return {};
    return "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
}

namespace {
// A copy, because the text behind SDL_GetError changes with later SDL calls.
std::string gVideoError;
}

std::string SdlVideoError() {
    return gVideoError;
}

void SdlNoteVideoError() {
    const char* text = SDL_GetError();
    gVideoError = text != nullptr ? text : "";
}

void SdlClearVideoError() {
    gVideoError.clear();
    // SDL's own text has to go too, or SdlVideoFailureReason would find the copy empty and note an
    // error from before the attempt.
    SDL_ClearError();
}

std::string SdlVideoFailureReason() {
    if (gVideoError.empty()) SdlNoteVideoError();
    return gVideoError;
}

void SdlShowFatalMessage(const char* caption, const char* text, SDL_Window* parent) {
    // Written and flushed before the box opens, since the box blocks until it is dismissed and the
    // text should be readable meanwhile.
    std::fprintf(stderr, "%s: %s\n", caption != nullptr ? caption : "ERROR", text != nullptr ? text : "");
    std::fflush(stderr);
    if (SdlHasRealDisplay())
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption != nullptr ? caption : "ERROR",
                                 text != nullptr ? text : "", parent);
}

// ---- the window ----

void SdlClientMinimum(int minWidth, int minHeight, int top, int left, int bottom, int right, int& width,
                      int& height) {
    // A 640 x 480 minimum with a frame of 30 on top and 4 on the other sides gives 640 - 4 - 4 =
    // 632 by 480 - 30 - 4 = 446. Negative thicknesses count as 0. The floor of 1 is there because
    // SDL refuses a minimum size of zero or less.
    width = std::max(1, minWidth - std::max(0, left) - std::max(0, right));
    height = std::max(1, minHeight - std::max(0, top) - std::max(0, bottom));
}

void SdlWindow_c::ApplyMinimumSize() {
    if (window == nullptr || !resizable_) return;
    int top = 0, left = 0, bottom = 0, right = 0;
    // When SDL cannot tell the frame size, the frame counts as zero and the client area alone must
    // meet the full minimum.
    if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
    int w = 0, h = 0;
    SdlClientMinimum(minWidth_, minHeight_, top, left, bottom, right, w, h);
    SDL_SetWindowMinimumSize(window, w, h);
}

bool SdlWindow_c::Create(const char* title, const char* className, int x, int y, int width, int height,
                         bool popup, bool resizable, int minWidth, int minHeight) {
    // An existing window is left untouched; call Destroy first to make another.
    if (window != nullptr) return false;
    // X11 takes the window class from here when the window is made.
    if (className != nullptr && *className) setenv("SDL_VIDEO_X11_WMCLASS", className, 1);
    Uint32 flags = SDL_WINDOW_SHOWN;
    if (popup) flags |= SDL_WINDOW_BORDERLESS;
    if (resizable) flags |= SDL_WINDOW_RESIZABLE;
    window = SDL_CreateWindow(title != nullptr ? title : "", x, y, width, height, flags);
    if (window == nullptr) {
        SdlNoteVideoError();
        return false;
    }
    // ApplyMinimumSize reads these three fields, so they are set before the call.
    resizable_ = resizable;
    minWidth_ = minWidth;
    minHeight_ = minHeight;
    ApplyMinimumSize();
    // Destroy leaves the queue as it is, so messages meant for an earlier window are dropped here.
    pending_.clear();
    return true;
}

void SdlWindow_c::Destroy() {
    if (window != nullptr) SDL_DestroyWindow(window);
    // The null makes a repeated Destroy harmless, including the one from the destructor, and lets
    // Create run again.
    window = nullptr;
}

// Takes only the position from the rectangle; its right and bottom are ignored and the window
// keeps its size.
void SdlWindow_c::Show(const EngRect_s& r) {
    if (window == nullptr) return;
    SDL_SetWindowPosition(window, r.left, r.top);
    SDL_ShowWindow(window);
}

EngRect_s SdlWindow_c::WindowRect() const {
    if (window == nullptr) return {};
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(window, &x, &y);
    SDL_GetWindowSize(window, &w, &h);
    // Right and bottom are exclusive: a 640 x 480 window at 100, 50 gives 100, 50, 740, 530.
    return {x, y, x + w, y + h};
}

EngRect_s SdlWindow_c::ClientRect() const {
    if (window == nullptr) return {};
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    return {0, 0, w, h};
}

// Without a window the first display is asked. On failure out keeps its former value.
bool SdlWindow_c::MonitorRect(EngRect_s& out) const {
    const int display = window != nullptr ? SDL_GetWindowDisplayIndex(window) : 0;
    SDL_Rect r;
    if (display < 0 || SDL_GetDisplayBounds(display, &r) != 0) return false;
    out = {r.x, r.y, r.x + r.w, r.y + r.h};
    return true;
}

void SdlWindow_c::ScreenSize(int& width, int& height) {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        width = mode.w;
        height = mode.h;
    } else {
        // A fixed fallback, so that callers get a usable size even when SDL cannot report the
        // desktop.
        width = 1024;
        height = 768;
    }
}

void SdlWindow_c::Push(uint32_t message, uint64_t wParam, int64_t lParam) {
    EngMessage_s m;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    pending_.push_back(m);
}

void SdlWindow_c::PostQuit() {
    Push(kEngMsgQuit, 0, 0);
}

// Maps SDL key codes to Windows virtual-key codes. The range tests rely on SDL numbering these
// keys consecutively and on letters and digits having their uppercase ASCII value as virtual key:
// SDLK_c gives 'A' + 2 = 0x43.
int SdlVirtualKey(int key) {
    if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12) return 0x70 + (key - SDLK_F1);
    // SDL numbers keypad 0 after keypad 9, so it cannot join this range and has its own case
    // below.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return 0x61 + (key - SDLK_KP_1);
    switch (key) {
    case SDLK_KP_0:
        return 0x60;
    case SDLK_BACKSPACE:
        return 0x08;
    case SDLK_TAB:
        return 0x09;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return 0x0D;
    // Left and right modifiers share one code; a caller that must tell them apart needs the
    // modifier state, as Translate does for Alt.
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return 0x10;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return 0x11;
    case SDLK_LALT:
    case SDLK_RALT:
        return 0x12;
    case SDLK_PAUSE:
        return 0x13;
    case SDLK_ESCAPE:
        return 0x1B;
    case SDLK_SPACE:
        return 0x20;
    case SDLK_PAGEUP:
        return 0x21;
    case SDLK_PAGEDOWN:
        return 0x22;
    case SDLK_END:
        return 0x23;
    case SDLK_HOME:
        return 0x24;
    case SDLK_LEFT:
        return 0x25;
    case SDLK_UP:
        return 0x26;
    case SDLK_RIGHT:
        return 0x27;
    case SDLK_DOWN:
        return 0x28;
    case SDLK_INSERT:
        return 0x2D;
    case SDLK_DELETE:
        return 0x2E;
    case SDLK_KP_MULTIPLY:
        return 0x6A;
    case SDLK_KP_PLUS:
        return 0x6B;
    case SDLK_KP_MINUS:
        return 0x6D;
    case SDLK_KP_PERIOD:
        return 0x6E;
    case SDLK_KP_DIVIDE:
        return 0x6F;
    default:
        return 0;
    }
}

// Builds the button and modifier bits that go in wParam of mouse messages. They come from SDL's
// current state, not from the event being translated. The left button with Shift held gives 0x0001
// | 0x0004 = 0x0005.
static uint64_t MouseKeys() {
    const Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
    const SDL_Keymod mod = SDL_GetModState();
    uint64_t w = 0;
    if (buttons & SDL_BUTTON_LMASK) w |= 0x0001;
    if (buttons & SDL_BUTTON_RMASK) w |= 0x0002;
    if (mod & KMOD_SHIFT) w |= 0x0004;
    if (mod & KMOD_CTRL) w |= 0x0008;
    if (buttons & SDL_BUTTON_MMASK) w |= 0x0010;
    return w;
}

void SdlWindow_c::Translate(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
        // A quit request from SDL arrives as a close message, so the engine can still decide;
        // kEngMsgQuit is what PostQuit queues.
        Push(kEngMsgClose, 0, 0);
        break;
    case SDL_WINDOWEVENT: {
        int w = 0, h = 0;
        // Read up front for the maximised and restored messages; both values stay 0 without a
        // window.
        if (window != nullptr) SDL_GetWindowSize(window, &w, &h);
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            Push(kEngMsgClose, 0, 0);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            Push(kEngMsgSize, kEngSizeMinimised, 0);
            break;
        case SDL_WINDOWEVENT_MAXIMIZED:
            Push(kEngMsgSize, kEngSizeMaximised, EngPackXY(w, h));
            break;
        case SDL_WINDOWEVENT_RESTORED:
            Push(kEngMsgSize, kEngSizeRestored, EngPackXY(w, h));
            break;
        // SDL reports a finished drag or a size set by the system this way.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            Push(kEngMsgExitSizeMove, 0, 0);
            break;
        case SDL_WINDOWEVENT_MOVED:
            Push(kEngMsgMove, 0, EngPackXY(e.window.data1, e.window.data2));
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            // The frame thickness may not have been known when Create applied the minimum, so it
            // is worked out again here.
            ApplyMinimumSize();
            Push(kEngMsgPaint, 0, 0);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            Push(kEngMsgActivateApp, 1, 0);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            Push(kEngMsgActivateApp, 0, 0);
            break;
        default:
            break;
        }
        break;
    }
    case SDL_MOUSEMOTION:
        Push(kEngMsgMouseMove, MouseKeys(), EngPackXY(e.motion.x, e.motion.y));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        // Stays 0 for buttons other than left, right and middle, and then nothing is pushed.
        uint32_t msg = 0;
        // The second press of a double click replaces the ordinary down message. A third quick
        // press has clicks == 3 and is a plain down again. The middle button has no double-click
        // message.
        if (e.button.button == SDL_BUTTON_LEFT)
            msg =
                down ? (e.button.clicks == 2 ? kEngMsgLButtonDblClk : kEngMsgLButtonDown) : kEngMsgLButtonUp;
        else if (e.button.button == SDL_BUTTON_RIGHT)
            msg =
                down ? (e.button.clicks == 2 ? kEngMsgRButtonDblClk : kEngMsgRButtonDown) : kEngMsgRButtonUp;
        else if (e.button.button == SDL_BUTTON_MIDDLE)
            msg = down ? kEngMsgMButtonDown : kEngMsgMButtonUp;
        if (msg != 0) Push(msg, MouseKeys(), EngPackXY(e.button.x, e.button.y));
        break;
    }
    case SDL_MOUSEWHEEL: {
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        // One wheel notch counts as 120, the Windows convention.
        const int delta = e.wheel.y * 120;
        // The signed delta sits in bits 16 to 31, above the key bits. One notch back is -120, or
        // 0xFF88 as 16 bits, giving 0xFF880000; the cast to uint16_t keeps the sign from spreading
        // into the upper half of wParam.
        Push(kEngMsgMouseWheel, (uint64_t(uint16_t(int16_t(delta))) << 16) | MouseKeys(), EngPackXY(x, y));
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const int vk = SdlVirtualKey(e.key.keysym.sym);
        // Keys without a virtual code send no key message; the text they type can still arrive as
        // SDL_TEXTINPUT.
        if (vk == 0) break;
        const bool down = e.type == SDL_KEYDOWN;
        // As on the desktop: Alt itself, F10 and every key typed with Alt
        // held are system keys and type no character (AltGr, the right Alt,
        // types characters as usual).
        const bool system = vk == kEngVkAlt || vk == kEngVkF10 || (e.key.keysym.mod & KMOD_LALT);
        if (system) {
            Push(down ? kEngMsgSysKeyDown : kEngMsgSysKeyUp, uint64_t(vk), e.key.repeat ? 1 : 0);
            break;
        }
        Push(down ? kEngMsgKeyDown : kEngMsgKeyUp, uint64_t(vk), e.key.repeat ? 1 : 0);
        // Only a press types a character. SDL does not deliver control characters as text input,
        // so they are pushed here, right after their key message. Ctrl+C gives 'C' - 'A' + 1 = 3.
        if (!down) break;
        // Keys that type a control character, as the desktop reports them.
        if (vk == 0x08 || vk == 0x09 || vk == 0x0D || vk == 0x1B)
            Push(kEngMsgChar, uint64_t(vk), 0);
        else if ((e.key.keysym.mod & KMOD_CTRL) && vk >= 'A' && vk <= 'Z')
            Push(kEngMsgChar, uint64_t(vk - 'A' + 1), 0);
        break;
    }
    case SDL_TEXTINPUT: {
        // Characters typed with Alt held are system characters, which the
        // engine does not take.
        if (SDL_GetModState() & KMOD_LALT) break;
        // UTF-8 to UTF-16 units.
        const unsigned char* s = reinterpret_cast<const unsigned char*>(e.text.text);
        // Each pass decodes one character: the lead byte tells how many continuation bytes follow,
        // and each of those adds six bits. The bytes C3 A9 start with 3, then (3 << 6) | 0x29 =
        // 0xE9.
        while (*s) {
            uint32_t cp = 0;
            int extra = 0;
            if (*s < 0x80)
                cp = *s;
            else if ((*s & 0xE0) == 0xC0) {
                cp = *s & 0x1F;
                extra = 1;
            } else if ((*s & 0xF0) == 0xE0) {
                cp = *s & 0x0F;
                extra = 2;
            } else if ((*s & 0xF8) == 0xF0) {
                cp = *s & 0x07;
                extra = 3;
            } else {
                // A stray continuation byte or an impossible lead byte is skipped alone, so
                // decoding resumes at the next byte.
                ++s;
                continue;
            }
            ++s;
            bool ok = true;
            for (int i = 0; i < extra; ++i, ++s) {
                // The terminating zero fails this test too, so a sequence cut short at the end of
                // the text is not read past.
                if ((*s & 0xC0) != 0x80) {
                    ok = false;
                    break;
                }
                cp = (cp << 6) | (*s & 0x3F);
            }
            // The byte that broke the sequence has not been consumed; the next pass takes it as a
            // possible lead byte, and only the broken character is lost.
            if (!ok) continue;
            if (cp >= 0x10000) {
                // Beyond 16 bits a character becomes two messages, high surrogate first. U+1F600
                // leaves 0xF600; its upper part 0x3D gives 0xD83D and its lower ten bits 0x200
                // give 0xDE00.
                cp -= 0x10000;
                Push(kEngMsgChar, 0xD800 + (cp >> 10), 0);
                Push(kEngMsgChar, 0xDC00 + (cp & 0x3FF), 0);
            } else {
                Push(kEngMsgChar, cp, 0);
            }
        }
        break;
    }
    default:
        break;
    }
}

bool SdlWindow_c::PollMessage(EngMessage_s& out) {
    if (pending_.empty() && SDL_WasInit(SDL_INIT_VIDEO)) {
        SDL_Event e;
        // Some events translate to nothing, so the loop goes on until one yields a message or
        // SDL's queue is empty. It then stops, leaving later events with SDL and the order
        // unchanged.
        while (pending_.empty() && SDL_PollEvent(&e))
            Translate(e);
    }
    if (pending_.empty()) {
        // A drained queue is where an input script puts its next events.
        if (ScriptPlayer_c* player = SdlScriptPlayer()) player->Step();
        // Still false after a script step: whatever the step queued is picked up by the next call.
        return false;
    }
    out = pending_.front();
    pending_.pop_front();
    return true;
}

// ---- displays ----

int SdlEngineFormat(uint32_t f) {
    // Channel order and alpha are ignored: the listed 24-bit and 32-bit layouts with eight bits
    // per channel become one engine format, and BGR565 counts as RGB565. ModeCount and Mode
    // compare modes by this reduced number.
    switch (f) {
    case SDL_PIXELFORMAT_RGB888:
    case SDL_PIXELFORMAT_ARGB8888:
    case SDL_PIXELFORMAT_BGR888:
    case SDL_PIXELFORMAT_ABGR8888:
    case SDL_PIXELFORMAT_RGBX8888:
    case SDL_PIXELFORMAT_BGRX8888:
    case SDL_PIXELFORMAT_RGBA8888:
    case SDL_PIXELFORMAT_BGRA8888:
    case SDL_PIXELFORMAT_RGB24:
    case SDL_PIXELFORMAT_BGR24:
        return kEngFmtX8R8G8B8;
    case SDL_PIXELFORMAT_RGB565:
    case SDL_PIXELFORMAT_BGR565:
        return kEngFmtR5G6B5;
    case SDL_PIXELFORMAT_RGB555:
    case SDL_PIXELFORMAT_BGR555:
    case SDL_PIXELFORMAT_ARGB1555:
        return kEngFmtX1R5G5B5;
    case SDL_PIXELFORMAT_ARGB2101010:
        return kEngFmtA2R10G10B10;
    default:
        return 0;
    }
}

int SdlDisplayProbe_c::AdapterCount() {
    const int n = SDL_GetNumVideoDisplays();
    // SDL reports failure as a negative count, which becomes no adapters.
    return n > 0 ? n : 0;
}

bool SdlDisplayProbe_c::AdapterIdentifier(int adapter, EngAdapterIdentifier_s& out) {
    const char* name = SDL_GetDisplayName(adapter);
    // The description is filled even on failure, with a placeholder, and snprintf cuts a long name
    // to fit the buffer.
    std::snprintf(out.description, sizeof out.description, "%s", name != nullptr ? name : "display");
    return name != nullptr;
}

// Uses the same filter as Mode, so indices from 0 to this count minus 1 are the ones Mode accepts
// while the display list stays the same. An error from SDL gives a negative n and so a count of 0.
int SdlDisplayProbe_c::ModeCount(int adapter, int format) {
    const int n = SDL_GetNumDisplayModes(adapter);
    int count = 0;
    for (int i = 0; i < n; ++i) {
        SDL_DisplayMode m;
        if (SDL_GetDisplayMode(adapter, i, &m) == 0 && SdlEngineFormat(m.format) == format) ++count;
    }
    return count;
}

bool SdlDisplayProbe_c::Mode(int adapter, int format, int index, EngDisplayMode_s& out) {
    const int n = SDL_GetNumDisplayModes(adapter);
    for (int i = 0; i < n; ++i) {
        SDL_DisplayMode m;
        if (SDL_GetDisplayMode(adapter, i, &m) != 0 || SdlEngineFormat(m.format) != format) continue;
        // The index counts matching modes only. If modes 0 and 2 match the format and mode 1 does
        // not, index 1 passes over mode 0, falls to 0 and selects mode 2.
        if (index-- == 0) {
            out = {m.w, m.h, m.refresh_rate, format};
            return true;
        }
    }
    return false;
}

bool SdlDisplayProbe_c::DesktopMode(int adapter, EngDisplayMode_s& out) {
    SDL_DisplayMode m;
    if (SDL_GetDesktopDisplayMode(adapter, &m) != 0) return false;
    // The format can be 0 for a desktop layout the engine has no number for; CheckDeviceType then
    // refuses that adapter format.
    out = {m.w, m.h, m.refresh_rate, SdlEngineFormat(m.format)};
    return true;
}

bool SdlDisplayProbe_c::DeviceCaps(int adapter, int deviceType, EngDeviceCaps_s& out) {
    // Filled before any test, so a false result still leaves out reset, with just the present
    // intervals set.
    out = EngDeviceCaps_s{};
    out.presentIntervals = kEngPresentImmediate | kEngPresentOne;
    const int drivers = SDL_GetNumRenderDrivers();
    if (deviceType == kEngDevHardware) {
        // The dummy display has no accelerated renderer, whatever SDL lists.
        if (!SdlHasRealDisplay()) return false;
        for (int i = 0; i < drivers; ++i) {
            SDL_RendererInfo info;
            // A single render driver that is both accelerated and able to draw into textures is
            // enough. The list belongs to SDL as a whole, so the adapter number plays no part.
            if (SDL_GetRenderDriverInfo(i, &info) == 0 && (info.flags & SDL_RENDERER_ACCELERATED) &&
                (info.flags & SDL_RENDERER_TARGETTEXTURE)) {
                out.hardwareTnL = true;
                return true;
            }
        }
        return false;
    }
    if (deviceType == kEngDevSoftware) {
        for (int i = 0; i < drivers; ++i) {
            SDL_RendererInfo info;
            if (SDL_GetRenderDriverInfo(i, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE)) return true;
        }
        return false;
    }
    return false; // no reference renderer
}

bool SdlDisplayProbe_c::CheckDeviceType(int, int, int adapterFormat, int backBufferFormat, bool) {
    if (adapterFormat == 0) return false;
    // The back buffer is a 32-bit texture; a 16-bit one is offered only on a
    // 16-bit desktop of the same format.
    return backBufferFormat == kEngFmtA8R8G8B8 || backBufferFormat == kEngFmtX8R8G8B8 ||
           backBufferFormat == adapterFormat;
}

// No depth buffer is offered: this check and the depth-stencil match below refuse whatever format
// is asked for.
bool SdlDisplayProbe_c::CheckDepthFormat(int, int, int, int) {
    return false;
}
bool SdlDisplayProbe_c::CheckDepthStencilMatch(int, int, int, int, int) {
    return false;
}

bool SdlDisplayProbe_c::CheckMultiSample(int, int, int, bool, int type, uint32_t* qualities) {
    // Only type 0, no multisampling, is accepted, with one quality level. For other types
    // qualities is left unwritten.
    if (type != 0) return false;
    if (qualities != nullptr) *qualities = 1;
    return true;
}

// ---- cursors ----

void SdlSetSystemCursor(int cursor) {
    // Cursors are made on first use and kept for later calls; the cursor number indexes both
    // arrays, so their order must stay in step. A failed creation leaves null and is tried again
    // next time.
    static SDL_Cursor* cursors[4] = {nullptr, nullptr, nullptr, nullptr};
    static const SDL_SystemCursor kinds[4] = {SDL_SYSTEM_CURSOR_ARROW, SDL_SYSTEM_CURSOR_WAIT,
                                              SDL_SYSTEM_CURSOR_SIZEWE, SDL_SYSTEM_CURSOR_SIZENS};
    // SDL needs its video part running to make cursors, so earlier requests are dropped, not
    // remembered.
    if (cursor < 0 || cursor > 3 || !SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (cursors[cursor] == nullptr) cursors[cursor] = SDL_CreateSystemCursor(kinds[cursor]);
    if (cursors[cursor] != nullptr) SDL_SetCursor(cursors[cursor]);
}

void SdlInstallEngineInput() {
    // The engine reaches SDL's cursors through this hook, which keeps the engine code free of SDL
    // calls for them.
    gEngCursorHook = SdlSetSystemCursor;
}
