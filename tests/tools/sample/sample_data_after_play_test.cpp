// The sample generator in a process that has already loaded and played a
// game: it writes the same bytes as the tool does in a process of its own.
// The test binaries make the sample once and keep it for every later run of
// the binary, so data written after an earlier game would reach tests that
// never ran that game.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/files/data_path.h"
#include "state/settings/editor_flags.h"
#include "tests/support/file_tree.h"
#include "tests/support/temp_dir.h"
#include "tools/sample/sample_data.h"
#include "tools/commands/tool_commands.h"

namespace {

namespace fs = std::filesystem;

// The tool beside the test binaries: <build>/orvane-tool for <build>/tests/bin/<test>.
std::string ToolBesideTests() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return (exe.parent_path().parent_path().parent_path() / "orvane-tool").string();
}

int Quiet(const std::string& command, const std::vector<std::string>& args) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int rc = ToolRunCommand(command, args);
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    return rc;
}

struct SampleDataAfterPlay : ::testing::Test {
    TempDir_c dir;
    // The tool commands leave their data folder as the base of every path.
    void TearDown() override {
        gDataBase[0] = 0;
        gEditorMode = 0;
    }
};

TEST_F(SampleDataAfterPlay, WritesWhatAProcessOfItsOwnWrites) {
    const std::string tool = ToolBesideTests();
    ASSERT_TRUE(fs::exists(tool)) << "no tool at " << tool;
    // The reference: the sample written by the tool in a fresh process.
    const std::string fresh = dir.File("fresh");
    const std::string command = "'" + tool + "' sample --no-art --data '" + fresh + "' > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    // A game started, played for a turn and loaded again here, as the tool
    // commands do: it leaves the map view, the tables, the random streams
    // and the rules' caches of that game behind. Then the scenario editor
    // is open, as the main menu leaves it.
    std::string error;
    const std::string game = dir.File("game");
    ASSERT_TRUE(WriteSampleDataSet(game, kDefaultSampleSeed, error)) << error;
    const std::string start = dir.File("start.sav"), after = dir.File("after.sav");
    ASSERT_EQ(Quiet("newgame", {"--data", game, kSampleScenarioFile, start, "--seed", "4"}), 0);
    ASSERT_EQ(Quiet("play", {"--data", game, start, "--turns", "1", "--out", after, "--seed", "4"}), 0);
    ASSERT_EQ(Quiet("check", {"--data", game, after}), 0);
    gEditorMode = 1;

    const std::string again = dir.File("again");
    ASSERT_TRUE(WriteSampleDataSet(again, kDefaultSampleSeed, error)) << error;
    // The tool writes the videos too; the generator's files are compared.
    std::map<std::string, std::string> expected = FilesBelow(fresh);
    for (auto it = expected.begin(); it != expected.end();)
        it = it->first.rfind("dat/video/", 0) == 0 && it->first.back() != '/' ? expected.erase(it) : ++it;
    const std::map<std::string, std::string> written = FilesBelow(again);
    for (const auto& [name, bytes] : expected) {
        const auto it = written.find(name);
        if (it == written.end())
            ADD_FAILURE() << "no " << name;
        else
            EXPECT_TRUE(it->second == bytes) << name << " differs";
    }
    EXPECT_EQ(written.size(), expected.size());
}

} // namespace
