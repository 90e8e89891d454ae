// The game's command line as a person meets it: the exit code and the key
// words of what it says for help, strange switches, a wrong data folder and
// a machine without a display or sound. Each case runs the program's own
// entry in this process, headless.
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <functional>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/files/data_path.h"
#include "shell/command_line.h"
#include "shell/startup.h"
#include "shell/shell_hooks.h"
#include "tests/support/temp_dir.h"
#include "tests/support/sample_cache.h"
#include "tools/sample/sample_data.h"

namespace {

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Run_s {
    int code;
    std::string out, err;
};

Run_s RunGameMain(std::vector<std::string> words) {
    words.insert(words.begin(), "orvane");
    std::vector<const char*> argv;
    for (const std::string& w : words)
        argv.push_back(w.c_str());
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    Run_s run;
    run.code = GameMain(int(argv.size()), argv.data());
    run.out = ::testing::internal::GetCapturedStdout();
    run.err = ::testing::internal::GetCapturedStderr();
    return run;
}

// The same run in a child process, killed when it has not ended within the
// given seconds: a run that never ends fails its test instead of hanging it.
struct ChildRun_s {
    bool ended;
    int code;
    std::string err;
};

ChildRun_s RunGameMainWithin(int seconds, std::vector<std::string> words,
                             const std::function<int()>& body = {}) {
    words.insert(words.begin(), "orvane");
    char errPath[] = "/tmp/orvane-child-XXXXXX";
    const int errFd = ::mkstemp(errPath);
    if (errFd < 0) return {false, -1, "no scratch file"};
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(errFd, STDERR_FILENO);
        std::vector<const char*> argv;
        for (const std::string& w : words)
            argv.push_back(w.c_str());
        const int code = body ? body() : GameMain(int(argv.size()), argv.data());
        std::fflush(stderr);
        ::_exit(code);
    }
    ChildRun_s run{false, -1, {}};
    int status = 0;
    for (int tenths = 0; child > 0 && tenths < seconds * 10; ++tenths) {
        if (::waitpid(child, &status, WNOHANG) == child) {
            run.ended = true;
            break;
        }
        ::usleep(100000);
    }
    if (child > 0 && !run.ended) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    if (run.ended && WIFEXITED(status)) run.code = WEXITSTATUS(status);
    run.err = FileBytes(errPath);
    ::close(errFd);
    ::unlink(errPath);
    return run;
}

struct GameCase_s {
    std::vector<std::string> words; // "@" stands for the test folder and a slash
    int code;
    std::vector<std::string> says; // in stdout for code 0, else in stderr
};

class GameCommandLine : public ::testing::Test {
  protected:
    TempDir_c dir;
    // The display and sound the process was given: the cases change them,
    // and the tests after them open their windows on them.
    static constexpr const char* kKeptVariables[] = {"SDL_VIDEODRIVER", "SDL_AUDIODRIVER", "DISPLAY",
                                                     "WAYLAND_DISPLAY"};
    std::vector<std::pair<std::string, std::optional<std::string>>> kept;

    void SetUp() override {
        for (const char* name : kKeptVariables) {
            const char* value = std::getenv(name);
            kept.emplace_back(name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
        }
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string error;
        ASSERT_TRUE(WriteCachedSampleDataSet(dir.File("data"), kDefaultSampleSeed, error)) << error;
        dir.Write("note.txt", "not a folder");
    }
    void TearDown() override {
        unsetenv("ORVANE_QUIT_AFTER_FRAMES");
        for (const auto& [name, value] : kept) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        gDataBase[0] = 0;
    }

    void Check(const GameCase_s& c) {
        std::vector<std::string> words;
        std::string line;
        for (const std::string& w : c.words) {
            std::string word = w;
            const size_t at = word.find('@');
            if (at != std::string::npos) word.replace(at, 1, dir.Path() + "/");
            words.push_back(word);
            line += " " + w;
        }
        const Run_s run = RunGameMain(words);
        EXPECT_EQ(run.code, c.code) << "orvane" << line << "\n" << run.err;
        const std::string& text = c.code == 0 ? run.out : run.err;
        for (const std::string& word : c.says)
            EXPECT_NE(text.find(word), std::string::npos)
                << "orvane" << line << ": missing '" << word << "' in\n"
                << text;
        if (c.code != 0) {
            EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line expected:\n" << run.err;
            EXPECT_NE(run.err.rfind("orvane: ", 0), std::string::npos) << run.err;
        }
    }
};

TEST_F(GameCommandLine, HelpSwitchesAndDataFolder) {
    const GameCase_s cases[] = {
        {{"--help"},
         0,
         {"usage: orvane [--data DIR]", "holds dat/", "-debugMode", "-tDump", "SDL_VIDEODRIVER"}},
        {{"-h", "-bDump"}, 0, {"usage: orvane"}},
        {{"--bogus"}, 2, {"unknown switch '--bogus'", "orvane --help"}},
        {{"--data", "@data", "start"}, 2, {"unknown switch 'start'"}},
        {{"--data"}, 2, {"--data needs a folder"}},
        {{"--data", "@nowhere"}, 1, {"does not exist", "DIR must be the folder that holds dat/"}},
        {{"--data", "@data/dat"}, 1, {"holds no dat/", "dat/ folder itself", "give its parent"}},
        {{"--data=@note.txt"}, 1, {"is a file, not a folder", "holds dat/"}},
    };
    for (const GameCase_s& c : cases)
        Check(c);
}

// The help names each option as a person writes it: none of the parser's
// artefacts ("FILE:FILE", "SIDES:{both,...}", "N:INT in [...]", "Needs:").
TEST_F(GameCommandLine, HelpReadsWithoutTheParsersArtefacts) {
    const Run_s run = RunGameMain({"--help"});
    ASSERT_EQ(run.code, 0);
    for (const char* artefact :
         {":INT", ":FILE", ":DIR", ":TEXT", ":{", "Needs:", "Excludes:", "REQUIRED", " in [", "FILE:"})
        EXPECT_EQ(run.out.find(artefact), std::string::npos) << "--help shows '" << artefact << "':\n"
                                                             << run.out;
    for (const char* written : {"--script FILE ", "--ai both|axis|soviet|none ", "--turns N ", "--autosave "})
        EXPECT_NE(run.out.find(written), std::string::npos) << "no '" << written << "' in\n" << run.out;
}

TEST_F(GameCommandLine, TestSwitchesAreListedAndRefuseBadValues) {
    dir.Write("bad_script.txt", "wait 3\njump\n");
    dir.Write("big_script.txt", std::string(size_t(1) << 20, '\n') + "\n");
    const GameCase_s cases[] = {
        {{"--help"}, 0, {"--seed N", "--fast", "--script FILE", "--shot-dir DIR", "shot NAME"}},
        {{"--seed", "x", "--data", "@data"}, 2, {"--seed"}},
        {{"--script", "@missing.txt", "--data", "@data"}, 2, {"--script"}},
        {{"--script", "@bad_script.txt", "--data", "@data"}, 2, {"line 2: unknown command 'jump'"}},
        // The switch, then the reader's own words, each once.
        {{"--script", "@big_script.txt", "--data", "@data"},
         2,
         {"orvane: --script: the script " + dir.Path() +
          "/big_script.txt holds 1048577 bytes, more than the "
          "1048576 bytes (1 MiB) a script may hold"}},
    };
    for (const GameCase_s& c : cases)
        Check(c);
    StartupOptions_s parsed;
    std::string text;
    const char* argv[] = {"orvane", "--seed", "7", "--fast", "--shot-dir", "shots", "-lDump"};
    ASSERT_EQ(ParseStartupArgs(7, argv, parsed, text), StartupArgs_e::Start) << text;
    EXPECT_TRUE(parsed.seeded);
    EXPECT_EQ(parsed.seed, 7u);
    EXPECT_TRUE(parsed.fast);
    EXPECT_EQ(parsed.shotDir, "shots");
    EXPECT_EQ(parsed.switches, std::vector<std::string>{"-lDump"});
    // The test switches never hold one of the six found inside words.
    for (const char* option :
         {"--data", "--no-video", "--seed", "--fast", "--script", "--shot-dir", "--help"})
        for (const char* sw : kCommandLineSwitches)
            EXPECT_EQ(std::string(option).find(sw), std::string::npos) << option << " holds " << sw;
}

TEST_F(GameCommandLine, ScenarioRunSwitchesGoTogetherAndRefuseBadValues) {
    dir.Write("note2.txt", "a file");
    const GameCase_s cases[] = {
        {{"--help"}, 0, {"--scenario NAME", "--ai both|axis|soviet|none", "--turns N --save PATH"}},
        {{"--ai", "robots", "--data", "@data"}, 2, {"--ai"}},
        {{"--scenario", "border41", "--turns", "3", "--data", "@data"}, 2, {"--save"}},
        {{"--scenario", "border41", "--save", "@out.sav", "--data", "@data"}, 2, {"--turns"}},
        {{"--turns", "3", "--save", "@out.sav", "--data", "@data"}, 2, {"--scenario"}},
        {{"--scenario", "border41", "--turns", "0", "--save", "@out.sav", "--data", "@data"}, 2, {"--turns"}},
        {{"--scenario", "border41", "--turns", "1", "--save", "@data", "--data", "@data"},
         2,
         {"is a folder"}},
        {{"--scenario", "border41", "--turns", "1", "--save", "@note2.txt/x.sav", "--data", "@data"},
         2,
         {"no such folder"}},
    };
    for (const GameCase_s& c : cases)
        Check(c);
    // Malformed words: each is refused in one line that names the switch,
    // with status 2, before anything starts.
    const std::vector<std::string> run = {"--scenario", "border41", "--turns", "2", "--save", "@out.sav"};
    const struct {
        std::vector<std::string> words; // put in front of the run above
        std::vector<std::string> says;
    } malformed[] = {
        {{"--frobnicate"}, {"unknown switch '--frobnicate'"}},
        {{"-q"}, {"unknown switch '-q'"}},
        {{"--turns", "abc"}, {"--turns", "abc"}},
        {{"--turns", "-3"}, {"--turns", "-3"}},
        {{"--turns", "1.5"}, {"--turns", "1.5"}},
        {{"--turns", "99999999999"}, {"--turns", "99999999999"}},
        {{"--turns", "1001"}, {"--turns", "1001"}},
        {{"--ai", "BOTH"}, {"--ai", "BOTH"}},
        {{"--ai", "both", "--ai", "none"}, {"--ai"}},
        {{"--ai", "--turns"}, {"--ai"}},
        {{"--scenario", "--ai", "both"}, {"--scenario", "needs a NAME, not the switch '--ai'"}},
        {{"--save", "--fast"}, {"--save", "needs a PATH, not the switch '--fast'"}},
        {{"--shot-dir", "--fast"}, {"--shot-dir", "needs a DIR"}},
        {{"--data", "--fast"}, {"--data needs a folder"}},
        {{"--ai="}, {"--ai"}},
        {{"--seed", "-1"}, {"--seed"}},
    };
    for (const auto& m : malformed) {
        std::vector<std::string> words = m.words;
        words.insert(words.end(), run.begin(), run.end());
        words.insert(words.end(), {"--data", "@data"});
        Check({words, 2, m.says});
    }
    // A switch left without its value at the end of the line.
    for (const char* option : {"--scenario", "--save", "--turns", "--ai", "--seed", "--data"})
        Check({{"--data", "@data", option}, 2, {option}});
    StartupOptions_s parsed;
    std::string text;
    const char* argv[] = {"orvane",  "--scenario", "winter41", "--ai", "soviet",
                          "--turns", "2",          "--save",   "a.sav"};
    ASSERT_EQ(ParseStartupArgs(9, argv, parsed, text), StartupArgs_e::Start) << text;
    EXPECT_EQ(parsed.scenario, "winter41");
    EXPECT_EQ(parsed.computerSides, "soviet");
    EXPECT_EQ(parsed.turns, 2);
    EXPECT_EQ(parsed.savePath, "a.sav");
}

TEST_F(GameCommandLine, StartsWithSwitchesInsideWordsAndEndsWithZero) {
    setenv("ORVANE_QUIT_AFTER_FRAMES", "3", 1);
    Check({{"x-debugmusicy", "--data", "@data"}, 0, {}});
}

// --ai holds for its run: the default options written at the end are the
// ones a run without it writes, whichever sides it named.
TEST_F(GameCommandLine, TheComputerSidesOfOneRunAreNotWrittenToTheSettings) {
    setenv("ORVANE_QUIT_AFTER_FRAMES", "3", 1);
    const std::string settings = dir.File("data/dat/save/tevgame.dat");
    Check({{"--data", "@data", "--no-video"}, 0, {}});
    const std::string plain = FileBytes(settings);
    ASSERT_EQ(plain.size(), 800u) << settings;
    for (const char* sides : {"both", "none"}) {
        Check({{"--data", "@data", "--no-video", "--ai", sides}, 0, {}});
        EXPECT_TRUE(FileBytes(settings) == plain) << "--ai " << sides;
    }
}

TEST_F(GameCommandLine, WithoutDataOptionTheWorkingFolderMustHoldDat) {
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    Check({{}, 1, {"working folder holds no dat/", "--data DIR", "orvane-tool sample"}});
    ASSERT_EQ(chdir(here), 0);
}

TEST_F(GameCommandLine, NoDisplayIsSaidAndEndsWithOne) {
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    Check({{"--data", "@data"}, 1, {"no display", "DISPLAY", "SDL_VIDEODRIVER=dummy"}});
}

// Turns that the computer plays for both sides need nobody at a window:
// they run without a display and end with 0 once saved.
TEST_F(GameCommandLine, UnattendedTurnsRunWithoutADisplay) {
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    const std::string save = dir.File("alone.sav");
    Check({{"--data", "@data", "--no-video", "--fast", "--scenario", "border41", "--ai", "both", "--turns",
            "1", "--save", save},
           0,
           {}});
    EXPECT_GT(FileBytes(save).size(), 1000u);
    // A side left to a person still needs one.
    Check({{"--data", "@data", "--scenario", "border41", "--ai", "axis", "--turns", "1", "--save", save},
           1,
           {"no display"}});
    // Start-up chose the dummy driver for this process; the later cases
    // choose their own.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "");
}

TEST_F(GameCommandLine, AnUnreachableDisplayIsSaidAndEndsWithOne) {
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("WAYLAND_DISPLAY");
    setenv("DISPLAY", ":9731", 1);
    const Run_s run = RunGameMain({"--data", dir.File("data")});
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("orvane: cannot open the game window on display :9731: "), std::string::npos)
        << run.err;
}

// The video system's own reason is in the one line that says the window
// cannot be made.
TEST_F(GameCommandLine, AWindowThatCannotBeMadeSaysWhy) {
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    const Run_s run = RunGameMain({"--data", dir.File("data"), "--no-video"});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err.rfind("orvane: cannot open the game window", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(": no-such-driver not available"), std::string::npos) << run.err;
}

TEST_F(GameCommandLine, WithoutSoundTheGameSaysSoOnceAndRunsSilent) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    setenv("ORVANE_QUIT_AFTER_FRAMES", "3", 1);
    const Run_s run = RunGameMain({"--data", dir.File("data")});
    EXPECT_EQ(run.code, 0) << run.err;
    const std::string said = "no audio device could be opened";
    const size_t at = run.err.find(said);
    ASSERT_NE(at, std::string::npos) << run.err;
    EXPECT_EQ(run.err.find(said, at + 1), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("running without sound"), std::string::npos);
}

// A --turns run that never reaches a scenario waited at the main menu for
// ever (a signal there only asks the exit question): an empty or unknown
// --scenario is refused at once with status 2, before anything starts, and
// nothing is saved.
TEST_F(GameCommandLine, ATurnsRunWithoutAScenarioIsRefusedAtOnce) {
    const std::string save = dir.File("x.sav");
    const struct {
        std::vector<std::string> words;
        const char* says;
    } cases[] = {
        {{"--scenario", "", "--ai", "both", "--turns", "1", "--save", save},
         "--scenario: needs a NAME, not an empty word"},
        {{"--scenario", "nosuch", "--ai", "both", "--turns", "1", "--save", save},
         "'nosuch': no such scenario in"},
        {{"--scenario", "../border41", "--ai", "both", "--turns", "1", "--save", save},
         "is not a scenario name"},
        {{"--scenario", "nosuch"}, "'nosuch': no such scenario in"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> words = {"--data", dir.File("data"), "--no-video", "--fast"};
        words.insert(words.end(), c.words.begin(), c.words.end());
        const ChildRun_s run = RunGameMainWithin(20, words);
        ASSERT_TRUE(run.ended) << c.words[1] << ": still running after 20 seconds";
        EXPECT_EQ(run.code, 2) << c.words[1] << "\n" << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("screen steps"), std::string::npos) << "start-up ran:\n" << run.err;
        EXPECT_FALSE(std::ifstream(save).good());
    }
    // Past the command line (a caller of its own): the run ends non-zero at
    // the end of its start-up rather than at the main menu.
    const ChildRun_s run = RunGameMainWithin(120, {}, [this] {
        StartupOptions_s options;
        options.dataDir = dir.File("data");
        options.noVideo = true;
        options.fast = true;
        options.computerSides = "both";
        options.turns = 1;
        options.savePath = dir.File("x.sav");
        return RunGame(options);
    });
    ASSERT_TRUE(run.ended) << "still running after 120 seconds";
    EXPECT_NE(run.code, 0) << run.err;
    EXPECT_NE(run.err.find("no scenario to play the --turns of"), std::string::npos) << run.err;
    EXPECT_FALSE(std::ifstream(save).good());
}

// The save of a --turns run is renamed over its target: a FIFO, a device or
// a read-only file given as --save is refused with status 2 before the game
// starts, and left as it was.
TEST_F(GameCommandLine, ASaveThatIsNoPlainWritableFileIsRefused) {
    const std::string fifo = dir.File("out.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    dir.Write("kept.sav", "old");
    ASSERT_EQ(::chmod(dir.File("kept.sav").c_str(), 0444), 0);
    std::vector<std::pair<std::string, std::string>> targets = {
        {"@out.fifo", "it is a FIFO (named pipe), not a regular file"},
        {"@kept.sav", "the file is read-only"}};
    const bool device = ::mknod(dir.File("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    if (device) targets.push_back({"@null", "it is a character device, not a regular file"});
    for (const auto& [target, reason] : targets)
        Check(
            {{"--data", "@data", "--scenario", "border41", "--ai", "both", "--turns", "1", "--save", target},
             2,
             {"--save cannot write", reason}});
    struct stat st;
    ASSERT_EQ(::stat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(FileBytes(dir.File("kept.sav")), "old");
    if (device) {
        ASSERT_EQ(::stat(dir.File("null").c_str(), &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode));
    } else {
        GTEST_SKIP() << "no character device can be made here; the FIFO and the read-only file were checked";
    }
}

// A save that the system stops half-way (a full disk; here the file size
// limit, which fails the same write) says the system's reason, not only
// that it could not be written.
TEST_F(GameCommandLine, ASaveTheSystemCannotWriteSaysWhy) {
    const std::string save = dir.File("x.sav");
    const std::string data = dir.File("data");
    const ChildRun_s run = RunGameMainWithin(120, {}, [&] {
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = {};
        ::getrlimit(RLIMIT_FSIZE, &small);
        small.rlim_cur = 64 * 1024;
        if (::setrlimit(RLIMIT_FSIZE, &small) != 0) return 99;
        const char* argv[] = {"orvane",     "--data",   data.c_str(), "--no-video", "--fast",
                              "--scenario", "border41", "--ai",       "both",       "--turns",
                              "1",          "--save",   save.c_str()};
        return GameMain(int(std::size(argv)), argv);
    });
    ASSERT_TRUE(run.ended) << "still running after 120 seconds";
    ASSERT_NE(run.code, 99) << "the file size limit cannot be set here";
    EXPECT_EQ(run.code, 3) << run.err;
    EXPECT_NE(run.err.find("cannot write the save '" + save + "': " + std::strerror(EFBIG)),
              std::string::npos)
        << run.err;
    EXPECT_FALSE(std::ifstream(save).good());
}

} // namespace
