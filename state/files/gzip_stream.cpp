#include "state/files/gzip_stream.h"

#include <libdeflate.h>
#include <sched.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <thread>

namespace {

// Blocks of the parallel writer: large enough that the dictionary and the
// flush cost nothing next to the block, small enough to share 96 MB among
// many cores.
constexpr size_t kBlockBytes = size_t(128) * 1024;
constexpr size_t kWindowBytes = size_t(32) * 1024;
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
    bool ok = false;
};

// What one worker keeps from block to block: its input (only for a block
// that straddles pieces) and its output room, neither cleared, since each
// block writes what it reads.
struct Worker_s {
    std::vector<uint8_t> in;
    std::unique_ptr<uint8_t[]> out;
    size_t outSize = 0;
    // Most of a game file is empty table room: a whole block of zeros after
    // a window of zeros compresses to the same bytes wherever it lies (each
    // block starts from a reset stream), so each worker compresses it once.
    std::vector<uint8_t> zeroBlock;
    bool zeroBlockReady = false;
};

bool IsAllZero(const uint8_t* p, size_t n) {
    uint64_t any = 0;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t v;
        std::memcpy(&v, p + i, 8);
        any |= v;
        if ((i & 4095) == 0 && any) return false;
    }
    for (; i < n; ++i)
        any |= p[i];
    return any == 0;
}

bool CompressBlock(const Pieces_c& content, size_t index, size_t count, z_stream& zs, Worker_s& w,
                   Block_s& block) {
    const uint64_t start = uint64_t(index) * kBlockBytes;
    const size_t length = size_t(std::min<uint64_t>(kBlockBytes, content.Total() - start));
    const size_t window = size_t(std::min<uint64_t>(kWindowBytes, start));
    const uint8_t* in = content.Within(start - window, window + length);
    if (!in) {
        w.in.resize(window + length);
        content.Copy(start - window, window + length, w.in.data());
        in = w.in.data();
    }
    const bool last = index + 1 == count;
    const bool zeroBlock =
        !last && length == kBlockBytes && window == kWindowBytes && IsAllZero(in, window + length);
    if (zeroBlock && w.zeroBlockReady) {
        block.out = w.zeroBlock;
        block.crc = libdeflate_crc32(0, in + window, length);
        block.length = length;
        return true;
    }
    if (deflateReset(&zs) != Z_OK) return false;
    if (window > 0 && deflateSetDictionary(&zs, in, uInt(window)) != Z_OK) return false;
    const size_t room = deflateBound(&zs, uLong(length)) + 16;
    if (room > w.outSize) {
        w.out.reset(new uint8_t[room]);
        w.outSize = room;
    }
    zs.next_in = const_cast<Bytef*>(in + window);
    zs.avail_in = uInt(length);
    zs.next_out = w.out.get();
    zs.avail_out = uInt(room);
    const int rc = deflate(&zs, last ? Z_FINISH : Z_SYNC_FLUSH);
    if (last ? rc != Z_STREAM_END : (rc != Z_OK || zs.avail_in != 0 || zs.avail_out == 0)) return false;
    block.out.assign(w.out.get(), w.out.get() + (room - zs.avail_out));
    if (zeroBlock) {
        w.zeroBlock = block.out;
        w.zeroBlockReady = true;
    }
    block.crc = libdeflate_crc32(0, in + window, length);
    block.length = length;
    return true;
}

void PutLe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

} // namespace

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

    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    auto work = [&] {
        z_stream zs{};
        if (deflateInit2(&zs, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
            failed = true;
            return;
        }
        Worker_s worker;
        for (size_t i = next++; i < count && !failed; i = next++)
            if (!CompressBlock(content, i, count, zs, worker, blocks[i])) failed = true;
        deflateEnd(&zs);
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
