#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// Taken before main: the plain generator's state at program start.
const uint32_t kStartState = EngRandomState();

// The plain source written out on its own.
struct PlainRef {
    uint32_t s = 1;
    int32_t Draw() {
        s = s * 214013u + 2531011u;
        return int32_t((s >> 16) & 0x7FFF);
    }
};

// A plain-array MT19937 written from the published algorithm: mag01 table,
// an index into the state, the whole block regenerated when it runs out.
class MtRef {
  public:
    // The seeding the engine's records use (odd seed, powers of 69069).
    void SeedLcg(uint32_t seed) {
        uint32_t x = seed | 1u;
        for (int i = 0; i < 624; ++i) {
            mt_[i] = x;
            x *= 69069u;
        }
        mti_ = 624;
    }
    // The standard library's seeding, to tie this reference to std::mt19937.
    void SeedStd(uint32_t seed) {
        mt_[0] = seed;
        for (uint32_t i = 1; i < 624; ++i)
            mt_[i] = 1812433253u * (mt_[i - 1] ^ (mt_[i - 1] >> 30)) + i;
        mti_ = 624;
    }
    const uint32_t* Words() const { return mt_; }
    uint32_t Next() {
        static const uint32_t mag01[2] = {0u, 0x9908B0DFu};
        if (mti_ >= 624) {
            int kk = 0;
            for (; kk < 624 - 397; ++kk) {
                uint32_t y = (mt_[kk] & 0x80000000u) | (mt_[kk + 1] & 0x7FFFFFFFu);
                mt_[kk] = mt_[kk + 397] ^ (y >> 1) ^ mag01[y & 1u];
            }
            for (; kk < 623; ++kk) {
                uint32_t y = (mt_[kk] & 0x80000000u) | (mt_[kk + 1] & 0x7FFFFFFFu);
                mt_[kk] = mt_[kk + (397 - 624)] ^ (y >> 1) ^ mag01[y & 1u];
            }
            uint32_t y = (mt_[623] & 0x80000000u) | (mt_[0] & 0x7FFFFFFFu);
            mt_[623] = mt_[396] ^ (y >> 1) ^ mag01[y & 1u];
            mti_ = 0;
        }
        uint32_t y = mt_[mti_++];
        y ^= y >> 11;
        y ^= (y << 7) & 0x9D2C5680u;
        y ^= (y << 15) & 0xEFC60000u;
        y ^= y >> 18;
        return y;
    }

  private:
    uint32_t mt_[624];
    int mti_ = 625;
};

uint32_t Scale(uint32_t word, uint32_t n) {
    return uint32_t((uint64_t(word) * n) >> 32);
}

// ---- the plain generator ----

TEST(EngRandom, StartsFromOneAndItsFirstDrawIs41) {
    EXPECT_EQ(kStartState, 1u);
    EngSeedRandom(1);
    PlainRef ref;
    EXPECT_EQ(ref.Draw(), 41);
    EXPECT_EQ(EngRandom(100), 0); // 100 * 41 / 32768
    EXPECT_EQ(EngRandomState(), ref.s);
}

TEST(EngRandom, SmallRangesDrawOnceAndLargeOnesTwice) {
    struct Case {
        int n;
        int draws;
    };
    const Case cases[] = {{0, 1},     {1, 1},     {6, 1},      {100, 1},
                          {32767, 1}, {32768, 2}, {100000, 2}, {INT_MAX, 2}};
    for (const Case& c : cases) {
        EngSeedRandom(12345);
        PlainRef ref{12345};
        int expected;
        if (c.draws == 1) {
            expected = int((int64_t(c.n) * ref.Draw()) / 32768);
        } else {
            int64_t r1 = ref.Draw();
            int64_t r2 = ref.Draw();
            expected = int(((r1 * 32768 + r2) * c.n) >> 30);
        }
        EXPECT_EQ(EngRandom(c.n), expected) << c.n;
        EXPECT_EQ(EngRandomState(), ref.s) << c.n << " should take " << c.draws << " draws";
    }
}

TEST(EngRandom, AnswersStayInRangeOverALongRun) {
    EngSeedRandom(1);
    const int ns[] = {1, 2, 3, 7, 100, 1000, 32767, 32768, 50000, 1 << 20, INT_MAX};
    for (int round = 0; round < 2000; ++round) {
        for (int n : ns) {
            int r = EngRandom(n);
            ASSERT_GE(r, 0) << n;
            ASSERT_LT(r, n) << n;
            int r1 = EngRandom1(n);
            ASSERT_GE(r1, 1) << n;
            ASSERT_LE(r1, n) << n;
        }
    }
    // Large ranges reach their top part too (v * n / 2^30 covers the range).
    int highest = 0;
    for (int i = 0; i < 5000; ++i)
        highest = std::max(highest, EngRandom(1000000));
    EXPECT_GT(highest, 990000);
}

TEST(EngRandom, EdgeValuesOfN) {
    EngSeedRandom(99);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(EngRandom(1), 0);
        EXPECT_EQ(EngRandom1(1), 1);
        EXPECT_EQ(EngRandom(0), 0);
    }
    // EngRandom1(0) answers 0 without a draw; EngRandom(0) still draws.
    uint32_t before = EngRandomState();
    EXPECT_EQ(EngRandom1(0), 0);
    EXPECT_EQ(EngRandomState(), before);
    EngRandom(0);
    EXPECT_NE(EngRandomState(), before);
    // A negative range answers n+1..0 and a very negative one does not overflow.
    for (int i = 0; i < 200; ++i) {
        int r = EngRandom(-10);
        EXPECT_GT(r, -10);
        EXPECT_LE(r, 0);
        int big = EngRandom(INT_MIN);
        EXPECT_GT(int64_t(big), int64_t(INT_MIN));
        EXPECT_LE(big, 0);
    }
}

TEST(EngRandom, ReseedingRepeatsTheSequence) {
    EngSeedRandom(7);
    std::vector<int> first;
    for (int i = 0; i < 50; ++i)
        first.push_back(EngRandom(1000));
    EngSeedRandom(7);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(EngRandom(1000), first[size_t(i)]) << i;
}

// ---- the Mersenne Twister ----

TEST(EngMt, ReferenceImplementationMatchesTheStandardLibrary) {
    MtRef ref;
    ref.SeedStd(5489);
    std::mt19937 std_mt(5489);
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ(ref.Next(), std_mt()) << i;
}

TEST(EngMt, RecordLoadedWithAKnownStateFollowsStdMt19937) {
    // Owners restore records word for word; load the standard seeding's words.
    MtRef seeded;
    seeded.SeedStd(5489);
    EngMt_s mt;
    EngMtInit(&mt);
    std::copy(seeded.Words(), seeded.Words() + 624, mt.state);
    mt.left = 0;
    std::mt19937 std_mt(5489);
    EXPECT_EQ(std_mt(), 3499211612u); // the well-known first output of seed 5489
    EXPECT_EQ(EngMtNext(&mt), 3499211612u);
    for (int i = 1; i < 1500; ++i)
        ASSERT_EQ(EngMtBelow(&mt, 0xFFFFFFFFu), Scale(std_mt(), 0xFFFFFFFFu)) << i;
}

TEST(EngMt, Seed4357FollowsTheReferenceAcrossReloads) {
    MtRef ref;
    ref.SeedLcg(4357);
    // The published first outputs of the 1998 generator seeded with 4357.
    const uint32_t published[] = {3510405877u, 4290933890u, 2191955339u, 564929546u,  152112058u,
                                  4262624192u, 2687398418u, 268830360u,  1763988213u, 578848526u};
    for (uint32_t v : published)
        ASSERT_EQ(ref.Next(), v);
    ref.SeedLcg(4357);
    EngMt_s first;
    EngMtSeed(&first, 4357);
    EXPECT_EQ(EngMtNext(&first), published[0]);

    EngMt_s mt;
    EngMtInit(&mt);
    EngMtSeed(&mt, 4357);
    const uint32_t ns[] = {0xFFFFFFFFu, 6u, 100u, 1u, 0x80000000u, 12345u};
    for (int i = 0; i < 624 * 3 + 10; ++i) {
        uint32_t n = ns[i % 6];
        ASSERT_EQ(EngMtBelow(&mt, n), Scale(ref.Next(), n)) << i;
    }
}

TEST(EngMt, UnseededRecordRunsAsSeed4357) {
    EngMt_s plain, seeded;
    EngMtInit(&plain);
    EXPECT_EQ(plain.left, -1);
    EngMtInit(&seeded);
    EngMtSeed(&seeded, 4357);
    for (int i = 0; i < 700; ++i)
        ASSERT_EQ(EngMtBelow(&plain, 1000000u), EngMtBelow(&seeded, 1000000u)) << i;
}

TEST(EngMt, SeedsDifferingOnlyInTheLowBitAgree) {
    EngMt_s a, b, c;
    EngMtSeed(&a, 2);
    EngMtSeed(&b, 3);
    EngMtSeed(&c, 4);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        uint32_t va = EngMtBelow(&a, 0xFFFFFFFFu);
        ASSERT_EQ(va, EngMtBelow(&b, 0xFFFFFFFFu)) << i;
        differs |= va != EngMtBelow(&c, 0xFFFFFFFFu);
    }
    EXPECT_TRUE(differs);
}

TEST(EngMt, BelowZeroAnswersZeroAndStillUsesAWord) {
    EngMt_s a, b;
    EngMtSeed(&a, 77);
    EngMtSeed(&b, 77);
    EXPECT_EQ(EngMtBelow(&a, 0), 0u);
    EngMtBelow(&b, 0xFFFFFFFFu);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(EngMtBelow(&a, 1000u), EngMtBelow(&b, 1000u)) << i;
}

TEST(EngMt, BelowStaysInRange) {
    EngMt_s mt;
    EngMtSeed(&mt, 1941);
    for (uint32_t n : {1u, 2u, 3u, 10u, 1000u, 0x7FFFFFFFu, 0xFFFFFFFFu})
        for (int i = 0; i < 700; ++i)
            ASSERT_LT(EngMtBelow(&mt, n), n);
}

TEST(EngMt, RestoredRecordWithOddCountersStaysInsideItsState) {
    // A record read back from a file may hold any counters; drawing from it
    // must reload rather than read past the state.
    EngMt_s mt;
    EngMtSeed(&mt, 5);
    mt.next = 9999;
    mt.left = 50;
    EngMt_s expect;
    EngMtSeed(&expect, 5);
    EXPECT_EQ(EngMtBelow(&mt, 0xFFFFFFFFu), EngMtBelow(&expect, 0xFFFFFFFFu));
    EXPECT_EQ(mt.next, 1u);

    mt.left = INT32_MIN; // counts as never seeded: starts over as seed 4357
    mt.next = 3;
    EngMt_s fresh;
    EngMtSeed(&fresh, 4357);
    EXPECT_EQ(EngMtBelow(&mt, 0xFFFFFFFFu), EngMtBelow(&fresh, 0xFFFFFFFFu));
}

} // namespace
