#include "platform/sys/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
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
    int fd = ::open(p.c_str(), O_RDONLY);
    if (fd < 0) return -1;
    struct stat st;
    int64_t size = -1;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) size = int64_t(st.st_size);
    ::close(fd);
    return size;
}

bool SysFileExists(const std::string& path) { return SysFileSize(path) >= 0; }

bool SysIsDirectory(const std::string& path) {
    struct stat st;
    return ::stat(SysResolvePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool SysReadWholeFile(const std::string& path, std::vector<uint8_t>& out, int64_t maxBytes) {
    std::string p = SysResolvePath(path);
    int fd = ::open(p.c_str(), O_RDONLY);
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

std::string SysTempPathFor(const std::string& target) {
    static unsigned counter = 0;
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, ".tmp%d_%u", int(::getpid()), ++counter);
    return target + suffix;
}

bool SysWriteFileAtomic(const std::string& path, const void* data, size_t size) {
    std::string target = SysResolvePath(path);
    std::string tmp = SysTempPathFor(target);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, data, size);
    ok = (::fsync(fd) == 0) && ok;
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(tmp.c_str(), target.c_str()) == 0;
    if (!ok) ::unlink(tmp.c_str());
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

bool SysRemoveFile(const std::string& path) { return ::unlink(SysResolvePath(path).c_str()) == 0; }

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

bool SysIsSafeFileName(const std::string& name) {
    if (name.empty() || name[0] == '.') return false;
    if (name.find("..") != std::string::npos) return false;
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\') return false;
    }
    return true;
}
