// The parallel gzip writer and the whole-member reader: what any gzip reader
// reads back, whatever the core count, and damaged members refused.
#include <gtest/gtest.h>

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "state/files/gzip_stream.h"
#include "tests/support/block_payload.h"
#include "tests/support/temp_dir.h"

namespace {

// Pieces of awkward sizes over several blocks: zeros (as most tables are),
// patterned records and bytes that do not compress.
std::vector<std::vector<uint8_t>> SamplePieces() {
    std::vector<std::vector<uint8_t>> pieces;
    pieces.push_back({0x10, 0x20, 0x30, 0x40});
    // Long enough to hold two whole blocks of zeros.
    pieces.push_back(std::vector<uint8_t>(1700001, 0));
    std::vector<uint8_t> records(333333);
    for (size_t i = 0; i < records.size(); ++i)
        records[i] = uint8_t(i % 280 < 40 ? 'A' + i % 26 : i / 280);
    pieces.push_back(records);
    std::vector<uint8_t> noise(200000);
    uint32_t x = 12345;
    for (uint8_t& b : noise) {
        x = x * 1103515245u + 12345u;
        b = uint8_t(x >> 24);
    }
    pieces.push_back(noise);
    pieces.push_back(std::vector<uint8_t>(20, 7));
    return pieces;
}

std::vector<uint8_t> Compress(const std::vector<std::vector<uint8_t>>& pieces, int threads) {
    std::vector<std::span<const uint8_t>> spans(pieces.begin(), pieces.end());
    std::vector<uint8_t> out;
    EXPECT_TRUE(GzipWriteParallel(
        spans,
        [&](const void* d, size_t n) {
            out.insert(out.end(), static_cast<const uint8_t*>(d), static_cast<const uint8_t*>(d) + n);
            return true;
        },
        threads));
    return out;
}

// The member as the writer promises to build it, block by block and
// nothing skipped: 512 KiB blocks, each compressed alone by libdeflate at
// level 7, every one but the last made to go on; one CRC over it all.
std::vector<uint8_t> ReferenceMember(const std::vector<uint8_t>& content) {
    constexpr size_t kBlock = 512 * 1024;
    std::vector<uint8_t> out = {0x1f, 0x8b, 8, 0, 0, 0, 0, 0, 2, 3};
    libdeflate_compressor* c = libdeflate_alloc_compressor(7);
    for (size_t start = 0; start < content.size(); start += kBlock) {
        const size_t length = std::min(kBlock, content.size() - start);
        std::vector<uint8_t> block(libdeflate_deflate_compress_bound(c, length));
        block.resize(
            libdeflate_deflate_compress(c, content.data() + start, length, block.data(), block.size()));
        if (start + length < content.size()) {
            EXPECT_TRUE(GzipContinueRawStream(block, {content.data() + start, length}));
        }
        out.insert(out.end(), block.begin(), block.end());
    }
    libdeflate_free_compressor(c);
    const uint32_t crc = uint32_t(crc32(0L, content.data(), uInt(content.size())));
    for (uint32_t v : {crc, uint32_t(content.size())})
        for (int i = 0; i < 4; ++i)
            out.push_back(uint8_t(v >> (8 * i)));
    return out;
}

// A member as the writer built it before (the saves already on disk):
// zlib at level 9 in 128 KiB blocks, each with the 32 KiB before it as its
// dictionary and a sync flush, the last finished; one CRC over it all.
std::vector<uint8_t> EarlierWriterMember(const std::vector<uint8_t>& content) {
    constexpr size_t kBlock = 128 * 1024, kWindow = 32 * 1024;
    std::vector<uint8_t> out = {0x1f, 0x8b, 8, 0, 0, 0, 0, 0, 2, 3};
    z_stream zs{};
    EXPECT_EQ(deflateInit2(&zs, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::vector<uint8_t> room(deflateBound(&zs, kBlock) + 16);
    for (size_t start = 0; start < content.size(); start += kBlock) {
        const size_t length = std::min(kBlock, content.size() - start);
        const size_t window = std::min(kWindow, start);
        deflateReset(&zs);
        if (window) deflateSetDictionary(&zs, content.data() + start - window, uInt(window));
        zs.next_in = const_cast<Bytef*>(content.data() + start);
        zs.avail_in = uInt(length);
        zs.next_out = room.data();
        zs.avail_out = uInt(room.size());
        deflate(&zs, start + length == content.size() ? Z_FINISH : Z_SYNC_FLUSH);
        out.insert(out.end(), room.data(), room.data() + (room.size() - zs.avail_out));
    }
    deflateEnd(&zs);
    const uint32_t crc = uint32_t(crc32(0L, content.data(), uInt(content.size())));
    for (uint32_t v : {crc, uint32_t(content.size())})
        for (int i = 0; i < 4; ++i)
            out.push_back(uint8_t(v >> (8 * i)));
    return out;
}

// A whole raw deflate stream of content by libdeflate at a level.
std::vector<uint8_t> RawStream(const std::vector<uint8_t>& content, int level) {
    libdeflate_compressor* c = libdeflate_alloc_compressor(level);
    std::vector<uint8_t> out(libdeflate_deflate_compress_bound(c, content.size()));
    out.resize(libdeflate_deflate_compress(c, content.data(), content.size(), out.data(), out.size()));
    libdeflate_free_compressor(c);
    return out;
}

// Inflates a raw deflate stream with zlib: the content, and whether the
// stream ended with its final block exactly at the end of the bytes.
std::vector<uint8_t> ZlibInflateRaw(const std::vector<uint8_t>& stream, bool& ended) {
    z_stream zs{};
    EXPECT_EQ(inflateInit2(&zs, -MAX_WBITS), Z_OK);
    std::vector<uint8_t> out;
    uint8_t room[4096];
    zs.next_in = const_cast<Bytef*>(stream.data());
    zs.avail_in = uInt(stream.size());
    int rc = Z_OK;
    while (rc == Z_OK) {
        zs.next_out = room;
        zs.avail_out = sizeof room;
        rc = inflate(&zs, Z_NO_FLUSH);
        out.insert(out.end(), room, room + (sizeof room - zs.avail_out));
    }
    ended = rc == Z_STREAM_END && zs.avail_in == 0;
    inflateEnd(&zs);
    return out;
}

} // namespace

TEST(GzipStream, ParallelMemberReadsBackWithZlibAndOurReader) {
    const auto pieces = SamplePieces();
    std::vector<uint8_t> content;
    for (const auto& p : pieces)
        content.insert(content.end(), p.begin(), p.end());
    const std::vector<uint8_t> one = Compress(pieces, 1);
    for (int threads : {2, 3, 8}) {
        SCOPED_TRACE(threads);
        // The cut into blocks does not depend on the cores: the same bytes.
        EXPECT_EQ(Compress(pieces, threads), one);
    }
    // Runs of zeros take a shortcut in the writer; the bytes are still those
    // of every block compressed in full.
    EXPECT_EQ(one, ReferenceMember(content));
    TempDir_c dir;
    ASSERT_TRUE(WriteRawFile(dir.File("p.gz"), one));
    EXPECT_EQ(GunzipFile(dir.File("p.gz")), content); // plain gzread
    std::vector<uint8_t> back(content.size());
    GzipFault_s fault;
    ASSERT_TRUE(GzipInflateWhole(one, back.data(), back.size(), &fault)) << fault.detail;
    EXPECT_EQ(back, content);
    // The member is no larger than zlib's own level-9 stream by more than
    // the blocks' own starts and the flushes between them.
    uLongf bound = compressBound(uLong(content.size()));
    std::vector<uint8_t> plain(bound);
    ASSERT_EQ(compress2(plain.data(), &bound, content.data(), uLong(content.size()), 9), Z_OK);
    EXPECT_LT(one.size(), size_t(bound) + 1024);

    // A tiny content is one block.
    const std::vector<std::vector<uint8_t>> small = {{1, 2, 3, 4}};
    const std::vector<uint8_t> tiny = Compress(small, 4);
    uint8_t four[4];
    ASSERT_TRUE(GzipInflateWhole(tiny, four, 4, &fault)) << fault.detail;
    EXPECT_EQ(four[3], 4);
}

// The writer takes again what it compressed for an earlier member where a
// block holds the same bytes at the same place: members written one after
// another, each changed a little from the one before, are still exactly
// those of every block compressed afresh.
TEST(GzipStream, MembersWrittenInTurnMatchTheirOwnReference) {
    std::vector<uint8_t> content;
    for (const auto& p : SamplePieces())
        content.insert(content.end(), p.begin(), p.end());
    constexpr size_t kBlock = 512 * 1024;
    struct Step {
        const char* what;
        void (*change)(std::vector<uint8_t>&);
    };
    const Step steps[] = {
        {"first", [](std::vector<uint8_t>&) {}},
        {"the same again", [](std::vector<uint8_t>&) {}},
        {"one byte of a middle block", [](std::vector<uint8_t>& c) { c[3 * kBlock + 1000] ^= 0x5a; }},
        {"one byte of the first block", [](std::vector<uint8_t>& c) { c[2] ^= 0x01; }},
        {"the last block shorter", [](std::vector<uint8_t>& c) { c.resize(c.size() - 777); }},
        {"a block that was the last goes on",
         [](std::vector<uint8_t>& c) { c.insert(c.end(), kBlock, uint8_t(9)); }},
        {"a block of zeros filled", [](std::vector<uint8_t>& c) { std::fill_n(c.begin() + kBlock, 64, 3); }},
        {"back to zeros", [](std::vector<uint8_t>& c) { std::fill_n(c.begin() + kBlock, 64, 0); }},
        {"one block in all", [](std::vector<uint8_t>& c) { c.resize(1000); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change(content);
        for (int threads : {1, 3}) {
            EXPECT_EQ(Compress({content}, threads), ReferenceMember(content)) << threads << " threads";
        }
    }
    GzipForgetKeptBlocks();
    EXPECT_EQ(Compress({content}, 2), ReferenceMember(content)) << "after forgetting";
}

// The saves written before the writer changed its compressor read back
// whole, as do plain zlib members.
TEST(GzipStream, EarlierMembersStillRead) {
    std::vector<uint8_t> content;
    for (const auto& p : SamplePieces())
        content.insert(content.end(), p.begin(), p.end());
    uLongf bound = compressBound(uLong(content.size()));
    std::vector<uint8_t> plain(bound);
    ASSERT_EQ(compress2(plain.data(), &bound, content.data(), uLong(content.size()), 6), Z_OK);
    // compress2 writes a zlib wrapper; the same deflate data in gzip framing.
    std::vector<uint8_t> plainMember = {0x1f, 0x8b, 8, 0, 0, 0, 0, 0, 0, 3};
    plainMember.insert(plainMember.end(), plain.begin() + 2, plain.begin() + long(bound) - 4);
    const uint32_t crc = uint32_t(crc32(0L, content.data(), uInt(content.size())));
    for (uint32_t v : {crc, uint32_t(content.size())})
        for (int i = 0; i < 4; ++i)
            plainMember.push_back(uint8_t(v >> (8 * i)));
    const struct {
        const char* name;
        std::vector<uint8_t> member;
    } cases[] = {{"earlier writer", EarlierWriterMember(content)}, {"plain zlib", plainMember}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> back(content.size());
        GzipFault_s fault;
        ASSERT_TRUE(GzipInflateWhole(c.member, back.data(), back.size(), &fault)) << fault.detail;
        EXPECT_EQ(back, content);
    }
}

TEST(GzipStream, DamagedMembersAreRefused) {
    const auto pieces = SamplePieces();
    size_t total = 0;
    for (const auto& p : pieces)
        total += p.size();
    const std::vector<uint8_t> good = Compress(pieces, 3);
    auto cut = [&](size_t keep) { return std::vector<uint8_t>(good.begin(), good.begin() + long(keep)); };
    auto flip = [&](size_t at) {
        std::vector<uint8_t> b = good;
        b[at] ^= 0x21;
        return b;
    };
    std::vector<uint8_t> tail = good;
    tail.push_back(0);
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        size_t size;
        GzipFault_e fault;
    } cases[] = {
        {"wrong check sum", flip(good.size() - 8), total, GzipFault_e::CheckSum},
        {"wrong length", flip(good.size() - 4), total, GzipFault_e::LengthCheck},
        {"cut in the header", cut(5), total, GzipFault_e::CutShort},
        {"cut early", cut(good.size() / 5), total, GzipFault_e::CutShort},
        {"cut in the middle", cut(good.size() / 2), total, GzipFault_e::CutShort},
        {"cut before the trailer", cut(good.size() - 8), total, GzipFault_e::CutShort},
        {"cut in the trailer", cut(good.size() - 3), total, GzipFault_e::CutShort},
        {"a byte after the member", tail, total, GzipFault_e::TrailingBytes},
        {"more content than expected", good, total - 1, GzipFault_e::ContentTooLong},
        {"less content than expected", good, total + 1, GzipFault_e::Truncated},
        {"no gzip framing", std::vector<uint8_t>(64, 'x'), total, GzipFault_e::NotGzip},
    };
    std::vector<uint8_t> out(total + 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GzipFault_s fault;
        EXPECT_FALSE(GzipInflateWhole(c.bytes, out.data(), c.size, &fault));
        EXPECT_EQ(fault.kind, c.fault) << fault.detail;
    }
}

// Each continued stream, with any other stream after it, reads back as the
// two contents one after the other; ended streams of every kind of block
// (stored, fixed and dynamic codes, at any bit of their last byte) included.
TEST(GzipStream, ContinuedRawStreamsJoin) {
    uint32_t x = 99;
    auto next = [&x] { return x = x * 1103515245u + 12345u; };
    const std::vector<uint8_t> tail = {'e', 'n', 'd', 0, 0, 0, 'e', 'n', 'd'};
    const std::vector<uint8_t> tailStream = RawStream(tail, 7);
    for (int round = 0; round < 120; ++round) {
        SCOPED_TRACE(round);
        // Sizes from empty to several libdeflate blocks; noise (stored),
        // a few symbols (fixed codes), text-like runs (dynamic codes).
        const size_t size = round == 0 ? 0 : next() % (round < 100 ? 3000 : 400000);
        std::vector<uint8_t> content(size);
        const int kind = round % 3;
        for (size_t i = 0; i < size; ++i)
            content[i] = kind == 0   ? uint8_t(next() >> 24)
                         : kind == 1 ? uint8_t('a' + next() % 3)
                                     : uint8_t(i % 97 < 20 ? 'A' + i % 26 : (next() >> 28));
        std::vector<uint8_t> stream = RawStream(content, 1 + round % 12);
        ASSERT_TRUE(GzipContinueRawStream(stream, content));
        // Ends on a byte boundary with an empty stored block, as a sync flush does.
        ASSERT_GE(stream.size(), 4u);
        EXPECT_EQ(std::vector<uint8_t>(stream.end() - 4, stream.end()),
                  (std::vector<uint8_t>{0, 0, 0xFF, 0xFF}));
        bool ended = false;
        // Alone it no longer ends.
        EXPECT_EQ(ZlibInflateRaw(stream, ended), content);
        EXPECT_FALSE(ended);
        std::vector<uint8_t> joined = stream;
        joined.insert(joined.end(), tailStream.begin(), tailStream.end());
        std::vector<uint8_t> both = content;
        both.insert(both.end(), tail.begin(), tail.end());
        EXPECT_EQ(ZlibInflateRaw(joined, ended), both);
        EXPECT_TRUE(ended);
    }
}

// A stream that is not whole, or not of the content given, is refused and
// left as it was.
TEST(GzipStream, ContinuingAWrongStreamChangesNothing) {
    std::vector<uint8_t> content(5000);
    for (size_t i = 0; i < content.size(); ++i)
        content[i] = uint8_t(i % 300 < 50 ? 'A' + i % 26 : i / 300);
    const std::vector<uint8_t> good = RawStream(content, 7);
    std::vector<uint8_t> other = content;
    other[4000] ^= 1;
    std::vector<uint8_t> continued = good;
    ASSERT_TRUE(GzipContinueRawStream(continued, content));
    const struct {
        const char* name;
        std::vector<uint8_t> stream, content;
    } cases[] = {
        {"cut short", std::vector<uint8_t>(good.begin(), good.end() - 3), content},
        {"another content", good, other},
        {"a shorter content", good, std::vector<uint8_t>(content.begin(), content.end() - 1)},
        {"already continued", continued, content},
        {"not deflate", std::vector<uint8_t>(64, 0xFF), content},
        {"empty", {}, content},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> stream = c.stream;
        EXPECT_FALSE(GzipContinueRawStream(stream, c.content));
        EXPECT_EQ(stream, c.stream);
    }
}
