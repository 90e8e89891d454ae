// orvane-tool check on saved fixture games: a sound game passes, a game with
// broken tables fails with each problem printed, and a file that is no game
// is refused.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/heap.h"
#include "state/records/game_tables.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/tool_fixture.h"
#include "tools/fixture_builder.h"
#include "tools/commands/tool_commands.h"

namespace {

// Runs the check command on files made from a small front with one unit a side, built in the
// global tables. The function has the shape of a command, so RunToolOnSave can take it like the
// ToolCmd functions, while ToolRunCommand finds the command by name. Faults are put into the
// tables before SaveToolFixture writes them, so that the file handed to the command holds them.
int Check(const std::vector<std::string>& args) {
    return ToolRunCommand("check", args);
}

struct CheckCommand : ::testing::Test {
    TempDir_c dir;
    FixtureWorld_c w;
    ToolFrontTypes_s t;
    void SetUp() override {
        ASSERT_TRUE(EngInitHeap(25000000));
        t = SetUpToolFront(w);
        w.AddUnit({.name = "1st", .nat = 1, .x = 66, .y = 70, .obType = t.foot});
        // The hex changes to side 2 before its unit is placed there, so the sound game has no unit
        // standing on enemy ground.
        w.Control(72, 70, 2);
        w.AddUnit({.name = "10th", .nat = 12, .x = 72, .y = 70, .obType = t.rifles});
    }
};

TEST_F(CheckCommand, ASoundGamePasses) {
    const std::string save = SaveToolFixture(w, dir);
    ASSERT_FALSE(save.empty());
    std::string out;
    EXPECT_EQ(RunToolOnSave(Check, dir, save, {}, out), 0);
    EXPECT_NE(out.find("all invariants hold"), std::string::npos) << out;
}

TEST_F(CheckCommand, BrokenTablesArePrintedAndFail) {
    // Two different faults in two units show that the check goes on after the first problem it
    // meets.
    gUnits[2].fuel = -5;
    gUnits[1].cur = -1;
    const std::string save = SaveToolFixture(w, dir);
    ASSERT_FALSE(save.empty());
    std::string out;
    EXPECT_EQ(RunToolOnSave(Check, dir, save, {}, out), kToolFailed);
    EXPECT_NE(out.find("unit 1 has negative movement points"), std::string::npos) << out;
    EXPECT_NE(out.find("unit 2 holds negative fuel (-5)"), std::string::npos) << out;
    EXPECT_EQ(out.find("all invariants hold"), std::string::npos) << out;
}

TEST_F(CheckCommand, AFileThatIsNoGameIsRefused) {
    ASSERT_FALSE(SaveToolFixture(w, dir).empty());
    const std::string junk = dir.File("junk.sav");
    // The unnamed stream is destroyed at the end of this statement, which closes the file before
    // the command opens it.
    std::ofstream(junk) << "not a saved game";
    std::string out;
    EXPECT_EQ(RunToolOnSave(Check, dir, junk, {}, out), kToolFailed);
    EXPECT_EQ(RunToolOnSave(Check, dir, dir.File("missing.sav"), {}, out), kToolFailed);
    EXPECT_TRUE(out.empty()) << out;
}

} // namespace
