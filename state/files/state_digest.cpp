#include "state/files/state_digest.h"

#include <cstring>

#include "platform/sys/digest.h"
#include "state/records/block_table.h"
#include "state/records/random_streams.h"

// Not instrumented by the address sanitizer: the check of each word's copy
// through its memcpy is most of the time of a digest of the full-size
// tables, and the callers pass whole tables of their own known size. Fold
// goes without too, so that it is inlined there (the compiler inlines no
// instrumented function into one without).
#if defined(__clang__) || defined(__GNUC__)
#define STATE_DIGEST_UNCHECKED __attribute__((no_sanitize("address")))
#else
#define STATE_DIGEST_UNCHECKED
#endif

namespace {

STATE_DIGEST_UNCHECKED inline uint64_t FoldLaneWord(uint64_t d, uint64_t w) {
    d = (d ^ w) * 0x100000001B3ull;
    return d ^ (d >> 29);
}

constexpr uint64_t kSavedGameDigestSeed = 1469598103934665603ull;
constexpr uint64_t kUnfilledRowMarker = 0xE3779B97F4A7C15Full;

} // namespace

STATE_DIGEST_UNCHECKED uint64_t DigestTableWords(uint64_t h, const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    uint64_t lane[4] = {h, h ^ 0x9E3779B97F4A7C15ull, h ^ 0xC2B2AE3D27D4EB4Full, h ^ 0x165667B19E3779F9ull};
    size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        uint64_t w[4];
        std::memcpy(w, b + i, sizeof w);
        lane[0] = FoldLaneWord(lane[0], w[0]);
        lane[1] = FoldLaneWord(lane[1], w[1]);
        lane[2] = FoldLaneWord(lane[2], w[2]);
        lane[3] = FoldLaneWord(lane[3], w[3]);
    }
    // The lanes into one, the count of bytes with them, then the rest as
    // DigestWords takes it.
    uint64_t d = DigestMix(DigestMix(DigestMix(DigestMix(lane[0], lane[1]), lane[2]), lane[3]), n);
    return DigestWords(d, b + i, n - i);
}

uint64_t DigestSavedGame() {
    uint64_t h = kSavedGameDigestSeed;
    for (const int32_t id : kGameFileBlocks) {
        if (id < 0 || id >= kBlockCount) continue;
        const BlockEntry_s& b = gBlockTable[id];
        const void* data = b.flag != 0 ? *static_cast<void* const*>(b.data) : b.data;
        h = DigestMix(h, uint64_t(id));
        if (data != nullptr) h = DigestTableWords(h ^ b.size, data, b.size);
    }
    // Read through the const accessors: Save would fill a row not yet
    // filled, drawing on the stream's generator.
    for (const int key : {kUnitRandomStream, kLeaderRandomStream, kAirGroupRandomStream}) {
        const TevUnitRandoms_c* s = FindRandomStream(key);
        h = DigestMix(h, uint64_t(key) << 32 | uint32_t(s ? s->RowCount() : -1));
        if (s == nullptr) continue;
        for (int row = 0; row < s->RowCount(); ++row)
            h = s->RowFilled(row) ? DigestWords(h, s->RowPool(row), kRandomRowBytes)
                                  : DigestMix(h, kUnfilledRowMarker);
    }
    return h;
}
