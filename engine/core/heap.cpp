#include "engine/core/heap.h"

#include <sanitizer/asan_interface.h>

#include <cstdlib>
#include <cstring>
#include <new>

EngHeap_s gEngHeap{};

namespace {

// The area of the last heap ended, kept for the next heap of the same size:
// a program that starts the engine again (the tests, a case at a time) would
// otherwise take and touch a fresh area of some megabytes each time, and a
// first touch of a page costs a fault. While kept it is poisoned for the
// address sanitizer, so that a use after the end is still caught.
uint8_t* gKeptArea = nullptr;
size_t gKeptSize = 0;

void ReleaseArea(uint8_t* area, size_t size) {
    ASAN_UNPOISON_MEMORY_REGION(area, size + 4);
    ::operator delete(area, std::align_val_t(kEngHeapAlign));
}

constexpr char kGuardUsed = 'w';
constexpr char kGuardFree = 'f';

uint8_t* Bytes(EngHeapBlock_s* b) {
    return reinterpret_cast<uint8_t*>(b);
}
const uint8_t* Bytes(const EngHeapBlock_s* b) {
    return reinterpret_cast<const uint8_t*>(b);
}
char& Guard(EngHeapBlock_s* b) {
    return reinterpret_cast<char&>(Bytes(b)[b->size - 1]);
}

// True when b may be a block of the area: aligned like every block, and its
// size keeps it inside the heap.
// Pointers are compared as integers: a foreign pointer is not part of the area.
bool LiesInArea(const EngHeapBlock_s* b) {
    uintptr_t p = reinterpret_cast<uintptr_t>(b);
    uintptr_t base = reinterpret_cast<uintptr_t>(gEngHeap.area);
    if (p < base || p - base >= uintptr_t(gEngHeap.heapSize)) return false;
    int64_t off = int64_t(p - base);
    if (off % kEngHeapAlign != 0) return false;
    return b->size > kEngHeapHeader && b->size <= gEngHeap.heapSize - off;
}

void Unlink(EngHeapBlock_s** head, EngHeapBlock_s* b) {
    if (b->previous)
        b->previous->next = b->next;
    else
        *head = b->next;
    if (b->next) b->next->previous = b->previous;
    b->next = b->previous = nullptr;
}

void PushFront(EngHeapBlock_s** head, EngHeapBlock_s* b) {
    b->previous = nullptr;
    b->next = *head;
    if (*head) (*head)->previous = b;
    *head = b;
}

bool OnUsedList(const EngHeapBlock_s* b) {
    for (const EngHeapBlock_s* u = gEngHeap.usedHead; u; u = u->next)
        if (u == b) return true;
    return false;
}

// Recounts both lists; false when they no longer add up to the heap.
bool Recount() {
    int64_t used = EngHeapCheck(gEngHeap.usedHead);
    int64_t free = EngHeapCheck(gEngHeap.freeHead);
    gEngHeap.usedBytes = used < 0 ? -1 : int32_t(used);
    if (free >= 0) {
        gEngHeap.freeBytes = int32_t(free);
        if (gEngHeap.freeBytes < gEngHeap.lowestFree) gEngHeap.lowestFree = gEngHeap.freeBytes;
    }
    return used >= 0 && free >= 0 && used + free == gEngHeap.heapSize;
}

} // namespace

int64_t EngHeapBlockBytes(size_t n) {
    // Anything beyond the largest block size cannot be served anyway.
    constexpr size_t kMax = size_t(INT32_MAX) - kEngHeapHeader - 1 - (kEngHeapAlign - 1);
    if (n > kMax) return -1;
    int64_t need = int64_t(n) + kEngHeapHeader + 1;
    return (need + kEngHeapAlign - 1) / kEngHeapAlign * kEngHeapAlign;
}

bool EngInitHeap(size_t size) {
    if (gEngHeap.ready) return true;
    if (size < size_t(2 * kEngHeapHeader) || size > size_t(INT32_MAX) - 4) return false;
    void* area = nullptr;
    if (gKeptArea && gKeptSize == size) {
        area = gKeptArea;
        ASAN_UNPOISON_MEMORY_REGION(area, size + 4);
    } else {
        if (gKeptArea) ReleaseArea(gKeptArea, gKeptSize);
        area = ::operator new(size + 4, std::align_val_t(kEngHeapAlign), std::nothrow);
    }
    gKeptArea = nullptr;
    gKeptSize = 0;
    if (!area) return false;
    // Only the first block's header and the tail are set: the rest is never
    // read before it is handed out, and clearing it would touch every page of
    // the area at start-up (callers that need zeros take EngHeapCalloc). So a
    // kept area, holding what the last heap left in it, serves as a new one.
    std::memset(area, 0, sizeof(EngHeapBlock_s));
    std::memset(static_cast<uint8_t*>(area) + size, 0, 4);
    gEngHeap = EngHeap_s{};
    gEngHeap.area = static_cast<uint8_t*>(area);
    gEngHeap.heapSize = int32_t(size);
    auto* first = reinterpret_cast<EngHeapBlock_s*>(gEngHeap.area);
    first->size = int32_t(size);
    gEngHeap.freeHead = first;
    gEngHeap.freeBytes = int32_t(size);
    gEngHeap.lowestFree = int32_t(size);
    gEngHeap.ready = true;
    return true;
}

void EngFreeHeap() {
    if (gEngHeap.area) {
        // One area is kept at most: an older one goes now.
        if (gKeptArea) ReleaseArea(gKeptArea, gKeptSize);
        gKeptArea = gEngHeap.area;
        gKeptSize = size_t(gEngHeap.heapSize);
        ASAN_POISON_MEMORY_REGION(gKeptArea, gKeptSize + 4);
    }
    gEngHeap = EngHeap_s{};
}

void* EngHeapAlloc(size_t n) {
    if (!gEngHeap.ready || n == 0 || !gEngHeap.freeHead) return nullptr;
    int64_t need = EngHeapBlockBytes(n);
    if (need < 0 || need > gEngHeap.heapSize) return nullptr;

    // Best fit; ties go to the block nearer the head, an exact fit ends the walk.
    EngHeapBlock_s* chosen = nullptr;
    for (EngHeapBlock_s* b = gEngHeap.freeHead; b; b = b->next) {
        if (b->size < need) continue;
        if (!chosen || b->size < chosen->size) chosen = b;
        if (b->size == need) break;
    }
    if (!chosen) return nullptr;

    // Split only when the rest can hold a block of its own (header and guard).
    if (chosen->size - need >= EngHeapBlockBytes(1)) {
        auto* rest = reinterpret_cast<EngHeapBlock_s*>(Bytes(chosen) + need);
        rest->size = chosen->size - int32_t(need);
        rest->reserved = 0;
        PushFront(&gEngHeap.freeHead, rest);
        chosen->size = int32_t(need);
    }
    Guard(chosen) = kGuardUsed;
    Unlink(&gEngHeap.freeHead, chosen);
    PushFront(&gEngHeap.usedHead, chosen);
    if (!Recount()) return nullptr;
    return Bytes(chosen) + kEngHeapHeader;
}

void* EngHeapCalloc(size_t count, size_t size) {
    if (size != 0 && count > SIZE_MAX / size) return nullptr;
    size_t n = count * size;
    void* p = EngHeapAlloc(n);
    if (p) std::memset(p, 0, n);
    return p;
}

void* EngHeapFree(void* p) {
    if (!p || !gEngHeap.ready) return nullptr;
    uintptr_t addr = reinterpret_cast<uintptr_t>(p);
    uintptr_t base = reinterpret_cast<uintptr_t>(gEngHeap.area);
    if (addr < base + kEngHeapHeader || addr - base >= uintptr_t(gEngHeap.heapSize)) return nullptr;
    auto* block = reinterpret_cast<EngHeapBlock_s*>(static_cast<uint8_t*>(p) - kEngHeapHeader);
    // Only a block on the used list is ours to free; this also refuses a
    // second free and pointers into the middle of a payload.
    if (!LiesInArea(block) || !OnUsedList(block) || Guard(block) != kGuardUsed) return nullptr;

    Guard(block) = kGuardFree;
    Unlink(&gEngHeap.usedHead, block);
    PushFront(&gEngHeap.freeHead, block);

    // Merge the freed block with the free blocks just before and after it.
    bool merged = true;
    while (merged) {
        merged = false;
        for (EngHeapBlock_s* b = gEngHeap.freeHead; b; b = b->next) {
            if (b == block) continue;
            if (Bytes(b) + b->size == Bytes(block)) {
                Unlink(&gEngHeap.freeHead, block);
                b->size += block->size;
                block = b;
                merged = true;
                break;
            }
            if (Bytes(block) + block->size == Bytes(b)) {
                Unlink(&gEngHeap.freeHead, b);
                block->size += b->size;
                merged = true;
                break;
            }
        }
    }
    Recount();
    return nullptr;
}

int32_t EngHeapFreeBytes() {
    if (!gEngHeap.ready) return 0;
    int64_t free = EngHeapCheck(gEngHeap.freeHead);
    if (free < 0) return -1;
    if (free < gEngHeap.lowestFree) gEngHeap.lowestFree = int32_t(free);
    return int32_t(free);
}

int64_t EngHeapCheck(const EngHeapBlock_s* head) {
    if (!gEngHeap.ready) return 0;
    const bool usedList = head && head == gEngHeap.usedHead;
    int64_t sum = 0;
    // A list longer than the heap could hold blocks is damaged (a loop).
    int64_t limit = gEngHeap.heapSize / EngHeapBlockBytes(1) + 1;
    for (const EngHeapBlock_s* b = head; b; b = b->next) {
        if (--limit < 0 || !LiesInArea(b)) return -1;
        if (usedList && char(Bytes(b)[b->size - 1]) != kGuardUsed) return -1;
        sum += b->size;
    }
    return sum;
}
