#include "platform/sys/memory.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace {

constexpr size_t kLargePage = size_t(2) << 20;
// Smaller buffers come from the allocator: a mapping of their own would cost
// more than the pages it saves.
constexpr size_t kMapAtLeast = size_t(4) << 20;

uintptr_t RoundUp(uintptr_t v, size_t step) {
    return (v + step - 1) & ~uintptr_t(step - 1);
}

} // namespace

void* SysAllocLarge(size_t bytes) {
    if (bytes < kMapAtLeast) return ::operator new(bytes == 0 ? 1 : bytes, std::nothrow);
    // A mapping with room to start on a 2 MB boundary; the ends are given back.
    const size_t span = bytes + kLargePage;
    void* raw = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t aligned = RoundUp(start, kLargePage);
    const uintptr_t end = start + span;
    const uintptr_t used = RoundUp(aligned + bytes, 4096);
    if (aligned > start) ::munmap(raw, aligned - start);
    if (end > used) ::munmap(reinterpret_cast<void*>(used), end - used);
#ifdef MADV_HUGEPAGE
    ::madvise(reinterpret_cast<void*>(aligned), used - aligned, MADV_HUGEPAGE);
#endif
    return reinterpret_cast<void*>(aligned);
}

void SysFreeLarge(void* p, size_t bytes) {
    if (!p) return;
    if (bytes < kMapAtLeast) {
        ::operator delete(p);
        return;
    }
    ::munmap(p, RoundUp(bytes, 4096));
}

void SysPreferLargePages(void* p, size_t bytes) {
#ifdef MADV_HUGEPAGE
    const uintptr_t from = RoundUp(reinterpret_cast<uintptr_t>(p), kLargePage);
    const uintptr_t to = (reinterpret_cast<uintptr_t>(p) + bytes) & ~uintptr_t(kLargePage - 1);
    if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
    (void)p;
    (void)bytes;
#endif
}
