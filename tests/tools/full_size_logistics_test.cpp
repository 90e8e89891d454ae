// The full-size scenario (orvane-tool bigscenario) played for three seeded
// turns by the computer on both sides with the logs on: every logistics
// phase's event list keeps the reports a player reads, however many stores
// the off-rail towns ship, and the production and pool steps act on what
// the generated data gives them. One run serves every case.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/play_logs.h"
#include "tests/support/temp_dir.h"
#include "tools/sample/sample_data.h"
#include "tools/sample/sample_pools.h"
#include "tools/commands/tool_commands.h"

namespace full_size_logistics_test {

constexpr int kFullSizeTurns = 3;

class FullSizeLogistics : public ::testing::Test {
  protected:
    static TempDir_c* dir;
    static int played;
    static std::vector<play_logs::Phase_s> phases;

    static void SetUpTestSuite() {
        dir = new TempDir_c;
        std::string error;
        if (!WriteBigScenarioDataSet(dir->Path(), kDefaultSampleSeed, error)) return;
        const std::string start = dir->File("G0.sav");
        if (ToolCmdNewGame({"--data", dir->Path(), kBigScenarioFile, start, "--seed", "1", "--ai", "both"}) !=
            0)
            return;
        played = ToolCmdPlay({"--data", dir->Path(), start, "--turns", std::to_string(kFullSizeTurns),
                              "--out", dir->File("G3.sav"), "--seed", "1", "--logs"});
        if (played == 0) phases = play_logs::ReadPhases(dir->File("dat/save"));
    }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }
    void SetUp() override {
        ASSERT_EQ(played, 0);
        // Soviet turn 1, then both sides of turns 2 and 3, and the Axis of 4.
        ASSERT_EQ(phases.size(), size_t(2 * kFullSizeTurns));
    }
    static std::string DebugMessages(const play_logs::Phase_s& p) {
        const std::string stamp = "(Turn " + std::string(p.turn < 10 ? "00" : "0") + std::to_string(p.turn) +
                                  " " + p.date + " " + p.side + ").txt";
        return play_logs::ReadText(dir->File("dat/save/DebugMessages" + stamp));
    }
};
TempDir_c* FullSizeLogistics::dir = nullptr;
int FullSizeLogistics::played = -1;
std::vector<play_logs::Phase_s> FullSizeLogistics::phases;

// Off-rail towns ship their surplus stores to the town short of the most, a
// line per town and kind: hundreds in a phase once the front cuts the rail.
// Those lines go to the debug message log; the event list keeps the
// replacement tables, the loss summary and the manpower report that ends
// the phase.
TEST_F(FullSizeLogistics, TheEventListKeepsTheReportsWhileTheStoreMovesGoToTheDebugLog) {
    const std::regex moved(R"(\d+ tons of \w+ moved from )");
    size_t mostMoves = 0;
    for (const play_logs::Phase_s& p : phases) {
        SCOPED_TRACE("turn " + std::to_string(p.turn) + " " + p.side);
        for (const char* report : {"\nNORMAL REPLACEMENTS\n", "\nREFIT REPLACEMENTS, SEGMENT B\n",
                                   "\nLOSSES BY TYPE\n", "\nEND OF LOGISTICS\n", "\nGAME VERSION\n"})
            EXPECT_NE(p.events.find(report), std::string::npos) << report;
        EXPECT_NE(p.debug.find("\nEND OF LOGISTICS\n"), std::string::npos);
        EXPECT_FALSE(std::regex_search(p.events, moved));
        const std::string messages = DebugMessages(p);
        const size_t moves = size_t(std::distance(
            std::sregex_iterator(messages.begin(), messages.end(), moved), std::sregex_iterator()));
        mostMoves = std::max(mostMoves, moves);
    }
    // More than the event list holds (1000 messages) in one phase.
    EXPECT_GT(mostMoves, 1000u);
}

// Every production line of both sides' phases from turn 2 (the first to
// produce) has plants and output: resources, oil, fuel, supplies from heavy
// industry, armaments and vehicles.
TEST_F(FullSizeLogistics, EveryProductionLineProducesAtFullSize) {
    const char* const lines[] = {
        R"((\d+) tons of RESOURCES produced in (\d+) resource centers)",
        R"((\d+) tons of OIL produced in (\d+) oil centers)",
        R"((\d+) tons of FUEL produced in (\d+) fuel refineries)",
        R"((\d+) tons of SUPPLIES produced in (\d+) heavy industry centers)",
        R"((\d+) ARMAMENTS produced in (\d+) armaments factories)",
        R"((\d+) VEHICLES produced in (\d+) vehicle factories)",
    };
    int producing = 0;
    for (const play_logs::Phase_s& p : phases) {
        if (p.turn < 2) continue;
        SCOPED_TRACE("turn " + std::to_string(p.turn) + " " + p.side);
        for (const char* line : lines) {
            const auto rows = play_logs::Numbers(p.events, line);
            ASSERT_EQ(rows.size(), 1u) << line;
            EXPECT_GT(rows[0][0], 0) << line;
            EXPECT_GT(rows[0][1], 0) << line;
        }
        ++producing;
    }
    EXPECT_EQ(producing, 2 * kFullSizeTurns - 1);
}

// "Soviet Equipment Conversion", "Scrap Obsolete Pools" and "Convert
// Non-German Production": the Soviet phases rebuild old howitzers and scrap
// the obsolete guns; the Axis phases from turn 2 pass what Poland made (its
// armaments and a tenth of its men) to the German pool.
TEST_F(FullSizeLogistics, ThePoolStepsActOnTheGeneratedData) {
    const std::string converted = std::string(R"((\d+) x )") + kSampleOldHowitzer +
                                  R"( \(\d+/\d+\) converted to )" + kSampleConvertedHowitzer;
    const std::string scrapped =
        std::string(R"((\d+) x )") + kSampleSovietObsoleteGun + R"( \(\d+/\d+\), gained (\d+) ARMAMENTS)";
    const std::string polish = R"(Poland added (\d+) \[\d+\] Armaments to German pool)";
    for (const play_logs::Phase_s& p : phases) {
        SCOPED_TRACE("turn " + std::to_string(p.turn) + " " + p.side);
        const auto conversions = play_logs::Numbers(p.events, converted);
        const auto scraps = play_logs::Numbers(p.events, scrapped);
        if (p.side == "So") {
            ASSERT_EQ(conversions.size(), 1u);
            EXPECT_GT(conversions[0][0], 0);
            ASSERT_EQ(scraps.size(), 1u);
            EXPECT_GT(scraps[0][0], 0);
        } else {
            EXPECT_TRUE(conversions.empty());
            EXPECT_TRUE(scraps.empty());
        }
        // Poland's armaments plant makes from turn 2 on, in the Axis phases.
        if (p.side == "Ax" && p.turn >= 2) {
            const auto passed = play_logs::Numbers(p.logistics, polish);
            ASSERT_EQ(passed.size(), 1u);
            EXPECT_GT(passed[0][0], 0);
        }
    }
}

} // namespace full_size_logistics_test
