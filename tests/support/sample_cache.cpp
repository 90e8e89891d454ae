#include "tests/support/sample_cache.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <random>

#include "tests/support/block_payload.h"
#include "tools/art/art_generator.h"

namespace fs = std::filesystem;

namespace {

// The running binary as "<name>-<size>-<mtime ns>-<inode>": a relinked
// binary is another one.
std::string BinaryIdentity(fs::path& exe) {
    std::error_code ec;
    exe = fs::read_symlink("/proc/self/exe", ec);
    struct stat st {};
    if (ec || ::stat(exe.c_str(), &st) != 0) return {};
    char id[160];
    std::snprintf(id, sizeof id, "%s-%lld-%lld%09ld-%llu", exe.filename().c_str(), (long long)st.st_size,
                  (long long)st.st_mtim.tv_sec, (long)st.st_mtim.tv_nsec, (unsigned long long)st.st_ino);
    return id;
}

// Drops the entries of earlier builds of this binary: nothing reads them again.
void DropOlderBuilds(const fs::path& root, const std::string& name, const std::string& identity) {
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(root, ec)) {
        const std::string dir = e.path().filename().string();
        if (dir != identity && dir.rfind(name + "-", 0) == 0) fs::remove_all(e.path(), ec);
    }
}

// An exclusive lock on a file while the object lives (none when the file
// cannot be opened: the entry is then made as if no other run were there).
class Lock_c {
  public:
    explicit Lock_c(const fs::path& file) : fd_(::open(file.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644)) {
        if (fd_ >= 0) ::flock(fd_, LOCK_EX);
    }
    ~Lock_c() {
        if (fd_ >= 0) ::close(fd_); // closing lets the lock go
    }
    Lock_c(const Lock_c&) = delete;
    Lock_c& operator=(const Lock_c&) = delete;

  private:
    int fd_;
};

bool CopyInto(const fs::path& from, const std::string& base) {
    std::error_code ec;
    fs::copy(from, base, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    return !ec;
}

} // namespace

bool WriteCachedSampleArt(const std::string& base, uint32_t seed, std::string& error) {
    fs::path exe;
    const std::string identity = BinaryIdentity(exe);
    if (identity.empty()) return WriteSampleArt(base, seed, error);
    const fs::path root = exe.parent_path().parent_path() / "sample_cache";
    char key[64];
    std::snprintf(key, sizeof key, "art-%" PRIu32 "-%016" PRIx64, seed, FingerprintTables());
    const fs::path entry = root / identity / key;
    std::error_code ec;
    fs::create_directories(root / identity, ec);
    if (ec) return WriteSampleArt(base, seed, error);
    // The runs started beside this one wait while it draws, instead of each
    // drawing the same art.
    const Lock_c lock(root / identity / (std::string(key) + ".lock"));
    if (fs::is_directory(entry, ec)) {
        if (CopyInto(entry, base)) return true;
        error = "cannot copy the sample art into " + base;
        return false;
    }

    // Drawn into a folder of its own, then moved into place whole: a run
    // that ends while drawing leaves no entry behind.
    std::random_device rd;
    const fs::path drawn =
        root / identity / ("drawing-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
    if (!WriteSampleArt(drawn.string(), seed, error)) {
        fs::remove_all(drawn, ec);
        return false;
    }
    fs::rename(drawn, entry, ec);
    if (ec) {
        error = "cannot keep the sample art as " + entry.string();
        fs::remove_all(drawn, ec);
        return false;
    }
    DropOlderBuilds(root, exe.filename().string(), identity);
    if (CopyInto(entry, base)) return true;
    error = "cannot copy the sample art into " + base;
    return false;
}
