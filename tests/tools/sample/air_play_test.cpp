// The air records through a played game: the sample scenario played for 20
// turns by the computer on both sides with the invariants checked after
// every side turn (orvane-tool play --check --logs). One run serves every
// case: a group that arrives during the game gets planes and named pilots,
// and the planes of a group that withdraws are cleared, as the debug logs
// say.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "engine/text/utf.h"
#include "state/game/save_load.h"
#include "state/hooks/start_hooks.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "tests/support/played_sample.h"
#include "tools/sample/sample_data.h"
#include "turn/checks/game_invariants.h"

namespace {

constexpr int kTurns = kPlayedSampleTurns;

struct StartFacts_s {
    int arriving = 0;       // a group still to arrive, without planes
    int withdrawing = 0;    // a group that leaves during the game
    int withdrawPlanes = 0; // its planes at the start
    std::string withdrawName;
};

int PlanesOfGroup(int group) {
    int n = 0;
    for (const Plane_s& p : gPlanes)
        if (p.group == group && p.acType > 0 && p.state != 0) ++n;
    return n;
}

class AirRecordsInPlay : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        const PlayedSample_s& played = PlayedSampleGame();
        // The facts of the game as it started.
        if (!LoadPlayedSampleSave("G0.sav")) return;
        for (int g = 1; g < kMaxAirGroups; ++g) {
            const AirGroup_s& a = gAirGroups[g];
            if (a.airType <= 0) continue;
            if (!facts_.arriving && a.delay >= 3 && a.delay <= kTurns && PlanesOfGroup(g) == 0)
                facts_.arriving = g;
            if (!facts_.withdrawing && a.withdraw > gGameState.turn && a.withdraw <= kTurns) {
                facts_.withdrawing = g;
                facts_.withdrawPlanes = PlanesOfGroup(g);
                facts_.withdrawName = a.name;
            }
        }
        dir_ = played.dir;
        playResult_ = played.playResult;
    }

    void SetUp() override {
        ASSERT_FALSE(dir_.empty()) << "the sample data could not be written or started";
        ASSERT_EQ(playResult_, 0) << "the play with checks after every side turn failed";
        ASSERT_TRUE(LoadPlayedSampleSave("G20.sav"));
        // The sample scenario ends with its 20th turn.
        ASSERT_EQ(gGameState.turn, kTurns);
    }

    // Every line of the debug logs of the game's phases.
    static std::vector<std::string> DebugLogLines() {
        std::vector<std::string> lines;
        for (const auto& entry : std::filesystem::directory_iterator(dir_ + "/dat/save")) {
            if (entry.path().filename().string().rfind("DebugMessages(", 0) != 0) continue;
            std::ifstream f(entry.path(), std::ios::binary);
            std::string line;
            while (std::getline(f, line)) {
                if (!line.empty() && line.back() == '\r') line.pop_back();
                lines.push_back(line);
            }
        }
        return lines;
    }

    static inline std::string dir_;
    static inline StartFacts_s facts_;
    static inline int playResult_ = -1;
};

TEST_F(AirRecordsInPlay, TheLastSaveHoldsEveryInvariant) {
    const std::vector<std::string> problems = CheckGameInvariants();
    EXPECT_TRUE(problems.empty()) << problems.front();
    int planes = 0;
    for (const Plane_s& p : gPlanes)
        planes += p.acType > 0 && p.state != 0;
    EXPECT_GT(planes, 500) << "the air forces are still there to be checked";
}

TEST_F(AirRecordsInPlay, TheArrivingGroupHasPlanesAndNamedPilots) {
    const int g = facts_.arriving;
    ASSERT_GT(g, 0) << "the scenario has a group arriving within the game";
    const AirGroup_s& a = gAirGroups[g];
    EXPECT_LE(a.delay, 1) << "arrived";
    const int planes = PlanesOfGroup(g);
    EXPECT_GT(planes, 0);
    EXPECT_EQ(planes, a.ready + a.damaged + a.reserve);
    static const std::regex name(R"([A-Z]\.[A-Z][a-z]+)");
    int flown = 0;
    for (int r = 0; r < kMaxPlanes; ++r) {
        const Plane_s& p = gPlanes[r];
        if (p.group != g || p.state != kPlaneStateReady) continue;
        ASSERT_GE(p.pilot, 1) << "ready plane " << r << " has a pilot";
        const Pilot_s& pilot = gPilots[p.pilot];
        EXPECT_EQ(pilot.plane, r);
        EXPECT_EQ(pilot.group, g);
        EXPECT_TRUE(std::regex_match(std::string(pilot.name), name)) << pilot.name;
        ++flown;
    }
    EXPECT_EQ(flown, a.ready);
}

TEST_F(AirRecordsInPlay, TheWithdrawnGroupsPlanesAreClearedAndLogged) {
    const int g = facts_.withdrawing;
    ASSERT_GT(g, 0) << "the scenario has a group withdrawing within the game";
    ASSERT_GT(facts_.withdrawPlanes, 0);
    // Gone: the delay of 999 counts down in the side's phases from then on.
    EXPECT_GT(gAirGroups[g].delay, 950);
    EXPECT_EQ(gAirGroups[g].withdraw, 0);
    EXPECT_EQ(gAirGroups[g].base, 0);
    EXPECT_EQ(PlanesOfGroup(g), 0);
    // The aviation support refills and thins the group between turns, so the
    // planes cleared need not be those it started with.
    const std::regex expected(std::string("[1-9][0-9]* Plane records of ") + facts_.withdrawName +
                              " \\(group " + std::to_string(g) + ", delay 99[0-9]\\) cleared");
    int seen = 0;
    for (const std::string& line : DebugLogLines())
        seen += std::regex_match(line, expected);
    EXPECT_EQ(seen, 1) << "the debug logs name the group's planes cleared once";
}

// A free pilot record (status 0) is no pilot: it names no group and flies
// no plane, however the pilot was lost.
TEST_F(AirRecordsInPlay, NoFreePilotRecordNamesAGroupOrAPlane) {
    int named = 0, flying = 0;
    for (int id = 1; id < kMaxPilots; ++id) {
        const Pilot_s& p = gPilots[id];
        if (p.status != kPilotStatusFree) continue;
        named += p.group != 0;
        flying += p.plane > 0;
    }
    EXPECT_EQ(named, 0);
    EXPECT_EQ(flying, 0);
    for (int r = 1; r < kMaxPlanes; ++r) {
        const Plane_s& pl = gPlanes[r];
        if (pl.acType > 0 && pl.pilot > 0 && pl.pilot < kMaxPilots)
            EXPECT_NE(gPilots[pl.pilot].status, kPilotStatusFree) << "plane " << r;
    }
}

} // namespace
