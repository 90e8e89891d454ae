/*
 * The static buffer only grows, so the span's length comes from the position that Save reports and
 * not from the buffer's size; a failed Save gives an empty span.
 */
#include "tests/support/stream_bytes.h"

#include <vector>

#include "state/records/random_streams.h"

std::span<const uint8_t> SavedStreamBytes(TevUnitRandoms_c& stream) {
    static std::vector<uint8_t> bytes;
    const uint32_t size = stream.Size();
    if (bytes.size() < size) bytes.resize(size);
    uint32_t at = 0;
    if (!stream.Save(bytes.data(), size, &at)) return {};
    return {bytes.data(), at};
}

std::span<const uint8_t> SavedStreamBytes(int key) {
    TevUnitRandoms_c* s = FindRandomStream(key);
    return s ? SavedStreamBytes(*s) : std::span<const uint8_t>{};
}
