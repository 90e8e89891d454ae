#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// POSIX file services. Paths are UTF-8. Every path passes through
// SysResolvePath first, so a '\' from data becomes '/' and a name that does
// not exist exactly is found component by component without regard to case.

// Largest file that a whole-file read accepts.
inline constexpr int64_t kSysMaxWholeFile = int64_t(256) * 1024 * 1024;

std::string SysResolvePath(const std::string& path);
int64_t SysFileSize(const std::string& path); // -1 when it cannot be opened for reading
bool SysFileExists(const std::string& path);
bool SysIsDirectory(const std::string& path);

// Reads the whole file into out (replacing its contents). Fails when the file
// is missing, empty, larger than maxBytes, or cannot be read whole.
bool SysReadWholeFile(const std::string& path, std::vector<uint8_t>& out, int64_t maxBytes = kSysMaxWholeFile);

// Writes to a temporary file in the same folder, checks every result, and
// renames it over the target. A failure leaves the old file as it was.
bool SysWriteFileAtomic(const std::string& path, const void* data, size_t size);

// Appends to a file, creating it; answers false when it cannot.
bool SysAppendFile(const std::string& path, const void* data, size_t size);

bool SysRemoveFile(const std::string& path);
bool SysRenameFile(const std::string& from, const std::string& to);
bool SysMakeDirs(const std::string& path);
std::string SysCurrentDir();
// The names of the plain files in a folder, sorted; empty when it cannot be read.
std::vector<std::string> SysListFiles(const std::string& dir);

// A temporary path next to target for an atomic write (same folder, so that
// the rename stays on one file system).
std::string SysTempPathFor(const std::string& target);

// A name typed by a player or read from a file must stay inside its folder:
// no '/', '\', "..", leading '.', or control characters, and not empty.
bool SysIsSafeFileName(const std::string& name);
