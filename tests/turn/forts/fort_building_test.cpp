// The shared building loop, "Units Build Forts" and "Population Build Forts".
#include "turn/forts/fort_building.h"

#include <string>
#include <utility>

#include "ai/values/enemy_distance.h"
#include "engine/core/random.h"
#include "engine/text/utf.h"
#include "state/queries/hex_queries.h"
#include "turn/forts/construction_values.h"
#include "state/records/game_state.h"
#include "tests/turn/forts/fort_world.h"
#include "turn/forts/population_forts.h"
#include "turn/forts/unit_fort_building.h"

namespace {

using FortBuilding = FortWorld;

// Texts of the event list under a category, in order.
std::vector<std::string> EventTexts(int category) {
    int ids[64];
    const int n = ListEventMessages(category, ids);
    std::vector<std::string> out;
    for (int i = 0; i < n && i < 64; ++i)
        out.push_back(EngUtf16ToUtf8(gEventMsgs[ids[i]].text));
    return out;
}

TEST_F(FortBuilding, LoopPricesEachPointByTheLevelBeforeIt) {
    const int depot = Depot(110, 80, 1, 100000);
    const int u = Builder(110, 80, 1, division, rifle, 10);
    FortTally_s tally;

    // 48 -> 50 at 1 point and 1 ton each, then 3 points and 2 tons each.
    w.Fort(110, 80, 48);
    FortBuildResult_s r = BuildFortPoints(110, 80, 255, 8, u, tally);
    EXPECT_EQ(r.before, 48);
    EXPECT_EQ(r.after, 52);
    EXPECT_EQ(r.tons, 6);
    EXPECT_EQ(tally.points[0], 2);
    EXPECT_EQ(tally.tons[0], 2);
    EXPECT_EQ(tally.points[1], 2);
    EXPECT_EQ(tally.tons[1], 4);
    EXPECT_EQ(gCities.city[depot].supplyStore, 100000 - 6);
    EXPECT_EQ(LineCount(110, 80), 4);

    // A hex of 250 points is priced as level 5: 2000 tons and 300 points a
    // point; its points are in no tally.
    FortTally_s five;
    std::fill(std::begin(gFrontLineIndex), std::end(gFrontLineIndex), int16_t(0));
    w.Fort(110, 80, 250);
    r = BuildFortPoints(110, 80, 255, 300, u, five);
    EXPECT_EQ(r.after, 251);
    EXPECT_EQ(r.tons, 2000);
    r = BuildFortPoints(110, 80, 255, 301, u, five);
    EXPECT_EQ(r.after, 253);
    EXPECT_EQ(r.tons, 4000);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(five.points[k] + five.tons[k], 0);
    // Level 4 costs the same: 2000 tons and 300 points.
    w.Fort(110, 80, 200);
    r = BuildFortPoints(110, 80, 255, 300, u, five);
    EXPECT_EQ(r.after, 201);
    EXPECT_EQ(five.tons[4], 2000);
    EXPECT_EQ(FortTonsPerPoint(3), 200);
    EXPECT_EQ(FortConstructionPerPoint(3), 60);
}

TEST_F(FortBuilding, LoopStopsAtTheLimitTheDailyCapAndWithoutSuppliesAt55) {
    const int u = Builder(110, 80, 1, division, rifle, 10);
    FortTally_s tally;
    // No location holds supplies: every point costs twice and building stops
    // at 55 whatever the limit.
    w.Fort(110, 80, 0);
    FortBuildResult_s r = BuildFortPoints(110, 80, 255, 10, u, tally);
    EXPECT_EQ(r.after, 5);
    EXPECT_EQ(r.tons, 0);
    EXPECT_EQ(tally.points[0], 5);
    r = BuildFortPoints(110, 80, 255, 1000, u, tally);
    EXPECT_EQ(r.after, 55);
    // 45 more points at level 0 for 2 each, 5 at level 1 for 6 each.
    EXPECT_EQ(tally.points[0], 50);
    EXPECT_EQ(tally.points[1], 5);
    EXPECT_EQ(LineCount(110, 80), 55);

    // With supplies: at most 55 points in a hex in one phase, from one
    // builder or from all of them together (the work table's count).
    Depot(110, 80, 1, 100000);
    std::fill(std::begin(gFrontLineIndex), std::end(gFrontLineIndex), int16_t(0));
    w.Fort(110, 80, 0);
    r = BuildFortPoints(110, 80, 255, 100000, u, tally);
    EXPECT_EQ(r.after, 55);
    w.Fort(110, 80, 60);
    r = BuildFortPoints(110, 80, 255, 100000, u, tally);
    EXPECT_EQ(r.after, 60); // the hex's count is full
    gFrontLineIndex[WorkGridIndex(110, 80)] = 50;
    r = BuildFortPoints(110, 80, 255, 100000, u, tally);
    EXPECT_EQ(r.after, 65);
    // The limit.
    std::fill(std::begin(gFrontLineIndex), std::end(gFrontLineIndex), int16_t(0));
    r = BuildFortPoints(110, 80, 105, 100000, u, tally);
    EXPECT_EQ(r.after, 105);
    // A location whose surplus is below the price does not pay.
    w.Fort(110, 80, 150);
    gCities.city[1].supplyStore = 199;
    std::fill(std::begin(gFrontLineIndex), std::end(gFrontLineIndex), int16_t(0));
    r = BuildFortPoints(110, 80, 255, 100000, u, tally);
    EXPECT_EQ(r.after, 150);
    EXPECT_EQ(BuildFortPoints(300, 80, 255, 100, u, tally).after, 0);
}

class UnitsBuild : public FortWorld {
  protected:
    // 16 engineer squads: 800 men -> 80 -> 120 for the Axis; work 360, so
    // a budget of 36 points, each point 1 ton at level 0.
    int unit = 0;
    void SetUp() override {
        FortWorld::SetUp();
        Depot(110, 80, 1, 100000);
        Enemy(120, 80, 12); // 10 hexes, inland: limit 105
        unit = Builder(110, 80, 1, division, engineer, 16);
        ASSERT_EQ(GetUnitConstructionValue(unit), 120);
    }
};

TEST_F(UnitsBuild, BudgetScaledByConstructionLevelHoldingAndMovement) {
    UnitsBuildForts(1);
    EXPECT_EQ(Points(110, 80), 36);

    struct Case_s {
        const char* what;
        int levelByte; // productionLevels entry: percent + 1, 0 unset
        bool heldAtStart;
        int cur; // of 30 movement points
        int expected;
    } cases[] = {
        {"level unset counts as 100%", 0, true, 30, 36},
        {"level 0% builds nothing", 1, true, 30, 0},
        {"level 50%", 51, true, 30, 18},
        // A hex taken this turn: a quarter, after the movement left: 360 ->
        // 90 -> 9; with 10 of 30 points left 120 -> 30 -> 3.
        {"hex not held at the start", 0, false, 30, 9},
        {"hex not held, a third of the movement left", 0, false, 10, 3},
        // A hex held: half the work whatever the movement, the other half by
        // the movement left: 180 + 60 -> 24.
        {"hex held, a third of the movement left", 0, true, 10, 24},
    };
    for (const Case_s& c : cases) {
        SCOPED_TRACE(c.what);
        w.Fort(110, 80, 0);
        std::fill(std::begin(gFrontLineIndex), std::end(gFrontLineIndex), int16_t(0));
        gGameState.productionLevels[0][kUnitConstructionLevel] = uint8_t(c.levelByte);
        HexControlAt(110, 80).startOwner = uint8_t(c.heldAtStart ? 1 : 2);
        gUnits[unit].cur = int16_t(c.cur);
        UnitsBuildForts(1);
        EXPECT_EQ(Points(110, 80), c.expected);
    }
}

TEST_F(UnitsBuild, SecurityUnitsToLevel2AndUnsuppliedUnitsToLevel1) {
    // A city: limit 155.
    w.Terrain(110, 80, kTerrainCity);
    gUnits[unit].sqd[0].num = 2000; // plenty of work
    w.Fort(110, 80, 100);
    UnitsBuildForts(1);
    EXPECT_EQ(Points(110, 80), 155);

    gUnits[unit].type = int16_t(security);
    std::fill(std::begin(gFrontLineIndex), std::end(gFrontLineIndex), int16_t(0));
    w.Fort(110, 80, 100);
    UnitsBuildForts(1);
    EXPECT_EQ(Points(110, 80), 105);

    gUnits[unit].type = int16_t(division);
    gUnits[unit].inSupply = 0;
    std::fill(std::begin(gFrontLineIndex), std::end(gFrontLineIndex), int16_t(0));
    w.Fort(110, 80, 40);
    UnitsBuildForts(1);
    EXPECT_EQ(Points(110, 80), 55);
}

TEST_F(UnitsBuild, WhoBuilds) {
    struct Case_s {
        const char* what;
        void (*spoil)(Unit_s&);
    } cases[] = {
        {"loaded on rail", [](Unit_s& u) { u.loaded = 1; }},
        {"frozen", [](Unit_s& u) { u.frozen = 2; }},
        {"an HQ", [](Unit_s& u) { u.hq = kHqCorps; }},
        {"the other side", [](Unit_s& u) { u.player = 2; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Unit_s saved = gUnits[unit];
        c.spoil(gUnits[unit]);
        w.Fort(110, 80, 0);
        UnitsBuildForts(1);
        EXPECT_EQ(Points(110, 80), 0);
        gUnits[unit] = saved;
    }
    // Engineer units lend their value through their HQ and never build.
    gUnits[unit].type = int16_t(engineerBn);
    UnitsBuildForts(1);
    EXPECT_EQ(Points(110, 80), 0);
}

TEST_F(UnitsBuild, SupportUnitLendsToTheFirstUnitOfItsHqOnly) {
    const int hq = Builder(111, 80, 1, corpsHq, rifle, 2);
    gUnits[hq].hq = kHqCorps;
    const int support = w.AddUnit({.name = "Pi", .nat = 1, .obType = engineerBn, .hhq = hq, .morale = 100});
    gUnits[support].sqd[0].exp = 100;
    gUnits[support].sup = gUnits[support].sNeed = 1000;
    ASSERT_EQ(GetUnitConstructionValue(support), 75);
    gUnits[unit].hhq = int16_t(hq);
    const int other = Builder(112, 80, 1, division, engineer, 16, hq);
    UnitsBuildForts(1);
    // 360 + 3 x 75: 59 construction points, 50 points at 1 and 3 at 3 each;
    // the second unit gets no help.
    EXPECT_EQ(Points(110, 80), 53);
    EXPECT_EQ(Points(112, 80), 36);
    EXPECT_EQ(gUnits[support].fortBuild, 1);
    (void)other;
}

TEST_F(UnitsBuild, SummariesPerLevelAndSupplyUsed) {
    w.Fort(110, 80, 48);
    UnitsBuildForts(1);
    // Of the 36 points of budget (the hex's limit is 105): 2 points at level
    // 0 (1 point and 1 ton each), then 12 of level 1 (3 points and 2 tons
    // each; the last one begun with 1 point left).
    EXPECT_EQ(Points(110, 80), 62);
    const auto debug = EventTexts(kEventCatDebugLog);
    ASSERT_EQ(debug.size(), 5u);
    EXPECT_EQ(debug[0], "Units: 2 tons of supply used to build 1 level forts (2 fort points)");
    EXPECT_EQ(debug[1], "Units: 24 tons of supply used to build 2 level forts (12 fort points)");
    EXPECT_EQ(debug[4], "Units: 0 tons of supply used to build 5 level forts (0 fort points)");
    const auto usage = EventTexts(kEventCatSupplyUsage | kEventKeepBit);
    ASSERT_EQ(usage.size(), 1u);
    EXPECT_EQ(usage[0],
              "26 tons of SUPPLIES consumed last week by units building forts (100% construction level)");
}

class PopulationBuild : public FortWorld {
  protected:
    int town = 0;
    void SetUp() override {
        FortWorld::SetUp();
        Depot(100, 80, 1, 100000);
        town = w.AddCity("Town", 110, 80, 1, 1, 1, 48); // radius and points 8
        Enemy(120, 80, 12);
        // The town's first roll (E(100) above its manpower wear of 0) fails
        // one time in a hundred, and the plain generator's first draw from a
        // small seed is small: this seed passes it.
        SeedAllRandom(0x5eed1234u);
    }
};

TEST_F(PopulationBuild, ExistingFortsNearestTheEnemyGrowFirstUpToTheTownsShare) {
    // Two city hexes (limit 155) with forts, 7 and 8 hexes from the enemy.
    for (int x : {112, 113}) {
        w.Terrain(x, 80, kTerrainCity);
        w.Fort(x, 80, 60);
    }
    ASSERT_EQ(HexDistance(113, 80, 120, 80), 7);
    gUnits[8189].sqd[1].num = 7; // what the supply steps left in the scratch record
    PopulationBuildForts(1);
    // Radius and share 8 (pop 48 / 6): the nearer hex takes a budget of
    // 3 x 20 x 8 = 480, 48 construction points, 16 points at level 1; the
    // share is then spent and the farther hex is not built.
    EXPECT_EQ(Points(113, 80), 76);
    EXPECT_EQ(Points(112, 80), 60);
    // No hex without points gains any.
    for (int x = 102; x <= 118; ++x)
        for (int y = 72; y <= 88; ++y)
            if (x != 112 && x != 113) {
                EXPECT_EQ(Points(x, y), 0) << x << "," << y;
            }
    EXPECT_EQ(gUnits[8189].sqd[1].num, 7); // the scratch record is given back
    const auto usage = EventTexts(kEventCatSupplyUsage | kEventKeepBit);
    ASSERT_EQ(usage.size(), 1u);
    EXPECT_EQ(usage[0],
              "32 tons of SUPPLIES consumed last week by cities building forts (100% construction level)");
}

TEST_F(PopulationBuild, FortLevelOptionRaisesTheBaseAndTheBudget) {
    // A town of pop 6 (radius and share 1) next to a city hex of 60 points,
    // 7 hexes from the enemy; each point costs 3 construction points.
    gCities.city[town].pop = 0;
    const int small = w.AddCity("Village", 112, 80, 1, 1, 1, 6);
    ASSERT_GT(small, 0);
    w.Terrain(113, 80, kTerrainCity);
    w.Fort(113, 80, 60);
    // Option 100: 3 x 20 x 1 = 60, 6 construction points, 2 points.
    PopulationBuildForts(1);
    EXPECT_EQ(Points(113, 80), 62);
    // Option 200: base 40, then doubled again: 240, 24 points of work, 8 points.
    w.Fort(113, 80, 60);
    std::fill(std::begin(gFrontLineIndex), std::end(gFrontLineIndex), int16_t(0));
    gGameState.options.words[1][kOptFortLevel] = 200;
    PopulationBuildForts(1);
    EXPECT_EQ(Points(113, 80), 68);
}

TEST_F(PopulationBuild, NoBuildingWithoutUnitsForMinorNationsOrFarFromTheEnemy) {
    gCities.city[town].nat = kNationBulgaria; // not a main nation of the Axis
    w.Fort(112, 80, 49);
    PopulationBuildForts(1);
    EXPECT_EQ(Points(112, 80), 49);

    gCities.city[town].nat = kNationGermany;
    gUnits[1].x = 140; // the enemy now 30 hexes away
    PopulationBuildForts(1);
    EXPECT_EQ(Points(112, 80), 49);
}

TEST_F(PopulationBuild, ManpowerWear) {
    const int manpower = w.AddElemType({.name = "Manpower", .type = kElemCodeManpower});
    EXPECT_EQ(WearCityManpower(town, 100), 0); // no manpower slot
    const int slot = w.AddFactory(town, manpower, 5);
    ASSERT_GE(slot, 0);
    gCities.city[town].damage[slot] = 98;
    EXPECT_EQ(WearCityManpower(town, 0), 98); // no chance, no draw
    int worn = 98;
    for (int i = 0; i < 1000 && worn < 99; ++i)
        worn = WearCityManpower(town, 100);
    EXPECT_EQ(worn, 99);
    EXPECT_EQ(WearCityManpower(town, 100), 99); // never beyond 99
    // A fully worn town (99) builds only when E(100) is above 99: never.
    w.Fort(112, 80, 49);
    PopulationBuildForts(1);
    EXPECT_EQ(Points(112, 80), 49);
}

// Draws of the plain generator made since it stood at start (each E(n)
// asked here takes one).
int DrawsSince(uint32_t start) {
    const uint32_t end = EngRandomState();
    EngSeedRandom(start);
    int n = 0;
    while (EngRandomState() != end && n < 10000) {
        EngRandom(100);
        ++n;
    }
    EngSeedRandom(end);
    return n;
}

// The first hex of the town's square (radius r) whose nearest enemy is d
// hexes away.
std::pair<int, int> HexAtEnemyDistance(int town, int r, int d) {
    const City_s& c = gCities.city[town];
    for (int x = c.x - r; x <= c.x + r; ++x)
        for (int y = c.y - r; y <= c.y + r; ++y)
            if (NearestEnemyDistanceToHex(x, y, 1) == d) return {x, y};
    return {0, 0};
}

TEST_F(PopulationBuild, DrawsFollowTheOrderOfTheHexTests) {
    // One fort of 60 points on a city hex of the town's square, every other
    // hex bare. The
    // town's own roll is one draw; each ring (2..25) that reaches the fort's
    // E(50) test draws once more; a built hex adds the manpower wear's draws
    // and the last E(100).
    struct Case {
        const char* what;
        int enemyX;    // the enemy's column (row 80)
        int nat;       // the town's nation
        int distance;  // of the fort from the nearest enemy
        int lineCount; // points built in the fort's hex this phase
        int draws, points;
    } cases[] = {
        {"the distance test comes after E(50)", 118, kNationGermany, 1, 0, 1 + 24, 60},
        {"the units test comes after E(50) and stops before the wear", 120, kNationBulgaria, 5, 0, 1 + 24,
         60},
        {"a hex counted full is passed over before any draw", 120, kNationGermany, 5, 50, 1, 60},
        {"built in ring 5: E(50) in rings 2..5, the wear's two draws, E(100)", 120, kNationGermany, 5, 0,
         1 + 4 + 2 + 1, 76},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const int manpower = w.AddElemType({.name = "Manpower", .type = kElemCodeManpower});
        const int mp = w.AddFactory(town, manpower, 5);
        ASSERT_GE(mp, 0);
        gCities.city[town].damage[mp] = 0;
        gUnits[1].x = int16_t(c.enemyX);
        gCities.city[town].nat = int16_t(c.nat);
        // A minor ally's town builds only while units of the side to move
        // stand in it; its radius is halved (4).
        const bool minor = c.nat > kLastAxisAllyNation;
        if (minor) Enemy(110, 80, kNationSoviet);
        const auto [x, y] = HexAtEnemyDistance(town, minor ? 4 : 8, c.distance);
        ASSERT_GT(x, 0);
        w.Terrain(x, y, kTerrainCity); // limit 155 at any distance
        w.Fort(x, y, 60);
        gFrontLineIndex[WorkGridIndex(x, y)] = int16_t(c.lineCount);
        const uint32_t start = EngRandomState();
        PopulationBuildForts(1);
        EXPECT_EQ(DrawsSince(start), c.draws);
        EXPECT_EQ(Points(x, y), c.points);
    }
}

TEST_F(PopulationBuild, ManpowerWearDrawsOnlyWhileItsTestsHold) {
    struct Case {
        const char* what;
        bool slot;
        int damage, chance;
        int draws, result;
    } cases[] = {
        {"no manpower slot", false, 0, 100, 0, 0},
        {"no chance", true, 10, 0, 0, 10},
        {"a negative chance", true, 10, -5, 0, 10},
        {"worn out", true, 99, 100, 0, 99},
        // With this seed the first E(100) is above 0 and not above 98.
        {"both tests drawn", true, 0, 100, 2, 1},
        {"the first test fails: no second draw", true, 98, 100, 1, 98},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const int manpower = w.AddElemType({.name = "Manpower", .type = kElemCodeManpower});
        if (c.slot) {
            const int mp = w.AddFactory(town, manpower, 5);
            ASSERT_GE(mp, 0);
            gCities.city[town].damage[mp] = uint8_t(c.damage);
        }
        const uint32_t start = EngRandomState();
        EXPECT_EQ(WearCityManpower(town, c.chance), c.result);
        EXPECT_EQ(DrawsSince(start), c.draws);
    }
}

} // namespace
