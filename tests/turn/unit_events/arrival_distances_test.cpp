// The arrival searches read the nearest-enemy distances from a kept grid
// (CurrentEnemyDistanceGrid) instead of scanning the unit table for every
// location and neighbour; the plain form asks every hex afresh. On the
// full-size generated scenario both forms must pick the same location and the
// same adjusted hex for queries all over the map, also after enemy units
// have moved since the grid was flooded, and "Reduce Unit Delays" with
// reinforcements sent to hexes the enemy holds (so that they are placed at a
// location instead) must leave every table and random stream the same, over
// seeds and both sides.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "ai/values/enemy_distance.h"
#include "engine/core/heap.h"
#include "ground/routes/hex_searches.h"
#include "state/records/random_streams.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_categories.h"
#include "state/records/block_table.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/stacks/hex_chains.h"
#include "state/records/unit_hex_index.h"
#include "tests/support/block_payload.h"
#include "tests/support/stream_bytes.h"
#include "tests/support/table_digest.h"
#include "tools/fixture_builder.h"
#include "tools/sample/sample_data.h"
#include "turn/services/rule_services.h"
#include "turn/unit_events/arrivals.h"

namespace {

struct Blocks_s {
    std::vector<std::vector<uint8_t>> bytes;
    void Take() {
        bytes.assign(kBlockCount, {});
        for (int b = 0; b < kBlockCount; ++b) {
            const auto* p = static_cast<const uint8_t*>(gBlockTable[b].data);
            bytes[size_t(b)].assign(p, p + gBlockTable[b].size);
        }
    }
    void Put() const {
        for (int b = 0; b < kBlockCount; ++b)
            std::memcpy(gBlockTable[b].data, bytes[size_t(b)].data(), bytes[size_t(b)].size());
        RebuildUnitHexIndex();
    }
};

// Every table, then the saved random streams.
std::vector<uint64_t> GameState() {
    std::vector<uint64_t> out{FingerprintTables()};
    for (int key : {kUnitRandomStream, kLeaderRandomStream, kAirGroupRandomStream}) {
        const std::span<const uint8_t> bytes = SavedStreamBytes(key);
        if (bytes.empty()) continue;
        out.push_back(DigestTableWords(1469598103934665603ull, bytes.data(), bytes.size()));
    }
    return out;
}

class ArrivalDistances : public ::testing::Test {
  protected:
    static Blocks_s* start;

    static void SetUpTestSuite() {
        EngInitHeap(25000000);
        FixtureWorld_c world;
        BuildBigScenario(world, 1);
        InstallGameRuleServices();
        SeedAllRandom(7);
        gGameState.turn = 1;
        RebuildUnitHexIndex();
        IndexLocationsInHexes();
        start = new Blocks_s;
        start->Take();
    }
    static void TearDownTestSuite() {
        delete start;
        start = nullptr;
    }
    void SetUp() override { start->Put(); }
    void TearDown() override { SetPlainEnemyDistanceGrids(false); }

    // A combat unit of side on the map.
    static std::vector<int> CombatUnitsOnMap(int side) {
        std::vector<int> out;
        for (int id = 1; id < gUnitCount; ++id) {
            const Unit_s& u = gUnits[id];
            if (u.type > 0 && u.player == side && u.x > 0 && u.delay <= 0 && IsCombatUnit(id))
                out.push_back(id);
        }
        return out;
    }
};

Blocks_s* ArrivalDistances::start = nullptr;

struct Answer_s {
    int location, x, y;
    bool adjusted;
    bool operator==(const Answer_s&) const = default;
};

Answer_s Ask(int x, int y, int side, int nation, bool plain) {
    SetPlainEnemyDistanceGrids(plain);
    Answer_s a{FindArrivalLocation(x, y, side, nation), x, y, false};
    a.adjusted = AdjustArrivalHex(&a.x, &a.y, side);
    SetPlainEnemyDistanceGrids(false);
    return a;
}

TEST_F(ArrivalDistances, SearchesPickWhatThePlainFormPicks) {
    std::mt19937 rng(93);
    for (int side : {1, 2}) {
        SCOPED_TRACE(side);
        const int enemy = side == 1 ? 2 : 1;
        std::vector<int> movers = CombatUnitsOnMap(enemy);
        ASSERT_GT(movers.size(), 20u);
        int located = 0, adjusted = 0;
        for (int round = 0; round < 4; ++round) {
            // Enemy units move between rounds: a grid kept from the round
            // before would hold the old distances.
            if (round > 0)
                for (int k = 0; k < 15; ++k) {
                    const int id = movers[rng() % movers.size()];
                    const int loc = 1 + int(rng() % uint32_t(LocationCount() - 1));
                    const City_s& c = gCities.city[loc];
                    if (c.x <= 0 || c.player != side) continue;
                    int nx = 0, ny = 0;
                    if (!GetHexNeighbour(c.x, c.y, int(rng() % 6), &nx, &ny) || IsWaterHex(nx, ny)) continue;
                    UnlinkUnitFromHex(id);
                    gUnits[id].x = nx;
                    gUnits[id].y = ny;
                    LinkUnitIntoHex(id);
                }
            for (int q = 0; q < 10; ++q) {
                const int x = 1 + int(rng() % 182), y = 1 + int(rng() % 138);
                const int nation = q % 3 == 0 ? (side == 1 ? kNationGermany : kNationSoviet) : 0;
                const Answer_s fast = Ask(x, y, side, nation, false);
                ASSERT_EQ(fast, Ask(x, y, side, nation, true)) << x << "," << y << " nation " << nation;
                located += fast.location > 0;
                adjusted += fast.adjusted;
            }
        }
        // The comparison covers answers found, not only searches that fail.
        EXPECT_GT(located, 20) << adjusted;
        EXPECT_GT(adjusted, 2) << located;
    }
}

TEST_F(ArrivalDistances, ReduceUnitDelaysLeavesThePlainGame) {
    for (int side : {1, 2}) {
        const int enemy = side == 1 ? 2 : 1;
        // Reinforcements of the side arrive this phase at hexes the enemy
        // holds, so that each is sent to a location.
        std::vector<int> held = CombatUnitsOnMap(enemy);
        ASSERT_FALSE(held.empty());
        std::vector<int> sent;
        for (int id = 1; id < gUnitCount && sent.size() < 24; ++id) {
            Unit_s& u = gUnits[id];
            if (u.type <= 0 || u.player != side || u.x > 0 || u.hq > 0 || !IsFormationSizedUnit(id)) continue;
            const Unit_s& target = gUnits[held[sent.size() * 7 % held.size()]];
            u.delay = 1;
            u.ax = target.x;
            u.ay = target.y;
            sent.push_back(id);
        }
        ASSERT_GT(sent.size(), 10u);
        Blocks_s arranged;
        arranged.Take();
        for (uint32_t seed : {3u, 29u}) {
            SCOPED_TRACE(testing::Message() << "side " << side << " seed " << seed);
            std::vector<uint64_t> result[2];
            int placed = 0;
            for (bool plain : {false, true}) {
                arranged.Put();
                SeedAllRandom(seed);
                gGameState.playerSide = int16_t(side);
                SetPlainEnemyDistanceGrids(plain);
                ReduceUnitDelays(side);
                SetPlainEnemyDistanceGrids(false);
                result[plain] = GameState();
                if (!plain)
                    for (int id : sent)
                        placed += gUnits[id].x > 0;
            }
            EXPECT_GT(placed, 5);
            EXPECT_EQ(result[0], result[1]);
        }
        start->Put();
    }
}

} // namespace
