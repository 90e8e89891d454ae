// The Soviet builds in the sample: the data set carries the kinds the free
// builds know and the army HQs their limits count, and the sample played for
// 20 seeded turns by the computer (the run the played-game suites share,
// tests/support/played_sample.h) builds units for free in the Soviet phases
// only, each line within its kind's limit and the phase's total as its lines
// say.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "engine/text/utf.h"
#include "state/files/block_store.h"
#include "state/queries/build_limits.h"
#include "state/queries/unit_names.h"
#include "state/records/block_table.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "tests/support/play_logs.h"
#include "tests/support/played_sample.h"
#include "tests/support/sample_cache.h"
#include "tests/support/temp_dir.h"
#include "tools/sample/sample_builds.h"
#include "tools/sample/sample_data.h"

namespace builds_play_test {

int SovietTypeNamed(const char* suffix) {
    for (int id = 1; id < kMaxObTypes; ++id)
        if (gObTypes[id].nat == kNationSoviet && std::strcmp(gObTypes[id].suffix, suffix) == 0) return id;
    return 0;
}

TEST(SampleBuildShapes, TheSampleHoldsBuildKindsAndTheArmiesTheLimitsCount) {
    TempDir_c dir;
    std::string error;
    ASSERT_TRUE(WriteCachedSampleDataSet(dir.Path(), kDefaultSampleSeed, error)) << error;
    const std::u16string path = EngUtf8ToUtf16(dir.File("dat/scen/") + kSampleScenarioFile + ".scn");
    ASSERT_TRUE(LoadBlocks(path.c_str(), kGameFileList)) << gBlockFileError;

    // By August 1941 every kind has room (the gun regiments' limit grows
    // from 0 in June).
    gGameState.year = 1941;
    gGameState.month = 8;
    for (const char* kind : kSampleBuildSupportKinds) {
        const int type = SovietTypeNamed(kind);
        ASSERT_GT(type, 0) << kind;
        EXPECT_EQ(gObTypes[type].obClass, kObClassSupport) << kind;
        int limit = 0;
        GetSovietBuildLimit(kind, nullptr, &limit, nullptr, nullptr, nullptr, true);
        EXPECT_GT(limit, 0) << kind << ": room to build";
    }
    for (const char* kind : {"Rifle Brigade", "Tank Brigade"})
        EXPECT_GT(SovietTypeNamed(kind), 0) << kind;
    const int army = SovietTypeNamed(kSampleArmyHqType);
    ASSERT_GE(army, kFirstHqObType) << "an HQ type keeps its HQ level";
    EXPECT_EQ(gObTypes[army].obClass, kObClassHq);
    int armies = 0;
    for (int id = 1; id < kMaxUnits; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.type != army) continue;
        ++armies;
        EXPECT_GT(u.x, 0) << "on the map";
        EXPECT_EQ(u.hq, kHqArmy);
        EXPECT_GT(u.leader, 0) << "an army HQ has its commander";
        EXPECT_TRUE(UnitNameContains(u.hhq, "STAVKA"));
    }
    EXPECT_EQ(armies, int(std::size(kSampleReserveArmies)));
}

class BuildsInPlay : public ::testing::Test {
  protected:
    static std::vector<play_logs::Phase_s> phases;
    static void SetUpTestSuite() {
        const PlayedSample_s& played = PlayedSampleGame();
        if (played.playResult == 0) phases = play_logs::ReadPhases(played.File("dat/save"));
    }
    void SetUp() override { ASSERT_EQ(PlayedSampleGame().playResult, 0); }
};
std::vector<play_logs::Phase_s> BuildsInPlay::phases;

TEST_F(BuildsInPlay, TheSovietPhasesBuildSupportUnitsWithinTheirLimits) {
    const std::string built(R"(\[\d+\] .+ built due to free build limit \((\d+)/(\d+)\))");
    const std::string total(R"(>> Built (\d+) support units due to free build limits)");
    int lines = 0;
    for (const play_logs::Phase_s& p : phases) {
        const auto rows = play_logs::Numbers(p.logistics, built);
        if (p.side == "Ax") {
            EXPECT_TRUE(rows.empty()) << "the Axis phase of turn " << p.turn << " manages no Soviet units";
            continue;
        }
        int phaseLines = 0;
        for (const auto& row : rows) {
            EXPECT_GE(row[0], 1);
            EXPECT_LE(row[0], row[1]) << "turn " << p.turn << ": a count above its limit";
            ++phaseLines;
        }
        const auto totals = play_logs::Numbers(p.logistics, total);
        if (phaseLines > 0) {
            ASSERT_EQ(totals.size(), 1u) << "turn " << p.turn;
            EXPECT_EQ(totals[0][0], phaseLines) << "turn " << p.turn;
        } else {
            EXPECT_TRUE(totals.empty()) << "turn " << p.turn;
        }
        lines += phaseLines;
    }
    // The computer's own reinforcement plan (each Soviet computer turn)
    // forms STAVKA's support units within the same limits, so the guns and
    // AA battalions are mostly there before a phase's free builds look:
    // those fill what room is left, the construction battalion among them.
    EXPECT_GE(lines, 1) << "free builds in the first twenty turns";
}

TEST_F(BuildsInPlay, EverySovietPhaseManagesItsUnits) {
    int managed = 0;
    for (const play_logs::Phase_s& p : phases) {
        if (p.side != "So") continue;
        EXPECT_NE(p.logistics.find(">> Built "), std::string::npos) << "turn " << p.turn;
        EXPECT_NE(p.logistics.find(">> Disbanded "), std::string::npos) << "turn " << p.turn;
        ++managed;
    }
    EXPECT_GE(managed, kPlayedSampleTurns - 1);
}

// Manage Units builds each kind as the type of that name and disbands by the
// unit's own type name: a kind built as a type of another name (a partial
// match) is counted against that other name's limit and goes again in the
// same step. The construction battalions the phases build stay in play.
TEST_F(BuildsInPlay, NoUnitIsDisbandedInThePhaseThatBuiltItAndConstructionUnitsStay) {
    const std::string builtSupport(R"(\[(\d+)\] .+ built due to free build limit)");
    const std::string builtCombat(R"(\[(\d+)\] .+ built in \d+,\d+ due to free build limit)");
    const std::string disbanded(R"(\[(\d+)\] .+ disbanded due to exceeded build limit)");
    const std::string construction(std::string(R"(\[(\d+)\] \d+\w\w )") + kSampleConstructionKind +
                                   R"( built due to free build limit)");
    std::vector<int> constructionIds;
    for (const play_logs::Phase_s& p : phases) {
        std::vector<int> builtIds;
        for (const std::string* built : {&builtSupport, &builtCombat})
            for (const auto& row : play_logs::Numbers(p.logistics, *built))
                builtIds.push_back(row[0]);
        for (const auto& row : play_logs::Numbers(p.logistics, disbanded))
            EXPECT_EQ(std::count(builtIds.begin(), builtIds.end(), row[0]), 0)
                << "turn " << p.turn << " " << p.side << ": unit " << row[0] << " built and disbanded";
        for (const auto& row : play_logs::Numbers(p.logistics, construction))
            constructionIds.push_back(row[0]);
    }
    ASSERT_FALSE(constructionIds.empty()) << "the free builds make a construction battalion";
    ASSERT_TRUE(LoadPlayedSampleSave("G20.sav"));
    for (int id : constructionIds) {
        EXPECT_EQ(gUnits[id].player, kSideSoviet) << id;
        EXPECT_STREQ(gObTypes[gUnits[id].type].suffix, kSampleConstructionKind) << id << " is still in play";
    }
}

} // namespace builds_play_test
