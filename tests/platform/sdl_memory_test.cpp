// SDL's large blocks in the address-sanitizer build: a block SDL frees is
// kept for the next request of its size, and while kept any use of it is
// caught; what comes back is as SDL asked for it (zeros from a calloc, a clean
// surface). In the other builds the same calls go to the system allocator.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/sdl_memory.h"
#include "platform/sys/address_sanitizer.h"

namespace {

constexpr size_t kBig = size_t(1) << 20;

bool AllZero(const uint8_t* p, size_t n) {
    return std::all_of(p, p + n, [](uint8_t b) { return b == 0; });
}

TEST(SdlMemory, AFreedLargeBlockComesBackCleanToACallocOfItsSize) {
    SdlKeepLargeBlocks();
    auto* a = static_cast<uint8_t*>(SDL_malloc(kBig));
    ASSERT_NE(a, nullptr);
    std::memset(a, 0xAB, kBig);
    SDL_free(a);
#if ORVANE_ADDRESS_SANITIZER
    ASSERT_TRUE(SdlKeepsLargeBlocks());
    EXPECT_TRUE(__asan_address_is_poisoned(a));
    EXPECT_TRUE(__asan_address_is_poisoned(a + kBig - 1));
#endif
    auto* b = static_cast<uint8_t*>(SDL_calloc(kBig / 8, 8));
    ASSERT_NE(b, nullptr);
    if (SdlKeepsLargeBlocks()) {
        EXPECT_EQ(a, b) << "the kept block serves again";
    }
    EXPECT_TRUE(AllZero(b, kBig));
#if ORVANE_ADDRESS_SANITIZER
    EXPECT_EQ(nullptr, __asan_region_is_poisoned(b, kBig));
#endif
    // Another size is another block; a small one is never kept.
    SDL_free(b);
    auto* c = static_cast<uint8_t*>(SDL_malloc(kBig + 64));
    ASSERT_NE(c, nullptr);
    if (SdlKeepsLargeBlocks()) {
        EXPECT_NE(b, c) << "the block of the other size stays kept";
    }
    auto* small = static_cast<uint8_t*>(SDL_malloc(1000));
    ASSERT_NE(small, nullptr);
    SDL_free(small);
#if ORVANE_ADDRESS_SANITIZER
    EXPECT_TRUE(__asan_address_is_poisoned(small)) << "freed as any block";
#endif
    // A realloc of a block taken from the kept ones is an ordinary one.
    auto* d = static_cast<uint8_t*>(SDL_malloc(kBig));
    ASSERT_NE(d, nullptr);
    d[kBig - 1] = 7;
    d = static_cast<uint8_t*>(SDL_realloc(d, 2 * kBig));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(7, d[kBig - 1]);
    SDL_free(d);
    SDL_free(c);
}

TEST(SdlMemory, ASurfaceMadeAgainIsClearedAsANewOne) {
    SdlKeepLargeBlocks();
    for (int round = 0; round < 3; ++round) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 512, 512, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(s, nullptr);
        auto* pixels = static_cast<uint8_t*>(s->pixels);
        const size_t bytes = size_t(s->pitch) * size_t(s->h);
        EXPECT_TRUE(AllZero(pixels, bytes)) << "round " << round;
        std::memset(pixels, 0x5A, bytes);
        SDL_FreeSurface(s);
    }
}

#if ORVANE_ADDRESS_SANITIZER
TEST(SdlMemoryDeathTest, AUseOfAKeptBlockIsCaught) {
    SdlKeepLargeBlocks();
    auto* a = static_cast<volatile uint8_t*>(SDL_malloc(kBig));
    ASSERT_NE(a, nullptr);
    SDL_free(const_cast<uint8_t*>(a));
    EXPECT_DEATH(a[kBig / 2] = 1, "use-after-poison");
}
#endif

} // namespace
