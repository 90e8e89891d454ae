#include "platform/sys/files.h"
#include "tests/support/temp_dir.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>

#include <gtest/gtest.h>

TEST(SysFiles, ResolvesBackslashesAndCaseComponentByComponent) {
    TempDir_c dir;
    dir.Write("Dat/Art/Map.BMP", "x");
    EXPECT_EQ(SysResolvePath(dir.Path() + "\\dat\\art\\map.bmp"), dir.Path() + "/Dat/Art/Map.BMP");
    EXPECT_EQ(SysFileSize(dir.Path() + "/DAT/ART/MAP.bmp"), 1);
    // A missing file keeps the unmatched tail as given.
    EXPECT_EQ(SysFileSize(dir.Path() + "/dat/art/none.bmp"), -1);
}

TEST(SysFiles, WholeFileReadHonoursTheCap) {
    TempDir_c dir;
    dir.Write("a.bin", std::string(800, 'a'));
    dir.Write("empty.bin", "");
    std::vector<uint8_t> out{1, 2, 3};
    EXPECT_TRUE(SysReadWholeFile(dir.File("a.bin"), out, 800));
    EXPECT_EQ(out.size(), 800u);
    std::vector<uint8_t> kept{7};
    EXPECT_FALSE(SysReadWholeFile(dir.File("a.bin"), kept, 799));
    EXPECT_EQ(kept, std::vector<uint8_t>{7}); // a refused read changes nothing
    EXPECT_FALSE(SysReadWholeFile(dir.File("empty.bin"), kept));
    EXPECT_FALSE(SysReadWholeFile(dir.File("missing.bin"), kept));
}

TEST(SysFiles, AtomicWriteReplacesOrLeavesTheOldFile) {
    TempDir_c dir;
    dir.Write("s.dat", "old");
    ASSERT_TRUE(SysWriteFileAtomic(dir.File("s.dat"), "new!", 4));
    std::vector<uint8_t> out;
    ASSERT_TRUE(SysReadWholeFile(dir.File("s.dat"), out));
    EXPECT_EQ(std::string(out.begin(), out.end()), "new!");
    // A folder that does not exist: the write fails and leaves no file.
    EXPECT_FALSE(SysWriteFileAtomic(dir.File("nope/s.dat"), "x", 1));
    EXPECT_EQ(SysListFiles(dir.Path()), std::vector<std::string>{"s.dat"});
}

TEST(SysFiles, SafeNames) {
    struct Case {
        const char* name;
        bool ok;
    } cases[] = {{"game1.sav", true},
                 {"My Game", true},
                 {"", false},
                 {".hidden", false},
                 {"a/b", false},
                 {"a\\b", false},
                 {"..", false},
                 {"x..y", false},
                 {"tab\there", false},
                 {"\x7f", false},
                 {"Säve", true},
                 // Device names of other systems, in any case and with an extension.
                 {"CON", false},
                 {"nul.sav", false},
                 {"Lpt1", false},
                 {"com9.psv", false},
                 {"aux ", false},
                 {"CONSOLE", true},
                 {"COM10", true},
                 {"com0", true},
                 {"Contra", true}};
    for (const auto& c : cases)
        EXPECT_EQ(SysIsSafeFileName(c.name), c.ok) << c.name;
}

TEST(SysFiles, MakeDirsAndList) {
    TempDir_c dir;
    ASSERT_TRUE(SysMakeDirs(dir.Path() + "/dat/save"));
    EXPECT_TRUE(SysIsDirectory(dir.Path() + "/DAT/SAVE"));
    ASSERT_TRUE(SysAppendFile(dir.Path() + "/dat/save/log.txt", "a", 1));
    ASSERT_TRUE(SysAppendFile(dir.Path() + "/dat/save/log.txt", "b", 1));
    EXPECT_EQ(SysFileSize(dir.Path() + "/dat/save/log.txt"), 2);
}

namespace {

// A process id that no process holds: a child's, once it has been reaped.
long DeadPid() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return long(child);
}

// Sets a file's (or link's) times this many seconds back.
void Age(const std::string& path, int64_t seconds) {
    const struct timespec when[2] = {{::time(nullptr) - seconds, 0}, {::time(nullptr) - seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), when, AT_SYMLINK_NOFOLLOW), 0) << path;
}

} // namespace

// A durable write replaces the target whole, clears what killed writes of
// the same target left behind but never a temporary that a live write may
// still be making, never writes through a name someone else made, and keeps
// working for names near the file-name limit.
TEST(SysFiles, DurableWriteCleansStaleTemporariesAndFitsLongNames) {
    TempDir_c dir;
    const std::string target = dir.File("game.sav");
    dir.Write("game.sav", "old");
    const long dead = DeadPid(), live = long(::getppid());
    const auto name = [&dir](const std::string& path) { return path.substr(dir.Path().size() + 1); };
    struct Case_s {
        const char* what;
        std::string name;
        int64_t age;
        bool removed;
    };
    const Case_s cases[] = {
        {"a process that is gone", name(SysTempPathFor(target, 3, dead)), 0, true},
        {"this process's, open in no write", name(SysTempPathFor(target, 9)), 0, true},
        {"a live process's, being written", name(SysTempPathFor(target, 3, live)), 0, false},
        {"a live process's, untouched for two hours", name(SysTempPathFor(target, 4, live)), 7200, true},
        {"an older program's, just written", "game.sav.~00", 0, false},
        {"an older program's, untouched for two hours", "game.sav.~7f", 7200, true},
        {"another target's", "other.sav.~00", 7200, false},
        {"no temporary's name", "game.sav.~zz", 7200, false},
        {"a leading zero in the process id", "game.sav.~0" + std::to_string(dead) + ".00", 0, false},
    };
    for (const Case_s& c : cases) {
        dir.Write(c.name, "stale");
        if (c.age > 0) Age(dir.File(c.name), c.age);
    }
    dir.Write("keep.txt", "precious");
    const std::string link = name(SysTempPathFor(target, 5, dead));
    ASSERT_EQ(::symlink(dir.File("keep.txt").c_str(), dir.File(link).c_str()), 0);

    ASSERT_TRUE(SysWriteFileAtomic(target, "new", 3));
    std::vector<uint8_t> out;
    ASSERT_TRUE(SysReadWholeFile(target, out));
    EXPECT_EQ(std::string(out.begin(), out.end()), "new");
    ASSERT_TRUE(SysReadWholeFile(dir.File("keep.txt"), out));
    EXPECT_EQ(std::string(out.begin(), out.end()), "precious"); // the link was removed, not followed
    EXPECT_FALSE(std::filesystem::is_symlink(dir.File(link)));
    for (const Case_s& c : cases)
        EXPECT_EQ(std::filesystem::exists(dir.File(c.name)), !c.removed) << c.what << ": " << c.name;
    for (const Case_s& c : cases)
        if (!c.removed) std::filesystem::remove(dir.File(c.name));
    EXPECT_EQ(SysListFiles(dir.Path()), (std::vector<std::string>{"game.sav", "keep.txt"}));

    // A name of 255 bytes: the temporary's name is cut to fit, and its
    // leftovers are still recognised as this target's.
    const std::string longName = std::string(244, 'n') + "Ölfeld.sav"; // 244 + 11 bytes
    const std::string longTarget = dir.File(longName);
    ASSERT_TRUE(SysWriteFileAtomic(longTarget, "x", 1));
    EXPECT_EQ(SysFileSize(longTarget), 1);
    const std::string temp = SysTempPathFor(longTarget, 5);
    EXPECT_LE(temp.size() - dir.Path().size() - 1, 255u);
    EXPECT_TRUE(SysIsTempPathOf(longTarget, temp.substr(dir.Path().size() + 1)));
    ASSERT_TRUE(SysWriteFileAtomic(temp, "stale", 5)); // a leftover under the cut name
    ASSERT_TRUE(SysWriteFileAtomic(longTarget, "yz", 2));
    EXPECT_EQ(SysFileSize(longTarget), 2);
    EXPECT_EQ(SysFileSize(temp), -1);

    // An abandoned write leaves the old file and no temporary.
    {
        SysDurableFile_c file;
        ASSERT_TRUE(file.Open(target));
        ASSERT_TRUE(file.Write("half", 4));
    }
    ASSERT_TRUE(SysReadWholeFile(target, out));
    EXPECT_EQ(std::string(out.begin(), out.end()), "new");
    EXPECT_EQ(SysListFiles(dir.Path()).size(), 3u); // the target, keep.txt and the long name
}

// Two writes of one target at once, on two threads of this process: the
// second leaves the first's temporary alone, and both put their file in
// place, the last rename winning.
TEST(SysFiles, AWriteOfThisProcessKeepsItsTemporaryFromAnother) {
    TempDir_c dir;
    const std::string target = dir.File("same.sav");
    SysDurableFile_c first;
    ASSERT_TRUE(first.Open(target));
    ASSERT_TRUE(first.Write("first", 5));
    ASSERT_TRUE(SysWriteFileAtomic(target, "second", 6));
    EXPECT_EQ(SysFileSize(first.TempPath()), 5);
    ASSERT_TRUE(first.Commit()) << first.Error();
    std::vector<uint8_t> out;
    ASSERT_TRUE(SysReadWholeFile(target, out));
    EXPECT_EQ(std::string(out.begin(), out.end()), "first");
    EXPECT_EQ(SysListFiles(dir.Path()), std::vector<std::string>{"same.sav"});
}

// Processes writing one target over and over at the same time: no write
// fails, the target holds one writer's content whole, and no temporary is
// left behind.
TEST(SysFiles, ConcurrentWritersOfOneTargetAllSucceed) {
    TempDir_c dir;
    const std::string target = dir.File("same.sav");
    constexpr int kWriters = 3, kWrites = 150;
    std::vector<std::string> contents;
    for (int w = 0; w < kWriters; ++w)
        contents.push_back(std::string(size_t(20000 + 1000 * w), char('a' + w)));
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int failed = 0;
            for (int i = 0; i < kWrites; ++i)
                if (!SysWriteFileAtomic(target, contents[size_t(w)].data(), contents[size_t(w)].size()))
                    ++failed;
            ::_exit(std::min(failed, 100));
        }
        children.push_back(child);
    }
    for (size_t w = 0; w < children.size(); ++w) {
        int status = 0;
        ASSERT_EQ(::waitpid(children[w], &status, 0), children[w]);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "failed writes of writer " << w;
    }
    std::vector<uint8_t> out;
    ASSERT_TRUE(SysReadWholeFile(target, out));
    const std::string text(out.begin(), out.end());
    EXPECT_NE(std::find(contents.begin(), contents.end(), text), contents.end()) << text.size() << " bytes";
    EXPECT_EQ(SysListFiles(dir.Path()), std::vector<std::string>{"same.sav"});
}

// Things in place of a file that an open would wait on or read forever are
// refused at once.
TEST(SysFiles, NonRegularFilesAreRefusedWithoutWaiting) {
    TempDir_c dir;
    const std::string fifo = dir.File("tevpref.dat");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        const char* name;
        std::string path;
    } cases[] = {{"fifo", fifo}, {"folder", dir.Path()}, {"device", "/dev/zero"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> out;
        EXPECT_EQ(SysFileSize(c.path), -1);
        EXPECT_FALSE(SysFileExists(c.path));
        EXPECT_FALSE(SysReadWholeFile(c.path, out));
    }
}

namespace {

std::string FileText(const std::string& path) {
    std::vector<uint8_t> bytes;
    return SysReadWholeFile(path, bytes) ? std::string(bytes.begin(), bytes.end()) : std::string();
}

// Every name in a folder, special files too, sorted.
std::vector<std::string> AllNames(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

// A whole-file write ends in a rename, which would put a regular file in
// place of whatever stood there: a FIFO and a read-only file given as the
// target are refused before anything is written and stay as they were, and
// no temporary is left beside them. Root is refused the read-only file too.
TEST(SysFiles, AWriteLeavesAFifoAndAReadOnlyFileAsTheyWere) {
    TempDir_c dir;
    const std::string fifo = dir.File("out.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    dir.Write("kept.sav", "old");
    const std::string readOnly = dir.File("kept.sav");
    ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {{fifo, "it is a FIFO (named pipe), not a regular file"},
                 {readOnly, "the file is read-only"},
                 {dir.Path(), "it is a folder"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(SysWriteTargetProblem(c.path), c.reason);
        std::string why;
        EXPECT_FALSE(SysWriteFileAtomic(c.path, "new", 3, &why));
        EXPECT_EQ(why, c.reason);
        SysDurableFile_c file;
        EXPECT_FALSE(file.Open(c.path));
        EXPECT_EQ(file.Error(), c.reason);
    }
    struct stat st;
    ASSERT_EQ(::stat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ASSERT_EQ(::stat(readOnly.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u);
    EXPECT_EQ(FileText(readOnly), "old");
    EXPECT_EQ(AllNames(dir.Path()), (std::vector<std::string>{"kept.sav", "out.fifo"}));
    // With its owner's write bit back it may be replaced; a new name may always be written.
    ASSERT_EQ(::chmod(readOnly.c_str(), 0600), 0);
    EXPECT_EQ(SysWriteTargetProblem(readOnly), "");
    EXPECT_EQ(SysWriteTargetProblem(dir.File("new.sav")), "");
}

// A character device such as /dev/null, made in a scratch folder: as root a
// write would rename a file over it (and over the system's /dev/null).
TEST(SysFiles, AWriteLeavesACharacterDeviceAsItWas) {
    TempDir_c dir;
    const std::string device = dir.File("null");
    if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        GTEST_SKIP() << "no character device can be made here (" << std::strerror(errno) << ")";
    std::string why;
    EXPECT_FALSE(SysWriteFileAtomic(device, "new", 3, &why));
    EXPECT_EQ(why, "it is a character device, not a regular file");
    struct stat st;
    ASSERT_EQ(::stat(device.c_str(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_EQ(st.st_rdev, makedev(1, 3));
    EXPECT_EQ(AllNames(dir.Path()), std::vector<std::string>{"null"});
}

// A write that the system stops half-way (a full disk; here the file size
// limit, which fails the same writes) says the system's reason, and leaves
// the old file and no temporary.
TEST(SysFiles, AFailedWriteSaysTheSystemsReason) {
    TempDir_c dir;
    dir.Write("s.dat", "old");
    struct rlimit old;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    void (*oldSignal)(int) = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string big(64 * 1024, 'x');
    std::string why;
    const bool written = SysWriteFileAtomic(dir.File("s.dat"), big.data(), big.size(), &why);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);
    EXPECT_FALSE(written);
    EXPECT_EQ(why, std::strerror(EFBIG));
    EXPECT_EQ(FileText(dir.File("s.dat")), "old");
    EXPECT_EQ(SysListFiles(dir.Path()), std::vector<std::string>{"s.dat"});
}
