/*
 * In the address-sanitizer build, replaces SDL's four memory functions with ones that recycle
 * large blocks. A freed large block goes through KeptFree into Keep, which poisons it and appends
 * it to a list; a later malloc or calloc of exactly that size gets it back from Take. The list and
 * its byte total are shared between threads, so Take and Keep touch them under gMutex. In other
 * builds both public functions are stubs.
 */
#include "platform/sdl_memory.h"

#include <SDL.h>
#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/sys/address_sanitizer.h"

#if ORVANE_ADDRESS_SANITIZER

namespace {

constexpr size_t kKeepFrom = size_t(256) << 10;
constexpr size_t kKeepAtMost = size_t(256) << 20;

struct Kept_s {
    void* block;
    size_t size;
};

std::mutex gMutex;
// Never destroyed: SDL may free a block after the static destructors ran.
std::vector<Kept_s>& Kept() {
    static auto* kept = new std::vector<Kept_s>();
    return *kept;
}
// Sum of the sizes in Kept(), guarded by the same mutex; Keep leaves it at kKeepAtMost or below.
size_t gKeptBytes = 0;

void Release(const Kept_s& k) {
    ASAN_UNPOISON_MEMORY_REGION(k.block, k.size);
    std::free(k.block);
}

// The block kept last of exactly this size, unpoisoned; nullptr when none.
void* Take(size_t size) {
    const std::lock_guard lock(gMutex);
    std::vector<Kept_s>& kept = Kept();
    for (size_t i = kept.size(); i-- > 0;) {
        if (kept[i].size != size) continue;
        void* block = kept[i].block;
        kept.erase(kept.begin() + std::ptrdiff_t(i));
        gKeptBytes -= size;
        ASAN_UNPOISON_MEMORY_REGION(block, size);
        return block;
    }
    return nullptr;
}

void Keep(void* block, size_t size) {
    // Even an empty list could not hold this block, so nothing is evicted for it.
    if (size > kKeepAtMost) {
        std::free(block);
        return;
    }
    const std::lock_guard lock(gMutex);
    std::vector<Kept_s>& kept = Kept();
    // The oldest go first.
    size_t drop = 0;
    // With 200 MB kept and 100 MB arriving, blocks leave from the front until at most 156 MB
    // remain.
    while (drop < kept.size() && gKeptBytes + size > kKeepAtMost) {
        gKeptBytes -= kept[drop].size;
        Release(kept[drop++]);
    }
    kept.erase(kept.begin(), kept.begin() + std::ptrdiff_t(drop));
    ASAN_POISON_MEMORY_REGION(block, size);
    kept.push_back({block, size});
    gKeptBytes += size;
}

void* KeptMalloc(size_t size) {
    if (size >= kKeepFrom)
        if (void* block = Take(size)) return block;
    return std::malloc(size);
}

void* KeptCalloc(size_t count, size_t size) {
    size_t bytes = 0;
    // An overflowing product is left for std::calloc to refuse. A recycled block still holds old
    // contents, hence the memset.
    if (!__builtin_mul_overflow(count, size, &bytes) && bytes >= kKeepFrom)
        if (void* block = Take(bytes)) return std::memset(block, 0, bytes);
    return std::calloc(count, size);
}

void* KeptRealloc(void* block, size_t size) {
    // Bypasses the list: a block that realloc moves away from is not kept.
    return std::realloc(block, size);
}

void KeptFree(void* block) {
    if (!block) return;
    // The sanitizer's allocator gives the size that was asked for.
    const size_t size = ::malloc_usable_size(block);
    if (size >= kKeepFrom)
        Keep(block, size);
    else
        std::free(block);
}

} // namespace

void SdlKeepLargeBlocks() {
    static const bool done = SDL_SetMemoryFunctions(KeptMalloc, KeptCalloc, KeptRealloc, KeptFree) == 0;
    (void)done;
}

bool SdlKeepsLargeBlocks() {
    return true;
}

#else

void SdlKeepLargeBlocks() {}

bool SdlKeepsLargeBlocks() {
    return false;
}

#endif
