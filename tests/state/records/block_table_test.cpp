// The save-block registry, the tables behind it, the "blocks" tool command
// and the clearing of a scenario.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "state/records/block_table.h"
#include "state/game/clear_scenario.h"
#include "state/records/game_tables.h"
#include "tools/commands/blocks_cmd.h"

// Declared outside the unnamed namespace, because a declaration inside it would name a separate
// function local to this file and the calls below would not link.
int ToolCmdBlocks(const std::vector<std::string>& args);

namespace {

// One registry row: size is the whole table in bytes, and stride is the size of one record, or 0
// where the registry gives none.
struct ExpectedBlock_s {
    int block;
    const char* name;
    const void* table;
    uint32_t size;
    uint32_t stride;
};

// Every row of the registry as the file format fixes it.
const ExpectedBlock_s kExpected[kBlockCount] = {
    {0, "gSaveVersion", &gSaveVersion, 4, 0},
    {1, "gSaveVersion", &gSaveVersion, 4, 0},
    {2, "gHexes", gHexes, 5760000, 0},
    {3, "gCities", &gCities, 1420004, 284},
    {4, "gSavedMapGeometry", &gSavedMapGeometry, 312, 0},
    {5, "gDevices", gDevices, 573440, 280},
    {6, "gAircraft", gAircraft, 258048, 252},
    {7, "gGroundElems", gGroundElems, 1294336, 316},
    {8, "gUnits", gUnits, 5537792, 676},
    {9, "gObTypes", gObTypes, 331776, 324},
    {10, "gAirGroups", gAirGroups, 1261568, 308},
    {11, "gPlanes", gPlanes, 2432000, 76},
    {12, "gPilots", gPilots, 2560000, 80},
    {13, "gLeaders", gLeaders, 360000, 180},
    {14, "gMissionFlights", gMissionFlights, 252000, 252},
    {15, "gElemPool", gElemPool, 491520, 0},
    {16, "gAircraftPool", gAircraftPool, 122880, 0},
    {17, "gElemBuilt", gElemBuilt, 491520, 0},
    {18, "gAircraftBuilt", gAircraftBuilt, 122880, 0},
    {19, "gGameState", &gGameState, 375120, 375120},
    {20, "gHexControl", gHexControl, 360000, 0},
    {21, "gBattles", gBattles, 8260000, 0},
    {22, "gEventMsgs", gEventMsgs, 3074000, 3074},
    {23, "gAiScripts", gAiScripts, 212992, 52},
    {24, "gWithdrawals", gWithdrawals, 221184, 108},
    {25, "gDestroyedUnits", gDestroyedUnits, 1376256, 168},
    {26, "gUnitAux", gUnitAux, 6258688, 764},
    {27, "gScriptRecs", gScriptRecs, 212992, 52},
    {28, "gElemTransitPool", gElemTransitPool, 491520, 0},
    {29, "gAircraftTransitPool", gAircraftTransitPool, 122880, 0},
    {30, "gBattleStats", gBattleStats, 50224000, 0},
};

TEST(BlockTable, EveryRowMatchesTheFileFormat) {
    // kExpected is sized by kBlockCount. If the registry grows without a new row here, the extra
    // row is zero-filled and its null table pointer fails the comparison.
    for (const auto& x : kExpected) {
        SCOPED_TRACE(x.block);
        const BlockEntry_s& e = gBlockTable[x.block];
        EXPECT_EQ(e.data, x.table);
        EXPECT_EQ(e.reserved, 0u);
        EXPECT_EQ(e.size, x.size);
        EXPECT_EQ(e.stride, x.stride);
        EXPECT_EQ(e.flag, 0u);
        EXPECT_STREQ(gBlockTableNames[x.block], x.name);
    }
}

TEST(BlockTable, TablesDoNotOverlap) {
    // Each block is one contiguous table of its own (block 1 is block 0 again).
    for (int a = 2; a < kBlockCount; ++a)
        for (int b = 0; b < kBlockCount; ++b) {
            // Skips a block against itself and block 1, which shares its memory with block 0.
            if (a == b || b == 1) continue;
            auto* pa = static_cast<const char*>(gBlockTable[a].data);
            auto* pb = static_cast<const char*>(gBlockTable[b].data);
            // The ranges exclude their end byte, so two tables may touch without counting as an
            // overlap.
            EXPECT_TRUE(pa + gBlockTable[a].size <= pb || pb + gBlockTable[b].size <= pa)
                << a << " and " << b;
        }
}

TEST(BlockTable, CityBlockIsACountThenWholeRecords) {
    // 1,420,004 bytes is not a whole number of 284-byte records: 4 + 5000 * 284.
    EXPECT_NE(gBlockTable[3].size % gBlockTable[3].stride, 0u);
    // Code that walks this block must step over the four-byte count before it uses the stride.
    // 5000 * 284 = 1,420,000, and the count makes up the rest.
    EXPECT_EQ(gBlockTable[3].size, 4u + 5000u * 284u);
    EXPECT_EQ(reinterpret_cast<const char*>(&gCities.city[0]) - reinterpret_cast<const char*>(&gCities), 4);
}

TEST(BlockTable, GameFileSetSkipsBlockOne) {
    std::vector<int> blocks(std::begin(kGameFileBlocks), std::end(kGameFileBlocks));
    // ASSERT stops the test here, since front() on an empty list would be undefined.
    ASSERT_EQ(blocks.size(), 30u);
    EXPECT_EQ(blocks.front(), 0);
    // After block 0 the numbers are shifted by one: entry 1 is block 2 and entry 29 is block 30.
    for (size_t i = 1; i < blocks.size(); ++i)
        EXPECT_EQ(blocks[i], int(i) + 1);
}

TEST(BlocksCommand, PrintsOneLinePerBlock) {
    testing::internal::CaptureStdout();
    const int rc = ToolCmdBlocks({});
    // Ends the capture before the first ASSERT, as a failure that returned early would otherwise
    // leave stdout redirected for later tests.
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(out, FormatBlockTable());

    std::istringstream lines(out);
    std::string line;
    int row = 0;
    while (std::getline(lines, line)) {
        // Guards the kExpected[row] lookup below against surplus lines.
        ASSERT_LT(row, kBlockCount) << line;
        std::istringstream fields(line);
        int block = -1;
        std::string name, extra;
        uint64_t size = 0, stride = 0;
        fields >> block >> name >> size >> stride;
        // A failed read makes the later ones fail too, so this one check covers all four fields.
        ASSERT_FALSE(fields.fail()) << line;
        // A fifth field must not be there, so this read has to fail.
        EXPECT_FALSE(fields >> extra) << line;
        const auto& x = kExpected[row];
        EXPECT_EQ(block, x.block);
        EXPECT_EQ(name, x.name);
        EXPECT_EQ(size, x.size);
        EXPECT_EQ(stride, x.stride);
        ++row;
    }
    // Catches output that stops early, which the loop alone would accept.
    EXPECT_EQ(row, kBlockCount);
}

TEST(BlocksCommand, RefusesArguments) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int rc = ToolCmdBlocks({"extra"});
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(rc, 0);
    EXPECT_TRUE(out.empty());
    EXPECT_NE(err.find("blocks"), std::string::npos);
    // One newline means the refusal is a single line.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
}

// Returns a single answer, so a block of millions of bytes costs one assertion. An empty range
// counts as a match.
bool AllBytesAre(const void* data, size_t size, uint8_t value) {
    auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i)
        if (p[i] != value) return false;
    return true;
}

// Lives at namespace scope so that the hook, a lambda without captures, can count its calls.
int gHookCalls = 0;

TEST(ClearScenarioData, ZeroesTheScenarioBlocksAndEmptiesTheEventList) {
    // A non-zero pattern makes a cleared block distinguishable from an untouched one.
    for (int b = 0; b < kBlockCount; ++b)
        std::memset(gBlockTable[b].data, 0xA5, gBlockTable[b].size);
    gUnitCount = 300;
    gPilotCount = 77;
    gHookCalls = 0;
    SetScenarioClearedHook([] { ++gHookCalls; });

    ClearScenarioData();

    // The script records and the two transit pools survive the clearing and must still hold the
    // 0xA5 pattern.
    const std::vector<int> kept = {27, 28, 29};
    for (int b = 0; b < kBlockCount; ++b) {
        SCOPED_TRACE(b);
        const bool keep = std::find(kept.begin(), kept.end(), b) != kept.end();
        EXPECT_TRUE(AllBytesAre(gBlockTable[b].data, gBlockTable[b].size, keep ? 0xA5 : 0));
    }
    EXPECT_EQ(gSaveVersion, 0u);
    EXPECT_EQ(gUnitCount, 0);
    EXPECT_EQ(gPilotCount, 0);
    EXPECT_EQ(gHookCalls, 1);

    // With the hook removed, a second clearing must run without calling it, so the count stays at
    // 1.
    SetScenarioClearedHook(nullptr);
    ClearScenarioData();
    EXPECT_EQ(gHookCalls, 1);
    // The kept blocks still hold the pattern. They are global, so they are zeroed here to keep it
    // out of later tests.
    for (int b : kept)
        std::memset(gBlockTable[b].data, 0, gBlockTable[b].size);
}

} // namespace
