// orvane-tool play: five turns of the sample scenario, a save that loads
// again, the log files of the phases, repeatable runs, and refused
// arguments.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/text/utf.h"
#include "state/game/save_load.h"
#include "state/hooks/start_hooks.h"
#include "state/records/game_tables.h"
#include "tests/support/temp_dir.h"
#include "tests/support/sample_cache.h"
#include "tools/sample/sample_data.h"
#include "turn/supply/supply_amounts.h"

int ToolCmdNewGame(const std::vector<std::string>& args);
int ToolCmdPlay(const std::vector<std::string>& args);

namespace {

std::string ReadBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

struct PlayCommand : ::testing::Test {
    TempDir_c dir;
    std::string start;

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(WriteCachedSampleDataSet(dir.Path(), kDefaultSampleSeed, error)) << error;
        start = dir.File("start.sav");
        ASSERT_EQ(ToolCmdNewGame({"--data", dir.Path(), kSampleScenarioFile, start, "--seed", "4"}), 0);
    }
    int Play(const std::string& out, const std::string& turns = "5") {
        return ToolCmdPlay({"--data", dir.Path(), start, "--turns", turns, "--out", out, "--seed", "21"});
    }
};

TEST_F(PlayCommand, FiveTurnsWriteASaveThatLoadsAndTheLogsOfThePhases) {
    ASSERT_EQ(gGameState.turn, 1);
    const int side = gGameState.playerSide;
    const std::string out = dir.File("after5.sav");
    ASSERT_EQ(Play(out), 0);

    gActiveScreenId = kScreenLoad;
    ASSERT_TRUE(LoadGame(EngUtf8ToUtf16(out).c_str(), true, false));
    EXPECT_EQ(gGameState.turn, 6);
    EXPECT_EQ(gGameState.playerSide, side);
    EXPECT_EQ(gGameState.aiMoving, 0);
    EXPECT_EQ(gGameState.year * 10000 + gGameState.month * 100 + gGameState.day, 19410724);

    // Each human side's phase left its event log in the save folder.
    int logs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.File("dat/save")))
        if (entry.path().filename().string().rfind("EventLog(Turn ", 0) == 0) ++logs;
    EXPECT_GE(logs, 5);
    const std::string log = ReadBytes(dir.File("dat/save/EventLog(Turn 006 1941-07-24 Ax).txt"));
    EXPECT_EQ(log.rfind("Scenario: 'Border Battles 1941'\r\nAxis Turn 6: 1941-07-24\r\n", 0), 0u);
    EXPECT_NE(log.find("WEATHER\r\n"), std::string::npos);
}

// The fort steps act in play: units build forts where they stand, paying
// supplies, and forts that nobody holds decay.
TEST_F(PlayCommand, FortsAreBuiltAndDecayInPlay) {
    std::vector<uint8_t> before(kMapCells);
    for (int i = 0; i < kMapCells; ++i)
        before[size_t(i)] = gHexControl[i].fortPoints;
    const std::string out = dir.File("after3.sav");
    ASSERT_EQ(Play(out, "3"), 0);
    gActiveScreenId = kScreenLoad;
    ASSERT_TRUE(LoadGame(EngUtf8ToUtf16(out).c_str(), true, false));
    int gained = 0, lost = 0;
    for (int i = 0; i < kMapCells; ++i) {
        gained += gHexControl[i].fortPoints > before[size_t(i)];
        lost += gHexControl[i].fortPoints < before[size_t(i)];
    }
    std::printf("hexes with forts built %d, decayed or taken %d\n", gained, lost);
    EXPECT_GT(gained, 0);
    EXPECT_GT(lost, 0);
    const std::string log = ReadBytes(dir.File("dat/save/EventLog(Turn 004 1941-07-10 Ax).txt"));
    EXPECT_NE(log.find("consumed last week by units building forts"), std::string::npos);
}

TEST_F(PlayCommand, TheSameSeedGivesTheSameSave) {
    const std::string a = dir.File("a.sav"), b = dir.File("b.sav");
    ASSERT_EQ(Play(a, "2"), 0);
    ASSERT_EQ(Play(b, "2"), 0);
    const std::string bytesA = ReadBytes(a);
    EXPECT_FALSE(bytesA.empty());
    EXPECT_TRUE(bytesA == ReadBytes(b));
}

// Over ten turns of both sides the supply phases neither make nor lose
// tons: what leaves the locations is what the HQ dumps and the units gain,
// plus what the rules let go (the Soviet ammunition cut, stock a pseudo HQ
// could not pass on) and the vehicle fuel taken from the locations' surplus.
TEST_F(PlayCommand, TheSupplyPhasesKeepTheTonsInBalance) {
    gSupplyBalance = SupplyBalance_s{};
    ASSERT_EQ(Play(dir.File("after10.sav"), "10"), 0);
    const SupplyBalance_s& b = gSupplyBalance;
    EXPECT_EQ(b.phases, 2 * 20); // two phases in each of 20 side turns
    EXPECT_GT(b.cityOutTons, 0);
    EXPECT_GT(b.unitInLbs, 0);
    EXPECT_EQ(b.cityOutTons * 2000, b.dumpInTons * 2000 + b.unitInLbs + b.lostLbs + b.vehicleFuelTons * 2000)
        << "out " << b.cityOutTons << " t, dumps " << b.dumpInTons << " t, units " << b.unitInLbs
        << " lb, lost " << b.lostLbs << " lb, vehicle fuel " << b.vehicleFuelTons << " t";
}

// A data folder may be a player's: a run of the tool writes no turn autosave
// there, so the player's own autosave of the turn it reaches stays byte for
// byte as it was, and no other autosave appears. With --autosave it writes
// them as the game does.
TEST_F(PlayCommand, LeavesThePlayersAutosavesAloneUnlessAskedForAutosaves) {
    const std::string own = dir.File("dat/save/Save turn 002 1941-06-26 Ax.sav");
    std::filesystem::copy_file(start, own);
    const std::string ownBytes = ReadBytes(own);
    ASSERT_FALSE(ownBytes.empty());
    const auto autosaves = [this] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.File("dat/save")))
            if (entry.path().filename().string().rfind("Save turn ", 0) == 0)
                names.push_back(entry.path().filename().string());
        return names;
    };

    ASSERT_EQ(Play(dir.File("after1.sav"), "1"), 0);
    EXPECT_TRUE(ReadBytes(own) == ownBytes) << "the player's turn-2 autosave was replaced";
    EXPECT_EQ(autosaves(), std::vector<std::string>{"Save turn 002 1941-06-26 Ax.sav"});

    std::filesystem::remove(own);
    ASSERT_EQ(ToolCmdPlay({"--data", dir.Path(), start, "--turns", "1", "--out", dir.File("again.sav"),
                           "--seed", "21", "--autosave"}),
              0);
    EXPECT_TRUE(std::filesystem::exists(dir.File("dat/save/Save turn 001 1941-06-22 So.sav")));
    EXPECT_TRUE(std::filesystem::exists(own));
}

// A turn autosave that cannot be written (a folder stands in its place)
// ends the run with the game's save failure message on standard error and a
// non-zero exit; the game is not written out.
TEST_F(PlayCommand, AFailedAutosaveIsReportedAndFails) {
    const std::string blocked = dir.File("dat/save/Save turn 001 1941-06-22 So.sav");
    std::filesystem::create_directories(blocked);
    const std::string out = dir.File("after1.sav");
    testing::internal::CaptureStderr();
    const int rc = ToolCmdPlay(
        {"--data", dir.Path(), start, "--turns", "1", "--out", out, "--seed", "21", "--autosave"});
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(rc, 0);
    EXPECT_NE(err.find("### ERROR : game failed to save ###"), std::string::npos) << err;
    EXPECT_NE(err.find("Save turn 001 1941-06-22 So.sav"), std::string::npos) << err;
    EXPECT_NE(err.find("it is a folder"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_TRUE(std::filesystem::is_directory(blocked));
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(PlayCommand, RefusesBadArguments) {
    const std::string out = dir.File("x.sav");
    EXPECT_NE(ToolCmdPlay({"--data", dir.Path(), start, "--out", out}), 0);                  // no --turns
    EXPECT_NE(ToolCmdPlay({"--data", dir.Path(), start, "--turns", "0", "--out", out}), 0);  // too few
    EXPECT_NE(ToolCmdPlay({"--data", dir.Path(), start, "--turns", "2x", "--out", out}), 0); // not a number
    EXPECT_NE(ToolCmdPlay({"--data", dir.Path(), start, "--turns", "1"}), 0);                // no --out
    EXPECT_NE(ToolCmdPlay({"--data", dir.Path(), dir.File("missing.sav"), "--turns", "1", "--out", out}), 0);
    EXPECT_FALSE(std::filesystem::exists(out));
}

} // namespace
