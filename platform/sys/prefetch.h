#pragma once
// Asking the cache for records before a walk reaches them: the walks over
// the hexes' unit chains meet the unit records in no order the processor
// could guess, one waiting on the memory after another.

#include <cstddef>

// Every cache line of the n bytes at p, to be read soon. A hint only: it
// changes no value and never faults.
inline void PrefetchBytes(const void* p, size_t n) {
    constexpr size_t kLine = 64;
    const auto* b = static_cast<const char*>(p);
    for (size_t i = 0; i < n; i += kLine)
        __builtin_prefetch(b + i);
    if (n > 0) __builtin_prefetch(b + n - 1);
}
