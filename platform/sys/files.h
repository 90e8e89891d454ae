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
// What stands at path when it is there but is not a regular file: "a
// folder", "a FIFO (named pipe)", "a character device", "a block device",
// "a socket"; empty for a regular file or when nothing is there.
std::string SysSpecialFileKind(const std::string& path);

// Reads the whole file into out (replacing its contents). Fails when the file
// is missing, empty, larger than maxBytes, or cannot be read whole.
bool SysReadWholeFile(const std::string& path, std::vector<uint8_t>& out,
                      int64_t maxBytes = kSysMaxWholeFile);

// Reads the first bytes of a regular file, at most maxBytes of them, into out
// (replacing its contents); *whole tells whether that is all of it. Fails when
// the file is missing, empty or cannot be read.
bool SysReadFileStart(const std::string& path, std::vector<uint8_t>& out, size_t maxBytes, bool* whole);

// Why a whole-file write may not replace path, or empty when it may: the
// write ends in a rename, which would put a regular file in place of
// whatever stands there and takes no notice of the file's permissions. So
// an existing target that is not a regular file (a FIFO, a device, a
// folder, a socket) is refused, and so is a read-only one: without its
// owner's write bit, or one that the caller may not write. The mode bits
// decide even for root, who may write anything: a file made read-only is
// kept, as a shell's `>` keeps it for its owner. The reason reads after
// "cannot write 'PATH': ".
std::string SysWriteTargetProblem(const std::string& path);

// A whole-file write that survives a crash of the program or the machine.
// The content goes to a temporary file created exclusively in the target's
// folder (temporaries that a killed write of the same target left behind are
// removed first: this process's own that no write of it has open, those of
// a process that is gone, and any not written for kSysStaleTempSeconds; a
// live write of another process keeps its own, so that two processes may
// write one target at once, the last rename winning); Commit syncs the data, renames the temporary over the
// target and syncs the folder, so that after a crash the target holds the old
// or the new content whole. Destroying an uncommitted write removes its
// temporary and leaves the old file as it was. Open refuses a target that
// SysWriteTargetProblem refuses, before it touches anything.
class SysDurableFile_c {
  public:
    SysDurableFile_c() = default;
    ~SysDurableFile_c() { Abort(); }
    SysDurableFile_c(const SysDurableFile_c&) = delete;
    SysDurableFile_c& operator=(const SysDurableFile_c&) = delete;

    bool Open(const std::string& target);
    // The temporary's descriptor, for writers that hand it to a library
    // (which must not close it); -1 when not open.
    int Fd() const { return fd_; }
    bool Write(const void* data, size_t size);
    bool Commit();
    void Abort();
    const std::string& TempPath() const { return temp_; }
    // Why the last Open, Write or Commit failed, in words that follow
    // "cannot write 'PATH': " (the system's own reason where it gave one).
    const std::string& Error() const { return error_; }

  private:
    void Fail(const char* step, int err);

    std::string target_;
    std::string temp_;
    std::string error_;
    int fd_ = -1;
    bool failed_ = false;
};

// Writes size bytes through SysDurableFile_c. A failure leaves the old file
// as it was; why it failed goes to *why when given.
bool SysWriteFileAtomic(const std::string& path, const void* data, size_t size, std::string* why = nullptr);

// Appends to a file, creating it; answers false when it cannot.
bool SysAppendFile(const std::string& path, const void* data, size_t size);

bool SysRemoveFile(const std::string& path);
bool SysRenameFile(const std::string& from, const std::string& to);
bool SysMakeDirs(const std::string& path);
std::string SysCurrentDir();
// The names of the plain files in a folder, sorted; empty when it cannot be read.
std::vector<std::string> SysListFiles(const std::string& dir);
// The last-write time of a file in seconds since 1970, -1 when it is missing.
int64_t SysFileModifiedTime(const std::string& path);

// The temporary names of a durable write of target: the target's name (cut
// so that the whole stays within a file name's 255 bytes) with ".~", the
// writing process's id, '.' and two hexadecimal digits (the slot), in the
// same folder so that the rename stays on one file system. Without pid, this
// process's.
std::string SysTempPathFor(const std::string& target, unsigned slot, long pid);
std::string SysTempPathFor(const std::string& target, unsigned slot);
// Whether a name of the target's folder is one of its temporaries: of this
// form, or of older programs' (".~" and two hexadecimal digits).
bool SysIsTempPathOf(const std::string& target, const std::string& name);
// A temporary of another process that has not been written for this long is
// taken for a leftover even while a process of its id lives.
inline constexpr int64_t kSysStaleTempSeconds = 3600;

// A name typed by a player or read from a file must stay inside its folder:
// no '/', '\', "..", leading '.', or control characters, and not empty. Nor
// may it be a device name that another system reserves (CON, PRN, AUX, NUL,
// COM1-9, LPT1-9, in any case, with or without an extension): a save
// folder copied there would hold a file that cannot be opened.
bool SysIsSafeFileName(const std::string& name);
