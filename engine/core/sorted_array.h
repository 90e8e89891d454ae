#pragma once
#include <cstdint>

// A small array of 16-byte entries in the engine heap, kept in order of key
// descending and, among equal keys, of order ascending.

struct EngSortedEntry_s {
    uint32_t key;
    int32_t a;
    int32_t b;
    int32_t order;
};
static_assert(sizeof(EngSortedEntry_s) == 16);

struct EngSortedArray_s {
    int32_t count;
    int32_t capacity;
    EngSortedEntry_s* entries; // capacity entries in the engine heap
};

// False when the array already has storage, capacity is not positive, or the
// engine heap cannot supply it; otherwise zeroed storage and count 0.
bool EngSortedArrayInit(EngSortedArray_s* array, int32_t capacity);
// Gives the storage back to the engine heap and empties the array.
void EngSortedArrayRelease(EngSortedArray_s* array);
// False when full. A new entry goes in front of the entries equal to it in
// both key and order.
bool EngSortedArrayInsert(EngSortedArray_s* array, const EngSortedEntry_s& entry);
// Clears out (when given); when index is a valid entry, copies it to out,
// closes the gap and lowers the count.
void EngSortedArrayRemoveAt(EngSortedArray_s* array, EngSortedEntry_s* out, int32_t index);
