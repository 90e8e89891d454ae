/*
 * Checks the small per-unit queries for empty, weak and ready units, the first turn rule, the
 * echelon of a unit and the weather zone of a hex. Most cases sit right at a limit, with one value
 * that passes beside one that fails. Units and game state are changed in place in the global
 * tables, so within a test each expectation rests on the changes made before it.
 */
#include "state/queries/unit_basics.h"

#include <gtest/gtest.h>

#include <cstring>

#include "state/queries/weather_zone.h"
#include "tests/state/queries/query_world.h"

namespace {

// Empty means no ready and no damaged elements, and weak means a strength of 10 % or less. Unit 0
// reads as empty and weak but never ready, so callers can pass it without a check of their own.
TEST(UnitBasics, EmptyWeakAndReady) {
    QueryWorld_s q;
    const int full = q.Unit(1, 50, 50);
    EXPECT_FALSE(IsUnitEmpty(full));
    EXPECT_FALSE(IsUnitWeak(full));
    EXPECT_TRUE(IsUnitReady(full));
    for (Squad_s& s : gUnits[full].sqd)
        s.num = 0;
    gUnits[full].sqd[0].dam = 3; // damaged elements still count
    EXPECT_FALSE(IsUnitEmpty(full));
    gUnits[full].sqd[0].dam = 0;
    EXPECT_TRUE(IsUnitEmpty(full));
    EXPECT_TRUE(IsUnitWeak(full));
    EXPECT_TRUE(IsUnitEmpty(0));
    EXPECT_TRUE(IsUnitWeak(0));
    EXPECT_FALSE(IsUnitReady(0));
    const int tenth =
        q.w.AddUnit({.name = "T", .nat = 1, .x = 50, .y = 50, .obType = q.infantry, .toePct = 10});
    const int eleventh =
        q.w.AddUnit({.name = "E", .nat = 1, .x = 50, .y = 50, .obType = q.infantry, .toePct = 11});
    EXPECT_TRUE(IsUnitWeak(tenth));
    EXPECT_FALSE(IsUnitWeak(eleventh));
    // Ready: strength at least 90 - morale.
    const int half = q.w.AddUnit(
        {.name = "H", .nat = 1, .x = 50, .y = 50, .obType = q.infantry, .toePct = 50, .morale = 40});
    // With morale 40 the unit needs 90 - 40 = 50 and has exactly that. One point less morale
    // raises the need to 51, and it fails.
    EXPECT_TRUE(IsUnitReady(half));
    gUnits[half].morale = 39;
    EXPECT_FALSE(IsUnitReady(half));
    // Morale goes back to the passing value first, so that the rout alone explains the refusal.
    gUnits[half].morale = 40;
    gUnits[half].routed = 1;
    EXPECT_FALSE(IsUnitReady(half));
}

// Needs both turn 1 and side 1 to move. Each is changed alone, with the other put back, so neither
// condition can hide the other.
TEST(UnitBasics, FirstTurnRule) {
    QueryWorld_s q;
    gGameState.turn = 1;
    gGameState.year = 1941;
    gGameState.month = 6;
    gGameState.playerSide = 1;
    EXPECT_TRUE(IsFirstTurnRule());
    gGameState.playerSide = 2;
    EXPECT_FALSE(IsFirstTurnRule());
    gGameState.playerSide = 1;
    gGameState.turn = 2;
    EXPECT_FALSE(IsFirstTurnRule());
}

// Lower numbers are higher echelons, from 0 for an army group to 7 for a name with no known word.
// An HQ level settles the rank even when the name says nothing, as for "Builders" at level 6.
TEST(UnitBasics, EchelonByHqLevelAndName) {
    QueryWorld_s q;
    // The empty suffix keeps the type from adding an echelon word, so only the unit's own name
    // counts.
    const int plain = q.w.AddObType({.suffix = "", .type = 4, .obClass = 1, .toe = {{q.squad, 10}}});
    auto unit = [&](const char* name, int hq, int hhq, int subTo) {
        const int u = q.Unit(1, 50, 50, plain, hq, hhq);
        // Copying one byte less than the field holds leaves the last byte for the terminator.
        std::strncpy(gUnits[u].name, name, sizeof gUnits[u].name - 1);
        gUnits[u].subTo = int16_t(subTo);
        return u;
    };
    const int top = unit("OKH", 1, 0, 0);
    // Serves as the unit that the parts below name in subTo. A part ranks two steps lower: a
    // division goes from 3 to 5 and a corps from 2 to 4.
    const int whole = unit("8th Division", 0, top, 0);
    // Attachment to an HQ (hhq) leaves the rank as it is; a part of a broken-
    // down unit (subTo) ranks lower.
    struct Case {
        const char* name;
        int hq, hhq, subTo, echelon;
    } cases[] = {
        {"Army Group", 2, 0, 0, 0},         {"4th Army", 3, top, 0, 1},
        {"XX Corps", 4, top, 0, 2},         {"Builders", 6, top, 0, 2},
        {"1st Corps", 0, 0, 0, 2},          {"1st Corps", 0, top, 0, 2},
        {"1st Corps Regiment", 0, 0, 0, 5}, {"Air Base", 5, top, 0, 3},
        {"7th Division", 0, 0, 0, 3},       {"7th Division", 0, top, 0, 3},
        {"7th Division", 0, top, whole, 5}, {"3rd Brigade", 0, top, whole, 4},
        {"9 Fortified Region", 0, 0, 0, 4}, {"2nd Corps", 0, top, whole, 4},
        {"Kampf Group", 0, 0, 0, 5},        {"Legion", 0, 0, 0, 5},
        {"1st Battalion", 0, 0, 0, 6},      {"Fortified Zone", 0, 0, 0, 6},
        {"Detachment", 0, 0, 0, 6},         {"Whatever", 0, 0, 0, 7},
    };
    // Where a name holds two echelon words the smaller formation wins, so "1st Corps Regiment" is
    // 5 and not 2.
    for (const Case& c : cases)
        EXPECT_EQ(GetUnitEchelon(unit(c.name, c.hq, c.hhq, c.subTo)), c.echelon) << c.name;
}

// The zones overlap, and the first rule that fits decides. Neighbouring columns mark the edges:
// 86,54 is zone 3 and 85,54 is zone 2, while 151,120 is zone 2 and 150,120 is zone 1.
TEST(WeatherZone, FirstMatchingRule) {
    struct Case {
        int x, y, zone;
    } cases[] = {
        {10, 3, 3},   {86, 54, 3},  {85, 54, 2},  {100, 66, 3},  {139, 100, 3}, {138, 100, 2}, {10, 12, 2},
        {64, 13, 2},  {52, 44, 2},  {77, 87, 2},  {151, 120, 2}, {150, 120, 1}, {16, 13, 0},   {34, 51, 0},
        {10, 135, 0}, {35, 112, 0}, {63, 127, 0}, {123, 121, 0}, {40, 70, 1},   {70, 100, 1},  {17, 60, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetWeatherZone(c.x, c.y), c.zone) << c.x << "," << c.y;
}

} // namespace
