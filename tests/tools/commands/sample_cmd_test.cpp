// orvane-tool sample --no-art: the data folder the headless runs start from
// holds what the command writes without the flag, byte for byte, less the
// art that only the game's screens read.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/files/data_path.h"
#include "tests/support/file_tree.h"
#include "tests/support/sample_cache.h"
#include "tests/support/temp_dir.h"
#include "tools/sample/sample_data.h"
#include "tools/sample/sample_videos.h"
#include "tools/commands/tool_commands.h"

namespace {

struct SampleCommand : ::testing::Test {
    TempDir_c dir;
    void TearDown() override { gDataBase[0] = 0; }
};

// The data set and the videos as their generators write them, against the
// command's folder: the same files with the same bytes, and no picture, tile
// list or credits page.
TEST_F(SampleCommand, NoArtWritesAllButTheArt) {
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int code = ToolRunCommand("sample", {"--data", dir.File("lean"), "--no-art"});
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(code, 0) << err;
    EXPECT_NE(out.find("without the art"), std::string::npos) << out;

    std::string error;
    ASSERT_TRUE(WriteCachedSampleDataSet(dir.File("made"), kDefaultSampleSeed, error)) << error;
    ASSERT_TRUE(WriteSampleVideos(dir.File("made"), error)) << error;
    const auto lean = FilesBelow(dir.File("lean")), made = FilesBelow(dir.File("made"));
    EXPECT_EQ(lean.count("dat/tvinit.txt"), 0u);
    EXPECT_EQ(lean.count("dat/credits.txt"), 0u);
    for (const auto& [name, bytes] : lean)
        EXPECT_FALSE(name.rfind("dat/art/", 0) == 0 && name.back() != '/') << "a picture: " << name;
    for (const auto& [name, bytes] : made) {
        const auto it = lean.find(name);
        if (it == lean.end())
            ADD_FAILURE() << "no " << name;
        else
            EXPECT_TRUE(it->second == bytes) << name << " differs";
    }
    for (const auto& [name, bytes] : lean)
        EXPECT_EQ(made.count(name), 1u) << "more than the data set and the videos: " << name;
}

} // namespace
