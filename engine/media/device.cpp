/*
 * Packs and expands pixels between 32-bit ARGB and the smaller formats, and manages textures whose
 * working pixels stay ARGB whatever their format. A texture's pixels lie either in memory lent by
 * the device or in its own vector, and an empty vector marks the first case. Writes set dirty, and
 * Upload then sends the vector to the device or merely reports whether the lent pixels are opaque.
 * The device's texture generation, noted at creation, decides whether a handle or lent memory may
 * still be used.
 */
#include "engine/media/device.h"
#include "engine/media/pixel_rows.h"

#include <cstring>
#include <new>

static EngDevice_c* gDevice = nullptr;

void EngSetDevice(EngDevice_c* device) {
    gDevice = device;
}
EngDevice_c* EngGetDevice() {
    return gDevice;
}

int EngFormatBytes(int format) {
    switch (format) {
    case kEngFmtA8R8G8B8:
    case kEngFmtX8R8G8B8:
        return 4;
    case kEngFmtR5G6B5:
    case kEngFmtX1R5G5B5:
    case kEngFmtA1R5G5B5:
    case kEngFmtA4R4G4B4:
        return 2;
    default:
        // Zero marks an unknown format, and Create relies on it to refuse one.
        return 0;
    }
}

uint32_t EngPackPixel(int format, uint32_t c) {
    const uint32_t a = c >> 24, r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    switch (format) {
    case kEngFmtA8R8G8B8:
    case kEngFmtX8R8G8B8:
        return c;
    case kEngFmtR5G6B5:
        // Low bits are dropped, not rounded: 0xFFFF8040 gives 31, 32 and 8, packed as 0xFC08.
        return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
    case kEngFmtX1R5G5B5:
    case kEngFmtA1R5G5B5:
        // Alpha shrinks to its top bit, so 0x80 and above gives 1 and 0x7F gives 0.
        return ((c >> 31) << 15) | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
    case kEngFmtA4R4G4B4:
        return ((a >> 4) << 12) | ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4);
    default:
        return 0;
    }
}

void EngPackPixelRow(int format, const uint32_t* argb, int count, uint32_t colourKey, uint8_t* out) {
    const int bytes = EngFormatBytes(format);
    for (int x = 0; x < count; ++x) {
        // The key is compared with all 32 bits, alpha included; a key of 0 turns the test off.
        const uint32_t c = colourKey != 0 && argb[x] == colourKey ? 0 : argb[x];
        const uint32_t raw = EngPackPixel(format, c);
        if (bytes == 4) {
            std::memcpy(out + size_t(x) * 4, &raw, 4);
        } else {
            const uint16_t v = uint16_t(raw);
            std::memcpy(out + size_t(x) * 2, &v, 2);
        }
    }
}

// Full-range expansion for display (the read-back of the image table has its
// own rule).
static uint32_t Expand(int format, uint32_t p) {
    // Repeating the top bits at the bottom makes the range full: 31 becomes 255, 16 becomes 132
    // and 0 stays 0.
    auto five = [](uint32_t v) { return (v << 3) | (v >> 2); };
    switch (format) {
    case kEngFmtA8R8G8B8:
        return p;
    case kEngFmtX8R8G8B8:
        return p | 0xFF000000u;
    case kEngFmtR5G6B5:
        return 0xFF000000u | (five((p >> 11) & 31) << 16) | ((((p >> 5) & 63) << 2 | ((p >> 9) & 3)) << 8) |
               five(p & 31);
    case kEngFmtX1R5G5B5:
        return 0xFF000000u | (five((p >> 10) & 31) << 16) | (five((p >> 5) & 31) << 8) | five(p & 31);
    case kEngFmtA1R5G5B5:
        return ((p & 0x8000) ? 0xFF000000u : 0) | (five((p >> 10) & 31) << 16) | (five((p >> 5) & 31) << 8) |
               five(p & 31);
    case kEngFmtA4R4G4B4:
        // Multiplying by 17 repeats the four bits, so 15 becomes 255 and 8 becomes 136.
        return (((p >> 12) & 15) * 17u << 24) | (((p >> 8) & 15) * 17u << 16) | (((p >> 4) & 15) * 17u << 8) |
               (p & 15) * 17u;
    default:
        return 0;
    }
}

EngTexture_c* EngTexture_c::Create(int width, int height, int format) {
    if (EngFormatBytes(format) == 0 || width <= 0 || height <= 0 || width > kEngMaxTextureSide ||
        height > kEngMaxTextureSide)
        return nullptr;
    EngDevice_c* device = EngGetDevice();
    if (device == nullptr) return nullptr;
    auto* t = new (std::nothrow) EngTexture_c;
    if (t == nullptr) return nullptr;
    t->width = width;
    t->height = height;
    t->format = format;
    t->handle = device->CreateTexture(width, height);
    if (t->handle == 0) {
        // With a zero handle the destructor has nothing to release in the device.
        delete t;
        return nullptr;
    }
    t->generation_ = device->TextureGeneration();
    int pitch = 0;
    uint32_t* store = device->TexturePixels(t->handle, pitch);
    // The pitch counts pixels, not bytes; one shorter than a row would make rows overlap, so the
    // vector is used instead.
    if (store != nullptr && pitch >= width) {
        t->store_ = store;
        t->pitch_ = pitch;
        for (int y = 0; y < height; ++y)
            std::memset(store + size_t(y) * size_t(pitch), 0, size_t(width) * 4);
        t->dirty = false;
        return t;
    }
    try {
        t->own_.assign(size_t(width) * size_t(height), 0);
    } catch (const std::bad_alloc&) {
        // The handle and generation are already set, so the destructor also gives the device
        // texture back.
        delete t;
        return nullptr;
    }
    // The zeroed vector has not reached the device yet, so the first Upload must send it.
    t->dirty = true;
    return t;
}

// A handle of textures the device has given up may name another texture by
// now: it is neither released nor written to.
EngTexture_c::~EngTexture_c() {
    EngDevice_c* device = EngGetDevice();
    if (handle != 0 && device != nullptr && generation_ == device->TextureGeneration())
        device->ReleaseTexture(handle);
}

const uint32_t* EngTexture_c::Pixels(int& pitch) const {
    // Pixels in the vector stay readable even when the device is gone or has changed generation.
    if (!own_.empty()) {
        pitch = width;
        return own_.data();
    }
    if (store_ == nullptr) return nullptr;
    // A copy the device has given up (or a device that is gone) is not read:
    // the texture has no pixels from then on, and its handle may name
    // another texture now.
    EngDevice_c* device = EngGetDevice();
    if (device == nullptr || generation_ != device->TextureGeneration()) {
        store_ = nullptr;
        return nullptr;
    }
    pitch = pitch_;
    return store_;
}

const uint32_t* EngTexture_c::Row(int y) const {
    if (y < 0 || y >= height) return nullptr;
    int pitch = 0;
    const uint32_t* p = Pixels(pitch);
    return p == nullptr ? nullptr : p + size_t(y) * size_t(pitch);
}

uint32_t* EngTexture_c::Row(int y) {
    // Writing through this pointer does not set dirty; the writer has to, or Upload returns
    // without doing anything.
    return const_cast<uint32_t*>(static_cast<const EngTexture_c*>(this)->Row(y));
}

uint32_t EngTexture_c::Argb(int x, int y) const {
    if (x < 0 || x >= width) return 0;
    // Row checks y, so a point outside on either axis reads as 0.
    const uint32_t* row = Row(y);
    return row == nullptr ? 0 : row[x];
}

uint32_t EngTexture_c::Raw(int x, int y) const {
    // A value stored by SetRaw comes back unchanged, except that the formats without alpha return
    // their unused bits set: 0 in X1R5G5B5 reads as 0x8000.
    return EngPackPixel(format, Argb(x, y));
}

void EngTexture_c::SetRaw(int x, int y, uint32_t raw) {
    if (x < 0 || x >= width) return;
    uint32_t* row = Row(y);
    if (row == nullptr) return;
    row[x] = Expand(format, raw);
    dirty = true;
}

void EngTexture_c::BeginWrite() {
    int pitch = 0;
    if (Pixels(pitch) == nullptr || own_.size() != 0) return;
    // Taking the pixels again sends the drawing queued with them.
    store_ = EngGetDevice()->TexturePixels(handle, pitch_);
}

// Returns false only when pixels from the vector could not be sent; dirty then stays set, so a
// later call tries again.
bool EngTexture_c::Upload() {
    if (!dirty) return true;
    EngDevice_c* device = EngGetDevice();
    // The device draws from the pixels themselves: nothing to send, but
    // whether they are all opaque (it copies such pixels without blending).
    if (own_.empty()) {
        int pitch = 0;
        const uint32_t* p = Pixels(pitch);
        if (p != nullptr && device != nullptr) {
            bool opaque = true;
            // The scan ends at the first pixel whose alpha is not 0xFF.
            for (int y = 0; y < height && opaque; ++y) {
                const uint32_t* row = p + size_t(y) * size_t(pitch);
                for (int x = 0; x < width; ++x)
                    if ((row[x] >> 24) != 0xFF) {
                        opaque = false;
                        break;
                    }
            }
            device->NoteTexturePixelsWritten(handle, opaque);
        }
        dirty = false;
        return true;
    }
    if (device == nullptr || handle == 0 || generation_ != device->TextureGeneration()) return false;
    const bool ok = device->UpdateTexture(handle, own_.data(), width, height);
    if (ok) dirty = false;
    return ok;
}

void EngReleaseTexture(EngTexture_c* texture) {
    delete texture;
}
