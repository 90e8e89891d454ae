#include "state/queries/turn_count.h"

#include "state/queries/calendar.h"
#include "state/records/game_tables.h"

namespace {

bool IsBefore(const GameDate_s& a, const GameDate_s& b) {
    if (a.year != b.year) return a.year < b.year;
    if (a.month != b.month) return a.month < b.month;
    return a.day < b.day;
}

// A target from a hostile record (year 32767) would take the week walk a
// long while; a century of turns is more than any scenario lasts.
constexpr int kMaxCountedTurns = 5300;

} // namespace

int CountTurnsUntilDate(int year, int month, int day) {
    const GameState_s& gs = gGameState;
    GameDate_s d{gs.year, gs.month, gs.day};
    const GameDate_s target{year, month, day};
    // A date already reached needs no turn, also on 22 June 1941, whose
    // count starts three days earlier.
    if (!IsBefore(d, target)) return 0;
    if (d.year == 1941 && d.month == 6 && d.day == 22) d.day = 19;
    int n = 0;
    while (IsBefore(d, target) && n < kMaxCountedTurns) {
        d = AddTurnsToDate(d, 1);
        ++n;
    }
    return n;
}
