// The computer against itself, headless, on both sample scenarios and the
// full-size one: every computer turn is checked as soon as its driver
// returns, two runs from one save and seed agree turn by turn on the saved
// game's digest, and a game saved before turn 3 and loaded again plays
// turn 3 to the digest of the game that went on, once it is given that
// game's random state (so that only state a save does not keep could make
// them differ). Also the tool's checked run as a person reads it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "ai/values/ai_turn_counters.h"
#include "engine/text/utf.h"
#include "state/files/state_digest.h"
#include "state/game/save_load.h"
#include "state/records/game_tables.h"
#include "state/records/random_streams.h"
#include "tests/support/sample_cache.h"
#include "tests/support/temp_dir.h"
#include "tools/commands/game_session.h"
#include "tools/commands/tool_commands.h"
#include "tools/sample/sample_data.h"
#include "turn/flow/headless_play.h"
#include "turn/flow/turn_flow.h"
#include "turn/services/rule_services.h"

namespace ai_versus_ai_test {

struct SideTurn_s {
    int turn = 0, side = 0;
    uint64_t digest = 0; // after the side turn (and the next side's logistics phase)
};

struct ComputerTurn_s {
    int turn = 0, side = 0;
    std::vector<std::string> problems;
    AiTurnCounters_s counters{};
};

std::vector<ComputerTurn_s>* gComputerTurns = nullptr;

void RecordComputerTurn(int side, const std::vector<std::string>& problems) {
    if (gComputerTurns == nullptr) return;
    gComputerTurns->push_back({int(gGameState.turn), side, problems, gAiTurnCounters});
}

// The checked run of the tool's play command, in the test's process so that
// the test can take and put the random state between its steps.
class CheckedPlay_c {
  public:
    CheckedPlay_c() {
        gComputerTurns = &computer;
        gAiTurnCheckReport = RecordComputerTurn;
        gTurnAutoSaves = false;
    }
    ~CheckedPlay_c() {
        gAiTurnCheckReport = nullptr;
        gComputerTurns = nullptr;
        gTurnAutoSaves = true;
    }
    CheckedPlay_c(const CheckedPlay_c&) = delete;
    CheckedPlay_c& operator=(const CheckedPlay_c&) = delete;

    // Plays full turns to the safe point where the next side's turn has
    // started, as the tool does before it saves.
    bool Play(int turns, std::string& error) {
        HeadlessPlay_s play;
        play.wantedSideTurns = 2 * turns;
        for (;;) {
            const HeadlessStep_e step = StepHeadlessPlay(play);
            if (step == HeadlessStep_e::Finished) return true;
            if (step == HeadlessStep_e::Stuck || step == HeadlessStep_e::LeftToMenu) {
                error = "the turn flow stopped in state " + std::to_string(gGameState.turnState);
                return false;
            }
            if (step == HeadlessStep_e::SideTurn)
                sides.push_back({int(gGameState.turn), int(gGameState.playerSide), DigestSavedGame()});
        }
    }

    std::vector<SideTurn_s> sides;
    std::vector<ComputerTurn_s> computer;
};

bool StartSession(const std::string& dir, const std::string& save, std::string& error) {
    const uint32_t seed = 7;
    return ToolPrepareGameSession(dir, &seed, error) && ToolLoadGameToChange(save, error);
}

struct Scenario_s {
    const char* name;
    bool fullSize;
    int turns; // full turns of the long run
};

void PrintTo(const Scenario_s& s, std::ostream* os) {
    *os << s.name;
}

class AiVersusAi : public ::testing::TestWithParam<Scenario_s> {
  protected:
    TempDir_c dir;
    std::string start;
    std::chrono::steady_clock::time_point began = std::chrono::steady_clock::now();

    void SetUp() override {
        std::string error;
        const Scenario_s& s = GetParam();
        if (s.fullSize)
            ASSERT_TRUE(WriteCachedEntry(
                dir.Path(), "fullfront",
                [](const std::string& d, std::string& e) {
                    return WriteBigScenarioDataSet(d, kDefaultSampleSeed, e);
                },
                error))
                << error;
        else
            ASSERT_TRUE(WriteCachedSampleDataSet(dir.Path(), kDefaultSampleSeed, error)) << error;
        start = dir.File("start.sav");
        ASSERT_EQ(ToolCmdNewGame({"--data", dir.Path(), s.name, start, "--seed", "3", "--ai", "both"}), 0);
    }
    void TearDown() override {
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        std::printf("[ time     ] %s: %.2f s\n", GetParam().name, seconds);
    }
};

TEST_P(AiVersusAi, EveryComputerTurnIsSoundAndTwoRunsAgree) {
    const Scenario_s& s = GetParam();
    std::vector<SideTurn_s> first;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run + 1));
        std::string error;
        ASSERT_TRUE(StartSession(dir.Path(), start, error)) << error;
        CheckedPlay_c play;
        ASSERT_TRUE(play.Play(s.turns, error)) << error;
        ASSERT_EQ(play.sides.size(), size_t(2 * s.turns));
        if (run == 1) {
            for (size_t i = 0; i < first.size(); ++i) {
                SCOPED_TRACE("turn " + std::to_string(first[i].turn) + " side " +
                             std::to_string(first[i].side));
                EXPECT_EQ(play.sides[i].turn, first[i].turn);
                EXPECT_EQ(play.sides[i].digest, first[i].digest);
            }
            continue;
        }
        first = play.sides;
        // Both sides are the computer's: a checked computer turn per side turn.
        ASSERT_EQ(play.computer.size(), size_t(2 * s.turns));
        for (const ComputerTurn_s& c : play.computer) {
            SCOPED_TRACE("computer turn " + std::to_string(c.turn) + " side " + std::to_string(c.side));
            std::string lines;
            for (const std::string& l : c.problems)
                lines += l + "\n";
            EXPECT_TRUE(c.problems.empty()) << lines;
            gAiTurnCounters = c.counters;
            std::printf("[ counters ] %s turn %d side %d: %s\n", s.name, c.turn, c.side,
                        FormatAiTurnCounters().c_str());
            // Every turn that builds the side's line stores points on it (the
            // Soviet turn that opens a scenario in the first winter builds
            // none: its line waits for turn 2).
            if (c.counters.frontLineBuilds > 0) EXPECT_GT(c.counters.frontPoints[c.side], 0);
            if (c.turn >= 2) EXPECT_GT(c.counters.frontLineBuilds, 0);
        }
    }
}

TEST_P(AiVersusAi, AGameLoadedBeforeTurnThreePlaysItAsTheContinuedOne) {
    const std::string mid = dir.File("before3.sav");
    std::string error;
    ASSERT_TRUE(StartSession(dir.Path(), start, error)) << error;
    std::vector<SideTurn_s> continued;
    RandomState_s random;
    uint64_t resumed = 0;
    {
        CheckedPlay_c play;
        ASSERT_TRUE(play.Play(2, error)) << error;
        ASSERT_EQ(gGameState.turn, 3);
        ASSERT_TRUE(SaveGame(EngUtf8ToUtf16(mid).c_str()));
        // The game goes on from its own save, as a player's does after a
        // save and load: the tables as the resume set-up leaves them (it
        // hands pilots to planes anew, drawing), and whatever the rules
        // keep in memory kept as it is.
        random = TakeRandomState();
        ASSERT_TRUE(ToolLoadGameToChange(mid, error)) << error;
        resumed = DigestSavedGame();
        ASSERT_TRUE(play.Play(1, error)) << error;
        continued.assign(play.sides.end() - 2, play.sides.end());
        // The digest saw the turn change the game.
        EXPECT_NE(continued.back().digest, resumed);
    }
    // Loaded afresh, as in a new process: nothing kept from the turns
    // before, and the random state of the game that went on as it stood
    // before its resume set-up, so that both set-ups draw alike and leave
    // the same random state.
    ResetRuleState();
    const uint32_t seed = 7;
    ASSERT_TRUE(ToolPrepareGameSession(dir.Path(), &seed, error)) << error;
    PutRandomState(random);
    ASSERT_TRUE(ToolLoadGameToChange(mid, error)) << error;
    EXPECT_EQ(DigestSavedGame(), resumed) << "the two resume set-ups left different games";
    CheckedPlay_c play;
    ASSERT_TRUE(play.Play(1, error)) << error;
    ASSERT_EQ(play.sides.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE("side turn " + std::to_string(i + 1));
        EXPECT_EQ(play.sides[i].turn, continued[i].turn);
        EXPECT_EQ(play.sides[i].digest, continued[i].digest);
    }
    for (const ComputerTurn_s& c : play.computer)
        EXPECT_TRUE(c.problems.empty()) << c.problems.front();
}

INSTANTIATE_TEST_SUITE_P(Scenarios, AiVersusAi,
                         ::testing::Values(Scenario_s{kSampleScenarioFile, false, 4},
                                           Scenario_s{kWinterScenarioFile, false, 4},
                                           Scenario_s{kBigScenarioFile, true, 4}),
                         [](const ::testing::TestParamInfo<Scenario_s>& info) {
                             return info.index == 0 ? "border41" : info.index == 1 ? "winter41" : "fullfront";
                         });

// The tool's checked run as a person reads it: each computer turn's verdict
// and counters, and the digest after every side turn.
TEST(AiVersusAiTool, PlayCheckPrintsEachComputerTurnAndTheDigest) {
    TempDir_c dir;
    std::string error;
    ASSERT_TRUE(WriteCachedSampleDataSet(dir.Path(), kDefaultSampleSeed, error)) << error;
    const std::string start = dir.File("start.sav");
    ASSERT_EQ(ToolCmdNewGame({"--data", dir.Path(), kSampleScenarioFile, start, "--seed", "3"}), 0);
    testing::internal::CaptureStdout();
    const int result = ToolCmdPlay({"--data", dir.Path(), start, "--turns", "2", "--out", dir.File("out.sav"),
                                    "--seed", "3", "--check", "--ai", "soviet"});
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(result, 0) << out;
    // Only the Soviet side is the computer's here.
    size_t computerTurns = 0, digests = 0;
    for (size_t at = out.find("computer turn "); at != std::string::npos;
         at = out.find("computer turn ", at + 1)) {
        ++computerTurns;
        const std::string expected =
            "computer turn " + std::to_string(computerTurns) + " Soviet: invariants hold";
        EXPECT_EQ(out.compare(at, expected.size(), expected), 0) << out.substr(at, 60);
    }
    for (size_t at = out.find("\nstate "); at != std::string::npos; at = out.find("\nstate ", at + 1))
        ++digests;
    EXPECT_EQ(computerTurns, 2u) << out;
    EXPECT_EQ(digests, 4u) << out;
    EXPECT_NE(out.find("  counters points="), std::string::npos) << out;
    // A side name the option does not know changes nothing.
    EXPECT_NE(ToolCmdPlay({"--data", dir.Path(), start, "--turns", "1", "--out", dir.File("bad.sav"), "--ai",
                           "germany"}),
              0);
}

} // namespace ai_versus_ai_test
