// The renames by date, the Guards, arrivals and partisan battalions through
// a played game: the sample scenario played for 20 seeded turns by the
// computer on both sides (the run the played-game suites share,
// tests/support/played_sample.h). The Soviet districts become fronts on the
// first Soviet phase, the Orel district the Bryansk Front in August and the
// Reserve Front the Kalinin Front in October, each with its air command;
// Guards appear from September; reinforcements arrive; partisan battalions
// are numbered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "state/queries/unit_categories.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "tests/support/play_logs.h"
#include "tests/support/played_sample.h"

namespace {

class RenamesInPlay : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        const PlayedSample_s& played = PlayedSampleGame();
        playResult_ = played.playResult;
        if (played.dir.empty()) return;
        phases_ = play_logs::ReadPhases(played.dir + "/dat/save");
    }
    void SetUp() override {
        ASSERT_EQ(playResult_, 0);
        ASSERT_FALSE(phases_.empty());
    }
    // The Soviet phases whose event log holds the text, by date.
    static std::vector<std::string> SovietDatesWith(const std::string& text) {
        std::vector<std::string> dates;
        for (const play_logs::Phase_s& p : phases_)
            if (p.side == "So" && p.events.find(text) != std::string::npos) dates.push_back(p.date);
        return dates;
    }
    static int playResult_;
    static std::vector<play_logs::Phase_s> phases_;
};

int RenamesInPlay::playResult_ = -1;
std::vector<play_logs::Phase_s> RenamesInPlay::phases_;

TEST_F(RenamesInPlay, FrontsTakeTheirNamesOnTheirDatesWithTheirAirCommands) {
    struct Case_s {
        const char* text;
        const char* from; // the first date it may appear
    };
    const Case_s cases[] = {
        {"Western Military District was renamed Western Front", "1941-06-22"},
        {"Orel Military District was renamed Bryansk Front", "1941-08-01"},
        {"Orel Air Command was renamed Bryansk Air Command", "1941-08-01"},
        {"Reserve Front was renamed Kalinin Front", "1941-10-01"},
        {"Reserve Air Command was renamed Kalinin Air Command", "1941-10-01"},
    };
    std::string firstSoviet;
    for (const play_logs::Phase_s& p : phases_)
        if (p.side == "So" && firstSoviet.empty()) firstSoviet = p.date;
    for (const Case_s& c : cases) {
        const std::vector<std::string> dates = SovietDatesWith(c.text);
        ASSERT_EQ(dates.size(), 1u) << c.text;
        EXPECT_GE(dates[0], c.from) << c.text;
        // It happens in the first Soviet phase of its month.
        std::string first;
        for (const play_logs::Phase_s& p : phases_)
            if (p.side == "So" && p.date >= c.from && first.empty()) first = p.date;
        EXPECT_EQ(dates[0], first) << c.text;
    }
    EXPECT_EQ(SovietDatesWith(cases[0].text).front(), firstSoviet);
}

TEST_F(RenamesInPlay, SovietUnitsTurnGuardsFromSeptember) {
    int before = 0, after = 0;
    for (const play_logs::Phase_s& p : phases_) {
        if (p.side != "So") continue;
        const std::vector<std::vector<int>> renamed =
            play_logs::Numbers(p.events, R"(was renamed (\d+)\w\w Guards Rifle Division)");
        (p.date < "1941-09-01" ? before : after) += int(renamed.size());
    }
    EXPECT_EQ(before, 0);
    EXPECT_GT(after, 0);
}

TEST_F(RenamesInPlay, ReinforcementsArriveAndPartisanBattalionsAreNumbered) {
    int arrivals = 0;
    for (const play_logs::Phase_s& p : phases_)
        arrivals += int(play_logs::Numbers(p.events, R"(arrived at (\d+),(\d+) \()").size());
    EXPECT_GT(arrivals, 0);
    ASSERT_TRUE(LoadPlayedSampleSave("G20.sav"));
    int partisans = 0;
    for (int id = 1; id < gUnitCount; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.type == 0 || u.delay >= 1200 || !UnitFullNameContains(id, "Partisan Battalion")) continue;
        ++partisans;
        EXPECT_TRUE(u.name[0] >= '1' && u.name[0] <= '9') << UnitFullName(id);
    }
    EXPECT_GT(partisans, 0);
}

} // namespace
