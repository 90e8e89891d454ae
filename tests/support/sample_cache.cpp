#include "tests/support/sample_cache.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <vector>

#include "tests/support/table_digest.h"
#include "tools/sample/art/art_generator.h"
#include "tools/fixture_builder.h"
#include "tools/sample/sample_data.h"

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

// The archives every test binary links, as "libraries-<hash of each one's
// size, mtime and inode>": the generated sample files depend on nothing
// else, so the binaries share them. Empty when an archive is missing or
// newer than the running binary (built from code the binary does not hold):
// the binary's own identity keys the entry then.
std::string LibrariesIdentity(const fs::path& exe) {
    static const char* const kLibraries[] = {
#include "sample_libraries.inc"
    };
    struct stat self {};
    if (::stat(exe.c_str(), &self) != 0) return {};
    std::vector<uint64_t> facts;
    for (const char* library : kLibraries) {
        struct stat st {};
        if (::stat(library, &st) != 0) return {};
        if (st.st_mtim.tv_sec > self.st_mtim.tv_sec ||
            (st.st_mtim.tv_sec == self.st_mtim.tv_sec && st.st_mtim.tv_nsec > self.st_mtim.tv_nsec))
            return {};
        facts.insert(facts.end(), {uint64_t(st.st_size), uint64_t(st.st_mtim.tv_sec),
                                   uint64_t(st.st_mtim.tv_nsec), uint64_t(st.st_ino)});
    }
    const uint64_t hash = DigestTableWords(0, facts.data(), facts.size() * sizeof facts[0]);
    char id[40];
    std::snprintf(id, sizeof id, "libraries-%016llx", (unsigned long long)hash);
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

// Copies the folder from into base; the reason it failed otherwise (a full
// disk, most often).
std::string CopyInto(const fs::path& from, const std::string& base) {
    std::error_code ec;
    fs::copy(from, base, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    return ec ? ec.message() : std::string();
}

using Maker = SampleCacheMaker;

// Copies the cache entry named key into base, made first by make when there
// is none; made straight into base when there is no cache to keep it in.
// With shared, an entry that only the generators make (from the libraries'
// code alone) is shared by every test binary built from the same archives.
bool WriteCached(const std::string& base, const std::string& key, const Maker& make, bool shared,
                 std::string& error) {
    fs::path exe;
    std::string identity = BinaryIdentity(exe);
    if (identity.empty()) return make(base, error);
    std::string name = exe.filename().string();
    if (shared) {
        const std::string libraries = LibrariesIdentity(exe);
        if (!libraries.empty()) {
            identity = libraries;
            name = "libraries";
        }
    }
    const fs::path root = exe.parent_path().parent_path() / "sample_cache";
    const fs::path entry = root / identity / key;
    std::error_code ec;
    fs::create_directories(root / identity, ec);
    if (ec) return make(base, error);
    // The runs started beside this one wait while it makes the entry,
    // instead of each making the same.
    const Lock_c lock(root / identity / (key + ".lock"));
    if (!fs::is_directory(entry, ec)) {
        // Made in a folder of its own, then moved into place whole: a run
        // that ends while making it leaves no entry behind.
        std::random_device rd;
        const fs::path made =
            root / identity / ("making-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
        if (!make(made.string(), error)) {
            fs::remove_all(made, ec);
            return false;
        }
        fs::rename(made, entry, ec);
        if (ec) {
            error = "cannot keep the sample files as " + entry.string() + ": " + ec.message();
            fs::remove_all(made, ec);
            return false;
        }
        DropOlderBuilds(root, name, identity);
    }
    const std::string why = CopyInto(entry, base);
    if (why.empty()) return true;
    error = "cannot copy the sample files into " + base + ": " + why;
    return false;
}

// Made or copied, the tables end cleared as a fixture world starts: what a
// test sees does not depend on whether an earlier run made the cache.
bool Emptied(bool written) {
    FixtureWorld_c world;
    world.Clear();
    return written;
}

} // namespace

bool WriteCachedSampleDataSet(const std::string& base, uint32_t seed, std::string& error) {
    const Maker make = [seed](const std::string& dir, std::string& why) {
        return WriteSampleDataSet(dir, seed, why);
    };
    return Emptied(WriteCached(base, "data-" + std::to_string(seed), make, true, error));
}

bool WriteCachedSampleSuite(const std::string& base, uint32_t seed, std::string& error) {
    const Maker make = [seed](const std::string& dir, std::string& why) {
        // The art is drawn from the tables the data set leaves holding the
        // main sample.
        return WriteSampleDataSet(dir, seed, why) && WriteSampleArt(dir, seed, why);
    };
    return Emptied(WriteCached(base, "suite-" + std::to_string(seed), make, true, error));
}

bool WriteCachedEntry(const std::string& base, const std::string& key, const SampleCacheMaker& make,
                      std::string& error) {
    return WriteCached(base, key, make, false, error);
}
