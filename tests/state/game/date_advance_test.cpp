// The weekly date advance and the centring of the map on the front.
#include <gtest/gtest.h>

#include "state/game/date_advance.h"
#include "state/records/game_tables.h"
#include "state/hooks/start_hooks.h"
#include "tools/fixture_builder.h"

namespace {

TEST(DateAdvance, TurnStepsAndMonthEnds) {
    struct Case {
        GameDate_s from, to;
    } cases[] = {
        {{1941, 6, 22}, {1941, 6, 26}}, // four-day turns before 25 June 1941
        {{1941, 6, 24}, {1941, 6, 28}}, {{1941, 6, 25}, {1941, 7, 2}},
        {{1943, 2, 24}, {1943, 3, 3}},  {{1944, 2, 24}, {1944, 3, 2}}, // the one leap year of the game
        {{1940, 2, 26}, {1940, 3, 2}}, // before the campaign: four days, and no leap day in 1940
        {{1942, 2, 24}, {1942, 3, 3}},  {{1942, 12, 28}, {1943, 1, 4}},
        {{1941, 5, 30}, {1941, 6, 3}},  {{1942, 4, 30}, {1942, 5, 7}},
    };
    for (const Case& c : cases) {
        const GameDate_s d = NextTurnDate(c.from);
        EXPECT_EQ(d.year * 10000 + d.month * 100 + d.day, c.to.year * 10000 + c.to.month * 100 + c.to.day)
            << c.from.year << "-" << c.from.month << "-" << c.from.day;
    }
}

TEST(DateAdvance, GameStateStopsAtTheLastTurn) {
    FixtureWorld_c w;
    w.Clear();
    w.Date(1941, 12, 28);
    w.Turn(27, 28);
    AdvanceTurnDate();
    EXPECT_EQ(gGameState.turn, 28);
    EXPECT_EQ(gGameState.year, 1942);
    EXPECT_EQ(gGameState.month, 1);
    EXPECT_EQ(gGameState.day, 4);
    AdvanceTurnDate();
    EXPECT_EQ(gGameState.turn, 28);
    EXPECT_EQ(gGameState.day, 4);
}

TEST(DateAdvance, TurnsAheadOfTheGameDate) {
    struct Case {
        GameDate_s from;
        int turns;
        GameDate_s to;
    } cases[] = {
        {{1941, 6, 22}, 1, {1941, 6, 26}}, // the first turn counts from 19 June
        {{1941, 6, 22}, 2, {1941, 7, 3}},  {{1941, 6, 22}, 0, {1941, 6, 22}}, // no turns: the date itself
        {{1941, 6, 23}, 1, {1941, 6, 30}}, {{1943, 12, 28}, 1, {1944, 1, 4}}, // across a year end
        {{1944, 2, 25}, 1, {1944, 3, 3}},  {{1943, 2, 25}, 1, {1943, 3, 4}},  // 1944's leap day
        {{1942, 1, 1}, -5, {1942, 1, 1}},  {{1941, 7, 3}, 52, {1942, 7, 2}},
    };
    FixtureWorld_c w;
    w.Clear();
    for (const Case& c : cases) {
        w.Date(c.from.year, c.from.month, c.from.day);
        const GameDate_s d = DateTurnsAhead(c.turns);
        EXPECT_EQ(d.year * 10000 + d.month * 100 + d.day, c.to.year * 10000 + c.to.month * 100 + c.to.day)
            << c.from.year << "-" << c.from.month << "-" << c.from.day << " +" << c.turns;
    }
    // The in-place form walks plain weeks: 22 June is no special day there.
    int y = 1941, m = 6, d = 22;
    AddTurnsToDate(y, m, d, 1);
    EXPECT_EQ(y * 10000 + m * 100 + d, 19410629);
    AddTurnsToDate(y, m, d, 0);
    EXPECT_EQ(y * 10000 + m * 100 + d, 19410629);
}

int gCentreX = 0, gCentreY = 0;

TEST(CentreMapOnFront, WeightsGermanStacks) {
    FixtureWorld_c w;
    w.Clear();
    w.PlayArea(50, 50, 80, 80);
    const int squad = w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = 1, .men = 10});
    const int inf =
        w.AddObType({.suffix = "Infantry Division", .type = 4, .obClass = 1, .toe = {{squad, 10}}});
    w.ControlRect(50, 50, 80, 80, 2);
    w.Control(60, 60, 1);
    w.Control(70, 60, 1);
    w.AddUnit({.name = "1st", .nat = 1, .x = 70, .y = 60, .obType = inf});
    w.AddUnit({.name = "2nd", .nat = 1, .x = 70, .y = 60, .obType = inf});
    gStartScreenHooks = StartScreenHooks_s{};
    gStartScreenHooks.centerMapOnHex = [](int x, int y) {
        gCentreX = x;
        gCentreY = y;
    };
    int x = 0, y = 0;
    ASSERT_TRUE(FindFrontCentre(&x, &y));
    EXPECT_EQ(x, (60 * 1 + 70 * 3) / 4);
    EXPECT_EQ(y, 60);
    CentreMapOnFront();
    EXPECT_EQ(gCentreX, x);

    w.ControlRect(50, 50, 80, 80, 2); // no Axis hex left: nothing moves
    gCentreX = 0;
    CentreMapOnFront();
    EXPECT_EQ(gCentreX, 0);
    gStartScreenHooks = StartScreenHooks_s{};
}

} // namespace
