/*
 * Lists what the display adapters can do and picks one windowed or fullscreen setup from that
 * list. Enumeration builds a tree of adapters, devices and device combinations, asking the probe
 * about each step and dropping branches that end up empty. The two find functions then walk the
 * finished tree and copy their pick into the settings, so enumeration has to run first. Lists are
 * filled in order of preference, because the choice later takes the first element of several of
 * them. The tree owns its nodes while the settings hold plain pointers into it, so a new
 * enumeration leaves an earlier choice dangling until a find function succeeds again.
 */
#include "engine/media/mode_choice.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/media/device.h"
#include "engine/media/window_device.h"

// ---- growable array ----

EngPtrArray_c::~EngPtrArray_c() {
    // Frees the array's own storage only. Where the elements are pointers, the owner must delete
    // the targets first, as the destructors below do.
    Clear();
}

// Copies elementSize bytes from value to the end, so elements must be types that survive a plain
// byte copy. value must not point into this same array, since growing may move the storage before
// the copy is made.
uint32_t EngPtrArray_c::Append(const void* value) {
    if (elementSize <= 0) return kEngFail;
    if (count >= capacity) {
        // Room goes 0, 16, 32, 64: the 17th element causes the second allocation.
        const int grown = capacity == 0 ? 16 : capacity * 2;
        // The result goes into a separate pointer because a failed realloc leaves the old block
        // valid; data, count and capacity then still describe it.
        void* p = std::realloc(data, size_t(grown) * size_t(elementSize));
        if (p == nullptr) return kEngOutOfMemory;
        data = static_cast<uint8_t*>(p);
        capacity = grown;
    }
    std::memcpy(At(count), value, size_t(elementSize));
    ++count;
    return kEngOk;
}

// Linear search by raw bytes, so it suits short lists of plain values such as the format numbers
// it is used for here.
bool EngPtrArray_c::Contains(const void* value) const {
    for (int i = 0; i < count; ++i)
        if (std::memcmp(At(i), value, size_t(elementSize)) == 0) return true;
    return false;
}

// elementSize is kept, so the array can be filled again at once; Enumerate relies on this after
// calling Destroy.
void EngPtrArray_c::Clear() {
    std::free(data);
    data = nullptr;
    count = 0;
    capacity = 0;
}

// Deletes the combinations themselves; the array of pointers is freed afterwards by the member's
// own destructor.
EngDeviceInfo_s::~EngDeviceInfo_s() {
    for (int i = 0; i < combos.count; ++i)
        delete combos.Ptr<EngDeviceCombo_s>(i);
}

EngAdapterInfo_s::~EngAdapterInfo_s() {
    for (int i = 0; i < devices.count; ++i)
        delete devices.Ptr<EngDeviceInfo_s>(i);
}

// ---- format tables ----

int EngColourChannelBits(int format) {
    // A format missing from this table counts as 0 bits, so any positive minColourBits rejects it.
    // With the default minimum of 5, results of 5, 8 and 10 pass while 4 and 2 do not.
    switch (format) {
    case 20:
    case 21:
    case 22:
        return 8;
    case 23:
    case 24:
    case 25:
        return 5;
    case 26:
    case 30:
        return 4;
    case 27:
    case 29:
        return 2;
    case 31:
    case 35:
        return 10;
    default:
        return 0;
    }
}

// Formats without an entry give 0, which still passes when minAlphaBits is 0.
int EngAlphaChannelBits(int format) {
    switch (format) {
    case 21:
    case 29:
        return 8;
    case 25:
        return 1;
    case 26:
        return 4;
    case 31:
    case 35:
        return 2;
    default:
        return 0;
    }
}

struct DepthFormat_s {
    int format, depthBits, stencilBits;
};
// The order matters: supported formats are listed in this order and TakeFirsts uses the first one.
// Asking for 8 stencil bits leaves only the 24/8 row, and asking for 16 depth bits drops the 15/1
// row.
static const DepthFormat_s kDepthFormats[] = {{kEngFmtD16, 16, 0},     {kEngFmtD15S1, 15, 1},
                                              {kEngFmtD24X8, 24, 0},   {kEngFmtD24S8, 24, 8},
                                              {kEngFmtD24X4S4, 24, 4}, {kEngFmtD32, 32, 0}};

// ---- enumeration ----

void EngD3dEnum_c::Construct() {
    minFullscreenWidth = 640;
    minFullscreenHeight = 480;
    minColourBits = 5;
    minAlphaBits = 0;
    minDepthBits = 15;
    minStencilBits = 0;
    usesDepthBuffer = usesMixedVertexProcessing = requiresWindowed = requiresFullscreen = false;
    confirmDevice = nullptr;
}

// Deleting an adapter takes its devices and their combinations along, so every pointer previously
// handed out into the tree becomes invalid.
void EngD3dEnum_c::Destroy() {
    for (int i = 0; i < adapters.count; ++i)
        delete adapters.Ptr<EngAdapterInfo_s>(i);
    adapters.Clear();
    allowedAdapterFormats.Clear();
}

// Orders by width, then height, format and refresh rate. FindFullscreenMode depends on this: the
// first mode of a format is its smallest, and rates of one size and format come in rising order.
static bool ModeLess(const EngDisplayMode_s& a, const EngDisplayMode_s& b) {
    if (a.width != b.width) return a.width < b.width;
    if (a.height != b.height) return a.height < b.height;
    if (a.format != b.format) return a.format < b.format;
    return a.refreshRate < b.refreshRate;
}

// Rebuilds the whole tree. Success does not promise a usable device: with no adapters, or none
// that pass the limits, the result is kEngOk with an empty list, and the find functions then
// answer false.
uint32_t EngD3dEnum_c::Enumerate() {
    if (direct3d == nullptr) return kEngFail;
    Destroy();
    uint32_t r = kEngOk;
    for (int f : {kEngFmtX8R8G8B8, kEngFmtX1R5G5B5, kEngFmtR5G6B5, kEngFmtA2R10G10B10})
        if (!EngSucceeded(r = allowedAdapterFormats.Append(&f))) break;

    const int adapterCount = EngSucceeded(r) ? direct3d->AdapterCount() : 0;
    for (int a = 0; a < adapterCount && EngSucceeded(r); ++a) {
        auto* adapter = new (std::nothrow) EngAdapterInfo_s;
        if (adapter == nullptr) {
            r = kEngOutOfMemory;
            break;
        }
        adapter->ordinal = a;
        direct3d->AdapterIdentifier(a, adapter->identifier);
        // Collects the distinct formats of the modes that passed the limits; only these are tried
        // as adapter formats for the devices.
        EngPtrArray_c formatsInUse(int(sizeof(int)));
        for (int i = 0; i < allowedAdapterFormats.count && EngSucceeded(r); ++i) {
            const int format = allowedAdapterFormats.Value<int>(i);
            const int modeCount = direct3d->ModeCount(a, format);
            for (int m = 0; m < modeCount && EngSucceeded(r); ++m) {
                EngDisplayMode_s mode;
                // One unreadable mode is passed over and does not fail the enumeration.
                if (!direct3d->Mode(a, format, m, mode)) continue;
                if (mode.width < minFullscreenWidth || mode.height < minFullscreenHeight ||
                    EngColourChannelBits(mode.format) < minColourBits)
                    continue;
                r = adapter->displayModes.Append(&mode);
                if (EngSucceeded(r) && !formatsInUse.Contains(&mode.format))
                    r = formatsInUse.Append(&mode.format);
            }
        }
        if (EngSucceeded(r)) {
            auto* modes = reinterpret_cast<EngDisplayMode_s*>(adapter->displayModes.data);
            std::stable_sort(modes, modes + adapter->displayModes.count, ModeLess);
            r = EnumerateDevices(adapter, formatsInUse);
        }
        // Until AppendPtr succeeds the adapter belongs to this loop, so each other path has to
        // delete it.
        if (EngSucceeded(r) && adapter->devices.count > 0) {
            r = adapters.AppendPtr(adapter);
            if (!EngSucceeded(r)) delete adapter;
        } else {
            delete adapter;
        }
    }
    // A failed enumeration keeps nothing of what it listed.
    if (!EngSucceeded(r)) Destroy();
    return r;
}

uint32_t EngD3dEnum_c::EnumerateDevices(EngAdapterInfo_s* adapter, const EngPtrArray_c& formats) {
    // Hardware comes first, then software, then reference. The find functions replace a
    // non-hardware pick only by a hardware one, so on one adapter software wins over reference by
    // coming earlier.
    for (int type : {kEngDevHardware, kEngDevSoftware, kEngDevReference}) {
        auto* device = new (std::nothrow) EngDeviceInfo_s;
        if (device == nullptr) return kEngOutOfMemory;
        device->ordinal = adapter->ordinal;
        device->deviceType = type;
        if (!direct3d->DeviceCaps(adapter->ordinal, type, device->caps)) {
            delete device;
            continue;
        }
        // An error here means a list could not grow or an allocation failed, and it ends the
        // enumeration. A device without combinations is no error; it is dropped and the next type
        // is tried.
        uint32_t r = EnumerateCombos(adapter, device, formats);
        if (EngSucceeded(r) && device->combos.count > 0) {
            r = adapter->devices.AppendPtr(device);
            if (!EngSucceeded(r)) delete device;
        } else {
            delete device;
        }
        if (!EngSucceeded(r)) return r;
    }
    return kEngOk;
}

uint32_t EngD3dEnum_c::EnumerateCombos(EngAdapterInfo_s* adapter, EngDeviceInfo_s* device,
                                       const EngPtrArray_c& formats) {
    static const int kBackBufferFormats[] = {kEngFmtA8R8G8B8, kEngFmtX8R8G8B8, kEngFmtA2R10G10B10,
                                             kEngFmtR5G6B5,   kEngFmtA1R5G5B5, kEngFmtX1R5G5B5};
    for (int i = 0; i < formats.count; ++i) {
        const int adapterFormat = formats.Value<int>(i);
        for (int backBufferFormat : kBackBufferFormats) {
            if (EngAlphaChannelBits(backBufferFormat) < minAlphaBits) continue;
            // Windowed and fullscreen are separate combinations, so one format pair can give two.
            // If both requires flags are set, neither passes and no device survives.
            for (bool isWindowed : {false, true}) {
                if (!isWindowed && requiresWindowed) continue;
                if (isWindowed && requiresFullscreen) continue;
                if (!direct3d->CheckDeviceType(adapter->ordinal, device->deviceType, adapterFormat,
                                               backBufferFormat, isWindowed))
                    continue;
                auto* combo = new (std::nothrow) EngDeviceCombo_s;
                if (combo == nullptr) return kEngOutOfMemory;
                combo->ordinal = adapter->ordinal;
                combo->deviceType = device->deviceType;
                combo->adapterFormat = adapterFormat;
                combo->backBufferFormat = backBufferFormat;
                combo->windowed = isWindowed ? 1 : 0;
                // Two answers are kept apart: r reports a failure that must stop everything,
                // usable says whether this combination is worth keeping.
                bool usable = false;
                uint32_t r = FillCombo(device, combo, usable);
                if (EngSucceeded(r) && usable) {
                    r = device->combos.AppendPtr(combo);
                    if (!EngSucceeded(r)) delete combo;
                } else {
                    delete combo;
                }
                if (!EngSucceeded(r)) return r;
            }
        }
    }
    return kEngOk;
}

// Fills the lists of one combination. Returning kEngOk with usable still false means a needed list
// stayed empty; the caller then deletes the combination, along with whatever was already gathered.
uint32_t EngD3dEnum_c::FillCombo(EngDeviceInfo_s* device, EngDeviceCombo_s* c, bool& usable) {
    usable = false;
    const bool isWindowed = c->windowed != 0;
    uint32_t r = kEngOk;
    // 1. depth formats
    if (usesDepthBuffer) {
        for (const DepthFormat_s& d : kDepthFormats) {
            if (d.depthBits < minDepthBits || d.stencilBits < minStencilBits) continue;
            // The format must work with the adapter format and also together with the back buffer
            // format, hence two checks.
            if (!direct3d->CheckDepthFormat(c->ordinal, c->deviceType, c->adapterFormat, d.format)) continue;
            if (!direct3d->CheckDepthStencilMatch(c->ordinal, c->deviceType, c->adapterFormat,
                                                  c->backBufferFormat, d.format))
                continue;
            if (!EngSucceeded(r = c->depthFormats.Append(&d.format))) return r;
        }
        // Without a depth buffer in use this list stays empty on purpose, which is why the test
        // sits inside the condition.
        if (c->depthFormats.count == 0) return kEngOk;
    }
    // 2. multisample types
    for (int type = 0; type <= 16; ++type) {
        uint32_t qualities = 0;
        if (!direct3d->CheckMultiSample(c->ordinal, c->deviceType, c->backBufferFormat, isWindowed, type,
                                        &qualities))
            continue;
        // Types and qualities are parallel lists: index i in one belongs to index i in the other,
        // so both must grow together. Type 0 is tried first and becomes the default when
        // supported.
        if (!EngSucceeded(r = c->multiSampleTypes.Append(&type))) return r;
        if (!EngSucceeded(r = c->multiSampleQualities.Append(&qualities))) return r;
    }
    if (c->multiSampleTypes.count == 0) return kEngOk;
    // 3. conflicts
    for (int d = 0; d < c->depthFormats.count; ++d) {
        const int depth = c->depthFormats.Value<int>(d);
        for (int m = 0; m < c->multiSampleTypes.count; ++m) {
            const int type = c->multiSampleTypes.Value<int>(m);
            // The types were accepted for the back buffer; here each is tried against the depth
            // format, and a refused pair is recorded as a conflict instead of removing either
            // side.
            if (direct3d->CheckMultiSample(c->ordinal, c->deviceType, depth, isWindowed, type, nullptr))
                continue;
            const int pair[2] = {depth, type};
            if (!EngSucceeded(r = c->conflicts.Append(pair))) return r;
        }
    }
    // 4. vertex processing types
    auto addVertexType = [&](int type) -> uint32_t {
        // A refusal by the callback counts as success without adding anything, so the remaining
        // types are still offered. If it refuses them all, the combination is unusable.
        if (confirmDevice != nullptr && !confirmDevice(device->caps, type, c->backBufferFormat))
            return kEngOk;
        return c->vertexProcessingTypes.Append(&type);
    };
    // Types are added in order of preference. With hardwareTnL but no pureDevice, and mixed
    // processing off, the list is 2, 0 and TakeFirsts picks 2; without hardwareTnL it is just 0.
    if (device->caps.hardwareTnL) {
        if (device->caps.pureDevice && !EngSucceeded(r = addVertexType(3))) return r;
        if (!EngSucceeded(r = addVertexType(2))) return r;
        if (usesMixedVertexProcessing && !EngSucceeded(r = addVertexType(1))) return r;
    }
    if (!EngSucceeded(r = addVertexType(0))) return r;
    if (c->vertexProcessingTypes.count == 0) return kEngOk;
    // 5. present intervals
    const uint32_t caps = device->caps.presentIntervals;
    for (uint32_t interval : {kEngPresentImmediate, kEngPresentDefault, kEngPresentOne, kEngPresentTwo,
                              kEngPresentThree, kEngPresentFour}) {
        if (isWindowed &&
            (interval == kEngPresentTwo || interval == kEngPresentThree || interval == kEngPresentFour))
            continue;
        // The default interval needs no capability bit, so this list is never empty on success.
        // Immediate stands before it and is therefore the first choice where the device reports
        // it.
        if (interval != kEngPresentDefault && (caps & interval) == 0) continue;
        if (!EngSucceeded(r = c->presentIntervals.Append(&interval))) return r;
    }
    usable = true;
    return kEngOk;
}

// ---- the choice ----

static void TakeFirsts(EngModeSettings_s& m, const EngD3dEnum_c& e, EngDeviceCombo_s* combo) {
    m.depthFormat =
        e.usesDepthBuffer && combo->depthFormats.count > 0 ? combo->depthFormats.Value<int>(0) : 0;
    m.multiSampleType = combo->multiSampleTypes.count > 0 ? combo->multiSampleTypes.Value<int>(0) : 0;
    m.multiSampleQuality = 0;
    m.vertexProcessing =
        combo->vertexProcessingTypes.count > 0 ? combo->vertexProcessingTypes.Value<int>(0) : 0;
}

// With both flags set no device can pass, and the search finds nothing.
static bool DeviceAllowed(const EngDeviceInfo_s* d, bool hardwareOnly, bool referenceOnly) {
    if (hardwareOnly && d->deviceType != kEngDevHardware) return false;
    if (referenceOnly && d->deviceType != kEngDevReference) return false;
    return true;
}

// Picks a combination whose adapter format equals the desktop's, since a window shares the
// desktop's display mode. On false the settings are left as they were.
bool EngDx9_c::FindWindowedMode(bool hardwareOnly, bool referenceOnly) {
    EngDisplayProbe_c* probe = enumeration.direct3d;
    EngDisplayMode_s desktop;
    if (probe == nullptr || !probe->DesktopMode(0, desktop)) return false;
    EngAdapterInfo_s* bestAdapter = nullptr;
    EngDeviceInfo_s* bestDevice = nullptr;
    EngDeviceCombo_s* best = nullptr;
    for (int a = 0; a < enumeration.adapters.count; ++a) {
        auto* adapter = enumeration.adapters.Ptr<EngAdapterInfo_s>(a);
        for (int d = 0; d < adapter->devices.count; ++d) {
            auto* device = adapter->devices.Ptr<EngDeviceInfo_s>(d);
            if (!DeviceAllowed(device, hardwareOnly, referenceOnly)) continue;
            for (int c = 0; c < device->combos.count; ++c) {
                auto* combo = device->combos.Ptr<EngDeviceCombo_s>(c);
                if (!combo->windowed || combo->adapterFormat != desktop.format) continue;
                const bool hardware = combo->deviceType == kEngDevHardware;
                const bool sameFormat = combo->backBufferFormat == combo->adapterFormat;
                // The first candidate is taken whatever it is, hardware then replaces
                // non-hardware, and hardware whose back buffer matches the adapter format ends the
                // search. A hardware pick with differing formats stays unless such a match turns
                // up.
                if (best == nullptr || (best->deviceType != kEngDevHardware && hardware) ||
                    (hardware && sameFormat)) {
                    bestAdapter = adapter;
                    bestDevice = device;
                    best = combo;
                    if (hardware && sameFormat) goto found;
                }
            }
        }
    }
found:
    if (best == nullptr) return false;
    {
        EngModeSettings_s& m = settings.windowedMode;
        m.adapter = bestAdapter;
        m.device = bestDevice;
        m.combo = best;
        m.displayMode = desktop;
        // The size comes from the window's client area, so clientRect must be current before the
        // call.
        m.width = clientRect.Width();
        m.height = clientRect.Height();
        TakeFirsts(m, enumeration, best);
        m.presentInterval = best->presentIntervals.count > 0 ? best->presentIntervals.Value<uint32_t>(0) : 0;
    }
    settings.windowed = true;
    return true;
}

// Works in two steps: first the best combination, then a display mode in that combination's
// adapter format. The settings are written only once both are found.
bool EngDx9_c::FindFullscreenMode(bool hardwareOnly, bool referenceOnly) {
    EngDisplayProbe_c* probe = enumeration.direct3d;
    if (probe == nullptr) return false;
    EngAdapterInfo_s* bestAdapter = nullptr;
    EngDeviceInfo_s* bestDevice = nullptr;
    EngDeviceCombo_s* best = nullptr;
    EngDisplayMode_s bestDesktop;
    for (int a = 0; a < enumeration.adapters.count; ++a) {
        auto* adapter = enumeration.adapters.Ptr<EngAdapterInfo_s>(a);
        EngDisplayMode_s desktop;
        // Each adapter is compared with its own desktop mode; one that cannot report it is
        // skipped.
        if (!probe->DesktopMode(adapter->ordinal, desktop)) continue;
        for (int d = 0; d < adapter->devices.count; ++d) {
            auto* device = adapter->devices.Ptr<EngDeviceInfo_s>(d);
            if (!DeviceAllowed(device, hardwareOnly, referenceOnly)) continue;
            for (int c = 0; c < device->combos.count; ++c) {
                auto* combo = device->combos.Ptr<EngDeviceCombo_s>(c);
                if (combo->windowed) continue;
                const bool hardware = combo->deviceType == kEngDevHardware;
                const bool matchesDesktop = combo->adapterFormat == desktop.format;
                const bool sameFormat = combo->backBufferFormat == combo->adapterFormat;
                const bool ideal = hardware && matchesDesktop && sameFormat;
                // Hardware beats non-hardware, and among hardware a format equal to the desktop's
                // beats one that differs. Hardware that also has matching back buffer and adapter
                // formats ends the search.
                if (best == nullptr || (best->deviceType != kEngDevHardware && hardware) ||
                    (hardware && best->adapterFormat != desktop.format && matchesDesktop) || ideal) {
                    bestAdapter = adapter;
                    bestDevice = device;
                    best = combo;
                    // Kept with the pick, because the mode search below compares sizes and rates
                    // with this adapter's desktop.
                    bestDesktop = desktop;
                    if (ideal) goto found;
                }
            }
        }
    }
found:
    if (best == nullptr) return false;

    // The display mode of that adapter, among those of the combination's format.
    EngDisplayMode_s chosen;
    // taken means some mode is held, perhaps a fallback; requestedFound means the held mode has
    // the requested size, after which fallbacks are ignored.
    bool taken = false, requestedFound = false;
    const auto* modes = reinterpret_cast<const EngDisplayMode_s*>(bestAdapter->displayModes.data);
    for (int i = 0; i < bestAdapter->displayModes.count; ++i) {
        const EngDisplayMode_s& m = modes[i];
        if (m.format != best->adapterFormat) continue;
        if (m.width == requestedWidth && m.height == requestedHeight) {
            // The first mode of the requested size replaces any fallback; later ones must have a
            // higher rate. With rates 60, 75 and 85, a desktop at 75 stops at 75, while a desktop
            // at 70 ends with 85.
            if (!requestedFound || m.refreshRate > chosen.refreshRate) chosen = m;
            requestedFound = taken = true;
            if (m.refreshRate == bestDesktop.refreshRate) {
                chosen = m;
                break;
            }
        } else if (!requestedFound) {
            if (m.width == bestDesktop.width && m.height == bestDesktop.height &&
                m.refreshRate == bestDesktop.refreshRate) {
                chosen = m;
                taken = true;
                break;
            }
            // Fallback: the first mode is held so that there is something, then modes as wide as
            // the desktop replace it, the last one winning.
            if (m.width == bestDesktop.width || !taken) {
                chosen = m;
                taken = true;
            }
        }
    }
    // Every format in use came from a listed mode, so this only guards.
    if (!taken) return false;

    EngModeSettings_s& m = settings.fullscreenMode;
    m.adapter = bestAdapter;
    m.device = bestDevice;
    m.combo = best;
    m.displayMode = chosen;
    TakeFirsts(m, enumeration, best);
    m.presentInterval = kEngPresentImmediate;
    // Each find function fills its own settings record, so after calls to both, the last
    // successful one decides this flag.
    settings.windowed = false;
    return true;
}
