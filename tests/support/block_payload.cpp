#include "tests/support/block_payload.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/sys/digest.h"
#include "state/records/block_table.h"

PayloadBuilder_c& PayloadBuilder_c::Header(int32_t id, uint32_t size, uint32_t stride, uint32_t kind) {
    const uint32_t words[5] = {0, uint32_t(id), size, stride, kind};
    const auto* p = reinterpret_cast<const uint8_t*>(words);
    body_.insert(body_.end(), p, p + sizeof words);
    return *this;
}

PayloadBuilder_c& PayloadBuilder_c::Chunk(int32_t id, const void* data, uint32_t size, uint32_t stride,
                                          uint32_t kind) {
    Header(id, size, stride, kind);
    const auto* p = static_cast<const uint8_t*>(data);
    body_.insert(body_.end(), p, p + size);
    return *this;
}

PayloadBuilder_c& PayloadBuilder_c::Chunk(int32_t id, const std::vector<uint8_t>& data, uint32_t stride,
                                          uint32_t kind) {
    return Chunk(id, data.data(), uint32_t(data.size()), stride, kind);
}

PayloadBuilder_c& PayloadBuilder_c::Raw(const std::vector<uint8_t>& bytes) {
    body_.insert(body_.end(), bytes.begin(), bytes.end());
    return *this;
}

std::vector<uint8_t> PayloadBuilder_c::Bytes(int64_t totalOverride) const {
    const uint32_t total = totalOverride >= 0 ? uint32_t(totalOverride) : uint32_t(4 + body_.size());
    // Made at its full size and filled: g++ 12 took the insertion of the body
    // after the four bytes for a read from an empty region.
    std::vector<uint8_t> out(4 + body_.size());
    std::memcpy(out.data(), &total, 4);
    if (!body_.empty()) std::memcpy(out.data() + 4, body_.data(), body_.size());
    return out;
}

bool GzipToFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    gzFile gz = gzopen(path.c_str(), "wb6");
    if (!gz) return false;
    bool ok = bytes.empty() || gzwrite(gz, bytes.data(), unsigned(bytes.size())) == int(bytes.size());
    return gzclose(gz) == Z_OK && ok;
}

namespace {

// The size a gzip file's last member gives for its content (the whole
// content when there is one member), as room to make before reading: a save
// runs to about a hundred megabytes, and growing the buffer as it is read
// copies it again and again and faults in fresh pages each time. A hint
// only: 0 when the file is short or the size is more than deflate can make
// of the file.
size_t ContentSizeHint(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return 0;
    uint8_t tail[4] = {};
    long size = 0;
    const bool read = std::fseek(f, 0, SEEK_END) == 0 && (size = std::ftell(f)) >= 20 &&
                      std::fseek(f, -4, SEEK_END) == 0 && std::fread(tail, 1, 4, f) == 4;
    std::fclose(f);
    if (!read) return 0;
    const size_t hint =
        size_t(tail[0]) | size_t(tail[1]) << 8 | size_t(tail[2]) << 16 | size_t(tail[3]) << 24;
    return hint <= size_t(size) * 1032 ? hint : 0;
}

} // namespace

std::vector<uint8_t> GunzipFile(const std::string& path) {
    std::vector<uint8_t> out;
    gzFile gz = gzopen(path.c_str(), "rb");
    if (!gz) return out;
    // Read straight into the room made; past it, piece by piece.
    out.resize(ContentSizeHint(path));
    size_t at = 0;
    uint8_t buf[1 << 16];
    for (;;) {
        if (at < out.size()) {
            const int n = gzread(gz, out.data() + at, unsigned(std::min<size_t>(out.size() - at, 1u << 30)));
            if (n <= 0) break;
            at += size_t(n);
            continue;
        }
        const int n = gzread(gz, buf, sizeof buf);
        if (n <= 0) break;
        out.insert(out.end(), buf, buf + n);
        at += size_t(n);
    }
    out.resize(at);
    gzclose(gz);
    return out;
}

std::vector<uint8_t> ReadRawFile(const std::string& path) {
    std::vector<uint8_t> out;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return out;
    uint8_t buf[1 << 16];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
        out.insert(out.end(), buf, buf + n);
    std::fclose(f);
    return out;
}

bool WriteRawFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

uint64_t FingerprintTables() {
    uint64_t h = 0x9e3779b97f4a7c15ull;
    for (int b = 0; b < kBlockCount; ++b) {
        if (b == 1) continue;
        h = DigestWords(h, gBlockTable[b].data, gBlockTable[b].size);
        h = (h ^ uint64_t(b)) * 0x100000001b3ull;
    }
    return h;
}

void ClearAllTables() {
    for (int b = 0; b < kBlockCount; ++b)
        std::memset(gBlockTable[b].data, 0, gBlockTable[b].size);
}
