// What the commands that change a game (play, move, attack, resume) ask of
// the save they load and of the file they write: a save that check refuses
// is neither played nor written again, a locked play-by-e-mail side is played
// only with its password from standard input, an output that is not a plain
// writable file is left as it was, and every refusal says what is wrong.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/heap.h"
#include "engine/text/utf.h"
#include "platform/sys/clock.h"
#include "state/game/pbem.h"
#include "state/game/save_load.h"
#include "state/hooks/start_hooks.h"
#include "state/records/game_tables.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/tool_fixture.h"
#include "tools/fixture_builder.h"
#include "tools/commands/tool_commands.h"

namespace {

std::string GameChangeFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct GameChangeRun_s {
    int code;
    std::string out, err;
};

struct GameChange : ::testing::Test {
    TempDir_c dir;
    FixtureWorld_c w;
    int unit = 0;

    void SetUp() override {
        ASSERT_TRUE(EngInitHeap(25000000));
        const ToolFrontTypes_s t = SetUpToolFront(w);
        unit = w.AddUnit({.name = "1st", .nat = 1, .x = 70, .y = 70, .obType = t.foot, .move = 16});
        w.Control(72, 70, 2);
        w.AddUnit({.name = "100th", .nat = 12, .x = 72, .y = 70, .obType = t.rifles});
    }
    std::string Save() {
        const std::string save = SaveToolFixture(w, dir);
        EXPECT_FALSE(save.empty());
        return save;
    }
    // The command line of each command on SAVE, writing OUT.
    std::vector<std::string> Words(const std::string& command, const std::string& save,
                                   const std::string& out) {
        if (command == "play") return {"play", "--data", dir.Path(), save, "--turns", "1", "--out", out};
        if (command == "move")
            return {"move", "--data", dir.Path(), save, std::to_string(unit), "71", "70", out};
        if (command == "attack") return {"attack", "--data", dir.Path(), save, "71", "70", out};
        return {"resume", "--data", dir.Path(), save, out};
    }
    // Runs the program on the words; with input, standard input reads it.
    static GameChangeRun_s Run(std::vector<std::string> words, const char* input = nullptr) {
        words.insert(words.begin(), "orvane-tool");
        int saved = -1;
        if (input != nullptr) {
            int fds[2];
            EXPECT_EQ(::pipe(fds), 0);
            EXPECT_EQ(::write(fds[1], input, std::strlen(input)), ssize_t(std::strlen(input)));
            ::close(fds[1]);
            saved = ::dup(STDIN_FILENO);
            ::dup2(fds[0], STDIN_FILENO);
            ::close(fds[0]);
        }
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        GameChangeRun_s run;
        run.code = ToolMain(words);
        run.out = ::testing::internal::GetCapturedStdout();
        run.err = ::testing::internal::GetCapturedStderr();
        if (saved >= 0) {
            ::dup2(saved, STDIN_FILENO);
            ::close(saved);
        }
        return run;
    }
};

const char* const kGameChangeCommands[] = {"play", "move", "attack", "resume"};

// Negative movement points: the load takes the file, the invariants do not.
TEST_F(GameChange, ASaveThatCheckRefusesIsNeitherPlayedNorWritten) {
    gUnits[unit].cur = -1;
    const std::string save = Save();
    const GameChangeRun_s check = Run({"check", "--data", dir.Path(), save});
    ASSERT_EQ(check.code, kToolFailed);
    for (const char* command : kGameChangeCommands) {
        SCOPED_TRACE(command);
        const std::string out = dir.File(std::string(command) + ".sav");
        const GameChangeRun_s run = Run(Words(command, save, out));
        EXPECT_EQ(run.code, kToolFailed) << run.out;
        EXPECT_NE(
            run.err.find("front.sav' breaks an invariant of the game (first: unit 1 has negative movement "
                         "points (-1 of 16)); orvane-tool check lists them"),
            std::string::npos)
            << run.err;
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

// The Axis side set its password; the Soviet side chose none, then one.
TEST_F(GameChange, ALockedSideIsPlayedOnlyWithItsPasswordFromStandardInput) {
    gGameState.isPbem = 1;
    gGameState.pbemStarted = 1;
    ASSERT_TRUE(StoreSidePassword(1, u"eagle"));
    ASSERT_TRUE(StoreSidePassword(2, u""));
    const std::string save = Save();
    const struct {
        const char* command;
        bool flag;
        const char* input;
        const char* says;
    } refused[] = {
        {"move", false, nullptr,
         "the Axis side of this play-by-e-mail game is locked by its password; give it on "
         "standard input with --password-stdin"},
        {"attack", false, nullptr, "is locked by its password"},
        {"play", false, nullptr, "is locked by its password"},
        {"move", true, "bear\n", "wrong password for the Axis player"},
        {"move", true, "", "no password for the Axis player on standard input: standard input ended"},
        {"move", true, "Eagle\n", "wrong password for the Axis player"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(std::string(c.command) + (c.input ? std::string(" with ") + c.input : std::string()));
        const std::string out = dir.File("refused.sav");
        std::vector<std::string> words = Words(c.command, save, out);
        if (c.flag) words.push_back("--password-stdin");
        const GameChangeRun_s run = Run(words, c.input);
        EXPECT_EQ(run.code, kToolFailed);
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(std::filesystem::exists(out));
    }
    // With its password the side moves; the Soviet side needs none.
    const std::string moved = dir.File("moved.sav");
    std::vector<std::string> words = Words("move", save, moved);
    words.push_back("--password-stdin");
    GameChangeRun_s run = Run(words, "eagle\n");
    ASSERT_EQ(run.code, 0) << run.err;
    gActiveScreenId = kScreenLoad;
    ASSERT_TRUE(LoadGame(EngUtf8ToUtf16(moved).c_str(), true, false));
    EXPECT_EQ(gUnits[unit].x, 71);
    words = Words("play", save, dir.File("played.sav"));
    words.push_back("--password-stdin");
    run = Run(words, "eagle\r\n");
    EXPECT_EQ(run.code, 0) << run.err;

    // Both sides locked: a full turn plays both, one line each, the side to
    // move first.
    ASSERT_TRUE(StoreSidePassword(2, u"bear"));
    const std::string both = Save();
    words = Words("play", both, dir.File("both.sav"));
    words.push_back("--password-stdin");
    run = Run(words, "eagle\n");
    EXPECT_EQ(run.code, kToolFailed);
    EXPECT_NE(run.err.find("no password for the Soviet player on standard input"), std::string::npos)
        << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir.File("both.sav")));
    run = Run(words, "bear\neagle\n");
    EXPECT_EQ(run.code, kToolFailed);
    EXPECT_NE(run.err.find("wrong password for the Axis player"), std::string::npos) << run.err;
    run = Run(words, "eagle\nbear\n");
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(std::filesystem::exists(dir.File("both.sav")));
}

// A password kept as text by an older save is taken once and written back
// in its protected form.
TEST_F(GameChange, ALegacyPasswordUnlocksAndIsWrittenProtected) {
    gGameState.isPbem = 1;
    gGameState.pbemStarted = 1;
    std::memset(gGameState.passwords, 0, sizeof gGameState.passwords);
    std::memcpy(gGameState.passwords[1], u"eagle", 5 * sizeof(char16_t));
    const std::string save = Save();
    std::vector<std::string> words = Words("move", save, dir.File("moved.sav"));
    EXPECT_EQ(Run(words).code, kToolFailed);
    words.push_back("--password-stdin");
    const GameChangeRun_s run = Run(words, "eagle\n");
    ASSERT_EQ(run.code, 0) << run.err;
    gActiveScreenId = kScreenLoad;
    ASSERT_TRUE(LoadGame(EngUtf8ToUtf16(dir.File("moved.sav")).c_str(), true, false));
    EXPECT_EQ(gGameState.passwords[1][0], kPasswordMarker);
    EXPECT_TRUE(MatchSidePassword(1, u"eagle"));
}

// A FIFO, a character device (such as /dev/null, made here) and a read-only
// file given as OUT are refused before any work, with a non-zero status, and
// stay as they were: the write would have renamed a new file over them.
TEST_F(GameChange, AnOutputThatIsNoPlainWritableFileIsLeftAsItWas) {
    const std::string save = Save();
    const std::string fifo = dir.File("out.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string readOnly = dir.File("kept.sav");
    dir.Write("kept.sav", "old");
    ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
    std::vector<std::pair<std::string, std::string>> targets = {
        {fifo, "it is a FIFO (named pipe), not a regular file"}, {readOnly, "the file is read-only"}};
    const std::string device = dir.File("null");
    const bool haveDevice = ::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    if (haveDevice) targets.push_back({device, "it is a character device, not a regular file"});
    for (const char* command : kGameChangeCommands)
        for (const auto& [target, reason] : targets) {
            SCOPED_TRACE(std::string(command) + " " + target);
            const GameChangeRun_s run = Run(Words(command, save, target));
            EXPECT_EQ(run.code, kToolFailed);
            EXPECT_EQ(run.err, std::string("orvane-tool: ") + command + ": cannot write '" + target +
                                   "': " + reason + "\n");
            EXPECT_EQ(run.out, ""); // nothing played, moved or fought
        }
    struct stat st;
    ASSERT_EQ(::stat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ASSERT_EQ(::stat(readOnly.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u);
    EXPECT_EQ(GameChangeFileBytes(readOnly), "old");
    if (!haveDevice)
        GTEST_SKIP() << "no character device can be made here; the FIFO and the read-only file were checked";
    ASSERT_EQ(::stat(device.c_str(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_EQ(st.st_rdev, makedev(1, 3));
}

// What a refusal says: the kind of thing given as SAVE, a save cut short of
// its gzip trailer, and the system's reason for a write that failed.
TEST_F(GameChange, RefusalsSayWhatIsWrong) {
    const std::string save = Save();
    const std::string fifo = dir.File("in.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string bytes = GameChangeFileBytes(save);
    std::ofstream(dir.File("cut.sav"), std::ios::binary)
        .write(bytes.data(), std::streamsize(bytes.size() - 1));
    const struct {
        std::vector<std::string> words;
        const char* says;
    } cases[] = {
        {{"play", "--data", dir.Path(), fifo, "--turns", "1", "--out", dir.File("p.sav")},
         "in.fifo' is a FIFO (named pipe), not a regular file"},
        {{"check", "--data", dir.Path(), fifo}, "in.fifo' is a FIFO (named pipe), not a regular file"},
        {{"check", "--data", dir.Path(), dir.File("dat")}, "dat' is a folder, not a saved game or scenario"},
        {{"move", "--data", dir.Path(), dir.File("cut.sav"), "1", "71", "70", dir.File("m.sav")},
         "cut.sav' is damaged: cut short: its gzip trailer (check sum and length, 8 bytes) is missing or "
         "incomplete "
         "after all"},
    };
    // The tool shows no window: the refused file's timed message is not held
    // for the settings' message delay (on the virtual clock, a hold would
    // move it on).
    SysUseVirtualClock(true, 1000);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words[0]);
        const GameChangeRun_s run = Run(c.words);
        EXPECT_EQ(run.code, kToolFailed);
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_EQ(SysNowMs(), 1000) << "a timed message was held";
    }
    SysUseVirtualClock(false, 0);

    // A disk that fills while the save is written (here the file size limit,
    // which fails the same write): the system's reason, and no file.
    struct rlimit old;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    void (*oldSignal)(int) = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    GameChangeRun_s runs[2];
    runs[0] = Run(Words("resume", save, dir.File("full.sav")));
    runs[1] = Run(Words("move", save, dir.File("full.sav")));
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);
    for (const GameChangeRun_s& run : runs) {
        EXPECT_EQ(run.code, kToolFailed);
        EXPECT_NE(run.err.find("cannot write '" + dir.File("full.sav") + "': " + std::strerror(EFBIG)),
                  std::string::npos)
            << run.err;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.File("full.sav")));
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_EQ(entry.path().filename().string().find("full.sav"), std::string::npos) << entry.path();
}

} // namespace
