#pragma once
// The one window and its drawing device (`gEngDx9`): creation with the mode
// choice, scene and sprite batch nesting, presenting, device loss and reset,
// resizing and the window messages that concern the device.
#include <cstdint>
#include <string>

#include "engine/media/device.h"
#include "engine/media/image_table.h"
#include "engine/media/mode_choice.h"

// The drawing-area size that the whole engine reads (set from the back buffer
// after creation and after every reset).
extern int gScreenWidth;
extern int gScreenHeight;
// Set once the application has been activated (always so without a real
// display, where nothing can activate it).
extern bool gAppActive;
// A relayout of all windows and screens for a new drawing-area size is
// pending; the frame update carries it out and clears it.
extern bool gEngRelayoutPending;

// Where the window code calls out to the rest of the engine and the shell.
// Each may be null.
struct EngDx9Hooks_s {
    bool (*close)() = nullptr;                       // answers true to let the window close
    int64_t (*input)(const EngMessage_s&) = nullptr; // every other message (input, activation)
    void (*redrawAll)() = nullptr;                   // redraw every engine window, no present
    void (*mediaEvent)(int64_t lParam) = nullptr;    // a media player's notification
    bool (*pollMedia)() = nullptr;                   // true while a full-window video plays
    void (*fontsDeviceLost)() = nullptr;             // release the fonts' device parts
    void (*fontsDeviceReset)() = nullptr;            // make them again
};
extern EngDx9Hooks_s gEngDx9Hooks;

struct EngViewport_s {
    int x = 0, y = 0, width = 0, height = 0;
    float minZ = 0.0f, maxZ = 1.0f;
};

class EngDx9_c {
  public:
    EngDeviceParams_s presentParams;
    EngDevice_c* device = nullptr; // the device in use, taken at creation
    bool deviceCreated = false;
    bool sprite = false; // the image batcher exists
    bool line = false;   // the line drawer exists
    int behaviourFlags = 0;
    bool windowedStyle = true; // the window is sizeable when windowed
    EngRect_s windowRect, clientRect;
    bool windowed = true;
    EngRect_s monitorRect;
    bool deviceReady = false;
    int32_t sceneDepth = 0, spriteDepth = 0;
    bool minimised = false, maximised = false, deviceLost = false;
    int currentFont = -1, previousFont = -1;
    EngD3dEnum_c enumeration;
    EngDeviceSettings_s settings;
    EngImageTable_c imageTable;
    int requestedWidth = 0, requestedHeight = 0;
    int defaultFormat = kEngFmtA8R8G8B8;
    int frameParity = 0;
    bool fixedSize = false;
    int backBufferWidth = 0, backBufferHeight = 0;
    EngViewport_s viewport;
    int minWindowWidth = 1024, minWindowHeight = 768;
    std::string title = "EngDx9";
    std::string className = "EngDx9Class";

    EngDx9_c() = default;
    ~EngDx9_c();
    EngDx9_c(const EngDx9_c&) = delete;
    EngDx9_c& operator=(const EngDx9_c&) = delete;

    bool Create(int width, int height, bool fullScreen, int icon = 0);
    void Destroy();
    int BeginScene();
    int EndScene();
    int BeginSprite();
    int EndSprite();
    void Clear(uint32_t argb);
    // Answers the new frame parity, a failure's engine error number, or the
    // cooperation answer while the device is lost.
    int64_t PresentFrame(void (*draw)() = nullptr);
    int64_t HandleMessage(EngMessage_s& msg);
    void UpdateMonitorRect();
    bool FindMode(bool fullScreen);
    uint32_t ApplyWindowStyle();
    void BuildPresentParams();
    uint32_t SetupDeviceState();
    uint32_t ResetDevice();
    void OnResize();
    bool FindWindowedMode(bool hardwareOnly, bool referenceOnly);
    bool FindFullscreenMode(bool hardwareOnly, bool referenceOnly);

    // Images and drawing (image table and primitives).
    int DefineSubImages(int parent, int cellWidth, int cellHeight, int count, int x, int y, int bottomLimit,
                        int firstId, int xGap, int yGap, int restartY);
    bool DrawImage(const EngImage_s* image, float x, float y, const EngRect_s* clip, uint32_t tint,
                   float rotation, int scale, bool mirror, const EngRect_s* source, float xScale,
                   float yScale);

    // Test seams: the device here cannot be lost, so tests lose it by hand.
    void SimulateDeviceLoss() { deviceLost = true; }
    void DropSpriteObject() { sprite = false; }

  private:
    void ReleaseDeviceObjects();
};
extern EngDx9_c gEngDx9;

void EngSetViewport(int x, int y, int width, int height, float minZ, float maxZ);
int64_t EngPresent();
void EngPresentIfFullscreen(int value);
int EngD3dErrorCode(uint32_t result);
