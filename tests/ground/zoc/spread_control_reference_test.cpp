// The spread of control behind the front on the full-size generated scenario
// against its plain form: with the hexes far from every unit answered at
// once, each side's spread leaves every table, random stream and the engine
// generator as the spread that looks for units around every hex does. The
// cases leave pockets of either side's control about, enemy units stranded
// in them (whom a capture displaces, so the units move while the spread
// runs) and stray zone bits near and far from units.
#include <gtest/gtest.h>

#include <random>

#include "engine/core/heap.h"
#include "ground/zoc/zone_control.h"
#include "state/records/random_streams.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_basics.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/stacks/hex_chains.h"
#include "state/records/unit_hex_index.h"
#include "tools/fixture_builder.h"
#include "tools/sample/sample_data.h"
#include "turn/services/rule_services.h"
#include "turn/supply/supply_network.h"

#include "tests/support/world_copy.h"

namespace {

class SpreadControlReference : public ::testing::Test {
  protected:
    FixtureWorld_c w;
    void SetUp() override {
        EngInitHeap(25000000);
        gGameServices = GameServices_s{};
        BuildBigScenario(w, 1);
        InstallGameRuleServices();
        w.Turn(3);
        RebuildUnitHexIndex();
    }
    void TearDown() override { SetPlainZocRefresh(false); }

    // A random land hex of the play area.
    bool PickLandHex(std::mt19937& rng, int* x, int* y) {
        const GameState_s& gs = gGameState;
        for (int tries = 0; tries < 100; ++tries) {
            *x = gs.playMinX + int(rng() % uint32_t(std::max(1, gs.playMaxX - gs.playMinX)));
            *y = gs.playMinY + int(rng() % uint32_t(std::max(1, gs.playMaxY - gs.playMinY)));
            if (IsHexOnRulesMap(*x, *y) && IsHexInPlayArea(*x, *y) && !IsWaterHex(*x, *y)) return true;
        }
        return false;
    }

    // Pockets of the other side's control (a hex and its ring) with a unit
    // of that side moved into some of them, and stray bits.
    void Disturb(std::mt19937& rng, int side) {
        const int other = GetOtherSide(side);
        for (int k = 0; k < 150; ++k) {
            int x = 0, y = 0;
            if (!PickLandHex(rng, &x, &y)) continue;
            const int owner = HexControlAt(x, y).owner == side ? other : side;
            HexControlAt(x, y).owner = uint8_t(owner);
            for (int d = 0; d < 6; ++d) {
                int nx = 0, ny = 0;
                if (GetHexNeighbour(x, y, d, &nx, &ny) && IsHexOnRulesMap(nx, ny))
                    HexControlAt(nx, ny).owner = uint8_t(owner);
            }
            if (k % 3 != 0) continue;
            for (int tries = 0; tries < 50; ++tries) {
                const int id = 1 + int(rng() % uint32_t(kMaxUnits - 1));
                Unit_s& u = gUnits[id];
                if (u.type == 0 || u.x < 1 || u.player != owner) continue;
                UnlinkUnitFromHex(id);
                int nx = x, ny = y;
                GetHexNeighbour(x, y, int(rng() % 6), &nx, &ny);
                u.x = int16_t(nx);
                u.y = int16_t(ny);
                LinkUnitIntoHex(id);
                break;
            }
        }
        for (int k = 0; k < 2000; ++k) {
            const int x = kRulesMapMinX + int(rng() % kRulesMapMaxX);
            const int y = int(rng() % (kRulesMapMaxY + 1));
            HexControlAt(x, y).zoc = uint8_t(rng() % 8);
        }
    }
};

TEST_F(SpreadControlReference, BothSidesMatchThePlainSpread) {
    std::mt19937 rng(93);
    int captured = 0, moved = 0;
    for (int side : {kSideAxis, kSideSoviet})
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(testing::Message() << "side " << side << ", round " << round);
            WorldCopy_c untouched;
            untouched.Take();
            gGameState.playerSide = int16_t(side);
            Disturb(rng, side);
            WorldCopy_c start;
            start.Take();
            uint64_t result[2] = {};
            for (int plain : {0, 1}) {
                start.Put();
                RebuildUnitHexIndex();
                BuildSupplyGrids();
                SeedAllRandom(uint32_t(round + 1));
                SetPlainZocRefresh(plain != 0);
                SpreadHexControl(side);
                SetPlainZocRefresh(false);
                result[plain] = WorldCopy_c(false).Fingerprint();
                if (plain == 0) {
                    // What the fast spread did, for the checks below.
                    const std::vector<HexControl_s> after(gHexControl, gHexControl + kMapCells);
                    std::vector<std::pair<int, int>> at;
                    for (int id = 1; id < kMaxUnits; ++id)
                        at.emplace_back(gUnits[id].x, gUnits[id].y);
                    start.Put();
                    for (int i = 0; i < kMapCells; ++i)
                        captured += after[size_t(i)].owner != gHexControl[i].owner;
                    for (int id = 1; id < kMaxUnits; ++id)
                        moved += at[size_t(id - 1)] != std::pair<int, int>(gUnits[id].x, gUnits[id].y);
                }
            }
            EXPECT_EQ(result[0], result[1]);
            untouched.Put();
            RebuildUnitHexIndex();
        }
    // The spread took hexes, and captures displaced units while it ran.
    EXPECT_GT(captured, 0);
    EXPECT_GT(moved, 0);
}

} // namespace
