// orvane-tool move on a saved fixture game: the hexes entered with the MP
// left, the hexes captured, the saved result, refusals with their reason,
// and bad arguments.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/heap.h"
#include "engine/utf.h"
#include "state/game/save_load.h"
#include "state/hooks/start_hooks.h"
#include "state/queries/hex_access.h"
#include "state/records/game_tables.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/tool_fixture.h"
#include "tools/fixture_builder.h"
#include "tools/tool_commands.h"

namespace {

// Each test gets a fresh fixture object, so SetUp builds and saves a new front every time. Move
// runs the command on that save, Reload brings the file it wrote into the global game tables, and
// the tests then read gUnits and the hex control from there.
struct MoveCommand : ::testing::Test {
    TempDir_c dir;
    std::string save;
    // Ids returned by AddUnit. They serve both as command arguments and, after a reload, as
    // indexes into gUnits, so they must survive the save.
    int unit = 0, partner = 0, soviet = 0;

    void SetUp() override {
        EngInitHeap(25000000);
        FixtureWorld_c w;
        const ToolFrontTypes_s t = SetUpToolFront(w);
        const int foot = t.foot, rifles = t.rifles;
        w.Control(73, 70, 2); // an empty Soviet hex on the way east
        // This unit and the next share (70, 70) with 5 and 8 MP, so a move of the stack shows
        // whether each unit pays from its own points.
        unit = w.AddUnit({.name = "1st", .nat = 1, .x = 70, .y = 70, .obType = foot, .move = 5});
        partner = w.AddUnit({.name = "2nd", .nat = 1, .x = 70, .y = 70, .obType = foot, .move = 8});
        w.Control(70, 64, 2);
        soviet = w.AddUnit({.name = "3rd", .nat = 12, .x = 70, .y = 64, .obType = rifles, .move = 16});
        save = SaveToolFixture(w, dir);
        // A fatal failure here keeps the test body from running without a save.
        ASSERT_FALSE(save.empty());
    }
    // The strings in extra are the unit id, the target x and y, and the output file, in that
    // order.
    int Move(const std::vector<std::string>& extra, std::string& out) {
        return RunToolOnSave(ToolCmdMove, dir, save, extra, out);
    }
    // Loads a save the command wrote (the data folder is still the one it used).
    static bool Reload(const std::string& path) {
        // Loading replaces the global tables, so whatever is read from gUnits afterwards comes
        // from the file at path.
        gActiveScreenId = kScreenLoad;
        return LoadGame(EngUtf8ToUtf16(path).c_str(), true, false);
    }
    static bool Has(const std::string& out, const std::string& text) {
        return out.find(text) != std::string::npos;
    }
};

TEST_F(MoveCommand, PrintsEachHexWithThePointsLeftAndTheCaptures) {
    std::string out;
    const std::string moved = dir.File("moved.sav");
    ASSERT_EQ(Move({std::to_string(unit), "72", "70", moved}, out), 0) << out;
    EXPECT_TRUE(Has(out, "stack of unit " + std::to_string(unit) +
                             " \"1st Infantry Division\" at (70, 70) to (72, 70)"))
        << out;
    EXPECT_TRUE(Has(out, "  with unit " + std::to_string(partner) + " \"2nd Infantry Division\", 8 MP"))
        << out;
    const std::string u = std::to_string(unit), p = std::to_string(partner);
    // Each hex costs one point here: the unit goes from 5 to 4 to 3, its partner from 8 to 7 to 6.
    EXPECT_TRUE(Has(out, "  unit " + u + " enters (71, 70), 4 MP left")) << out;
    EXPECT_TRUE(Has(out, "  unit " + u + " enters (72, 70), 3 MP left")) << out;
    EXPECT_TRUE(Has(out, "  unit " + p + " enters (72, 70), 6 MP left")) << out;
    // Entering (72, 70) overruns the empty Soviet hex next to it.
    EXPECT_TRUE(Has(out, "    (73, 70) captured by side 1")) << out;
    EXPECT_TRUE(Has(out, "ends at (72, 70) with 3 MP; undo not possible")) << out;
    EXPECT_FALSE(Has(out, "refused")) << out;

    // The saved game holds the move and the capture.
    ASSERT_TRUE(Reload(moved));
    EXPECT_EQ(gUnits[unit].x, 72);
    EXPECT_EQ(gUnits[unit].cur, 3);
    EXPECT_EQ(gUnits[partner].x, 72);
    EXPECT_EQ(HexControlAt(73, 70).owner, 1);
}

TEST_F(MoveCommand, SaysWhyAMoveIsRefusedAndSavesTheGameUnchanged) {
    struct Case {
        std::string unit, x, y, reason;
    };
    // The targets isolate the reasons: (70, 60) is ten rows off for a stack with 5 and 8 MP, while
    // the Soviet unit has 16 MP and a target one row away, so only its side can stop it.
    const Case cases[] = {
        {std::to_string(unit), "70", "60",
         "refused: no route to (70, 60) within the stack's movement points"},
        {std::to_string(unit), "30", "30", "refused: a unit of the stack may not enter (30, 30)"},
        {std::to_string(soviet), "70", "65", "refused: the unit's side is not the side to move"},
    };
    for (const Case& c : cases) {
        std::string out;
        const std::string kept = dir.File("kept.sav");
        // A refused move still returns 0 and writes the output file; only the text tells it from a
        // move made.
        ASSERT_EQ(Move({c.unit, c.x, c.y, kept}, out), 0) << out;
        EXPECT_TRUE(Has(out, c.reason)) << out;
        // The refusal "may not enter (30, 30)" does not match, because the searched word ends in
        // s.
        EXPECT_FALSE(Has(out, " enters ")) << out;
        ASSERT_TRUE(Reload(kept));
        EXPECT_EQ(gUnits[unit].x, 70);
        EXPECT_EQ(gUnits[unit].cur, 5);
        EXPECT_EQ(gUnits[soviet].y, 64);
    }
}

TEST_F(MoveCommand, RefusesBadArguments) {
    std::string out;
    const std::string moved = dir.File("moved.sav");
    EXPECT_NE(Move({"4000", "71", "70", moved}, out), 0);
    EXPECT_NE(Move({std::to_string(unit), "400", "70", moved}, out), 0);
    EXPECT_NE(Move({std::to_string(unit), "71", "70"}, out), 0); // no output file
    EXPECT_NE(Move({std::to_string(unit), "x", "70", moved}, out), 0);
    // Called directly because Move always passes the fixture's own save.
    EXPECT_NE(ToolCmdMove({"--data", dir.Path(), dir.File("missing.sav"), "1", "71", "70", moved}), 0);
    // One check covers the calls above, since those that name an output file all name this one.
    EXPECT_FALSE(std::filesystem::exists(moved));
}

} // namespace
