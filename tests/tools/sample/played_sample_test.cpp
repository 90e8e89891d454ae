// The played sample game that the suites looking at a played game share
// (tests/support/played_sample.h): this suite runs first as a test of its
// own and leaves the game in the test binary's cache, so that those suites,
// started after it, copy the game instead of waiting on one another's run.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/played_sample.h"

namespace {

TEST(PlayedSample, TheGameIsPlayedToTheEndAndItsSavesAndLogsAreKept) {
    const PlayedSample_s& played = PlayedSampleGame();
    ASSERT_FALSE(played.dir.empty()) << "the sample data could not be written";
    EXPECT_EQ(played.newGameResult, 0);
    EXPECT_EQ(played.playResult, 0);
    EXPECT_TRUE(std::filesystem::is_regular_file(played.File("G0.sav")));
    EXPECT_TRUE(std::filesystem::is_regular_file(played.File("G20.sav")));
    bool logs = false;
    for (const auto& entry : std::filesystem::directory_iterator(played.File("dat/save")))
        logs = logs || entry.path().filename().string().rfind("EventLog(", 0) == 0;
    EXPECT_TRUE(logs) << "no event log of the played turns";
    EXPECT_TRUE(LoadPlayedSampleSave("G20.sav"));
}

} // namespace
