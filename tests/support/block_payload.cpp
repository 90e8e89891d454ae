#include "tests/support/block_payload.h"

#include <zlib.h>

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
    std::vector<uint8_t> out(4);
    std::memcpy(out.data(), &total, 4);
    out.insert(out.end(), body_.begin(), body_.end());
    return out;
}

bool GzipToFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    gzFile gz = gzopen(path.c_str(), "wb6");
    if (!gz) return false;
    bool ok = bytes.empty() || gzwrite(gz, bytes.data(), unsigned(bytes.size())) == int(bytes.size());
    return gzclose(gz) == Z_OK && ok;
}

std::vector<uint8_t> GunzipFile(const std::string& path) {
    std::vector<uint8_t> out;
    gzFile gz = gzopen(path.c_str(), "rb");
    if (!gz) return out;
    uint8_t buf[1 << 16];
    for (int n; (n = gzread(gz, buf, sizeof buf)) > 0;)
        out.insert(out.end(), buf, buf + n);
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
