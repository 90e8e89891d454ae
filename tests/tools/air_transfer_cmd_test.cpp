// orvane-tool move of an air base on the sample: the groups based there fly
// to the new field and may lose or damage planes on the way; the command
// prints each group's transit losses, the same for the same seed, and the
// saved game holds them.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "engine/text/utf.h"
#include "state/game/save_load.h"
#include "state/hooks/start_hooks.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "tests/support/sample_cache.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/tool_fixture.h"
#include "tools/sample/sample_data.h"
#include "tools/commands/tool_commands.h"

namespace {

bool LoadTransferSave(const std::string& save) {
    gActiveScreenId = kScreenLoad;
    return LoadGame(EngUtf8ToUtf16(save).c_str(), true, false);
}

TEST(AirBaseTransfer, MovingAnAirBasePrintsItsGroupsTransitLossesRepeatably) {
    TempDir_c dir;
    std::string error;
    ASSERT_TRUE(WriteCachedSampleDataSet(dir.Path(), kDefaultSampleSeed, error)) << error;
    const std::string start = dir.File("start.sav");
    testing::internal::CaptureStdout();
    const int made =
        ToolCmdNewGame({"--data", dir.Path(), kSampleScenarioFile, start, "--seed", "4", "--ai", "none"});
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(made, 0);
    ASSERT_TRUE(LoadTransferSave(start));
    // A German air base on the map with groups based at it.
    int base = 0, groups = 0;
    for (int id = 1; id < gUnitCount && !base; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.player != kSideAxis || u.hq != kHqAirBase || u.x <= 0 || u.move <= 0) continue;
        int n = 0;
        for (int g = 1; g < kMaxAirGroups; ++g)
            n += gAirGroups[g].base == id && gAirGroups[g].delay < 1 && gAirGroups[g].total > 0;
        if (n > 0) base = id, groups = n;
    }
    ASSERT_GT(base, 0);
    const int x = gUnits[base].x, y = gUnits[base].y;

    // The first hex a step or two west that the base can reach.
    std::string first, second;
    const std::string a = dir.File("a.sav"), b = dir.File("b.sav");
    int tx = 0;
    for (int dx : {-1, -2, 1, 2}) {
        std::string out;
        const std::vector<std::string> args{
            std::to_string(base), std::to_string(x + dx), std::to_string(y), a, "--seed", "9"};
        if (RunToolOnSave(ToolCmdMove, dir, start, args, out) == 0 &&
            out.find("refused") == std::string::npos) {
            first = out;
            tx = x + dx;
            break;
        }
    }
    ASSERT_NE(tx, 0) << "no hex next to the base it may move to";
    ASSERT_EQ(RunToolOnSave(ToolCmdMove, dir, start,
                            {std::to_string(base), std::to_string(tx), std::to_string(y), b, "--seed", "9"},
                            second),
              0);
    EXPECT_EQ(first, second);

    // One line per group based there, and the saved game agrees with it.
    const std::regex line(
        "  air group ([0-9]+) \"[^\"]*\" in transit: ([0-9]+) planes lost, ([0-9]+) damaged\n");
    std::vector<int> ids, lost, damaged;
    for (auto it = std::sregex_iterator(first.begin(), first.end(), line); it != std::sregex_iterator();
         ++it) {
        ids.push_back(std::stoi((*it)[1]));
        lost.push_back(std::stoi((*it)[2]));
        damaged.push_back(std::stoi((*it)[3]));
    }
    ASSERT_EQ(int(ids.size()), groups) << first;
    ASSERT_TRUE(LoadTransferSave(start));
    std::vector<int> totals, damagedBefore;
    for (int g : ids) {
        totals.push_back(gAirGroups[g].total);
        damagedBefore.push_back(gAirGroups[g].damaged);
    }
    ASSERT_TRUE(LoadTransferSave(a));
    for (size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(gAirGroups[ids[i]].total, totals[i] - lost[i]) << "group " << ids[i];
        EXPECT_EQ(gAirGroups[ids[i]].damaged, damagedBefore[i] + damaged[i]) << "group " << ids[i];
    }
}

} // namespace
