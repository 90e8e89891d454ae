// orvane-tool values on the sample game: the slot HQs with their objectives
// at the sample's locations, the totals moved by a battle's losses, the
// strength picture, and bad arguments.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "engine/gui/screen_keys.h"
#include "engine/text/utf.h"
#include "state/game/save_load.h"
#include "state/hooks/start_hooks.h"
#include "state/queries/adjacency.h"
#include "state/queries/hex_access.h"
#include "state/queries/unit_lists.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "tests/support/sample_cache.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/tool_fixture.h"
#include "tools/sample/sample_data.h"
#include "tools/commands/tool_commands.h"

// Reads the printed output of the values command on a new sample game, then fights one battle and
// reads it again to see the totals move. Direct calls and tool commands work together through
// saved files: the test loads start.sav into the global tables to pick a target, saves the changed
// state as ground.sav, lets attack turn that into after.sav, and runs values on the result. Totals
// and SlotObjectives turn the text into numbers for the comparisons.
int ToolCmdNewGame(const std::vector<std::string>& args);
int ToolCmdAttack(const std::vector<std::string>& args);

namespace {

// Gives the command the same signature as ToolCmdAttack, so that RunToolOnSave can take either
// one.
int ToolCmdValues(const std::vector<std::string>& args) {
    return ToolRunCommand("values", args);
}

// The totals line: "totals: Axis A Soviet S".
std::pair<long, long> Totals(const std::string& text) {
    std::smatch m;
    const std::regex re("totals: Axis (-?[0-9]+) Soviet (-?[0-9]+)");
    // Without a totals line both numbers are -1, which fails the caller's test for values above 0.
    if (!std::regex_search(text, m, re)) return {-1, -1};
    return {std::stol(m[1]), std::stol(m[2])};
}

// The objectives printed for a slot: each location id with a name and hex.
std::vector<int> SlotObjectives(const std::string& text, const std::string& slotLine) {
    std::vector<int> ids;
    const size_t at = text.find(slotLine);
    if (at == std::string::npos) return ids;
    // The search starts at the slot's heading, so it finds the first objectives line after it and
    // not that of an earlier slot.
    const size_t line = text.find("  objectives:", at);
    const std::string objectives = text.substr(line, text.find('\n', line) - line);
    // For " 12 Halberg (45, 60);" the groups are id 12 and column 45. The loop below keeps an
    // entry only when the column is above 0, that is, when the location is on the map.
    const std::regex re(" ([0-9]+) [^;(]+ \\(([0-9]+), [0-9]+\\);");
    for (std::sregex_iterator it(objectives.begin(), objectives.end(), re), end; it != end; ++it)
        if (std::stoi((*it)[2]) > 0) ids.push_back(std::stoi((*it)[1]));
    return ids;
}

// Each test gets its own folder and a new game with a fixed seed, so the numbers do not depend on
// an earlier run.
struct ValuesOnSample : ::testing::Test {
    TempDir_c dir;
    std::string start;

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(WriteCachedSampleDataSet(dir.Path(), kDefaultSampleSeed, error)) << error;
        start = dir.File("start.sav");
        ASSERT_EQ(ToolCmdNewGame({"--data", dir.Path(), kSampleScenarioFile, start, "--seed", "4"}), 0);
    }
};

TEST_F(ValuesOnSample, SlotsTotalsBattlesAndTheStrengthPicture) {
    std::string text;
    ASSERT_EQ(RunToolOnSave(ToolCmdValues, dir, start, {}, text), 0) << text;
    const auto [axis, soviet] = Totals(text);
    EXPECT_GT(axis, 0) << text;
    EXPECT_GT(soviet, 0) << text;
    for (const char* slot : {"Axis slot 6: HQ", "Axis slot 7: HQ", "Axis slot 8: HQ", "Soviet slot 6: HQ"}) {
        SCOPED_TRACE(slot);
        EXPECT_GE(SlotObjectives(text, slot).size(), 5u) << text;
    }
    EXPECT_NE(text.find("Axis units of highest value:"), std::string::npos);

    // A battle: the Axis attacks a Soviet stack next to its own units; the
    // losses move the totals.
    gActiveScreenId = kScreenLoad;
    ASSERT_TRUE(LoadGame(EngUtf8ToUtf16(start).c_str(), true, false));
    int tx = 0, ty = 0;
    // Ends at the first fitting unit, since tx leaves 0 then. Off-map units and hexes without
    // Soviet combat units are passed over, and two adjacent Axis stacks are asked for, so that
    // there is an attacker.
    for (int id = 1; id < gUnitCount && tx == 0; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.player != kSideSoviet || u.x <= 0 || ListCombatUnitsInHex(u.x, u.y, kSideSoviet) == 0) continue;
        if (CountAdjacentEnemyStacks(u.x, u.y, kSideSoviet) >= 2) tx = u.x, ty = u.y;
    }
    ASSERT_GT(tx, 0) << "no Soviet stack at the front";
    // Without air support: the defender's air bases would draw stores from
    // its cities for their sorties, which the totals count.
    gGameState.groundSupportOn[kSideAxis] = gGameState.groundSupportOn[kSideSoviet] = 0;
    // The attack command reads its game from a file, so the switched-off air support reaches it
    // only through this save.
    const std::string ground = dir.File("ground.sav");
    ASSERT_TRUE(SaveGame(EngUtf8ToUtf16(ground).c_str()));
    const std::string after = dir.File("after.sav");
    std::string battle;
    ASSERT_EQ(RunToolOnSave(ToolCmdAttack, dir, ground,
                            {std::to_string(tx), std::to_string(ty), "--deliberate", after, "--seed", "3"},
                            battle),
              0)
        << battle;
    ASSERT_NE(battle.find("battle record"), std::string::npos) << battle;
    const std::string strength = dir.File("strength.png");
    ASSERT_EQ(RunToolOnSave(ToolCmdValues, dir, after, {"--strength", "1", strength}, text), 0) << text;
    const auto [axisAfter, sovietAfter] = Totals(text);
    // Compared as a pair: a change in either side's total is enough.
    EXPECT_NE(std::make_pair(axisAfter, sovietAfter), std::make_pair(axis, soviet)) << battle;
    EXPECT_LE(sovietAfter, soviet) << "the defender gains nothing";
    // Asks for more than a bare file header; the picture's content is not looked at.
    EXPECT_GT(std::filesystem::file_size(strength), 1000u);
}

TEST(ValuesCommand, RefusesBadArguments) {
    TempDir_c dir;
    std::string out;
    EXPECT_NE(ToolCmdValues({"--data", dir.Path(), dir.File("missing.sav")}), 0);
    EXPECT_NE(
        ToolCmdValues({"--data", dir.Path(), dir.File("missing.sav"), "--strength", "3", dir.File("a.png")}),
        0);
    // Here --strength has its number but no picture path after it.
    EXPECT_NE(ToolCmdValues({"--data", dir.Path(), dir.File("missing.sav"), "--strength", "1"}), 0);
}

} // namespace
