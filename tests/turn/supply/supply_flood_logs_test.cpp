// The floods of a side's build worked out again from the results of its last
// build where they may have moved: builds one after another, each on a game
// changed a little from the last (units stepping, hexes changing hands, rail
// cut and mended, nations leaving the war, ports changing, the side to move
// switching, the builds of one side and of both mixed), and single changes
// where that work could go wrong, leave the grids, the supply states, the
// unit table and gPathGrid that the plain floods leave. The floods' open
// list takes its entries in its order (most budget, then newest).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "ground/path_grid.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/regions.h"
#include "state/queries/shared_grids.h"
#include "state/queries/unit_basics.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/unit_hex_index.h"
#include "tools/fixture_builder.h"
#include "tools/sample/sample_data.h"
#include "turn/supply/flood_queue.h"
#include "turn/supply/supply_network.h"

namespace {

// The open list against a plain model of its order (the most budget first,
// the newest push among equal budgets, a cell pushed again standing where
// a new insertion would): random runs of pushes, raises, lowerings and
// takes with budgets around the bit map's word edges, a list cleared with
// entries left open (a search that stops early) and budgets it refuses.
TEST(FloodQueueOrder, TakesAsThePlainOrderHasIt) {
    struct Model_s {
        std::vector<std::pair<int32_t, uint64_t>> open; // per cell: budget, push number (0 closed)
        uint64_t pushes = 0;
        void Push(int cell, int32_t b) { open[size_t(cell)] = {b, ++pushes}; }
        bool Pop(int* cell, int32_t* b) {
            int best = -1;
            for (int c = 0; c < int(open.size()); ++c)
                if (open[size_t(c)].second != 0 && (best < 0 || open[size_t(c)] > open[size_t(best)]))
                    best = c;
            if (best < 0) return false;
            *cell = best;
            *b = open[size_t(best)].first;
            open[size_t(best)].second = 0;
            return true;
        }
    };
    const int32_t edges[] = {0,      1,      62,     63,     64,
                             65,     4095,   4096,   4097,   262143,
                             262144, 262145, 999000, 999999, FloodQueue_c::kMaxBudget};
    std::mt19937 rng(5);
    FloodQueue_c q(300);
    for (int run = 0; run < 40; ++run) {
        Model_s m;
        m.open.assign(300, {0, 0});
        q.Clear();
        int taken = 0;
        // Some runs draw budgets from a few values (many ties), some from
        // the edges, some falling as a flood's do with now and then a rise.
        int32_t level = FloodQueue_c::kMaxBudget;
        for (int step = 0; step < 2000; ++step) {
            const int cell = int(rng() % 300);
            int32_t b = 0;
            switch (run % 3) {
            case 0:
                b = int32_t(500 + rng() % 4);
                break;
            case 1:
                b = edges[rng() % (sizeof edges / sizeof edges[0])];
                break;
            default:
                level = std::max<int32_t>(0, level - int32_t(rng() % 3000));
                b = rng() % 10 == 0 ? int32_t(rng() % uint32_t(FloodQueue_c::kMaxBudget + 1)) : level;
                break;
            }
            ASSERT_TRUE(q.Push(cell, b));
            m.Push(cell, b);
            if (rng() % 2 == 0) {
                int c1 = 0, c2 = 0;
                int32_t b1 = 0, b2 = 0;
                ASSERT_TRUE(m.Pop(&c1, &b1));
                ASSERT_FALSE(q.Empty());
                q.Pop(&c2, &b2);
                ASSERT_EQ(c2, c1) << "run " << run << " step " << step;
                ASSERT_EQ(b2, b1) << "run " << run << " step " << step;
                ++taken;
            }
        }
        // Runs 0 mod 4 stop with entries left open; the list is cleared
        // at the next run's start.
        if (run % 4 == 0) continue;
        int c1 = 0, c2 = 0;
        int32_t b1 = 0, b2 = 0;
        while (m.Pop(&c1, &b1)) {
            ASSERT_FALSE(q.Empty());
            q.Pop(&c2, &b2);
            ASSERT_EQ(c2, c1) << "run " << run;
            ASSERT_EQ(b2, b1) << "run " << run;
        }
        EXPECT_TRUE(q.Empty());
        EXPECT_GT(taken, 500);
    }
    // Budgets out of range and cells off the list are refused and change
    // nothing.
    q.Clear();
    EXPECT_FALSE(q.Push(3, -1));
    EXPECT_FALSE(q.Push(3, FloodQueue_c::kMaxBudget + 1));
    EXPECT_FALSE(q.Push(300, 5));
    EXPECT_FALSE(q.Push(-1, 5));
    EXPECT_TRUE(q.Empty());
    int cell = 0;
    int32_t got = 0;
    q.Pop(&cell, &got);
    EXPECT_EQ(cell, -1);
}

struct Game_s {
    CityTable_s cities;
    std::vector<Unit_s> units;
    std::vector<Hex_s> hexes;
    std::vector<HexControl_s> control;
    GameState_s state;
};

Game_s Take() {
    return {gCities, std::vector<Unit_s>(gUnits, gUnits + kMaxUnits),
            std::vector<Hex_s>(gHexes, gHexes + kMapCells),
            std::vector<HexControl_s>(gHexControl, gHexControl + kMapCells), gGameState};
}

void Put(const Game_s& g) {
    gCities = g.cities;
    std::copy(g.units.begin(), g.units.end(), gUnits);
    std::copy(g.hexes.begin(), g.hexes.end(), gHexes);
    std::copy(g.control.begin(), g.control.end(), gHexControl);
    gGameState = g.state;
    RebuildUnitHexIndex();
}

// What a build leaves: both grids and the unit table (supply states, and
// the sides that pricing a step sets).
std::vector<uint8_t> Result() {
    std::vector<uint8_t> v(sizeof gSupplyGrid + sizeof gRailGrid + sizeof gUnits);
    std::memcpy(v.data(), gSupplyGrid, sizeof gSupplyGrid);
    std::memcpy(v.data() + sizeof gSupplyGrid, gRailGrid, sizeof gRailGrid);
    std::memcpy(v.data() + sizeof gSupplyGrid + sizeof gRailGrid, gUnits, sizeof gUnits);
    return v;
}

// The round's change of the game, from the round's own generator: a few
// units step to a neighbour or leave the map, a few hexes next to units
// change hands (some far behind the front, some near the sources), rail is
// cut or mended; now and then the other side moves.
void Change(std::mt19937& rng, int round) {
    for (int k = 0; k < 12; ++k) {
        const int id = 1 + int(rng() % uint32_t(kMaxUnits - 1));
        Unit_s& u = gUnits[id];
        if (u.type == 0 || u.x < 1) continue;
        int nx = 0, ny = 0;
        if (k == 0) {
            u.x = 0;
            u.y = 0;
        } else if (GetHexNeighbour(u.x, u.y, int(rng() % 6), &nx, &ny) && IsHexOnRulesMap(nx, ny)) {
            u.x = int16_t(nx);
            u.y = int16_t(ny);
        }
    }
    for (int k = 0; k < 4; ++k) {
        const int id = 1 + int(rng() % uint32_t(kMaxUnits - 1));
        const Unit_s& u = gUnits[id];
        if (u.type == 0 || u.x < 1) continue;
        int nx = 0, ny = 0;
        if (!GetHexNeighbour(u.x, u.y, int(rng() % 6), &nx, &ny) || !IsHexOnRulesMap(nx, ny)) continue;
        HexControl_s& c = HexControlAt(nx, ny);
        c.owner = uint8_t(GetOtherSide(c.owner == kSideAxis ? kSideAxis : kSideSoviet));
        if (k == 0) c.startOwner = c.owner;
    }
    // Rail lines cut or mended move the values of whole regions, and so the
    // grids that the later floods of a build start on.
    static const std::vector<std::pair<int, int>> rail = [] {
        std::vector<std::pair<int, int>> v;
        for (int x = kRulesMapMinX; x <= kRulesMapMaxX; ++x)
            for (int y = kRulesMapMinY; y <= kRulesMapMaxY; ++y)
                if (HexAt(x, y).railAxis || HexAt(x, y).railSoviet) v.emplace_back(x, y);
        return v;
    }();
    for (int k = 0; k < 3 && !rail.empty(); ++k) {
        const auto [x, y] = rail[rng() % rail.size()];
        Hex_s& h = HexAt(x, y);
        h.railDamage = uint8_t(h.railDamage ? 0 : 1 + rng() % 3);
    }
    // Now and then a nation leaves the war (closing its territory) or a
    // port's value changes: facts of hexes whose records did not change.
    if (round % 7 == 3) gGameState.nationStatus[7] = uint8_t(gGameState.nationStatus[7] ? 0 : 1);
    if (round % 7 == 3) gGameState.nationStatus[18] = uint8_t(gGameState.nationStatus[18] ? 0 : 1);
    if (round % 6 == 1)
        for (int loc = 1 + int(rng() % 50); loc < LocationCount(); ++loc)
            if (gCities.city[loc].portValue > 0) {
                gCities.city[loc].portValue = uint16_t(gCities.city[loc].portValue > 150 ? 50 : 400);
                break;
            }
    if (round % 5 == 4) gGameState.playerSide = int16_t(GetOtherSide(gGameState.playerSide));
    RebuildUnitHexIndex();
}

class SupplyFloodLogs : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        static FixtureWorld_c world;
        BuildBigScenario(world, 1);
        world.Turn(1);
        IndexLocationsInHexes();
        RebuildUnitHexIndex();
    }
    static void TearDownTestSuite() { SetPlainSupplyFloods(false); }
};

// The round's build: both sides' values, the side to move's grids alone,
// or the other side's floods added to them.
void Build(int round) {
    const int side = gGameState.playerSide;
    switch (round % 4) {
    case 0:
    case 1:
        SetUnitOffRailValues(side, 0);
        break;
    case 2:
        BuildSupplyGrids();
        break;
    default:
        BuildSupplyGrids();
        SetUnitOffRailValuesOnBuiltGrids(side, 1);
        break;
    }
}

TEST_F(SupplyFloodLogs, ConsecutiveBuildsMatchThePlainFloods) {
    constexpr int kRounds = 28;
    const Game_s start = Take();
    for (uint32_t seed : {1u, 2u}) {
        std::vector<std::vector<uint8_t>> results[2];
        int roundsPutBack = 0, roundsRun = 0;
        for (int plain : {0, 1}) {
            Put(start);
            std::mt19937 rng(seed);
            SetPlainSupplyFloods(plain != 0);
            // A build before the first change, so that the first round's
            // floods have logs to start from.
            SetUnitOffRailValues(gGameState.playerSide, 0);
            for (int round = 0; round < kRounds; ++round) {
                Change(rng, round);
                int64_t run0 = 0, back0 = 0, run1 = 0, back1 = 0;
                SupplyFloodTakes(&run0, &back0);
                Build(round);
                SupplyFloodTakes(&run1, &back1);
                results[plain].push_back(Result());
                if (plain == 0) {
                    roundsPutBack += back1 > back0;
                    roundsRun += run1 > run0;
                }
            }
            SetPlainSupplyFloods(false);
        }
        // Most rounds kept hexes from the last results, and in most the
        // changes gave the floods something to work out again (a change
        // that reaches no flood's hexes gives them nothing).
        EXPECT_GT(roundsPutBack, kRounds / 2) << "seed " << seed;
        EXPECT_GT(roundsRun, kRounds / 2) << "seed " << seed;
        int changed = 0;
        for (int round = 0; round < kRounds; ++round) {
            EXPECT_TRUE(results[0][size_t(round)] == results[1][size_t(round)])
                << "seed " << seed << " round " << round;
            if (round > 0) changed += results[1][size_t(round)] != results[1][size_t(round - 1)];
        }
        // The rounds' changes reached the grids or the units.
        EXPECT_GT(changed, kRounds / 2) << "seed " << seed;
    }
    Put(start);
}

// Nothing changed since the side's last build: no flood takes anything,
// every hex keeps its budget, and the grids are those of a build run afresh
// (prices asked afresh too).
TEST_F(SupplyFloodLogs, UnchangedGameTakesEveryFloodFromTheLog) {
    for (int side : {kSideAxis, kSideSoviet}) {
        gGameState.playerSide = int16_t(side);
        SetUnitOffRailValues(side, 0);
        int64_t run0 = 0, back0 = 0, run1 = 0, back1 = 0;
        SupplyFloodTakes(&run0, &back0);
        SetUnitOffRailValues(side, 0);
        SupplyFloodTakes(&run1, &back1);
        const std::vector<uint8_t> logged = Result();
        EXPECT_EQ(run1 - run0, 0) << "side " << side;
        EXPECT_GT(back1 - back0, 5000) << "side " << side;
        SetFreshStepPrices(true);
        SetUnitOffRailValues(side, 0);
        SetFreshStepPrices(false);
        SupplyFloodTakes(&run0, &back0);
        EXPECT_EQ(back0 - back1, 0) << "side " << side << ": fresh prices put nothing back";
        EXPECT_TRUE(Result() == logged) << "side " << side;
    }
}

// A hex's location cache may name a slot past the location count (the
// editor links its slots whatever the count): the territory test reads that
// slot's nation. A change of it between two builds must reach the fast
// floods as it reaches the plain ones, though no live location and no hex
// record changed.
TEST_F(SupplyFloodLogs, NationOfASlotPastTheCountReachesTheFloods) {
    const Game_s start = Take();
    gGameState.playerSide = kSideAxis;
    gGameState.nationStatus[kNationYugoslavia] = 1;
    gGameState.nationStatus[kNationBulgaria] = 1;
    // Two slots past the count: one for each closed nation's hexes.
    const int slot = LocationCount();
    ASSERT_LT(slot + 1, kMaxCities);
    SetPlainSupplyFloods(true);
    SetUnitOffRailValues(kSideAxis, 0);
    // Hexes of the closed territories with no location, next to a hex the
    // Axis floods reach: each is opened by naming the slot with another
    // nation, and held by the Axis.
    std::vector<std::pair<int, int>> cells; // cell, slot
    for (int x = kRulesMapMinX; x <= kRulesMapMaxX && cells.size() < 40; ++x)
        for (int y = kRulesMapMinY; y <= kRulesMapMaxY && cells.size() < 40; ++y) {
            const bool yugoslav = IsHexInYugoslavia(x, y), bulgarian = IsHexInBulgaria(x, y);
            if (yugoslav == bulgarian || HexAt(x, y).city != 0) continue;
            if (HexAt(x, y).terrain == kTerrainWater) continue;
            bool reachedNext = false;
            for (int d = 0; d < 6; ++d) {
                int nx = 0, ny = 0;
                if (GetHexNeighbour(x, y, d, &nx, &ny) && IsHexOnRulesMap(nx, ny) &&
                    !IsHexInBulgaria(nx, ny) && !IsHexInYugoslavia(nx, ny) && SupplyGridAt(nx, ny) > 0)
                    reachedNext = true;
            }
            if (reachedNext) cells.emplace_back(WorkGridIndex(x, y), yugoslav ? slot : slot + 1);
        }
    ASSERT_FALSE(cells.empty());
    for (const auto& [c, s] : cells) {
        HexAt(c / 140, c % 140).city = s;
        HexControl_s& ctl = HexControlAt(c / 140, c % 140);
        ctl.owner = ctl.startOwner = kSideAxis;
    }
    gCities.city[slot].nat = gCities.city[slot + 1].nat = kNationRumania;
    const Game_s open = Take();
    std::vector<uint8_t> results[2];
    int reachedOpen = 0;
    for (int plain : {0, 1}) {
        Put(open);
        SetPlainSupplyFloods(plain != 0);
        SetUnitOffRailValues(kSideAxis, 0);
        if (plain)
            for (const auto& [c, s] : cells)
                reachedOpen += gSupplyGrid[c] > 0;
        // The slot now names a nation whose territory is closed.
        gCities.city[slot].nat = kNationYugoslavia;
        gCities.city[slot + 1].nat = kNationBulgaria;
        SetUnitOffRailValues(kSideAxis, 0);
        results[plain] = Result();
    }
    SetPlainSupplyFloods(false);
    int reached = 0;
    for (const auto& [c, s] : cells)
        reached += gSupplyGrid[c] > 0;
    EXPECT_GT(reachedOpen, 0) << "the floods enter the hexes while they are open";
    EXPECT_EQ(reached, 0) << "the plain floods enter no closed hex";
    EXPECT_TRUE(results[0] == results[1]);
    Put(start);
}

// The floods worked out from their last results against the plain floods,
// one change at a time where that work could go wrong. Each case changes
// the game, and the fast build must leave what the plain build leaves: both
// grids, the unit table and gPathGrid as the last flood leaves it.
struct RepairCase_s {
    const char* name;
    // Changes the game; answers false when the scenario offers no place
    // for the change.
    bool (*change)(int side);
    // The build after the change: both sides' values (0), or the side to
    // move's grids with the other side's floods added to them (1).
    int build;
    // Whether the change leaves the floods part of their last results: a
    // change of the weather or the ice asks every step's price afresh.
    bool keepsResults = true;
};

// Hexes of a side's own supply network holding values lo..hi, next to Water
// when byWater.
std::vector<int> NetworkHexes(int side, int32_t lo, int32_t hi, bool byWater) {
    std::vector<int> v;
    for (int x = kRulesMapMinX; x <= kRulesMapMaxX; ++x)
        for (int y = kRulesMapMinY; y <= kRulesMapMaxY; ++y) {
            const int32_t g = SupplyGridAt(x, y);
            if (g < lo || g > hi || HexControlAt(x, y).owner != side) continue;
            bool water = false;
            for (int d = 0; d < 6; ++d) {
                int nx = 0, ny = 0;
                if (GetHexNeighbour(x, y, d, &nx, &ny) && HexAt(nx, ny).terrain == kTerrainWater)
                    water = true;
            }
            if (!byWater || water) v.push_back(WorkGridIndex(x, y));
        }
    return v;
}

void ToggleRail(int cell) {
    Hex_s& h = HexAt(cell / 140, cell % 140);
    h.railDamage = uint8_t(h.railDamage ? 0 : 2);
}

// Cutting the rail a few hexes from a source worsens every value down a
// long chain; the next case mends it again (the same values improve).
bool CutNearSources(int side) {
    const std::vector<int> near = NetworkHexes(side, 6, 12, false);
    int cut = 0;
    for (size_t i = 0; i < near.size() && cut < 3; i += 1 + near.size() / 4) {
        ToggleRail(near[i]);
        ++cut;
    }
    return cut > 0;
}

// The side's ports on its rail and sea network (values below 1000).
std::vector<int> RailPorts(int side) {
    std::vector<int> v;
    for (int loc = 1; loc < LocationCount(); ++loc) {
        const City_s& c = gCities.city[loc];
        if (c.portValue < 1 || !IsHexOnRulesMap(c.x, c.y) || HexControlAt(c.x, c.y).owner != side) continue;
        const int32_t g = SupplyGridAt(c.x, c.y);
        if (g >= 1 && g < 1000) v.push_back(WorkGridIndex(c.x, c.y));
    }
    return v;
}

// The rail cut at and around ports: a port falls off the rail net, across
// the 999/1000 window (a sea leg from below 1000 costs a thousandth of its
// price, from 1000 on the whole), and the Water beside it that held values
// below 500 crosses the 499/500 window (a step from Water below 500 costs
// 500 more).
bool CutRailAtPorts(int side) {
    const std::vector<int> ports = RailPorts(side);
    for (int c : ports) {
        ToggleRail(c);
        for (int d = 0; d < 6; ++d) {
            int nx = 0, ny = 0;
            if (GetHexNeighbour(c / 140, c % 140, d, &nx, &ny) &&
                (HexAt(nx, ny).railAxis || HexAt(nx, ny).railSoviet))
                ToggleRail(WorkGridIndex(nx, ny));
        }
    }
    return !ports.empty();
}

// Enemy units moved next to ports on the rail net: the rail step into a hex
// beside the enemy costs 1000, so the port and the Water it serves move
// across the same windows by another way.
bool EnemyBesidePorts(int side) {
    const std::vector<int> ports = RailPorts(side);
    size_t next = 0;
    for (int id = 1; id < kMaxUnits && next < ports.size() && next < 6; ++id) {
        Unit_s& u = gUnits[id];
        if (u.type == 0 || u.x < 1 || u.player != GetOtherSide(side) || !IsCombatUnit(id)) continue;
        const int c = ports[next++];
        for (int d = 0; d < 6; ++d) {
            int nx = 0, ny = 0;
            if (GetHexNeighbour(c / 140, c % 140, d, &nx, &ny) && HexAt(nx, ny).terrain != kTerrainWater &&
                IsHexOnRulesMap(nx, ny)) {
                u.x = int16_t(nx);
                u.y = int16_t(ny);
                break;
            }
        }
    }
    RebuildUnitHexIndex();
    return next > 0;
}

// Port values changed (some ports closed to sea legs, some opened wider):
// the facts of hexes whose records stay as they were.
bool ChangePorts(int side) {
    int changed = 0;
    for (int loc = 1; loc < LocationCount(); ++loc) {
        City_s& c = gCities.city[loc];
        if (c.portValue <= 0 || !IsHexOnWorkGrid(c.x, c.y) || SupplyGridAt(c.x, c.y) < 1) continue;
        if (HexControlAt(c.x, c.y).owner != side) continue;
        c.portValue = uint16_t(changed % 2 ? 50 : 800);
        ++changed;
    }
    return changed > 0;
}

// A hex near the first source changes hands and back: the first flood's
// result moves, and with it the grid that the later floods of the build
// (and the other side's) start on.
bool FirstSourceNeighbourhood(int side) {
    SupplySource_s sources[8];
    if (GetSupplySources(side, sources, 8) < 2) return false;
    int flipped = 0;
    for (int r = 2; r <= 4 && flipped < 4; ++r)
        for (int d = 0; d < 6 && flipped < 4; ++d) {
            int x = sources[0].x, y = sources[0].y, nx = 0, ny = 0;
            for (int k = 0; k < r && GetHexNeighbour(x, y, d, &nx, &ny); ++k) {
                x = nx;
                y = ny;
            }
            if (!IsHexOnRulesMap(x, y) || HexAt(x, y).terrain == kTerrainWater) continue;
            HexControl_s& ctl = HexControlAt(x, y);
            if (ctl.owner != side) continue;
            ctl.owner = uint8_t(GetOtherSide(side));
            ++flipped;
        }
    return flipped > 0;
}

// The seas freeze: no hex record, unit or owner changes, so every hex keeps
// its signature and its facts are those of the last build, but the price of
// every sea leg moves (the ice of a hex is asked afresh in each build).
bool IceOnTheSeas(int side) {
    for (uint8_t& ice : gGameState.iceLevel)
        ice = uint8_t(ice >= 3 ? 0 : 5);
    return true;
}

class SupplyFloodRepair : public SupplyFloodLogs, public ::testing::WithParamInterface<RepairCase_s> {};

// The result with each path cell's cost and generation, sized once: a
// growing vector reallocated its megabytes over and over.
std::vector<uint8_t> ResultWithPaths() {
    std::vector<uint8_t> v = Result();
    constexpr size_t kMp = sizeof gPathGrid[0].mp, kGeneration = sizeof gPathGrid[0].generation;
    size_t at = v.size();
    v.resize(at + size_t(kWorkGridCells) * (kMp + kGeneration));
    const auto* p = reinterpret_cast<const uint8_t*>(gPathGrid);
    for (int c = 0; c < kWorkGridCells; ++c) {
        const uint8_t* cell = p + size_t(c) * sizeof(PathCell_s);
        std::memcpy(v.data() + at, cell, kMp);
        std::memcpy(v.data() + at + kMp, cell + offsetof(PathCell_s, generation), kGeneration);
        at += kMp + kGeneration;
    }
    return v;
}

TEST_P(SupplyFloodRepair, LeavesWhatThePlainFloodsLeave) {
    const RepairCase_s& rc = GetParam();
    const Game_s start = Take();
    int sidesChanged = 0;
    for (int side : {kSideAxis, kSideSoviet}) {
        // Per form: the build before the change, after it, and after the
        // game is put back as it was (the values that the change worsened
        // improve again, and the other way round).
        std::vector<uint8_t> results[2][3];
        int64_t putBack = 0;
        for (int plain : {1, 0}) {
            Put(start);
            gGameState.playerSide = int16_t(side);
            const Game_s unchanged = Take();
            SetPlainSupplyFloods(plain != 0);
            SetUnitOffRailValues(side, 0);
            results[plain][0] = ResultWithPaths();
            for (int round = 1; round <= 2; ++round) {
                if (round == 1) {
                    if (!rc.change(side)) break; // no place for it on this side
                } else {
                    Put(unchanged);
                }
                int64_t run0 = 0, back0 = 0, run1 = 0, back1 = 0;
                SupplyFloodTakes(&run0, &back0);
                if (rc.build == 0) {
                    SetUnitOffRailValues(side, 0);
                } else {
                    BuildSupplyGrids();
                    SetUnitOffRailValuesOnBuiltGrids(side, 1);
                }
                SupplyFloodTakes(&run1, &back1);
                putBack += back1 - back0;
                results[plain][round] = ResultWithPaths();
            }
        }
        SetPlainSupplyFloods(false);
        if (results[1][1].empty() || results[0][1].empty()) continue;
        ++sidesChanged;
        for (int round = 0; round <= 2; ++round)
            EXPECT_TRUE(results[0][round] == results[1][round])
                << rc.name << " side " << side << " build " << round;
        EXPECT_FALSE(results[1][1] == results[1][0])
            << rc.name << " side " << side << ": the change moved nothing";
        if (rc.keepsResults) {
            EXPECT_GT(putBack, 0) << rc.name << " side " << side << ": no flood kept part of its result";
        }
    }
    EXPECT_GT(sidesChanged, 0) << rc.name << ": no side had a place for the change";
    Put(start);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, SupplyFloodRepair,
    ::testing::Values(RepairCase_s{"rail cut near the sources", CutNearSources, 0},
                      RepairCase_s{"rail cut at the ports", CutRailAtPorts, 0},
                      RepairCase_s{"enemy beside the ports", EnemyBesidePorts, 0},
                      RepairCase_s{"port values", ChangePorts, 0},
                      RepairCase_s{"the first source's neighbourhood", FirstSourceNeighbourhood, 0},
                      RepairCase_s{"other side's floods on the built grids", FirstSourceNeighbourhood, 1},
                      RepairCase_s{"other side's floods, rail cut at the ports", CutRailAtPorts, 1},
                      RepairCase_s{"ice on the seas", IceOnTheSeas, 0, false},
                      RepairCase_s{"other side's floods, ice on the seas", IceOnTheSeas, 1, false}),
    [](const ::testing::TestParamInfo<RepairCase_s>& info) { return "Case" + std::to_string(info.index); });

} // namespace
