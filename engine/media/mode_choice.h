#pragma once
// Adapter and mode enumeration: what the machine's displays and renderers can
// do, listed once at creation, and the choice of one combination for windowed
// and one for full-screen operation. The facts come from a probe that the
// device fills in (tests use a fake probe to stage odd machines).
#include <cstddef>
#include <cstdint>

// Present intervals (bit values as the probe reports them).
enum : uint32_t {
    kEngPresentDefault = 0,
    kEngPresentOne = 1,
    kEngPresentTwo = 2,
    kEngPresentThree = 4,
    kEngPresentFour = 8,
    kEngPresentImmediate = 0x80000000u,
};
// Device types.
enum : int { kEngDevHardware = 1, kEngDevReference = 2, kEngDevSoftware = 3 };
// Depth formats.
enum : int {
    kEngFmtD16 = 80,
    kEngFmtD15S1 = 73,
    kEngFmtD24X8 = 77,
    kEngFmtD24S8 = 75,
    kEngFmtD24X4S4 = 79,
    kEngFmtD32 = 71
};

struct EngDisplayMode_s {
    int width = 0, height = 0, refreshRate = 0, format = 0;
};
struct EngAdapterIdentifier_s {
    char description[128] = {};
};
struct EngDeviceCaps_s {
    bool hardwareTnL = false; // hardware transform and lighting
    bool pureDevice = false;
    uint32_t presentIntervals = 0; // kEngPresent* bits the device supports
};

// The questions the enumeration asks of the system.
class EngDisplayProbe_c {
  public:
    virtual ~EngDisplayProbe_c() = default;
    virtual int AdapterCount() = 0;
    virtual bool AdapterIdentifier(int adapter, EngAdapterIdentifier_s& out) = 0;
    virtual int ModeCount(int adapter, int format) = 0;
    virtual bool Mode(int adapter, int format, int index, EngDisplayMode_s& out) = 0;
    virtual bool DesktopMode(int adapter, EngDisplayMode_s& out) = 0;
    virtual bool DeviceCaps(int adapter, int deviceType, EngDeviceCaps_s& out) = 0;
    virtual bool CheckDeviceType(int adapter, int deviceType, int adapterFormat, int backBufferFormat,
                                 bool windowed) = 0;
    // The depth format is usable as a depth-stencil surface with the adapter format.
    virtual bool CheckDepthFormat(int adapter, int deviceType, int adapterFormat, int depthFormat) = 0;
    virtual bool CheckDepthStencilMatch(int adapter, int deviceType, int adapterFormat, int backBufferFormat,
                                        int depthFormat) = 0;
    // The multisample type is usable with the (colour or depth) format.
    virtual bool CheckMultiSample(int adapter, int deviceType, int format, bool windowed, int type,
                                  uint32_t* qualities) = 0;
};

// A growable array of pointers (kind 1) or of values (kind 0). Appending
// doubles the capacity from 16.
class EngPtrArray_c {
  public:
    int kind = 1;
    int elementSize = int(sizeof(void*));
    uint8_t* data = nullptr;
    int count = 0;
    int capacity = 0;

    EngPtrArray_c() = default;
    explicit EngPtrArray_c(int valueSize) : kind(0), elementSize(valueSize) {}
    ~EngPtrArray_c();
    EngPtrArray_c(const EngPtrArray_c&) = delete;
    EngPtrArray_c& operator=(const EngPtrArray_c&) = delete;

    // kEngOk, kEngFail (element size 0) or kEngOutOfMemory.
    uint32_t Append(const void* value);
    uint32_t AppendPtr(void* p) { return Append(&p); }
    void* At(int i) const { return data + size_t(i) * size_t(elementSize); }
    template <class T> T& Value(int i) const { return *static_cast<T*>(At(i)); }
    template <class T> T* Ptr(int i) const { return *static_cast<T**>(At(i)); }
    bool Contains(const void* value) const;
    void Clear(); // frees the storage (not what pointers point at)
};

struct EngDeviceCombo_s {
    int ordinal = 0;
    int deviceType = 0;
    int adapterFormat = 0;
    int backBufferFormat = 0;
    uint8_t windowed = 0;
    EngPtrArray_c depthFormats{int(sizeof(int))};
    EngPtrArray_c multiSampleTypes{int(sizeof(int))};
    EngPtrArray_c multiSampleQualities{int(sizeof(uint32_t))};
    EngPtrArray_c conflicts{int(sizeof(int) * 2)}; // (depth format, multisample type)
    EngPtrArray_c vertexProcessingTypes{int(sizeof(int))};
    EngPtrArray_c presentIntervals{int(sizeof(uint32_t))};
};

struct EngDeviceInfo_s {
    int ordinal = 0;
    int deviceType = 0;
    EngDeviceCaps_s caps;
    EngPtrArray_c combos; // EngDeviceCombo_s*
    ~EngDeviceInfo_s();
};

struct EngAdapterInfo_s {
    int ordinal = 0;
    EngAdapterIdentifier_s identifier;
    EngPtrArray_c displayModes{int(sizeof(EngDisplayMode_s))};
    EngPtrArray_c devices; // EngDeviceInfo_s*
    ~EngAdapterInfo_s();
};

class EngD3dEnum_c {
  public:
    EngDisplayProbe_c* direct3d = nullptr;
    EngPtrArray_c adapters; // EngAdapterInfo_s*
    bool (*confirmDevice)(const EngDeviceCaps_s& caps, int vertexProcessing, int backBufferFormat) = nullptr;
    int minFullscreenWidth = 0, minFullscreenHeight = 0;
    int minColourBits = 0, minAlphaBits = 0, minDepthBits = 0, minStencilBits = 0;
    bool usesDepthBuffer = false, usesMixedVertexProcessing = false;
    bool requiresWindowed = false, requiresFullscreen = false;
    EngPtrArray_c allowedAdapterFormats{int(sizeof(int))};

    EngD3dEnum_c() { Construct(); }
    ~EngD3dEnum_c() { Destroy(); }
    EngD3dEnum_c(const EngD3dEnum_c&) = delete;
    EngD3dEnum_c& operator=(const EngD3dEnum_c&) = delete;

    void Construct();
    uint32_t Enumerate();
    void Destroy();

  private:
    uint32_t EnumerateDevices(EngAdapterInfo_s* adapter, const EngPtrArray_c& formats);
    uint32_t EnumerateCombos(EngAdapterInfo_s* adapter, EngDeviceInfo_s* device,
                             const EngPtrArray_c& formats);
    uint32_t FillCombo(EngDeviceInfo_s* device, EngDeviceCombo_s* combo, bool& usable);
};

// The chosen mode for one kind of operation.
struct EngModeSettings_s {
    EngAdapterInfo_s* adapter = nullptr;
    EngDeviceInfo_s* device = nullptr;
    EngDeviceCombo_s* combo = nullptr;
    EngDisplayMode_s displayMode;
    int depthFormat = 0;
    int multiSampleType = 0;
    uint32_t multiSampleQuality = 0;
    int vertexProcessing = 0;
    uint32_t presentInterval = 0;
    int width = 0, height = 0; // windowed record only
};

struct EngDeviceSettings_s {
    bool windowed = true;
    EngModeSettings_s windowedMode;
    EngModeSettings_s fullscreenMode;
    const EngModeSettings_s& Current() const { return windowed ? windowedMode : fullscreenMode; }
};

// Bits per colour channel of a format; alpha bits of a back-buffer format.
int EngColourChannelBits(int format);
int EngAlphaChannelBits(int format);
