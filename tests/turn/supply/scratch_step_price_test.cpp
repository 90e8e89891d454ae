// The supply searches of one scope keep each step's price for the scratch
// unit's profile; the plain form prices every step of every search afresh.
// On the full-size scenario, for both sides, the routes the supply steps
// search (a unit to its HQ within 20 MP, from hexes up to 25 away within
// 100 MP) must cost the same in both forms. Some units stand in hexes held by
// neither side: a hex with combat units under a control not the searching
// unit's is shut to every search but those of the units in it or beside it,
// so a price kept from another unit's search would be wrong there.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/heap.h"
#include "state/records/random_streams.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_categories.h"
#include "state/queries/unit_lists.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "state/records/unit_hex_index.h"
#include "tools/fixture_builder.h"
#include "tools/sample/sample_data.h"
#include "turn/services/rule_services.h"
#include "turn/supply/network_traces.h"
#include "turn/supply/supply_amounts.h"

namespace {

struct Route_s {
    int unit, fromX, fromY, maxMp;
};

// Whether a hex within one of the unit's holds combat units under a control
// not its side's: the steps into such hexes are open to this unit alone.
bool BesideOtherCombatUnits(int unit) {
    const int x = GetUnitHexX(unit), y = GetUnitHexY(unit), side = UnitAt(unit).player;
    for (int d = -1; d < 6; ++d) {
        int nx = x, ny = y;
        if (d >= 0 && !GetHexNeighbour(x, y, d, &nx, &ny)) continue;
        if (ListCombatUnitsInHexFiltered(nx, ny, UnitListFilter::kAll) > 0 &&
            HexControlAt(nx, ny).owner != side)
            return true;
    }
    return false;
}

class ScratchStepPrices : public ::testing::Test {
  protected:
    FixtureWorld_c w;
    void SetUp() override {
        EngInitHeap(25000000);
        gGameServices = GameServices_s{};
        BuildBigScenario(w, 1);
        InstallGameRuleServices();
        SeedAllRandom(7);
        w.Turn(1);
        RebuildUnitHexIndex();
        IndexLocationsInHexes();
    }
    void TearDown() override { SetPlainSupplySearches(false); }

    // Every on-map unit of the side to its HQ, and every third one from the
    // hexes of units of its side further on the list. The hexes of every
    // fifth unit standing with combat units are given to neither side.
    static std::vector<Route_s> Routes(int side, int* beside) {
        std::vector<int> units;
        for (int id = 1; id < std::min<int>(gUnitCount, kFirstScratchUnit); ++id)
            if (gUnits[id].player == side && gUnits[id].x > 0 && IsUnitOnMap(id) && !IsPartisanUnit(id))
                units.push_back(id);
        for (size_t i = 0; i < units.size(); i += 5) {
            const int x = GetUnitHexX(units[i]), y = GetUnitHexY(units[i]);
            if (ListCombatUnitsInHexFiltered(x, y, UnitListFilter::kAll) > 0) HexControlAt(x, y).owner = 0;
        }
        std::vector<Route_s> routes;
        *beside = 0;
        for (size_t i = 0; i < units.size(); ++i) {
            const int id = units[i];
            const int x = GetUnitHexX(id), y = GetUnitHexY(id);
            if (BesideOtherCombatUnits(id)) ++*beside;
            const int hq = SupplyingHqUnit(id);
            if (hq != 0 && hq != id) routes.push_back({id, GetUnitHexX(hq), GetUnitHexY(hq), 20});
            if (i % 3 != 0) continue;
            for (size_t k = 1; k < 40 && i + k * 7 < units.size(); ++k) {
                const int o = units[i + k * 7];
                const int ox = GetUnitHexX(o), oy = GetUnitHexY(o);
                const int d = HexDistance(x, y, ox, oy);
                if (d >= 1 && d <= 25) routes.push_back({id, ox, oy, 100});
            }
        }
        return routes;
    }
};

TEST_F(ScratchStepPrices, RoutesCostTheSameAsPricedAfresh) {
    for (int side : {1, 2}) {
        SCOPED_TRACE(side);
        w.SideToMove(side);
        int beside = 0;
        const std::vector<Route_s> routes = Routes(side, &beside);
        // Units beside the enemy are searched for too, and routes enough.
        EXPECT_GT(beside, 10);
        ASSERT_GT(routes.size(), 1000u);

        std::vector<int> fast;
        {
            const ScratchPathScope_s scope;
            for (const Route_s& r : routes)
                fast.push_back(ScratchPathMp(r.unit, r.fromX, r.fromY, r.maxMp));
        }
        SetPlainSupplySearches(true);
        int reached = 0, reachedBeside = 0, differ = 0;
        for (size_t i = 0; i < routes.size(); ++i) {
            const Route_s& r = routes[i];
            const int plain = ScratchPathMp(r.unit, r.fromX, r.fromY, r.maxMp);
            if (plain != fast[i] && ++differ <= 10)
                ADD_FAILURE() << "unit " << r.unit << " from " << r.fromX << "," << r.fromY << " within "
                              << r.maxMp << ": " << fast[i] << " against " << plain;
            if (plain <= r.maxMp) {
                ++reached;
                if (BesideOtherCombatUnits(r.unit)) ++reachedBeside;
            }
        }
        SetPlainSupplySearches(false);
        EXPECT_EQ(differ, 0);
        // The comparison is between routes found, not only between misses.
        EXPECT_GT(reached, int(routes.size() / 4));
        EXPECT_GT(reachedBeside, 0);
    }
}

// The price tables outlive their scope: a later scope must price the map as
// it stands then. Between two scopes of the same profiles the hexes where
// every third route starts change hands; the second scope's routes cost what
// the plain form finds on the changed map, and the change moved some costs.
TEST_F(ScratchStepPrices, EachScopePricesTheMapAsItStandsThen) {
    w.SideToMove(1);
    int beside = 0;
    const std::vector<Route_s> routes = Routes(1, &beside);
    ASSERT_GT(routes.size(), 1000u);
    const auto search = [&routes] {
        std::vector<int> mp;
        const ScratchPathScope_s scope;
        for (const Route_s& r : routes)
            mp.push_back(ScratchPathMp(r.unit, r.fromX, r.fromY, r.maxMp));
        return mp;
    };
    const std::vector<int> before = search();
    for (size_t i = 0; i < routes.size(); i += 3) {
        HexControl_s& c = HexControlAt(routes[i].fromX, routes[i].fromY);
        c.owner = uint8_t(c.owner == 2 ? 1 : 2);
    }
    const std::vector<int> after = search();
    SetPlainSupplySearches(true);
    int differ = 0, moved = 0;
    for (size_t i = 0; i < routes.size(); ++i) {
        const Route_s& r = routes[i];
        const int plain = ScratchPathMp(r.unit, r.fromX, r.fromY, r.maxMp);
        if (plain != after[i] && ++differ <= 10)
            ADD_FAILURE() << "unit " << r.unit << " from " << r.fromX << "," << r.fromY << " within "
                          << r.maxMp << ": " << after[i] << " against " << plain;
        moved += plain != before[i];
    }
    SetPlainSupplySearches(false);
    EXPECT_EQ(differ, 0);
    EXPECT_GT(moved, 100);
}

} // namespace
