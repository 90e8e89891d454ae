/*
 * Picks an army or front number for a hex by walking a fixed list of overlapping map bands and
 * taking the first whose HQ is in play. The order of the tests is therefore part of the rule:
 * narrow bands stand before the wide ones that contain them, and a missing HQ lets the hex fall
 * through to a later band. Each number tested inside its band costs a scan of the unit table, so
 * the answers follow the units as they stand.
 */
#include "state/queries/command_areas.h"

#include <algorithm>

#include "state/queries/calendar.h"
#include "state/records/table_access.h"
#include "state/queries/unit_categories.h"

bool ExistsHqWithCommandNumber(int n) {
    if (n == 0) return false;
    const int number = n > 0 ? n : -n;
    const int level = n > 0 ? 2 : 3;
    const bool districtsCount = IsDateBefore(1941, 6, 25);
    const int end = std::clamp<int>(gUnitCount, 1, kMaxUnits);
    for (int i = 1; i < end; ++i) {
        const Unit_s& u = gUnits[i];
        // An HQ with a delay of 1 or more does not count yet, even if it has a position.
        if (u.front != number || u.hq != level || u.x <= 0 || u.delay >= 1) continue;
        if (districtsCount || !UnitFullNameContains(i, "Military District")) return true;
    }
    return false;
}

namespace {

bool Army(int number) {
    return ExistsHqWithCommandNumber(-number);
}
bool Front(int number) {
    return ExistsHqWithCommandNumber(number);
}

} // namespace

int FindArmyNumberForHex(int x, int y) {
    if (y < 5) return 18; // the far north belongs to army 18 whether it stands or not
    if (x > 81 && y < 12 && Army(18)) return 18;
    if (x < 81 && y < 15 && Army(17)) return 17;
    // In row 24 army 2 comes first; without its HQ the hex goes to army 1, then 3, 5 and so on
    // down the list.
    if (y >= 22 && y <= 26 && Army(2)) return 2;
    if (y < 27 && Army(1)) return 1;
    if (y < 36 && Army(3)) return 3;
    if (y < 43 && Army(5)) return 5;
    if (y < 50 && Army(4)) return 4;
    if (y < 57 && Army(7)) return 7;
    if (y < 64 && Army(6)) return 6;
    if (y >= 71 && y <= 74 && Army(11)) return 11;
    if (y < 74 && Army(15)) return 15;
    if (y >= 75 && y <= 78 && Army(16)) return 16;
    if (y >= 84 && y <= 86 && Army(12)) return 12;
    if (y < 86) {
        if (Army(8)) return 8;
        if (Army(20)) return 20;
    }
    if (y <= 90 && Army(19)) return 19;
    if (y < 96 && Army(9)) return 9;
    if (((x < 120 && y >= 93 && y <= 97) || (x < 95 && y > 106)) && Army(14)) return 14;
    if (((x < 109 && y > 106) || (x < 96 && y > 96)) && Army(13)) return 13;
    if (y < 106 && Army(10)) return 10;
    return 0;
}

int FindFrontNumberForHex(int x, int y) {
    if (x < 85 && y < 19 && (y < 15 || x > 76) && Front(1)) return 1;
    if (x > 84 && y < 15 && Front(14)) return 14;
    if (y < 27 && Front(2)) return 2;
    if (y < 36 && Front(3)) return 3;
    if (y < 44 && Front(4)) return 4;
    if (y < 54 && Front(5)) return 5;
    if (y < 64 && Front(6)) return 6;
    if (y < 72 && Front(7)) return 7;
    if (y < 82 && Front(13)) return 13;
    if (y < 90 && Front(12)) return 12;
    // Front 12 is tested earlier, so while its HQ stands front 15 can only get rows 90 to 92.
    if (x > 118 && y >= 84 && y <= 92 && Front(15)) return 15;
    if (y < 98) {
        if (Front(8)) return 8;
        if (Front(16)) return 16;
    }
    if ((y < 104 || (x <= 112 && y <= 110) || (x < 78 && y > 97)) && Front(9)) return 9;
    if (y > 120 && x > 120 && Front(11)) return 11;
    if ((y > 110 || (x > 112 && y > 103)) && Front(10)) return 10;
    return 0;
}
