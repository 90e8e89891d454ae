#include "state/queries/calendar.h"

#include "state/records/game_tables.h"

namespace {

struct Date_s {
    int year, month, day;
};

int CompareWithGameDate(const Date_s& d) {
    const Date_s now{gGameState.year, gGameState.month, gGameState.day};
    if (now.year != d.year) return now.year < d.year ? -1 : 1;
    if (now.month != d.month) return now.month < d.month ? -1 : 1;
    if (now.day != d.day) return now.day < d.day ? -1 : 1;
    return 0;
}

int ResolveDay(int year, int month, int day) {
    if (day == -1) return DaysInMonth(year, month);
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

bool IsDateAfter(int year, int month, int day) {
    return CompareWithGameDate(ResolveStartDefaults(year, month, day)) > 0;
}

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
