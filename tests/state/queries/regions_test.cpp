/*
 * Checks the queries that tell which territory or special area a hex belongs to, mostly with pairs
 * of neighbouring hexes on both sides of a border. Fixed rows and boxes decide first, and the
 * state of the world can then change the answer: the nation of a location on the hex, who holds
 * certain locations, or a nation's status. The tests therefore set gCities and gGameState between
 * calls, and the order of those changes matters.
 */
#include "state/queries/regions.h"

#include <gtest/gtest.h>

#include "state/queries/hex_access.h"
#include "tests/state/queries/query_world.h"

namespace {

// Each row of a territory has its own range of columns. In row 96 nation 4 owns column 60 but
// neither 59 nor 63, so a plain rectangle would not do. A nation without a table, such as 5, owns
// no hex.
TEST(NationTerritory, RowsRangesAndBoxes) {
    QueryWorld_s q;
    struct Case {
        int nation, x, y;
        bool inside;
    } cases[] = {
        {4, 60, 96, true},    {4, 59, 96, false},  {4, 63, 96, false},
        {4, 40, 102, true},   {4, 41, 102, false}, {4, 38, 118, true},
        {4, 39, 118, false},  {4, 75, 118, false}, // column 75 lies outside the box
        {4, 69, 127, true},   {4, 69, 128, false}, {4, 60, 95, false},
        {4, 72, 116, true},   {4, 71, 116, false}, {7, 41, 121, true},
        {7, 42, 121, false},  {7, 56, 125, true},  {7, 50, 125, false},
        {7, 65, 139, true},   {18, 12, 98, true},  {18, 11, 98, false},
        {18, 1, 99, true},    {18, 0, 99, false},  {18, 22, 134, true},
        {18, 23, 134, false}, {18, 41, 120, true}, {18, 42, 120, false},
        {5, 60, 96, false}, // no territory of its own
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsHexInNationTerritory(c.nation, c.x, c.y), c.inside)
            << c.nation << " " << c.x << "," << c.y;
    EXPECT_TRUE(IsHexInRumania(60, 100));
    EXPECT_TRUE(IsHexInBulgaria(50, 130));
    EXPECT_TRUE(IsHexInYugoslavia(20, 120));
}

// A location overrides the row table: 60,100 lies in the Rumanian range, but a city of nation 12
// there takes the hex out. The neighbour with a city of nation 4 stays inside.
TEST(NationTerritory, ALocationOfAnotherNationIsOutside) {
    QueryWorld_s q;
    // The default area ends at row 80, and this territory lies further south.
    q.w.PlayArea(10, 10, 120, 139);
    const int foreign = q.w.AddCity("Foreign", 60, 100, 2, 12);
    const int own = q.w.AddCity("Own", 61, 100, 1, 4);
    EXPECT_FALSE(IsHexInRumania(60, 100));
    EXPECT_TRUE(IsHexInRumania(61, 100));
    (void)foreign;
    (void)own;
}

TEST(Regions, FinlandSouthWestBoxAndLists) {
    QueryWorld_s q;
    // The box narrows toward the south: column 79 belongs to row 0 but not to row 1, and column 74
    // is the last tested one still inside at row 15.
    EXPECT_TRUE(IsHexInFinland(45, 0));
    EXPECT_TRUE(IsHexInFinland(79, 0));
    EXPECT_FALSE(IsHexInFinland(79, 1));
    EXPECT_TRUE(IsHexInFinland(74, 15));
    EXPECT_FALSE(IsHexInFinland(74, 16));
    EXPECT_FALSE(IsHexInFinland(44, 5));

    EXPECT_TRUE(IsHexInSouthWestBox(42, 87));
    EXPECT_FALSE(IsHexInSouthWestBox(44, 87));
    EXPECT_TRUE(IsHexInSouthWestBox(13, 97));
    EXPECT_TRUE(IsHexInSouthWestBox(31, 106));
    EXPECT_FALSE(IsHexInSouthWestBox(28, 106));
    EXPECT_TRUE(IsHexInSouthWestBox(50, 106));
    EXPECT_TRUE(IsHexInSouthWestBox(57, 112));
    EXPECT_FALSE(IsHexInSouthWestBox(57, 113));
    EXPECT_FALSE(IsHexInSouthWestBox(40, 102)); // in the row, but Rumanian
    EXPECT_FALSE(IsHexInSouthWestBox(14, 102)); // in the row, but Yugoslav (102: 3-14)
    EXPECT_TRUE(IsHexInSouthWestBox(15, 102));

    // The lists hold x first and y second. The swapped pair 14,12 is tested to catch a mix-up of
    // the two.
    EXPECT_TRUE(IsNorthernListHex(12, 14));
    EXPECT_TRUE(IsNorthernListHex(95, 2));
    EXPECT_FALSE(IsNorthernListHex(14, 12));
    EXPECT_TRUE(IsSouthernListHex(62, 94));
    EXPECT_TRUE(IsSouthernListHex(71, 116));
    EXPECT_FALSE(IsSouthernListHex(94, 62));
}

// The strip is closed until player 1 holds location 13 together with 486 or 543. Without any
// locations it is closed as well.
TEST(IsRestrictedNorthHex, StripAndTheLocationsThatOpenIt) {
    QueryWorld_s q;
    EXPECT_FALSE(IsRestrictedNorthHex(76, 3));
    EXPECT_TRUE(IsRestrictedNorthHex(76, 7));
    EXPECT_TRUE(IsRestrictedNorthHex(98, 0));
    EXPECT_FALSE(IsRestrictedNorthHex(99, 0));
    EXPECT_TRUE(IsRestrictedNorthHex(79, 14));
    EXPECT_FALSE(IsRestrictedNorthHex(80, 15));
    int ids[600] = {};
    // The rule names locations by fixed number, so enough are added for 543 to exist, all held by
    // player 2 at first. The assertion after the loop makes sure that ids follow the loop index,
    // as the later checks would mean nothing otherwise.
    for (int i = 1; i < 600; ++i)
        ids[i] = q.w.AddCity("L", 10 + i % 60, 10 + i / 60, 2, 12);
    ASSERT_EQ(ids[543], 543);
    EXPECT_TRUE(IsRestrictedNorthHex(76, 7));
    gCities.city[13].player = 1;
    EXPECT_TRUE(IsRestrictedNorthHex(76, 7)); // 13 alone is not enough
    gCities.city[486].player = 1;
    EXPECT_FALSE(IsRestrictedNorthHex(76, 7));
    // Giving 486 back and taking 543 shows that either one completes the condition.
    gCities.city[486].player = 2;
    gCities.city[543].player = 1;
    EXPECT_FALSE(IsRestrictedNorthHex(76, 7));
    // A location past the count is no location.
    gCities.count = 500;
    EXPECT_TRUE(IsRestrictedNorthHex(76, 7));
}

// EntersNationTerritory compares where the unit stands with the hex it would move to, so a unit
// already inside does not enter. IsNationTerritoryClosed takes a side and a hex and needs no unit.
TEST(NationTerritory, EnteringAndClosedTerritory) {
    QueryWorld_s q;
    q.w.PlayArea(10, 10, 120, 139);
    const int german = q.Unit(1, 50, 90);
    const int soviet = q.Unit(12, 50, 90);
    const int inside = q.Unit(12, 60, 100);
    EXPECT_FALSE(EntersNationTerritory(german, 4, 60, 100)); // Rumania still at war on the Axis side
    EXPECT_TRUE(EntersNationTerritory(soviet, 4, 60, 100));
    EXPECT_FALSE(EntersNationTerritory(inside, 4, 61, 100)); // already inside
    EXPECT_FALSE(EntersNationTerritory(soviet, 4, 50, 95));
    // The status decides for whom the border counts. At 0 the territory is open to side 1 and
    // closed to side 2; at 1 it is closed to side 1 as well.
    gGameState.nationStatus[4] = 1;
    EXPECT_TRUE(EntersNationTerritory(german, 4, 60, 100));
    EXPECT_TRUE(IsNationTerritoryClosed(1, 4, 60, 100));
    gGameState.nationStatus[4] = 0;
    EXPECT_FALSE(IsNationTerritoryClosed(1, 4, 60, 100));
    EXPECT_TRUE(IsNationTerritoryClosed(2, 4, 60, 100));
    EXPECT_FALSE(IsNationTerritoryClosed(2, 4, 50, 90));
}

} // namespace
