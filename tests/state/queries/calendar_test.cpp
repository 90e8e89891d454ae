/*
 * Checks the calendar queries, which compare the current game date with a date given as year,
 * month and day or as month and year. The current date lives in gGameState, so SetDate must run
 * before each comparison. Zero, negative or too large parts stand for defaults, and these differ
 * between queries: month 0 can mean January, June, September or December.
 */
#include "state/queries/calendar.h"

#include <gtest/gtest.h>

#include "state/records/game_tables.h"

namespace {

void SetDate(int y, int m, int d) {
    gGameState.year = int16_t(y);
    gGameState.month = int16_t(m);
    gGameState.day = int16_t(d);
}

// 1900 and 2000 separate the century rule from the plain four-year rule. A month outside 1 to 12
// gives 30 days.
TEST(DaysInMonth, LengthsAndLeapYears) {
    EXPECT_EQ(DaysInMonth(1944, 2), 29);
    EXPECT_EQ(DaysInMonth(1943, 2), 28);
    EXPECT_EQ(DaysInMonth(1900, 2), 28);
    EXPECT_EQ(DaysInMonth(2000, 2), 29);
    EXPECT_EQ(DaysInMonth(1943, 13), 30);
    EXPECT_EQ(DaysInMonth(1943, 0), 30);
    // Index 0 only pads the array so that months index it directly; the loop starts at 1.
    const int expected[13] = {30, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(DaysInMonth(1943, m), expected[m]) << m;
}

// Year 0 replaces the whole date, so the month and day passed with it are ignored: 0, 12, 31 still
// means 1 June 1941. Otherwise day -1 means the last day of the month, and a day that is too large
// is cut to that same day.
TEST(IsDateBefore, StrictComparisonAndDefaults) {
    struct Case {
        int nowY, nowM, nowD, y, m, d;
        bool before;
    } cases[] = {
        {1941, 6, 22, 1941, 6, 22, false}, // the date itself is not before
        {1941, 6, 21, 1941, 6, 22, true},
        {1941, 5, 31, 0, 5, 5, true}, // year 0: 1 June 1941
        {1941, 6, 1, 0, 12, 31, false},
        {1942, 2, 27, 1942, 2, 31, true}, // day cut to 28
        {1942, 2, 28, 1942, 2, 31, false},
        {1943, 1, 30, 1943, 0, -1, true}, // 31 January 1943
        {1943, 1, 31, 1943, 0, -1, false},
        {1941, 5, 30, 1941, 0, 0, true}, // month 0 of 1941 is June, day 0 the 1st
        {1941, 6, 1, 1941, 0, 0, false},
        {1942, 1, 1, 1942, 0, -5, false}, // day below -1: the 1st
        {1940, 12, 31, 1942, 0, 1, true},
        {1942, 3, 1, 1942, 2, 29, false},
    };
    for (const Case& c : cases) {
        SetDate(c.nowY, c.nowM, c.nowD);
        EXPECT_EQ(IsDateBefore(c.y, c.m, c.d), c.before)
            << c.nowY << "-" << c.nowM << "-" << c.nowD << " vs " << c.y << "," << c.m << "," << c.d;
    }
}

// Both comparisons are strict, so on the date itself neither IsDateBefore nor IsDateAfter holds.
TEST(IsDateAfter, StrictAfterWithTheSameDefaults) {
    SetDate(1941, 6, 22);
    EXPECT_FALSE(IsDateAfter(1941, 6, 22));
    EXPECT_TRUE(IsDateAfter(1941, 6, 21));
    EXPECT_TRUE(IsDateAfter(0, 0, 0)); // after 1 June 1941
    SetDate(1941, 6, 1);
    EXPECT_FALSE(IsDateAfter(0, 0, 0));
    SetDate(1942, 3, 1);
    EXPECT_TRUE(IsDateAfter(1942, 2, -1));
}

// With year 0 the end is 30 September 1945, and that last day is not yet past.
TEST(IsPastEndDate, DefaultsToTheEndOfTheWar) {
    SetDate(1945, 9, 30);
    EXPECT_FALSE(IsPastEndDate(0, 0, 0));
    SetDate(1945, 10, 1);
    EXPECT_TRUE(IsPastEndDate(0, 0, 0));
    SetDate(1945, 9, 29);
    EXPECT_FALSE(IsPastEndDate(1945, 0, -1)); // month 0 of 1945 is September
    // Here 1944, 0, -1 resolves to 31 December 1944, whereas IsDateBefore would read month 0 of
    // such a year as January.
    SetDate(1944, 12, 31);
    EXPECT_FALSE(IsPastEndDate(1944, 0, -1)); // December otherwise
    SetDate(1945, 1, 1);
    EXPECT_TRUE(IsPastEndDate(1944, 0, -1));
}

TEST(MonthTests, OnOrBeforeAndOnOrAfter) {
    SetDate(1942, 1, 15);
    EXPECT_TRUE(IsOnOrAfterMonth(0, 1942));
    EXPECT_TRUE(IsOnOrAfterMonth(1, 1942));
    EXPECT_FALSE(IsOnOrAfterMonth(2, 1942));
    EXPECT_TRUE(IsOnOrAfterMonth(12, 1941));
    EXPECT_TRUE(IsOnOrAfterMonth(5, 0));
    // Month 0 of 1942 acts as January, so December 1941 comes before it. The current month itself
    // satisfies both tests.
    SetDate(1941, 12, 1);
    EXPECT_FALSE(IsOnOrAfterMonth(0, 1942));
    EXPECT_TRUE(IsOnOrBeforeMonth(0, 1942));
    EXPECT_TRUE(IsOnOrBeforeMonth(12, 1941));
    EXPECT_FALSE(IsOnOrBeforeMonth(11, 1941));
    // A negative year is not compared as an early date, since December 1941 would then be later
    // and the answer false.
    EXPECT_TRUE(IsOnOrBeforeMonth(1, -3));
}

} // namespace
