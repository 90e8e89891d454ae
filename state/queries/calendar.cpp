/*
 * Compares the game date with dates that may be partly open, and steps dates forward by turns. The
 * day tests first fill in open parts through one of the two Resolve functions and then share a
 * single comparison. Stepping has two forms: NextTurnDate follows the game's own calendar and its
 * short early turns, while AddTurnsToDate counts plain weeks in Gregorian months. The game state
 * is only read.
 */
#include "state/queries/calendar.h"

#include <algorithm>

#include "state/records/game_tables.h"

namespace {

struct Date_s {
    int year, month, day;
};

// The sign is that of the game date against d: -1 when the game date is earlier, 1 when it is
// later.
int CompareWithGameDate(const Date_s& d) {
    const Date_s now{gGameState.year, gGameState.month, gGameState.day};
    if (now.year != d.year) return now.year < d.year ? -1 : 1;
    if (now.month != d.month) return now.month < d.month ? -1 : 1;
    if (now.day != d.day) return now.day < d.day ? -1 : 1;
    return 0;
}

int ResolveDay(int year, int month, int day) {
    if (day == -1) return DaysInMonth(year, month);
    // A day past the month's end is pulled back, so 31 April becomes 30 April. Day 0, and a
    // negative day other than -1, falls through to the 1st.
    if (day > 1) {
        const int last = DaysInMonth(year, month);
        return day > last ? last : day;
    }
    return 1;
}

// Year 0: the campaign's first day. Month 0: June in 1941, else January.
Date_s ResolveStartDefaults(int year, int month, int day) {
    if (year == 0) return {1941, 6, 1};
    if (month == 0) month = year == 1941 ? 6 : 1;
    return {year, month, ResolveDay(year, month, day)};
}

// Year 0: the last day of the war. Month 0: September in 1945, else December.
Date_s ResolveEndDefaults(int year, int month, int day) {
    if (year == 0) return {1945, 9, 30};
    if (month == 0) month = year == 1945 ? 9 : 12;
    return {year, month, ResolveDay(year, month, day)};
}

} // namespace

int DaysInMonth(int year, int month) {
    switch (month) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
        return 31;
    case 2:
        return ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0) ? 29 : 28;
    default:
        return 30;
    }
}

bool IsDateBefore(int year, int month, int day) {
    return CompareWithGameDate(ResolveStartDefaults(year, month, day)) < 0;
}

// Open parts resolve to the start of a period here as well: (1942, 0, 0) asks for a date after 1
// January 1942, not after the end of that year.
bool IsDateAfter(int year, int month, int day) {
    return CompareWithGameDate(ResolveStartDefaults(year, month, day)) > 0;
}

// With day -1 an open month covers the whole year: (1943, 0, -1) turns true on 1 January 1944.
// With day 0 it would already be true on 2 December 1943.
bool IsPastEndDate(int year, int month, int day) {
    return CompareWithGameDate(ResolveEndDefaults(year, month, day)) > 0;
}

bool IsOnOrBeforeMonth(int month, int year) {
    if (year < 1) return true;
    const int m = month < 1 ? 1 : month;
    return gGameState.year < year || (gGameState.year == year && gGameState.month <= m);
}

bool IsOnOrAfterMonth(int month, int year) {
    if (year < 1) return true;
    const int m = month < 1 ? 1 : month;
    return gGameState.year > year || (gGameState.year == year && gGameState.month >= m);
}

int GameMonthLength(int year, int month) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 30;
    // The calendar of the game: a leap day only in 1944.
    if (month == 2 && year == 1944) return 29;
    return kDays[month - 1];
}

namespace {

bool Before1941June25(const GameDate_s& d) {
    if (d.year != 1941) return d.year < 1941;
    if (d.month != 6) return d.month < 6;
    return d.day < 25;
}

// A date some days on, for a step of at most a month's length.
GameDate_s AddDays(GameDate_s date, int days) {
    date.day += days;
    // One carry is enough because the step is no longer a month: 26 June + 7 = 33, less 30, gives
    // 3 July.
    const int length = GameMonthLength(date.year, date.month);
    if (date.day > length) {
        date.day -= length;
        if (++date.month > 12) {
            date.month = 1;
            ++date.year;
        }
    }
    return date;
}

} // namespace

GameDate_s NextTurnDate(GameDate_s date) {
    return AddDays(date, Before1941June25(date) ? 4 : 7);
}

GameDate_s AddTurnsToDate(GameDate_s date, int turns) {
    // The carry is made turn by turn, so no step crosses more than one month end, however many
    // turns are asked: 28 December 1941 becomes 35 - 31 = 4 January 1942.
    for (int i = 0; i < turns; ++i) {
        date.day += 7;
        const int length = DaysInMonth(date.year, date.month);
        if (date.day > length) {
            date.day -= length;
            if (++date.month > 12) {
                date.month = 1;
                ++date.year;
            }
        }
    }
    return date;
}

void AddTurnsToDate(int& year, int& month, int& day, int turns) {
    const GameDate_s d = AddTurnsToDate(GameDate_s{year, month, day}, turns);
    year = d.year;
    month = d.month;
    day = d.day;
}

GameDate_s DateTurnsAhead(int turns) {
    const GameState_s& gs = gGameState;
    GameDate_s d{gs.year, gs.month, gs.day};
    // No turn ahead is the game date itself, not the 19 June the count of
    // the short first turn starts from.
    if (turns <= 0) return d;
    // Two turns from 22 June run 19, 26, then 33 - 30 = 3 July, the same dates as two calls of
    // NextTurnDate (4 days, then 7).
    if (d.year == 1941 && d.month == 6 && d.day == 22) d.day = 19;
    return AddTurnsToDate(d, std::min(turns, 1000));
}
