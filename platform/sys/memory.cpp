#include "platform/sys/memory.h"

#include <link.h>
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

namespace {

// The zero-initialised part of every writable segment of the program and of
// the libraries loaded with it. The leak checker of the sanitizer builds
// reads all of it at exit (some 170 MB in the test programs, most of it never
// written): on 2 MB pages that is a few hundred faults instead of tens of
// thousands, and the game's first load of its tables gains the same way.
int AdviseZeroFilledSegments(dl_phdr_info* info, size_t, void*) {
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_LOAD || !(ph.p_flags & PF_W) || ph.p_memsz <= ph.p_filesz) continue;
        SysPreferLargePages(reinterpret_cast<void*>(info->dlpi_addr + ph.p_vaddr + ph.p_filesz),
                            ph.p_memsz - ph.p_filesz);
    }
    return 0;
}

// Before the static constructors of the program touch a page of those
// segments: a 2 MB step with one small page in it stays on small pages.
__attribute__((constructor(101))) void AdviseStaticsEarly() {
    SysPreferLargePagesForStatics();
}

} // namespace

void SysPreferLargePagesForStatics() {
    static const bool done = [] {
        ::dl_iterate_phdr(AdviseZeroFilledSegments, nullptr);
        return true;
    }();
    (void)done;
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
