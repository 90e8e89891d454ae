#pragma once
#include <cstdint>

// Whole-file reading and writing. The wide forms take wide paths and convert
// them to UTF-8; a path that cannot be converted fails like a missing file.
// The 8-bit forms take UTF-8 paths.

// Bytes that the last whole-file read delivered (0 after a failed read);
// callers that let the reader allocate take the data's length from here.
extern int64_t gLastReadSize;

// Size in bytes, or -1 when the file cannot be opened for reading.
int64_t EngFileSize(const char16_t* path);
int64_t EngFileSizeA(const char* path);

// Reads a whole file (at most kSysMaxWholeFile bytes). With a buffer, the file
// must fit its capacity, checked before anything is read; a refused or failed
// read may have written nothing but leaves the buffer to its owner. Without
// one, the buffer comes from the process heap (std::malloc, release with
// std::free) when fromGeneralHeap is set, else from the engine heap (release
// with EngHeapFree). With exactSize other than 0 a file of another size is
// refused. Empty and missing files answer nullptr.
void* EngReadFile(const char16_t* path, void* buffer, int64_t capacity, bool fromGeneralHeap,
                  int64_t exactSize);
void* EngReadFileA(const char* path, void* buffer, int64_t capacity, bool fromGeneralHeap, int64_t exactSize);

// Creates or replaces the file with n bytes: written to a temporary file in the
// same folder and renamed over the target, so a failure leaves the old file.
// Answers n, or -1. The attributes of the original interface have no meaning
// here and are ignored.
int64_t EngWriteFile(const char16_t* path, const void* data, int64_t n, uint32_t attributes = 0);
int64_t EngWriteFileA(const char* path, const void* data, int64_t n, uint32_t attributes = 0);
