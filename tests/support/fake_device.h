#pragma once
// A recording device for engine tests: it draws nothing, keeps every call
// with its arguments, and lets a test stage device loss, failures, window
// sizes and odd display set-ups. Also small writers of test images.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/media/device.h"
#include "engine/media/mode_choice.h"

// A staged machine for the mode choice.
class FakeProbe_c : public EngDisplayProbe_c {
  public:
    struct Adapter_s {
        std::vector<EngDisplayMode_s> modes; // in the order the system reports them
        EngDisplayMode_s desktop;
        bool hasDesktop = true;
        std::map<int, EngDeviceCaps_s> devices; // by device type; a missing type has no caps
    };
    std::vector<Adapter_s> adapters;
    // Which (device type, adapter format, back-buffer format, windowed) the
    // device accepts; default: 32-bit back buffers, or the adapter's own format.
    std::function<bool(int, int, int, int, bool)> accept; // (adapter, type, af, bf, windowed)
    std::set<int> depthFormats;                           // usable depth formats
    std::map<int, uint32_t> multiSamples{{0, 1}};         // type -> quality levels
    std::set<std::pair<int, int>> depthSampleConflicts;   // (depth format, type)

    // One display at 1024 x 768, 32-bit, 60 Hz, with a hardware device.
    static FakeProbe_c Standard();

    int AdapterCount() override { return int(adapters.size()); }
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

struct FakeCall_s {
    enum Kind { Quad, Fill, Line, Viewport, Present, Reset, BeginScene, EndScene, CreateDevice } kind = Quad;
    uint32_t texture = 0;
    EngVertex_s corners[4];
    uint32_t colour = 0;
    bool smooth = false;
    EngRect_s rect;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0, width = 0;
    EngDeviceParams_s params;
};

class FakeDevice_c : public EngDevice_c {
  public:
    FakeProbe_c probe = FakeProbe_c::Standard();
    std::vector<FakeCall_s> calls;
    // Knobs.
    bool initOk = true;
    bool realDisplay = false;
    uint32_t presentResult = kEngOk;
    uint32_t cooperativeResult = kEngErrDeviceNotReset;
    uint32_t createResult = kEngOk;
    uint32_t resetResult = kEngOk;
    bool setupOk = true;
    int clientWidth = 1024, clientHeight = 768; // the window's client size (change it to "resize")
    int screenWidth = 1280, screenHeight = 1024;
    // State.
    bool window = false;
    bool device = false;
    int backWidth = 0, backHeight = 0;
    EngRect_s createdAt; // x, y, width, height as asked
    std::string title, className;
    std::deque<EngMessage_s> messages;
    std::map<uint32_t, std::vector<uint32_t>> textures; // handle -> last upload
    std::map<uint32_t, std::pair<int, int>> textureSizes;
    // With pixelsInMemory the device offers its own copy of each texture's
    // pixels, rows kStorePad pixels wider than the texture, as the software
    // renderer does; GiveUpTextures drops those copies as a released
    // renderer would.
    static constexpr int kStorePad = 3;
    bool pixelsInMemory = false;
    std::map<uint32_t, std::vector<uint32_t>> stores;
    uint32_t generation = 1;
    uint32_t firstTextureOfGeneration = 0;
    void GiveUpTextures() {
        stores.clear();
        ++generation;
        firstTextureOfGeneration = nextTexture;
    }
    uint32_t nextTexture = 1;
    int uploads = 0;
    int decodes = 0;
    std::vector<std::string> fatalMessages;

    FakeDevice_c() = default;
    ~FakeDevice_c() override;

    int Count(FakeCall_s::Kind kind) const;
    const FakeCall_s* Last(FakeCall_s::Kind kind) const;
    void ClearCalls() { calls.clear(); }

    bool Init() override { return initOk; }
    EngDisplayProbe_c* Probe() override { return &probe; }
    bool CreateWindow(const char* title, const char* className, int x, int y, int width, int height,
                      bool popup, bool resizable, int minWidth, int minHeight) override;
    bool HasWindow() const override { return window; }
    void ShowWindow(const EngRect_s&) override {}
    void DestroyWindow() override { window = false; }
    EngRect_s WindowRect() const override;
    EngRect_s ClientRect() const override { return {0, 0, clientWidth, clientHeight}; }
    bool MonitorRect(EngRect_s& out) const override;
    void ScreenSize(int& width, int& height) const override;
    uint32_t CreateDevice(const EngDeviceParams_s& params) override;
    void ReleaseDevice() override { device = false; }
    bool HasDevice() const override { return device; }
    void BackBufferSize(int& width, int& height) const override;
    uint32_t TestCooperativeLevel() override { return cooperativeResult; }
    uint32_t Reset(const EngDeviceParams_s& params) override;
    bool SetupDrawingState() override { return setupOk; }
    uint32_t CreateTexture(int width, int height) override;
    bool UpdateTexture(uint32_t texture, const uint32_t* argb, int width, int height) override;
    void ReleaseTexture(uint32_t texture) override;
    uint32_t* TexturePixels(uint32_t texture, int& pitch) override;
    uint32_t TextureGeneration() const override { return generation; }
    size_t TextureBytes(uint32_t texture) const override {
        auto it = stores.find(texture);
        return it == stores.end() ? 0 : it->second.size() * 4;
    }
    bool DecodeImageFile(const std::string& path, std::vector<uint32_t>& argb, int& width,
                         int& height) override;
    bool BeginScene() override;
    void EndScene() override;
    void SetViewport(const EngRect_s& r) override;
    void DrawQuad(uint32_t texture, const EngVertex_s corners[4], uint32_t tint, bool smooth) override;
    void FillRect(const EngRect_s& r, uint32_t argb) override;
    void DrawLine(float x0, float y0, float x1, float y1, uint32_t argb, float width) override;
    uint32_t Present() override;
    bool ReadBackBuffer(std::vector<uint32_t>& argb, int& width, int& height) override;
    bool SaveBackBufferPng(const std::string&) override { return false; }
    bool PollMessage(EngMessage_s& out) override;
    void PostQuit() override;
    bool HasRealDisplay() const override { return realDisplay; }
    void ShowFatalMessage(const char* caption, const char* text) override;
};

// Test images: an uncompressed 24-bit BMP (alpha dropped) and an uncompressed
// 32-bit TGA with alpha, rows top to bottom in argb.
bool WriteTestBmp(const std::string& path, int width, int height, const std::vector<uint32_t>& argb);
bool WriteTestTga(const std::string& path, int width, int height, const std::vector<uint32_t>& argb);
// An icon file of one picture: 32-bit colour with alpha (rows from the top
// in argb), its mask all clear. headerWidth, when above 0, is written into
// the picture's own header in place of the width (a hostile file).
bool WriteTestIco(const std::string& path, int width, int height, const std::vector<uint32_t>& argb,
                  int headerWidth = 0);
