#pragma once
// Helpers for tests of block files: hand-made payloads, gzip in and out, and
// a fingerprint of every game table.
#include <cstdint>
#include <string>
#include <vector>

// Builds the decompressed content of a block file chunk by chunk. The total
// length is written by Bytes() unless a test sets its own.
class PayloadBuilder_c {
  public:
    PayloadBuilder_c& Chunk(int32_t id, const void* data, uint32_t size, uint32_t stride, uint32_t kind = 0);
    PayloadBuilder_c& Chunk(int32_t id, const std::vector<uint8_t>& data, uint32_t stride, uint32_t kind = 0);
    // A header whose size field says more than follows.
    PayloadBuilder_c& Header(int32_t id, uint32_t size, uint32_t stride, uint32_t kind);
    PayloadBuilder_c& Raw(const std::vector<uint8_t>& bytes);
    std::vector<uint8_t> Bytes(int64_t totalOverride = -1) const;

  private:
    std::vector<uint8_t> body_;
};

bool GzipToFile(const std::string& path, const std::vector<uint8_t>& bytes);
// The whole decompressed content of a gzip file (empty when unreadable).
std::vector<uint8_t> GunzipFile(const std::string& path);
std::vector<uint8_t> ReadRawFile(const std::string& path);
bool WriteRawFile(const std::string& path, const std::vector<uint8_t>& bytes);

// A 64-bit fingerprint of every table of the registry (blocks 0 and 2..30).
uint64_t FingerprintTables();
// Zeroes every table of the registry.
void ClearAllTables();
