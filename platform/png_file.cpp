#include "platform/png_file.h"

#include <libdeflate.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/sys/files.h"

namespace {

// Screenshots and generated pictures are written often and read back by
// tests and people: the fastest compression level keeps a shot's write a
// few milliseconds, at some cost in file size.
constexpr int kPngCompressionLevel = 1;

void PutBigEndian32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v >> 24));
    out.push_back(uint8_t(v >> 16));
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

// One chunk: its length, type, data and the check sum of type and data.
void PutChunk(std::vector<uint8_t>& out, const char type[4], const uint8_t* data, size_t size) {
    PutBigEndian32(out, uint32_t(size));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    if (size > 0) out.insert(out.end(), data, data + size);
    PutBigEndian32(out, libdeflate_crc32(0, out.data() + start, size + 4));
}

struct CompressorFree_s {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

// What a write keeps for the next one: the filtered rows, the file image
// with the compressed data in place, and the compressor. A shot of a window
// is several megabytes, and fresh buffers for each of hundreds of shots cost
// more in page faults than the compression itself.
struct PngScratch_s {
    std::vector<uint8_t> raw, file;
    std::unique_ptr<libdeflate_compressor, CompressorFree_s> compressor;
};

} // namespace

bool WritePngFile(const std::string& path, const uint32_t* argb, int w, int h) {
    if (argb == nullptr || w <= 0 || h <= 0) return false;
    thread_local PngScratch_s scratch;
    // Rows of 8-bit RGBA, each after its filter byte (0: none).
    const size_t rowBytes = 1 + size_t(w) * 4;
    std::vector<uint8_t>& raw = scratch.raw;
    raw.resize(rowBytes * size_t(h));
    for (int y = 0; y < h; ++y) {
        uint8_t* row = raw.data() + size_t(y) * rowBytes;
        *row++ = 0;
        const uint32_t* src = argb + size_t(y) * size_t(w);
        for (int x = 0; x < w; ++x) {
            const uint32_t p = src[x];
            row[0] = uint8_t(p >> 16);
            row[1] = uint8_t(p >> 8);
            row[2] = uint8_t(p);
            row[3] = uint8_t(p >> 24);
            row += 4;
        }
    }
    if (!scratch.compressor) scratch.compressor.reset(libdeflate_alloc_compressor(kPngCompressionLevel));
    if (!scratch.compressor) return false;
    libdeflate_compressor* compressor = scratch.compressor.get();

    // The file: signature, header chunk, the data chunk compressed straight
    // into its place, the end chunk. The buffer only grows, so a shot of a
    // size seen before writes into pages it already has.
    std::vector<uint8_t> head;
    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    head.insert(head.end(), kSignature, kSignature + 8);
    std::vector<uint8_t> header;
    PutBigEndian32(header, uint32_t(w));
    PutBigEndian32(header, uint32_t(h));
    header.insert(header.end(),
                  {8, 6, 0, 0, 0}); // 8 bits, RGBA, deflate, the one filter method, not interlaced
    PutChunk(head, "IHDR", header.data(), header.size());
    PutBigEndian32(head, 0); // the data chunk's length, set below
    head.insert(head.end(), {'I', 'D', 'A', 'T'});
    const size_t bound = libdeflate_zlib_compress_bound(compressor, raw.size());
    std::vector<uint8_t> tail;
    PutChunk(tail, "IEND", nullptr, 0);
    std::vector<uint8_t>& file = scratch.file;
    if (file.size() < head.size() + bound + 4 + tail.size())
        file.resize(head.size() + bound + 4 + tail.size());
    uint8_t* packed = file.data() + head.size();
    const size_t packedSize = libdeflate_zlib_compress(compressor, raw.data(), raw.size(), packed, bound);
    if (packedSize == 0) return false;
    const uint32_t n = uint32_t(packedSize);
    const size_t lengthAt = head.size() - 8;
    head[lengthAt] = uint8_t(n >> 24);
    head[lengthAt + 1] = uint8_t(n >> 16);
    head[lengthAt + 2] = uint8_t(n >> 8);
    head[lengthAt + 3] = uint8_t(n);
    std::memcpy(file.data(), head.data(), head.size());
    const uint32_t crc =
        libdeflate_crc32(libdeflate_crc32(0, head.data() + lengthAt + 4, 4), packed, packedSize);
    uint8_t* end = packed + packedSize;
    const uint8_t crcBytes[4] = {uint8_t(crc >> 24), uint8_t(crc >> 16), uint8_t(crc >> 8), uint8_t(crc)};
    std::memcpy(end, crcBytes, 4);
    std::memcpy(end + 4, tail.data(), tail.size());
    const size_t fileSize = size_t(end + 4 - file.data()) + tail.size();

    SysDurableFile_c out;
    return out.Open(path) && out.Write(file.data(), fileSize) && out.Commit();
}
