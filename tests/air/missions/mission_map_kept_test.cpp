// The air mission map worked out again only where hexes changed since the
// last build, against the whole map built each time, on the full-size
// scenario: builds one after another on a game changed a little from the
// last (units stepping, hexes changing hands, a group's planes or an air
// base's place changing, the side to move and the mode switching, the
// plain build between) leave the same map, ready planes per base and game
// tables; and some of them were served from the kept map.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <random>
#include <vector>

#include "air/bases/air_bases.h"
#include "air/missions/air_mission_map.h"
#include "air/missions/kept_mission_map.h"
#include "engine/core/heap.h"
#include "ground/move/move_execution.h"
#include "tests/support/table_digest.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/regions.h"
#include "state/records/block_table.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/unit_hex_index.h"
#include "tools/fixture_builder.h"
#include "tools/sample/sample_data.h"
#include "turn/services/rule_services.h"

#include "tests/support/world_copy.h"

namespace {

// The map, the ready planes per base, and the tables a build writes besides
// (asking whether a group can fly draws its loads from the locations into
// its base; listing a hex's units may set a unit's side).
std::vector<uint8_t> Result() {
    std::vector<uint8_t> v(sizeof gAirMissionMap + sizeof gBaseReadyPlanes);
    std::memcpy(v.data(), gAirMissionMap, sizeof gAirMissionMap);
    std::memcpy(v.data() + sizeof gAirMissionMap, gBaseReadyPlanes, sizeof gBaseReadyPlanes);
    uint64_t tables = DigestTableWords(1, gUnits, sizeof gUnits);
    tables = DigestTableWords(tables, &gCities, sizeof gCities);
    tables = DigestTableWords(tables, gAirGroups, sizeof gAirGroups);
    tables = DigestTableWords(tables, &gGameState, sizeof gGameState);
    const auto* t = reinterpret_cast<const uint8_t*>(&tables);
    v.insert(v.end(), t, t + sizeof tables);
    return v;
}

// The round's change: units of either side step to a neighbour, hexes next
// to units change hands, now and then a group's ready planes or an air
// base's hex change, or the side to move or the mode switch.
void Change(std::mt19937& rng, int round) {
    for (int k = 0; k < 10; ++k) {
        const int id = 1 + int(rng() % uint32_t(kMaxUnits - 1));
        Unit_s& u = gUnits[id];
        if (u.type == 0 || u.x < 1) continue;
        int nx = 0, ny = 0;
        if (GetHexNeighbour(u.x, u.y, int(rng() % 6), &nx, &ny) && IsHexOnRulesMap(nx, ny)) {
            u.x = int16_t(nx);
            u.y = int16_t(ny);
        }
        if (k < 4 && GetHexNeighbour(u.x, u.y, int(rng() % 6), &nx, &ny) && IsHexOnRulesMap(nx, ny)) {
            HexControl_s& c = HexControlAt(nx, ny);
            c.owner = uint8_t(c.owner == kSideAxis ? kSideSoviet : kSideAxis);
        }
    }
    if (round % 6 == 2) {
        for (int g = 1 + int(rng() % 50); g < kMaxAirGroups; ++g)
            if (gAirGroups[g].ready > 2 && gAirGroups[g].player == gGameState.playerSide) {
                gAirGroups[g].ready = uint8_t(gAirGroups[g].ready - 1);
                break;
            }
    }
    if (round % 6 == 4 && gAirBaseList[0] != 0) {
        Unit_s& b = gUnits[gAirBaseList[rng() % 3 == 0 ? 0 : 1]];
        int nx = 0, ny = 0;
        if (GetHexNeighbour(b.x, b.y, int(rng() % 6), &nx, &ny) && IsHexOnRulesMap(nx, ny)) {
            b.x = int16_t(nx);
            b.y = int16_t(ny);
        }
    }
    if (round % 9 == 8) gGameState.playerSide = int16_t(GetOtherSide(gGameState.playerSide));
    if (round % 7 == 6) gGameState.mapMode = int16_t(gGameState.mapMode == 0 ? kMapModeReconnaissance : 0);
    RebuildUnitHexIndex();
}

// The full-size game of the tests, made once for the process and put back
// for each case: the tests between two cases build worlds of their own.
void MakeWorld() {
    static WorldCopy_c* made = nullptr;
    if (made == nullptr) {
        EngInitHeap(25000000);
        gGameServices = GameServices_s{};
        FixtureWorld_c world;
        BuildBigScenario(world, 1);
        InstallGameRuleServices();
        world.Turn(1);
        made = new WorldCopy_c;
        made->Take();
    } else {
        made->Put();
        gGameServices = GameServices_s{};
        InstallGameRuleServices();
    }
    IndexLocationsInHexes();
    RebuildUnitHexIndex();
    // Groups fly from bases with moves left, ground support or not: every
    // side's groups take part in the normal mode as in a battle.
    gInterdictionActive = 1;
    for (int id = 1; id < kMaxUnits; ++id)
        if (gUnits[id].type != 0 && gUnits[id].hq == kHqAirBase) gUnits[id].cur = 40;
    gGameState.playerSide = kSideAxis;
}

// Each case starts from the shared game in the normal mode with the unit
// index rebuilt, and leaves the game, the index and the interdiction flag
// as it found them for the next.
class MissionMapKept : public ::testing::Test {
  protected:
    WorldCopy_c start;

    void SetUp() override {
        interdiction = gInterdictionActive;
        MakeWorld();
        start.Take();
        gGameState.mapMode = 0;
        RebuildUnitHexIndex();
    }
    void TearDown() override {
        start.Put();
        RebuildUnitHexIndex();
        gInterdictionActive = interdiction;
    }

  private:
    uint8_t interdiction = 0;
};

TEST_F(MissionMapKept, ConsecutiveBuildsMatchTheWholeBuild) {
    constexpr int kRounds = 30;
    for (uint32_t seed : {1u, 2u}) {
        std::vector<std::vector<uint8_t>> results[2];
        int64_t kept = 0;
        for (int whole : {0, 1}) {
            start.Put();
            RebuildUnitHexIndex();
            gGameState.mapMode = 0;
            std::mt19937 rng(seed);
            SetKeptMissionMap(whole == 0);
            const int64_t before = KeptMissionMapBuilds();
            FindMissionAirGroups();
            for (int round = 0; round < kRounds; ++round) {
                Change(rng, round);
                // Now and then the plain build runs between: it leaves the
                // same map, and the next build starts afresh.
                if (round == 15) FindMissionAirGroupsPlain();
                FindMissionAirGroups();
                results[whole].push_back(Result());
            }
            if (whole == 0) kept = KeptMissionMapBuilds() - before;
            SetKeptMissionMap(true);
        }
        for (int round = 0; round < kRounds; ++round)
            EXPECT_TRUE(results[0][size_t(round)] == results[1][size_t(round)])
                << "seed " << seed << " round " << round;
        // Most builds were served from the kept map; the rounds that moved a
        // base, changed a group, switched side or mode, or followed the plain
        // build were not.
        EXPECT_GT(kept, kRounds / 3) << "seed " << seed;
        EXPECT_LT(kept, kRounds) << "seed " << seed;
    }
    // The builds reached hexes from bases.
    int reached = 0, based = 0;
    for (const AirMissionCell_s& c : gAirMissionMap) {
        reached += c.fighters > 0 || c.bombers > 0 || c.recon > 0;
        based += c.bestBase > 0;
    }
    EXPECT_GT(reached, 500);
    EXPECT_GT(based, 100);
}

// A hex's location cache may name a slot past the location count (the
// editor links its slots whatever the count): whether a base may enter the
// hex reads that slot's nation (a territory closed to the side). A change of
// it between two builds reaches the kept map as it reaches the whole build.
TEST_F(MissionMapKept, NationOfASlotPastTheCountReachesTheMap) {
    gGameState.nationStatus[kNationYugoslavia] = 1;
    gGameState.nationStatus[kNationBulgaria] = 1;
    const int slot = LocationCount();
    ASSERT_LT(slot + 1, kMaxCities);
    // The territories' hexes without a location, held by the other side and
    // opened by naming the slots with another nation.
    std::vector<int> cells;
    for (int x = kRulesMapMinX; x < 71; ++x)
        for (int y = 97; y <= kRulesMapMaxY; ++y) {
            const bool yugoslav = IsHexInYugoslavia(x, y), bulgarian = IsHexInBulgaria(x, y);
            if (yugoslav == bulgarian || HexAt(x, y).city != 0 || HexAt(x, y).terrain == kTerrainWater)
                continue;
            HexAt(x, y).city = yugoslav ? slot : slot + 1;
            HexControlAt(x, y).owner = kSideSoviet;
            cells.push_back(WorkGridIndex(x, y));
        }
    ASSERT_FALSE(cells.empty());
    gCities.city[slot].nat = gCities.city[slot + 1].nat = kNationGermany;
    WorldCopy_c open;
    open.Take();
    std::vector<uint8_t> results[2], whileOpen;
    for (int whole : {0, 1}) {
        open.Put();
        RebuildUnitHexIndex();
        SetKeptMissionMap(whole == 0);
        FindMissionAirGroups();
        if (whole) whileOpen = Result();
        gCities.city[slot].nat = kNationYugoslavia;
        gCities.city[slot + 1].nat = kNationBulgaria;
        FindMissionAirGroups();
        results[whole] = Result();
        SetKeptMissionMap(true);
    }
    // Closing the territories changed where bases may launch to.
    EXPECT_FALSE(
        std::equal(whileOpen.begin(), whileOpen.begin() + sizeof gAirMissionMap, results[1].begin()));
    EXPECT_TRUE(results[0] == results[1]);
}

// Changes the kept map must notice beyond the units and hexes stepping about:
// the commands of the listed bases (the staging lists follow from the bases'
// records and their commands), a base leaving the map with its groups, and
// a record of a hex in reach (its column of the map digests otherwise alike).
// Each is made between two builds; the kept map and the whole build agree.
TEST_F(MissionMapKept, CommandAndHexChangesReachTheMap) {
    FindMissionAirGroups();
    ASSERT_NE(gAirBaseList[0], 0);
    ASSERT_NE(gAirBaseList[1], 0);
    const std::vector<uint8_t> before = Result();
    // The base that launches to the most hexes, another listed base, the HQ
    // above the first, an HQ of neither, and a hex the first launches to.
    std::vector<int> launches(kMaxUnits, 0);
    for (const AirMissionCell_s& c : gAirMissionMap)
        if (c.bestBase > 0 && c.bestBase < kMaxUnits) ++launches[size_t(c.bestBase)];
    const int a = int(std::max_element(launches.begin(), launches.end()) - launches.begin());
    ASSERT_GT(launches[size_t(a)], 0);
    const int hq = gUnits[a].hhq;
    ASSERT_TRUE(hq > 0 && hq < kMaxUnits);
    int b = 0;
    for (int i = 0; i < kAirBaseListSize && gAirBaseList[i] != 0 && b == 0; ++i)
        if (gAirBaseList[i] != a) b = gAirBaseList[i];
    ASSERT_NE(b, 0);
    int otherHq = 0;
    for (int id = 1; id < kMaxUnits && otherHq == 0; ++id)
        if (gUnits[id].type != 0 && gUnits[id].hq > 0 && gUnits[id].hq != kHqAirBase && id != hq &&
            gUnits[id].player == gUnits[a].player)
            otherHq = id;
    ASSERT_NE(otherHq, 0);
    int hexX = 0, hexY = 0;
    for (int c = 0; c < kWorkGridCells && hexX == 0; ++c)
        if (gAirMissionMap[c].bestBase == a && gAirMissionMap[c].fighters > 0) {
            hexX = c / kWorkGridRows;
            hexY = c % kWorkGridRows;
        }
    ASSERT_NE(hexX, 0);
    const std::function<void()> changes[] = {
        [&] { gUnits[hq].hhq = int16_t(otherHq); },                   // the command above a base's command
        [&] { gUnits[a].hhq = int16_t(otherHq); },                    // a base's own command
        [&] { gUnits[a].hhq = gUnits[b].hhq = int16_t(otherHq); },    // two bases to another command
        [&] { gUnits[a].nat = int16_t(gUnits[a].nat == 1 ? 2 : 1); }, // a base's nation
        [&] { HexAt(hexX, hexY).terrain = kTerrainWater; },           // a hex in reach
        [&] { HexControlAt(hexX, hexY).owner = uint8_t(gGameState.playerSide); }, // its holder
        [&] {                                                                     // a base off the map
            gUnits[a].x = 0;
            gUnits[a].y = 0;
            RebuildUnitHexIndex();
        },
    };
    int changedMaps = 0;
    for (size_t k = 0; k < std::size(changes); ++k) {
        std::vector<uint8_t> results[2];
        for (int whole : {0, 1}) {
            start.Put();
            gGameState.mapMode = 0;
            RebuildUnitHexIndex();
            SetKeptMissionMap(whole == 0);
            FindMissionAirGroups();
            changes[k]();
            FindMissionAirGroups();
            results[whole] = Result();
            SetKeptMissionMap(true);
        }
        EXPECT_TRUE(results[0] == results[1]) << "change " << k;
        changedMaps +=
            !std::equal(before.begin(), before.begin() + sizeof gAirMissionMap, results[1].begin());
    }
    // Some of the changes reached the map (the commands need not: a group
    // may reach as far from its own base).
    EXPECT_GE(changedMaps, 3);
}

// A hex holding a base of listed groups, worked out again when its own
// records or those of a unit in it change (the base's record as it was):
// the groups' mark of their home stays in the kept map as the whole build
// sets it, though no group reaches the hex.
TEST_F(MissionMapKept, ABaseHexWorkedOutAgainKeepsTheHomeMark) {
    FindMissionAirGroups();
    const auto marked = [](const AirMissionCell_s& m) {
        return m.fighters < 0 || m.bombers < 0 || m.recon < 0;
    };
    // A marked hex, one with a unit beside the bases when there is one.
    int cell = -1, other = 0;
    for (int c = 0; c < kWorkGridCells && other == 0; ++c) {
        if (!marked(gAirMissionMap[c])) continue;
        if (cell < 0) cell = c;
        for (int id = HexAt(c / kWorkGridRows, c % kWorkGridRows).firstUnit, n = 0; id > 0 && n < 50;
             id = gUnits[id].next, ++n)
            if (gUnits[id].hq != kHqAirBase) {
                cell = c;
                other = id;
                break;
            }
    }
    ASSERT_GE(cell, 0);
    ASSERT_NE(other, 0);
    const int bx = cell / kWorkGridRows, by = cell % kWorkGridRows;
    const std::function<void()> steps[] = {
        [&] { HexControlAt(bx, by).fortPoints = uint8_t(HexControlAt(bx, by).fortPoints + 50); },
        [&] { HexAt(bx, by).mapArt = HexAt(bx, by).mapArt + 1; },
        [&] { gUnits[other].fat = int16_t(gUnits[other].fat + 7); },
    };
    for (size_t k = 0; k < std::size(steps); ++k) {
        std::vector<uint8_t> results[2];
        int64_t kept[2] = {0, 0};
        for (int whole : {0, 1}) {
            start.Put();
            gGameState.mapMode = 0;
            RebuildUnitHexIndex();
            SetKeptMissionMap(whole == 0);
            FindMissionAirGroups();
            steps[k]();
            const int64_t before = KeptMissionMapBuilds();
            FindMissionAirGroups();
            kept[whole] = KeptMissionMapBuilds() - before;
            results[whole] = Result();
            EXPECT_TRUE(marked(gAirMissionMap[cell])) << "step " << k << (whole ? " whole" : " kept");
            SetKeptMissionMap(true);
        }
        EXPECT_TRUE(results[0] == results[1]) << "step " << k;
        // The kept map served the first run, and the whole build the second.
        EXPECT_EQ(kept[0], 1) << "step " << k;
        EXPECT_EQ(kept[1], 0) << "step " << k;
    }
}

// A write to the map or to the ready planes between two builds (nothing
// the map is worked out from changed) is not kept: the next build is the
// whole one, and leaves what the whole build leaves.
TEST_F(MissionMapKept, AWriteToTheResultBetweenBuildsAsksForTheWholeBuild) {
    SetKeptMissionMap(false);
    FindMissionAirGroups();
    const std::vector<uint8_t> whole = Result();
    SetKeptMissionMap(true);
    int cell = -1, base = 0;
    for (int c = 0; c < kWorkGridCells && cell < 0; ++c)
        if (gAirMissionMap[c].fighters > 0) cell = c;
    for (int b = 1; b < kMaxUnits && base == 0; ++b)
        if (gBaseReadyPlanes[b] > 0) base = b;
    ASSERT_GE(cell, 0);
    ASSERT_NE(base, 0);
    const std::function<void()> writes[] = {
        [&] { gAirMissionMap[cell].fighters = int16_t(gAirMissionMap[cell].fighters + 5); },
        [&] { gAirMissionMap[kWorkGridCells - 1].bestBase = int16_t(base); },
        [&] { gBaseReadyPlanes[base] += 3; },
    };
    for (size_t k = 0; k < std::size(writes); ++k) {
        start.Put();
        RebuildUnitHexIndex();
        FindMissionAirGroups();
        const int64_t servedBefore = KeptMissionMapBuilds();
        FindMissionAirGroups(); // nothing changed: served from the kept map
        EXPECT_EQ(KeptMissionMapBuilds() - servedBefore, 1) << "write " << k;
        writes[k]();
        const int64_t before = KeptMissionMapBuilds();
        FindMissionAirGroups();
        EXPECT_EQ(KeptMissionMapBuilds(), before) << "write " << k;
        EXPECT_TRUE(Result() == whole) << "write " << k;
    }
}

// A battle builds the map for the side to move and then for the other side:
// each side's next build is served from that side's own kept map, and
// leaves what the whole build leaves, also when units moved in between.
TEST_F(MissionMapKept, EachSideIsServedFromItsOwnKeptMap) {
    std::vector<std::vector<uint8_t>> results[2];
    int64_t served[2] = {0, 0};
    for (int whole : {1, 0}) {
        start.Put();
        RebuildUnitHexIndex();
        SetKeptMissionMap(whole == 0);
        std::mt19937 rng(5);
        for (int round = 0; round < 6; ++round) {
            if (round >= 2) {
                // Units step; the mode stays. An air base stays where it is
                // (a base that moves is a change of its own, which asks for
                // the whole build).
                for (int k = 0; k < 10; ++k) {
                    const int id = 1 + int(rng() % uint32_t(kMaxUnits - 1));
                    Unit_s& u = gUnits[id];
                    int nx = 0, ny = 0;
                    if (u.type != 0 && u.x >= 1 && u.hq != kHqAirBase &&
                        GetHexNeighbour(u.x, u.y, int(rng() % 6), &nx, &ny) && IsHexOnRulesMap(nx, ny)) {
                        u.x = int16_t(nx);
                        u.y = int16_t(ny);
                    }
                }
                RebuildUnitHexIndex();
            }
            for (int side : {kSideAxis, kSideSoviet}) {
                gGameState.playerSide = int16_t(side);
                const int64_t b = KeptMissionMapBuilds();
                FindMissionAirGroups();
                served[whole] += KeptMissionMapBuilds() - b;
                results[whole].push_back(Result());
            }
        }
        SetKeptMissionMap(true);
    }
    ASSERT_EQ(results[0].size(), results[1].size());
    for (size_t i = 0; i < results[0].size(); ++i)
        EXPECT_TRUE(results[0][i] == results[1][i]) << "build " << i;
    EXPECT_EQ(served[1], 0);
    // Every build after each side's first was served from its kept map.
    EXPECT_EQ(served[0], int64_t(results[0].size()) - 2);
}

} // namespace
