// The pool steps of the logistics phase in the sample played for 20 seeded
// turns (the run the played-game suites share, tests/support/played_sample.h):
// the Soviet phases rebuild old howitzers and scrap the obsolete guns, and
// the first phases pass the Czech pools to Germany. Each step acts on what
// the sample data gives it; a step that idles fails here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/play_logs.h"
#include "tests/support/played_sample.h"
#include "tools/sample/sample_pools.h"

namespace pool_steps_play_test {

class PoolStepsInPlay : public ::testing::Test {
  protected:
    static std::vector<play_logs::Phase_s> phases;
    static void SetUpTestSuite() {
        const PlayedSample_s& played = PlayedSampleGame();
        if (played.playResult == 0) phases = play_logs::ReadPhases(played.File("dat/save"));
    }
    void SetUp() override {
        ASSERT_EQ(PlayedSampleGame().playResult, 0);
        ASSERT_GE(phases.size(), size_t(kPlayedSampleTurns));
    }
};
std::vector<play_logs::Phase_s> PoolStepsInPlay::phases;

// "Soviet Equipment Conversion": every Soviet phase from turn 1 rebuilds old
// howitzers, 5 in a hundred of the stock and at most 12, for 3 armaments
// each; the Axis phases convert no Soviet type.
TEST_F(PoolStepsInPlay, TheSovietPhasesConvertOldHowitzers) {
    const std::string converted = std::string(R"((\d+) x )") + kSampleOldHowitzer +
                                  R"( \(\d+/\d+\) converted to )" + kSampleConvertedHowitzer +
                                  R"( \(\d+/\d+\), spent (\d+) ARMAMENTS)";
    int phasesConverting = 0;
    for (const play_logs::Phase_s& p : phases) {
        const auto rows = play_logs::Numbers(p.events, converted);
        if (p.side == "Ax") {
            EXPECT_TRUE(rows.empty()) << "turn " << p.turn;
            continue;
        }
        EXPECT_LE(rows.size(), 1u) << "turn " << p.turn;
        for (const auto& row : rows) {
            EXPECT_GE(row[0], 1);
            EXPECT_LE(row[0], 12) << "turn " << p.turn << ": the cap of a turn";
            EXPECT_EQ(row[1], 3 * row[0]) << "turn " << p.turn;
        }
        phasesConverting += rows.empty() ? 0 : 1;
    }
    EXPECT_GE(phasesConverting, kPlayedSampleTurns / 2);
}

// "Scrap Obsolete Pools" of the Soviet phases: a tenth of the obsolete
// guns' stock goes each phase (1 once fewer than 10 are left), each for a
// third of its build cost of 4 armaments, until none is left.
TEST_F(PoolStepsInPlay, TheSovietPhasesScrapTheObsoleteGunsATenthAPhase) {
    const std::string scrapped =
        std::string(R"((\d+) x )") + kSampleSovietObsoleteGun + R"( \(\d+/\d+\), gained (\d+) ARMAMENTS)";
    int pool = kSampleSovietObsoleteGuns, phasesScrapping = 0;
    for (const play_logs::Phase_s& p : phases) {
        const auto rows = play_logs::Numbers(p.events, scrapped);
        if (p.side == "Ax") {
            EXPECT_TRUE(rows.empty()) << "turn " << p.turn << ": the Axis phase scraps no Soviet pool";
            continue;
        }
        ASSERT_EQ(rows.size(), pool > 0 ? 1u : 0u) << "turn " << p.turn;
        if (rows.empty()) continue;
        const int n = pool < 10 ? 1 : pool / 10;
        EXPECT_EQ(rows[0][0], n) << "turn " << p.turn;
        EXPECT_EQ(rows[0][1], 4 * n / 3) << "turn " << p.turn;
        pool -= rows[0][0];
        ++phasesScrapping;
    }
    EXPECT_GE(phasesScrapping, kPlayedSampleTurns - 1);
}

// "Convert Non-German Production": the first phase from turn 1 empties the
// Czech pools into the German one, a tenth of the men scaled by the
// production usage; the emptied pools bring nothing later.
TEST_F(PoolStepsInPlay, TheCzechPoolsPassToGermanyOnce) {
    const std::string tanks = R"(Czech added (\d+) \[\d+\] Light Tank to German pool)";
    const std::string men = R"(Czech added (\d+) \[\d+\] Manpower to German pool)";
    int phasesPassing = 0;
    for (const play_logs::Phase_s& p : phases) {
        const auto tankRows = play_logs::Numbers(p.logistics, tanks);
        const auto menRows = play_logs::Numbers(p.logistics, men);
        if (tankRows.empty() && menRows.empty()) continue;
        ++phasesPassing;
        EXPECT_EQ(p.turn, 1) << "the first phase that runs the step";
        ASSERT_EQ(tankRows.size(), 1u);
        EXPECT_EQ(tankRows[0][0], kSampleCzechTanks);
        ASSERT_EQ(menRows.size(), 1u);
        EXPECT_GT(menRows[0][0], 0);
        EXPECT_LE(menRows[0][0], kSampleCzechMen / 10);
    }
    EXPECT_EQ(phasesPassing, 1);
}

} // namespace pool_steps_play_test
