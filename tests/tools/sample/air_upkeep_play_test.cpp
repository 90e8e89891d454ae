// The air groups between turns through a played game: the sample scenario
// played for 20 turns by the computer on both sides with the invariants
// checked after every side turn and the logs on (the one shared run). The
// event logs show partisans resupplied from VVS air bases, aircraft
// upgrades, Soviet regiments formed and training missions; the debug logs
// the planes added in each phase of the aviation support and damaged planes
// written off; the planes and pilots of the last save hold every check.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "state/records/game_tables.h"
#include "tests/support/played_sample.h"
#include "turn/checks/game_invariants.h"

namespace {

// Every line of the save folder's files whose name starts with prefix.
std::vector<std::string> LogLines(const std::string& dir, const char* prefix) {
    std::vector<std::string> lines;
    for (const auto& entry : std::filesystem::directory_iterator(dir + "/dat/save")) {
        if (entry.path().filename().string().rfind(prefix, 0) != 0) continue;
        std::ifstream f(entry.path(), std::ios::binary);
        std::string line;
        while (std::getline(f, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
        }
    }
    return lines;
}

int CountMatching(const std::vector<std::string>& lines, const std::regex& re) {
    int n = 0;
    for (const std::string& l : lines)
        n += std::regex_search(l, re);
    return n;
}

class AirUpkeepInPlay : public ::testing::Test {
  protected:
    void SetUp() override {
        const PlayedSample_s& played = PlayedSampleGame();
        ASSERT_FALSE(played.dir.empty()) << "the sample data could not be written or started";
        ASSERT_EQ(played.playResult, 0) << "the play with checks after every side turn failed";
        dir_ = played.dir;
    }
    std::string dir_;
};

TEST_F(AirUpkeepInPlay, TheEventLogsShowTheAirGroupsKeptUp) {
    const std::vector<std::string> events = LogLines(dir_, "EventLog(");
    ASSERT_FALSE(events.empty());
    const struct {
        const char* pattern;
        const char* what;
    } expected[] = {
        {R"(^[1-9][0-9]* partisan units resupplied from VVS airbases$)", "partisans supplied by air"},
        {R"( upgraded .* \([0-9]+/[0-9]+\) to Yak-1 \(8/41\)$)", "an aircraft upgrade"},
        {R"( using .* \([0-9]+/[0-9]+\) was formed$)", "a Soviet regiment formed"},
        {R"(^[1-9][0-9]* training missions were flown$)", "training missions"},
    };
    for (const auto& e : expected)
        EXPECT_GT(CountMatching(events, std::regex(e.pattern)), 0) << e.what;
}

TEST_F(AirUpkeepInPlay, TheDebugLogsCountThePlanesAddedAndWrittenOff) {
    const std::vector<std::string> debug = LogLines(dir_, "DebugLog(");
    const std::regex added(R"(^Planes added in phase ([0-5]): ([0-9]+)$)");
    int lines = 0, planes = 0;
    for (const std::string& l : debug) {
        std::smatch m;
        if (!std::regex_match(l, m, added)) continue;
        ++lines;
        planes += std::stoi(m[2].str());
    }
    EXPECT_GT(lines, 0);
    EXPECT_EQ(lines % 6, 0) << "six passes each phase";
    EXPECT_GT(planes, 0) << "the pools refilled the groups";
    EXPECT_GT(CountMatching(debug, std::regex(R"(^[0-9]+ damaged planes were written off$)")), 0);
    const std::vector<std::string> messages = LogLines(dir_, "DebugMessages(");
    EXPECT_GT(CountMatching(messages, std::regex(R"(^Damaged plane was written off .+$)")), 0);
}

TEST_F(AirUpkeepInPlay, TheLastSaveKeepsThePlanesAndPilotsInOrder) {
    ASSERT_TRUE(LoadPlayedSampleSave("G20.sav"));
    const std::vector<std::string> problems = CheckGameInvariants();
    EXPECT_TRUE(problems.empty()) << problems.front();
    int counted = 0, recorded = 0;
    for (int g = 1; g < kMaxAirGroups; ++g) {
        const AirGroup_s& a = gAirGroups[g];
        if (a.airType <= 0 || a.delay > 1) continue;
        counted += a.ready + a.damaged + a.reserve;
    }
    for (const Plane_s& p : gPlanes)
        if (p.acType > 0 && p.group > 0 && p.group < kMaxAirGroups && gAirGroups[p.group].airType > 0 &&
            gAirGroups[p.group].delay <= 1 && p.state != 0)
            ++recorded;
    EXPECT_EQ(counted, recorded) << "the groups' counts are their planes";
}

} // namespace
