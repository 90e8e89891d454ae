#pragma once
// The SDL device on the dummy video driver at 1024 x 768, the engine's
// device while it is open; closing it (or its end) takes the display down
// and leaves the engine without a device.

#include <cstdlib>

#include "engine/media/window_device.h"
#include "platform/sdl_device.h"

struct HeadlessDevice_s {
    SdlDevice_c* device = nullptr;

    // Whether the display came up (SDL_GetError says why not).
    bool Open() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        device = new SdlDevice_c;
        EngSetDevice(device);
        return gEngDx9.Create(1024, 768, false);
    }
    void Close() {
        if (device == nullptr) return;
        gEngDx9.Destroy();
        EngSetDevice(nullptr);
        delete device;
        device = nullptr;
    }
    ~HeadlessDevice_s() { Close(); }
};
