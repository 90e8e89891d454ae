// orvane-tool attack on a saved fixture game: the battle record printed and
// the game saved, an attack that nobody can make, and bad arguments.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/heap.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/tool_fixture.h"
#include "tools/fixture_builder.h"
#include "tools/tool_commands.h"

namespace {

// The test bodies work from the saved game, since the world object of SetUp is gone by then. Each
// test gets a fixture of its own, with a new directory and file. The attacker at (70, 70) stands
// beside the defender at (71, 70), while the division at (65, 65) is too far off to join.
struct AttackCommand : ::testing::Test {
    TempDir_c dir;
    std::string save;

    void SetUp() override {
        EngInitHeap(25000000);
        FixtureWorld_c w;
        const ToolFrontTypes_s t = SetUpToolFront(w);
        const int foot = t.foot, sov = t.rifles;
        w.Control(71, 70, 2);
        w.AddUnit({.name = "1st", .nat = 1, .x = 70, .y = 70, .obType = foot, .move = 16});
        w.AddUnit({.name = "9th", .nat = 1, .x = 65, .y = 65, .obType = foot, .move = 16});
        w.AddUnit({.name = "100th", .nat = 12, .x = 71, .y = 70, .obType = sov});
        save = SaveToolFixture(w, dir);
        // A fatal failure here keeps gtest from running the test body on a game that was never
        // written.
        ASSERT_FALSE(save.empty());
    }
    // Uses whatever path save holds at the time of the call, so a test that reassigns save attacks
    // in its own world.
    int Attack(const std::vector<std::string>& extra, std::string& out) {
        return RunToolOnSave(ToolCmdAttack, dir, save, extra, out);
    }
};

TEST_F(AttackCommand, PrintsTheBattleRecordAndSaves) {
    std::string out;
    const std::string outFile = dir.File("after.sav");
    ASSERT_EQ(Attack({"71", "70", outFile}, out), 0) << out;
    EXPECT_NE(out.find("hasty attack by side 1 on (71, 70)"), std::string::npos) << out;
    EXPECT_NE(out.find("16 -> 14 MP"), std::string::npos) << out; // a hasty attack on foot costs 2
    EXPECT_EQ(out.find("9th"), std::string::npos) << out;         // not next to the hex
    EXPECT_NE(out.find("battle record 1: turn 5, 1941-08-15, result held"), std::string::npos) << out;
    EXPECT_NE(out.find("side 1 (attacker): men 100, guns 0, afv 0; lost men 0"), std::string::npos) << out;
    EXPECT_NE(out.find("side 2 (defender): men 100"), std::string::npos) << out;
    EXPECT_NE(out.find("\"1st\" Infantry Division, value"), std::string::npos) << out;
    EXPECT_NE(out.find("\"100th\" Rifle Division"), std::string::npos) << out;
    EXPECT_TRUE(std::filesystem::exists(outFile));

    // The saved game holds the battle: attacking again opens the next record.
    ASSERT_EQ(
        RunToolOnSave(ToolCmdAttack, dir, outFile, {"71", "70", "--deliberate", dir.File("again.sav")}, out),
        0);
    EXPECT_NE(out.find("deliberate attack"), std::string::npos) << out;
    // The second attack read the first one's output file, so it starts from the 14 points left
    // there and pays 6.
    EXPECT_NE(out.find("14 -> 8 MP"), std::string::npos) << out;
    EXPECT_NE(out.find("battle record 2"), std::string::npos) << out;
}

TEST_F(AttackCommand, AReserveMarchesToTheAttackersHex) {
    // A division in reserve three hexes from the battle, two behind the
    // attacker: it joins the attack by a path to the attackers' hex.
    EngInitHeap(25000000);
    FixtureWorld_c w;
    const ToolFrontTypes_s t = SetUpToolFront(w);
    w.Control(71, 70, 2);
    w.AddUnit({.name = "1st", .nat = 1, .x = 70, .y = 70, .obType = t.foot, .move = 16});
    // Its corps' commander has the initiative to send it.
    const int hoth = w.AddLeader({.name = "Hoth", .nat = 1, .rank = 20, .initiative = 99});
    const int corpsType = w.AddObType({.suffix = "Corps HQ", .type = 9, .obClass = 2, .toe = {}});
    const int corps = w.AddUnit(
        {.name = "XXXIX", .nat = 1, .x = 68, .y = 70, .obType = corpsType, .hq = 4, .leader = hoth});
    // hhq takes the index that AddUnit returned for the corps, so the leader, the corps and the
    // division have to be added in that order.
    const int reserve =
        w.AddUnit({.name = "2nd", .nat = 1, .x = 68, .y = 70, .obType = t.foot, .hhq = corps, .move = 50});
    w.AddUnit({.name = "100th", .nat = 12, .x = 71, .y = 70, .obType = t.rifles});
    // Must be set before the game is saved, because the command works from the file.
    gGameState.unitStatus[reserve] = kUnitStatusReserve;
    // Replaces the path from SetUp, so that Attack runs on this world.
    save = SaveToolFixture(w, dir);
    ASSERT_FALSE(save.empty());
    std::string out;
    ASSERT_EQ(Attack({"71", "70", dir.File("reserve.sav")}, out), 0) << out;
    EXPECT_NE(out.find("\"2nd\" Infantry Division, value"), std::string::npos) << out;
    // Being listed is not enough: the division must also be marked as a reserve, since it started
    // at (68, 70) and not beside the battle.
    EXPECT_NE(out.find(", reserve"), std::string::npos) << out;
}

TEST_F(AttackCommand, NobodyNextToTheHex) {
    std::string out;
    // The command still returns 0, as an attack without attackers is a result to report and not an
    // error. The nearest units, at (70, 70) and (71, 70), are several hexes away.
    ASSERT_EQ(Attack({"75", "75", dir.File("none.sav")}, out), 0) << out;
    EXPECT_NE(out.find("no battle: no unit could attack"), std::string::npos) << out;
}

// Three separate refusals: a hex column of 500, a save that does not exist, and a call without the
// output file that the other calls name. Only a non-zero result is checked, so the wording of the
// messages is free to change.
TEST_F(AttackCommand, BadArguments) {
    std::string out;
    EXPECT_NE(Attack({"500", "70", dir.File("x.sav")}, out), 0);
    EXPECT_NE(
        RunToolOnSave(ToolCmdAttack, dir, dir.File("missing.sav"), {"71", "70", dir.File("x.sav")}, out), 0);
    EXPECT_NE(Attack({"71", "70"}, out), 0);
}

} // namespace
