// The Soviet factory evacuation on the generated border scenario, by direct
// calls: with an Axis unit 10 hexes from a factory city the factories move
// east and the rail capacity falls by the marked cost; the saved result
// passes orvane-tool check, and two runs from one save and seed save the
// same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "ai/values/force_values.h"
#include "ai/orders/ai_tasks.h"
#include "ai/values/enemy_distance.h"
#include "ai/orders/position_queries.h"
#include "engine/text/utf.h"
#include "ground/move/move_execution.h"
#include "state/records/random_streams.h"
#include "state/game/save_load.h"
#include "state/hooks/start_hooks.h"
#include "state/queries/adjacency.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/shared_grids.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "tests/support/sample_cache.h"
#include "tests/support/temp_dir.h"
#include "tools/sample/sample_data.h"
#include "tools/commands/tool_commands.h"
#include "turn/supply/supply_network.h"

int ToolCmdNewGame(const std::vector<std::string>& args);

namespace {

constexpr uint32_t kEvacuationSeed = 17;

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The size of a slot the evacuation would move, 0 for a kept one.
int MovableSlotSize(int loc, int s) {
    const City_s& c = gCities.city[loc];
    const int p = c.factory[s];
    if (p == 0) return 0;
    const int code = p > 0 && IsGroundElemId(p) ? int(gGroundElems[p].type) : 0;
    if (code == kElemCodeManpower || code == kElemCodeOil || code == kElemCodeFuel ||
        code == kElemCodeResource || code == kElemCodeRailyard || code == kElemCodePort)
        return 0;
    return c.fNum[s];
}

// Factory sizes of a location the evacuation would move.
int MovableSize(int loc) {
    int n = 0;
    for (int s = 0; s < 20; ++s)
        n += MovableSlotSize(loc, s);
    return n;
}

struct Setup_s {
    int city = 0, unit = 0;
};

// The evacuation's six tests of a location, on the state as it stands.
bool IsThreatened(int loc) {
    const City_s& c = gCities.city[loc];
    return c.player == kSideSoviet && c.nat == kNationSoviet && c.linkedToMain &&
           SupplyGridAt(c.x, c.y) < 500 && !IsEnemyAdjacent(c.x, c.y, kSideSoviet) &&
           NearestEnemyDistanceToHex(c.x, c.y, kSideSoviet) <= 10 && GetLocalForceRatio(c.x, c.y, 10) < 90;
}

// The location with plants to move that the evacuation takes first: its
// columns from west to east, a column in index order. The rail capacity
// runs out with it, so it is the one whose plants move.
int FirstThreatenedFactoryCity() {
    for (int x = 51; x <= 139; ++x)
        for (int loc = 1; loc < LocationCount(); ++loc)
            if (gCities.city[loc].x == x && MovableSize(loc) > 0 && IsThreatened(loc)) return loc;
    return 0;
}

// Soviet to move; the strongest Axis combat unit stands 10 hexes west of a
// connected Soviet city of the evacuation columns that holds plants to move,
// the first such city the evacuation comes to. The scenario's own factory
// and eastern cities do the rest: no slot is added.
Setup_s PrepareThreat() {
    gGameState.playerSide = kSideSoviet;
    gGameState.aiMoving = 1;
    BuildSupplyGrids();
    ComputeForceTotals();
    int strongest = 0;
    for (int id = 1; id < gUnitCount; ++id)
        if (gUnits[id].player == kSideAxis && gUnits[id].x > 0 && gUnits[id].hq == 0 && IsCombatUnit(id) &&
            (strongest == 0 || gAiUnitValues[id].attack > gAiUnitValues[strongest].attack))
            strongest = id;
    for (int loc = 1; loc < LocationCount(); ++loc) {
        const City_s& c = gCities.city[loc];
        if (c.x < 61 || c.x > 86 || MovableSize(loc) == 0) continue;
        for (int dy = -3; dy <= 3; ++dy) {
            const int x = c.x - 10, y = c.y + dy;
            if (HexDistance(x, y, c.x, c.y) != 10 || IsWaterHex(x, y) || !IsHexOnRulesMap(x, y)) continue;
            PlaceUnitInHex(strongest, x, y, false);
            if (FirstThreatenedFactoryCity() == loc) return {loc, strongest};
        }
    }
    return {};
}

class FactoryEvacuationOnBorder : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir_ = std::make_unique<TempDir_c>();
        std::string error;
        ASSERT_TRUE(WriteCachedSampleDataSet(dir_->Path(), kDefaultSampleSeed, error)) << error;
        ASSERT_EQ(ToolCmdNewGame({"--data", dir_->Path(), kSampleScenarioFile, dir_->File("B0.sav"), "--seed",
                                  "3", "--ai", "both"}),
                  0);
        ASSERT_NO_FATAL_FAILURE(Load("B0.sav"));
        setup_ = PrepareThreat();
        ASSERT_GT(setup_.city, 0) << "no threatened factory city";
        ASSERT_TRUE(SaveGame(EngUtf8ToUtf16(dir_->File("B1.sav")).c_str()));
        for (const char* out : {"B2.sav", "B2b.sav"}) {
            ASSERT_NO_FATAL_FAILURE(Load("B1.sav"));
            gGameState.playerSide = kSideSoviet;
            gGameState.aiMoving = 1;
            BuildSupplyGrids();
            ComputeForceTotals();
            SeedAllRandom(kEvacuationSeed);
            railBefore_ = gGameState.railCapacity;
            movableBefore_ = MovableSize(setup_.city);
            markedCost_ = 0;
            for (int slot = 0; slot < 20; ++slot) {
                const int p = gCities.city[setup_.city].factory[slot];
                if (p == 0 || MovableSlotSize(setup_.city, slot) == 0) continue;
                const int code = p > 0 ? int(gGroundElems[p].type) : 0;
                const int size = gCities.city[setup_.city].fNum[slot];
                const int cost = p < 0 ? gAircraft[-p].buildCost : gGroundElems[p].buildCost;
                markedCost_ += code == kElemCodeHeavyIndustry ? size * 10000
                               : code == kElemCodeArtilleryFactory || code == kElemCodeVehicle
                                   ? size * 6000
                                   : 40 * (cost * size / 10);
            }
            eastBefore_ = EastOf(setup_.city);
            RunSovietFactoryEvacuation();
            railAfter_ = gGameState.railCapacity;
            movableAfter_ = MovableSize(setup_.city);
            eastAfter_ = EastOf(setup_.city);
            ASSERT_TRUE(SaveGame(EngUtf8ToUtf16(dir_->File(out)).c_str())) << out;
        }
    }
    static void TearDownTestSuite() { dir_.reset(); }
    static void Load(const char* name) {
        gActiveScreenId = kScreenLoad;
        ASSERT_TRUE(LoadGame(EngUtf8ToUtf16(dir_->File(name)).c_str(), true, false)) << name;
    }
    // Factory sizes of the Soviet locations east of the city.
    static int EastOf(int loc) {
        int n = 0;
        for (int k = 1; k < LocationCount(); ++k)
            if (gCities.city[k].player == kSideSoviet && gCities.city[k].x > gCities.city[loc].x)
                n += MovableSize(k);
        return n;
    }
    static inline std::unique_ptr<TempDir_c> dir_;
    static inline Setup_s setup_;
    static inline int markedCost_ = 0;
    static inline int railBefore_ = 0, railAfter_ = 0, movableBefore_ = 0, movableAfter_ = 0, eastBefore_ = 0,
                      eastAfter_ = 0;
};

TEST_F(FactoryEvacuationOnBorder, FactoriesMoveEastAndTheRailPaysForThem) {
    EXPECT_GT(movableBefore_, 0);
    EXPECT_EQ(movableAfter_, 0) << "the threatened city keeps none of its movable factories";
    EXPECT_GE(eastAfter_ - eastBefore_, movableBefore_) << "they arrive east of it";
    EXPECT_EQ(railBefore_ - railAfter_, std::min(railBefore_, markedCost_)) << "the marked cost, capped";
    EXPECT_EQ(gGameState.factoryMoveCity, 0);
    EXPECT_EQ(gGameState.factoryMoveRail, 0);
}

TEST_F(FactoryEvacuationOnBorder, TheResultPassesTheCheckAndRepeatsByteForByte) {
    EXPECT_EQ(ToolRunCommand("check", {"--data", dir_->Path(), dir_->File("B2.sav")}), 0);
    const std::string a = ReadWholeFile(dir_->File("B2.sav")), b = ReadWholeFile(dir_->File("B2b.sav"));
    ASSERT_FALSE(a.empty());
    EXPECT_TRUE(a == b) << "two runs from one save and seed differ";
    EXPECT_FALSE(a == ReadWholeFile(dir_->File("B1.sav"))) << "the evacuation changed nothing";
}

} // namespace
