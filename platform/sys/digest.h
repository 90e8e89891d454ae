#pragma once
// Quick 64-bit digests of records and tables, for telling whether what a
// kept result was worked out from has changed since. Not for anything
// stored or shown.

#include <cstddef>
#include <cstdint>
#include <cstring>

// Folds one word into a digest; a well-spread mix for short keys.
inline uint64_t DigestMix(uint64_t h, uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h * 0xFF51AFD7ED558CCDull;
}

// Folds a run of bytes, word by word, through DigestMix.
inline uint64_t DigestMixBytes(uint64_t h, const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w = 0;
        std::memcpy(&w, b + i, 8);
        h = DigestMix(h, w);
    }
    for (; i < n; ++i)
        h = DigestMix(h, b[i]);
    return h;
}

// A lighter digest of whole records or tables, word by word: cheap enough
// to take of every hex and unit of the map, or of tables of tens of
// megabytes.
inline uint64_t DigestWords(uint64_t h, const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w = 0;
        std::memcpy(&w, b + i, 8);
        h = (h ^ w) * 0x100000001B3ull;
        h ^= h >> 29;
    }
    for (; i < n; ++i)
        h = (h ^ b[i]) * 0x100000001B3ull;
    return h;
}
