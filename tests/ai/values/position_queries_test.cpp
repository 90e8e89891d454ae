// The computer opponent's position and force queries.
#include "ai/values/position_queries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "ai/values/ai_tables.h"
#include "ai/values/enemy_distance.h"
#include "engine/random.h"
#include "ground/routes/hex_searches.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/shared_grids.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "tools/fixture_builder.h"

namespace {

// Fixture for the position and force queries. SetUp rebuilds the world in global state before each
// test, and the tests then place units through Unit and write attack values, marks or supply
// straight into the global tables the queries read.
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
        EngSeedRandom(11);
        const int squad = w.AddElemType({.name = "Squad", .type = 1, .men = 10});
        div = w.AddObType({.suffix = "Division", .type = 4, .obClass = 1, .toe = {{squad, 100}}});
        mech = w.AddObType(
            {.suffix = "Panzer Division", .type = 7, .obClass = 1, .toe = {{squad, 100}}, .motorization = 2});
        w.ControlRect(1, 1, 179, 129, kSideSoviet);
        // The order matters: this second call overwrites the western columns of the Soviet
        // rectangle. The front therefore runs between x 59 and x 60, and the nearest-hex test
        // relies on that 59.
        w.ControlRect(1, 1, 59, 129, kSideAxis);
        // The tests write straight into these global tables, so they are filled here to give every
        // test the same start, whatever ran before it.
        std::fill(std::begin(gAiHexMarks), std::end(gAiHexMarks), int16_t(0));
        std::fill(std::begin(gStrengthMap), std::end(gStrengthMap), StrengthCell_s{});
        std::fill(std::begin(gSupplyGrid), std::end(gSupplyGrid), 10);
        for (auto& v : gAiUnitValues)
            v = {};
    }
    // Passing 0 for ob picks the plain division type. The units are linked into their hexes again
    // after each addition, so that queries which look up the units of a hex find the new one.
    int Unit(int nat, int x, int y, int ob = 0) {
        const int id = w.AddUnit({.name = "U", .nat = nat, .x = x, .y = y, .obType = ob ? ob : div});
        w.LinkUnitsIntoHexes();
        return id;
    }
};

// The ratio is own attack times 100 over enemy attack: 150 x 100 / 100 = 150 at radius 3. At
// radius 2 the enemy three columns away drops out, and the divisor of 1 gives 15000.
TEST_F(PositionQueries, LocalForceRatioCountsTheSquareAndFloorsTheEnemyAtOne) {
    const int own = Unit(kNationSoviet, 70, 40);
    const int enemy = Unit(kNationGermany, 73, 40);
    gAiUnitValues[own].attack = 150;
    gAiUnitValues[enemy].attack = 100;
    EXPECT_EQ(GetLocalForceRatio(70, 40, 3), 150);
    EXPECT_EQ(GetLocalForceRatio(70, 40, 2), 15000) << "enemy outside: counts as 1";
    // A negative radius takes in no hex, not even the centre, so the answer is 0 and not the 15000
    // the own unit alone would give.
    EXPECT_EQ(GetLocalForceRatio(70, 40, -1), 0);
    // A negative enemy sum is raised to 1 as well, so it can neither turn the ratio negative nor
    // shrink it.
    gAiUnitValues[enemy].attack = -5;
    EXPECT_EQ(GetLocalForceRatio(70, 40, 3), 15000);
}

TEST_F(PositionQueries, RailLinksWeighDirectionsAndDamageZeroesThem) {
    HexAt(80, 40).railSoviet = 0b001001; // directions 0 and 3
    EXPECT_EQ(RateRailLinks(80, 40, kSideSoviet), 6);
    EXPECT_EQ(RateRailLinks(80, 40, kSideAxis), 0);
    // Six links rate 10, not three times the 6 of the two links above, so the rating is no plain
    // count of links.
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
        // The comma keeps both actions under the if: a direction is recorded and its hex turned
        // over only where a neighbour exists.
        if (GetHexNeighbour(x, y, d, &nx, &ny)) dirs[hits++] = d, w.Control(nx, ny, kSideAxis);
        if (hits == 3) break;
    }
    ASSERT_EQ(hits, 3);
    // This must be measured before the fourth hex changes hands, because both scores come from the
    // same hex and radius.
    const int three = RateEnemyMobileThreat(x, y, 1, kSideSoviet);
    int nx = 0, ny = 0;
    // Stops at the first direction not used above that has a neighbour, and leaves that neighbour
    // in nx and ny for the control change and the panzer unit below.
    for (int d = 0; d < 6; ++d)
        if (std::find(dirs, dirs + 3, d) == dirs + 3 && GetHexNeighbour(x, y, d, &nx, &ny)) break;
    w.Control(nx, ny, kSideAxis);
    const int four = RateEnemyMobileThreat(x, y, 1, kSideSoviet);
    EXPECT_GT(four, 0);
    // Twice the halved score may equal the full one or fall short of it through integer division:
    // a full score of 7 halves to 3, and 3 x 2 = 6 is below 8.
    EXPECT_LT(three * 2, four + 1) << "three rays give half of their score";
    // A ready motorized big unit in a hit hex adds 3 (before halving rules).
    const int panzer = Unit(kNationGermany, nx, ny, mech);
    gUnits[panzer].motorized = 1;
    EXPECT_EQ(RateEnemyMobileThreat(x, y, 1, kSideSoviet), four + 3);
}

TEST_F(PositionQueries, FreeLineHexAtDistanceTwoOnlyWithoutOneAtDistanceOne) {
    const int x = 100, y = 60;
    // Zero stands for "none yet" and ends the outer loop once a hex is packed, since the inner
    // break leaves only the loop over y.
    uint64_t ring2 = 0;
    for (int hx = x - 2; hx <= x + 2 && !ring2; ++hx)
        for (int hy = y - 2; hy <= y + 2; ++hy)
            if (HexDistance(x, y, hx, hy) == 2) {
                ring2 = PackHex(hx, hy);
                break;
            }
    gAiHexMarks[WorkGridIndex(PackedHexX(ring2), PackedHexY(ring2))] = 1;
    EXPECT_EQ(FindFreeLineHexNear(x, y, kSideSoviet), ring2);
    // The hex at distance two stays marked, so the changed answer shows that the nearer ring wins.
    int nx = 0, ny = 0;
    GetHexNeighbour(x, y, 3, &nx, &ny);
    gAiHexMarks[WorkGridIndex(nx, ny)] = 1;
    EXPECT_EQ(FindFreeLineHexNear(x, y, kSideSoviet), PackHex(nx, ny));
    Unit(kNationSoviet, nx, ny); // a combat unit there: no longer free
    EXPECT_EQ(FindFreeLineHexNear(x, y, kSideSoviet), ring2);
    EXPECT_EQ(FindFreeLineHexNear(x, y, kSideAxis), 0u);
}

// A Finnish unit compares the enemy distance with range / 4 in whole numbers, and the enemy must
// be strictly closer. At distance 5, range 20 gives 5 < 5, which fails, and range 24 gives 5 < 6,
// which holds.
TEST_F(PositionQueries, AFinnishUnitHoldsOnlyWithinAQuarterOfTheRange) {
    const int finn = Unit(kNationFinland, 50, 20);
    gUnits[finn].player = kSideAxis;
    w.SideToMove(kSideAxis);
    Unit(kNationSoviet, 55, 20);
    gAiHexMarks[WorkGridIndex(50, 20)] = 6;
    ASSERT_EQ(NearestEnemyCombatUnitDistance(finn), 5);
    EXPECT_FALSE(ShouldUnitHoldHex(finn, 20)) << "range 20 / 4 = 5: the enemy is not closer";
    EXPECT_TRUE(ShouldUnitHoldHex(finn, 24));
    // Only the nation changes. The same unit at the same range of 20 now holds, as the quarter
    // does not apply to it.
    gUnits[finn].nat = kNationGermany;
    EXPECT_TRUE(ShouldUnitHoldHex(finn, 20));
}

TEST_F(PositionQueries, DefenceLocationSkipsTheNorthAndMatchesThePlainScan) {
    Unit(kNationGermany, 85, 20);
    const int north = w.AddCity("North", 90, 13, kSideSoviet, kNationSoviet);
    const int south = w.AddCity("South", 90, 20, kSideSoviet, kNationSoviet);
    const int west = w.AddCity("West", 80, 20, kSideSoviet, kNationSoviet);
    w.Control(80, 20, kSideSoviet);
    (void)north;
    SetPlainEnemyDistanceGrids(false);
    EXPECT_EQ(ChooseDefenceLocation(kSideSoviet, 0, 0), south);
    EXPECT_EQ(ChooseDefenceLocationPlain(kSideSoviet, 0, 0), south);
    // Both cities that could have been chosen are now ruled out, South by its row and owner and
    // West by the year, so the result is 0 for no city.
    gCities.city[south].y = 13;
    gCities.city[south].player = kSideAxis;
    EXPECT_EQ(ChooseDefenceLocation(kSideSoviet, 0, 0), 0) << "y 13 and x 80 in 1941 never";
    w.Date(1942, 3, 1);
    EXPECT_EQ(ChooseDefenceLocation(kSideSoviet, 0, 0), west);
    EXPECT_EQ(ChooseDefenceLocationPlain(kSideSoviet, 0, 0), west);
}

TEST_F(PositionQueries, NearestHexOfASideWithoutHexesIsMinusOne) {
    const int a = Unit(kNationSoviet, 100, 60);
    const int b = Unit(kNationGermany, 40, 60);
    // The side searched for is that of the second unit: the hex found is Axis ground although the
    // first unit is Soviet.
    const uint64_t hex = FindNearestHexOfUnitSide(a, b);
    EXPECT_EQ(HexControlAt(PackedHexX(hex), PackedHexY(hex)).owner, kSideAxis);
    EXPECT_EQ(PackedHexX(hex), 59) << "the Axis edge nearest B from the first square that reaches it";
    // The rectangle reaches past the play area to the map's edge, so no Axis hex is left anywhere.
    // The failure value here is the packed pair (-1, -1), not the 0 that FindFreeLineHexNear
    // returns.
    w.ControlRect(1, 1, 183, 139, kSideSoviet);
    EXPECT_EQ(FindNearestHexOfUnitSide(a, b), PackHex(-1, -1));
}

// The first two hexes count by their place alone, with no swamp laid there. Elsewhere the hex must
// be swamp itself and have at least three swamp neighbours: two are not enough below, and the
// third tips it.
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
    // Counting down from 5 starts at the far end from the directions used above, and the terrain
    // check makes sure a new neighbour is turned to swamp and none is counted twice.
    for (int d = 5; d >= 0; --d) {
        int nx = 0, ny = 0;
        if (GetHexNeighbour(100, 60, d, &nx, &ny) && GetHexTerrain(nx, ny) != kTerrainSwamp) {
            w.Terrain(nx, ny, kTerrainSwamp);
            break;
        }
    }
    EXPECT_TRUE(IsMarshAreaHex(100, 60));
}

// If movement points were ignored, the far unit would raise the sum from 40 to 540, so the 40
// shows that a reserve must be able to arrive. Leaving reserve status takes the near unit out too.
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

TEST_F(PositionQueries, BandEndsAndRifleBrigades) {
    w.SideToMove(kSideSoviet);
    const int a = Unit(kNationGermany, 40, 30);
    const int b = Unit(kNationGermany, 55, 32);
    Unit(kNationGermany, 70, 50); // outside the band
    gUnits[a].inSupply = gUnits[b].inSupply = 0;
    EXPECT_EQ(FindEasternmostEnemyInBand(25, 35), b);
    EXPECT_EQ(FindWesternmostEnemyInBand(25, 35), a);
    // A unit with inSupply 50 is passed over, so the eastern end of the band falls back from x 55
    // to x 40.
    gUnits[b].inSupply = 50;
    EXPECT_EQ(FindEasternmostEnemyInBand(25, 35), a);
    const int brigade =
        w.AddUnit({.name = "5th Rifle Brigade", .nat = kNationSoviet, .x = 90, .y = 40, .obType = div});
    w.LinkUnitsIntoHexes();
    // The expected count is worked out from the full name the game builds, so the test holds
    // however that name is put together from the unit's own name and type.
    EXPECT_EQ(CountRifleBrigadesInHex(90, 40), UnitFullNameContains(brigade, "Rifle Brigade") ? 1 : 0);
}

} // namespace

namespace {

// In 1942 the strip ends at row 12 for x 100, while row 15 is still inside at x 84 but not at x
// 85. The rows for 1944, for the Axis and for a rifle brigade expect no at row 5, well inside the
// strip.
TEST_F(PositionQueries, NorthStripTargetsBySideDateAndRow) {
    const int brigade =
        w.AddUnit({.name = "7th Rifle Brigade", .nat = kNationSoviet, .x = 100, .y = 30, .obType = div});
    const int division = Unit(kNationSoviet, 100, 31);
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
        // Side and date are read from the game state and not passed to the query, so each row has
        // to set both before asking.
        w.SideToMove(c.side);
        w.Date(c.year, 3, 1);
        EXPECT_EQ(IsNorthStripTargetForUnit(c.unit, c.x, c.y), c.want) << c.x << "," << c.y << " " << c.year;
    }
}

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
    // The call before cleared this flag, so it is raised again to show whether the next call
    // leaves it alone.
    gUnitAiFlags[a] = 1;
    gUnits[a].cur = 19;
    // Readiness and clearing are separate: the group is still close enough to be ready, but one
    // member short of movement points keeps the flags from being cleared.
    EXPECT_TRUE(IsHqGroupReady(hq, true));
    EXPECT_EQ(gUnitAiFlags[a], 1) << "a unit with 19 MP keeps the group's flags";
    gUnits[a].x = 105;
    EXPECT_FALSE(IsHqGroupReady(hq, true)) << "5 hexes from its HQ";
}

} // namespace
