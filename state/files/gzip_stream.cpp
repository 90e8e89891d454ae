#include "state/files/gzip_stream.h"

#include <libdeflate.h>
#include <sched.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// Blocks of the parallel writer: large enough that each block's own start
// without a dictionary costs little next to zlib's level 9 over the whole,
// small enough to share 96 MB among many cores and to pass over the runs of
// zeros that fill most of a game file.
constexpr size_t kBlockBytes = size_t(512) * 1024;
// libdeflate's level 7 writes a game file within a percent of zlib's level 9
// at several times its speed; its higher levels gain little more.
constexpr int kLevel = 7;
// zlib takes lengths as unsigned int; inflation goes in slices.
constexpr size_t kSlice = size_t(1) << 30;

// The content as pieces, with the offset where each begins.
class Pieces_c {
  public:
    explicit Pieces_c(std::span<const std::span<const uint8_t>> pieces) : pieces_(pieces) {
        starts_.reserve(pieces.size());
        for (const auto& p : pieces) {
            starts_.push_back(total_);
            total_ += p.size();
        }
    }
    uint64_t Total() const { return total_; }
    // The n bytes at offset where one piece holds them all, else null.
    const uint8_t* Within(uint64_t offset, size_t n) const {
        const size_t i = PieceAt(offset);
        if (i >= pieces_.size() || offset - starts_[i] + n > pieces_[i].size()) return nullptr;
        return pieces_[i].data() + (offset - starts_[i]);
    }
    // Copies n bytes from offset into out.
    void Copy(uint64_t offset, size_t n, uint8_t* out) const {
        size_t i = PieceAt(offset);
        while (n > 0 && i < pieces_.size()) {
            const uint64_t within = offset - starts_[i];
            const size_t take = std::min<uint64_t>(n, pieces_[i].size() - within);
            if (take > 0) std::memcpy(out, pieces_[i].data() + within, take);
            out += take;
            offset += take;
            n -= take;
            ++i;
        }
    }

  private:
    // The last piece starting at or before offset (empty pieces share a start).
    size_t PieceAt(uint64_t offset) const {
        return size_t(std::upper_bound(starts_.begin(), starts_.end(), offset) - starts_.begin()) - 1;
    }
    std::span<const std::span<const uint8_t>> pieces_;
    std::vector<uint64_t> starts_;
    uint64_t total_ = 0;
};

struct Block_s {
    std::vector<uint8_t> out;
    uLong crc = 0;
    size_t length = 0;
};

// The blocks of the members written before, by their place: a game is saved
// again and again (after every side turn in debug mode) with most of its
// tables as they were, and a block of the same bytes at the same place
// compresses to the same bytes (no block looks at the ones before it), so
// its compressed form is taken again after a full comparison with the
// bytes it was made from. Blocks of zeros have their own shortcut and are
// not kept. One writer at a time uses them; another one writing meanwhile
// compresses everything.
struct KeptBlock_s {
    std::vector<uint8_t> content; // empty: nothing kept here
    Block_s block;
    bool last = false;
};
// Enough for every table block of a game file; beyond it blocks are not kept.
constexpr size_t kMaxKeptBytes = size_t(64) * 1024 * 1024;
struct KeptBlocks_s {
    std::mutex mutex;
    std::vector<KeptBlock_s> blocks;
    std::atomic<size_t> bytes{0};
    bool wroteOne = false; // a member was written with the blocks in hand
};
KeptBlocks_s& Kept() {
    static KeptBlocks_s kept;
    return kept;
}

// What one worker keeps from block to block: its compressor, the inflater
// that finds where a block's stream ends, its input (only for a block that
// straddles pieces) and its scratch room, none of it cleared, since each
// block writes what it reads.
struct Worker_s {
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(kLevel);
    z_stream inflater{};
    bool inflaterReady = inflateInit2(&inflater, -MAX_WBITS) == Z_OK;
    std::vector<uint8_t> in;
    std::unique_ptr<uint8_t[]> out, back;
    size_t outSize = 0;
    // Most of a game file is empty table room: a whole block of zeros
    // compresses to the same bytes wherever it lies (no block looks at the
    // bytes before it), so each worker compresses it and sums it once.
    std::vector<uint8_t> zeroBlock;
    uLong zeroBlockCrc = 0;
    bool zeroBlockReady = false;

    Worker_s() : back(new uint8_t[kBlockBytes]) {}
    ~Worker_s() {
        if (compressor) libdeflate_free_compressor(compressor);
        if (inflaterReady) inflateEnd(&inflater);
    }
    Worker_s(const Worker_s&) = delete;
    Worker_s& operator=(const Worker_s&) = delete;
    bool Ready() const { return compressor && inflaterReady; }
};

// Every byte equals the one before it and the first is zero: one pass of
// the C library's comparison, which runs far faster than a loop of ours
// (and in an instrumented build is checked as one range).
bool IsAllZero(const uint8_t* p, size_t n) {
    return n == 0 || (p[0] == 0 && std::memcmp(p, p + 1, n - 1) == 0);
}

// Turns a whole raw deflate stream of content, ended by its final block,
// into one that goes on (see GzipContinueRawStream); scratch holds
// content.size() bytes.
bool ContinueRawStream(std::vector<uint8_t>& stream, std::span<const uint8_t> content, z_stream& inflater,
                       uint8_t* scratch) {
    if (inflateReset(&inflater) != Z_OK) return false;
    inflater.next_in = stream.data();
    inflater.avail_in = uInt(stream.size());
    inflater.next_out = scratch;
    inflater.avail_out = uInt(content.size());
    // With Z_BLOCK, zlib stops before each block header (data_type 128) and
    // after the last block's end (128 and 64); the low bits of data_type are
    // the bits of the last byte taken that it has not used yet. A raw
    // stream's first header is read without a stop: it starts at bit 0.
    uint64_t finalHeader = 0, end = UINT64_MAX;
    for (int rc = Z_OK; rc != Z_STREAM_END;) {
        rc = inflate(&inflater, Z_BLOCK);
        if (rc != Z_OK && rc != Z_STREAM_END) return false;
        if (rc == Z_OK && !(inflater.data_type & 128)) return false; // stopped inside a block
        const uint64_t at = uint64_t(inflater.total_in) * 8 - uint64_t(inflater.data_type & 7);
        if (rc == Z_OK && (inflater.data_type & 64)) {
            end = at;
        } else if (rc == Z_OK) {
            finalHeader = at;
        }
    }
    if (end == UINT64_MAX || end <= finalHeader) return false;
    if (inflater.total_out != content.size() ||
        (!content.empty() && std::memcmp(scratch, content.data(), content.size()) != 0))
        return false;
    const size_t bytes = size_t((end + 7) / 8);
    if (bytes > stream.size()) return false;
    uint8_t& flag = stream[size_t(finalHeader / 8)];
    const uint8_t finalBit = uint8_t(1u << (finalHeader % 8));
    if (!(flag & finalBit)) return false;
    flag &= uint8_t(~finalBit);
    // An empty stored block after it, as a sync flush writes: its three
    // header bits (not final, stored) are zeros, then zeros up to the byte
    // boundary, then the lengths 0 and ~0.
    stream.resize(bytes);
    const unsigned used = unsigned(end % 8);
    if (used != 0) stream.back() &= uint8_t((1u << used) - 1);
    if (used == 0 || used > 5) stream.push_back(0);
    for (const uint8_t b : {0x00, 0x00, 0xFF, 0xFF})
        stream.push_back(b);
    return true;
}

bool CompressBlock(const Pieces_c& content, size_t index, size_t count, Worker_s& w, Block_s& block,
                   KeptBlock_s* keep, std::atomic<size_t>* keptBytes) {
    const uint64_t start = uint64_t(index) * kBlockBytes;
    const size_t length = size_t(std::min<uint64_t>(kBlockBytes, content.Total() - start));
    const uint8_t* in = content.Within(start, length);
    if (!in) {
        w.in.resize(length);
        content.Copy(start, length, w.in.data());
        in = w.in.data();
    }
    block.length = length;
    const bool last = index + 1 == count;
    const bool zeroBlock = !last && length == kBlockBytes && IsAllZero(in, length);
    if (zeroBlock && w.zeroBlockReady) {
        block.out = w.zeroBlock;
        block.crc = w.zeroBlockCrc;
        return true;
    }
    if (keep && keep->last == last && keep->content.size() == length && length > 0 &&
        std::memcmp(keep->content.data(), in, length) == 0) {
        block.out = keep->block.out;
        block.crc = keep->block.crc;
        return true;
    }
    block.crc = libdeflate_crc32(0, in, length);
    const size_t room = libdeflate_deflate_compress_bound(w.compressor, length);
    if (room > w.outSize) {
        w.out.reset(new uint8_t[room]);
        w.outSize = room;
    }
    const size_t size = libdeflate_deflate_compress(w.compressor, in, length, w.out.get(), room);
    if (size == 0) return false;
    block.out.assign(w.out.get(), w.out.get() + size);
    // Every block but the last goes on into the next.
    if (!last && !ContinueRawStream(block.out, {in, length}, w.inflater, w.back.get())) return false;
    if (zeroBlock) {
        w.zeroBlock = block.out;
        w.zeroBlockCrc = block.crc;
        w.zeroBlockReady = true;
    } else if (keep) {
        // Kept while the room lasts; what the place held before is let go.
        const size_t held = keep->content.size();
        if (*keptBytes - held + length <= kMaxKeptBytes) {
            keep->content.assign(in, in + length);
            keep->block = block;
            keep->last = last;
            *keptBytes += length;
            *keptBytes -= held;
        }
    }
    return true;
}

void PutLe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

} // namespace

void GzipForgetKeptBlocks() {
    KeptBlocks_s& kept = Kept();
    const std::lock_guard<std::mutex> lock(kept.mutex);
    kept.blocks.clear();
    kept.blocks.shrink_to_fit();
    kept.bytes = 0;
}

bool GzipContinueRawStream(std::vector<uint8_t>& stream, std::span<const uint8_t> content) {
    z_stream inflater{};
    if (inflateInit2(&inflater, -MAX_WBITS) != Z_OK) return false;
    std::unique_ptr<uint8_t[]> scratch(new uint8_t[std::max<size_t>(1, content.size())]);
    const bool ok = content.size() <= kSlice && stream.size() <= kSlice &&
                    ContinueRawStream(stream, content, inflater, scratch.get());
    inflateEnd(&inflater);
    return ok;
}

int GzipUsableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

bool GzipWriteParallel(std::span<const std::span<const uint8_t>> pieces, const GzipSink& sink, int threads) {
    const Pieces_c content(pieces);
    if (content.Total() > UINT32_MAX) return false;
    const size_t count = std::max<size_t>(1, size_t((content.Total() + kBlockBytes - 1) / kBlockBytes));
    std::vector<Block_s> blocks(count);
    const size_t workers = std::min<size_t>(count, size_t(threads > 0 ? threads : GzipUsableCores()));

    KeptBlocks_s& kept = Kept();
    std::unique_lock<std::mutex> keptLock(kept.mutex, std::try_to_lock);
    // The first member a process writes keeps no blocks: a process that
    // writes one file (each command of the tool) would only pay for copies
    // of every table block that it never uses; one that saves again keeps
    // them from its second save on.
    const bool keeping = keptLock.owns_lock() && kept.wroteOne;
    if (keptLock.owns_lock()) kept.wroteOne = true;
    if (keeping && kept.blocks.size() < count) kept.blocks.resize(count);
    const auto keepAt = [&](size_t i) { return keeping ? &kept.blocks[i] : nullptr; };

    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    auto work = [&] {
        Worker_s worker;
        if (!worker.Ready()) {
            failed = true;
            return;
        }
        for (size_t i = next++; i < count && !failed; i = next++)
            if (!CompressBlock(content, i, count, worker, blocks[i], keepAt(i), &kept.bytes)) failed = true;
    };
    std::vector<std::thread> pool;
    try {
        for (size_t t = 1; t < workers; ++t)
            pool.emplace_back(work);
    } catch (const std::system_error&) {
        // Fewer threads than asked for: the rest is done by those running.
    }
    work();
    for (std::thread& t : pool)
        t.join();
    if (failed) return false;

    // A plain gzip header: no name, no time, maximum compression, Unix.
    const uint8_t header[10] = {0x1f, 0x8b, 8, 0, 0, 0, 0, 0, 2, 3};
    if (!sink(header, sizeof header)) return false;
    uLong crc = crc32(0L, Z_NULL, 0);
    for (const Block_s& b : blocks) {
        if (!b.out.empty() && !sink(b.out.data(), b.out.size())) return false;
        crc = crc32_combine(crc, b.crc, z_off_t(b.length));
    }
    uint8_t trailer[8];
    PutLe32(trailer, uint32_t(crc));
    PutLe32(trailer + 4, uint32_t(content.Total()));
    return sink(trailer, sizeof trailer);
}

// ---- Reading ---------------------------------------------------------------------

struct GzipPrefixReader_c::State_s {
    z_stream zs{};
    bool ready = false;
    bool ended = false;
    std::span<const uint8_t> in;
    size_t fed = 0;
};

GzipPrefixReader_c::GzipPrefixReader_c(std::span<const uint8_t> compressed) : state_(new State_s) {
    state_->in = compressed;
    state_->ready = inflateInit2(&state_->zs, 16 + MAX_WBITS) == Z_OK;
}

GzipPrefixReader_c::~GzipPrefixReader_c() {
    if (state_->ready) inflateEnd(&state_->zs);
}

size_t GzipPrefixReader_c::Read(uint8_t* out, size_t n) {
    State_s& s = *state_;
    size_t got = 0;
    while (s.ready && !s.ended && got < n) {
        if (s.zs.avail_in == 0 && s.fed < s.in.size()) {
            const size_t take = std::min(kSlice, s.in.size() - s.fed);
            s.zs.next_in = const_cast<Bytef*>(s.in.data() + s.fed);
            s.zs.avail_in = uInt(take);
            s.fed += take;
        }
        s.zs.next_out = out + got;
        s.zs.avail_out = uInt(std::min(kSlice, n - got));
        const uInt before = s.zs.avail_out;
        const int rc = inflate(&s.zs, Z_NO_FLUSH);
        got += before - s.zs.avail_out;
        if (rc == Z_STREAM_END || (rc != Z_OK && rc != Z_BUF_ERROR)) s.ended = true;
        if (rc == Z_BUF_ERROR && s.zs.avail_in == 0 && s.fed >= s.in.size()) s.ended = true;
    }
    return got;
}

size_t GzipPrefixReader_c::Skip(size_t n) {
    uint8_t scratch[64 * 1024];
    size_t done = 0;
    while (done < n) {
        const size_t want = std::min(sizeof scratch, n - done);
        const size_t got = Read(scratch, want);
        done += got;
        if (got < want) break;
    }
    return done;
}

namespace {

// Runs zlib over the member to name its fault: libdeflate only says that
// there is one.
GzipFault_s Diagnose(std::span<const uint8_t> compressed, size_t expected) {
    GzipFault_s why;
    z_stream zs{};
    if (inflateInit2(&zs, 16 + MAX_WBITS) != Z_OK) return {GzipFault_e::NoMemory, {}};
    std::vector<uint8_t> scratch(256 * 1024);
    size_t fed = 0;
    uint64_t produced = 0;
    for (;;) {
        if (zs.avail_in == 0 && fed < compressed.size()) {
            const size_t take = std::min(kSlice, compressed.size() - fed);
            zs.next_in = const_cast<Bytef*>(compressed.data() + fed);
            zs.avail_in = uInt(take);
            fed += take;
        }
        zs.next_out = scratch.data();
        zs.avail_out = uInt(scratch.size());
        const int rc = inflate(&zs, Z_NO_FLUSH);
        produced += scratch.size() - zs.avail_out;
        if (produced > expected) {
            why = {GzipFault_e::ContentTooLong, std::to_string(expected)};
            break;
        }
        if (rc == Z_STREAM_END) {
            const size_t after = zs.avail_in + (compressed.size() - fed);
            if (produced < expected)
                why = {GzipFault_e::Truncated,
                       std::to_string(produced) + " of " + std::to_string(expected) + " bytes"};
            else if (after > 0)
                why = {GzipFault_e::TrailingBytes, std::to_string(after) + " bytes"};
            else
                why = {GzipFault_e::DamagedData, {}};
            break;
        }
        if (rc == Z_DATA_ERROR) {
            const char* msg = zs.msg ? zs.msg : "";
            if (std::strstr(msg, "header"))
                why = {GzipFault_e::NotGzip, {}};
            else if (std::strstr(msg, "length check"))
                why = {GzipFault_e::LengthCheck, {}};
            else if (std::strstr(msg, "data check"))
                why = {GzipFault_e::CheckSum, {}};
            else
                why = {GzipFault_e::DamagedData, msg};
            break;
        }
        if (rc == Z_MEM_ERROR) {
            why = {GzipFault_e::NoMemory, {}};
            break;
        }
        if ((rc == Z_BUF_ERROR || rc == Z_OK) && zs.avail_in == 0 && fed >= compressed.size() &&
            zs.avail_out != 0) {
            // The compressed data ended (its last block is done and no block
            // is open) and only the check sum and length after it are
            // missing: all the content is there, the file was cut just short
            // of its end.
            const long mark = inflateMark(&zs);
            const bool dataDone = (zs.data_type & 64) != 0 && (mark >> 16) == -1 && (mark & 0xFFFF) == 0;
            if (dataDone && produced == expected)
                why = {GzipFault_e::CutShort,
                       "its gzip trailer (check sum and length, 8 bytes) is missing or "
                       "incomplete after all " +
                           std::to_string(expected) + " bytes of content"};
            else
                why = {GzipFault_e::CutShort, "after " +
                                                  std::to_string(std::min<uint64_t>(produced, expected)) +
                                                  " of " + std::to_string(expected) + " bytes"};
            break;
        }
    }
    inflateEnd(&zs);
    return why;
}

struct Decompressor_s {
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    ~Decompressor_s() {
        if (d) libdeflate_free_decompressor(d);
    }
};

} // namespace

bool GzipInflateWhole(std::span<const uint8_t> compressed, uint8_t* out, size_t size, GzipFault_s* fault) {
    Decompressor_s dec;
    if (!dec.d) {
        if (fault) *fault = {GzipFault_e::NoMemory, {}};
        return false;
    }
    size_t usedIn = 0, gotOut = 0;
    const libdeflate_result r = libdeflate_gzip_decompress_ex(dec.d, compressed.data(), compressed.size(),
                                                              out, size, &usedIn, &gotOut);
    if (r == LIBDEFLATE_SUCCESS && gotOut == size && usedIn == compressed.size()) return true;
    if (fault) *fault = Diagnose(compressed, size);
    return false;
}
