#pragma once
// Generation stamps: a kept entry is current while its stamp equals the
// table's. Moving to the next generation makes every entry stale at once.

#include <cstdint>

// Moves the stamp to the next generation. Answers true when it wrapped to 0
// and was set to 1: the caller then clears every entry's stamp, so that no
// old entry may look current.
inline bool NextStamp(uint32_t& stamp) {
    if (++stamp != 0) return false;
    stamp = 1;
    return true;
}
