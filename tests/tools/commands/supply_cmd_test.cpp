// orvane-tool supply on a saved fixture game: each unit's supply state and
// distances, an isolated pocket, the grid picture, and bad arguments.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/heap.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/tool_fixture.h"
#include "tools/fixture_builder.h"
#include "tools/commands/tool_commands.h"

namespace {

// SetUp builds a small front and saves it, and each test runs the command on that file. The
// fixture world is local to SetUp, so the tests depend on the save and not on the world object.
struct SupplyCommand : ::testing::Test {
    TempDir_c dir;
    std::string save;
    int railUnit = 0, pocketUnit = 0;

    void SetUp() override {
        EngInitHeap(25000000);
        FixtureWorld_c w;
        const ToolFrontTypes_s t = SetUpToolFront(w);
        const int foot = t.foot, rifle = t.rifles;
        // Side 2 gets the ground from column 71 on. The two rail lines stop at columns 70 and 71,
        // so each ends on its own side of the front.
        w.ControlRect(71, 60, 80, 80, 2);
        w.SourceCity(1, 0, "Depot", 62, 70);
        w.SourceCity(2, 0, "Base", 79, 70);
        w.RailLine(62, 70, 70, 70);
        w.RailLine(79, 70, 71, 70);
        w.RailMasksByOwner();
        railUnit = w.AddUnit({.name = "1st", .nat = 1, .x = 66, .y = 70, .obType = foot});
        w.AddUnit({.name = "2nd", .nat = 1, .x = 66, .y = 62, .obType = foot});
        // A single hex of side 2 far behind the front, with no ground of its own around it: this
        // is what makes the unit placed there a pocket.
        w.Control(64, 64, 2);
        pocketUnit = w.AddUnit({.name = "Cut", .nat = 12, .x = 64, .y = 64, .obType = rifle});
        save = SaveToolFixture(w, dir);
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a missing
        // save.
        ASSERT_FALSE(save.empty());
    }
    // The words in extra start with the side and go on to the options; out receives what the
    // command printed.
    int Supply(const std::vector<std::string>& extra, std::string& out) {
        return RunToolOnSave(ToolCmdSupply, dir, save, extra, out);
    }
};

TEST_F(SupplyCommand, PrintsEachUnitsStateAndDistances) {
    std::string out;
    ASSERT_EQ(Supply({"1"}, out), 0);
    // On the rail four steps from the source: state 1, supply 5, rail 5.
    EXPECT_NE(out.find("1st Infantry Division"), std::string::npos) << out;
    // The spaces are part of the match, so a change of column width breaks this test as well as a
    // change of value.
    EXPECT_NE(out.find("(66, 70)           1        5        5 0"), std::string::npos) << out;
    EXPECT_NE(out.find("2 units on the map: 2 in supply, 0 out of supply, 0 isolated"), std::string::npos)
        << out;
    EXPECT_EQ(out.find("Cut Rifle"), std::string::npos) << out; // only the side asked for
    ASSERT_EQ(Supply({"2"}, out), 0);
    EXPECT_NE(out.find("(64, 64)           0        0        0 isolated"), std::string::npos) << out;
    // The one unit is counted both as out of supply and as isolated: the isolated are a part of
    // those out of supply, not a third group beside them.
    EXPECT_NE(out.find("1 units on the map: 0 in supply, 1 out of supply, 1 isolated"), std::string::npos)
        << out;
}

TEST_F(SupplyCommand, WritesTheGridPicture) {
    std::string out;
    const std::string png = dir.File("grid.png");
    ASSERT_EQ(Supply({"1", "--grid", png}, out), 0) << out;
    std::ifstream in(png, std::ios::binary);
    ASSERT_TRUE(in.good());
    char sig[8] = {};
    in.read(sig, 8);
    // A PNG file opens with a byte that is not text, followed by the letters PNG, so the
    // comparison starts at the second byte.
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");
    EXPECT_GT(std::filesystem::file_size(png), 100u);
    // A picture that cannot be written changes nothing and fails.
    EXPECT_NE(Supply({"1", "--grid", dir.File("no/such/folder/grid.png")}, out), 0);
    // The command must not create the missing folder on its way to failing.
    EXPECT_FALSE(std::filesystem::exists(dir.File("no")));
}

// A corps HQ beside the rail with one division in its hex and one far off:
// after phase 1 the near division has drawn the ton it wanted through the
// HQ's dump, the far one nothing.
struct SupplyPhaseCommand : ::testing::Test {
    TempDir_c dir;
    std::string save;

    void SetUp() override {
        EngInitHeap(25000000);
        FixtureWorld_c w;
        const ToolFrontTypes_s t = SetUpToolFront(w);
        const int squad = w.AddElemType({.name = "Staff", .type = 1, .nat = 1, .men = 10, .weapons = {}});
        const int corps = w.AddObType({.suffix = "Corps HQ", .type = 9, .obClass = 2, .toe = {{squad, 2}}});
        const int depot = w.SourceCity(1, 0, "Depot", 62, 70);
        // The source needs stocks here, since these tests read the tons that reach the units and
        // not only their supply state.
        w.CityStores(depot, {.supply = 1000, .fuel = 1000, .supplyReq = 0, .fuelReq = 0});
        w.RailLine(62, 70, 70, 70);
        w.RailMasksByOwner();
        // Added first because both divisions name it as their HQ by id. It thus becomes unit 1 and
        // they become 2 and 3, the ids looked for in the listing.
        const int hq = w.AddUnit({.name = "I", .nat = 1, .x = 66, .y = 70, .obType = corps, .hq = kHqCorps});
        w.AddUnit({.name = "1st", .nat = 1, .x = 66, .y = 70, .obType = t.foot, .hhq = hq});
        w.AddUnit({.name = "2nd", .nat = 1, .x = 66, .y = 62, .obType = t.foot, .hhq = hq});
        save = SaveToolFixture(w, dir);
        ASSERT_FALSE(save.empty());
    }
};

TEST_F(SupplyPhaseCommand, ListsTheDumpsAndTheStocksAfterAPhase) {
    std::string out;
    ASSERT_EQ(RunToolOnSave(ToolCmdSupply, dir, save, {"1", "--after-phase", "1"}, out), 0) << out;
    EXPECT_NE(out.find("after supply phase 1"), std::string::npos) << out;
    EXPECT_NE(out.find("     1  I Corps HQ"), std::string::npos) << out;
    // The division wants 100 lb of supplies (2100 against 2000): one ton.
    EXPECT_NE(out.find("     2  1st Infantry Division                   1     4000     2100     1000"),
              std::string::npos)
        << out;
    // Also 100 lb short, but its stock stays at 2000. The column before it reads 9 at eight rows
    // from the HQ and 1 in the HQ's own hex, so it counts from one.
    EXPECT_NE(out.find("     3  2nd Infantry Division                   9     2000     2100     1000"),
              std::string::npos)
        << out;
    ASSERT_EQ(RunToolOnSave(ToolCmdSupply, dir, save, {"1", "--after-phase", "2"}, out), 0) << out;
    EXPECT_NE(out.find("after supply phase 2"), std::string::npos) << out;
    // Phases 1 and 2 are accepted above; the next number and a word are both refused.
    EXPECT_NE(RunToolOnSave(ToolCmdSupply, dir, save, {"1", "--after-phase", "3"}, out), 0);
    EXPECT_NE(RunToolOnSave(ToolCmdSupply, dir, save, {"1", "--after-phase", "x"}, out), 0);
}

TEST_F(SupplyCommand, RefusesBadArguments) {
    std::string out;
    EXPECT_NE(Supply({"3"}, out), 0);
    EXPECT_NE(Supply({"0"}, out), 0);
    EXPECT_NE(Supply({}, out), 0);
    // Called directly because the helper always passes the good save and folder. Each of these two
    // calls has one wrong path, with the other arguments valid.
    EXPECT_NE(ToolCmdSupply({"--data", dir.Path(), dir.File("missing.sav"), "1"}), 0);
    EXPECT_NE(ToolCmdSupply({"--data", dir.File("nowhere"), save, "1"}), 0);
}

} // namespace
