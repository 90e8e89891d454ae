#include "engine/core/heap.h"
#include "engine/core/sorted_array.h"
#include "platform/sys/address_sanitizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <vector>

namespace {

constexpr int32_t kHeapSize = 4096;

// n such that a request takes exactly `block` bytes (block a multiple of the alignment).
size_t RequestFor(int32_t block) {
    return size_t(block - kEngHeapHeader - 1);
}

EngHeapBlock_s* HeaderOf(void* p) {
    return reinterpret_cast<EngHeapBlock_s*>(static_cast<uint8_t*>(p) - kEngHeapHeader);
}

std::vector<int32_t> FreeSizes() {
    std::vector<int32_t> sizes;
    for (const EngHeapBlock_s* b = gEngHeap.freeHead; b; b = b->next)
        sizes.push_back(b->size);
    return sizes;
}

int UsedCount() {
    int n = 0;
    for (const EngHeapBlock_s* b = gEngHeap.usedHead; b; b = b->next)
        ++n;
    return n;
}

class EngHeap : public ::testing::Test {
  protected:
    // A heap an earlier test left ready (of its own size) is ended first:
    // every case starts on a heap of this size it began itself.
    void SetUp() override {
        EngFreeHeap();
        ASSERT_TRUE(EngInitHeap(kHeapSize));
    }
    void TearDown() override { EngFreeHeap(); }

    // Both lists must always add up to the whole heap.
    void ExpectBalanced() {
        EXPECT_EQ(EngHeapCheck(gEngHeap.usedHead) + EngHeapCheck(gEngHeap.freeHead), kHeapSize);
    }
};

TEST(EngHeapNotReady, AnswersNothingAndIgnoresFrees) {
    EngFreeHeap();
    EXPECT_EQ(EngHeapAlloc(16), nullptr);
    EXPECT_EQ(EngHeapCalloc(2, 8), nullptr);
    int local = 0;
    EXPECT_EQ(EngHeapFree(&local), nullptr);
    EXPECT_EQ(EngHeapFreeBytes(), 0);
    EXPECT_FALSE(EngInitHeap(8)); // too small to hold a single block
    EXPECT_FALSE(gEngHeap.ready);
}

TEST_F(EngHeap, InitTwiceKeepsTheHeapAndFreeHeapEndsIt) {
    void* p = EngHeapAlloc(100);
    ASSERT_NE(p, nullptr);
    uint8_t* area = gEngHeap.area;
    EXPECT_TRUE(EngInitHeap(kHeapSize * 2));
    EXPECT_EQ(gEngHeap.area, area);
    EXPECT_EQ(gEngHeap.heapSize, kHeapSize);
    EXPECT_EQ(UsedCount(), 1);
    EngFreeHeap();
    EXPECT_FALSE(gEngHeap.ready);
    EXPECT_EQ(EngHeapAlloc(16), nullptr);
    ASSERT_TRUE(EngInitHeap(kHeapSize)); // for TearDown
}

// A heap ended and begun again at the same size reuses its area; it must be
// a new heap all the same: one free block, no used ones, fresh accounts, and
// no block of the old heap accepted. Under the address sanitizer the area is
// unreadable between the two.
TEST_F(EngHeap, ARestartedHeapIsNewEvenOnTheAreaItKept) {
    void* a = EngHeapAlloc(100);
    void* b = EngHeapAlloc(700);
    void* c = EngHeapAlloc(40);
    ASSERT_TRUE(a && b && c);
    std::memset(b, 0x5A, 700);
    EngHeapFree(a); // a free block and used ones on either side of it
    ASSERT_EQ(UsedCount(), 2);
    uint8_t* area = gEngHeap.area;
    EngFreeHeap();
    EXPECT_FALSE(gEngHeap.ready);
    EXPECT_EQ(EngHeapAlloc(16), nullptr);
#if ORVANE_ADDRESS_SANITIZER
    for (size_t off : {size_t(0), size_t(kEngHeapHeader), size_t(kHeapSize / 2), size_t(kHeapSize + 3)})
        EXPECT_TRUE(__asan_address_is_poisoned(area + off)) << off;
#endif

    ASSERT_TRUE(EngInitHeap(kHeapSize));
    EXPECT_EQ(gEngHeap.area, area);
#if ORVANE_ADDRESS_SANITIZER
    EXPECT_EQ(__asan_region_is_poisoned(area, kHeapSize + 4), nullptr);
#endif
    // Bounded walks first: a list left over from the old heap may loop.
    ASSERT_EQ(EngHeapCheck(gEngHeap.freeHead), kHeapSize);
    ASSERT_EQ(EngHeapCheck(gEngHeap.usedHead), 0);
    EXPECT_EQ(FreeSizes(), std::vector<int32_t>{kHeapSize});
    EXPECT_EQ(UsedCount(), 0);
    EXPECT_EQ(gEngHeap.freeBytes, kHeapSize);
    EXPECT_EQ(gEngHeap.lowestFree, kHeapSize);
    EXPECT_EQ(gEngHeap.usedBytes, 0);
    EXPECT_EQ(EngHeapFreeBytes(), kHeapSize);
    ExpectBalanced();
    // The old heap's blocks are not this one's, though their headers and
    // guards are still in the area.
    EXPECT_EQ(EngHeapFree(b), nullptr);
    EXPECT_EQ(EngHeapFree(c), nullptr);
    EXPECT_EQ(FreeSizes(), std::vector<int32_t>{kHeapSize});
    EXPECT_EQ(UsedCount(), 0);
    // It serves as a fresh one: first blocks from the start, the whole heap
    // in one block once they are freed, zeroes from calloc over old bytes.
    void* p = EngHeapCalloc(1, 700);
    ASSERT_EQ(p, static_cast<void*>(area + kEngHeapHeader));
    EXPECT_TRUE(std::all_of(static_cast<uint8_t*>(p), static_cast<uint8_t*>(p) + 700,
                            [](uint8_t v) { return v == 0; }));
    EngHeapFree(p);
    void* whole = EngHeapAlloc(RequestFor(kHeapSize));
    EXPECT_NE(whole, nullptr);
    ExpectBalanced();
}

// A heap of another size gets an area of that size: the kept one is not
// stretched to serve it.
TEST_F(EngHeap, ARestartAtAnotherSizeServesThatSize) {
    EngFreeHeap();
    ASSERT_TRUE(EngInitHeap(kHeapSize * 4));
    EXPECT_EQ(gEngHeap.heapSize, kHeapSize * 4);
    EXPECT_EQ(FreeSizes(), std::vector<int32_t>{kHeapSize * 4});
    void* whole = EngHeapAlloc(RequestFor(kHeapSize * 4));
    ASSERT_NE(whole, nullptr);
    std::memset(whole, 0x33, RequestFor(kHeapSize * 4)); // all of it is ours to write
    EngHeapFree(whole);
    EngFreeHeap();
    ASSERT_TRUE(EngInitHeap(kHeapSize)); // back to the fixture's size
    EXPECT_EQ(gEngHeap.heapSize, kHeapSize);
    EXPECT_EQ(FreeSizes(), std::vector<int32_t>{kHeapSize});
}

TEST_F(EngHeap, AllocationSplitsTheFreshBlockAndKeepsTheAccounts) {
    EXPECT_EQ(EngHeapAlloc(0), nullptr);
    const size_t n = 15; // n + header + 1 is already aligned
    ASSERT_EQ(EngHeapBlockBytes(n), int64_t(n) + kEngHeapHeader + 1);
    void* p = EngHeapAlloc(n);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(FreeSizes(), std::vector<int32_t>{kHeapSize - int32_t(n + kEngHeapHeader + 1)});
    EXPECT_EQ(HeaderOf(p)->size, int32_t(n + kEngHeapHeader + 1));
    EXPECT_EQ(static_cast<char*>(p)[n], 'w'); // the guard byte ends the block
    EXPECT_EQ(gEngHeap.usedBytes, int32_t(n + kEngHeapHeader + 1));
    EXPECT_EQ(EngHeapFreeBytes(), kHeapSize - int32_t(n + kEngHeapHeader + 1));
    EXPECT_EQ(gEngHeap.lowestFree, EngHeapFreeBytes());
    ExpectBalanced();
}

TEST_F(EngHeap, RequestsAreRoundedSoThatPayloadsStayAligned) {
    for (size_t n : {1u, 2u, 7u, 16u, 17u, 100u, 333u}) {
        void* p = EngHeapAlloc(n);
        ASSERT_NE(p, nullptr) << n;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u) << n;
        EXPECT_EQ(HeaderOf(p)->size % kEngHeapAlign, 0) << n;
        EXPECT_GE(HeaderOf(p)->size, int32_t(n) + kEngHeapHeader + 1) << n;
        EXPECT_LT(HeaderOf(p)->size, int32_t(n) + kEngHeapHeader + 1 + kEngHeapAlign) << n;
        std::memset(p, 0xAB, n); // the whole payload is usable without touching the guard
        EXPECT_EQ(EngHeapCheck(gEngHeap.usedHead), gEngHeap.usedBytes) << n;
    }
    ExpectBalanced();
}

TEST_F(EngHeap, TheWholeHeapCanBeTakenAndThenNothingMore) {
    void* all = EngHeapAlloc(RequestFor(kHeapSize));
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(gEngHeap.freeHead, nullptr);
    EXPECT_EQ(EngHeapFreeBytes(), 0);
    EXPECT_EQ(gEngHeap.lowestFree, 0);
    EXPECT_EQ(EngHeapAlloc(1), nullptr);
    EngHeapFree(all);
    EXPECT_EQ(FreeSizes(), std::vector<int32_t>{kHeapSize});
    EXPECT_EQ(gEngHeap.lowestFree, 0); // the low-water mark stays
    EXPECT_EQ(EngHeapAlloc(RequestFor(kHeapSize) + 1), nullptr);
}

TEST_F(EngHeap, FreeAnswersNoneAndFreePtrClearsTheVariable) {
    void* p = EngHeapAlloc(40);
    EXPECT_EQ(EngHeapFree(p), nullptr);
    char* q = static_cast<char*>(EngHeapAlloc(40));
    ASSERT_NE(q, nullptr);
    EngHeapFreePtr(&q);
    EXPECT_EQ(q, nullptr);
    EngHeapFreePtr(&q); // an empty variable is fine
    EXPECT_EQ(FreeSizes(), std::vector<int32_t>{kHeapSize});
}

TEST_F(EngHeap, SecondFreeAndForeignPointersChangeNothing) {
    void* a = EngHeapAlloc(100);
    void* b = EngHeapAlloc(100);
    ASSERT_TRUE(a && b);
    EngHeapFree(a);
    const std::vector<int32_t> freeBefore = FreeSizes();
    const int32_t usedBefore = gEngHeap.usedBytes;

    int local = 0;
    std::vector<uint8_t> outside(256, 'w');
    void* const refused[] = {
        a,                               // already freed
        &local,                          // not in the area at all
        outside.data() + kEngHeapHeader, // looks like a block, lies elsewhere
        static_cast<uint8_t*>(b) + 16,   // aligned, inside a payload
        static_cast<uint8_t*>(b) + 1,    // misaligned, inside a payload
        gEngHeap.area + kHeapSize,       // just past the heap
        gEngHeap.area,                   // in front of the first payload
    };
    for (void* p : refused) {
        EXPECT_EQ(EngHeapFree(p), nullptr);
        EXPECT_EQ(FreeSizes(), freeBefore);
        EXPECT_EQ(gEngHeap.usedBytes, usedBefore);
    }
    EngHeapFree(b);
    EXPECT_EQ(FreeSizes(), std::vector<int32_t>{kHeapSize});
}

// Every order of freeing five neighbours merges back into one block.
TEST_F(EngHeap, FreeingEveryBlockInAnyOrderLeavesOneFreeBlock) {
    std::array<int, 5> order{0, 1, 2, 3, 4};
    int orders = 0;
    do {
        std::array<void*, 5> blocks{};
        for (int i = 0; i < 5; ++i) {
            blocks[i] = EngHeapAlloc(size_t(20 + 50 * i));
            ASSERT_NE(blocks[i], nullptr);
        }
        for (int i : order) {
            EngHeapFree(blocks[i]);
            ExpectBalanced();
        }
        ASSERT_EQ(FreeSizes(), std::vector<int32_t>{kHeapSize}) << "order " << orders;
        ++orders;
    } while (std::next_permutation(order.begin(), order.end()));
    EXPECT_EQ(orders, 120);
}

TEST_F(EngHeap, FreeMergesOnlyWithAdjacentBlocks) {
    void* a = EngHeapAlloc(RequestFor(96));
    void* b = EngHeapAlloc(RequestFor(96));
    void* c = EngHeapAlloc(RequestFor(96));
    void* d = EngHeapAlloc(RequestFor(96));
    ASSERT_TRUE(a && b && c && d);
    EngHeapFree(a);
    EngHeapFree(c); // b stands between: no merge
    std::vector<int32_t> sizes = FreeSizes();
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<int32_t>{96, 96, kHeapSize - 4 * 96}));
    EngHeapFree(b); // joins a, b and c into one
    sizes = FreeSizes();
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<int32_t>{3 * 96, kHeapSize - 4 * 96}));
    EngHeapFree(d);
    EXPECT_EQ(FreeSizes(), std::vector<int32_t>{kHeapSize});
}

TEST_F(EngHeap, ABlockTooSmallToSplitIsHandedOutWhole) {
    // A free hole of 144 bytes, fenced off from the rest of the heap.
    void* hole = EngHeapAlloc(RequestFor(144));
    void* fence = EngHeapAlloc(RequestFor(48));
    ASSERT_TRUE(hole && fence);
    EngHeapFree(hole);

    // The rest would be 32 bytes: a header with no room for a guard byte.
    void* whole = EngHeapAlloc(RequestFor(112));
    ASSERT_EQ(whole, hole);
    EXPECT_EQ(HeaderOf(whole)->size, 144);
    ExpectBalanced();
    EngHeapFree(whole);

    // The rest would be 48 bytes, the smallest block: split.
    void* split = EngHeapAlloc(RequestFor(96));
    ASSERT_EQ(split, hole);
    EXPECT_EQ(HeaderOf(split)->size, 96);
    std::vector<int32_t> sizes = FreeSizes();
    EXPECT_NE(std::find(sizes.begin(), sizes.end(), 48), sizes.end());
    ExpectBalanced();
}

TEST_F(EngHeap, BestFitPrefersTheSmallestAndOnTiesTheOneNearerTheHead) {
    void* a = EngHeapAlloc(RequestFor(144));
    void* f1 = EngHeapAlloc(RequestFor(48));
    void* b = EngHeapAlloc(RequestFor(144));
    void* f2 = EngHeapAlloc(RequestFor(48));
    void* c = EngHeapAlloc(RequestFor(112));
    void* f3 = EngHeapAlloc(RequestFor(48));
    ASSERT_TRUE(a && f1 && b && f2 && c && f3);
    EngHeapFree(c); // 112, will stand last but one
    EngHeapFree(a);
    EngHeapFree(b); // freed last, so at the head: b, a, c, rest
    ASSERT_EQ(FreeSizes(), (std::vector<int32_t>{144, 144, 112, kHeapSize - 2 * 144 - 112 - 3 * 48}));

    // A 112-byte block fits all three; the smallest (c) wins although it stands behind the others.
    EXPECT_EQ(EngHeapAlloc(RequestFor(112)), c);
    // 144 fits a and b equally: the one nearer the head.
    EXPECT_EQ(EngHeapAlloc(RequestFor(144)), b);
    EXPECT_EQ(EngHeapAlloc(RequestFor(144)), a);
    ExpectBalanced();
}

TEST_F(EngHeap, CallocZeroesAndRefusesOverflowingSizes) {
    auto* p = static_cast<uint8_t*>(EngHeapAlloc(64));
    ASSERT_NE(p, nullptr);
    std::memset(p, 0xCD, 64);
    EngHeapFree(p);
    auto* z = static_cast<uint8_t*>(EngHeapCalloc(8, 8));
    ASSERT_EQ(z, p); // the same place, so the zeroes are the calloc's own
    EXPECT_TRUE(std::all_of(z, z + 64, [](uint8_t v) { return v == 0; }));

    const std::vector<int32_t> before = FreeSizes();
    EXPECT_EQ(EngHeapCalloc(SIZE_MAX / 2 + 1, 2), nullptr); // wraps to 0 in size_t
    EXPECT_EQ(EngHeapCalloc(size_t(1) << 33, size_t(1) << 31), nullptr);
    EXPECT_EQ(EngHeapAlloc(SIZE_MAX), nullptr); // n + header would wrap
    EXPECT_EQ(EngHeapAlloc(size_t(INT32_MAX)), nullptr);
    EXPECT_EQ(FreeSizes(), before);
}

TEST_F(EngHeap, ADamagedGuardByteIsReportedAndStopsAllocation) {
    auto* p = static_cast<char*>(EngHeapAlloc(RequestFor(48)));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(EngHeapCheck(gEngHeap.usedHead), 48);
    p[RequestFor(48)] = 'x'; // one byte past the payload
    EXPECT_EQ(EngHeapCheck(gEngHeap.usedHead), -1);
    EXPECT_EQ(EngHeapAlloc(16), nullptr);
    // The damaged block is not freed either: its guard no longer says in use.
    EngHeapFree(p);
    EXPECT_EQ(EngHeapCheck(gEngHeap.usedHead), -1);
}

// ---- sorted array (lives in the engine heap) ----

TEST_F(EngHeap, SortedArrayKeepsKeysDescendingAndNewestFirstAmongEquals) {
    EngSortedArray_s arr{};
    ASSERT_TRUE(EngSortedArrayInit(&arr, 3));
    EXPECT_FALSE(EngSortedArrayInit(&arr, 3)); // already has storage
    EXPECT_TRUE(EngSortedArrayInsert(&arr, {5, 100, 0, 1}));
    EXPECT_TRUE(EngSortedArrayInsert(&arr, {9, 200, 0, 0}));
    EXPECT_TRUE(EngSortedArrayInsert(&arr, {5, 300, 0, 1}));
    EXPECT_FALSE(EngSortedArrayInsert(&arr, {1, 400, 0, 0})); // full
    ASSERT_EQ(arr.count, 3);
    EXPECT_EQ(arr.entries[0].a, 200);
    EXPECT_EQ(arr.entries[1].a, 300); // the second 5 stands before the first
    EXPECT_EQ(arr.entries[2].a, 100);

    EngSortedEntry_s out{1, 2, 3, 4};
    EngSortedArrayRemoveAt(&arr, &out, 1);
    EXPECT_EQ(out.a, 300);
    ASSERT_EQ(arr.count, 2);
    EXPECT_EQ(arr.entries[0].a, 200);
    EXPECT_EQ(arr.entries[1].a, 100);
    for (int bad : {2, -1, 99}) {
        out = {1, 2, 3, 4};
        EngSortedArrayRemoveAt(&arr, &out, bad);
        EXPECT_EQ(out.key, 0u);
        EXPECT_EQ(out.a, 0);
        EXPECT_EQ(arr.count, 2);
    }
    EngSortedArrayRemoveAt(&arr, nullptr, 0);
    EXPECT_EQ(arr.count, 1);
    EngSortedArrayRelease(&arr);
    EXPECT_EQ(arr.entries, nullptr);
    EXPECT_EQ(FreeSizes(), std::vector<int32_t>{kHeapSize});
}

TEST_F(EngHeap, SortedArrayOrdersByKeyThenOrderWhateverTheInsertOrder) {
    EngSortedArray_s arr{};
    ASSERT_TRUE(EngSortedArrayInit(&arr, 64));
    std::vector<EngSortedEntry_s> items;
    for (int i = 0; i < 64; ++i)
        items.push_back({uint32_t((i * 37) % 7), i, 0, (i * 11) % 5});
    for (const auto& e : items)
        ASSERT_TRUE(EngSortedArrayInsert(&arr, e));
    for (int i = 1; i < arr.count; ++i) {
        const auto& p = arr.entries[i - 1];
        const auto& q = arr.entries[i];
        ASSERT_TRUE(p.key > q.key || (p.key == q.key && p.order <= q.order)) << i;
        // Equal in both: the later insert stands first.
        if (p.key == q.key && p.order == q.order) {
            EXPECT_GT(p.a, q.a) << i;
        }
    }
    EngSortedArrayRelease(&arr);
}

TEST(EngSortedArrayNoHeap, InitFailsWithoutRoomOrWithBadCapacity) {
    EngFreeHeap();
    EngSortedArray_s arr{};
    EXPECT_FALSE(EngSortedArrayInit(&arr, 4)); // heap not ready
    ASSERT_TRUE(EngInitHeap(256));
    EXPECT_FALSE(EngSortedArrayInit(&arr, 0));
    EXPECT_FALSE(EngSortedArrayInit(&arr, -3));
    EXPECT_FALSE(EngSortedArrayInit(&arr, 1000)); // 16000 bytes do not fit
    EXPECT_FALSE(EngSortedArrayInsert(&arr, {1, 0, 0, 0}));
    EXPECT_TRUE(EngSortedArrayInit(&arr, 4));
    EngSortedArrayRelease(&arr);
    EngFreeHeap();
}

} // namespace
