/*
 * Keeps a fixed-capacity array in order at all times, so index 0 holds the entry that ranks first.
 * Init takes the storage once, insert finds a place by binary search and shifts the tail up, and
 * removal shifts the tail back down. The storage does not grow, and Init refuses a record whose
 * entries pointer is already set, so a new record must be zeroed first.
 */
#include "engine/core/sorted_array.h"

#include <cstring>

#include "engine/core/heap.h"

namespace {
// True when a stands in front of b: higher key, or the same key and lower order.
bool StandsBefore(const EngSortedEntry_s& a, const EngSortedEntry_s& b) {
    if (a.key != b.key) return a.key > b.key;
    return a.order < b.order;
}
} // namespace

bool EngSortedArrayInit(EngSortedArray_s* array, int32_t capacity) {
    if (!array || array->entries || capacity <= 0) return false;
    void* storage = EngHeapCalloc(size_t(capacity), sizeof(EngSortedEntry_s));
    if (!storage) return false;
    array->entries = static_cast<EngSortedEntry_s*>(storage);
    array->capacity = capacity;
    array->count = 0;
    return true;
}

void EngSortedArrayRelease(EngSortedArray_s* array) {
    if (!array) return;
    EngHeapFreePtr(&array->entries);
    array->count = 0;
    array->capacity = 0;
}

bool EngSortedArrayInsert(EngSortedArray_s* array, const EngSortedEntry_s& entry) {
    if (!array || !array->entries || array->count < 0 || array->count >= array->capacity) return false;
    // First place whose entry does not stand before the new one.
    int32_t lo = 0, hi = array->count;
    while (lo < hi) {
        int32_t mid = lo + (hi - lo) / 2;
        if (StandsBefore(array->entries[mid], entry))
            lo = mid + 1;
        else
            hi = mid;
    }
    // The capacity check above guarantees the extra slot. With count 3 and lo 1, two entries move
    // up; at the end none do.
    std::memmove(&array->entries[lo + 1], &array->entries[lo],
                 size_t(array->count - lo) * sizeof(EngSortedEntry_s));
    array->entries[lo] = entry;
    ++array->count;
    return true;
}

void EngSortedArrayRemoveAt(EngSortedArray_s* array, EngSortedEntry_s* out, int32_t index) {
    if (out) *out = EngSortedEntry_s{};
    if (!array || !array->entries || index < 0 || index >= array->count) return;
    if (out) *out = array->entries[index];
    // Removing the last entry moves nothing, as count - index - 1 is then 0.
    std::memmove(&array->entries[index], &array->entries[index + 1],
                 size_t(array->count - index - 1) * sizeof(EngSortedEntry_s));
    --array->count;
}
