// orvane-tool as a person meets it: a table of command lines with their exit
// codes and the key words of what they print. Each line runs the program's
// own entry in this process; "@" in a word stands for the test folder.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/files/data_path.h"
#include "tests/support/temp_dir.h"
#include "tests/support/sample_cache.h"
#include "tools/sample/sample_data.h"
#include "tools/commands/tool_commands.h"

namespace {

// Runs orvane-tool command lines through ToolMain inside the test process and compares the exit
// code and the printed text. The tests build rows of ToolCase_s and hand them to Check, which
// expands the words, captures both output streams and picks the one to search. The rows share one
// folder on disk, written by SetUpTestSuite before the first test, so a file made by one row is
// still there for the later ones. Output names therefore matter: the tests that look for a file,
// present or absent, use names that no other row writes with success.
struct ToolCase_s {
    // The words after the program name; Check puts "orvane-tool" in front, so an empty list is the
    // bare command.
    std::vector<std::string> words;
    int code;
    std::vector<std::string> says; // in stdout for code 0, else in the one line on stderr
};

class ToolCommandLine : public ::testing::Test {
  protected:
    // Static because the suite's setup runs before a test object exists. The suite owns it: made
    // in SetUpTestSuite, deleted in TearDownTestSuite.
    static TempDir_c* dir;

    // One data folder for the whole suite: writing it takes a while.
    static void SetUpTestSuite() {
        dir = new TempDir_c;
        std::string error;
        ASSERT_TRUE(WriteCachedSampleDataSet(dir->File("data"), kDefaultSampleSeed, error)) << error;
        // Plain text that even speaks of a saved game; dump, roundtrip, resume and play must all
        // refuse it.
        dir->Write("note.txt", "Orvane is a game of the war in the East; this is not a saved game.\n");
        // A scenario under a saved game's extension, so that resume can tell what it is by the
        // content alone.
        std::filesystem::copy_file(dir->File("data/dat/scen/border41.scn"), dir->File("renamed.sav"));
        // Must exist before the rows run: it takes their output files, and one row names the
        // folder itself as the output to get "it is a folder".
        std::filesystem::create_directory(dir->File("out"));
    }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }
    // gDataBase is global and the commands run in this process, so a path left in it would reach
    // the next test. It is emptied after a test, not between the rows of one.
    void TearDown() override { gDataBase[0] = 0; }

    static void Check(const ToolCase_s& c) {
        std::vector<std::string> argv{"orvane-tool"};
        std::string line = "orvane-tool";
        for (const std::string& w : c.words) {
            std::string word = w;
            // The first "@" may stand inside a word: "--data=@x" becomes "--data=" plus the
            // folder, a slash and "x". A second "@" in the same word would stay as it is.
            const size_t at = word.find('@');
            if (at != std::string::npos) word.replace(at, 1, dir->Path() + "/");
            argv.push_back(word);
            // The message keeps the word as the table has it, with its "@", so a failure can be
            // found in the table.
            line += " " + w;
        }
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        const int code = ToolMain(argv);
        const std::string out = ::testing::internal::GetCapturedStdout();
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, c.code) << line << "\n" << err;
        // Chosen by the expected code, not the one returned: a row that should fail but returns 0
        // is still searched in stderr.
        const std::string& text = c.code == 0 ? out : err;
        for (const std::string& word : c.says)
            EXPECT_NE(text.find(word), std::string::npos) << line << ": missing '" << word << "' in\n"
                                                          << text;
        // The bare command is left out because its usage text, though an error with code 2, names
        // the commands over more than one line.
        if (code != 0 && !c.words.empty()) {
            // The first newline must be the last character, which means exactly one line. Empty
            // output passes here, as npos equals size() - 1 for size 0, and fails on the prefix
            // below.
            EXPECT_EQ(err.find('\n'), err.size() - 1) << line << ": one line expected:\n" << err;
            // Searching backwards from position 0 can match at the start alone, so this is a
            // prefix test.
            EXPECT_EQ(err.rfind("orvane-tool: ", 0), 0u) << err;
        }
    }
};
TempDir_c* ToolCommandLine::dir = nullptr;

TEST_F(ToolCommandLine, HelpUsageAndOptionErrors) {
    // Mistakes in the command line itself give 2, while a well-formed date with month 13 gives 1.
    // 4294967296 is 2^32, one more than a 32-bit unsigned seed can hold. The date 1941-06-22 must
    // lead to 1941-06-26, four days on.
    const ToolCase_s cases[] = {
        {{}, 2, {"usage: orvane-tool COMMAND", "newgame"}},
        {{"--help"}, 0, {"usage: orvane-tool COMMAND", "roundtrip", "advance-date"}},
        {{"bogus"}, 2, {"unknown command 'bogus'", "orvane-tool --help"}},
        {{"newgame", "--help"},
         0,
         {"usage: orvane-tool newgame --data DIR SCENARIO OUT [--seed N]", "byte for byte",
          "relative to the working folder", "border41.scn"}},
        {{"dump", "x", "--help"}, 0, {"usage: orvane-tool dump FILE [--version N]", "no version block"}},
        {{"roundtrip", "--help"}, 0, {"--version N", "scriptRec.dat"}},
        // A missing argument names itself and gives the usage line.
        {{"newgame", "--data", "@data", "border41"},
         2,
         {"OUT is required", "usage: orvane-tool newgame --data DIR SCENARIO OUT"}},
        {{"sample"}, 2, {"--data is required", "usage: orvane-tool sample --data DIR"}},
        {{"resume", "--data", "@data"}, 2, {"SAVE is required", "usage: orvane-tool resume"}},
        {{"advance-date"}, 2, {"DATE is required", "usage: orvane-tool advance-date YYYY-MM-DD"}},
        // Options with values, in either form.
        {{"sample", "--data", "@x", "--seed"}, 2, {"--seed needs a value"}},
        {{"sample", "--data"}, 2, {"--data needs a value"}},
        {{"sample", "--data=@x", "--seed", "-5"}, 2, {"'-5' is not a whole number"}},
        {{"sample", "--data", "@x", "--seed=4294967296"}, 2, {"'4294967296' is not a whole number"}},
        {{"play", "--data", "@data", "@a.sav", "--out", "@b.sav", "--turns", "0"}, 2, {"--turns"}},
        {{"dump", "a", "b"}, 2, {"not expected: b", "usage: orvane-tool dump"}},
        {{"shot", "a.png", "--out", "x.png", "-z"}, 2, {"-z"}},
        {{"advance-date", "1941-06-22"}, 0, {"1941-06-26"}},
        {{"advance-date", "1941-13-01"}, 1, {"not a date of the game's calendar"}},
    };
    for (const ToolCase_s& c : cases)
        Check(c);
}

// Every command's help names its options as a person writes them: none of
// the parser's artefacts ("FILE:FILE", "N:INT in [...]", "Needs:",
// "REQUIRED", the members of a set after the name).
TEST_F(ToolCommandLine, EveryHelpReadsWithoutTheParsersArtefacts) {
    // Walks the program's own command table, so a newly added command is covered without a change
    // here. Check does not serve, since it looks for words that must be present and these must be
    // absent.
    for (const ToolCommand_s& c : ToolCommands()) {
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        const int code = ToolMain({"orvane-tool", c.name, "--help"});
        const std::string out = ::testing::internal::GetCapturedStdout();
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, 0) << c.name;
        EXPECT_NE(out.find("usage: orvane-tool"), std::string::npos) << c.name;
        for (const char* artefact : {":INT", ":UINT", ":FILE", ":DIR", ":TEXT", ":{", ":NUMBER",
                                     "Needs:", "Excludes:", "REQUIRED", " in ["})
            EXPECT_EQ(out.find(artefact), std::string::npos)
                << c.name << " --help shows '" << artefact << "':\n"
                << out;
    }
}

TEST_F(ToolCommandLine, FilesThatAreNoSavedGameAndOutputsThatCannotBeWritten) {
    // These command lines are well formed, so each row expects 1 and not the 2 of a usage mistake.
    // "@note.txt/n.sav" uses a file as if it were a folder.
    const ToolCase_s cases[] = {
        {{"dump", "@data"}, 1, {"is a folder, not a saved game or scenario"}},
        {{"dump", "@note.txt"}, 1, {"is not a saved game or scenario"}},
        {{"dump", "@missing.sav"}, 1, {"missing.sav' does not exist"}},
        {{"roundtrip", "@note.txt", "@out/r.sav"}, 1, {"is not a saved game or scenario"}},
        {{"roundtrip", "@data/dat/tvob.dat", "@nofolder/r.dat"}, 1, {"no such folder", "working folder"}},
        {{"resume", "--data", "@data", "@note.txt", "@out/r.sav"}, 1, {"is not a saved game or scenario"}},
        {{"resume", "--data", "@data", "@data", "@out/r.sav"}, 1, {"is a folder"}},
        {{"play", "--data", "@data", "@note.txt", "--turns", "1", "--out", "@out/p.sav"},
         1,
         {"is not a saved game or scenario"}},
        // The data folder one level too deep, or not there.
        {{"newgame", "--data", "@data/dat", "border41", "@out/n.sav"},
         1,
         {"holds no dat/", "give its parent"}},
        {{"resume", "--data", "@nowhere", "@renamed.sav", "@out/n.sav"},
         1,
         {"does not exist", "DIR must be the folder that holds dat/"}},
        // An unknown scenario: the path tried and the scenarios there.
        {{"newgame", "--data", "@data", "border42", "@out/n.sav"},
         1,
         {"no scenario 'border42'", "dat/scen/border42.scn", "border41, winter41"}},
        {{"newgame", "--data", "@data", "@data/dat/scen/none.scn", "@out/n.sav"}, 1, {"no scenario file"}},
        // Outputs that cannot be written, with the reason, before any work.
        {{"newgame", "--data", "@data", "border41", "@nofolder/n.sav"}, 1, {"no such folder"}},
        {{"newgame", "--data", "@data", "border41", "@out"}, 1, {"it is a folder"}},
        {{"newgame", "--data", "@data", "border41", "@note.txt/n.sav"}, 1, {"is a file, not a folder"}},
        // A scenario handed to resume: by its extension, or by its content.
        {{"resume", "--data", "@data", "@data/dat/scen/border41.scn", "@out/r.sav"},
         1,
         {"is a scenario, not a saved game", "orvane-tool newgame"}},
        {{"resume", "--data", "@data", "@renamed.sav", "@out/r.sav"}, 1, {"is a scenario, not a saved game"}},
    };
    for (const ToolCase_s& c : cases)
        Check(c);
    // The refused rows above are the ones that name these two files, so either one existing means
    // a command wrote output before it refused.
    EXPECT_FALSE(std::filesystem::exists(dir->File("out/r.sav")));
    EXPECT_FALSE(std::filesystem::exists(dir->File("out/n.sav")));
}

TEST_F(ToolCommandLine, AScenarioByNameFileNameOrPath) {
    const ToolCase_s cases[] = {
        {{"newgame", "--data=@data", "border41.scn", "@out/a.sav", "--seed", "3"}, 0, {"new game: turn 1"}},
        {{"newgame", "--data", "@data", "@data/dat/scen/winter41.scn", "@out/b.sav"},
         0,
         {"new game: turn 1"}},
    };
    for (const ToolCase_s& c : cases)
        Check(c);
    // Exit code 0 and the printed line do not prove a file was written, so both outputs are looked
    // for.
    EXPECT_TRUE(std::filesystem::exists(dir->File("out/a.sav")));
    EXPECT_TRUE(std::filesystem::exists(dir->File("out/b.sav")));
}

TEST_F(ToolCommandLine, AFolderWithoutWritePermissionIsNamed) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the super-user";
    std::filesystem::create_directory(dir->File("locked"));
    // Mode 0555 leaves reading and searching but no writing. If it cannot be set the test stops,
    // as the command would then rightly succeed.
    ASSERT_EQ(chmod(dir->File("locked").c_str(), 0555), 0);
    Check({{"newgame", "--data", "@data", "border41", "@locked/n.sav"}, 1, {"no permission to write in"}});
    // The folder lives on in the suite's shared directory, so writing is allowed again. This line
    // is reached even when the row fails, because Check uses EXPECT and returns.
    chmod(dir->File("locked").c_str(), 0755);
}

} // namespace
