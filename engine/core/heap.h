#pragma once
#include <cstddef>
#include <cstdint>

// The engine heap: one area taken at start-up and carved into blocks, so that
// the large long-lived engine tables never fragment the process heap.
//
// Every block is a header, the payload and one guard byte at its very end
// ('w' while in use, 'f' once freed). Block sizes are rounded up to
// kEngHeapAlign so that every payload stays 16-byte aligned; a request of n
// bytes therefore takes EngHeapBlockBytes(n) = n + kEngHeapHeader + 1,
// rounded up to a multiple of kEngHeapAlign.

struct alignas(16) EngHeapBlock_s {
    int32_t size; // the whole block: header, payload and guard byte
    int32_t reserved;
    EngHeapBlock_s* next;
    EngHeapBlock_s* previous;
};

inline constexpr int32_t kEngHeapHeader = int32_t(sizeof(EngHeapBlock_s));
inline constexpr int32_t kEngHeapAlign = 16;
static_assert(kEngHeapHeader % kEngHeapAlign == 0, "payloads must stay aligned");

struct EngHeap_s {
    bool ready;
    uint8_t* area; // heap size + 4 bytes; only the first header and the 4 tail bytes are set
    EngHeapBlock_s* freeHead;
    EngHeapBlock_s* usedHead;
    int32_t heapSize;
    int32_t freeBytes;
    int32_t usedBytes;
    int32_t lowestFree; // low-water mark of freeBytes, for inspection
};

extern EngHeap_s gEngHeap;

// Bytes a request of n takes, or -1 when that would not fit a block size.
int64_t EngHeapBlockBytes(size_t n);

// Takes the area and makes it one free block. True at once (taking nothing)
// when the heap is already set up; false when the size is unusable or the
// system cannot supply it.
bool EngInitHeap(size_t size);
// Ends the heap. Its area is kept (unreadable under the address sanitizer)
// for the next EngInitHeap of the same size, which makes it a new heap as
// from a fresh area; an area of another size is given back then.
void EngFreeHeap();

void* EngHeapAlloc(size_t n);
void* EngHeapCalloc(size_t count, size_t size);
// Always answers nullptr, so that callers write p = EngHeapFree(p). A pointer
// that is not a block in use of this heap is left alone.
void* EngHeapFree(void* p);
template <class T> void EngHeapFreePtr(T** slot) {
    if (slot && *slot) {
        EngHeapFree(*slot);
        *slot = nullptr;
    }
}

// The sum of the free list; lowers the low-water mark when smaller.
int32_t EngHeapFreeBytes();
// The sum of the sizes along a list. Walking the used list, answers -1 as
// soon as a guard byte is not 'w' (or the list runs outside the area).
int64_t EngHeapCheck(const EngHeapBlock_s* head);
