// The breakout on the sample: a German division of the border41 start,
// cut off by hand (every neighbour Soviet), breaks out toward the nearest
// supplied German hex after a real front line has been built. The line
// leaves the other side's supply network in the grid; the breakout must
// still find the division's own supplied hexes.
#include <gtest/gtest.h>

#include <string>

#include "ai/drivers/ai_turns.h"
#include "ai/drivers/phase_recorder.h"
#include "ai/values/ai_tables.h"
#include "ai/values/map_regions.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "tests/support/sample_cache.h"
#include "tests/support/temp_dir.h"
#include "tools/commands/game_session.h"
#include "tools/commands/tool_commands.h"
#include "tools/sample/sample_data.h"

namespace {

bool AllAround(int x, int y, int side, int rings) {
    if (HexControlAt(x, y).owner != side) return false;
    if (rings == 0) return true;
    for (int d = 0; d < 6; ++d) {
        int nx = 0, ny = 0;
        if (!GetHexNeighbour(x, y, d, &nx, &ny) || !AllAround(nx, ny, side, rings - 1)) return false;
    }
    return true;
}

int Count(const std::string& names, const std::string& name) {
    int n = 0;
    for (size_t at = names.find(name); at != std::string::npos; at = names.find(name, at + 1))
        ++n;
    return n;
}

TEST(BreakoutOnTheSample, AnEncircledDivisionBreaksOutTowardItsOwnSuppliedHexes) {
    TempDir_c dir;
    std::string error;
    ASSERT_TRUE(WriteCachedSampleDataSet(dir.Path(), kDefaultSampleSeed, error)) << error;
    const std::string start = dir.File("start.sav");
    ASSERT_EQ(ToolCmdNewGame({"--data", dir.Path(), "border41", start, "--seed", "3", "--ai", "both"}), 0);
    const uint32_t seed = 7;
    ASSERT_TRUE(ToolPrepareGameSession(dir.Path(), &seed, error)) << error;
    ASSERT_TRUE(ToolLoadGameToChange(start, error)) << error;
    ASSERT_EQ(gGameState.playerSide, kSideAxis);

    // A German division in supply deep in its own land (two rings of German
    // hexes around it).
    int unit = 0;
    for (int id = 1; id < gUnitCount && unit == 0; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.type > 0 && u.player == kSideAxis && u.hq == 0 && u.x > 0 && u.inSupply != 0 &&
            IsCombatUnit(id) && !IsPartisanUnit(id) && !IsAiForbiddenHex(u.x, u.y, 0) &&
            AllAround(u.x, u.y, kSideAxis, 2))
            unit = id;
    }
    ASSERT_GT(unit, 0) << "no German division behind the border";
    const int x = gUnits[unit].x, y = gUnits[unit].y;
    for (int d = 0; d < 6; ++d) {
        int nx = 0, ny = 0;
        ASSERT_TRUE(GetHexNeighbour(x, y, d, &nx, &ny));
        HexControlAt(nx, ny).owner = kSideSoviet;
        HexControlAt(nx, ny).startOwner = kSideSoviet;
    }

    gAiPosture = 4; // the route is taken without the safety test
    ClearRecordedAiPhases();
    SetAiPhaseRecording(true);
    BuildFrontAndBreakOut(kSideAxis);
    SetAiPhaseRecording(false);
    const std::string phases = RecordedAiPhaseNames();
    ClearRecordedAiPhases();
    EXPECT_EQ(Count(phases, "BuildFrontLine"), 1) << phases;
    EXPECT_GE(Count(phases, "MarkAiRouteHexes"), 1) << phases;
    EXPECT_GE(Count(phases, "AdvanceAlongRoute"), 1) << phases;
}

} // namespace
