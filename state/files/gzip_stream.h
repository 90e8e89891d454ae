#pragma once
// The gzip side of the block files: one member written by all usable
// cores, read back whole with its check sum and length checked.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

// Receives the compressed bytes in file order; false stops the write.
using GzipSink = std::function<bool(const void* data, size_t n)>;

// Compresses the concatenation of pieces (at most 4 GB) as one gzip member.
// The content is cut into blocks of 512 KiB, each compressed on its own by
// libdeflate at level 7 and made to go on into the next (see
// GzipContinueRawStream), the blocks joined in order with one combined CRC:
// any gzip reader reads it as one stream. The bytes do not depend on the
// number of threads; threads 0 takes every core this process may run on.
// From the second member a process writes on, a block whose bytes are those
// of the block at the same place in an earlier member takes that block's
// compressed bytes again (compared in full, so the member is the same as if
// every block were compressed afresh).
bool GzipWriteParallel(std::span<const std::span<const uint8_t>> pieces, const GzipSink& sink,
                       int threads = 0);

// Lets go of the blocks kept from earlier members: the next member
// compresses every block (for measuring the compression itself).
void GzipForgetKeptBlocks();

// stream: a whole raw deflate stream of content, ended by its final block.
// Marks that block not final and ends the stream with an empty stored block
// on a byte boundary, as zlib's sync flush does, so that another stream may
// follow it. Checks first that the stream inflates to exactly content; false
// and leaves the stream as it was when it does not.
bool GzipContinueRawStream(std::vector<uint8_t>& stream, std::span<const uint8_t> content);

// The cores this process may run on (its affinity), at least 1.
int GzipUsableCores();

// Inflates the first bytes of a gzip member (up to out.size()); answers the
// count produced, which is short when the stream ends or is damaged first.
// Nothing is checked beyond those bytes: for peeking only.
class GzipPrefixReader_c {
  public:
    explicit GzipPrefixReader_c(std::span<const uint8_t> compressed);
    ~GzipPrefixReader_c();
    GzipPrefixReader_c(const GzipPrefixReader_c&) = delete;
    GzipPrefixReader_c& operator=(const GzipPrefixReader_c&) = delete;
    size_t Read(uint8_t* out, size_t n);
    // Inflates n bytes and drops them; answers the count dropped.
    size_t Skip(size_t n);

  private:
    struct State_s;
    std::unique_ptr<State_s> state_;
};

// What is wrong with a gzip member, with the numbers that locate it.
enum class GzipFault_e : uint8_t {
    None,
    NotGzip,
    LengthCheck,
    CheckSum,
    DamagedData,
    CutShort,
    ContentTooLong,
    Truncated,
    TrailingBytes,
    NoMemory,
};
struct GzipFault_s {
    GzipFault_e kind = GzipFault_e::None;
    std::string detail;
};

// Inflates one whole gzip member into out (exactly size bytes): true only
// when the member holds exactly that many bytes, its CRC and length match,
// and nothing follows it. fault (when set) says what is wrong otherwise.
bool GzipInflateWhole(std::span<const uint8_t> compressed, uint8_t* out, size_t size, GzipFault_s* fault);
