#include "state/game/date_advance.h"

#include <algorithm>

#include "state/records/game_codes.h"
#include "engine/hex_grid.h"
#include "state/queries/adjacency.h"
#include "state/queries/calendar.h"
#include "state/queries/hex_access.h"
#include "state/records/game_tables.h"
#include "state/stacks/hex_chains.h"
#include "state/queries/hex_queries.h"
#include "state/hooks/start_hooks.h"
#include "state/records/table_access.h"
#include "state/queries/unit_lists.h"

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
    if (d.year == 1941 && d.month == 6 && d.day == 22) d.day = 19;
    return AddTurnsToDate(d, std::min(turns, 1000));
}

void AdvanceTurnDate() {
    GameState_s& gs = gGameState;
    if (gs.turn >= gs.lastTurn) return;
    ++gs.turn;
    const GameDate_s next = NextTurnDate({gs.year, gs.month, gs.day});
    gs.year = int16_t(next.year);
    gs.month = int16_t(next.month);
    gs.day = int16_t(next.day);
}

bool FindFrontCentre(int* outX, int* outY) {
    const GameState_s& gs = gGameState;
    int64_t sumX = 0, sumY = 0, weights = 0;
    for (int x = gs.playMinX; x < gs.playMaxX; ++x) {
        for (int y = gs.playMinY; y < gs.playMaxY; ++y) {
            if (HexControlAt(x, y).startOwner != 1) continue;
            if (!IsEnemyControlAdjacent(x, y, 1)) continue;
            UnitList_s list{};
            const int n = ListCombatUnitsInHexFiltered(x, y, UnitListFilter::kAll, &list);
            int w = 1;
            if (n >= 1 && UnitAt(list.ids[0]).nat == 1) {
                w = 2;
                if (n >= 2 && UnitAt(list.ids[1]).nat == kNationGermany) w = 3;
            }
            sumX += int64_t(x) * w;
            sumY += int64_t(y) * w;
            weights += w;
        }
    }
    if (weights == 0) return false;
    *outX = int(sumX / weights);
    *outY = int(sumY / weights);
    return true;
}

void CentreMapOnFront() {
    int x = 0, y = 0;
    if (!FindFrontCentre(&x, &y)) return;
    const int zoom = gMapGeometry.zoom;
    gMapCellPixels = zoom >= 5001 ? 50 : zoom / 200;
    StartCenterMapOnHex(x, y);
}
