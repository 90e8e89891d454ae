// orvane-tool play --stats on a small front: the rows of both sides from the
// loaded game on, the same save as a run without figures, and a figures
// file that cannot be written refused before anything is played.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/tools/tool_fixture.h"
#include "tools/campaign_stats.h"
#include "tools/stats_csv.h"

int ToolCmdPlay(const std::vector<std::string>& args);

namespace {

std::string SaveFileBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

struct PlayStats : ::testing::Test {
    TempDir_c dir;
    FixtureWorld_c w;
    std::string save;

    void SetUp() override {
        const ToolFrontTypes_s t = SetUpToolFront(w);
        w.AddUnit({.name = "1st", .nat = 1, .x = 69, .y = 70, .obType = t.foot});
        w.AddUnit({.name = "10th", .nat = 12, .x = 71, .y = 70, .obType = t.rifles});
        save = SaveToolFixture(w, dir);
        ASSERT_FALSE(save.empty());
    }
    int Play(const std::string& out, std::vector<std::string> extra = {}) {
        std::vector<std::string> args{"--data", dir.Path(), save,     "--turns", "2",
                                      "--out",  out,        "--seed", "5"};
        args.insert(args.end(), extra.begin(), extra.end());
        testing::internal::CaptureStdout();
        const int rc = ToolCmdPlay(args);
        testing::internal::GetCapturedStdout();
        return rc;
    }
};

TEST_F(PlayStats, RowsOfBothSidesFromTheLoadedGameOnAndTheSameSaveAsWithout) {
    const std::string csv = dir.File("stats.csv");
    ASSERT_EQ(Play(dir.File("with.sav"), {"--stats", csv}), 0);
    ASSERT_EQ(Play(dir.File("without.sav")), 0);
    EXPECT_EQ(SaveFileBytes(dir.File("with.sav")), SaveFileBytes(dir.File("without.sav")))
        << "taking the figures changes nothing in the game";

    StatsTable_s t;
    std::string error;
    ASSERT_TRUE(ReadStatsCsv(csv, t, error)) << error;
    ASSERT_EQ(t.columns.size(), CampaignFigures().size());
    for (size_t i = 0; i < t.columns.size(); ++i)
        EXPECT_EQ(t.columns[i], CampaignFigures()[i].column);
    // Turn 5 with the Axis to move: the Soviet side under its last turn,
    // then a row at the start of every side turn played.
    const std::vector<std::pair<int, int>> want = {{4, 2}, {5, 1}, {5, 2}, {6, 1}, {6, 2}, {7, 1}};
    ASSERT_EQ(t.rows.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(t.rows[i].turn, want[i].first) << i;
        EXPECT_EQ(t.rows[i].side, want[i].second) << i;
    }
    EXPECT_EQ(t.rows[1].year * 10000 + t.rows[1].month * 100 + t.rows[1].day, 19410815);
    EXPECT_EQ(t.rows[0].values[0], 1) << "one Soviet unit on the map";
    EXPECT_EQ(t.rows[1].values[0], 1) << "one Axis unit on the map";
}

TEST_F(PlayStats, AFiguresFileThatCannotBeWrittenIsRefusedBeforePlaying) {
    const std::string out = dir.File("out.sav");
    EXPECT_NE(Play(out, {"--stats", dir.File("no/such/folder/stats.csv")}), 0);
    EXPECT_NE(Play(out, {"--stats", dir.Path()}), 0);
    EXPECT_FALSE(std::filesystem::exists(out));
}

} // namespace
