#include "platform/sys/files.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool Exists(const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0;
}

// Finds one component in dir without regard to case; answers the name as it
// stands on disk, or the name unchanged when nothing matches.
std::string MatchComponent(const std::string& dir, const std::string& name) {
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return name;
    std::string found = name;
    while (dirent* e = ::readdir(d)) {
        if (::strcasecmp(e->d_name, name.c_str()) == 0) {
            found = e->d_name;
            break;
        }
    }
    ::closedir(d);
    return found;
}

bool WriteAll(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        size -= size_t(n);
    }
    return true;
}

// Opens a file for reading without waiting: a FIFO or a device in place of
// a file would block the open (and then every read) until someone writes.
// Callers refuse whatever is not a regular file; for a regular file the
// flag changes nothing, and it is cleared again all the same.
int OpenForReading(const std::string& p) {
    const int fd = ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return fd;
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

} // namespace

std::string SysResolvePath(const std::string& input) {
    std::string path = input;
    std::replace(path.begin(), path.end(), '\\', '/');
    if (path.empty() || Exists(path)) return path;
    // Walk the components, matching each without regard to case.
    std::string out;
    size_t pos = 0;
    if (path[0] == '/') {
        out = "/";
        pos = 1;
    }
    while (pos <= path.size()) {
        size_t slash = path.find('/', pos);
        if (slash == std::string::npos) slash = path.size();
        std::string comp = path.substr(pos, slash - pos);
        pos = slash + 1;
        if (comp.empty()) continue;
        std::string dir = out.empty() ? std::string(".") : out;
        std::string candidate = out + (out.empty() || out.back() == '/' ? "" : "/") + comp;
        if (comp != "." && comp != ".." && !Exists(candidate)) {
            candidate = out + (out.empty() || out.back() == '/' ? "" : "/") + MatchComponent(dir, comp);
        }
        out = candidate;
    }
    return out;
}

int64_t SysFileSize(const std::string& path) {
    std::string p = SysResolvePath(path);
    int fd = OpenForReading(p);
    if (fd < 0) return -1;
    struct stat st;
    int64_t size = -1;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) size = int64_t(st.st_size);
    ::close(fd);
    return size;
}

bool SysFileExists(const std::string& path) {
    return SysFileSize(path) >= 0;
}

bool SysIsDirectory(const std::string& path) {
    struct stat st;
    return ::stat(SysResolvePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string SysSpecialFileKind(const std::string& path) {
    struct stat st;
    if (::stat(SysResolvePath(path).c_str(), &st) != 0 || S_ISREG(st.st_mode)) return {};
    if (S_ISDIR(st.st_mode)) return "a folder";
    if (S_ISFIFO(st.st_mode)) return "a FIFO (named pipe)";
    if (S_ISCHR(st.st_mode)) return "a character device";
    if (S_ISBLK(st.st_mode)) return "a block device";
    if (S_ISSOCK(st.st_mode)) return "a socket";
    return "something other than a file";
}

bool SysReadWholeFile(const std::string& path, std::vector<uint8_t>& out, int64_t maxBytes) {
    std::string p = SysResolvePath(path);
    int fd = OpenForReading(p);
    if (fd < 0) return false;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 || int64_t(st.st_size) > maxBytes) {
        ::close(fd);
        return false;
    }
    std::vector<uint8_t> buf(size_t(st.st_size));
    size_t got = 0;
    while (got < buf.size()) {
        ssize_t n = ::read(fd, buf.data() + got, buf.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += size_t(n);
    }
    ::close(fd);
    if (got != buf.size()) return false;
    out.swap(buf);
    return true;
}

bool SysReadFileStart(const std::string& path, std::vector<uint8_t>& out, size_t maxBytes, bool* whole) {
    int fd = OpenForReading(SysResolvePath(path));
    if (fd < 0) return false;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) {
        ::close(fd);
        return false;
    }
    std::vector<uint8_t> buf(std::min<uint64_t>(uint64_t(st.st_size), maxBytes));
    size_t got = 0;
    while (got < buf.size()) {
        ssize_t n = ::read(fd, buf.data() + got, buf.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += size_t(n);
    }
    ::close(fd);
    if (got == 0) return false;
    buf.resize(got);
    if (whole) *whole = uint64_t(got) >= uint64_t(st.st_size);
    out.swap(buf);
    return true;
}

namespace {

constexpr size_t kMaxNameBytes = 255;
constexpr char kTempMark[] = ".~";
// ".~", the writer's process id (at most 10 digits), '.' and two hexadecimal
// digits: the most a temporary's name adds to the target's.
constexpr size_t kTempSuffixBytes = 2 + 10 + 1 + 2;
// The form of older programs: ".~" and two hexadecimal digits, no process id.
constexpr size_t kLegacyTempSuffixBytes = 4;
constexpr unsigned kTempSlots = 256;

// The temporaries this process has open, so that a write on another thread
// does not take one of them for a leftover of this process.
std::mutex gOpenTempsLock;
std::set<std::string> gOpenTemps;

void NoteOpenTemp(const std::string& temp, bool open) {
    const std::lock_guard<std::mutex> hold(gOpenTempsLock);
    if (open)
        gOpenTemps.insert(temp);
    else
        gOpenTemps.erase(temp);
}

bool IsOpenTemp(const std::string& temp) {
    const std::lock_guard<std::mutex> hold(gOpenTempsLock);
    return gOpenTemps.count(temp) != 0;
}

void SplitPath(const std::string& path, std::string& dir, std::string& name) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        dir.clear();
        name = path;
    } else {
        dir = path.substr(0, slash + 1);
        name = path.substr(slash + 1);
    }
}

// The target's name as the stem of its temporaries, cut at a character
// boundary so that stem and suffix fit a file name.
std::string TempStem(const std::string& name, size_t suffixBytes) {
    if (name.size() + suffixBytes <= kMaxNameBytes) return name;
    size_t n = kMaxNameBytes - suffixBytes;
    while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80)
        --n; // not inside a UTF-8 sequence
    return name.substr(0, n);
}

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

// What a name in the target's folder says of itself as a temporary of the
// target: none, one of an older program (no process id), or one of the
// process pid.
struct TempName_s {
    bool temp = false;
    long pid = 0; // 0: the older form
};

TempName_s ParseTempName(const std::string& target, const std::string& name) {
    std::string dir, base;
    SplitPath(target, dir, base);
    TempName_s result;
    const std::string legacyStem = TempStem(base, kLegacyTempSuffixBytes);
    if (name.size() == legacyStem.size() + kLegacyTempSuffixBytes &&
        name.compare(0, legacyStem.size(), legacyStem) == 0 &&
        name.compare(legacyStem.size(), 2, kTempMark) == 0 && IsHexDigit(name[legacyStem.size() + 2]) &&
        IsHexDigit(name[legacyStem.size() + 3])) {
        result.temp = true;
        return result;
    }
    const std::string stem = TempStem(base, kTempSuffixBytes);
    if (name.size() < stem.size() + 6 || name.compare(0, stem.size(), stem) != 0 ||
        name.compare(stem.size(), 2, kTempMark) != 0)
        return result;
    // The rest: digits, '.', two hexadecimal digits.
    const std::string rest = name.substr(stem.size() + 2);
    const size_t dot = rest.size() - 3;
    if (rest[dot] != '.' || !IsHexDigit(rest[dot + 1]) || !IsHexDigit(rest[dot + 2])) return result;
    if (dot == 0 || dot > 10 || rest[0] == '0') return result;
    long pid = 0;
    for (size_t i = 0; i < dot; ++i) {
        if (rest[i] < '0' || rest[i] > '9') return result;
        pid = pid * 10 + (rest[i] - '0');
    }
    if (pid > INT_MAX) return result;
    result.temp = true;
    result.pid = pid;
    return result;
}

// Whether a temporary of the target that stands in its folder may be
// removed before a new write: it is this process's own and no write of
// this process has it open, or its process is gone, or nobody has written
// it for kSysStaleTempSeconds (a process id may have been reused, and the
// older form names no process). Another process's live write is left alone:
// removing it would make that write fail.
bool IsLeftoverTemp(const std::string& path, const TempName_s& temp, int64_t now) {
    if (temp.pid > 0 && temp.pid == long(::getpid())) return !IsOpenTemp(path);
    if (temp.pid > 0 && ::kill(pid_t(temp.pid), 0) != 0 && errno == ESRCH) return true;
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return false;
    return now - int64_t(st.st_mtime) >= kSysStaleTempSeconds;
}

// Syncs a folder so that a rename in it is on disk. File systems that cannot
// sync a folder answer EINVAL; that is no failure of the write.
bool SyncFolder(const std::string& dir) {
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return ok;
}

} // namespace

std::string SysTempPathFor(const std::string& target, unsigned slot, long pid) {
    std::string dir, name;
    SplitPath(target, dir, name);
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, "%s%ld.%02x", kTempMark, pid, slot % kTempSlots);
    return dir + TempStem(name, kTempSuffixBytes) + suffix;
}

std::string SysTempPathFor(const std::string& target, unsigned slot) {
    return SysTempPathFor(target, slot, long(::getpid()));
}

bool SysIsTempPathOf(const std::string& target, const std::string& name) {
    return ParseTempName(target, name).temp;
}

std::string SysWriteTargetProblem(const std::string& path) {
    const std::string resolved = SysResolvePath(path);
    struct stat st;
    // Nothing there yet (or nothing that can be looked at): the write itself
    // finds out whether the folder takes it.
    if (::stat(resolved.c_str(), &st) != 0) return {};
    if (S_ISDIR(st.st_mode)) return "it is a folder";
    if (!S_ISREG(st.st_mode)) return "it is " + SysSpecialFileKind(resolved) + ", not a regular file";
    if ((st.st_mode & S_IWUSR) == 0 || ::access(resolved.c_str(), W_OK) != 0) return "the file is read-only";
    return {};
}

void SysDurableFile_c::Fail(const char* step, int err) {
    if (!error_.empty()) return; // the first reason is the one that counts
    error_ =
        step != nullptr ? std::string(step) + ": " + std::strerror(err) : std::string(std::strerror(err));
}

bool SysDurableFile_c::Open(const std::string& path) {
    Abort();
    target_ = SysResolvePath(path);
    failed_ = false;
    error_.clear();
    std::string dir, base;
    SplitPath(target_, dir, base);
    if (base.empty()) {
        error_ = "no file name";
        return false;
    }
    // Before anything is touched: the rename at the end would replace a
    // FIFO or a device with a file, and a read-only file as if it were not.
    error_ = SysWriteTargetProblem(target_);
    if (!error_.empty()) {
        target_.clear();
        return false;
    }
    // A write that was killed left its temporary; the next write of the same
    // target clears it away, but never one that another write, of this
    // process or another, is still making.
    if (DIR* d = ::opendir(dir.empty() ? "." : dir.c_str())) {
        std::vector<std::pair<std::string, TempName_s>> found;
        while (dirent* e = ::readdir(d)) {
            const TempName_s temp = ParseTempName(target_, e->d_name);
            if (temp.temp) found.emplace_back(dir + e->d_name, temp);
        }
        ::closedir(d);
        const int64_t now = int64_t(::time(nullptr));
        for (const auto& [path, temp] : found)
            if (IsLeftoverTemp(path, temp, now)) ::unlink(path.c_str());
    }
    // Exclusive creation: never write through a name someone else made. The
    // slots spread the writes of one process's threads.
    static std::atomic<unsigned> nextSlot{0};
    const unsigned start = nextSlot.fetch_add(1);
    for (unsigned i = 0; i < kTempSlots; ++i) {
        std::string temp = SysTempPathFor(target_, start + i);
        fd_ = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd_ >= 0) {
            temp_ = std::move(temp);
            NoteOpenTemp(temp_, true);
            return true;
        }
        if (errno != EEXIST) {
            Fail("cannot create a file beside it", errno);
            break;
        }
    }
    if (error_.empty()) error_ = "every temporary name beside it is taken";
    target_.clear();
    return false;
}

bool SysDurableFile_c::Write(const void* data, size_t size) {
    if (fd_ < 0 || failed_) return false;
    if (!WriteAll(fd_, data, size)) {
        Fail(nullptr, errno);
        failed_ = true;
    }
    return !failed_;
}

bool SysDurableFile_c::Commit() {
    if (fd_ < 0) return false;
    bool ok = !failed_;
    if (ok && ::fsync(fd_) != 0) {
        Fail(nullptr, errno);
        ok = false;
    }
    if (::close(fd_) != 0 && ok) {
        Fail(nullptr, errno);
        ok = false;
    }
    fd_ = -1;
    if (ok && ::rename(temp_.c_str(), target_.c_str()) != 0) {
        Fail("cannot put the new file in its place", errno);
        ok = false;
    }
    NoteOpenTemp(temp_, false);
    if (!ok) {
        ::unlink(temp_.c_str());
        temp_.clear();
        return false;
    }
    temp_.clear();
    std::string dir, base;
    SplitPath(target_, dir, base);
    if (SyncFolder(dir)) return true;
    Fail("cannot sync its folder", errno);
    return false;
}

void SysDurableFile_c::Abort() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        NoteOpenTemp(temp_, false);
    }
    temp_.clear();
}

bool SysWriteFileAtomic(const std::string& path, const void* data, size_t size, std::string* why) {
    SysDurableFile_c file;
    const bool ok = file.Open(path) && file.Write(data, size) && file.Commit();
    if (!ok && why != nullptr) *why = file.Error();
    return ok;
}

bool SysAppendFile(const std::string& path, const void* data, size_t size) {
    std::string p = SysResolvePath(path);
    int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, data, size);
    ok = (::close(fd) == 0) && ok;
    return ok;
}

bool SysRemoveFile(const std::string& path) {
    return ::unlink(SysResolvePath(path).c_str()) == 0;
}

bool SysRenameFile(const std::string& from, const std::string& to) {
    return ::rename(SysResolvePath(from).c_str(), SysResolvePath(to).c_str()) == 0;
}

bool SysMakeDirs(const std::string& input) {
    std::string path = SysResolvePath(input);
    if (path.empty()) return false;
    std::string cur;
    size_t pos = 0;
    while (pos <= path.size()) {
        size_t slash = path.find('/', pos);
        if (slash == std::string::npos) slash = path.size();
        cur = path.substr(0, slash);
        pos = slash + 1;
        if (cur.empty()) continue;
        struct stat st;
        if (::stat(cur.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) return false;
            continue;
        }
        if (::mkdir(cur.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    return true;
}

std::string SysCurrentDir() {
    char buf[4096];
    if (!::getcwd(buf, sizeof buf)) return std::string();
    return buf;
}

std::vector<std::string> SysListFiles(const std::string& dir) {
    std::vector<std::string> names;
    std::string d = SysResolvePath(dir);
    DIR* h = ::opendir(d.c_str());
    if (!h) return names;
    while (dirent* e = ::readdir(h)) {
        std::string full = d + "/" + e->d_name;
        struct stat st;
        if (::stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode)) names.push_back(e->d_name);
    }
    ::closedir(h);
    std::sort(names.begin(), names.end());
    return names;
}

int64_t SysFileModifiedTime(const std::string& path) {
    struct stat st;
    if (::stat(SysResolvePath(path).c_str(), &st) != 0) return -1;
    return int64_t(st.st_mtime);
}

namespace {

bool IsReservedDeviceName(const std::string& name) {
    std::string stem = name.substr(0, name.find('.'));
    while (!stem.empty() && stem.back() == ' ')
        stem.pop_back();
    for (char& c : stem)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL") return true;
    return stem.size() == 4 && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0) &&
           stem[3] >= '1' && stem[3] <= '9';
}

} // namespace

bool SysIsSafeFileName(const std::string& name) {
    if (name.empty() || name[0] == '.') return false;
    if (IsReservedDeviceName(name)) return false;
    if (name.find("..") != std::string::npos) return false;
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\') return false;
    }
    return true;
}
