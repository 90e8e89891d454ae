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

} // namespace

bool WritePngFile(const std::string& path, const uint32_t* argb, int w, int h) {
    if (argb == nullptr || w <= 0 || h <= 0) return false;
    // Rows of 8-bit RGBA, each after its filter byte (0: none).
    const size_t rowBytes = 1 + size_t(w) * 4;
    std::vector<uint8_t> raw(rowBytes * size_t(h));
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
    std::unique_ptr<libdeflate_compressor, CompressorFree_s> compressor(
        libdeflate_alloc_compressor(kPngCompressionLevel));
    if (!compressor) return false;
    std::vector<uint8_t> packed(libdeflate_zlib_compress_bound(compressor.get(), raw.size()));
    const size_t packedSize =
        libdeflate_zlib_compress(compressor.get(), raw.data(), raw.size(), packed.data(), packed.size());
    if (packedSize == 0) return false;

    std::vector<uint8_t> file;
    file.reserve(packedSize + 64);
    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    file.insert(file.end(), kSignature, kSignature + 8);
    std::vector<uint8_t> header;
    PutBigEndian32(header, uint32_t(w));
    PutBigEndian32(header, uint32_t(h));
    header.insert(header.end(),
                  {8, 6, 0, 0, 0}); // 8 bits, RGBA, deflate, the one filter method, not interlaced
    PutChunk(file, "IHDR", header.data(), header.size());
    PutChunk(file, "IDAT", packed.data(), packedSize);
    PutChunk(file, "IEND", nullptr, 0);

    SysDurableFile_c out;
    return out.Open(path) && out.Write(file.data(), file.size()) && out.Commit();
}
