// The supply steps reuse what cannot have changed: the HQ draws the trace that
// seeds every location of the side while no other trace has run, Supply
// Cities a trace whose seeds are the same locations, the supply phases a
// path search made before while no unit moves. The plain computation traces
// and searches every time. On the sample scenario both forms of "Supply
// Cities" and of the two supply phases must leave every HQ, unit, report
// record and location as the other does, and a second run from the same
// tables must repeat the first.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/heap.h"
#include "engine/core/random.h"
#include "state/records/random_streams.h"
#include "state/hooks/start_hooks.h"
#include "state/queries/crossings.h"
#include "state/queries/hex_queries.h"
#include "state/queries/shared_grids.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/unit_hex_index.h"
#include "tests/support/stream_bytes.h"
#include "tools/fixture_builder.h"
#include "tools/sample/sample_data.h"
#include "turn/logistics/logistics_phase.h"
#include "turn/services/rule_services.h"
#include "turn/supply/city_stores.h"
#include "turn/supply/hq_resupply.h"
#include "turn/supply/network_traces.h"
#include "turn/supply/supply_amounts.h"

namespace {

// What the supply steps change, and the random streams they draw on. The
// streams come back as new objects, as a restored game's would.
struct SupplyTables_s {
    std::vector<Unit_s> units = std::vector<Unit_s>(kMaxUnits);
    std::vector<UnitAux_s> aux = std::vector<UnitAux_s>(kMaxUnits);
    std::unique_ptr<CityTable_s> cities{new CityTable_s};
    std::unique_ptr<GameState_s> state{new GameState_s};
    std::vector<int32_t> pool = std::vector<int32_t>(sizeof gElemPool / sizeof(int32_t));
    std::vector<int32_t> supplyGrid = std::vector<int32_t>(kWorkGridCells), railGrid = supplyGrid;
    // The hexes too: the rail repair step takes damage off them.
    std::vector<Hex_s> hexes = std::vector<Hex_s>(sizeof gHexes / sizeof(Hex_s));
    std::map<int, std::vector<uint8_t>> streams;
    uint32_t engine = 1;

    void Take() {
        std::memcpy(units.data(), gUnits, sizeof gUnits);
        std::memcpy(aux.data(), gUnitAux, sizeof gUnitAux);
        std::memcpy(cities.get(), &gCities, sizeof gCities);
        std::memcpy(state.get(), &gGameState, sizeof gGameState);
        std::memcpy(pool.data(), gElemPool, sizeof gElemPool);
        std::memcpy(supplyGrid.data(), gSupplyGrid, sizeof gSupplyGrid);
        std::memcpy(railGrid.data(), gRailGrid, sizeof gRailGrid);
        std::memcpy(hexes.data(), gHexes, sizeof gHexes);
        streams.clear();
        for (int key = kUnitRandomStream; key <= kAirGroupRandomStream; ++key) {
            const std::span<const uint8_t> bytes = SavedStreamBytes(key);
            ASSERT_FALSE(bytes.empty()) << "stream " << key;
            streams[key].assign(bytes.begin(), bytes.end());
        }
        engine = EngRandomState();
    }
    void Put() const {
        std::memcpy(gUnits, units.data(), sizeof gUnits);
        std::memcpy(gUnitAux, aux.data(), sizeof gUnitAux);
        std::memcpy(&gCities, cities.get(), sizeof gCities);
        std::memcpy(&gGameState, state.get(), sizeof gGameState);
        std::memcpy(gElemPool, pool.data(), sizeof gElemPool);
        std::memcpy(gSupplyGrid, supplyGrid.data(), sizeof gSupplyGrid);
        std::memcpy(gRailGrid, railGrid.data(), sizeof gRailGrid);
        std::memcpy(gHexes, hexes.data(), sizeof gHexes);
        std::map<int, RandomStreamEntry_s> fresh;
        for (const auto& [key, bytes] : streams) {
            auto s = std::make_unique<TevUnitRandoms_c>();
            uint32_t at = 0;
            ASSERT_TRUE(s->Load(bytes.data(), bytes.size(), &at, uint32_t(bytes.size() / kRandomRowBytes)));
            fresh[key] = RandomStreamEntry_s{std::move(s), true};
        }
        SetRandomStreams(std::move(fresh));
        EngSeedRandom(engine);
    }
};

const LogisticsStep_s* StepNumber(int number) {
    for (const LogisticsStep_s& s : LogisticsSteps())
        if (s.number == number) return &s;
    return nullptr;
}

// Lists every field in which two runs' tables differ, by unit or location.
std::vector<std::string> Differences(const SupplyTables_s& a, const SupplyTables_s& b) {
    std::vector<std::string> out;
    auto note = [&](const std::string& what, int id, int64_t x, int64_t y) {
        if (x != y && out.size() < 40)
            out.push_back(what + " of " + std::to_string(id) + ": " + std::to_string(x) + " vs " +
                          std::to_string(y));
    };
    for (int id = 1; id < kMaxUnits; ++id) {
        if (id == kScratchUnit) continue; // the path searches' work record
        const Unit_s &u = a.units[size_t(id)], &v = b.units[size_t(id)];
        note("sup", id, u.sup, v.sup);
        note("ammo", id, u.ammo, v.ammo);
        note("fuel", id, u.fuel, v.fuel);
        note("sNeed", id, u.sNeed, v.sNeed);
        note("aNeed", id, u.aNeed, v.aNeed);
        note("fNeed", id, u.fNeed, v.fNeed);
        note("inSupply", id, u.inSupply, v.inSupply);
        note("hqSupply", id, u.hqSupply, v.hqSupply);
        note("hqFuel", id, u.hqFuel, v.hqFuel);
        note("supply dump", id, u.sqd[kHqSupplyDumpSlot].num, v.sqd[kHqSupplyDumpSlot].num);
        note("fuel dump", id, u.sqd[kHqFuelDumpSlot].num, v.sqd[kHqFuelDumpSlot].num);
        note("supplyDumpCity", id, u.supplyDumpCity, v.supplyDumpCity);
        note("truck", id, u.truck, v.truck);
        if (std::memcmp(&u, &v, sizeof u) != 0) note("unit record", id, 0, 1);
        if (std::memcmp(&a.aux[size_t(id)], &b.aux[size_t(id)], sizeof(UnitAux_s)) != 0)
            note("supply report", id, 0, 1);
    }
    if (std::memcmp(&a.aux[0], &b.aux[0], sizeof(UnitAux_s)) != 0) note("side report", 0, 0, 1);
    for (int id = 1; id < kMaxCities; ++id) {
        const City_s &c = a.cities->city[id], &d = b.cities->city[id];
        note("supplyStore", id, c.supplyStore, d.supplyStore);
        note("fuelStore", id, c.fuelStore, d.fuelStore);
        if (std::memcmp(&c, &d, sizeof c) != 0) note("location record", id, 0, 1);
    }
    const GameState_s &s = *a.state, &t = *b.state;
    for (int side = 1; side <= 2; ++side) {
        note("vehicleNeed", side, s.vehicleNeed[side], t.vehicleNeed[side]);
        note("vehicleFuelNeed", side, s.vehicleFuelNeed[side], t.vehicleFuelNeed[side]);
        note("vehicleFuel", side, s.vehicleFuel[side], t.vehicleFuel[side]);
    }
    note("railCapacity", 0, s.railCapacity, t.railCapacity);
    note("poolVehicles", 0, s.poolVehicles, t.poolVehicles);
    note("ammoDelivered", 0, s.ammoDelivered, t.ammoDelivered);
    if (a.pool != b.pool) note("element pools", 0, 0, 1);
    return out;
}

struct SharedTraces : ::testing::Test {
    FixtureWorld_c w;
    void SetUp() override {
        EngInitHeap(25000000);
        gGameServices = GameServices_s{};
        BuildSampleScenario(w, kDefaultSampleSeed);
        InstallGameRuleServices();
        SeedAllRandom(11);
        w.Turn(1);
        RebuildUnitHexIndex();
        IndexLocationsInHexes();
    }
    void TearDown() override { SetPlainSupplySearches(false); }

  public:
    // The steps from the tables given in one form; the tables after.
    static SupplyTables_s RunSteps(const SupplyTables_s& start, int side, std::initializer_list<int> steps,
                                   bool plain) {
        start.Put();
        SetPlainSupplySearches(plain);
        for (int step : steps)
            StepNumber(step)->run(side);
        SetPlainSupplySearches(false);
        SupplyTables_s after;
        after.Take();
        return after;
    }
};

TEST_F(SharedTraces, BothFormsLeaveTheSameSupplyFields) {
    for (int side : {1, 2}) {
        SCOPED_TRACE(side);
        w.SideToMove(side);
        SupplyTables_s before;
        before.Take();
        const SupplyTables_s cities = RunSteps(before, side, {60}, false);
        EXPECT_EQ(Differences(cities, RunSteps(before, side, {60}, true)), std::vector<std::string>{})
            << "Supply Cities, fast against plain";

        const SupplyTables_s fast = RunSteps(cities, side, {64, 65, 66}, false);
        // The run draws and delivers, so the comparison is not between two
        // idle phases.
        EXPECT_GT(fast.aux[0].hqDrawn, 0);
        int supplied = 0;
        for (int id = 1; id < gUnitCount; ++id)
            if (fast.units[size_t(id)].player == side && fast.aux[size_t(id)].received[0][0] > 0) ++supplied;
        EXPECT_GT(supplied, 5);

        EXPECT_EQ(Differences(fast, RunSteps(cities, side, {64, 65, 66}, false)), std::vector<std::string>{})
            << "fast form run twice";
        EXPECT_EQ(Differences(fast, RunSteps(cities, side, {64, 65, 66}, true)), std::vector<std::string>{})
            << "fast against plain";
        before.Put();
    }
}

// The sample's locations are few and mostly stocked; on the full-size
// scenario "Supply Cities" moves stores between many of them, and the trace
// after a transfer often has the seeds of the one before.
TEST(SharedTracesFullSize, SupplyCitiesMovesTheSameStoresInBothForms) {
    EngInitHeap(25000000);
    gGameServices = GameServices_s{};
    FixtureWorld_c w;
    BuildBigScenario(w, 1);
    InstallGameRuleServices();
    SeedAllRandom(7);
    w.Turn(1);
    RebuildUnitHexIndex();
    IndexLocationsInHexes();
    // Locations whose stores moved, both sides together: with the location
    // values the rules derive in the scenario, the Soviet side moves fewer.
    int moved = 0;
    for (int side : {1, 2}) {
        SCOPED_TRACE(side);
        w.SideToMove(side);
        SupplyTables_s before;
        before.Take();
        const SupplyTables_s cities = SharedTraces::RunSteps(before, side, {60}, false);
        for (int id = 1; id < kMaxCities; ++id) {
            const City_s &c = cities.cities->city[id], &b = before.cities->city[id];
            if (c.supplyStore != b.supplyStore || c.fuelStore != b.fuelStore || c.oilStore != b.oilStore ||
                c.resourceStore != b.resourceStore)
                ++moved;
        }
        EXPECT_EQ(Differences(cities, SharedTraces::RunSteps(before, side, {60}, true)),
                  std::vector<std::string>{});
        before.Put();
    }
    EXPECT_GT(moved, 10);
}

} // namespace

namespace {

// The supply phases of one side from "Supply Cities" on, fast against plain:
// the searches of a phase share their paths and the facts of the hexes they
// cross, the plain form searches and asks everything again.
std::vector<std::string> PhaseDifferences(int side, uint32_t seed) {
    SeedAllRandom(seed);
    SupplyTables_s before;
    before.Take();
    const SupplyTables_s cities = SharedTraces::RunSteps(before, side, {60}, false);
    const SupplyTables_s fast = SharedTraces::RunSteps(cities, side, {64, 65, 66}, false);
    EXPECT_GT(fast.aux[0].hqDrawn, 0) << "the phases draw nothing";
    std::vector<std::string> out =
        Differences(fast, SharedTraces::RunSteps(cities, side, {64, 65, 66}, true));
    before.Put();
    return out;
}

} // namespace

TEST_F(SharedTraces, SupplyPhasesAgreeOverSeeds) {
    for (int side : {1, 2})
        for (uint32_t seed : {3u, 41u}) {
            SCOPED_TRACE(testing::Message() << "side " << side << " seed " << seed);
            w.SideToMove(side);
            EXPECT_EQ(PhaseDifferences(side, seed), std::vector<std::string>{});
        }
}

TEST(SharedTracesFullSize, SupplyPhasesLeaveTheSameTablesInBothForms) {
    EngInitHeap(25000000);
    gGameServices = GameServices_s{};
    FixtureWorld_c w;
    BuildBigScenario(w, 1);
    InstallGameRuleServices();
    w.Turn(1);
    RebuildUnitHexIndex();
    IndexLocationsInHexes();
    for (const auto& [side, seed] : {std::pair{1, 5u}, std::pair{2, 13u}}) {
        SCOPED_TRACE(side);
        w.SideToMove(side);
        EXPECT_EQ(PhaseDifferences(side, seed), std::vector<std::string>{});
    }
}

namespace {

// What a trace leaves: its seed count and every marked hex with its source.
uint64_t TraceOutcome(int seeds) {
    uint64_t h = 1469598103934665603ull ^ uint64_t(seeds);
    for (int x = 0; x < 184; ++x)
        for (int y = 0; y < 140; ++y) {
            const TraceMark_s& m = gTraceMarks[x * 140 + y];
            const uint64_t v = IsTraceMarked(x, y) ? uint64_t(m.source) + 1 : 0;
            h = (h ^ v) * 1099511628211ull;
        }
    return h;
}

} // namespace

// Inside a reuse scope a trace tests again only the locations whose stores
// changed since the last one. Store changes in random order, each noted, some
// moving a location across its seed threshold and some not, must give after
// every trace the seeds and marks a trace from a full scan gives.
TEST(SharedTracesFullSize, NotedStoreChangesKeepTheSeedsOfAFullScan) {
    EngInitHeap(25000000);
    gGameServices = GameServices_s{};
    FixtureWorld_c w;
    BuildBigScenario(w, 1);
    InstallGameRuleServices();
    w.Turn(1);
    RebuildUnitHexIndex();
    IndexLocationsInHexes();
    const std::vector<City_s> cities(gCities.city, gCities.city + kMaxCities);
    struct Step_s {
        int kind, mode, count;
    };
    const Step_s steps[] = {{kStoreSupplies, 0, 5}, {kStoreSupplies, 1, 1}, {kStoreFuel, 1, 12},
                            {kStoreFuel, 0, 3},     {kStoreSupplies, 1, 0}, {kStoreSupplies, 1, 8}};
    for (int side : {1, 2}) {
        SCOPED_TRACE(side);
        std::vector<int> own;
        for (int id = 1; id < LocationCount(); ++id)
            if (gCities.city[id].player == side && gCities.city[id].x > 0) own.push_back(id);
        ASSERT_GT(own.size(), 50u);
        auto run = [&](bool plain) {
            std::copy(cities.begin(), cities.end(), gCities.city);
            SetPlainSupplySearches(plain);
            std::mt19937 pick(uint32_t(side * 31));
            std::vector<uint64_t> out;
            int reseeded = 0;
            const TraceReuseScope_s reuse;
            for (int round = 0; round < 8; ++round)
                for (const Step_s& s : steps) {
                    const int before = TraceSupplyNetwork(side, s.kind, s.mode);
                    for (int k = 0; k < s.count; ++k) {
                        City_s& c = gCities.city[own[pick() % own.size()]];
                        int32_t& store = s.kind == kStoreFuel ? c.fuelStore : c.supplyStore;
                        const int32_t req = s.kind == kStoreFuel ? c.fuelReq : c.supplyReq;
                        // Just under or over the thresholds, or a little either way.
                        const int32_t to[] = {req / 2, req / 2 + 1, req + 10, req + 11, store + 1, store - 1};
                        store = std::max<int32_t>(0, to[pick() % 6]);
                        NoteLocationStoreChanged(int(&c - gCities.city));
                    }
                    const int seeds = TraceSupplyNetwork(side, s.kind, s.mode);
                    if (seeds != before) ++reseeded;
                    out.push_back(TraceOutcome(seeds));
                }
            SetPlainSupplySearches(false);
            EXPECT_GT(reseeded, 5) << "the seeds changed now and then";
            return out;
        };
        const std::vector<uint64_t> fast = run(false);
        EXPECT_EQ(fast, run(true));
    }
    std::copy(cities.begin(), cities.end(), gCities.city);
}

// "Supply Cities" serves the locations by factories, then by request level,
// ten rounds a level, and presses unlinked populations for resources; the
// fast form goes through each pass's locations from one scan. With stores
// run down, request levels spread and some locations cut off, both forms
// must move the same stores and draw the same numbers.
TEST(SharedTracesFullSize, EveryPassServesTheSameLocationsInBothForms) {
    EngInitHeap(25000000);
    gGameServices = GameServices_s{};
    FixtureWorld_c w;
    BuildBigScenario(w, 1);
    InstallGameRuleServices();
    SeedAllRandom(5);
    w.Turn(1);
    RebuildUnitHexIndex();
    IndexLocationsInHexes();
    for (int side : {1, 2}) {
        SCOPED_TRACE(side);
        w.SideToMove(side);
        int k = 0, levels = 0;
        for (int id = 1; id < LocationCount(); ++id) {
            City_s& c = gCities.city[id];
            if (c.player != side) continue;
            ++k;
            if (k % 3 == 0) {
                c.supplyStore = c.fuelStore = c.resourceStore = 0;
                c.supplyReq = std::max(c.supplyReq, 300);
                c.fuelReq = std::max(c.fuelReq, 200);
                c.factoryValue = 0; // served by its request level alone
            }
            c.requests = int16_t(k % 4);
            levels += c.requests > 0 && c.linkedToMain != 0;
            if (k % 7 == 0) c.linkedToMain = 0;
        }
        ASSERT_GT(levels, 10);
        GameState_s& gs = gGameState;
        gs.railCapacity = gs.usableRail = 9'999'999;
        gs.storeShortfall = 0;
        SupplyTables_s before;
        before.Take();
        auto run = [&](bool plain) {
            before.Put();
            SetPlainSupplySearches(plain);
            for (const auto& [type, flag] : {std::pair{0, 0}, {0, 1}, {2, 0}, {3, 0}, {3, 1}})
                SupplyCities(side, type, flag);
            SetPlainSupplySearches(false);
            SupplyTables_s after;
            after.Take();
            return after;
        };
        const SupplyTables_s fast = run(false);
        const SupplyTables_s plain = run(true);
        EXPECT_EQ(Differences(fast, plain), std::vector<std::string>{});
        EXPECT_EQ(fast.engine, plain.engine) << "the pressed populations' draws";
        EXPECT_NE(fast.engine, before.engine) << "no population was pressed";
        // Locations without factories, of a request level above 0, were served.
        int served = 0;
        for (int id = 1; id < kMaxCities; ++id) {
            const City_s &b = before.cities->city[id], &a = fast.cities->city[id];
            if (b.player == side && b.requests > 0 && b.factoryValue == 0 && a.supplyStore > b.supplyStore)
                ++served;
        }
        EXPECT_GT(served, 5);
        before.Put();
    }
}
