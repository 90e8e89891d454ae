// orvane-tool path on a saved fixture game: the route hex by hex with its
// running cost, the stack's route, refusals (those made before any search
// among them), and bad arguments.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/heap.h"
#include "state/records/game_tables.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/tool_fixture.h"
#include "tools/fixture_builder.h"
#include "tools/commands/tool_commands.h"

namespace {

struct PathCommand : ::testing::Test {
    TempDir_c dir;
    std::string save;
    int unit = 0;

    void SetUp() override {
        EngInitHeap(25000000);
        std::string error;
        FixtureWorld_c w;
        const int foot = SetUpToolFront(w).foot;
        unit = w.AddUnit({.name = "1st", .nat = 1, .x = 70, .y = 70, .obType = foot, .move = 5});
        w.AddUnit({.name = "2nd", .nat = 1, .x = 70, .y = 70, .obType = foot, .move = 8});
        save = SaveToolFixture(w, dir);
        ASSERT_FALSE(save.empty());
    }
    int Path(const std::vector<std::string>& extra, std::string& out) {
        return RunToolOnSave(ToolCmdPath, dir, save, extra, out);
    }
};

TEST_F(PathCommand, PrintsTheRouteWithTheRunningCost) {
    std::string out;
    ASSERT_EQ(Path({std::to_string(unit), "73", "70"}, out), 0);
    EXPECT_NE(out.find("   1  (71, 70)  1 MP"), std::string::npos) << out;
    EXPECT_NE(out.find("   2  (72, 70)  2 MP"), std::string::npos) << out;
    EXPECT_NE(out.find("   3  (73, 70)  3 MP"), std::string::npos) << out;
    EXPECT_NE(out.find("total 3 MP in 3 steps"), std::string::npos) << out;

    ASSERT_EQ(Path({std::to_string(unit), "73", "70", "--stack"}, out), 0);
    EXPECT_NE(out.find("with unit"), std::string::npos) << out;
    EXPECT_NE(out.find("total 3 MP in 3 steps"), std::string::npos) << out;
}

TEST_F(PathCommand, SaysWhyAHexCannotBeReached) {
    std::string out;
    ASSERT_EQ(Path({std::to_string(unit), "30", "30"}, out), 0);
    EXPECT_NE(out.find("may not enter"), std::string::npos) << out;
    ASSERT_EQ(Path({std::to_string(unit), "70", "60"}, out), 0);
    EXPECT_NE(out.find("cannot be reached with 5 MP"), std::string::npos) << out;
    ASSERT_EQ(Path({std::to_string(unit), "70", "60", "--stack"}, out), 0);
    EXPECT_NE(out.find("cannot be reached with 5 MP"), std::string::npos) << out;
}

TEST_F(PathCommand, AStackRefusedBeforeTheSearchSaysWhy) {
    // An HQ alone two hexes from a Soviet division, and a division without
    // an allowance: both stacks are refused before any route is searched.
    EngInitHeap(25000000);
    FixtureWorld_c w;
    const ToolFrontTypes_s t = SetUpToolFront(w);
    const int staff = w.AddElemType({.name = "Staff", .type = 1, .nat = 1, .men = 10, .weapons = {}});
    const int corps = w.AddObType({.suffix = "Corps HQ", .type = 9, .obClass = 2, .toe = {{staff, 2}}});
    const int hq =
        w.AddUnit({.name = "XX", .nat = 1, .x = 64, .y = 64, .obType = corps, .hq = 4, .move = 50});
    w.Control(67, 64, 2);
    w.AddUnit({.name = "3rd", .nat = 12, .x = 67, .y = 64, .obType = t.rifles});
    const int still = w.AddUnit({.name = "4th", .nat = 1, .x = 62, .y = 62, .obType = t.foot, .move = 0});
    save = SaveToolFixture(w, dir, "hq.sav");
    ASSERT_FALSE(save.empty());
    std::string out;
    ASSERT_EQ(Path({std::to_string(hq), "66", "64", "--stack"}, out), 0);
    EXPECT_NE(out.find("cannot be reached: HQs without combat units may not end next to the enemy"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("MP"), std::string::npos) << out;
    // The HQ may go where no enemy is near.
    ASSERT_EQ(Path({std::to_string(hq), "64", "66", "--stack"}, out), 0);
    EXPECT_NE(out.find(" in 2 steps"), std::string::npos) << out;
    ASSERT_EQ(Path({std::to_string(still), "63", "62", "--stack"}, out), 0);
    EXPECT_NE(out.find("cannot be reached: unit " + std::to_string(still) +
                       " of the stack has no movement "
                       "allowance"),
              std::string::npos)
        << out;
}

TEST_F(PathCommand, StackRouteIgnoresTheComputerOpponentsStrictStacking) {
    // A save written while the computer opponent planned an attack move:
    // its strict stacking would give the stack the path length as budget.
    std::string out;
    ASSERT_EQ(Path({std::to_string(unit), "70", "60", "--stack"}, out), 0); // the game is loaded
    gGameState.strictStacking = 1;
    FixtureWorld_c w;
    ASSERT_TRUE(w.SaveGame(save));
    ASSERT_EQ(Path({std::to_string(unit), "70", "60", "--stack"}, out), 0);
    EXPECT_NE(out.find("cannot be reached with 5 MP"), std::string::npos) << out;
    ASSERT_EQ(Path({std::to_string(unit), "72", "70", "--stack"}, out), 0);
    EXPECT_NE(out.find("total 2 MP in 2 steps"), std::string::npos) << out;
}

TEST_F(PathCommand, RefusesBadArguments) {
    std::string out;
    EXPECT_NE(Path({"4000", "71", "70"}, out), 0);
    EXPECT_NE(Path({std::to_string(unit), "400", "70"}, out), 0);
    EXPECT_NE(Path({std::to_string(unit), "71"}, out), 0);
    EXPECT_NE(ToolCmdPath({"--data", dir.Path(), dir.File("missing.sav"), "1", "71", "70"}), 0);
}

} // namespace
