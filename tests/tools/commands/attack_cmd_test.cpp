// orvane-tool attack on a saved fixture game: the battle record printed and
// the game saved, an attack that nobody can make, and bad arguments.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/core/heap.h"
#include "engine/text/utf.h"
#include "state/records/random_streams.h"
#include "state/game/save_load.h"
#include "state/hooks/start_hooks.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_lists.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "tests/support/block_payload.h"
#include "tests/support/temp_dir.h"
#include "tests/support/sample_cache.h"
#include "tests/tools/tool_fixture.h"
#include "tools/fixture_builder.h"
#include "tools/sample/sample_data.h"
#include "tools/commands/tool_commands.h"

int ToolCmdNewGame(const std::vector<std::string>& args);

namespace {

struct AttackCommand : ::testing::Test {
    TempDir_c dir;
    std::string save;
    int ninth = 0;

    void SetUp() override {
        EngInitHeap(25000000);
        FixtureWorld_c w;
        const ToolFrontTypes_s t = SetUpToolFront(w);
        const int foot = t.foot, sov = t.rifles;
        w.Control(71, 70, 2);
        w.AddUnit({.name = "1st", .nat = 1, .x = 70, .y = 70, .obType = foot, .move = 16});
        ninth = w.AddUnit({.name = "9th", .nat = 1, .x = 65, .y = 65, .obType = foot, .move = 16});
        w.AddUnit({.name = "100th", .nat = 12, .x = 71, .y = 70, .obType = sov});
        save = SaveToolFixture(w, dir);
        ASSERT_FALSE(save.empty());
    }
    int Attack(const std::vector<std::string>& extra, std::string& out) {
        return RunToolOnSave(ToolCmdAttack, dir, save, extra, out);
    }
};

TEST_F(AttackCommand, PrintsTheBattleRecordAndSaves) {
    std::string out;
    const std::string outFile = dir.File("after.sav");
    // Seeded: an unseeded run draws from where the tests before it left the
    // generators, and the lone defender may then give up at once.
    ASSERT_EQ(Attack({"71", "70", outFile, "--seed", "1"}, out), 0) << out;
    EXPECT_NE(out.find("hasty attack by side 1 on (71, 70)"), std::string::npos) << out;
    EXPECT_NE(out.find("16 -> 14 MP"), std::string::npos) << out; // a hasty attack on foot costs 2
    EXPECT_EQ(out.find("9th"), std::string::npos) << out;         // not next to the hex
    EXPECT_NE(out.find("battle record 1: turn 5, 1941-08-15, result held"), std::string::npos) << out;
    // A squad may break down on the attack's move: the men lost are not
    // checked here.
    EXPECT_NE(out.find("side 1 (attacker): men 100, guns 0, afv 0; lost men "), std::string::npos) << out;
    EXPECT_NE(out.find("side 2 (defender): men 100"), std::string::npos) << out;
    EXPECT_NE(out.find("\"1st\" Infantry Division, value"), std::string::npos) << out;
    EXPECT_NE(out.find("\"100th\" Rifle Division"), std::string::npos) << out;
    EXPECT_TRUE(std::filesystem::exists(outFile));

    // The saved game holds the battle: attacking again opens the next record.
    ASSERT_EQ(RunToolOnSave(ToolCmdAttack, dir, outFile,
                            {"71", "70", "--deliberate", dir.File("again.sav"), "--seed", "1"}, out),
              0);
    EXPECT_NE(out.find("deliberate attack"), std::string::npos) << out;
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
    const int reserve =
        w.AddUnit({.name = "2nd", .nat = 1, .x = 68, .y = 70, .obType = t.foot, .hhq = corps, .move = 50});
    w.AddUnit({.name = "100th", .nat = 12, .x = 71, .y = 70, .obType = t.rifles});
    gGameState.unitStatus[reserve] = kUnitStatusReserve;
    save = SaveToolFixture(w, dir);
    ASSERT_FALSE(save.empty());
    std::string out;
    // A seed whose draws keep it a hasty attack (a dared blind attack turns
    // into a reconnaissance, which calls no reserve).
    ASSERT_EQ(Attack({"71", "70", "--seed", "6", dir.File("reserve.sav")}, out), 0) << out;
    EXPECT_NE(out.find("\"2nd\" Infantry Division, value"), std::string::npos) << out;
    EXPECT_NE(out.find(", reserve"), std::string::npos) << out;
}

// FNV-1a of a saved game's content (its gzip member inflated), so that the
// sum follows the rules and not the compressor; 0 when it cannot be read.
uint64_t FileChecksum(const std::string& path) {
    const std::vector<uint8_t> content = GunzipFile(path);
    if (content.empty()) return 0;
    uint64_t h = 14695981039346656037ull;
    for (const uint8_t c : content)
        h = (h ^ c) * 1099511628211ull;
    return h;
}

// A seeded battle leaves the same save whichever compiler built the game.
// Both sides' sums and rolls draw on the units' and leaders' streams; an
// expression that leaves the order of two draws to the compiler (two
// arguments of a call, two operands of a sum) gives other numbers in the
// other build. The checksums are those of the rules' order, attacker before
// defender; both the normal and the sanitizer build run this, so whichever
// build differs fails. A change to the battle rules changes them: take the
// new values from one build and check them in the other.
TEST_F(AttackCommand, ASeededBattleLeavesTheSameSaveInEveryBuild) {
    EngInitHeap(25000000);
    FixtureWorld_c w;
    const ToolFrontTypes_s t = SetUpToolFront(w);
    // The save carries the random streams as they stand when it is written:
    // seeded here, once the world is cleared, they do not depend on the
    // tests run before.
    SeedAllRandom(5);
    w.Control(71, 70, 2);
    w.Control(73, 70, 2);
    const int corpsType = w.AddObType({.suffix = "Corps HQ", .type = 9, .obClass = 2, .toe = {}});
    const int armyType = w.AddObType({.suffix = "Army HQ", .type = 9, .obClass = 2, .nat = 12, .toe = {}});
    const int hoth = w.AddLeader({.name = "Hoth", .nat = 1, .rank = 20, .land = 7, .initiative = 8});
    const int konev = w.AddLeader({.name = "Konev", .nat = 12, .rank = 20, .land = 6, .initiative = 7});
    const int corps = w.AddUnit(
        {.name = "XXXIX", .nat = 1, .x = 69, .y = 70, .obType = corpsType, .hq = 4, .leader = hoth});
    const int army = w.AddUnit(
        {.name = "16th", .nat = 12, .x = 73, .y = 70, .obType = armyType, .hq = 3, .leader = konev});
    // Two divisions in the hex west of the target and one in another hex
    // next to it; two defend.
    int nx = 0, ny = 0;
    for (int d = 0; d < 6; ++d)
        if (GetHexNeighbour(71, 70, d, &nx, &ny) && nx != 70 && nx != 72) break;
    ASSERT_NE(nx, 0);
    w.Control(nx, ny, 1);
    w.AddUnit({.name = "1st", .nat = 1, .x = 70, .y = 70, .obType = t.foot, .hhq = corps, .move = 30});
    w.AddUnit({.name = "2nd",
               .nat = 1,
               .x = 70,
               .y = 70,
               .obType = t.foot,
               .hhq = corps,
               .morale = 70,
               .exp = 55,
               .move = 30});
    w.AddUnit({.name = "3rd",
               .nat = 1,
               .x = nx,
               .y = ny,
               .obType = t.foot,
               .hhq = corps,
               .toePct = 80,
               .move = 30});
    w.AddUnit({.name = "100th", .nat = 12, .x = 71, .y = 70, .obType = t.rifles, .hhq = army});
    w.AddUnit({.name = "101st",
               .nat = 12,
               .x = 71,
               .y = 70,
               .obType = t.rifles,
               .hhq = army,
               .toePct = 70,
               .morale = 45,
               .exp = 30});
    save = SaveToolFixture(w, dir);
    ASSERT_FALSE(save.empty());

    // A change to a rule the battle or the march to it draws for changes
    // these: the new values are taken from both builds, which must agree.
    const struct {
        const char* kind;
        uint64_t checksum;
    } cases[] = {{"--deliberate", 16304446454301399220ull}, {"", 3757949586283225871ull}};
    for (const auto& c : cases) {
        SCOPED_TRACE(*c.kind ? c.kind : "hasty");
        const std::string outFile = dir.File(std::string("seeded") + c.kind + ".sav");
        std::vector<std::string> args{"71", "70", outFile, "--seed", "5"};
        if (*c.kind) args.push_back(c.kind);
        std::string out;
        ASSERT_EQ(Attack(args, out), 0) << out;
        ASSERT_NE(out.find("battle record 1"), std::string::npos) << out;
        EXPECT_EQ(FileChecksum(outFile), c.checksum) << out;
    }
}

// An enemy with nobody next to him: the attack is made, and nobody joins it.
TEST_F(AttackCommand, NobodyNextToTheHex) {
    EngInitHeap(25000000);
    FixtureWorld_c w;
    const ToolFrontTypes_s t = SetUpToolFront(w);
    w.AddUnit({.name = "1st", .nat = 1, .x = 70, .y = 70, .obType = t.foot, .move = 16});
    w.Control(75, 75, 2);
    w.AddUnit({.name = "100th", .nat = 12, .x = 75, .y = 75, .obType = t.rifles});
    save = SaveToolFixture(w, dir);
    ASSERT_FALSE(save.empty());
    std::string out;
    ASSERT_EQ(Attack({"75", "75", dir.File("none.sav")}, out), 0) << out;
    EXPECT_NE(out.find("no battle: no unit could attack"), std::string::npos) << out;
}

// A hex that holds only the attacker's own units (or nobody) gives no
// battle: the attack is refused as the map refuses it, the command fails
// with the reason as one line on stderr, and nothing is written. So does a
// stack ordered against such a hex.
TEST_F(AttackCommand, AHexWithoutEnemyUnitsIsRefused) {
    // The 2nd stands next to the 1st's hex and to an empty one.
    EngInitHeap(25000000);
    FixtureWorld_c w;
    const ToolFrontTypes_s t = SetUpToolFront(w);
    w.Control(71, 70, 2);
    const int first = w.AddUnit({.name = "1st", .nat = 1, .x = 70, .y = 70, .obType = t.foot, .move = 16});
    const int second = w.AddUnit({.name = "2nd", .nat = 1, .x = 69, .y = 70, .obType = t.foot, .move = 16});
    w.AddUnit({.name = "100th", .nat = 12, .x = 71, .y = 70, .obType = t.rifles});
    save = SaveToolFixture(w, dir);
    ASSERT_FALSE(save.empty());
    const struct {
        const char* x;
        const char* y;
        bool stack;
        const char* what;
    } cases[] = {{"70", "70", false, "the 1st's own hex"},
                 {"68", "70", false, "an empty hex"},
                 {"70", "70", true, "the 1st's own hex by the 2nd's stack"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string out;
        const std::string outFile = dir.File(std::string("own") + c.x + (c.stack ? "s" : "") + ".sav");
        std::vector<std::string> args{c.x, c.y, outFile};
        if (c.stack) args.insert(args.end(), {"--stack", std::to_string(second)});
        testing::internal::CaptureStderr();
        EXPECT_EQ(Attack(args, out), kToolFailed) << out;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, std::string("orvane-tool: attack: refused: (") + c.x + ", " + c.y +
                           ") holds no unit of the other side\n");
        EXPECT_EQ(out, "") << "nothing fought";
        EXPECT_FALSE(std::filesystem::exists(outFile));
        // Nothing paid in the loaded game either.
        EXPECT_EQ(gUnits[first].cur, 16);
        EXPECT_EQ(gUnits[second].cur, 16);
        for (int i = 0; i < kMaxBattles; ++i)
            EXPECT_LE(gBattles[i].x, 0) << "battle record " << i;
    }
}

// A stack that may not attack the hex (here one standing two hexes off) is
// refused the same way.
TEST_F(AttackCommand, AStackThatCannotAttackIsRefused) {
    std::string out;
    const std::string outFile = dir.File("far.sav");
    testing::internal::CaptureStderr();
    EXPECT_EQ(Attack({"71", "70", outFile, "--stack", std::to_string(ninth)}, out), kToolFailed) << out;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "orvane-tool: attack: refused: the stack of unit " +
                                                          std::to_string(ninth) +
                                                          " cannot attack (71, 70)\n");
    EXPECT_EQ(out, "");
    EXPECT_FALSE(std::filesystem::exists(outFile));
}

TEST_F(AttackCommand, BadArguments) {
    std::string out;
    EXPECT_NE(Attack({"500", "70", dir.File("x.sav")}, out), 0);
    EXPECT_NE(
        RunToolOnSave(ToolCmdAttack, dir, dir.File("missing.sav"), {"71", "70", dir.File("x.sav")}, out), 0);
    EXPECT_NE(Attack({"71", "70"}, out), 0);
}

// ---- The sample scenario ------------------------------------------------------------

// What a save must hold after any battle: every unit on the map is in the
// chain of its own hex and only there, no hex holds units of both sides and
// none holds more than three units.
void ExpectMapInvariantsOfLoadedGame() {
    std::map<int, int> chained;
    for (int x = 1; x < 184; ++x)
        for (int y = 0; y < 140; ++y) {
            const std::vector<int> chain = FixtureHexChain(x, y);
            if (chain.empty()) continue;
            int sides[4] = {};
            for (int u : chain) {
                EXPECT_EQ(x, gUnits[u].x) << "unit " << u;
                EXPECT_EQ(y, gUnits[u].y) << "unit " << u;
                ++chained[u];
                ++sides[std::clamp<int>(gUnits[u].player, 0, 3)];
            }
            EXPECT_FALSE(sides[1] > 0 && sides[2] > 0) << "both sides in " << x << "," << y;
            EXPECT_LE(chain.size(), 3u) << "stacked over the limit in " << x << "," << y;
        }
    for (int u = 1; u < gUnitCount; ++u) {
        if (gUnits[u].type != 0 && gUnits[u].x > 0) {
            EXPECT_EQ(1, chained[u]) << "unit " << u << " at " << gUnits[u].x << "," << gUnits[u].y;
        }
    }
}

struct AttackOnSample : ::testing::Test {
    TempDir_c dir;
    std::string start;

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(WriteCachedSampleDataSet(dir.Path(), kDefaultSampleSeed, error)) << error;
        start = dir.File("start.sav");
        ASSERT_EQ(ToolCmdNewGame({"--data", dir.Path(), kSampleScenarioFile, start, "--seed", "4"}), 0);
    }
    static bool Load(const std::string& save) {
        gActiveScreenId = kScreenLoad;
        return LoadGame(EngUtf8ToUtf16(save).c_str(), true, false);
    }
};

TEST_F(AttackOnSample, ABattleRunsToItsResultAndTheSaveKeepsTheMapSound) {
    ASSERT_TRUE(Load(start));
    const std::vector<std::pair<int, int>> targets = StrongestAttackTargets();
    ASSERT_FALSE(targets.empty());
    // The strongest attacks of the opening turn, each on the start: at least
    // one takes its hex, and every save afterwards is sound.
    int won = 0, fought = 0, supportPlanes = 0;
    for (size_t i = 0; i < targets.size() && i < 6; ++i) {
        const auto [x, y] = targets[i];
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        const std::string out = dir.File("after" + std::to_string(i) + ".sav");
        std::string text;
        ASSERT_EQ(RunToolOnSave(ToolCmdAttack, dir, start,
                                {std::to_string(x), std::to_string(y), "--deliberate", out}, text),
                  0)
            << text;
        const size_t at = text.find(", result ");
        if (at == std::string::npos) continue; // nobody could attack after all
        ++fought;
        const std::string result = text.substr(at + 9, text.find('\n', at) - at - 9);
        EXPECT_TRUE(result == "held" || result == "retreated" || result == "shattered" ||
                    result == "surrendered" || result == "routed")
            << result;
        ASSERT_TRUE(Load(out));
        // Both pairs of sums are printed under their names: those of the odds
        // display at the set-up, and those the result step decided on.
        const size_t rec = text.find("battle record ");
        ASSERT_NE(rec, std::string::npos) << text;
        const Battle_s& b = gBattles[std::stoi(text.substr(rec + 14))];
        EXPECT_NE(text.find("odds display at the start: attacker " + std::to_string(b.attValueStart) +
                            ", defender " + std::to_string(b.defValueStart) + "\n"),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find("result step: attacker " + std::to_string(b.attValue) + ", defender " +
                            std::to_string(b.defValue) + "; odds "),
                  std::string::npos)
            << text;
        EXPECT_GT(b.attValue, 0);
        // The planes flown in support are printed from the record, by kind.
        const int32_t* f = b.supportMissionValues;
        for (int side = 1; side <= 2; ++side) {
            const int planes = f[side - 1] + f[side + 1] + f[side + 3] + f[side + 5];
            EXPECT_NE(text.find("air support side " + std::to_string(side) + ": " + std::to_string(planes) +
                                " planes (escort " + std::to_string(f[side - 1])),
                      std::string::npos)
                << text;
            supportPlanes += planes;
        }
        const int enemy = gGameState.playerSide == 1 ? 2 : 1;
        if (result != "held") {
            ++won;
            EXPECT_EQ(0, ListUnitsInHex(x, y, UnitListFilter::kOtherSide)) << "the defenders have left";
            EXPECT_EQ(gGameState.playerSide, HexControlAt(x, y).owner);
        } else {
            EXPECT_EQ(enemy, HexControlAt(x, y).owner);
        }
        ExpectMapInvariantsOfLoadedGame();
    }
    EXPECT_GT(fought, 0);
    EXPECT_GT(won, 0);
    EXPECT_GT(supportPlanes, 0) << "no battle of the opening had air support";
}

} // namespace
