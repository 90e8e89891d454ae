// Aircraft upgrades and swaps: nothing before turn 3, no type whose spare
// aircraft cannot fill the group, a changed group refilled with the new
// type from the pool, the factories' builds counted along the upgrade chain
// even when it runs in a circle.
#include <gtest/gtest.h>

#include <vector>

#include "air/groups/aircraft_upgrade.h"
#include "air/groups/group_refill.h"
#include "air/groups/plane_records.h"
#include "state/queries/shared_grids.h"
#include "state/records/game_state.h"
#include "tests/air/air_world.h"

namespace {

// Eight German groups of 20 fighters stand on one supplied base, each allowed to upgrade, and the
// fighter's upgrade is the Bf 109G. Several groups are used because the tests ask only that some
// of them change.
class AircraftUpgrade : public AirWorld {
  protected:
    int me109g = 0;
    std::vector<int> groups;

    void SetUp() override {
        AirWorld::SetUp();
        w.Date(1942, 6, 1);
        me109g =
            w.AddAircraft({.name = "Bf 109G", .cls = 0, .nat = 1, .range = 600, .year = 1942, .month = 3});
        gAircraft[fighter].upgrade = int16_t(me109g);
        gUnits[germanBase].inSupply = 1;
        // The base is traced 3 hexes from its source.
        gSupplyGrid[15 * 140 + 15] = 3000;
        for (int i = 0; i < 8; ++i) {
            const int g = w.AddAirGroup(
                {.name = "JG", .nat = 1, .aircraft = fighter, .base = germanBase, .planes = 20});
            gAirGroups[g].upgradeAllow = 1;
            groups.push_back(g);
        }
    }

    // The supply grid is a global array outside the fixture's records, so the one cell set in
    // SetUp is zeroed by hand. The index is 15 * 140 + 15, with 140 cells to a row.
    void TearDown() override { gSupplyGrid[15 * 140 + 15] = 0; }

    int GroupsFlying(int type) const {
        int n = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (int g : groups)
            n += gAirGroups[g].airType == type;
        return n;
    }
};

TEST_F(AircraftUpgrade, UpgradesNeedSpareAircraftForTheWholeGroupAndWaitForTurnThree) {
    // A German Gruppe holds 40 planes: a pool of 40 leaves 36 spare, too few.
    const struct {
        int turn, pool;
        bool changes;
    } cases[] = {{2, 5000, false}, {3, 40, false}, {3, 5000, true}};
    for (const auto& c : cases) {
        // Puts each group back on the old fighter with no planes, so that a case does not build on
        // the one before. This must come before the pools are set, since the returned planes go
        // into them.
        for (int g : groups) {
            ReturnAirGroupPlanesToPool(g);
            gAirGroups[g].airType = int16_t(fighter);
        }
        w.Turn(c.turn);
        w.AircraftPool(1, me109g, c.pool);
        // Exactly enough for the refill below: 8 groups of 20 take all 160 and leave this pool at
        // 0. Only then does the later check for 20 * changed count nothing but returned planes.
        w.AircraftPool(1, fighter, 20 * int(groups.size()));
        for (int g : groups)
            for (int i = 0; i < 20; ++i)
                ASSERT_GE(AddReadyPlaneFromPool(fighter, g), 0);
        UpgradeAircraft(1, 0);
        const int changed = GroupsFlying(me109g);
        if (!c.changes) {
            EXPECT_EQ(changed, 0) << "turn " << c.turn << " pool " << c.pool;
            // A refused upgrade must not take aircraft from the pool either.
            EXPECT_EQ(gAircraftPool[1][me109g], c.pool);
            continue;
        }
        EXPECT_GT(changed, 0);
        int newPlanes = 0;
        for (int g : groups) {
            const AirGroup_s& a = gAirGroups[g];
            if (a.airType != me109g) continue;
            EXPECT_EQ(a.upgradeDone, 1);
            // The group had 20 planes before, so the change also fills it up. With 3 groups
            // changed, the new type's pool would fall from 5000 to 4880 and the old type's would
            // hold 60.
            EXPECT_EQ(a.total, 40) << "refilled to its maximum";
            EXPECT_EQ(a.ready, 40);
            newPlanes += a.total;
        }
        EXPECT_EQ(gAircraftPool[1][me109g], c.pool - newPlanes);
        EXPECT_EQ(gAircraftPool[1][fighter], 20 * changed) << "the old planes went back to the pool";
    }
}

// A and B name each other as upgrade, so a walk along the chain has to stop when it comes back to
// its start. Otherwise it would not end, or would count a works more than once.
TEST_F(AircraftUpgrade, FactoryBuildsFollowTheUpgradeChainAndACircleEnds) {
    const int a = w.AddAircraft({.name = "A", .cls = 0, .nat = 1});
    const int b = w.AddAircraft({.name = "B", .cls = 0, .nat = 1});
    gAircraft[a].upgrade = int16_t(b);
    gAircraft[b].upgrade = int16_t(a);
    gAircraft[a].buildLimit = 3;
    gAircraft[b].buildLimit = 5;
    const int works = w.AddCity("Works", 12, 12, 1, 1);
    const int prague = w.AddCity("Prague", 13, 12, 1, 8);
    const int rome = w.AddCity("Rome", 14, 12, 1, 3);
    // A negative element number makes the factory build that aircraft type. All three works build
    // A; none builds B directly, so the builds found for B can come only through the chain.
    w.AddFactory(works, -a, 1);
    w.AddFactory(prague, -a, 1);
    w.AddFactory(rome, -a, 1);
    std::vector<UpgradeAircraftRow_s> rows;
    std::vector<UpgradeGroupRow_s> rowsOfGroups;
    BuildUpgradeRows(1, 1, rows, rowsOfGroups);
    // Starting at -1 makes a type without a row fail the checks, which a start at 0 would show
    // less clearly.
    int buildA = -1, buildB = -1;
    for (const auto& r : rows) {
        if (r.type == a) buildA = r.turnBuild;
        if (r.type == b) buildB = r.turnBuild;
    }
    EXPECT_EQ(buildA, 2 * 3) << "German and Czech works count, the Italian one does not";
    EXPECT_EQ(buildB, 2 * 5) << "the successor's builds are counted once per works";
    EXPECT_EQ(rowsOfGroups.size(), groups.size());
}

// The chain is A, B, C, D, seen from June 1942: B is over, C has begun and D is still to come.
// From A the search therefore passes over B to C, while from C it finds nothing and falls back to
// D.
TEST(AircraftUpgradeChain, NextAvailableUpgradeSkipsTypesNotYetBuilt) {
    FixtureWorld_c w;
    w.Clear();
    w.Date(1942, 6, 1);
    const int a = w.AddAircraft({.name = "A", .cls = 0, .nat = 1, .year = 1940});
    const int b = w.AddAircraft({.name = "B", .cls = 0, .nat = 1, .year = 1941, .lastYear = 1941});
    const int c = w.AddAircraft({.name = "C", .cls = 0, .nat = 1, .year = 1942});
    const int d = w.AddAircraft({.name = "D", .cls = 0, .nat = 1, .year = 1944});
    gAircraft[a].upgrade = int16_t(b);
    gAircraft[b].upgrade = int16_t(c);
    gAircraft[c].upgrade = int16_t(d);
    EXPECT_EQ(GetNextAvailableUpgrade(a), c) << "B ended in 1941";
    EXPECT_EQ(GetNextAvailableUpgrade(c), d) << "nothing available: the type's own upgrade";
    // Closes the chain into a circle. From B the next type, C, is available at once, so the search
    // must still stop there.
    gAircraft[d].upgrade = int16_t(a);
    EXPECT_EQ(GetNextAvailableUpgrade(b), c);
    EXPECT_EQ(ClampInt(7, 0, 5), 5);
    EXPECT_EQ(ClampInt(-1, 0, 5), 0);
}

} // namespace
