// The searches' open list against a plain sorted vector: a new entry goes
// after the last one whose MP left is at most its own, and the last entry is
// taken first. Long mixed runs of insertions and takes, with many equal
// values (the order among them is what a search's ties follow), at small
// capacities where the list fills and its slots are taken again and again,
// and at the movement searches' own.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "ground/move/path_search.h"
#include "ground/path_grid.h"

namespace {

struct PlainOpenEntry_s {
    int serial, mp;
};

// The rule as stated, by a scan and a vector insertion.
void PlainOpenInsert(std::vector<PlainOpenEntry_s>& v, int serial, int mp) {
    size_t at = 0;
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i].mp <= mp) at = i + 1;
    v.insert(v.begin() + std::ptrdiff_t(at), {serial, mp});
}

// How the values of a run are drawn: spread, crowded into a few values,
// falling (each below the last, as a search's steps mostly are) and rising.
enum class OpenRunShape { Spread, FewValues, Falling, Rising };

template <int Capacity> void ExpectOpenListMatchesPlain(OpenRunShape shape, uint32_t seed, int steps) {
    SCOPED_TRACE(testing::Message() << "capacity " << Capacity << ", shape " << int(shape) << ", seed "
                                    << seed);
    std::mt19937 rng(seed);
    PathOpenList_s<Capacity> list;
    std::vector<PlainOpenEntry_s> plain;
    int serial = 0, next = 30000, taken = 0, full = 0;
    for (int step = 0; step < steps; ++step) {
        // Insertions outnumber takes, so that the list fills up and empties.
        const bool insert = !list.Full() && (list.size == 0 || rng() % 8 < (step / 500 % 2 ? 3u : 6u));
        if (insert) {
            int mp = 0;
            switch (shape) {
            case OpenRunShape::Spread:
                mp = int(rng() % 100000);
                break;
            case OpenRunShape::FewValues:
                mp = int(rng() % 4);
                break;
            case OpenRunShape::Falling:
                mp = next -= int(rng() % 3);
                break;
            case OpenRunShape::Rising:
                mp = next += int(rng() % 3);
                break;
            }
            ++serial;
            list.Insert(serial % 30000, serial / 30000, mp);
            PlainOpenInsert(plain, serial, mp);
            full += list.Full();
        } else {
            ASSERT_FALSE(plain.empty());
            const PathOpenEntry_s got = list.Take();
            const PlainOpenEntry_s want = plain.back();
            plain.pop_back();
            ASSERT_EQ(got.x + 30000 * got.y, want.serial) << "take " << taken;
            ASSERT_EQ(got.mp, want.mp) << "take " << taken;
            ++taken;
        }
        ASSERT_EQ(list.size, int(plain.size()));
    }
    while (list.size > 0) {
        const PathOpenEntry_s got = list.Take();
        ASSERT_EQ(got.x + 30000 * got.y, plain.back().serial);
        plain.pop_back();
    }
    EXPECT_TRUE(plain.empty());
    EXPECT_GT(taken, steps / 4);
    // The small lists were filled to the brim on the way.
    if (Capacity < 100) {
        EXPECT_GT(full, 0);
    }
}

TEST(PathOpenList, TakesInTheOrderOfThePlainSortedList) {
    for (OpenRunShape shape :
         {OpenRunShape::Spread, OpenRunShape::FewValues, OpenRunShape::Falling, OpenRunShape::Rising})
        for (uint32_t seed : {1u, 2u, 3u}) {
            ExpectOpenListMatchesPlain<1>(shape, seed, 300);
            ExpectOpenListMatchesPlain<2>(shape, seed, 600);
            ExpectOpenListMatchesPlain<7>(shape, seed, 3000);
            ExpectOpenListMatchesPlain<64>(shape, seed, 6000);
            ExpectOpenListMatchesPlain<kPathOpenListMax>(shape, seed, 20000);
        }
}

} // namespace
