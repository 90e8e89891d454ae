/*
 * Checks which army or front number is responsible for a map hex, and whether an HQ with a given
 * command number exists. Each test builds a fresh world, adds HQs with chosen numbers and then
 * asks by number or by hex. The hex lookups depend on both the coordinates and the HQs present, so
 * removing one HQ can hand its band to another. A result of 0 means that no command was found.
 */
#include "state/queries/command_areas.h"

#include <gtest/gtest.h>

#include "state/records/game_tables.h"
#include "tools/fixture_builder.h"

namespace {

struct AreasWorld_s {
    FixtureWorld_c w;
    int hqOb = 0;
    AreasWorld_s() {
        w.Clear();
        const int squad = w.AddElemType({.name = "Squad", .type = 1, .nat = 12, .weapons = {}});
        hqOb = w.AddObType({.suffix = "HQ", .type = 10, .obClass = 2, .nat = 12, .toe = {{squad, 10}}});
    }
    // An HQ of the level with a command number; level 2 fronts, 3 armies.
    int Hq(int level, int number, const char* name = "HQ") {
        const int u = w.AddUnit({.name = name, .nat = 12, .x = 60, .y = 60, .obType = hqOb, .hq = level});
        // Armies and fronts keep their number in the same field, and only the hq level tells them
        // apart. Army 5 and front 5 can therefore exist side by side.
        gUnits[u].front = int16_t(number);
        return u;
    }
    void Armies(std::initializer_list<int> numbers) {
        for (int n : numbers)
            Hq(3, n);
    }
    void Fronts(std::initializer_list<int> numbers) {
        for (int n : numbers)
            Hq(2, n);
    }
};

// The sign of the argument picks the level: -5 asks for army 5 and 5 for front 5. Zero matches
// nothing.
TEST(CommandAreas, HqWithCommandNumber) {
    AreasWorld_s s;
    const int army = s.Hq(3, 5);
    const int front = s.Hq(2, 3);
    EXPECT_TRUE(ExistsHqWithCommandNumber(-5));
    EXPECT_FALSE(ExistsHqWithCommandNumber(5)); // no front 5
    EXPECT_TRUE(ExistsHqWithCommandNumber(3));
    EXPECT_FALSE(ExistsHqWithCommandNumber(-3));
    EXPECT_FALSE(ExistsHqWithCommandNumber(0));
    gUnits[army].delay = 1;
    EXPECT_FALSE(ExistsHqWithCommandNumber(-5));
    // The delay is reset first, so the next check shows that x 0 alone is enough to hide the HQ.
    gUnits[army].delay = 0;
    gUnits[army].x = 0;
    EXPECT_FALSE(ExistsHqWithCommandNumber(-5));

    // A military district stands for its front only before 25 June 1941.
    gUnits[front].hq = 0;
    s.Hq(2, 3, "Western Special Military District");
    s.w.Date(1941, 6, 24);
    EXPECT_TRUE(ExistsHqWithCommandNumber(3));
    s.w.Date(1941, 6, 25);
    EXPECT_FALSE(ExistsHqWithCommandNumber(3));
}

// The northern hex (50, 3) belongs to army 18 before any HQ is added, while (90, 8) gives 18 only
// once that army exists.
TEST(CommandAreas, ArmyBands) {
    AreasWorld_s s;
    EXPECT_EQ(18, FindArmyNumberForHex(50, 3)); // always, even without army 18
    EXPECT_EQ(0, FindArmyNumberForHex(90, 8));
    EXPECT_EQ(0, FindArmyNumberForHex(40, 30));
    s.Armies({18, 1, 2, 3, 8, 20, 14, 13, 10});
    struct Case_s {
        int x, y, army;
    };
    // Hexes are chosen near band edges: at x 40, row 20 gives army 1, row 24 army 2 and row 30
    // army 3. (150, 130) gives 0 even with these armies present.
    const Case_s cases[] = {
        {90, 8, 18},    {40, 24, 2},   {40, 20, 1},   {40, 30, 3},
        {40, 80, 8},    {50, 95, 14},  {80, 120, 14}, {100, 110, 13},
        {100, 100, 10}, {150, 130, 0}, {150, 90, 10}, {50, 40, 8}, // bands fall through to the south
    };
    for (const Case_s& c : cases)
        EXPECT_EQ(c.army, FindArmyNumberForHex(c.x, c.y)) << c.x << "," << c.y;
    // Without army 8 the band goes to army 20; without army 2 its rows go to army 1.
    for (int i = 1; i < gUnitCount; ++i)
        if (gUnits[i].front == 8 || gUnits[i].front == 2) gUnits[i].delay = 3;
    EXPECT_EQ(20, FindArmyNumberForHex(40, 80));
    EXPECT_EQ(1, FindArmyNumberForHex(40, 24));
}

TEST(CommandAreas, FrontBands) {
    AreasWorld_s s;
    // Unlike the army lookup at (50, 3), this northern hex has no fixed answer and needs front 1
    // to exist.
    EXPECT_EQ(0, FindFrontNumberForHex(80, 10));
    s.Fronts({1, 14, 2, 8, 16, 9, 11, 10});
    struct Case_s {
        int x, y, front;
    };
    // Columns matter as well as rows: in row 17, x 80 gives front 1 but x 70 gives front 2.
    const Case_s cases[] = {
        {80, 10, 1},   {80, 17, 1},    {70, 17, 2},    {90, 10, 14},   {50, 95, 8},   {130, 50, 8},
        {100, 100, 9}, {130, 125, 11}, {115, 115, 10}, {130, 105, 10}, {120, 100, 9},
    };
    for (const Case_s& c : cases)
        EXPECT_EQ(c.front, FindFrontNumberForHex(c.x, c.y)) << c.x << "," << c.y;
    for (int i = 1; i < gUnitCount; ++i)
        if (gUnits[i].front == 8) gUnits[i].x = 0;
    // Moving front 8 to x 0 leaves its record in place but makes it count as absent, so its band
    // passes to front 16.
    EXPECT_EQ(16, FindFrontNumberForHex(50, 95));
}

} // namespace
