#include "tests/support/table_digest.h"

#include <cstring>

#include "platform/sys/digest.h"

// Not instrumented by the address sanitizer: DigestTableWords below checked
// each word's copy through its memcpy, most of the time of a fingerprint of
// the full-size tables. Its callers pass whole tables of their own known
// size. Fold goes without too, so that it is inlined there (the compiler
// inlines no instrumented function into one without).
#if defined(__clang__) || defined(__GNUC__)
#define DIGEST_UNCHECKED __attribute__((no_sanitize("address")))
#else
#define DIGEST_UNCHECKED
#endif

namespace {

DIGEST_UNCHECKED inline uint64_t Fold(uint64_t d, uint64_t w) {
    d = (d ^ w) * 0x100000001B3ull;
    return d ^ (d >> 29);
}

} // namespace

DIGEST_UNCHECKED uint64_t DigestTableWords(uint64_t h, const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    uint64_t lane[4] = {h, h ^ 0x9E3779B97F4A7C15ull, h ^ 0xC2B2AE3D27D4EB4Full, h ^ 0x165667B19E3779F9ull};
    size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        uint64_t w[4];
        std::memcpy(w, b + i, sizeof w);
        lane[0] = Fold(lane[0], w[0]);
        lane[1] = Fold(lane[1], w[1]);
        lane[2] = Fold(lane[2], w[2]);
        lane[3] = Fold(lane[3], w[3]);
    }
    // The lanes into one, the count of bytes with them, then the rest as
    // DigestWords takes it.
    uint64_t d = DigestMix(DigestMix(DigestMix(DigestMix(lane[0], lane[1]), lane[2]), lane[3]), n);
    return DigestWords(d, b + i, n - i);
}
