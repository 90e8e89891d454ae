// The computer opponent's position and force queries.
#include "ai/orders/position_queries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

#include "ai/values/ai_tables.h"
#include "ai/values/enemy_distance.h"
#include "engine/core/random.h"
#include "ground/move/path_search.h"
#include "ground/routes/hex_searches.h"
#include "state/queries/adjacency.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/shared_grids.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "tools/fixture_builder.h"

namespace {

// Each test puts units, cities and hex owners on a bare map, writes the AI's work grids by hand
// and checks what one query returns, so no routine that fills those grids has to run first. The
// map is Soviet except for the columns up to x 59, which the Axis holds, and the Soviet side is to
// move unless a test changes it. SetUp clears the world and the global grids, as values from an
// earlier test would change the answers. PositionLookups further down adds HQs, attached units and
// the front line index to the same base.
class PositionQueries : public ::testing::Test {
  protected:
    FixtureWorld_c w;
    int div = 0, mech = 0;
    void SetUp() override {
        w.Clear();
        w.PlayArea(1, 1, 180, 130);
        w.Date(1941, 8, 10);
        w.Turn(8, 200);
        w.SideToMove(kSideSoviet);
        // A set seed makes any random draw in the queries the same in each run.
        EngSeedRandom(11);
        const int squad = w.AddElemType({.name = "Squad", .type = 1, .men = 10});
        div = w.AddObType({.suffix = "Division", .type = 4, .obClass = 1, .toe = {{squad, 100}}});
        mech = w.AddObType(
            {.suffix = "Panzer Division", .type = 7, .obClass = 1, .toe = {{squad, 100}}, .motorization = 2});
        w.ControlRect(1, 1, 179, 129, kSideSoviet);
        // This has to come after the Soviet rectangle, which covers the whole area; the later call
        // wins for the columns 1 to 59.
        w.ControlRect(1, 1, 59, 129, kSideAxis);
        std::fill(std::begin(gAiHexMarks), std::end(gAiHexMarks), int16_t(0));
        std::fill(std::begin(gStrengthMap), std::end(gStrengthMap), StrengthCell_s{});
        std::fill(std::begin(gSupplyGrid), std::end(gSupplyGrid), 10);
        for (auto& v : gAiUnitValues)
            v = {};
    }
    // A default argument cannot name a member such as div, so 0 stands for the plain division and
    // is replaced here.
    int Unit(int nat, int x, int y, int ob = 0) {
        const int id = w.AddUnit({.name = "U", .nat = nat, .x = x, .y = y, .obType = ob ? ob : div});
        w.LinkUnitsIntoHexes();
        return id;
    }
};

// The ratio is own attack x 100 / enemy attack over the units within the radius. At radius 3 that
// is 150 x 100 / 100 = 150; at radius 2 the enemy at distance 3 drops out and the divisor becomes
// 1, giving 15000. A negative enemy sum is raised to 1 as well, and a negative radius gives 0.
TEST_F(PositionQueries, LocalForceRatioCountsTheSquareAndFloorsTheEnemyAtOne) {
    const int own = Unit(kNationSoviet, 70, 40);
    const int enemy = Unit(kNationGermany, 73, 40);
    gAiUnitValues[own].attack = 150;
    gAiUnitValues[enemy].attack = 100;
    EXPECT_EQ(GetLocalForceRatio(70, 40, 3), 150);
    EXPECT_EQ(GetLocalForceRatio(70, 40, 2), 15000) << "enemy outside: counts as 1";
    EXPECT_EQ(GetLocalForceRatio(70, 40, -1), 0);
    gAiUnitValues[enemy].attack = -5;
    EXPECT_EQ(GetLocalForceRatio(70, 40, 3), 15000);
}

// Each side's rail has its own direction bits, so Soviet rail is worth nothing to the Axis.
// Directions 0 and 3 alone give 6 of the 10 that all six give, and damage in the hex brings even
// the full set to 0.
TEST_F(PositionQueries, RailLinksWeighDirectionsAndDamageZeroesThem) {
    HexAt(80, 40).railSoviet = 0b001001; // directions 0 and 3
    EXPECT_EQ(RateRailLinks(80, 40, kSideSoviet), 6);
    EXPECT_EQ(RateRailLinks(80, 40, kSideAxis), 0);
    HexAt(80, 40).railSoviet = 0b111111;
    EXPECT_EQ(RateRailLinks(80, 40, kSideSoviet), 10);
    w.RailDamage(80, 40, 1);
    EXPECT_EQ(RateRailLinks(80, 40, kSideSoviet), 0);
}

TEST_F(PositionQueries, MobileThreatIsHalvedUnlessFourRaysHit) {
    // A hex of Soviet ground with Axis hexes around: hits counted by rays.
    w.ControlRect(1, 1, 179, 129, kSideSoviet);
    const int x = 100, y = 60;
    int hits = 0, dirs[6] = {};
    for (int d = 0; d < 6; ++d) {
        int nx = 0, ny = 0;
        // Takes the first three neighbours found and notes their directions, so the fourth can be
        // chosen from the others further down.
        if (GetHexNeighbour(x, y, d, &nx, &ny)) dirs[hits++] = d, w.Control(nx, ny, kSideAxis);
        if (hits == 3) break;
    }
    ASSERT_EQ(hits, 3);
    const int three = RateEnemyMobileThreat(x, y, 1, kSideSoviet);
    int nx = 0, ny = 0;
    for (int d = 0; d < 6; ++d)
        if (std::find(dirs, dirs + 3, d) == dirs + 3 && GetHexNeighbour(x, y, d, &nx, &ny)) break;
    // One more Axis hex brings the hits from three to four, the number at which the halving ends.
    w.Control(nx, ny, kSideAxis);
    const int four = RateEnemyMobileThreat(x, y, 1, kSideSoviet);
    EXPECT_GT(four, 0);
    // With whole numbers this says that twice the score of three rays is at most the score of
    // four. It leaves room for the rounding of the halving.
    EXPECT_LT(three * 2, four + 1) << "three rays give half of their score";
    // A ready motorized big unit in a hit hex adds 3 (before halving rules).
    const int panzer = Unit(kNationGermany, nx, ny, mech);
    // The query is meant to see a motorized unit, so the flag is set on the unit's own record
    // besides the motorization of its type.
    gUnits[panzer].motorized = 1;
    EXPECT_EQ(RateEnemyMobileThreat(x, y, 1, kSideSoviet), four + 3);
}

TEST_F(PositionQueries, FreeLineHexAtDistanceTwoOnlyWithoutOneAtDistanceOne) {
    const int x = 100, y = 60;
    uint64_t ring2 = 0;
    // The break below leaves just the inner loop; the test of ring2 ends the outer one, so the
    // first hex found at distance 2 is kept.
    for (int hx = x - 2; hx <= x + 2 && !ring2; ++hx)
        for (int hy = y - 2; hy <= y + 2; ++hy)
            if (HexDistance(x, y, hx, hy) == 2) {
                ring2 = PackHex(hx, hy);
                break;
            }
    // A mark other than 0 makes this the one line hex near (100, 60), so the search has to go out
    // to distance 2 for it.
    gAiHexMarks[WorkGridIndex(PackedHexX(ring2), PackedHexY(ring2))] = 1;
    EXPECT_EQ(FindFreeLineHexNear(x, y, kSideSoviet), ring2);
    int nx = 0, ny = 0;
    GetHexNeighbour(x, y, 3, &nx, &ny);
    gAiHexMarks[WorkGridIndex(nx, ny)] = 1;
    EXPECT_EQ(FindFreeLineHexNear(x, y, kSideSoviet), PackHex(nx, ny));
    // The marks stay as they are; the unit alone makes the nearer hex unusable, and the search
    // falls back to distance 2.
    Unit(kNationSoviet, nx, ny); // a combat unit there: no longer free
    EXPECT_EQ(FindFreeLineHexNear(x, y, kSideSoviet), ring2);
    // The marks carry no side. The Axis gets 0, meaning none found, as both marked hexes are on
    // Soviet ground.
    EXPECT_EQ(FindFreeLineHexNear(x, y, kSideAxis), 0u);
}

TEST_F(PositionQueries, AFinnishUnitHoldsOnlyWithinAQuarterOfTheRange) {
    const int finn = Unit(kNationFinland, 50, 20);
    gUnits[finn].player = kSideAxis;
    w.SideToMove(kSideAxis);
    Unit(kNationSoviet, 55, 20);
    gAiHexMarks[WorkGridIndex(50, 20)] = 6;
    // The limits below are built around this distance: 20 / 4 = 5 is not above it, 24 / 4 = 6 is.
    ASSERT_EQ(NearestEnemyCombatUnitDistance(finn), 5);
    EXPECT_FALSE(ShouldUnitHoldHex(finn, 20)) << "range 20 / 4 = 5: the enemy is not closer";
    EXPECT_TRUE(ShouldUnitHoldHex(finn, 24));
    // Nothing but the nation changes. With the full range of 20 the enemy at distance 5 is well
    // inside, so the same unit now holds.
    gUnits[finn].nat = kNationGermany;
    EXPECT_TRUE(ShouldUnitHoldHex(finn, 20));
}

// The enemy at x 85 is 5 hexes from both South and West, so distance does not decide between them.
// West is barred by its column in 1941, which leaves South. The quick search and the plain scan
// have to agree on each answer.
TEST_F(PositionQueries, DefenceLocationSkipsTheNorthAndMatchesThePlainScan) {
    Unit(kNationGermany, 85, 20);
    const int north = w.AddCity("North", 90, 13, kSideSoviet, kNationSoviet);
    const int south = w.AddCity("South", 90, 20, kSideSoviet, kNationSoviet);
    const int west = w.AddCity("West", 80, 20, kSideSoviet, kNationSoviet);
    w.Control(80, 20, kSideSoviet);
    (void)north;
    // Turns the plain mode of the distance grids off, so that the first function is tested on its
    // quick path against the plain scan.
    SetPlainEnemyDistanceGrids(false);
    EXPECT_EQ(ChooseDefenceLocation(kSideSoviet, 0, 0), south);
    EXPECT_EQ(ChooseDefenceLocationPlain(kSideSoviet, 0, 0), south);
    // South drops out twice, by its row and by its owner. North is barred by row 13 and West by x
    // 80 in 1941, so no city is left and the answer is 0.
    gCities.city[south].y = 13;
    gCities.city[south].player = kSideAxis;
    EXPECT_EQ(ChooseDefenceLocation(kSideSoviet, 0, 0), 0) << "y 13 and x 80 in 1941 never";
    w.Date(1942, 3, 1);
    EXPECT_EQ(ChooseDefenceLocation(kSideSoviet, 0, 0), west);
    EXPECT_EQ(ChooseDefenceLocationPlain(kSideSoviet, 0, 0), west);
}

// The search starts at the first unit and looks for ground of the second unit's side. The Axis
// holds x 1 to 59, so coming from x 100 the hex found lies in column 59.
TEST_F(PositionQueries, NearestHexOfASideWithoutHexesIsMinusOne) {
    const int a = Unit(kNationSoviet, 100, 60);
    const int b = Unit(kNationGermany, 40, 60);
    const uint64_t hex = FindNearestHexOfUnitSide(a, b);
    EXPECT_EQ(HexControlAt(PackedHexX(hex), PackedHexY(hex)).owner, kSideAxis);
    EXPECT_EQ(PackedHexX(hex), 59) << "the Axis edge nearest B from the first square that reaches it";
    // Reaches past the play area of 180 by 130, so no Axis hex is left at its edge. The answer for
    // none is then the packed (-1, -1), not the 0 that FindFreeLineHexNear gives.
    w.ControlRect(1, 1, 183, 139, kSideSoviet);
    EXPECT_EQ(FindNearestHexOfUnitSide(a, b), PackHex(-1, -1));
}

// The first two hexes count as marsh by position alone, without swamp terrain. Elsewhere a swamp
// hex needs swamp around it: two such neighbours are too few, three are enough.
TEST_F(PositionQueries, MarshBoxAndSwampNeighbours) {
    EXPECT_TRUE(IsMarshAreaHex(58, 64));
    EXPECT_TRUE(IsMarshAreaHex(80, 75));
    EXPECT_FALSE(IsMarshAreaHex(100, 60));
    w.Terrain(100, 60, kTerrainSwamp);
    int n = 0;
    for (int d = 0; d < 6 && n < 2; ++d) {
        int nx = 0, ny = 0;
        if (GetHexNeighbour(100, 60, d, &nx, &ny)) w.Terrain(nx, ny, kTerrainSwamp), ++n;
    }
    EXPECT_FALSE(IsMarshAreaHex(100, 60));
    // Runs through the directions backwards and adds one more swamp neighbour, the third, which
    // tips the answer.
    for (int d = 5; d >= 0; --d) {
        int nx = 0, ny = 0;
        if (GetHexNeighbour(100, 60, d, &nx, &ny) && GetHexTerrain(nx, ny) != kTerrainSwamp) {
            w.Terrain(nx, ny, kTerrainSwamp);
            break;
        }
    }
    EXPECT_TRUE(IsMarshAreaHex(100, 60));
}

// The near unit is 1 hex away and gives its 40. The far one, 10 hexes away and with no movement
// points, adds nothing, or the sum would be 540. Both functions agree on 40, and a unit that is
// not in reserve counts for nothing.
TEST_F(PositionQueries, ReserveReactionCountsReservesByDistance) {
    const int near = Unit(kNationSoviet, 100, 60);
    const int far = Unit(kNationSoviet, 100, 70);
    gAiUnitValues[near].attack = 40;
    gAiUnitValues[far].attack = 500;
    gGameState.unitStatus[near] = gGameState.unitStatus[far] = kUnitStatusReserve;
    gUnits[far].cur = 0; // cannot come from 10 hexes
    gGameState.attackType = kAttackHasty;
    EXPECT_EQ(GetReserveReactionValue(101, 60, kSideSoviet), 40);
    EXPECT_EQ(SumReserveValueNear(101, 60, kSideSoviet), 40);
    gGameState.unitStatus[near] = kUnitStatusReady;
    EXPECT_EQ(GetReserveReactionValue(101, 60, kSideSoviet), 0);
    EXPECT_EQ(GetReserveReactionValue(101, 60, kSideAxis), 0);
}

// The band is a range of rows, here 25 to 35, and the ends are the highest and lowest x in it.
// Only enemies with an inSupply of 0 are candidates: once the eastern unit has 50, the western one
// is both ends.
TEST_F(PositionQueries, BandEndsAndRifleBrigades) {
    w.SideToMove(kSideSoviet);
    const int a = Unit(kNationGermany, 40, 30);
    const int b = Unit(kNationGermany, 55, 32);
    Unit(kNationGermany, 70, 50); // outside the band
    gUnits[a].inSupply = gUnits[b].inSupply = 0;
    EXPECT_EQ(FindEasternmostEnemyInBand(25, 35), b);
    EXPECT_EQ(FindWesternmostEnemyInBand(25, 35), a);
    gUnits[b].inSupply = 50;
    EXPECT_EQ(FindEasternmostEnemyInBand(25, 35), a);
    const int brigade =
        w.AddUnit({.name = "5th Rifle Brigade", .nat = kNationSoviet, .x = 90, .y = 40, .obType = div});
    w.LinkUnitsIntoHexes();
    // The expected count is worked out from the unit's full name, which also draws on its type,
    // instead of being written as a bare 1.
    EXPECT_EQ(CountRifleBrigadesInHex(90, 40), UnitFullNameContains(brigade, "Rifle Brigade") ? 1 : 0);
}

} // namespace

namespace {

TEST_F(PositionQueries, NorthStripTargetsBySideDateAndRow) {
    const int brigade =
        w.AddUnit({.name = "7th Rifle Brigade", .nat = kNationSoviet, .x = 100, .y = 30, .obType = div});
    const int division = Unit(kNationSoviet, 100, 31);
    // The cases sit on both sides of each limit. At x 100 row 12 is in the strip and row 13 is
    // not; at x 84 row 15 still is, at x 85 no longer. The year 1944 and the Axis side rule out
    // even row 5.
    struct Case_s {
        int side, year, unit, x, y;
        bool want;
    } cases[] = {
        {kSideSoviet, 1942, division, 100, 12, true},
        {kSideSoviet, 1942, division, 100, 13, false},
        {kSideSoviet, 1942, division, 84, 15, true},
        {kSideSoviet, 1942, division, 85, 15, false},
        {kSideSoviet, 1944, division, 100, 5, false},
        {kSideAxis, 1942, division, 100, 5, false},
        {kSideSoviet, 1942, brigade, 100, 5, !UnitFullNameContains(brigade, "Rifle Brigade")},
    };
    for (const Case_s& c : cases) {
        w.SideToMove(c.side);
        w.Date(c.year, 3, 1);
        EXPECT_EQ(IsNorthStripTargetForUnit(c.unit, c.x, c.y), c.want) << c.x << "," << c.y << " " << c.year;
    }
}

// Readiness and clearing are two results of one call. The group is ready when its unit stands
// close to the HQ; the flags are cleared only if the caller asks for it and the units also have
// enough movement points, as with 30 here.
TEST_F(PositionQueries, AnHqGroupIsReadyWhenCloseAndClearsItsFlagsWhenFresh) {
    const int hqOb = w.AddObType({.suffix = "Corps HQ", .type = 9, .obClass = 2, .toe = {}});
    const int hq =
        w.AddUnit({.name = "5th Army", .nat = kNationSoviet, .x = 100, .y = 60, .obType = hqOb, .hq = 3});
    const int a = w.AddUnit({.name = "A", .nat = kNationSoviet, .x = 102, .y = 60, .obType = div, .hhq = hq});
    w.LinkUnitsIntoHexes();
    gUnits[hq].cur = gUnits[a].cur = 30;
    gUnitAiFlags[hq] = gUnitAiFlags[a] = 1;
    EXPECT_TRUE(IsHqGroupReady(hq, false));
    EXPECT_EQ(gUnitAiFlags[a], 1) << "without clear the flags stay";
    EXPECT_TRUE(IsHqGroupReady(hq, true));
    EXPECT_EQ(gUnitAiFlags[hq], 0);
    EXPECT_EQ(gUnitAiFlags[a], 0);
    gUnitAiFlags[a] = 1;
    // With 19 points the unit no longer counts as fresh. The group is still ready, but the flag
    // set again above survives the call.
    gUnits[a].cur = 19;
    EXPECT_TRUE(IsHqGroupReady(hq, true));
    EXPECT_EQ(gUnitAiFlags[a], 1) << "a unit with 19 MP keeps the group's flags";
    // Only the unit's own x changes and the hex chains are not linked again, so the distance must
    // come from the unit's record.
    gUnits[a].x = 105;
    EXPECT_FALSE(IsHqGroupReady(hq, true)) << "5 hexes from its HQ";
}

} // namespace

namespace {

// Neighbour d of (x, y); the test fails when the fixture's hex has none.
std::pair<int, int> Nb(int x, int y, int d) {
    int nx = 0, ny = 0;
    // This is EXPECT and not ASSERT because a fatal googletest assertion can stand only in a
    // function returning void. After a failure the test goes on with the coordinates as they are.
    EXPECT_TRUE(GetHexNeighbour(x, y, d, &nx, &ny));
    return {nx, ny};
}

// Adds what the lookups need beyond the base: HQs, units attached to them and short setters for
// single cells of the supply grid and the front line index. The index is a global that the base
// does not reset, so it is cleared here both before and after each test. Tests write it with
// LineIndex and set the number of front points themselves.
class PositionLookups : public PositionQueries {
  public:
    using PositionQueries::Unit;
    using PositionQueries::w;
    int hqOb = 0;
    void SetUp() override {
        // The base has to run first: it clears the world, which would throw away an HQ type added
        // earlier.
        PositionQueries::SetUp();
        hqOb = w.AddObType({.suffix = "Corps HQ", .type = 9, .obClass = 2, .toe = {}});
        std::fill(std::begin(gFrontLineIndex), std::end(gFrontLineIndex), int16_t(0));
    }
    void TearDown() override {
        std::fill(std::begin(gFrontLineIndex), std::end(gFrontLineIndex), int16_t(0));
    }
    int Hq(int nat, int x, int y, int hhq = 0) {
        const int id =
            w.AddUnit({.name = "HQ", .nat = nat, .x = x, .y = y, .obType = hqOb, .hhq = hhq, .hq = 4});
        w.LinkUnitsIntoHexes();
        return id;
    }
    // Always a division, thus a combat unit, where Hq makes a unit that most counts below pass
    // over.
    int Attached(int nat, int x, int y, int hhq) {
        const int id = w.AddUnit({.name = "A", .nat = nat, .x = x, .y = y, .obType = div, .hhq = hhq});
        w.LinkUnitsIntoHexes();
        return id;
    }
    static void Supply(int x, int y, int value) { gSupplyGrid[WorkGridIndex(x, y)] = value; }
    static void LineIndex(int x, int y, int index) { gFrontLineIndex[WorkGridIndex(x, y)] = int16_t(index); }
};

// The side passed in picks the hexes and the side to move picks the units. Each neighbour the side
// holds gives 3 plus one for each of the mover's combat units in it: 6 x 3 = 18, then 20 with two
// units. Losing one neighbour leaves 5 x 3 + 2 = 17.
TEST_F(PositionLookups, UnitsAroundAHexCountThreePerHeldNeighbourAndTheMoversCombatUnits) {
    const int x = 100, y = 60;
    EXPECT_EQ(CountUnitsAroundHex(x, y, kSideSoviet), 18) << "six Soviet neighbours, empty";
    const auto [ax, ay] = Nb(x, y, 0);
    Unit(kNationSoviet, ax, ay);
    Unit(kNationSoviet, ax, ay);
    Hq(kNationSoviet, ax, ay);
    EXPECT_EQ(CountUnitsAroundHex(x, y, kSideSoviet), 20) << "two combat units; the HQ is none";
    const auto [bx, by] = Nb(x, y, 1);
    Unit(kNationGermany, bx, by);
    EXPECT_EQ(CountUnitsAroundHex(x, y, kSideSoviet), 20) << "an Axis unit is not of the side to move";
    w.Control(bx, by, kSideAxis);
    EXPECT_EQ(CountUnitsAroundHex(x, y, kSideSoviet), 17);
    EXPECT_EQ(CountUnitsAroundHex(x, y, kSideAxis), 3) << "the Axis neighbour counts the mover's units there";
    Unit(kNationSoviet, bx, by);
    EXPECT_EQ(CountUnitsAroundHex(x, y, kSideAxis), 4);
}

// Inside the hex an attached combat unit gives 2 and an attached HQ nothing; in a neighbour held
// by the HQ's side each attached unit gives 1, HQs included. That makes 2 + 1 + 1 = 4. A result of
// 0 can mean a full hex as well as one without units of the HQ.
TEST_F(PositionLookups, HqUnitsAtAHexScoreTwoInsideOneAroundAndNothingWhenCrowded) {
    const int x = 100, y = 60;
    const int hq = Hq(kNationSoviet, 110, 60);
    EXPECT_EQ(CountHqUnitsAtHex(x, y, hq), 0);
    Attached(kNationSoviet, x, y, hq);
    Hq(kNationSoviet, x, y, hq); // attached, but an HQ: no score inside
    EXPECT_EQ(CountHqUnitsAtHex(x, y, hq), 2);
    const auto [ax, ay] = Nb(x, y, 0);
    Attached(kNationSoviet, ax, ay, hq);
    Hq(kNationSoviet, ax, ay, hq); // around, any attached unit of the mover counts
    Unit(kNationSoviet, ax, ay);   // not attached
    EXPECT_EQ(CountHqUnitsAtHex(x, y, hq), 4);
    const auto [bx, by] = Nb(x, y, 1);
    w.Control(bx, by, kSideAxis);
    Attached(kNationSoviet, bx, by, hq);
    EXPECT_EQ(CountHqUnitsAtHex(x, y, hq), 4) << "a neighbour not held by the HQ's side is left out";
    Unit(kNationSoviet, x, y);
    EXPECT_EQ(CountHqUnitsAtHex(x, y, hq), 0) << "three units of the mover in the hex";
}

TEST_F(PositionLookups, EmptyMainLineHexesCountTheHexAndItsFreeHeldNeighbours) {
    const int x = 100, y = 60;
    // Main line hexes carry an index above 0 and below this count, so 3 to 7 qualify here and 10
    // does not.
    gFrontPointCount = 10;
    LineIndex(x, y, 3);
    EXPECT_EQ(CountEmptyMainLineHexes(x, y), 1);
    const auto n = [&](int d) { return Nb(x, y, d); };
    LineIndex(n(0).first, n(0).second, 4); // empty: counts
    LineIndex(n(1).first, n(1).second, 5);
    Unit(kNationSoviet, n(1).first, n(1).second); // a combat unit: no
    LineIndex(n(2).first, n(2).second, 10);       // the point count itself: no main-line hex
    LineIndex(n(3).first, n(3).second, 6);
    w.Control(n(3).first, n(3).second, kSideAxis); // not the mover's: no
    LineIndex(n(4).first, n(4).second, 7);
    Hq(kNationSoviet, n(4).first, n(4).second);
    Hq(kNationSoviet, n(4).first, n(4).second); // two units, no combat unit: counts
    // The three are the hex itself, neighbour 0 and neighbour 4. A third HQ then rules out
    // neighbour 4, and the German unit rules out the hex itself, which leaves neighbour 0.
    EXPECT_EQ(CountEmptyMainLineHexes(x, y), 3);
    Hq(kNationSoviet, n(4).first, n(4).second);
    EXPECT_EQ(CountEmptyMainLineHexes(x, y), 2) << "three units in the neighbour";
    Unit(kNationGermany, x, y);
    EXPECT_EQ(CountEmptyMainLineHexes(x, y), 1) << "any side's combat unit fills the hex itself";
    // TearDown clears the index grid but not this count, so the test puts it back itself.
    gFrontPointCount = 0;
}

// Enemies count when they are combat units, not static, in a neighbour held by their own side. Of
// the Germans here only b meets this at first: a is static, one is an HQ, one stands on
// Soviet-held ground and one is 3 hexes off.
TEST_F(PositionLookups, ActiveEnemiesNextToAUnitSkipStaticAndNonCombatUnits) {
    const int x = 100, y = 60;
    const int own = Unit(kNationSoviet, x, y);
    const auto [ax, ay] = Nb(x, y, 0);
    w.Control(ax, ay, kSideAxis);
    const int a = Unit(kNationGermany, ax, ay);
    const int b = Unit(kNationGermany, ax, ay);
    Hq(kNationGermany, ax, ay);
    const auto [bx, by] = Nb(x, y, 1);
    Unit(kNationGermany, bx, by); // in a Soviet-held neighbour
    w.Control(x + 3, y, kSideAxis);
    Unit(kNationGermany, x + 3, y); // too far
    gGameState.unitStatus[a] = kUnitStatusStatic;
    gGameState.unitStatus[b] = kUnitStatusReady;
    EXPECT_EQ(CountActiveEnemiesNextToUnit(own), 1);
    gGameState.unitStatus[a] = kUnitStatusReserve;
    EXPECT_EQ(CountActiveEnemiesNextToUnit(own), 2);
    // The enemy is taken from the unit asked about and not from the side to move, which is still
    // the Soviet one here.
    EXPECT_EQ(CountActiveEnemiesNextToUnit(a), 1) << "from the German side: the Soviet unit";
    // The status is kept by unit id in the global game state, so units of a later test with the
    // same ids should not find these values.
    gGameState.unitStatus[a] = gGameState.unitStatus[b] = 0;
}

TEST_F(PositionLookups, EnemyCombatValueInAHexSumsTheSecondEntryOfTheOtherSide) {
    const int x = 100, y = 60;
    EXPECT_EQ(SumEnemyCombatValueInHex(x, y), 0);
    const int g1 = Unit(kNationGermany, x, y);
    const int g2 = Unit(kNationGermany, x, y);
    const int s = Unit(kNationSoviet, x, y);
    const int hq = Hq(kNationGermany, x, y);
    // The two entries differ so that a mix-up shows: the second ones give 40 + 25 = 65, the first
    // ones would give 12, and counting the HQ would give 95.
    gUnits[g1].combatValue[0] = 5, gUnits[g1].combatValue[1] = 40;
    gUnits[g2].combatValue[0] = 7, gUnits[g2].combatValue[1] = 25;
    gUnits[s].combatValue[1] = 100;
    gUnits[hq].combatValue[1] = 30;
    EXPECT_EQ(SumEnemyCombatValueInHex(x, y), 65) << "Soviet to move: the German combat units";
    w.SideToMove(kSideAxis);
    EXPECT_EQ(SumEnemyCombatValueInHex(x, y), 100);
}

// A location needs the link to the main net and the unit's side as its holder. A and D are both 5
// hexes away and A wins as the first in the list; B and C are nearer but each fails one condition.
TEST_F(PositionLookups, NearestLinkedLocationOfTheUnitsSide) {
    const int unit = Unit(kNationSoviet, 100, 60);
    EXPECT_EQ(FindNearestLinkedLocation(unit), 0);
    const int a = w.AddCity("A", 105, 60, kSideSoviet, kNationSoviet);
    const int unlinked = w.AddCity("B", 102, 60, kSideSoviet, kNationSoviet);
    const int axis = w.AddCity("C", 101, 60, kSideAxis, kNationSoviet);
    const int d = w.AddCity("D", 95, 60, kSideSoviet, kNationSoviet);
    for (int c : {a, axis, d})
        gCities.city[c].linkedToMain = 1;
    ASSERT_EQ(HexDistance(100, 60, 105, 60), HexDistance(100, 60, 95, 60));
    EXPECT_EQ(FindNearestLinkedLocation(unit), a)
        << "first of equal distances; B is not linked, C not Soviet";
    gCities.city[a].linkedToMain = 0;
    EXPECT_EQ(FindNearestLinkedLocation(unit), d);
    gCities.city[unlinked].linkedToMain = 1;
    EXPECT_EQ(FindNearestLinkedLocation(unit), unlinked);
    // The side comes from the unit's player field, not its nation: the same Soviet unit now finds
    // C, whose own nation is Soviet too but which the Axis holds.
    gUnits[unit].player = kSideAxis;
    EXPECT_EQ(FindNearestLinkedLocation(unit), axis);
}

// Any inSupply other than 0 counts, so 1 and 50 are equally good, and the unit with 0 is passed
// over although it is nearest. Between two at 4 hexes the first in the list wins, and 0 is
// returned when none is left.
TEST_F(PositionLookups, NearestUnitWithASupplyFlag) {
    const int out = Unit(kNationSoviet, 101, 60);
    const int first = Unit(kNationSoviet, 104, 60);
    const int second = Unit(kNationSoviet, 96, 60);
    const int german = Unit(kNationGermany, 100, 61);
    gUnits[out].inSupply = 0;
    gUnits[first].inSupply = 1;
    gUnits[second].inSupply = 50;
    gUnits[german].inSupply = 1;
    ASSERT_EQ(HexDistance(100, 60, 104, 60), HexDistance(100, 60, 96, 60));
    EXPECT_EQ(FindNearestUnitWithSupplyFlag(100, 60, kSideSoviet), first) << "the nearer one has the byte 0";
    EXPECT_EQ(FindNearestUnitWithSupplyFlag(100, 60, kSideAxis), german);
    gUnits[first].inSupply = 0;
    EXPECT_EQ(FindNearestUnitWithSupplyFlag(100, 60, kSideSoviet), second);
    gUnits[second].inSupply = 0;
    EXPECT_EQ(FindNearestUnitWithSupplyFlag(100, 60, kSideSoviet), 0);
}

// The boxes are tried in order and the first one with a usable location ends the search. C has the
// lowest supply value of the Soviet cities, 100, yet loses to B with 3000 because it lies just in
// the second box.
TEST_F(PositionLookups, BestSuppliedLocationNearASlotTakesTheFirstBoxThatHoldsOne) {
    gGameState.aiSlotFrontX[kSideSoviet][5] = 100;
    gGameState.aiSlotFrontY[kSideSoviet][5] = 60;
    // The first box: x 94..98, y 56..64; the second adds x 99..100.
    const int a = w.AddCity("A", 97, 60, kSideSoviet, kNationSoviet);
    const int b = w.AddCity("B", 95, 62, kSideSoviet, kNationSoviet);
    const int c = w.AddCity("C", 99, 60, kSideSoviet, kNationSoviet);
    const int axis = w.AddCity("X", 96, 58, kSideAxis, kNationSoviet);
    Supply(97, 60, 5000);
    Supply(95, 62, 3000);
    Supply(99, 60, 100);
    Supply(96, 58, 0);
    EXPECT_EQ(FindBestSuppliedLocationNearSlot(kSideSoviet, 5), b) << "lowest supply value of the first box";
    EXPECT_EQ(FindBestSuppliedLocationNearSlot(kSideSoviet, 2), 0) << "slots below 3";
    Supply(95, 62, 5000);
    EXPECT_EQ(FindBestSuppliedLocationNearSlot(kSideSoviet, 5), a)
        << "equal scores: the higher x, scanned first";
    // With A and B in Axis hands the first box holds no Soviet location any more, so the search
    // widens and reaches C at x 99.
    gCities.city[a].player = gCities.city[b].player = kSideAxis;
    EXPECT_EQ(FindBestSuppliedLocationNearSlot(kSideSoviet, 5), c) << "the second box";
    Supply(99, 60, 100000);
    EXPECT_EQ(FindBestSuppliedLocationNearSlot(kSideSoviet, 5), 0) << "a value of 100000 scores nothing";
    gGameState.aiSlotFrontX[kSideAxis][5] = 100;
    gGameState.aiSlotFrontY[kSideAxis][5] = 60;
    EXPECT_EQ(FindBestSuppliedLocationNearSlot(kSideAxis, 5), axis) << "the other side's own location";
}

// A garrison location: two urban Soviet locations; each case spoils the
// nearer one and the farther one is the answer.
TEST_F(PositionLookups, GarrisonLocationByCondition) {
    // Both locations meet all conditions at the start and spoil then breaks or alters one thing.
    // If the near one is refused, the answer must be the far one and not 0, so a refusal cannot be
    // confused with a failed search.
    struct Case_s {
        const char* name;
        bool flag;
        // A plain function pointer, which a lambda without captures converts to. The fixture
        // therefore has to be passed in, as the lambda cannot capture it.
        void (*spoil)(PositionLookups& t, int near);
        bool nearStays;
    };
    const Case_s cases[] = {
        {"none", false, [](PositionLookups&, int) {}, true},
        {"Heavy Urban serves too", false,
         [](PositionLookups& t, int) { t.w.Terrain(100, 40, kTerrainHeavyUrban); }, true},
        {"not linked", false, [](PositionLookups&, int n) { gCities.city[n].linkedToMain = 0; }, false},
        {"City terrain", false, [](PositionLookups& t, int) { t.w.Terrain(100, 40, kTerrainCity); }, false},
        {"held by the Axis", false, [](PositionLookups&, int n) { gCities.city[n].player = kSideAxis; },
         false},
        {"enemy strength 1 there", false,
         [](PositionLookups&, int) { gStrengthMap[WorkGridIndex(100, 40)].side[kSideAxis - 1] = 1; }, false},
        {"an enemy 5 hexes away", false,
         [](PositionLookups& t, int) { gUnits[t.Unit(kNationGermany, 100, 45)].inSupply = 50; }, false},
        {"an enemy 6 hexes away", false,
         [](PositionLookups& t, int) { gUnits[t.Unit(kNationGermany, 100, 46)].inSupply = 50; }, true},
        {"a Soviet stack next to it, flag set", true,
         [](PositionLookups& t, int) {
             const auto [x, y] = Nb(100, 40, 0);
             t.Unit(kNationSoviet, x, y);
         },
         false},
        {"a Soviet stack next to it, flag clear", false,
         [](PositionLookups& t, int) {
             const auto [x, y] = Nb(100, 40, 0);
             t.Unit(kNationSoviet, x, y);
         },
         true},
    };
    for (const Case_s& c : cases) {
        // Each case starts anew, because spoil may change terrain, owners, the strength map or the
        // units, and a leftover would refuse the near location in the next case too.
        SetUp();
        const int near = w.AddCity("Near", 100, 40, kSideSoviet, kNationSoviet);
        const int far = w.AddCity("Far", 110, 40, kSideSoviet, kNationSoviet);
        for (int l : {near, far}) {
            gCities.city[l].linkedToMain = 1;
            w.Terrain(gCities.city[l].x, gCities.city[l].y, kTerrainUrban);
        }
        c.spoil(*this, near);
        EXPECT_EQ(FindGarrisonLocation(kSideSoviet, 100, 35, c.flag), c.nearStays ? near : far) << c.name;
    }
    SetUp();
    const int east = w.AddCity("East", 100, 40, kSideSoviet, kNationSoviet);
    gCities.city[east].linkedToMain = 1;
    w.Terrain(100, 40, kTerrainUrban);
    // The search point is 24 rows north of the city and the city is still found; this is the
    // counterpart to the two refusals that follow.
    EXPECT_EQ(FindGarrisonLocation(kSideSoviet, 100, 16, false), east);
    // The record is moved by hand and the new hex made urban as well, so the terrain condition
    // stays met and the position alone explains the refusal. The same is done for row 15 below.
    gCities.city[east].x = 80;
    w.Terrain(80, 40, kTerrainUrban);
    EXPECT_EQ(FindGarrisonLocation(kSideSoviet, 80, 40, false), 0) << "x 80 is too far west";
    gCities.city[east].x = 100;
    gCities.city[east].y = 15;
    w.Terrain(100, 15, kTerrainUrban);
    EXPECT_EQ(FindGarrisonLocation(kSideSoviet, 100, 15, false), 0) << "row 15 is too far north";
}

// The unit's path from (100, 60) to (105, 60), steps 1 to 5 along the row;
// Axis hexes touch steps 1 and 2 only.
TEST_F(PositionLookups, FirstPathStepClearOfEnemyControl) {
    const int unit = Unit(kNationSoviet, 100, 60);
    HexXY_s path[64]{};
    const int n = FindUnitPath(unit, 3999, 100, 60, 105, 60, path, 64);
    ASSERT_EQ(n, 5);
    std::vector<std::pair<int, int>> steps; // from the start
    // FindUnitPath stores the path from the destination back to the start, so it is read from the
    // end to get step 1 first.
    for (int i = n - 1; i >= 0; --i)
        steps.push_back({path[i].x, path[i].y});
    ASSERT_EQ(steps.back(), std::make_pair(105, 60));
    // Looks beside the path for hexes that touch step 1 or 2 but none of steps 3 to 5, and gives
    // those to the Axis. Row 60 is left out because the path itself runs along it.
    for (int x = 90; x <= 115; ++x)
        for (int y : {58, 59, 61, 62}) {
            bool late = false, early = false;
            for (int s = 0; s < 5; ++s) {
                const bool near = HexDistance(x, y, steps[s].first, steps[s].second) <= 1;
                (s < 2 ? early : late) |= near;
            }
            if (early && !late) w.Control(x, y, kSideAxis);
        }
    // Checks the setup before the query is tried: steps 1 and 2, at indices 0 and 1, must touch
    // enemy ground and the other three must not.
    for (int s = 0; s < 5; ++s)
        ASSERT_EQ(IsEnemyControlAdjacent(steps[s].first, steps[s].second, kSideSoviet), s < 2) << s;
    // Steps count from 1 as in the query's last argument, while the vector starts at 0.
    const auto at = [&](int s) { return PackHex(steps[s - 1].first, steps[s - 1].second); };
    // The destination comes first here and the start second, the other way round from
    // FindUnitPath. The last argument is the first step allowed: from 1 the search passes two
    // steps under enemy control and stops at 3, from 4 it takes 4 at once.
    EXPECT_EQ(FirstPathStepClearOfEnemy(105, 60, 100, 60, unit, 1), at(3));
    EXPECT_EQ(FirstPathStepClearOfEnemy(105, 60, 100, 60, unit, 3), at(3));
    EXPECT_EQ(FirstPathStepClearOfEnemy(105, 60, 100, 60, unit, 4), at(4));
    EXPECT_EQ(FirstPathStepClearOfEnemy(105, 60, 100, 60, unit, 99), at(5)) << "k beyond the last step";
    EXPECT_EQ(FirstPathStepClearOfEnemy(100, 60, 100, 60, unit, 1), 0u) << "no steps";
    // With both rows beside the path in Axis hands no step is clear, and the answer is the
    // destination instead of 0, which is kept for a path without steps.
    for (int x = 90; x <= 115; ++x)
        w.Control(x, 59, kSideAxis), w.Control(x, 61, kSideAxis);
    EXPECT_EQ(FirstPathStepClearOfEnemy(105, 60, 100, 60, unit, 1), at(5))
        << "every step under enemy control";
}

} // namespace
