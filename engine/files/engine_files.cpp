/*
 * Moves whole files between disk and memory. Each wide-path form converts its path to UTF-8 and
 * hands over to the 8-bit form, which checks the arguments and calls the system layer. A read
 * finds the size, tests it against the limits, loads a temporary copy and only then fills the
 * caller's buffer or a new one. Its length stays in gLastReadSize until the next read, so callers
 * must take it at once.
 */
#include "engine/files/engine_files.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/files/data_path.h"
#include "engine/core/heap.h"
#include "platform/sys/files.h"

int64_t gLastReadSize = 0;

int64_t EngFileSizeA(const char* path) {
    if (!path || !*path) return -1;
    return SysFileSize(path);
}

int64_t EngFileSize(const char16_t* path) {
    std::string utf8 = EngPathToUtf8(path);
    return EngFileSizeA(utf8.c_str());
}

void* EngReadFileA(const char* path, void* buffer, int64_t capacity, bool fromGeneralHeap,
                   int64_t exactSize) {
    // Reset before any check, so that every refusal below leaves 0.
    gLastReadSize = 0;
    int64_t size = EngFileSizeA(path);
    if (exactSize != 0 && size != exactSize) return nullptr;
    if (size <= 0 || size > kSysMaxWholeFile) return nullptr;
    if (buffer && (capacity < 0 || size > capacity)) return nullptr;

    // Read at most the size just found: a file that grows in between is
    // refused rather than overrunning the buffer.
    std::vector<uint8_t> data;
    if (!SysReadWholeFile(path, data, size) || int64_t(data.size()) != size) return nullptr;

    // The result is allocated only after the read has succeeded, so no failed read has a buffer to
    // give back.
    void* out = buffer;
    if (!out) {
        out = fromGeneralHeap ? std::malloc(size_t(size)) : EngHeapAlloc(size_t(size));
        if (!out) return nullptr;
    }
    std::memcpy(out, data.data(), data.size());
    gLastReadSize = size;
    return out;
}

void* EngReadFile(const char16_t* path, void* buffer, int64_t capacity, bool fromGeneralHeap,
                  int64_t exactSize) {
    std::string utf8 = EngPathToUtf8(path);
    if (utf8.empty()) {
        gLastReadSize = 0;
        return nullptr;
    }
    return EngReadFileA(utf8.c_str(), buffer, capacity, fromGeneralHeap, exactSize);
}

int64_t EngWriteFileA(const char* path, const void* data, int64_t n, uint32_t attributes) {
    (void)attributes;
    if (!path || !*path || n < 0 || (n > 0 && !data)) return -1;
    if (!SysWriteFileAtomic(path, data, size_t(n))) return -1;
    return n;
}

int64_t EngWriteFile(const char16_t* path, const void* data, int64_t n, uint32_t attributes) {
    std::string utf8 = EngPathToUtf8(path);
    if (utf8.empty()) return -1;
    return EngWriteFileA(utf8.c_str(), data, n, attributes);
}
