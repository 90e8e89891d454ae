// The saved random streams: the ring of each row, growth limits, the trailer
// and random mode.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/random.h"
#include "state/records/random_streams.h"

namespace {

class RandomStreamsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        gRandomMode = false;
        SeedAllRandom(1234);
    }
    void TearDown() override { gRandomMode = false; }
};

std::vector<float> Ring(const TevUnitRandoms_c& s, int row) {
    const float* p = s.RowPool(row);
    return p ? std::vector<float>(p, p + kRandomRingSize) : std::vector<float>{};
}

TEST_F(RandomStreamsTest, DrawsWalkTheRingAndReplaceEachNumber) {
    TevUnitRandoms_c s;
    s.Reset(99, 10);
    const std::vector<float> ring = Ring(s, 4);
    ASSERT_EQ(32u, ring.size());
    EXPECT_EQ(ring[0], s.Draw(4));
    EXPECT_EQ(ring[1], s.Draw(4));
    const float replacedFirst = s.RowPool(4)[0];
    EXPECT_NE(ring[0], replacedFirst);
    for (int i = 2; i < 32; ++i)
        EXPECT_EQ(ring[size_t(i)], s.Draw(4));
    EXPECT_EQ(0, s.RowPosition(4));
    EXPECT_EQ(replacedFirst, s.Draw(4)) << "the 33rd draw takes the number that replaced the first";
    for (float f : ring) {
        EXPECT_GE(f, 0.0f);
        EXPECT_LE(f, 1.0f);
    }
}

TEST_F(RandomStreamsTest, AnUndoMarkPutsTheStreamBackAsItWas) {
    TevUnitRandoms_c s;
    s.Reset(99, 10);
    s.Draw(3); // a row part-way round its ring before the mark
    const TevUnitRandoms_c before = s;
    s.BeginUndo();
    s.BeginUndo(); // a second mark changes nothing
    EXPECT_TRUE(s.UndoOpen());
    for (int i = 0; i < 40; ++i)
        s.Draw(4); // past a whole ring: every number of the row replaced
    s.Draw(3);
    s.DrawBelow(7, 100);
    s.Draw(25); // grows the stream
    EXPECT_EQ(26, s.RowCount());
    const TevUnitRandoms_c copy = s; // a copy takes no mark with it
    EXPECT_FALSE(copy.UndoOpen());
    s.EndUndo();
    EXPECT_FALSE(s.UndoOpen());
    EXPECT_EQ(before.RowCount(), s.RowCount());
    TevUnitRandoms_c expect = before;
    for (int row : {3, 4, 7, 0, 10, 25, 4, 3}) {
        EXPECT_EQ(Ring(expect, row), Ring(s, row)) << row;
        EXPECT_EQ(expect.RowPosition(row), s.RowPosition(row)) << row;
        EXPECT_EQ(expect.Draw(row), s.Draw(row)) << "row " << row << ": the generator is back too";
    }
    s.EndUndo(); // without a mark: nothing
    EXPECT_EQ(expect.Draw(4), s.Draw(4));
}

// A stream of one row answers the generator's words in order: draw k
// takes the k-th word scaled to 0..1 (the ring delays each word by 32
// draws, and the first draw is Reset's own). Checked word for word across
// many reloads of the generator, through copies, an assignment over a
// stream that held other words, and undo marks whose draws ran past a
// reload.
TEST_F(RandomStreamsTest, DrawsFollowTheGeneratorWordForWord) {
    constexpr uint32_t kSeed = 4242;
    std::vector<float> words;
    EngMt_s mt;
    EngMtInit(&mt);
    EngMtSeed(&mt, kSeed);
    for (int i = 0; i < 6000; ++i)
        words.push_back(float(double(EngMtBelow(&mt, 4294967295u)) * (1.0 / 4294967296.0)));

    TevUnitRandoms_c s;
    s.Reset(kSeed, 0);
    size_t k = 1;
    auto drawAndCheck = [&](TevUnitRandoms_c& stream, int n, const char* stage) {
        for (int i = 0; i < n; ++i, ++k)
            ASSERT_EQ(words[k], stream.Draw(0)) << stage << ", draw " << k;
    };
    drawAndCheck(s, 700, "from the reset"); // past the first reload
    {
        TevUnitRandoms_c copy = s;
        const size_t at = k;
        drawAndCheck(copy, 300, "a copy");
        k = at;
    }
    // An undo mark shortly before a reload, drawn past it, then put back.
    drawAndCheck(s, 1240 - int(k), "to the mark");
    s.BeginUndo();
    drawAndCheck(s, 200, "under the mark");
    s.EndUndo();
    k = 1240;
    drawAndCheck(s, 500, "after the undo");
    // Another stream, part-way through words of its own, takes this one's.
    TevUnitRandoms_c other;
    other.Reset(7, 0);
    for (int i = 0; i < 100; ++i)
        other.Draw(0);
    other = s;
    drawAndCheck(other, 2000, "an assigned stream");
    // A reseed starts from the first words again.
    s.Reset(kSeed, 0);
    k = 1;
    drawAndCheck(s, 100, "a second reset");
}

TEST_F(RandomStreamsTest, IntegerDrawsAndTheZeroCase) {
    TevUnitRandoms_c s;
    s.Reset(5, 3);
    const std::vector<float> ring = Ring(s, 2);
    EXPECT_EQ(0, s.DrawBelow(2, 0));
    EXPECT_EQ(ring, Ring(s, 2)) << "n = 0 draws nothing";
    EXPECT_EQ(0, s.RowPosition(2));
    EXPECT_EQ(int(ring[0] * 100.0f), s.DrawBelow(2, 100));
    EXPECT_EQ(int(ring[1] * 7.0f), s.DrawBelow(2, 7));

    // A number that rounds up to 1.0 gives n - 1.
    std::vector<uint8_t> one(128);
    const float f = 1.0f;
    for (int i = 0; i < 32; ++i)
        std::memcpy(&one[size_t(i) * 4], &f, 4);
    uint32_t offset = 0;
    ASSERT_TRUE(s.Load(one.data(), one.size(), &offset, 1));
    EXPECT_EQ(9, s.DrawBelow(0, 10));
    EXPECT_EQ(std::numeric_limits<int>::max() - 1, s.DrawBelow(0, std::numeric_limits<int>::max()));
}

TEST_F(RandomStreamsTest, RowsGrowUpToTheLimit) {
    TevUnitRandoms_c s;
    s.Reset(1, 0);
    EXPECT_EQ(1, s.RowCount());
    s.Draw(49999);
    EXPECT_EQ(50000, s.RowCount());
    EXPECT_TRUE(s.RowFilled(49999));
    EXPECT_FALSE(s.RowFilled(49998)) << "rows are filled on demand";
    TevUnitRandoms_c t;
    t.Reset(1, 0);
    EXPECT_EQ(0.0f, t.Draw(50000));
    EXPECT_EQ(50000, t.RowCount());
    EXPECT_EQ(0, t.DrawBelow(60000, 10));
    EXPECT_EQ(0.0f, t.Draw(-1));
    // The largest id a record can carry still reads as "beyond the limit".
    TevUnitRandoms_c u;
    u.Reset(1, 0);
    EXPECT_EQ(0, u.DrawBelow(std::numeric_limits<int>::max(), 10));
    EXPECT_EQ(50000, u.RowCount());
}

TEST_F(RandomStreamsTest, ResetFillsEveryRowTheGameUses) {
    ASSERT_NE(nullptr, FindRandomStream(kUnitRandomStream));
    EXPECT_EQ(8192, FindRandomStream(kUnitRandomStream)->RowCount());
    EXPECT_EQ(2000, FindRandomStream(kLeaderRandomStream)->RowCount());
    EXPECT_EQ(4096, FindRandomStream(kAirGroupRandomStream)->RowCount());
    EXPECT_EQ(3u * 20 + (8192u + 2000u + 4096u) * 128u, GetRandomTrailerSize());
    for (int r : {0, 1, 4000, 8191})
        EXPECT_TRUE(FindRandomStream(kUnitRandomStream)->RowFilled(r));

    // The same seed gives the same draws; another seed others.
    std::vector<int> a, b, c;
    for (int i = 0; i < 40; ++i)
        a.push_back(GetUnitRandom(i % 5, 1000));
    SeedAllRandom(1234);
    for (int i = 0; i < 40; ++i)
        b.push_back(GetUnitRandom(i % 5, 1000));
    SeedAllRandom(4321);
    for (int i = 0; i < 40; ++i)
        c.push_back(GetUnitRandom(i % 5, 1000));
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // The streams differ from one another.
    SeedAllRandom(1234);
    EXPECT_NE(Ring(*FindRandomStream(1), 0), Ring(*FindRandomStream(2), 0));
}

// Each stream after a reset under the fixed seed against one reset afresh:
// the rings of its first and last rows and 40 draws on each, past the ring,
// so that the generator refilling the ring is compared too.
void ExpectFreshlyReset(uint32_t seed, const char* when) {
    for (int key = kUnitRandomStream; key <= kAirGroupRandomStream; ++key) {
        TevUnitRandoms_c& live = *FindRandomStream(key);
        TevUnitRandoms_c fresh;
        const int lastRow = live.RowCount() - 1;
        fresh.Reset(seed + uint32_t(key), lastRow);
        ASSERT_EQ(fresh.RowCount(), live.RowCount()) << when << ", stream " << key;
        for (int row : {0, lastRow}) {
            EXPECT_EQ(Ring(fresh, row), Ring(live, row)) << when << ", stream " << key << " row " << row;
            EXPECT_EQ(fresh.RowPosition(row), live.RowPosition(row)) << when << ", stream " << key;
            for (int i = 0; i < 40; ++i)
                ASSERT_EQ(fresh.DrawBelow(row, 1 << 20), live.DrawBelow(row, 1 << 20))
                    << when << ", stream " << key << " row " << row << " draw " << i;
        }
    }
}

TEST_F(RandomStreamsTest, EveryResetUnderTheFixedSeedGivesTheFreshStreams) {
    ExpectFreshlyReset(1234, "first reset");
    // The draws above moved the live streams on; a reset puts them back.
    SeedAllRandom(1234);
    ExpectFreshlyReset(1234, "after draws");
    SeedAllRandom(99);
    ExpectFreshlyReset(99, "another seed");
    SeedAllRandom(1234);
    ExpectFreshlyReset(1234, "the first seed again");
    // A reset with an undo mark open; the mark then puts back the stream the
    // reset replaced, and the next reset is a fresh one again.
    FindRandomStream(kUnitRandomStream)->BeginUndo();
    SeedAllRandom(1234);
    ExpectFreshlyReset(1234, "undo mark open");
    FindRandomStream(kUnitRandomStream)->EndUndo();
    SeedAllRandom(1234);
    ExpectFreshlyReset(1234, "undo mark closed");
}

TEST_F(RandomStreamsTest, SaveAndLoadRepeatTheNextDrawsOfEveryRow) {
    for (int i = 0; i < 10; ++i) {
        GetUnitRandom(3, 50);
        GetLeaderRandom(7, 50);
        GetAirGroupRandom(100, 50);
    }
    std::vector<uint8_t> trailer(GetRandomTrailerSize());
    uint32_t offset = 0;
    ASSERT_TRUE(WriteRandomTrailer(trailer.data(), trailer.size(), &offset));
    ASSERT_EQ(trailer.size(), offset);
    const std::vector<float> savedUnit3 = Ring(*FindRandomStream(1), 3);
    const std::vector<float> savedLeader7 = Ring(*FindRandomStream(2), 7);

    // Move on, then load: every row starts again at position 0 of its saved ring.
    for (int i = 0; i < 50; ++i)
        GetUnitRandom(3, 50);
    uint32_t at = 0;
    while (at < trailer.size()) {
        BlockChunkHeader_s h;
        std::memcpy(&h, &trailer[at], sizeof h);
        ASSERT_TRUE(ReadRandomStreamChunk(trailer.data(), trailer.size(), at + 20, h));
        at += 20 + h.size;
    }
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(int(savedUnit3[size_t(i)] * 1000.0f), GetUnitRandom(3, 1000)) << i;
        EXPECT_EQ(int(savedLeader7[size_t(i)] * 1000.0f), GetLeaderRandom(7, 1000)) << i;
    }
}

TEST_F(RandomStreamsTest, ChunksOfTheWrongShapeAreRefused) {
    TevUnitRandoms_c* s = FindRandomStream(kUnitRandomStream);
    const std::vector<float> before = Ring(*s, 0);
    std::vector<uint8_t> data(256, 0);
    struct Case_s {
        int32_t key;
        uint32_t size;
        uint32_t rows;
    };
    const Case_s bad[] = {
        {1, 256, 1},              // size is not rows x 128
        {1, 128, 2},              // rows run past the data
        {1, 256, 3},              // likewise
        {1, 0, 0},                // zero rows: never written, never taken
        {1, 50001u * 128, 50001}, // above the row limit
        {9, 128, 1},              // no such stream
    };
    for (const Case_s& c : bad) {
        const BlockChunkHeader_s h{0, c.key, c.size, c.rows, 2};
        EXPECT_FALSE(ReadRandomStreamChunk(data.data(), data.size(), 0, h)) << c.key << " " << c.size;
    }
    EXPECT_EQ(before, Ring(*s, 0));
    EXPECT_EQ(8192, s->RowCount());

    // Exactly 50,000 rows are taken.
    std::vector<uint8_t> big(size_t(50000) * 128, 0);
    const BlockChunkHeader_s ok{0, 1, 50000u * 128, 50000, 2};
    EXPECT_TRUE(IsRandomChunkShapeValid(ok));
    EXPECT_TRUE(ReadRandomStreamChunk(big.data(), big.size(), 0, ok));
    EXPECT_EQ(50000, s->RowCount());
    EXPECT_FALSE(IsRandomChunkShapeValid({0, 1, 50001u * 128, 50001, 2}));

    // Numbers outside 0..1 in a damaged file read as 0.
    std::vector<uint8_t> odd(128, 0);
    const float values[] = {std::numeric_limits<float>::quiet_NaN(), -3.0f, 7.0f,
                            std::numeric_limits<float>::infinity()};
    for (int i = 0; i < 4; ++i)
        std::memcpy(&odd[size_t(i) * 4], &values[i], 4);
    ASSERT_TRUE(ReadRandomStreamChunk(odd.data(), odd.size(), 0, {0, 1, 128, 1, 2}));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(0, GetUnitRandom(0, 1000000));
}

TEST_F(RandomStreamsTest, AnEmptyStreamWritesNoChunk) {
    std::vector<uint8_t> empty;
    uint32_t offset = 0;
    ASSERT_TRUE(FindRandomStream(kLeaderRandomStream)->Load(empty.data(), 0, &offset, 0));
    EXPECT_EQ(2u * 20 + (8192u + 4096u) * 128u, GetRandomTrailerSize());
    std::vector<uint8_t> trailer(GetRandomTrailerSize());
    ASSERT_TRUE(WriteRandomTrailer(trailer.data(), trailer.size(), &offset));
    BlockChunkHeader_s second;
    std::memcpy(&second, &trailer[20 + 8192 * 128], sizeof second);
    EXPECT_EQ(3, second.id);
    // Too small a buffer fails.
    uint32_t at = 0;
    EXPECT_FALSE(WriteRandomTrailer(trailer.data(), trailer.size() - 1, &at));
    EXPECT_FALSE(WriteRandomTrailer(nullptr, 0, &at));
}

TEST_F(RandomStreamsTest, RandomModeLeavesTheStreamsAlone) {
    const std::vector<float> ring = Ring(*FindRandomStream(1), 3);
    gRandomMode = true;
    EngSeedRandom(555);
    std::vector<int> drawn, expected;
    for (int i = 0; i < 20; ++i)
        drawn.push_back(GetUnitRandom(3, 600));
    EngSeedRandom(555);
    for (int i = 0; i < 20; ++i)
        expected.push_back(EngRandom(600));
    EXPECT_EQ(expected, drawn);
    EXPECT_EQ(ring, Ring(*FindRandomStream(1), 3));
    EXPECT_EQ(0, FindRandomStream(1)->RowPosition(3));
}

TEST_F(RandomStreamsTest, AGapDrawsTheFirstBoundBeforeTheSecond) {
    // The ring of unit 3 holds distinct numbers; with bounds 1000 and 10 the
    // two draws can only give the answer below in this order.
    const std::vector<float> ring = Ring(*FindRandomStream(1), 3);
    ASSERT_EQ(32u, ring.size());
    const int64_t first = int64_t(ring[0] * 1000.0f), second = int64_t(ring[1] * 10.0f);
    EXPECT_EQ(first - second, GetUnitRandomGap(3, 1000, 10));
    EXPECT_EQ(2, FindRandomStream(1)->RowPosition(3));
    // A bound past 32 bits is held to the largest int, not wrapped to 0
    // (which would draw nothing); a bound of 0 draws nothing.
    EXPECT_GE(GetUnitRandomGap(3, int64_t(1) << 40, 0), 0);
    EXPECT_EQ(3, FindRandomStream(1)->RowPosition(3));
}

TEST_F(RandomStreamsTest, DrawsFollowStreamsThatReplaceTheOldOnes) {
    GetUnitRandom(5, 1000); // the accessors now hold the first set's stream
    std::map<int, RandomStreamEntry_s> fresh;
    for (int key = kUnitRandomStream; key <= kAirGroupRandomStream; ++key) {
        fresh[key] = RandomStreamEntry_s{std::make_unique<TevUnitRandoms_c>(), true};
        fresh[key].stream->Reset(77u + uint32_t(key), 10);
    }
    const std::vector<float> ring = Ring(*fresh[kUnitRandomStream].stream, 5);
    SetRandomStreams(std::move(fresh));
    EXPECT_EQ(int(ring[0] * 1000.0f), GetUnitRandom(5, 1000));
    EXPECT_EQ(1, FindRandomStream(kUnitRandomStream)->RowPosition(5));

    ClearRandomStreams();
    EXPECT_EQ(0, GetUnitRandom(5, 1000)) << "no stream: no draw";
    CreateRandomStreams();
    SeedAllRandom(1234);
    const std::vector<float> again = Ring(*FindRandomStream(kUnitRandomStream), 5);
    EXPECT_EQ(int(again[0] * 1000.0f), GetUnitRandom(5, 1000));
}

} // namespace
