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

// Folds a run of bytes into h: each whole word, then each byte left over.
template <class Word, class Byte>
uint64_t DigestFold(uint64_t h, const void* p, size_t n, Word word, Byte byte) {
    const auto* b = static_cast<const uint8_t*>(p);
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w = 0;
        std::memcpy(&w, b + i, 8);
        h = word(h, w);
    }
    for (; i < n; ++i)
        h = byte(h, b[i]);
    return h;
}

// Folds a run of bytes, word by word, through DigestMix.
inline uint64_t DigestMixBytes(uint64_t h, const void* p, size_t n) {
    return DigestFold(h, p, n, DigestMix, DigestMix);
}

// A lighter digest of whole records or tables, word by word: cheap enough
// to take of every hex and unit of the map, or of tables of tens of
// megabytes.
inline uint64_t DigestWords(uint64_t h, const void* p, size_t n) {
    return DigestFold(
        h, p, n,
        [](uint64_t d, uint64_t w) {
            d = (d ^ w) * 0x100000001B3ull;
            return d ^ (d >> 29);
        },
        [](uint64_t d, uint64_t c) { return (d ^ c) * 0x100000001B3ull; });
}
