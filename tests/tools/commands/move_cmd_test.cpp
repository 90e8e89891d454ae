// orvane-tool move on a saved fixture game: the hexes entered with the MP
// left, the hexes captured, the saved result, refusals failing with their reason,
// moves by rail and by sea, bad arguments, and a march interdicted by enemy
// bombers.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/heap.h"
#include "engine/text/utf.h"
#include "state/game/save_load.h"
#include "state/hooks/start_hooks.h"
#include "state/queries/hex_access.h"
#include "air/missions/mission_resolution.h"
#include "air/missions/strike_missions.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/tool_fixture.h"
#include "tools/fixture_builder.h"
#include "tools/commands/tool_commands.h"

namespace {

struct MoveCommand : ::testing::Test {
    TempDir_c dir;
    std::string save;
    int unit = 0, partner = 0, soviet = 0;

    void SetUp() override {
        EngInitHeap(25000000);
        FixtureWorld_c w;
        const ToolFrontTypes_s t = SetUpToolFront(w);
        const int foot = t.foot, rifles = t.rifles;
        w.Control(73, 70, 2); // an empty Soviet hex on the way east
        unit = w.AddUnit({.name = "1st", .nat = 1, .x = 70, .y = 70, .obType = foot, .move = 5});
        partner = w.AddUnit({.name = "2nd", .nat = 1, .x = 70, .y = 70, .obType = foot, .move = 8});
        w.Control(70, 64, 2);
        soviet = w.AddUnit({.name = "3rd", .nat = 12, .x = 70, .y = 64, .obType = rifles, .move = 16});
        save = SaveToolFixture(w, dir);
        ASSERT_FALSE(save.empty());
    }
    int Move(const std::vector<std::string>& extra, std::string& out) {
        return RunToolOnSave(ToolCmdMove, dir, save, extra, out);
    }
    // Loads a save the command wrote (the data folder is still the one it used).
    static bool Reload(const std::string& path) {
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

// A move the rules refuse before any step fails with its reason as one line
// on stderr and writes nothing, as the other failures of the command do.
TEST_F(MoveCommand, ARefusedMoveFailsWithItsReasonAndWritesNothing) {
    struct Case {
        std::string unit, x, y, reason;
    };
    const Case cases[] = {
        {std::to_string(unit), "70", "60", "no route to (70, 60) within the stack's movement points"},
        {std::to_string(unit), "30", "30", "a unit of the stack may not enter (30, 30)"},
        {std::to_string(soviet), "70", "65", "the unit's side is not the side to move"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        std::string out;
        const std::string kept = dir.File("kept.sav");
        testing::internal::CaptureStderr();
        EXPECT_EQ(Move({c.unit, c.x, c.y, kept}, out), kToolFailed) << out;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "orvane-tool: move: refused: " + c.reason + "\n");
        EXPECT_FALSE(Has(out, " enters ")) << out;
        EXPECT_FALSE(std::filesystem::exists(kept));
    }
}

TEST_F(MoveCommand, ByRailAlongTheLineFarBeyondTheMarch) {
    // A rail line from the Axis source at (62, 70) east to (78, 70); the
    // division has 5 MP, too few to march 12 hexes.
    EngInitHeap(25000000);
    FixtureWorld_c w;
    const ToolFrontTypes_s t = SetUpToolFront(w);
    w.SourceCity(1, 0, "Depot", 62, 70);
    w.RailLine(62, 70, 78, 70);
    w.RailMasksByOwner();
    w.RailCapacity(1000000);
    const int rider = w.AddUnit({.name = "5th", .nat = 1, .x = 64, .y = 70, .obType = t.foot, .move = 5});
    gUnits[rider].curStrat = 100; // as the turn's movement step leaves it
    save = SaveToolFixture(w, dir, "rail.sav");
    ASSERT_FALSE(save.empty());
    const std::string r = std::to_string(rider);
    std::string out;
    const std::string marched = dir.File("marched.sav");
    testing::internal::CaptureStderr();
    EXPECT_EQ(Move({r, "76", "70", marched}, out), kToolFailed) << out;
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "orvane-tool: move: refused: no route to (76, 70) within the stack's movement points\n");

    const std::string railed = dir.File("railed.sav");
    ASSERT_EQ(Move({r, "76", "70", railed, "--mode", "rail"}, out), 0) << out;
    // Loading takes 30 of the strategic movement, each hex 1; the MP left
    // follow that share of the allowance.
    EXPECT_TRUE(Has(out, "  unit " + r + " enters (65, 70), 3 MP and 69% strategic movement left")) << out;
    EXPECT_TRUE(Has(out, "  unit " + r + " enters (76, 70), 2 MP and 58% strategic movement left")) << out;
    EXPECT_TRUE(Has(out, "ends at (76, 70) with 2 MP")) << out;
    ASSERT_TRUE(Reload(railed));
    EXPECT_EQ(gUnits[rider].x, 76);
    EXPECT_EQ(gUnits[rider].loaded, 1) << "on the train";

    // Off the line there is no rail route.
    testing::internal::CaptureStderr();
    EXPECT_EQ(Move({r, "76", "72", dir.File("off.sav"), "--mode", "rail"}, out), kToolFailed) << out;
    EXPECT_EQ(
        testing::internal::GetCapturedStderr(),
        "orvane-tool: move: refused: no rail route to (76, 72) within the stack's strategic movement\n");
    EXPECT_FALSE(Has(out, " enters ")) << out;
}

TEST_F(MoveCommand, BySeaFromPortToPort) {
    // Two Axis ports across the Black Sea, (80, 113) and (90, 113), in the
    // summer of 1942, with shipping to spare.
    EngInitHeap(25000000);
    FixtureWorld_c w;
    const ToolFrontTypes_s t = SetUpToolFront(w);
    w.PlayArea(76, 106, 95, 120);
    w.ControlRect(76, 106, 95, 120, 1);
    for (int x = 81; x <= 89; ++x)
        for (int y = 106; y <= 120; ++y) {
            w.Terrain(x, y, kTerrainWater);
            w.Control(x, y, 0);
        }
    w.CityPort(w.AddCity("Harbour", 80, 113, 1, 1), 100);
    const int far = w.AddCity("Far Harbour", 90, 113, 1, 1);
    w.CityPort(far, 100);
    w.SeaCapacity(2, 1, 1000000, 1000000);
    w.RailCapacity(1000000);
    w.Date(1942, 8, 1);
    const int sailor = w.AddUnit({.name = "6th", .nat = 1, .x = 80, .y = 113, .obType = t.foot, .move = 16});
    gUnits[sailor].curStrat = 100;
    save = SaveToolFixture(w, dir, "sea.sav");
    ASSERT_FALSE(save.empty());
    const std::string s = std::to_string(sailor);
    std::string out;
    const std::string shipped = dir.File("shipped.sav");
    ASSERT_EQ(Move({s, "90", "113", shipped, "--mode", "sea", "--seed", "3"}, out), 0) << out;
    EXPECT_TRUE(Has(out, "  unit " + s + " enters (81, 113)")) << out;
    EXPECT_TRUE(Has(out, "ends at (90, 113)")) << out;
    EXPECT_FALSE(Has(out, "refused")) << out;
    ASSERT_TRUE(Reload(shipped));
    EXPECT_EQ(gUnits[sailor].x, 90);
    EXPECT_EQ(gUnits[sailor].y, 113);

    // A shore that is no port is no end of a naval transport; the march
    // cannot cross the sea.
    testing::internal::CaptureStderr();
    EXPECT_EQ(Move({s, "90", "111", dir.File("shore.sav"), "--mode", "sea"}, out), kToolFailed) << out;
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "orvane-tool: move: refused: a sea move may not end in (90, 111)\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(Move({s, "90", "113", dir.File("swim.sav")}, out), kToolFailed) << out;
    EXPECT_NE(testing::internal::GetCapturedStderr().find("orvane-tool: move: refused: "), std::string::npos);
    EXPECT_FALSE(Has(out, " enters ")) << out;
}

TEST_F(MoveCommand, RefusesBadArguments) {
    std::string out;
    const std::string moved = dir.File("moved.sav");
    EXPECT_NE(Move({"4000", "71", "70", moved}, out), 0);
    EXPECT_NE(Move({std::to_string(unit), "400", "70", moved}, out), 0);
    EXPECT_NE(Move({std::to_string(unit), "71", "70"}, out), 0); // no output file
    EXPECT_NE(Move({std::to_string(unit), "x", "70", moved}, out), 0);
    EXPECT_NE(ToolCmdMove({"--data", dir.Path(), dir.File("missing.sav"), "1", "71", "70", moved}), 0);
    EXPECT_NE(Move({std::to_string(unit), "71", "70", moved, "--mode", "air"}, out), 0);
    EXPECT_FALSE(std::filesystem::exists(moved));
}

} // namespace

namespace {

// A march along the front in reach of a Soviet bomber base that flies
// interdiction: the move rolls for interdiction at every hex, and on some
// seeds a real strike flies and costs the marching unit movement points.
struct MoveUnderAir : ::testing::Test {
    TempDir_c dir;
    std::string save;
    int unit = 0;

    void SetUp() override {
        EngInitHeap(25000000);
        FixtureWorld_c w;
        const ToolFrontTypes_s t = SetUpToolFront(w);
        for (int x = 60; x < 80; ++x)
            for (int y = 60; y < 80; ++y)
                w.Terrain(x, y, 1);
        w.ControlRect(74, 60, 80, 80, 2);
        const int baseType = w.AddObType({.suffix = "Air Base", .type = 22, .obClass = 2, .nat = 12});
        const int command = w.AddUnit(
            {.name = "VVS West", .nat = 12, .x = 78, .y = 70, .obType = baseType, .hq = 3, .airHq = true});
        const int base = w.AddUnit(
            {.name = "6th IAD", .nat = 12, .x = 76, .y = 70, .obType = baseType, .hhq = command, .hq = 5});
        const int bomber = w.AddAircraft(
            {.name = "SB-2", .cls = 4, .nat = 12, .cruSpeed = 300, .range = 1500, .year = 1937});
        for (const char* name : {"1 BAP", "2 BAP", "3 BAP"})
            w.AddAirGroup({.name = name, .nat = 12, .aircraft = bomber, .base = base, .planes = 10});
        unit = w.AddUnit({.name = "1st", .nat = 1, .x = 70, .y = 66, .obType = t.foot, .move = 30});
        GameState_s& gs = gGameState;
        gs.airVisibility = 100;
        gs.nightMission = 0;
        gs.airDoctrine[2][kDoctrineInterdiction] = 100;
        gUnits[base].ammo = gUnits[base].fuel = gUnits[base].sup = 100000;
        gUnits[unit].sptNeed = 200;
        gUnits[unit].detect = 0;
        // The base is known to the marching side.
        gUnits[base].detect = 5;
        save = SaveToolFixture(w, dir);
        ASSERT_FALSE(save.empty());
    }
};

TEST_F(MoveUnderAir, ARealStrikeInterdictsTheMarch) {
    int interdicted = 0;
    for (int seed = 1; seed <= 20; ++seed) {
        std::string out;
        const std::string moved = dir.File("moved" + std::to_string(seed) + ".sav");
        ASSERT_EQ(RunToolOnSave(ToolCmdMove, dir, save,
                                {std::to_string(unit), "70", "74", moved, "--seed", std::to_string(seed)},
                                out),
                  0)
            << out;
        if (out.find("    interdicted: ") == std::string::npos) continue;
        ++interdicted;
        // A strike cannot be taken back, and the save books it.
        EXPECT_NE(out.find("undo not possible"), std::string::npos) << out;
        gActiveScreenId = kScreenLoad;
        ASSERT_TRUE(LoadGame(EngUtf8ToUtf16(moved).c_str(), true, false));
        int booked = 0;
        for (int b = 1; b < kMaxBattles; ++b)
            if (gBattles[b].result == kBattleInterdicted && gBattles[b].attackerSide == 2) ++booked;
        EXPECT_GT(booked, 0) << "seed " << seed;
    }
    EXPECT_GT(interdicted, 0) << "no seed interdicted the march";
}

} // namespace
