/*
 * Turns the bytes of one TGA picture into 32-bit pixels. The header is checked before the caller's
 * buffer is resized, then the pixels are read in stored order, raw or from run-length packets,
 * with each read measured against the end of the bytes. A picture stored bottom row first is
 * turned over in place as the last step, and width and height are written on success alone.
 */
#include "platform/tga_reader.h"

#include <cstddef>
#include <cstring>

namespace {

constexpr size_t kHeaderBytes = 18;
constexpr int kTypeTrueColour = 2, kTypeTrueColourRunLength = 10;
constexpr uint8_t kAlphaBitsMask = 0x0F, kRightToLeft = 0x10, kTopRowFirst = 0x20, kInterleave = 0xC0;

// The file holds blue, green, red, alpha: the bytes 01 02 03 FF give 0xFF030201 on a machine of
// either byte order.
uint32_t PixelAt(const uint8_t* p) {
    return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

} // namespace

bool ReadTrueColourTga(const std::vector<uint8_t>& bytes, int maxSide, std::vector<uint32_t>& argb,
                       int& width, int& height) {
    if (bytes.size() < kHeaderBytes) return false;
    const uint8_t* b = bytes.data();
    const int type = b[2], bits = b[16], descriptor = b[17];
    const int w = b[12] | b[13] << 8, h = b[14] | b[15] << 8;
    if (b[1] != 0 || (type != kTypeTrueColour && type != kTypeTrueColourRunLength) || bits != 32 ||
        (descriptor & kAlphaBitsMask) != 8 || (descriptor & (kRightToLeft | kInterleave)) != 0 || w <= 0 ||
        h <= 0 || w > maxSide || h > maxSide)
        return false;
    const size_t pixels = size_t(w) * size_t(h);
    // b[0] is the length of an id field between header and pixels; it may point past the end,
    // hence the check below.
    const uint8_t* p = b + kHeaderBytes + b[0];
    const uint8_t* const end = b + bytes.size();
    if (p > end) return false;
    argb.resize(pixels);
    uint32_t* out = argb.data();
    if (type == kTypeTrueColour) {
        if (size_t(end - p) / 4 < pixels) return false;
        for (size_t i = 0; i < pixels; ++i, p += 4)
            out[i] = PixelAt(p);
    } else {
        // Packets may run on from one row into the next.
        size_t i = 0;
        while (i < pixels) {
            if (p == end) return false;
            const int packet = *p++;
            // The low seven bits hold the count less one: 0x83 is one colour for 4 pixels, 0x03 is
            // 4 pixels stored singly.
            const size_t count = size_t(packet & 0x7F) + 1;
            if (count > pixels - i) return false;
            if (packet & 0x80) {
                if (end - p < 4) return false;
                const uint32_t c = PixelAt(p);
                p += 4;
                for (size_t k = 0; k < count; ++k)
                    out[i + k] = c;
            } else {
                if (size_t(end - p) / 4 < count) return false;
                for (size_t k = 0; k < count; ++k, p += 4)
                    out[i + k] = PixelAt(p);
            }
            i += count;
        }
    }
    if ((descriptor & kTopRowFirst) == 0) {
        // Stored bottom row first: the rows change places pairwise.
        std::vector<uint32_t> row(static_cast<size_t>(w));
        for (int top = 0, bottom = h - 1; top < bottom; ++top, --bottom) {
            uint32_t* a = out + size_t(top) * size_t(w);
            uint32_t* z = out + size_t(bottom) * size_t(w);
            std::memcpy(row.data(), a, size_t(w) * 4);
            std::memcpy(a, z, size_t(w) * 4);
            std::memcpy(z, row.data(), size_t(w) * 4);
        }
    }
    width = w;
    height = h;
    return true;
}
