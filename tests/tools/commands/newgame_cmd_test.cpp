// orvane-tool newgame refuses a scenario whose tables check and play refuse,
// with the broken invariant as its reason and nothing written; a sound
// scenario still starts.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/heap.h"
#include "state/records/game_tables.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/tool_fixture.h"
#include "tools/fixture_builder.h"
#include "tools/commands/tool_commands.h"

namespace {

// Checks that newgame turns away a scenario with inconsistent tables and starts a sound one, with
// the check command run beside it as a cross-check. SetUp builds a small front in the game's
// global tables and keeps the record numbers the tests need. A test may then damage one record,
// after which the world is saved as a scenario file and Run passes that file to the named command.
// The damage has to come before the save, since the commands are given a path and not the world in
// memory.
struct NewGameCommand : ::testing::Test {
    TempDir_c dir;
    FixtureWorld_c w;
    int division = 0, group = 0;

    void SetUp() override {
        ASSERT_TRUE(EngInitHeap(25000000));
        const ToolFrontTypes_s t = SetUpToolFront(w);
        const int hqType = w.AddObType({.suffix = "Corps HQ", .type = 9, .obClass = 2, .toe = {}});
        // The HQ goes in first because its number is needed twice below: as the division's hhq and
        // as the air group's base.
        const int hq = w.AddUnit({.name = "IV", .nat = 1, .x = 64, .y = 70, .obType = hqType, .hq = 4});
        division = w.AddUnit({.name = "1st", .nat = 1, .x = 66, .y = 70, .obType = t.foot, .hhq = hq});
        w.Control(72, 70, 2);
        w.AddUnit({.name = "10th", .nat = 12, .x = 72, .y = 70, .obType = t.rifles});
        const int fighter = w.AddAircraft({.name = "Bf 109", .cls = 1, .nat = 1});
        group = w.AddAirGroup({.name = "JG 51", .nat = 1, .aircraft = fighter, .base = hq, .planes = 4});
    }
    void TearDown() override { w.Clear(); }

    // The first plane of the air group.
    int PlaneOfGroup() const {
        // Records are searched from 1, which leaves 0 free to mean that no plane was found. A
        // record without a positive acType is passed over even if its group number matches.
        for (int r = 1; r < kMaxPlanes; ++r)
            if (gPlanes[r].group == group && gPlanes[r].acType > 0) return r;
        return 0;
    }

    // Runs a command on a scenario path with its printed lines captured.
    int Run(const char* command, const std::vector<std::string>& args, std::string& out, std::string& err) {
        // Both streams are captured because the commands differ in where the reason appears:
        // newgame gives it on stderr, check on stdout. Each call replaces out and err, so a test
        // must look at them before its next Run.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int rc = ToolRunCommand(command, args);
        err = testing::internal::GetCapturedStderr();
        out = testing::internal::GetCapturedStdout();
        return rc;
    }
};

TEST_F(NewGameCommand, ADamagedScenarioIsRefusedAsCheckRefusesIt) {
    struct Case_s {
        const char* what;
        std::function<void(NewGameCommand&)> damage;
        const char* reason;
    };
    // Each case breaks one record. The lambdas read the record numbers from the fixture when they
    // are called, so they use those of the latest SetUp.
    const Case_s cases[] = {
        {"a plane of a group that is no live air group",
         [](NewGameCommand& f) { gPlanes[f.PlaneOfGroup()].group = int16_t(f.group + 40); },
         "which is no live air group"},
        {"a pilot whose plane is not his",
         [](NewGameCommand& f) { gPilots[gPlanes[f.PlaneOfGroup()].pilot].plane = 0; }, ", whose plane is 0"},
        {"negative fuel", [](NewGameCommand& f) { gUnits[f.division].fuel = -5; },
         "holds negative fuel (-5)"},
        {"a negative element count", [](NewGameCommand& f) { gUnits[f.division].sqd[0].dam = -2; },
         "has a negative element count"},
    };
    for (const Case_s& c : cases) {
        SCOPED_TRACE(c.what);
        // Builds the world again so that the damage of one case doesn't carry over into the next.
        // A fatal assertion inside SetUp only leaves SetUp, so the wrapper is needed to stop the
        // test here.
        ASSERT_NO_FATAL_FAILURE(SetUp());
        ASSERT_GT(PlaneOfGroup(), 0);
        c.damage(*this);
        const std::string scenario = SaveToolFixture(w, dir, "front.scn");
        ASSERT_FALSE(scenario.empty());
        const std::string out = dir.File("new.sav");
        std::string printed, err;
        EXPECT_EQ(Run("newgame", {"--data", dir.Path(), scenario, out, "--seed", "3"}, printed, err),
                  kToolFailed);
        EXPECT_NE(err.find(c.reason), std::string::npos) << err;
        // rfind with position 0 can match only at the start, so the message must begin with this
        // prefix.
        EXPECT_EQ(err.rfind("orvane-tool: newgame: ", 0), 0u) << err;
        // All cases share this output name, so a file left by one case would fail the later ones
        // too.
        EXPECT_FALSE(std::filesystem::exists(out));
        // check refuses the same scenario for the same reason.
        EXPECT_EQ(Run("check", {"--data", dir.Path(), scenario}, printed, err), kToolFailed);
        EXPECT_NE(printed.find(c.reason), std::string::npos) << printed;
    }
}

TEST_F(NewGameCommand, ASoundScenarioStartsAndItsGamePassesCheck) {
    const std::string scenario = SaveToolFixture(w, dir, "front.scn");
    ASSERT_FALSE(scenario.empty());
    const std::string out = dir.File("new.sav");
    std::string printed, err;
    // Fatal on failure, since the check below reads the game written here.
    ASSERT_EQ(Run("newgame", {"--data", dir.Path(), scenario, out, "--seed", "3"}, printed, err), 0) << err;
    EXPECT_NE(printed.find("new game: turn 1"), std::string::npos) << printed;
    EXPECT_EQ(Run("check", {"--data", dir.Path(), out}, printed, err), 0) << printed << err;
}

} // namespace
