#pragma once
// The SDL2 window: creation and placement, the translation of SDL events into
// the engine's window messages, the displays as the mode choice sees them, and
// the fatal message.
#include <deque>
#include <string>

#include "engine/media/device.h"
#include "engine/media/mode_choice.h"

struct SDL_Window;
union SDL_Event;

// True when the video driver shows windows to a person (not the dummy or
// offscreen driver). Before video is started, judged from the environment.
bool SdlHasRealDisplay();
// Picks the dummy video driver when no display is reachable, so that the
// program runs headless instead of failing.
void SdlChooseVideoDriver();
// Why a program meant for a person cannot show its window here, or empty.
// A video driver named in SDL_VIDEODRIVER is the caller's explicit choice
// (the dummy driver for tests and headless runs) and is never questioned.
std::string SdlDisplayProblem();
// Why video or the window could not be started: SDL's text at the moment
// of the failure (later calls overwrite SDL's own), empty before one.
std::string SdlVideoError();
void SdlNoteVideoError();
// Forgets any earlier text, SDL's included, before a fresh attempt.
void SdlClearVideoError();
// After a failed attempt: the text noted at the failure, else whatever SDL
// said since the last clear (a step that notes nothing itself, such as the
// renderer), noted now; empty when SDL said nothing.
std::string SdlVideoFailureReason();
// Text to stderr; a blocking box only on a real display.
void SdlShowFatalMessage(const char* caption, const char* text, SDL_Window* parent);

// The smallest client area that keeps the window rectangle (frame included)
// at least minWidth x minHeight, for a frame of the given thicknesses.
void SdlClientMinimum(int minWidth, int minHeight, int top, int left, int bottom, int right, int& width,
                      int& height);

class SdlWindow_c {
  public:
    SDL_Window* window = nullptr;

    ~SdlWindow_c() { Destroy(); }
    bool Create(const char* title, const char* className, int x, int y, int width, int height, bool popup,
                bool resizable, int minWidth, int minHeight);
    void Destroy();
    void Show(const EngRect_s& windowRect);
    EngRect_s WindowRect() const;
    EngRect_s ClientRect() const;
    bool MonitorRect(EngRect_s& out) const;
    static void ScreenSize(int& width, int& height);

    // The next message, from what is queued or from SDL's event queue.
    bool PollMessage(EngMessage_s& out);
    void PostQuit();
    // Turns one SDL event into zero or more messages (public for tests).
    void Translate(const SDL_Event& e);

  private:
    std::deque<EngMessage_s> pending_;
    bool resizable_ = false;
    int minWidth_ = 0, minHeight_ = 0; // of the window rectangle
    // The frame is known once the window is shown; asked again on exposure.
    void ApplyMinimumSize();
    void Push(uint32_t message, uint64_t wParam, int64_t lParam);
};

// The platform's standard cursor for an engine cursor (EngCursor_e).
void SdlSetSystemCursor(int cursor);
// Connects the engine's cursor changes to SDL's cursors.
void SdlInstallEngineInput();

// The SDL format of a display mode as the engine's format number (0 unknown).
int SdlEngineFormat(uint32_t sdlFormat);
// The virtual-key code of an SDL key (0 for keys the engine does not use).
int SdlVirtualKey(int sdlKeycode);

class SdlDisplayProbe_c : public EngDisplayProbe_c {
  public:
    int AdapterCount() override;
    bool AdapterIdentifier(int adapter, EngAdapterIdentifier_s& out) override;
    int ModeCount(int adapter, int format) override;
    bool Mode(int adapter, int format, int index, EngDisplayMode_s& out) override;
    bool DesktopMode(int adapter, EngDisplayMode_s& out) override;
    bool DeviceCaps(int adapter, int deviceType, EngDeviceCaps_s& out) override;
    bool CheckDeviceType(int adapter, int deviceType, int adapterFormat, int backBufferFormat,
                         bool windowed) override;
    bool CheckDepthFormat(int adapter, int deviceType, int adapterFormat, int depthFormat) override;
    bool CheckDepthStencilMatch(int adapter, int deviceType, int adapterFormat, int backBufferFormat,
                                int depthFormat) override;
    bool CheckMultiSample(int adapter, int deviceType, int format, bool windowed, int type,
                          uint32_t* qualities) override;
};
