#include "state/queries/turn_count.h"

#include <algorithm>
#include <cstdint>

#include "state/records/game_tables.h"

namespace {

bool IsLeapYear(int64_t y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int MonthLength(int64_t y, int m) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

// Days since 1 March of year 0 of the proleptic Gregorian calendar, after
// holding month and day to valid values.
int64_t DayNumber(int64_t y, int m, int d) {
    m = std::clamp(m, 1, 12);
    d = std::clamp(d, 1, MonthLength(y, m));
    if (m <= 2) --y;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe;
}

} // namespace

int CountTurnsUntilDate(int year, int month, int day) {
    const GameState_s& gs = gGameState;
    const int64_t now = DayNumber(gs.year, gs.month, gs.day);
    const int64_t target = DayNumber(year, month, day);
    if (target <= now) return 0;
    // The four-day first turn: a turn from 22 June 1941 reaches 26 June.
    const int64_t firstTurnEnd = DayNumber(1941, 6, 25);
    const int64_t from = now < firstTurnEnd ? now - 3 : now;
    const int64_t turns = (target - from + 6) / 7;
    return int(std::min<int64_t>(turns, 1000000));
}
